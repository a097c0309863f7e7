// What the user changed since the printer's values were last read or
// written: the marks on the switches, the language groups and their tabs,
// the question before closing, and the list of what a write will send.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <utility>
#include <variant>

#include "app/display_text.h"
#include "app/form2.h"
#include "app/radio_group.h"
#include "app/sent_frames.h"
#include "catalog/caption_load.h"
#include "catalog/language_settings.h"
#include "app/window_front_end.h"
#include "protocol/bank_codec.h"
#include "operations/reply_ledger.h"
#include "operations/write_flows.h"

namespace app {

namespace {

constexpr int kFirstSwitchTab = 1;  // "Switch 1"; "Switch 6" is tab 6
constexpr int kAdditionalTab = 7;
const QString kChangedTip = QStringLiteral("Changed since the last read or write; not yet written to the printer");

// The mark on a tab holding a changed value: a filled dot beside its title.
QIcon ChangeMarkIcon() {
  QPixmap dot(8, 8);
  dot.fill(Qt::transparent);
  QPainter painter(&dot);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0xD0, 0x60, 0x00));
  painter.drawEllipse(QRectF(0.5, 0.5, 7, 7));
  return QIcon(dot);
}

// A bold title; what the group holds keeps its own weight.
void MarkGroup(QGroupBox* group, bool changed) {
  QFont font = group->font();
  if (font.bold() == changed) return;
  for (QWidget* child : group->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    QFont own = child->font();
    own.setBold(false);
    child->setFont(own);
  }
  font.setBold(changed);
  group->setFont(font);
  group->setToolTip(changed ? kChangedTip : QString());
  group->setAccessibleDescription(changed ? kChangedTip : QString());
}

void MarkTab(QTabWidget* tabs, int index, bool changed) {
  tabs->setTabIcon(index, changed ? ChangeMarkIcon() : QIcon());
  tabs->setTabToolTip(index, changed ? kChangedTip : QString());
}

// The entry the write takes from a list that also accepts typed text: none
// while the text is not the selected item's.
int WrittenEntry(const QComboBox* list, int index, const QString& text) {
  return index >= 0 && text == list->itemText(index) ? index : catalog::kNoEntry;
}

// The entry the write takes from a list that also accepts typed text, as
// the list shows it now.
int SelectedEntry(const QComboBox* list) { return WrittenEntry(list, list->currentIndex(), list->currentText()); }

// The 8-bit text of a list, byte for byte.
std::string Bytes(const QString& text) { return text.toLatin1().toStdString(); }

const char* StateText(int state) {
  return state == catalog::kStateOn ? "ON" : state == catalog::kStateOff ? "OFF" : "-";
}

}  // namespace

operations::WriteValues TForm2::ValuesToWrite() const {
  operations::WriteChoices choices;
  choices.codePageIndex = c_.CMB_SelectCodePage->currentIndex();
  choices.codePageName = Bytes(c_.CMB_CodePageName->currentText());
  choices.charSetIndex = SelectedEntry(c_.CMB_InternationalCharSet);
  choices.charSetText = Bytes(c_.CMB_InternationalCharSet->currentText());
  choices.new8x16FontIndex = SelectedEntry(c_.CMB_SelectNew18x16Font);
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
      choices.switches[bank - 1][sw - 1] = c_.RBG_SW[bank - 1][sw - 1]->ItemIndex();
    }
  }
  return operations::ValuesToWrite(choices);
}

TForm2::WritableValues TForm2::CurrentValues() const {
  WritableValues values;
  values.switches = SwitchStates();
  values.codePage = c_.CMB_SelectCodePage->currentIndex();
  values.charSet = c_.CMB_InternationalCharSet->currentIndex();
  values.charSetText = c_.CMB_InternationalCharSet->currentText();
  values.font = c_.CMB_SelectNew18x16Font->currentIndex();
  values.fontText = c_.CMB_SelectNew18x16Font->currentText();
  return values;
}

bool TForm2::SwitchMarkedChanged(int bank, int sw) const {
  if (!printerValues_) return false;
  const auto index = static_cast<size_t>(catalog::SwitchIndex(bank, sw));
  return c_.RBG_SW[bank - 1][sw - 1]->ItemIndex() != printerValues_->switches[index];
}

bool TForm2::HasUnwrittenChanges() const { return printerValues_ && CurrentValues() != *printerValues_; }

