#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// The two small files in the working folder. Only a regular file, or a link
// to one, counts as the file: a named pipe, a device or a folder of that name
// counts as absent, and looking at it never blocks.

// True when `path` is a regular file that opens for reading.
bool OpensForReading(const std::filesystem::path& path);

// The first `limit` bytes of the file (fewer at its end), or nothing when it
// does not open.
std::optional<std::string> ReadFirstBytes(const std::filesystem::path& path, std::size_t limit);

// Makes the file hold exactly `text`. A file that already does is left alone.
// Otherwise the text goes to a new file in the same folder that is then
// renamed over `path`: a link there is replaced, never followed, and a crash
// leaves the old file or the new one, never half of one. False when that
// fails at any point.
bool SaveWholeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace app
