#include "app/ip_address_control.h"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QValidator>

namespace app {

namespace {

// Up to three digits with a value of at most 255; an empty field is allowed
// while the user types.
class OctetValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString& input, int&) const override {
    if (input.isEmpty()) return Acceptable;
    if (input.size() > 3) return Invalid;
    for (QChar c : input) {
      if (c < '0' || c > '9') return Invalid;
    }
    return input.toInt() <= 255 ? Acceptable : Invalid;
  }
};

constexpr int kDotWidth = 6;

// Screen readers see the control as one panel named "IP Address" holding its
// four fields; the dots between them are drawn, not widgets, so nothing reads
// them out.
QAccessibleInterface* PanelInterface(const QString& className, QObject* object) {
  auto* control = qobject_cast<IpAddressControl*>(object);
  if (className != QLatin1String("app::IpAddressControl") || control == nullptr) return nullptr;
  return new QAccessibleWidget(control, QAccessible::Pane);
}

}  // namespace

IpAddressControl::IpAddressControl(QWidget* parent) : QFrame(parent) {
  static const bool panelFactory = [] {
    QAccessible::installFactory(PanelInterface);
    return true;
  }();
  (void)panelFactory;
  setFrameShape(QFrame::StyledPanel);
  setFrameShadow(QFrame::Sunken);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(2, 0, 2, 0);
  row->setSpacing(0);
  auto* validator = new OctetValidator(this);
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (i > 0) row->addSpacing(kDotWidth);
    auto* field = new QLineEdit(this);
    field->setObjectName(QStringLiteral("IpAddressField%1").arg(i + 1));
    field->setAccessibleName(QStringLiteral("IP Address field %1").arg(i + 1));
    field->setFrame(false);
    field->setAlignment(Qt::AlignCenter);
    field->setMaxLength(3);
    field->setValidator(validator);
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this, [this, i](const QString& text) {
      if (text.size() == 3 && i + 1 < fields_.size()) FocusField(static_cast<int>(i) + 1, false);
    });
    fields_[i] = field;
    row->addWidget(field, 1);
  }
  setFocusProxy(fields_[0]);
  setAccessibleName(QStringLiteral("IP Address"));
}

void IpAddressControl::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  QPainter painter(this);
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
  for (size_t i = 1; i < fields_.size(); ++i) {
    const QRect gap(fields_[i - 1]->geometry().right() + 1, 0,
                    fields_[i]->geometry().left() - fields_[i - 1]->geometry().right() - 1, height());
    painter.drawText(gap, Qt::AlignCenter, QStringLiteral("."));
  }
}

void IpAddressControl::SetAddress(quint32 address) {
  for (size_t i = 0; i < fields_.size(); ++i) {
    const quint32 octet = (address >> (8 * (3 - i))) & 0xFFu;
    fields_[i]->setText(QString::number(octet));
  }
}

quint32 IpAddressControl::Address() const {
  quint32 address = 0;
  for (QLineEdit* field : fields_) address = (address << 8) | (field->text().toUInt() & 0xFFu);
  return address;
}

bool IpAddressControl::eventFilter(QObject* watched, QEvent* event) {
  const int index = IndexOf(watched);
  // A click into a field the keyboard was not in selects its number once
  // the click is over, so that what is typed replaces it, as Tab into it does.
  if (index >= 0 && event->type() == QEvent::FocusIn &&
      static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason) {
    selectOnRelease_ = index;
  }
  if (index >= 0 && event->type() == QEvent::MouseButtonRelease && selectOnRelease_ == index) {
    selectOnRelease_ = -1;
    fields_[static_cast<size_t>(index)]->selectAll();
  }
  if (index < 0 || event->type() != QEvent::KeyPress) return QFrame::eventFilter(watched, event);
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->text() == QStringLiteral(".")) {
    // Only a field the user has typed into is left on a dot, so "192." after
    // the move at three digits does not skip a field.
    const QLineEdit* field = fields_[static_cast<size_t>(index)];
    const bool typedInto = !field->text().isEmpty() && !field->hasSelectedText();
    if (typedInto && index + 1 < static_cast<int>(fields_.size())) FocusField(index + 1, false);
    return true;  // a dot is never part of a field
  }
  if (key->key() == Qt::Key_Backspace && fields_[static_cast<size_t>(index)]->text().isEmpty() && index > 0) {
    FocusField(index - 1, true);
    return true;
  }
  return QFrame::eventFilter(watched, event);
}

void IpAddressControl::FocusField(int index, bool atEnd) {
  QLineEdit* field = fields_.at(static_cast<size_t>(index));
  field->setFocus(Qt::OtherFocusReason);
  if (atEnd) {
    field->deselect();
    field->end(false);
  } else {
    field->selectAll();
  }
}

int IpAddressControl::IndexOf(QObject* field) const {
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (fields_[i] == field) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace app
