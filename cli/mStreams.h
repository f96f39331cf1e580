// mStreams: pixmoor-cli's "-" for standard input and standard output.
//
// Standard input is read whole (a picture is decoded from memory anyway). Standard output is
// written from a file of our own: the result is saved to it as to any other file (metadata
// and all), then copied out, so nothing half made reaches the pipe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mStreams {

// False, with a reason, when nothing (or more than any picture could be, or more than the
// memory holds) came.
bool ReadStandardInput(std::vector<std::uint8_t>& Bytes, std::string& Error);

// A file in a folder only this process can enter, removed with the folder at the end.
class cPrivateFile {
  public:
    cPrivateFile() = default;
    ~cPrivateFile();
    cPrivateFile(const cPrivateFile&) = delete;
    cPrivateFile& operator=(const cPrivateFile&) = delete;

    // Makes the folder; the file (not yet there) is named "out.<Extension>".
    bool Create(const std::string& Extension, std::string& Error);
    const std::string& Path() const { return m_file; }
    bool CopyToStandardOutput(std::string& Error) const;

  private:
    std::string m_folder, m_file;
};

} // namespace mStreams
