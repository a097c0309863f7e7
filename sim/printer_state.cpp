#include "sim/printer_state.h"

#include <algorithm>

namespace sim {
namespace {

struct ModelDefaults {
  const char* name;
  std::array<int, 6> banks;
  const char* firmware;
  const char* fontRom;
  const char* languageModel;
  int codePage;
  int characterSet;
};

// Factory settings as the printers leave the line: most switches ON, a few
// OFF for the paper width, cutter and interface of each model, and every
// setting made of several switches at a value the model defines: print
// density 100%, an 80 mm paper width, the Ethernet interface where the
// switches choose one, a print speed of 250 where the table has it.
constexpr ModelDefaults kModels[] = {
    {"KR-3100", {0, 2, 240, 0, 0, 0}, "KR3100 V1.04", "FR-A1", "STANDARD", 0, 0},
    {"KR-5400", {8, 2, 240, 16, 0, 0}, "KR5400 V2.11", "FR-B2", "STANDARD", 0, 0},
    {"KR-6000", {1, 0, 250, 16, 0, 4}, "KR6000 V1.30", "FR-C1", "STANDARD", 0, 0},
    {"KR-4200", {0, 0, 8, 0, 0, 0}, "KR4200 V3.02", "FR-A3", "STANDARD", 0, 0},
    {"KR-4200X", {16, 0, 120, 0, 2, 0}, "KR4200X V1.01", "FR-A3", "STANDARD", 0, 0},
    {"LD-410", {0, 4, 240, 0, 0, 0}, "LD410 V1.12", "FR-L1", "STANDARD", 0, 0},
    {"LD560", {0, 4, 240, 0, 1, 0}, "LD560 V1.00", "FR-L2", "STANDARD", 0, 0},
    {"LD420", {0, 4, 240, 32, 0, 0}, "LD420 V2.05", "FR-L1", "STANDARD", 0, 0},
    {"KR-5500", {16, 2, 112, 16, 0, 0}, "KR5500 V1.21", "FR-B3", "STANDARD", 0, 0},
    {"KR-5502", {0, 2, 112, 16, 8, 0}, "KR5502 V1.02", "FR-B3", "STANDARD", 0, 0},
    {"KR-5402", {0, 2, 240, 16, 0, 0}, "KR5402 V1.08", "FR-B2", "STANDARD", 0, 0},
    {"KR-5400E", {0, 2, 240, 16, 4, 0}, "KR5400E V1.03", "FR-B2", "EUROPE", 19, 2},
    {"KR-6500K", {1, 0, 126, 0, 0, 0}, "KR6500K V1.15", "FR-K1", "KOREAN", 0, 13},
    {"KR-5403", {16, 2, 240, 16, 0, 0}, "KR5403 V1.00", "FR-B2", "STANDARD", 0, 0},
    {"VQ15_USB", {0, 0, 28, 64, 0, 0}, "VQ1500 V1.06", "FR-V1", "STANDARD", 0, 0},
    {"VQ13_USB", {0, 0, 28, 64, 0, 0}, "VQ1310SK V1.02", "FR-V1", "STANDARD", 0, 0},
    {"KR-6501K", {1, 0, 126, 0, 2, 0}, "KR6501K V1.01", "FR-K1", "KOREAN", 0, 13},
    {"KR-4500", {16, 0, 120, 0, 0, 2}, "KR4500 V1.10", "FR-A4", "STANDARD", 0, 0},
    {"KR-5406", {16, 2, 240, 16, 0, 0}, "KR5406 V1.00", "FR-B4", "STANDARD", 0, 0},
};

}  // namespace

PrinterState DefaultPrinterState(std::string_view modelName) {
  PrinterState state;
  state.modelName = modelName;
  state.firmwareRevision = "V1.00";
  state.fontRom = "FR-00";
  state.languageModel = "STANDARD";
  const auto it = std::find_if(std::begin(kModels), std::end(kModels),
                               [&](const ModelDefaults& m) { return modelName == m.name; });
  if (it != std::end(kModels)) {
    state.banks = it->banks;
    state.firmwareRevision = it->firmware;
    state.fontRom = it->fontRom;
    state.languageModel = it->languageModel;
    state.codePage = it->codePage;
    state.characterSet = it->characterSet;
  }
  state.hoursPowered = "1532";
  state.cutPaperCount = "48210";
  state.installationDate = "2021/03/15";
  state.failedPaperCut = "3";
  state.linesPrinted = "1290455";
  std::string compact;
  for (char c : modelName) {
    if (c != '-' && c != '_') compact += c;
  }
  state.serialNumber = compact.substr(0, 8) + "A0012345";
  return state;
}

const std::vector<std::string>& SimulatedModelNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> list;
    for (const auto& m : kModels) list.emplace_back(m.name);
    return list;
  }();
  return names;
}

}  // namespace sim
