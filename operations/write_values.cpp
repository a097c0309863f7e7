#include "operations/write_values.h"

#include "catalog/language_settings.h"

namespace operations {

WriteValues ValuesToWrite(const WriteChoices& choices) {
  WriteValues values;
  values.codePage = catalog::CodePageNumberToWrite(choices.codePageIndex);
  values.codePageName = choices.codePageName;
  values.characterSet = catalog::CharacterSetToWrite(choices.charSetIndex, choices.charSetText);
  values.new8x16Font = catalog::New8x16FontToWrite(choices.new8x16FontIndex);
  for (int bank = 1; bank <= protocol::kBankCount; ++bank) values.banks[bank - 1] = protocol::EncodeBank(choices.switches[bank - 1]);
  return values;
}

}  // namespace operations
