/*
 * Builds one report by hand, prints it as JSON and as plain text, and checks both outputs, with no
 * printer or window involved. Both tests start from the same sample, so a change to it has to be
 * matched in the expectations of each. The JSON is parsed back to check values and also searched
 * as raw text where the escaping itself matters. The text form is checked by looking for complete
 * lines.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <sstream>
#include <string>

#include "cli/report.h"

namespace {

using operations::PrinterValue;

// A read of a KR-4500 whose bank 2 gave no usable reply (its switches show
// all OFF) and whose bank 6 answered a value outside 0..255 (its switches
// were never selected); some texts carry bytes that need care.
cli::ReadReport SampleReport() {
  cli::ReadReport report;
  report.port = "USB";
  operations::PrinterReading& r = report.reading;
  r.modelKind = catalog::MODEL_KR4500;
  // Bank 2 is empty here but 255 in banksShown, so the printers must take the value from one array
  // and the replied flag from the other.
  r.banks = {1, std::nullopt, 1, 1, 1, std::nullopt};
  r.banksShown = {1, 255, 1, 1, 1, std::nullopt};
  r.values[PrinterValue::ModelName] = "KR-4500 ";
  r.values[PrinterValue::SerialNumber] = std::string("S\"N\\1\x01\x9B\xE9", 8);  // 0x9B: the one-byte CSI
  // The literal is split because a hex escape takes every hex digit after it: unsplit, the "be" of
  // "beta" would join \xA7.
  r.values[PrinterValue::FirmwareRevision] = "V1 \xA1\xA7" "beta\xA1\xA8";  // the printer's bytes, not a caption
  report.language.codePage = "17 - Cyrillic";
  cli::SwitchPanel& p = report.panel;
  p.printDensity = "70%";
  for (int bank = 1; bank <= 5; ++bank) {
    for (int sw = 1; sw <= 8; ++sw) {
      // A set bit means OFF: value 1 sets only bit 0, so switch 1 is OFF and 2 to 8 are ON, while
      // bank 2's 255 turns all eight OFF. Bank 6 is skipped and keeps the panel's initial states.
      p.switches[catalog::SwitchIndex(bank, sw)] = bank == 2 || sw == 1 ? catalog::kStateOff : catalog::kStateOn;
    }
  }
  // Fill first, then overwrite: the other order would wipe the two captions below.
  p.labels.fill("NULL");
  p.labels[0] = "The Beep Sound For \xA1\xA7Paper Out\xA1\xA8 - Disable";
  p.labels[1] = "Reserve";
  return report;
}

TEST(CliReport, JsonCarriesNumbersStatesAndBothFormsOfEachCaption) {
  std::ostringstream out;
  cli::PrintReportJson(out, SampleReport());
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(out.str()), &error);
  // Stops here on a parse error, since each lookup below would then fail for the same reason.
  ASSERT_EQ(error.error, QJsonParseError::NoError) << out.str();
  const QJsonObject root = doc.object();

  EXPECT_EQ(root["port"].toString(), "USB");
  EXPECT_EQ(root["model"]["kind"].toInt(), 21);
  EXPECT_EQ(root["model"]["enumerator"].toString(), "MODEL_KR4500");
  EXPECT_EQ(root["information"]["modelName"].toString(), "KR-4500 ");
  EXPECT_EQ(root["information"]["serialNumber"].toString(), QString::fromUtf8("S\"N\\1\x01\xC2\x9B\xC3\xA9"));
  // A document read on a terminal carries no control character as it is.
  EXPECT_NE(out.str().find("1\\u0001\\u009b\xC3\xA9"), std::string::npos) << out.str();
  EXPECT_EQ(root["information"]["firmwareRevision"].toString(), QString::fromLatin1("V1 \xA1\xA7" "beta\xA1\xA8"));
  // The exact size catches a key added or dropped that no line here names.
  EXPECT_EQ(root["information"].toObject().size(), 8);
  EXPECT_EQ(root["language"]["codePage"].toString(), "17 - Cyrillic");
  EXPECT_EQ(root["language"].toObject().size(), 5);
  EXPECT_EQ(root["printDensity"]["text"].toString(), "70%");
  EXPECT_EQ(root["thai1n3Pass"]["raw"].toString(), "");

  const QJsonArray banks = root["banks"].toArray();
  ASSERT_EQ(banks.size(), 6);
  EXPECT_EQ(banks[0].toInt(), 1);
  EXPECT_EQ(banks[1].toInt(), 255);
  EXPECT_TRUE(banks[5].isNull());  // switches without a selection have no value
  // Tells bank 2's 255, which stands for no reply, from a 255 the printer really sent.
  EXPECT_FALSE(root["bankReplied"].toArray()[1].toBool());

  const QJsonArray switches = root["switches"].toArray();
  ASSERT_EQ(switches.size(), 48);
  EXPECT_EQ(switches[0]["switch"].toString(), "SW1-1");
  EXPECT_EQ(switches[0]["state"].toString(), "OFF");
  EXPECT_EQ(switches[1]["state"].toString(), "ON");
  // Index 47 is SW6-8: (6 - 1) * 8 + (8 - 1).
  EXPECT_TRUE(switches[47]["state"].isNull());
  EXPECT_EQ(switches[47]["label"]["text"].toString(), "NULL");
  // The stored bytes one code point each; the shown text with the quotation marks.
  EXPECT_EQ(switches[0]["label"]["raw"].toString(),
            QString::fromUtf8("The Beep Sound For \xC2\xA1\xC2\xA7Paper Out\xC2\xA1\xC2\xA8 - Disable"));
  EXPECT_EQ(switches[0]["label"]["text"].toString(),
            QString::fromUtf8("The Beep Sound For \xE2\x80\x9CPaper Out\xE2\x80\x9D - Disable"));
  // Searched in the output itself, because parsing would already have decoded the escapes.
  EXPECT_NE(out.str().find("\\u00a1\\u00a7"), std::string::npos);  // raw bytes escaped, plain ASCII out
}

TEST(CliReport, TextOneLinePerValueBankAndSwitch) {
  std::ostringstream out;
  cli::PrintReportText(out, SampleReport());
  const std::string text = out.str();
  // The closing newline is part of each match, so SW1's line fails if a "no usable reply" note
  // follows its value. The order of the lines is not checked.
  for (const char* line : {
           "Port                         USB\n",
           "Model Name                   KR-4500 \n",
           "Model Kind                   21 (MODEL_KR4500)\n",
           "Serial Number                S\"N\\1\\x01\\u009b\xC3\xA9\n",  // as Latin-1, no raw control byte
           "Firmware Revision            V1 \xC2\xA1\xC2\xA7" "beta\xC2\xA1\xC2\xA8\n",
           "Code Page                    17 - Cyrillic\n",
           "Print Density                70%\n",
           "Thai 1Pass/3Pass             \n",
           "SW1                          1\n",
           "SW2                          255  (no usable reply)\n",
           "SW6                          -  (no usable reply)\n",
           "SW1-1  OFF  The Beep Sound For \xE2\x80\x9CPaper Out\xE2\x80\x9D - Disable\n",
           "SW1-2  ON   Reserve\n",
           "SW6-8  -    NULL\n",
       }) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\nin\n" << text;
  }
  // A fresh sample with only the kind changed: without a known model, "none" takes the
  // enumerator's place beside the 0.
  cli::ReadReport unknown = SampleReport();
  unknown.reading.modelKind = catalog::MODEL_NONE;
  std::ostringstream none;
  cli::PrintReportText(none, unknown);
  EXPECT_NE(none.str().find("Model Kind                   0 (none)\n"), std::string::npos);
}

}  // namespace
