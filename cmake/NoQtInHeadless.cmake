# Walls between the layers, checked at the configure step.

# Stops the configure step when one of Files holds an include matching Pattern.
function(pixmoor_refuse_includes Pattern Why)
  foreach(f ${ARGN})
    if(EXISTS ${f})
      file(STRINGS ${f} found REGEX "^[ \t]*#[ \t]*include[ \t]*${Pattern}")
      if(found)
        message(FATAL_ERROR "${f} ${Why}: ${found}")
      endif()
    endif()
  endforeach()
endfunction()

# The core and the command code must stay headless: a Qt include in one of their sources, or
# in a header beside one, stops the configure step (and their targets have no Qt include path,
# so the compiler would refuse it too).
function(pixmoor_check_no_qt)
  foreach(src ${ARGN})
    get_filename_component(dir ${src} DIRECTORY)
    get_filename_component(stem ${src} NAME_WE)
    string(REGEX REPLACE "_[^_]*$" "" family ${stem})
    pixmoor_refuse_includes("[<\"]Q[A-Za-z]+" "is headless code but includes Qt"
                            ${CMAKE_SOURCE_DIR}/${src} ${CMAKE_SOURCE_DIR}/${dir}/${stem}.h
                            ${CMAKE_SOURCE_DIR}/${dir}/${family}.h)
  endforeach()
endfunction()

# The dialogs, the filter browser and the view's controls know the main window only as their
# host (app/cDialogHost.h), never through app/fMain.h.
function(pixmoor_check_no_main_window)
  file(GLOB_RECURSE files ${CMAKE_SOURCE_DIR}/filters/*.h ${CMAKE_SOURCE_DIR}/filters/*.cpp
       ${CMAKE_SOURCE_DIR}/dialogs/*.h ${CMAKE_SOURCE_DIR}/dialogs/*.cpp
       ${CMAKE_SOURCE_DIR}/view/*.h ${CMAKE_SOURCE_DIR}/view/*.cpp)
  pixmoor_refuse_includes("[<\"]app/fMain\\.h[>\"]"
                          "includes the main window; take a cDialogHost instead" ${files})
endfunction()
