// The differences as the commands' JSON documents give them: one object per
// line of the text form, in its order, with null where a side has no value.
#include <gtest/gtest.h>

#include "cli/differences_json.h"
#include "settings/difference_lines.h"
#include "json_doc/json_layout.h"

namespace {

TEST(DifferencesJson, EveryKindOfDifferenceInTheTextFormsOrder) {
  settings::PrinterSettings current;
  current.banks = {0x00, 0x00, 0x00, 0x00, std::nullopt, 0x00};
  current.language = {36, std::nullopt, false};
  settings::PrinterSettings wanted = current;
  wanted.banks[2] = 0x01;  // SW3-1 ON -> OFF
  wanted.banks[4] = 123;   // not read from the printer
  wanted.language = {17, 8, true};

  std::array<std::string, catalog::kSwitchCount> labels{};
  labels[static_cast<std::size_t>(catalog::SwitchIndex(3, 1))] = "Auto Cutter \"Off\"";

  const settings::Differences differences = settings::Compare(current, wanted);
  const json_doc::Json json = cli::DifferencesJson(differences, labels, wanted);
  EXPECT_EQ(json_doc::LayOut(json, {}, true),
            "[\n"
            "  {\"switch\": \"SW3-1\", \"before\": \"ON\", \"after\": \"OFF\", \"meaningAfter\": \"Auto Cutter \\\"Off\\\"\"},\n"
            "  {\"value\": \"Code Page\", \"before\": 36, \"after\": 17},\n"
            "  {\"value\": \"International Character Set\", \"before\": null, \"after\": 8},\n"
            "  {\"value\": \"New 8x16 Font\", \"before\": \"OFF\", \"after\": \"ON\"},\n"
            "  {\"bank\": 5, \"before\": null, \"after\": 123}\n"
            "]\n");
  EXPECT_EQ(json.size(), settings::DifferenceLines(differences, labels, wanted).size());
}

}  // namespace