void TForm2::UpdateChangeMarks() {
  if (c_.PAGE_Main == nullptr || c_.CMB_SelectNew18x16Font == nullptr) return;  // still being built
  const WritableValues now = CurrentValues();
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    bool bankChanged = false;
    for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
      const bool changed = SwitchMarkedChanged(bank, sw);
      MarkGroup(c_.RBG_SW[bank - 1][sw - 1], changed);
      bankChanged = bankChanged || changed;
    }
    MarkTab(c_.PAGE_Main, kFirstSwitchTab + bank - 1, bankChanged);
  }
  const bool languageChanged = printerValues_ && (now.codePage != printerValues_->codePage ||
                                                  now.charSet != printerValues_->charSet ||
                                                  now.charSetText != printerValues_->charSetText);
  const bool fontChanged =
      printerValues_ && (now.font != printerValues_->font || now.fontText != printerValues_->fontText);
  MarkGroup(qobject_cast<QGroupBox*>(c_.CMB_SelectCodePage->parentWidget()), languageChanged);
  MarkGroup(qobject_cast<QGroupBox*>(c_.CMB_SelectNew18x16Font->parentWidget()), fontChanged);
  MarkTab(c_.PAGE_Main, kAdditionalTab, languageChanged || fontChanged);
}

void TForm2::ReadApplied() {
  printerValues_ = CurrentValues();
  UpdateChangeMarks();
  FocusFirstSwitch();
}

// Never left on Exit, where the next key press would close the window.
void TForm2::FocusFirstSwitch() {
  const int tab = c_.PAGE_Main->currentIndex();
  if (tab >= kFirstSwitchTab && tab < kFirstSwitchTab + catalog::kBankCount) {
    for (RadioGroup* group : c_.RBG_SW[static_cast<size_t>(tab - kFirstSwitchTab)]) {
      if (!group->isEnabled()) continue;
      const int state = group->ItemIndex();
      group->Button(state == catalog::kStateOff ? 1 : 0)->setFocus(Qt::OtherFocusReason);
      return;
    }
  }
  if (tab == kAdditionalTab) {
    c_.CMB_SelectCodePage->setFocus(Qt::OtherFocusReason);
    return;
  }
  c_.PAGE_Main->tabBar()->setFocus(Qt::OtherFocusReason);
}

std::vector<std::string> TForm2::WriteSummary() const {
  std::vector<std::string> lines;
  const WritableValues now = CurrentValues();
  for (int bank = 1; bank <= catalog::kBankCount; ++bank) {
    // Only the banks a write sends: read from the printer, and bank 6 on the
    // models that have it.
    if ((bank == catalog::kBankCount && !state_->HasBank6) || !operations::BankWritable(*state_, bank)) continue;
    const int before = state_->BankShownValue[bank - 1].value_or(0);  // shown for every bank the read got
    for (int sw = 1; sw <= catalog::kSwitchesPerBank; ++sw) {
      const int after = now.switches[static_cast<size_t>(catalog::SwitchIndex(bank, sw))];
      const int was = protocol::SwitchOfBank(before, sw);
      if (after == was) continue;
      lines.push_back("SW" + std::to_string(bank) + "-" + std::to_string(sw) + "  " + StateText(was) + " -> " +
                      StateText(after) + "  " + c_.TXT_SWinfo[bank - 1][sw - 1]->text().toStdString());
    }
  }
  if (lines.empty()) lines.emplace_back("No switch changed.");

  // Each language value as "from -> to", or as it is with "(unchanged)".
  const LanguageTexts after = LanguageTextsOf(now);
  const LanguageTexts before = printerValues_ ? LanguageTextsOf(*printerValues_) : after;
  const auto line = [&lines](const char* name, const std::string& was, const std::string& will) {
    lines.push_back(std::string(name) + "  " + (was == will ? will + " (unchanged)" : was + " -> " + will));
  };
  line("Code Page", before.codePage, after.codePage);
  line("International Character Set", before.charSet, after.charSet);
  line("New 8x16 Font", before.font, after.font);
  return lines;
}

TForm2::LanguageTexts TForm2::LanguageTextsOf(const WritableValues& values) const {
  LanguageTexts texts;
  texts.codePage = values.codePage >= 0 ? c_.CMB_SelectCodePage->itemText(values.codePage).toStdString()
                                        : std::to_string(catalog::CodePageNumberToWrite(values.codePage));
  const int charSetEntry = WrittenEntry(c_.CMB_InternationalCharSet, values.charSet, values.charSetText);
  const std::optional<int> charSet = catalog::CharacterSetToWrite(charSetEntry, values.charSetText.toStdString());
  texts.charSet = charSetEntry >= 0 ? values.charSetText.toStdString()
                  : charSet         ? std::to_string(*charSet)
                                    : std::string("left as the printer has it");
  const int fontEntry = WrittenEntry(c_.CMB_SelectNew18x16Font, values.font, values.fontText);
  texts.font = catalog::New8x16FontToWrite(fontEntry) ? "ON" : "OFF";
  return texts;
}

int TForm2::WriteFrameCount() const {
  const protocol::LinkKind link = operations::LinkKindOf(ChosenConnection());
  int frames = 0;
  for (const operations::WriteStep& step :
       operations::WriteSequence(*state_, ValuesToWrite(), link)) {
    frames += static_cast<int>(step.frames.size());
  }
  // Over TCP/IP banks 4 and 1 go once more, each between unlock and lock.
  if (link == protocol::LinkKind::Tcp) {
    for (int bank : {4, 1}) frames += operations::BankWritable(*state_, bank) ? 3 : 0;
  }
  return frames;
}

