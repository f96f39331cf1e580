// mInfo: pixmoor-cli --info, the Properties figures of each input, one "key: value" a line:
//
//   file: photo.bmp
//   width: 100
//   height: 100
//   depth: 24
//   palette: None
//   colors: 1234
//   bmpsize: 30054
//
// Inputs are separated by an empty line. An input that can't be loaded is reported on
// standard error and the others still come; the exit code is then the load failure's.
#pragma once

#include <string>
#include <vector>

namespace mInfo {

int Run(const std::vector<std::string>& Inputs);

} // namespace mInfo
