#pragma once

// The swutil-cli executable run as a user runs it, against the simulated
// printer: over TCP, a pseudo-terminal behind a COM port, or the fake USB tree.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "links/usb_printer.h"
#include "tests/e2e/cli_process.h"
#include "tests/e2e/flow_rig.h"

namespace flowtest {

// How a command reaches one simulated printer: the PORT argument with its
// options, and the pace the link is tested at.
struct CliLink {
  std::string name;
  QStringList args;
  double scale = kTestScale;
};

// The links to a printer: TCP, COM2 (the serial component), COM7 (a device
// handle) and USB, each a line of its own to the same printer.
class CliLinks {
 public:
  CliLinks() { std::filesystem::create_directories(PortMap()); }

  CliLink Tcp(SimPrinter& printer) {
    return {"TCP/IP", {"TCP/IP", "--host", "127.0.0.1", "--port", QString::number(printer.Tcp().port())}};
  }
  CliLink Com(SimPrinter& printer, int number) {
    lines_.push_back(std::make_unique<sim::PtyTransport>(printer.core));
    const auto link = PortMap() / ("COM" + std::to_string(number));
    std::filesystem::remove(link);
    std::filesystem::create_symlink(lines_.back()->slavePath(), link);
    const QString port = "COM" + QString::number(number);
    return {port.toStdString(), {port, "--port-map-folder", QString::fromStdString(PortMap().string())},
            number <= 4 ? kSerialTestScale : kTestScale};
  }
  // `product`: the printer's USB product id; `item`: its USB model list item.
  CliLink Usb(SimPrinter& printer, const char* product, const char* item) {
    lines_.push_back(std::make_unique<sim::PtyTransport>(printer.core));
    trees_.push_back(std::make_unique<sim::FakeUsbTree>());
    trees_.back()->AddPrinter(links::kUsbVendorId, product, lines_.back()->slavePath());
    return {"USB",
            {"USB", "--model", item, "--sysfs-root", QString::fromStdString(trees_.back()->sysfsRoot().string()),
             "--device-folder", QString::fromStdString(trees_.back()->deviceFolder().string())}};
  }
  // The last pseudo-terminal made, as the printer's line.
  const std::string& LastLine() const { return lines_.back()->slavePath(); }

  std::filesystem::path PortMap() const { return std::filesystem::path(dir_.path().toStdString()) / "ports"; }
  std::filesystem::path File(const std::string& name) const {
    return std::filesystem::path(dir_.path().toStdString()) / name;
  }

 private:
  QTemporaryDir dir_;
  std::vector<std::unique_ptr<sim::PtyTransport>> lines_;
  std::vector<std::unique_ptr<sim::FakeUsbTree>> trees_;
};

// `command` over `link`, paced at the link's scale.
inline CliRun RunCliOver(const char* command, const CliLink& link, QStringList extra = {}) {
  QStringList args{command};
  args << link.args << extra << "--pace-scale" << QString::number(link.scale);
  return RunCli(args);
}

}  // namespace flowtest
