// The golden settings files --golden names: one file, or a folder of one per model.
#include <system_error>

#include "cli/inventory.h"
#include "cli/settings_file_input.h"

namespace cli {

std::optional<Goldens> LoadGoldens(const std::filesystem::path& path, Terminal& terminal) {
  Goldens goldens;
  std::error_code error;
  if (!std::filesystem::is_directory(path, error)) {
    auto file = LoadSettingsFile(path, terminal);
    if (!file) return std::nullopt;
    goldens.every = Golden{std::move(*file), path};
    return goldens;
  }
  for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
    if (entry.path().extension() != ".json" || !entry.is_regular_file(error)) continue;
    auto file = LoadSettingsFile(entry.path(), terminal);
    if (!file) return std::nullopt;
    goldens.byModel.insert_or_assign(entry.path().stem().string(), Golden{std::move(*file), entry.path()});
  }
  if (error) {
    Complain(terminal, "the golden folder " + path.string() + " could not be read: " + error.message());
    return std::nullopt;
  }
  return goldens;
}


}  // namespace cli
