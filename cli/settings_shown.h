#pragma once

#include <array>
#include <optional>
#include <string>

#include "catalog/model_catalog.h"
#include "catalog/switch_ids.h"
#include "cli/read_shown.h"
#include "cli/session.h"
#include "settings/settings_diff.h"
#include "settings/settings_file.h"

namespace cli {

// The settings the session's last read shows, as a settings file holds them:
// a bank the printer gave no usable value for, bank 6 of a model without it,
// and a language value no list entry shows are null.
settings::PrinterSettings SettingsShown(Session& session);

// Puts `plan` into what the write sends, as a user would before "Write Settings": the
// switches of the planned banks, and the planned language values in their
// lists. Choosing a code page does not reset the character set here: the
// one the printer has, or the one planned, stays.
void ApplyPlan(Session& session, const settings::WritePlan& plan);

// The language values the window's write would send although nobody asked
// for them: a code page or new-font list without a selection sends 0 or OFF.
// Empty when there is none, else their names.
std::string UnknownLanguageToSend(const LanguageLists& lists);

// The 48 switch labels, as shown, of `kind` with the switches of `banks`
// (a bank without a value has no selection).
std::array<std::string, catalog::kSwitchCount> LabelsFor(catalog::ModelKind kind, const BankValues& banks);

}  // namespace cli
