#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace links {

// The number of a COM port text: the number that starts after its first three
// characters ("COM12" -> 12), read like atol; 0 when there is none.
long ComPortNumber(std::string_view portText);

// Where COMn lives on this machine. The user may place a file (usually a
// symlink, e.g. to /dev/ttyUSB0) named COMn in the port map folder; without it
// COMn is the built-in serial port /dev/ttyS<n-1>. The path is built from the
// number alone, never from typed text. Numbers below 1 name no device: the
// result is empty.
std::filesystem::path ComDevicePath(long number, const std::filesystem::path& portMapFolder);

// $XDG_CONFIG_HOME/swutil/ports, or ~/.config/swutil/ports when it is unset
// (or not an absolute path); empty, so that every COMn is its built-in port,
// when HOME is not an absolute path either.
std::filesystem::path DefaultPortMapFolder();

}  // namespace links
