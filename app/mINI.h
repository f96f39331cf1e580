// mINI: single values of a settings file of sections and keys.
//
//   [Forms]
//   MainWidth=8340
//
// Sections and keys match ignoring case (ASCII), the first match wins; a missing file,
// section or key gives the default. Values are trimmed of spaces and tabs (one pair of
// enclosing quotes goes too) and cut to 259 bytes (on a UTF-8 character boundary). Writing
// replaces the value in place, or adds the key at the end of its section, or the section at
// the end of the file, and keeps every other line as it was. The file is UTF-8 text, written
// whole to a temporary file beside it and renamed over it, so a crash never leaves half a
// file; its folder is made when missing. Write failures are not reported. A file that is
// there but can't be read (no permission, not a regular file: a pipe is never waited on)
// reads as empty and is never written, so its keys are not lost.
#pragma once

#include <string>

namespace mINI {

constexpr std::size_t kMaxValue = 259;

std::string ReadINI(const std::string& sFile, const std::string& Section, const std::string& Key,
                    const std::string& Default);
// A value holding a line break can't be stored and is not written.
void WriteINI(const std::string& sFile, const std::string& Section, const std::string& Key,
              const std::string& Value);

// The folder of the running program, with a trailing "/".
std::string AppFolder();

} // namespace mINI
