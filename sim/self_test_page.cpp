#include "sim/self_test_page.h"

#include <bitset>

namespace sim {

std::vector<std::string> SelfTestPage(const PrinterState& state) {
  std::vector<std::string> page = {
      "==== SELF TEST ====",
      "Model            " + state.modelName,
      "Firmware         " + state.firmwareRevision,
      "Font ROM         " + state.fontRom,
      "Serial number    " + state.serialNumber,
      "Language model   " + state.languageModel,
  };
  for (std::size_t i = 0; i < state.banks.size(); ++i) {
    // SWb-8 first, as the switches are listed on the page; 1 = OFF.
    page.push_back("SW" + std::to_string(i + 1) + "  8..1         " +
                   std::bitset<8>(static_cast<unsigned>(state.banks[i])).to_string() + "  (" +
                   std::to_string(state.banks[i]) + ")");
  }
  page.push_back("Code page        " + std::to_string(state.codePage));
  page.push_back("Character set    " + std::to_string(state.characterSet));
  page.push_back(std::string("New 8x16 font    ") + (state.new8x16Font ? "ON" : "OFF"));
  page.push_back("===================");
  return page;
}

}  // namespace sim
