/*
 * Starts the built switch-catalog program as a child process and checks its exit status, standard
 * output and standard error. The tests go through one helper, which returns those three results
 * together. They cover the text report, the JSON form, the model and caption listings, and
 * rejected input, where status 2 comes with a one-line message on standard error.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include <string>

namespace {

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the built switch-catalog with the arguments, bounded in time.
ToolRun SwitchCatalog(const QStringList& arguments) {
  QProcess process;
  // The arguments go to the program as a list with no shell between, so spaces, newlines and
  // escape characters reach it unchanged. SWITCH_CATALOG_PATH must be a string literal macro for
  // QStringLiteral to accept it.
  process.start(QStringLiteral(SWITCH_CATALOG_PATH), arguments);
  const bool finished = process.waitForFinished(20000);
  // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
  EXPECT_TRUE(finished) << "switch-catalog did not finish";
  if (!finished) process.kill();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

// A set bit reads as OFF and a clear bit as ON, with switch 1 in the lowest bit. 95 is 01011111 in
// binary, so bits 5 and 7 are clear and SW3-6 and SW3-8 are ON. A bank of 0 has all its switches
// ON.
TEST(SwitchCatalogTool, ShowsTheLabelsOfABankRead) {
  // SW1 = 1: SW1-1 OFF, SW1-2 ON; SW3 = 95: SW3-5 OFF, SW3-6 ON, SW3-7 OFF, SW3-8 ON.
  const ToolRun reported = SwitchCatalog({"KR-5400", "1", "0", "95", "0", "0", "0"});
  ASSERT_EQ(reported.status, 0) << reported.err;
  EXPECT_NE(reported.out.find("SW1-1  OFF  Baud Rate - 115200\n"), std::string::npos) << reported.out;
  // The match is exact, so the space before the newline counts.
  EXPECT_NE(reported.out.find("SW2-5  ON   Busy condition - Disable \n"), std::string::npos);
  EXPECT_NE(reported.out.find("SW3-8  ON   Print Density - 80%\n"), std::string::npos);
  EXPECT_NE(reported.out.find("SW5-3  ON   The Beep Sound For \u201CPaper Near End\u201D - Disable\n"),
            std::string::npos);
  EXPECT_NE(reported.out.find("Print Density: 80%\n"), std::string::npos);
  EXPECT_TRUE(reported.err.empty());

  // The model name gives the same report with or without its hyphen.
  const ToolRun listItem = SwitchCatalog({"KR5400", "1", "0", "95", "0", "0", "0"});
  EXPECT_EQ(listItem.out, reported.out);
}

TEST(SwitchCatalogTool, JsonCarriesTheStoredBytes) {
  const ToolRun run = SwitchCatalog({"--json", "KR5402", "0", "0", "4", "0", "0", "0"});
  ASSERT_EQ(run.status, 0) << run.err;
  QJsonParseError error;
  const QJsonObject doc = QJsonDocument::fromJson(QByteArray::fromStdString(run.out), &error).object();
  // A failed parse yields an empty object whose fields read as 0 or "", so this check comes before
  // them.
  ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
  EXPECT_EQ(doc["model"].toObject()["kind"].toInt(), 12);
  EXPECT_EQ(doc["thaiPass"].toObject()["text"].toString(), "1 PASS");

  // Each bank has eight switches, so index 8 is the first one of SW2. In the raw literal below,
  // the break before 0 keeps that digit out of the hex escape.
  const QJsonObject sw2_1 = doc["switches"].toArray()[8].toObject();
  EXPECT_EQ(sw2_1["switch"].toString(), "SW2-1");
  EXPECT_EQ(sw2_1["state"].toString(), "ON");
  // One code point per stored byte, so the Big5 marks read back exactly.
  EXPECT_EQ(sw2_1["label"].toObject()["raw"].toString().toLatin1().toStdString(),
            "The New Font For \xA1\xA7V\xA1\xA8 and \xA1\xA7" "0\xA1\xA8 - Use New Font");
  EXPECT_EQ(sw2_1["label"].toObject()["text"].toString(),
            QString::fromUtf8("The New Font For \u201CV\u201D and \u201C0\u201D - Use New Font"));
}

TEST(SwitchCatalogTool, ListsModelsAndCaptions) {
  const ToolRun models = SwitchCatalog({"--models"});
  ASSERT_EQ(models.status, 0);
  EXPECT_NE(models.out.find("MODEL_KR4200X"), std::string::npos);
  // A model with no bank values is accepted and lists its captions; five values are rejected in
  // the next test.
  const ToolRun captions = SwitchCatalog({"LD5"});
  ASSERT_EQ(captions.status, 0);
  EXPECT_NE(captions.out.find("(kind 7, MODEL_LD410)"), std::string::npos) << captions.out;
  EXPECT_NE(captions.out.find("SW2-6  ON   < CR > Auto Line Feed - Enalbe\n"), std::string::npos);
}

TEST(SwitchCatalogTool, BadInputFailsWithStatus2) {
  // Model names are case-sensitive, and a bank value must lie in 0 to 255, so 256 is the first one
  // too large.
  const QStringList cases[] = {
      {"KR-9999"},
      {"kr5400"},
      {"KR5400", "1", "2", "3", "4", "5", "256"},
      {"KR5400", "1", "2", "3", "4", "5", "x"},
      {"KR5400", "1", "2", "3", "4", "-1", "0"},
      {"KR5400", "1", "2", "3", "4", "5"},
      {},
      {"--bogus", "KR5400"},
  };
  for (const QStringList& arguments : cases) {
    const ToolRun run = SwitchCatalog(arguments);
    EXPECT_EQ(run.status, 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(run.out.empty());
    // One newline means the message takes exactly one line.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

TEST(SwitchCatalogTool, QuotesBadArgumentsWithoutControlCharacters) {
  // ESC ] 0 ; ... BEL would retitle the terminal, ESC [ 2 J clear it; U+009B is the one-character CSI.
  const struct {
    QStringList arguments;
    std::string message;
  } cases[] = {
      {{"--x\x1b]0;owned\x07"}, "switch-catalog: unknown option '--x\\x1b]0;owned\\x07' (see --help)\n"},
      {{"KR\x1b[2J\n-5400"}, "switch-catalog: unknown model 'KR\\x1b[2J\\x0a-5400' (see --models)\n"},
      {{"KR5400", "1", "2", "3", "4", "5", QString::fromUtf8("6\u009b2J")},
       "switch-catalog: bank SW6 value '6\\u009b2J' is not a number from 0 to 255\n"},
      {{QString::fromUtf8("KR-54\u00e9")}, "switch-catalog: unknown model 'KR-54\xc3\xa9' (see --models)\n"},
  };
  for (const auto& c : cases) {
    // The whole message is compared: control characters come back as visible escapes, a newline as
    // \x0a, while the printable é passes through as its UTF-8 bytes.
    const ToolRun run = SwitchCatalog(c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.message);
  }
}

}  // namespace
