# The core and the command code must stay headless: a Qt include in one of their sources, or
# in a header beside one, stops the configure step (and their targets have no Qt include path,
# so the compiler would refuse it too).
function(pixmoor_check_no_qt)
  foreach(src ${ARGN})
    get_filename_component(dir ${src} DIRECTORY)
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX REPLACE "_[^_]*$" "" family ${stem})
    foreach(f ${CMAKE_SOURCE_DIR}/${src} ${CMAKE_SOURCE_DIR}/${dir}/${stem}.h
            ${CMAKE_SOURCE_DIR}/${dir}/${family}.h)
      if(EXISTS ${f})
        file(STRINGS ${f} qt_includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]Q[A-Za-z]+")
        if(qt_includes)
          message(FATAL_ERROR "${f} is headless code but includes Qt: ${qt_includes}")
        endif()
      endif()
    endforeach()
  endforeach()
endfunction()
