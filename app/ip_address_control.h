#pragma once

#include <QFrame>
#include <QtGlobal>
#include <array>

class QLineEdit;

namespace app {

// The printer's IPv4 address as four decimal fields of 0 to 255. Typing moves
// on to the next field after three digits or a '.' (the next field's text is
// selected, so typing replaces it), and Backspace in an empty field goes back
// to the previous one; a digit that would make a field exceed 255 is refused.
class IpAddressControl : public QFrame {
  Q_OBJECT

 public:
  explicit IpAddressControl(QWidget* parent = nullptr);

  // The first field is the most significant byte: 10.0.0.7 is 0x0A000007.
  void SetAddress(quint32 address);
  // A blank field counts as 0.
  quint32 Address() const;

  QLineEdit* Field(int index) const { return fields_.at(static_cast<size_t>(index)); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void FocusField(int index, bool atEnd);
  int IndexOf(QObject* field) const;

  std::array<QLineEdit*, 4> fields_{};
  int selectOnRelease_ = -1;  // the field a click has just put the keyboard in
};

}  // namespace app
