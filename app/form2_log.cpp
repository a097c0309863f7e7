// The operation log and the progress bar.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <algorithm>
#include <QProgressBar>

#include "app/display_text.h"
#include "app/form2.h"
#include "app/form_builders.h"
#include "app/session_log.h"

namespace app {

namespace {

constexpr int kLineRole = Qt::UserRole;

}  // namespace

void TForm2::BuildLogTab(QWidget* page) {
  c_.LIST_Log = Place<QListWidget>(page, "LIST_Log", QRect(16, 0, 400, 369));
  c_.LIST_Log->setAccessibleName(QStringLiteral("Log History"));
  // Lines can be selected and copied (Ctrl+C, or the list's context menu).
  c_.LIST_Log->setSelectionMode(QAbstractItemView::ExtendedSelection);
  auto* copy = new QAction(QStringLiteral("&Copy"), c_.LIST_Log);
  copy->setObjectName(QStringLiteral("ACT_CopyLog"));
  copy->setShortcut(QKeySequence::Copy);
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, &TForm2::CopyLogSelection);
  c_.LIST_Log->addAction(copy);
  c_.LIST_Log->setContextMenuPolicy(Qt::ActionsContextMenu);

  sessionLog_ = new SessionLog(this);
  connect(this, &TForm2::StatusMessage, sessionLog_, [this](const QString& text) {
    if (!text.isEmpty()) sessionLog_->Add(text);
  });
}

// The selected lines in the order shown, or every line when none is selected.
void TForm2::CopyLogSelection() {
  QStringList lines;
  for (int row = 0; row < c_.LIST_Log->count(); ++row) {
    if (c_.LIST_Log->item(row)->isSelected()) lines << c_.LIST_Log->item(row)->text();
  }
  if (lines.isEmpty()) {
    for (int row = 0; row < c_.LIST_Log->count(); ++row) lines << c_.LIST_Log->item(row)->text();
  }
  QGuiApplication::clipboard()->setText(lines.join('\n') + '\n');
}

void TForm2::AddLogLine(std::string_view line) {
  // The item keeps the line as written; the row shows it without its line end.
  std::string_view shown = line;
  if (shown.ends_with("\r\n")) shown.remove_suffix(2);
  auto* item = new QListWidgetItem(DisplayText(shown));
  item->setData(kLineRole, QByteArray(line.data(), static_cast<qsizetype>(line.size())));
  c_.LIST_Log->addItem(item);
  sessionLog_->Add(item->text());
  c_.LIST_Log->scrollToItem(item);
}

void TForm2::ClearLog() { c_.LIST_Log->clear(); }

std::vector<std::string> TForm2::LogLines() const {
  std::vector<std::string> lines;
  for (int row = 0; row < c_.LIST_Log->count(); ++row) {
    lines.push_back(c_.LIST_Log->item(row)->data(kLineRole).toByteArray().toStdString());
  }
  return lines;
}

void TForm2::SetProgressStep(int step) { progressStep_ = step; }

void TForm2::SetProgressPosition(int position) {
  c_.ProgressBar1->setValue(std::clamp(position, c_.ProgressBar1->minimum(), c_.ProgressBar1->maximum()));
}

void TForm2::StepProgress() { SetProgressPosition(c_.ProgressBar1->value() + progressStep_); }

int TForm2::ProgressPosition() const { return c_.ProgressBar1->value(); }

}  // namespace app
