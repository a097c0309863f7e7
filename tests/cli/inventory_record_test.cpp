// The inventory's record and its forms: counters only where the printer sent
// digits, and texts from a printer that survive CSV, JSON and the metrics'
// label escaping whatever they hold.
#include <gtest/gtest.h>

#include <sstream>

#include "cli/error_capture.h"
#include "cli/inventory_record.h"

namespace {

using cli::InventoryRecord;

TEST(InventoryRecord, ACounterIsANumberOnlyWhereThePrinterSentDigits) {
  const struct {
    const char* text;
    std::optional<std::uint64_t> value;
  } cases[] = {
      {"1532", 1532},
      {"0", 0},
      {"1532 ", 1532},  // the device-handle read shows a blank after each value
      {" 007", 7},
      {"18446744073709551615", 18446744073709551615u},
      {"18446744073709551616", std::nullopt},  // does not fit
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"12a4", std::nullopt},
      {"-3", std::nullopt},
      {"+3", std::nullopt},
      {"1 000", std::nullopt},
      {"1.5", std::nullopt},
      {"0x10", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::CounterValue(c.text), c.value) << '"' << c.text << '"';
}

TEST(InventoryRecord, CsvCellsAreQuotedAndKeptFromBeingFormulas) {
  const struct {
    const char* text;
    const char* cell;
  } cases[] = {
      {"KR-5400", "KR-5400"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
      {"cr\rhere", "\"cr\rhere\""},
      {"=1+2", "'=1+2"},
      {"+1", "'+1"},
      {"-1", "'-1"},
      {"@SUM(A1)", "'@SUM(A1)"},
      {"\t=1", "'\t=1"},
      {"\r=1", "\"'\r=1\""},
      {"=HYPERLINK(\"x\",\"y\")", "\"'=HYPERLINK(\"\"x\"\",\"\"y\"\")\""},
      {"a=b", "a=b"},
      // A spreadsheet that splits on ";" or "," starts a cell after each.
      {"A;=HYPERLINK(1)", "'A;=HYPERLINK(1)"},
      {"A;-1", "'A;-1"},
      {"A,@SUM(A1)", "\"'A,@SUM(A1)\""},
      {"A; =1", "A; =1"},
      {"a;b", "a;b"},
      {"ends;", "ends;"},
  };
  for (const auto& c : cases) EXPECT_EQ(cli::CsvCell(c.text), c.cell) << '"' << c.text << '"';
}

TEST(InventoryRecord, CsvOnATerminalWritesControlCharactersOutAndAFileKeepsThem) {
  const std::string text = "KR\x1b[2J\x9b" "5400";
  EXPECT_EQ(cli::CsvCell(text, cli::CsvTarget::Terminal), "KR\\x1b[2J\\x9b5400");
  EXPECT_EQ(cli::CsvCell(text, cli::CsvTarget::File), text);
  cli::InventoryRecord record = cli::EmptyRecord("TCP/IP", std::nullopt);
  record.error = "bad\x07";
  EXPECT_NE(cli::InventoryCsv({record}, cli::CsvTarget::Terminal).find("bad\\x07"), std::string::npos);
  EXPECT_NE(cli::InventoryCsv({record}).find("bad\x07"), std::string::npos);
}

TEST(InventoryRecord, LabelValuesEscapeWhatTheMetricsFormatRequires) {
  const struct {
    const char* text;
    const char* label;
  } cases[] = {
      {"KR-5400", "KR-5400"},
      {"a\\b", "a\\\\b"},
      {"say \"hi\"", "say \\\"hi\\\""},
      {"two\nlines", "two\\nlines"},
      {"=x,y\x01", "=x,y\x01"},  // nothing else is escaped
  };
  for (const auto& c : cases) EXPECT_EQ(cli::MetricLabelValue(c.text), c.label) << '"' << c.text << '"';
}

InventoryRecord ReadRecord() {
  InventoryRecord record = cli::EmptyRecord("TCP/IP", cli::Target{0x7F000002, 9100});
  record.readAt = "2026-12-16T05:30:00Z";
  record.readTime = std::chrono::system_clock::time_point(std::chrono::seconds(1781587800));
  record.took = std::chrono::milliseconds(420);
  record.ok = true;
  record.model = "KR-5400";
  record.modelKind = 3;
  record.serialNumber = "=\"A\",B\nC\x01";
  record.firmwareRevision = "KR5400 V2.11";
  record.hoursPowered = 1532;
  record.linesPrinted = 1290455;
  record.failedPaperCuts = 3;  // no cut count: the printer sent something else
  record.banks = {8, 2, 240, 16, 0, std::nullopt};
  return record;
}

InventoryRecord FailedRecord() {
  InventoryRecord record = cli::EmptyRecord("COM3", std::nullopt);
  record.readAt = "2026-12-16T05:30:01Z";
  record.took = std::chrono::milliseconds(2500);
  record.error = "Nothing answered within the time allowed.";
  return record;
}

TEST(InventoryRecord, JsonHasNullWhereNothingWasTold) {
  InventoryRecord read = ReadRecord();
  read.golden = cli::SettingsComparison{};
  read.golden->result = cli::SettingsComparison::Result::Differs;
  read.golden->differences = json_doc::Json::array({{{"switch", "SW3-1"}, {"before", "ON"}, {"after", "OFF"}}});
  EXPECT_EQ(json_doc::LayOut(cli::RecordJson(read), {}, false),
            "{\"host\": \"127.0.0.2\", \"port\": 9100, \"link\": \"TCP/IP\", \"ok\": true, \"error\": null, "
            "\"readAt\": \"2026-12-16T05:30:00Z\", \"model\": \"KR-5400\", \"modelKind\": 3, "
            "\"serialNumber\": \"=\\\"A\\\",B\\u000aC\\u0001\", \"firmwareRevision\": \"KR5400 V2.11\", "
            "\"installationDate\": null, \"hoursPowered\": 1532, \"linesPrinted\": 1290455, \"cutPaperCount\": null, "
            "\"failedPaperCuts\": 3, \"languageModel\": null, \"fontRom\": null, \"codePage\": null, "
            "\"internationalCharacterSet\": null, \"new8x16Font\": null, \"banks\": [8, 2, 240, 16, 0, null], "
            "\"settings\": \"differs\", \"differences\": [{\"switch\": \"SW3-1\", \"before\": \"ON\", \"after\": \"OFF\"}]}\n");
  EXPECT_EQ(json_doc::LayOut(cli::RecordJson(FailedRecord()), {}, false),
            "{\"host\": null, \"port\": null, \"link\": \"COM3\", \"ok\": false, "
            "\"error\": \"Nothing answered within the time allowed.\", \"readAt\": \"2026-12-16T05:30:01Z\", "
            "\"model\": null, \"modelKind\": null, \"serialNumber\": null, \"firmwareRevision\": null, "
            "\"installationDate\": null, \"hoursPowered\": null, \"linesPrinted\": null, \"cutPaperCount\": null, "
            "\"failedPaperCuts\": null, \"languageModel\": null, \"fontRom\": null, \"codePage\": null, "
            "\"internationalCharacterSet\": null, \"new8x16Font\": null, "
            "\"banks\": [null, null, null, null, null, null], \"settings\": null, \"differences\": null}\n");
}

TEST(InventoryRecord, CsvRowsAreEmptyWhereNothingWasTold) {
  const std::string csv = cli::InventoryCsv({ReadRecord(), FailedRecord()});
  EXPECT_EQ(csv,
            "host,port,link,ok,error,readAt,model,modelKind,serialNumber,firmwareRevision,installationDate,"
            "hoursPowered,linesPrinted,cutPaperCount,failedPaperCuts,languageModel,fontRom,codePage,"
            "internationalCharacterSet,new8x16Font,SW1,SW2,SW3,SW4,SW5,SW6,settings,differences\r\n"
            "127.0.0.2,9100,TCP/IP,true,,2026-12-16T05:30:00Z,KR-5400,3,\"'=\"\"A\"\",B\nC\x01\",KR5400 V2.11,,"
            "1532,1290455,,3,,,,,,8,2,240,16,0,,,\r\n"
            ",,COM3,false,Nothing answered within the time allowed.,2026-12-16T05:30:01Z,,,,,,,,,,,,,,,,,,,,,,\r\n");
}

TEST(InventoryRecord, AFailedPrinterHasUpZeroAndNoStaleValues) {
  InventoryRecord stale = FailedRecord();
  stale.hoursPowered = 99;  // left from somewhere: never shown for a printer not read
  stale.model = "KR-5400";
  cli::InventoryRun run;
  run.name = "swutil";
  run.endedAt = std::chrono::system_clock::time_point(std::chrono::milliseconds(1781587800250));
  run.took = std::chrono::milliseconds(1500);
  const std::string metrics = cli::InventoryMetrics({ReadRecord(), stale}, run);
  EXPECT_EQ(metrics,
            "# HELP swutil_printer_up Whether the printer could be read (1) or not (0).\n"
            "# TYPE swutil_printer_up gauge\n"
            "swutil_printer_up{printer=\"127.0.0.2:9100\"} 1\n"
            "swutil_printer_up{printer=\"COM3\"} 0\n"
            "# HELP swutil_printer_info The printer's model name, serial number and firmware revision, as labels.\n"
            "# TYPE swutil_printer_info gauge\n"
            "swutil_printer_info{printer=\"127.0.0.2:9100\",model=\"KR-5400\",serial_number=\"=\\\"A\\\",B\\nC\x01\","
            "firmware=\"KR5400 V2.11\"} 1\n"
            "# HELP swutil_printer_powered_seconds_total Time the printer has been powered, from the whole hours it "
            "counts.\n"
            "# TYPE swutil_printer_powered_seconds_total counter\n"
            "swutil_printer_powered_seconds_total{printer=\"127.0.0.2:9100\"} 5515200\n"
            "# HELP swutil_printer_lines_printed_total Lines the printer has printed.\n"
            "# TYPE swutil_printer_lines_printed_total counter\n"
            "swutil_printer_lines_printed_total{printer=\"127.0.0.2:9100\"} 1290455\n"
            "# HELP swutil_printer_cuts_total Paper cuts the printer's cutter has made.\n"
            "# TYPE swutil_printer_cuts_total counter\n"
            "# HELP swutil_printer_failed_cuts_total Paper cuts that failed; a rising count is a cutter wearing out.\n"
            "# TYPE swutil_printer_failed_cuts_total counter\n"
            "swutil_printer_failed_cuts_total{printer=\"127.0.0.2:9100\"} 3\n"
            "# HELP swutil_printer_read_duration_seconds How long the printer's last read took, also when it failed.\n"
            "# TYPE swutil_printer_read_duration_seconds gauge\n"
            "swutil_printer_read_duration_seconds{printer=\"127.0.0.2:9100\"} 0.420\n"
            "swutil_printer_read_duration_seconds{printer=\"COM3\"} 2.500\n"
            "# HELP swutil_printer_last_success_timestamp_seconds When the printer was last read successfully, in "
            "Unix time.\n"
            "# TYPE swutil_printer_last_success_timestamp_seconds gauge\n"
            "swutil_printer_last_success_timestamp_seconds{printer=\"127.0.0.2:9100\"} 1781587800.000\n"
            "# HELP swutil_inventory_last_run_timestamp_seconds When the last inventory ended, in Unix time.\n"
            "# TYPE swutil_inventory_last_run_timestamp_seconds gauge\n"
            "swutil_inventory_last_run_timestamp_seconds{inventory=\"swutil\"} 1781587800.250\n"
            "# HELP swutil_inventory_duration_seconds How long the last inventory took.\n"
            "# TYPE swutil_inventory_duration_seconds gauge\n"
            "swutil_inventory_duration_seconds{inventory=\"swutil\"} 1.500\n");
}

// A printer down now keeps the time of its last successful read from the
// file the last run wrote; one read now gets the time of this read.
TEST(InventoryRecord, TheLastSuccessOfAPrinterDownNowComesFromTheLastFile) {
  InventoryRecord earlier = ReadRecord();
  earlier.readTime = std::chrono::system_clock::time_point(std::chrono::seconds(1781500000));
  cli::InventoryRun first;
  const std::string last = cli::InventoryMetrics({earlier, FailedRecord()}, first);
  const auto kept = cli::LastSuccessTimes(last);
  EXPECT_EQ(kept, (std::map<std::string, std::string>{{"127.0.0.2:9100", "1781500000.000"}}));

  InventoryRecord nowDown = ReadRecord();
  nowDown.ok = false;
  cli::InventoryRun second;
  second.lastSuccess = kept;
  const std::string metrics = cli::InventoryMetrics({nowDown, FailedRecord()}, second);
  EXPECT_NE(metrics.find("\nswutil_printer_up{printer=\"127.0.0.2:9100\"} 0\n"), std::string::npos) << metrics;
  EXPECT_NE(metrics.find("\nswutil_printer_last_success_timestamp_seconds{printer=\"127.0.0.2:9100\"} "
                         "1781500000.000\n"),
            std::string::npos)
      << metrics;
  EXPECT_EQ(metrics.find("swutil_printer_last_success_timestamp_seconds{printer=\"COM3\"}"), std::string::npos);
  // Lines that are not such a sample, or whose value is no number, are passed over.
  EXPECT_EQ(cli::LastSuccessTimes("swutil_printer_last_success_timestamp_seconds{printer=\"a\"} x\n"
                                  "swutil_printer_up{printer=\"b\"} 1\n"
                                  "swutil_printer_last_success_timestamp_seconds{printer=\"c\"} 12.5"),
            (std::map<std::string, std::string>{{"c", "12.5"}}));
}

TEST(InventoryRecord, GoldenMetricsSayMatchDifferencesAndOtherModel) {
  using Result = cli::SettingsComparison::Result;
  std::vector<InventoryRecord> records;
  for (Result result : {Result::Matches, Result::Differs, Result::OtherModel}) {
    InventoryRecord record = ReadRecord();
    record.target->address += static_cast<std::uint32_t>(records.size());
    record.golden = cli::SettingsComparison{};
    record.golden->result = result;
    if (result == Result::Differs) record.golden->lines = {"SW3-1  ON -> OFF  x", "Code Page  0 -> 17"};
    records.push_back(record);
  }
  records.push_back(FailedRecord());
  cli::InventoryRun run;
  run.golden = true;
  std::istringstream metrics(cli::InventoryMetrics(records, run));
  std::vector<std::string> samples;
  for (std::string line; std::getline(metrics, line);) {
    if (line.starts_with("swutil_printer_settings")) samples.push_back(line);
  }
  EXPECT_EQ(samples, (std::vector<std::string>{
                         "swutil_printer_settings_match{printer=\"127.0.0.2:9100\"} 1",
                         "swutil_printer_settings_match{printer=\"127.0.0.3:9100\"} 0",
                         "swutil_printer_settings_match{printer=\"127.0.0.4:9100\"} 0",
                         "swutil_printer_settings_differences{printer=\"127.0.0.2:9100\"} 0",
                         "swutil_printer_settings_differences{printer=\"127.0.0.3:9100\"} 2",
                         "swutil_printer_settings_other_model{printer=\"127.0.0.2:9100\"} 0",
                         "swutil_printer_settings_other_model{printer=\"127.0.0.3:9100\"} 0",
                         "swutil_printer_settings_other_model{printer=\"127.0.0.4:9100\"} 1",
                     }));
}

TEST(ErrorCapture, KeepsTheLastLineThatIsNotBlankAndPassesAllOn) {
  std::ostringstream out, stream;
  cli::Terminal terminal{out, stream};
  std::string last;
  {
    const cli::ErrorCapture capture(terminal);
    stream << "Read software switch FAILED\n" << "Nothing answered" << " in time.  \n\n";
    last = capture.LastLine();
    stream << "\r[=====     ]\r\x1b[K";  // a progress bar, drawn and cleared
    EXPECT_EQ(capture.LastLine(), last);
    stream << "partial";
    EXPECT_EQ(capture.LastLine(), "partial");
  }
  EXPECT_EQ(last, "Nothing answered in time.");
  stream << "!";
  EXPECT_EQ(stream.str(),
            "Read software switch FAILED\nNothing answered in time.  \n\n\r[=====     ]\r\x1b[Kpartial!");
}

}  // namespace
