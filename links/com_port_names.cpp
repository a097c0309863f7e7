#include "links/com_port_names.h"

#include <cstdlib>
#include <system_error>

#include "protocol/leading_number.h"

namespace links {

long ComPortNumber(std::string_view portText) {
  return portText.size() > 3 ? protocol::LeadingNumber(portText.substr(3)) : 0;
}

std::filesystem::path ComDevicePath(long number, const std::filesystem::path& portMapFolder) {
  if (number < 1) return {};
  const std::string name = "COM" + std::to_string(number);
  std::error_code ec;
  const auto mapped = portMapFolder / name;
  // symlink_status: a link to a device that is unplugged still names the port.
  if (!portMapFolder.empty() && std::filesystem::symlink_status(mapped, ec).type() != std::filesystem::file_type::not_found &&
      !ec) {
    return mapped;
  }
  return "/dev/ttyS" + std::to_string(number - 1);
}

std::filesystem::path DefaultPortMapFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && *xdg == '/') return std::filesystem::path(xdg) / "swutil" / "ports";
  // Without an absolute home there is no port map: a relative folder would
  // let the current directory choose the device a COM port opens.
  const char* home = std::getenv("HOME");
  if (home == nullptr || *home != '/') return {};
  return std::filesystem::path(home) / ".config" / "swutil" / "ports";
}

}  // namespace links
