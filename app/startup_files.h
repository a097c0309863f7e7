#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// True when `path` is a file that opens for reading; a folder of that name
// does not count.
bool OpensForReading(const std::filesystem::path& path);

// The first three characters of the file (fewer at its end), or nothing when
// it does not open.
std::optional<std::string> ReadFirstCharacters(const std::filesystem::path& path);

// Creates or empties the file and writes `text`; false when that fails at any
// point, the final write and close included.
bool WriteWholeFile(const std::filesystem::path& path, const std::string& text);

}  // namespace app
