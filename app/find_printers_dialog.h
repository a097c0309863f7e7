#pragma once

#include <QDialog>
#include <atomic>
#include <cstdint>
#include <thread>

#include "links/pacing.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;

namespace app {

// Printer > Find Printers on the Network...: sends the model-name query once
// to every address of a range the user types (A.B.C.D/NN, /16 at most),
// as `swutil-cli scan` does, with a progress bar and Cancel, and lists
// address, model name and kind. Nothing is scanned until Scan is pressed;
// a double-click on a printer hands its address on.
class FindPrintersDialog : public QDialog {
  Q_OBJECT

 public:
  FindPrintersDialog(links::Pacing pacing, QWidget* parent);
  ~FindPrintersDialog() override;

  QLineEdit* RangeField() const { return range_; }
  QLineEdit* PortField() const { return port_; }
  QTreeWidget* Results() const { return results_; }
  bool Scanning() const { return worker_.joinable() && !finished_; }
  void StartScan();
  void CancelScan();

 signals:
  void AddressChosen(std::uint32_t address, const QString& port);

 private:
  void Found(std::uint32_t address, const QString& model, const QString& kind);
  void Progress(int done, int total);
  void Ended(bool cancelled);
  void StopWorker();

  links::Pacing pacing_;
  QLineEdit* range_;
  QLineEdit* port_;
  QPushButton* scan_;
  QPushButton* cancelButton_;
  QProgressBar* progress_;
  QLabel* note_;
  QTreeWidget* results_;
  std::thread worker_;
  std::atomic<bool> cancel_{false};
  std::atomic<bool> finished_{false};
};

}  // namespace app
