#include "links/usb_sysfs.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <system_error>

namespace links {
namespace {

namespace fs = std::filesystem;

// A sysfs attribute such as idVendor holds a few bytes and a newline. Anything
// that cannot be read (missing, a folder, a dangling link) gives nothing.
std::optional<std::string> ReadAttribute(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  char buffer[32];
  ssize_t n = 0;
  do {
    n = ::read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n < 0) return std::nullopt;
  std::string text(buffer, static_cast<std::size_t>(n));
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())) != 0) text.pop_back();
  return text;
}

bool IsFourHexDigits(const std::string& text) {
  return text.size() == 4 && std::all_of(text.begin(), text.end(),
                                         [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

std::vector<std::string> SortedNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The number of a printer-class node name "lpN"; nothing for any other name.
std::optional<unsigned> LpNumber(std::string_view name) {
  if (name.size() < 3 || name.size() > 5 || !name.starts_with("lp")) return std::nullopt;
  unsigned number = 0;
  const auto digits = name.substr(2);
  const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  if (ec != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
  return number;
}

// The usblp driver adds usbmisc/lpN under each interface it binds; interface
// folders of device D are named "D:<config>.<interface>".
std::optional<fs::path> PrinterNode(const fs::path& device, const std::string& name, const fs::path& deviceFolder) {
  const std::string interfacePrefix = name + ":";
  for (const auto& interface : SortedNames(device)) {
    if (!interface.starts_with(interfacePrefix)) continue;
    std::optional<unsigned> lowest;
    for (const auto& entry : SortedNames(device / interface / "usbmisc")) {
      const auto number = LpNumber(entry);
      if (number && (!lowest || *number < *lowest)) lowest = number;
    }
    if (lowest) return deviceFolder / ("lp" + std::to_string(*lowest));
  }
  return std::nullopt;
}

}  // namespace

std::vector<UsbDeviceEntry> ListUsbDevices(const UsbPaths& paths) {
  std::vector<UsbDeviceEntry> devices;
  const fs::path bus = paths.sysfsRoot / "bus" / "usb" / "devices";
  for (const auto& name : SortedNames(bus)) {
    const fs::path device = bus / name;
    const auto vendor = ReadAttribute(device / "idVendor");
    const auto product = ReadAttribute(device / "idProduct");
    if (!vendor || !product || !IsFourHexDigits(*vendor) || !IsFourHexDigits(*product)) continue;
    devices.push_back(
        {"usb#vid_" + *vendor + "&pid_" + *product + "#" + name, PrinterNode(device, name, paths.deviceFolder)});
  }
  return devices;
}

}  // namespace links