bool TForm2::ConfirmWrite(const links::MessageBox& box) {
  links::MessageBox summary = box;
  summary.text += "\n\nThis write sends to " + readPrinter_.toStdString() + ":";
  for (const std::string& line : WriteSummary()) summary.text += "\n" + line;
  if (messages_.Ask(summary, links::MessageSink::Answer::Ok) != links::MessageSink::Answer::Ok) return false;
  writing_ = CurrentValues();
  // The bar steps once per frame that goes out and is full when all have.
  SetProgressPosition(0);
  SetProgressStep(std::max(1, 100 / std::max(1, WriteFrameCount())));
  writeFrames_ = std::make_shared<SentFrames>();
  state_->FrameSent = [port = port_, frames = writeFrames_](const protocol::Frame& frame, bool sent) {
    frames->Add(frame, sent);
    port->Tell(operations::event::ProgressStepped{});
  };
  return true;
}

void TForm2::WriteFinished(bool written) {
  const std::optional<WritableValues> sent = std::exchange(writing_, std::nullopt);
  state_->FrameSent = nullptr;
  SetProgressPosition(written ? 100 : 0);
  const std::shared_ptr<SentFrames> frames = std::exchange(writeFrames_, nullptr);
  if (!written && sent && frames) {
    failedWriteReport_ = frames->Report();
    // Over TCP/IP and a serial port the next write connects again: the same
    // edits may be written once the printer answers.
    const operations::Connection connection = ChosenConnection();
    writeAgain_ = std::holds_alternative<operations::TcpConnection>(connection) ||
                  std::holds_alternative<operations::SerialPortConnection>(connection);
  }
  if (!written || !sent) return;
  ShowWrittenLanguage(*sent);
  printerValues_ = sent;
  UpdateChangeMarks();
  RememberWritten();
}

// The information tab's language boxes show what the printer now holds.
void TForm2::ShowWrittenLanguage(const WritableValues& written) {
  if (written.codePage >= 0) {
    c_.TXT_LanInfoCodePage->setText(c_.CMB_SelectCodePage->itemText(written.codePage));
    c_.TXT_AdCodePage->setText(c_.TXT_LanInfoCodePage->text());
  }
  // A typed text that names no set leaves the printer's own set.
  const int charSetEntry = WrittenEntry(c_.CMB_InternationalCharSet, written.charSet, written.charSetText);
  if (charSetEntry >= 0) {
    c_.TXT_LanInfoInternationalCharSet->setText(written.charSetText);
    c_.TXT_AdInternationalCharSet->setText(written.charSetText);
  }
  const int fontEntry = WrittenEntry(c_.CMB_SelectNew18x16Font, written.font, written.fontText);
  c_.TXT_LanInfoNew8x16Font->setText(c_.CMB_SelectNew18x16Font->itemText(fontEntry == catalog::kFontOnIndex ? 0 : 1));
  c_.TXT_AdNew8x16Font->setText(c_.TXT_LanInfoNew8x16Font->text());
  // The boxes a read fills from the switches follow the written switches.
  if (auto density = catalog::LoadedPrintDensity(state_->ModelKind, written.switches)) {
    c_.TXT_LanInfoPrintDensity->setText(DisplayText(*density));
  }
  if (auto thaiPass = catalog::LoadedThaiPass(state_->ModelKind, written.switches)) {
    c_.TXT_LanInfoThai1n3Pass->setText(DisplayText(*thaiPass));
  }
}

// A reason as a sentence, and for a printer that answered late what to do.
std::string TForm2::ReasonForBox(const std::string& reason) {
  std::string sentence = reason;
  if (!sentence.empty() && sentence[0] >= 'a' && sentence[0] <= 'z') sentence[0] = static_cast<char>(sentence[0] - 'a' + 'A');
  if (reason.rfind(operations::kUnattributed, 0) == 0) {
    sentence += ". Read again: a printer on a slow or busy link may answer in time at the next try.";
  }
  return sentence;
}

void TForm2::ShowFailure(const links::MessageBox& box, const std::string& reason) {
  if (reason.empty()) {
    messages_.Show(box);
    return;
  }
  // The port's own open failure has logged its reason already.
  const std::string line = reason + "\r\n";
  const std::vector<std::string> log = LogLines();
  if (log.empty() || log.back() != line) AddLogLine(line);
  links::MessageBox withReason = box;
  withReason.text += "\n" + ReasonForBox(reason);
  // A write's box also says what reached the printer.
  if (!failedWriteReport_.empty()) withReason.text += "\n" + std::exchange(failedWriteReport_, {});
  messages_.Show(withReason);
}

}  // namespace app
