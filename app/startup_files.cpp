#include "app/startup_files.h"

#include <fstream>

namespace app {

bool OpensForReading(const std::filesystem::path& path) {
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  return file.is_open();
}

std::optional<std::string> ReadFirstCharacters(const std::filesystem::path& path) {
  if (!OpensForReading(path)) return std::nullopt;
  std::ifstream file(path, std::ios::binary);
  char buffer[3];
  file.read(buffer, sizeof buffer);
  return std::string(buffer, static_cast<size_t>(file.gcount()));
}

bool WriteWholeFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  if (!file.is_open()) return false;
  file << text;
  file.close();
  return !file.fail();
}

}  // namespace app
