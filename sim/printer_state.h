#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// What a simulated printer keeps in its memory and reports when asked.
// Texts are 8-bit strings, sent byte for byte.
struct PrinterState {
  std::string modelName;            // GS I C
  std::string firmwareRevision;     // GS I A
  std::string fontRom;              // GS I E
  std::array<int, 6> banks{};       // switch banks 1..6, each 0..255
  std::string hoursPowered;
  std::string cutPaperCount;
  std::string installationDate;
  std::string failedPaperCut;
  std::string linesPrinted;
  std::string serialNumber;
  std::string languageModel;
  int codePage = 0;
  int characterSet = 0;
  bool new8x16Font = false;
  std::string codePageName;         // written with the code page; never asked for
};

// A printer of the named model with plausible values for every bank and
// information value. Every model the program knows has its own defaults;
// any other name gives a generic printer reporting that name.
PrinterState DefaultPrinterState(std::string_view modelName);

// The names the known models report, one per model ("LD5..." as "LD560").
const std::vector<std::string>& SimulatedModelNames();

}  // namespace sim
