#include "settings/known_banks.h"

namespace settings {

bool BankKnown(BankRecorder recorder, const BankSeen& seen) {
  constexpr int kBank6 = 6;
  switch (recorder) {
    case BankRecorder::Window:
      return seen.read || seen.setByUser;
    case BankRecorder::CommandLine:
      return seen.read && (seen.bank != kBank6 || seen.modelHasBank6);
  }
  return false;
}

}  // namespace settings
