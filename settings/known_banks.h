#pragma once

// Which switch banks a settings file records: those whose value is known.

namespace settings {

// What a front end knows of one bank after a read.
struct BankSeen {
  int bank = 0;                // 1..6
  bool read = false;           // the read got the printer's value
  bool modelHasBank6 = false;  // the recognised model has a sixth bank
  bool setByUser = false;      // the switches differ from what the read left
};

// Who records the file. The two differ, and each keeps its rule:
// - the window records a bank the read got, bank 6 included for a model
//   without one (a TCP read asks every model for it), and also a bank the
//   read did not get once the user has set its switches;
// - the command-line tool records a bank the read got, bank 6 only for a
//   model that has it.
enum class BankRecorder { Window, CommandLine };

bool BankKnown(BankRecorder recorder, const BankSeen& seen);

}  // namespace settings
