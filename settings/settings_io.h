#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace settings {

// A settings file that cannot be read or written; the message names the path
// and the system's error text.
struct FileError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The whole text of a settings file. Refuses (FileError) what is not a
// regular file and a file over 1 MiB, without reading the rest of it.
std::string ReadSettingsText(const std::filesystem::path& path);

// Replaces `path` with `text`: written to a temporary file in the same
// folder, flushed to disk, then renamed over the path, so an existing file is
// never left half-written. A symbolic link is written through: the file it
// points at is replaced, in that file's folder, and the link stays. On
// failure throws FileError and removes the temporary file.
void WriteFileAtomically(const std::filesystem::path& path, std::string_view text);

// An output file of the command line: an existing target that is not a
// regular file or a folder (a character device such as /dev/null, a FIFO)
// is written to directly, as cp and shells do, and stays what it is;
// anything else is replaced with WriteFileAtomically.
void WriteOutputFile(const std::filesystem::path& path, std::string_view text);

}  // namespace settings
