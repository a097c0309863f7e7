#pragma once

#include <array>
#include <optional>
#include <string>

#include "protocol/bank_codec.h"

namespace operations {

// What a write sends, captured when the user asks for the write.
struct WriteValues {
  int codePage = 0;
  std::string codePageName;
  // Nothing when the character set list holds a typed text that names no set:
  // the printer's character set is then left as it is.
  std::optional<int> characterSet;
  bool new8x16Font = false;
  std::array<int, protocol::kBankCount> banks{};  // BankValue of each bank's switches
};

// What a front end shows for a write: the language lists and the switches.
struct WriteChoices {
  int codePageIndex = -1;     // CMB_SelectCodePage, -1 none
  std::string codePageName;   // CMB_CodePageName's text
  int charSetIndex = -1;      // CMB_InternationalCharSet's entry, -1 while its text is typed
  std::string charSetText;    // its edit text
  int new8x16FontIndex = -1;  // CMB_SelectNew18x16Font's entry, -1 none
  std::array<protocol::BankSwitches, protocol::kBankCount> switches{};
};

// The values the choices give, as the language lists number them.
WriteValues ValuesToWrite(const WriteChoices& choices);

}  // namespace operations
