#pragma once

// The texts a setting made of several switches shows for each of its values,
// indexed by the value the member switches give together (weights 1, 2, 4, 8
// from the lowest switch up, a set weight for an OFF switch). Shared by the
// switch panel and the caption load's information boxes.

#include <array>
#include <string_view>

namespace catalog::detail {

inline constexpr std::array<std::string_view, 4> kBaudA{
    " - 38400",
    " - 115200",
    " - 9600",
    " - 19200",
};
inline constexpr std::array<std::string_view, 4> kBaudB{
    " - 38400",
    " - 19200",
    " - 9600",
    " - 115200",
};
inline constexpr std::array<std::string_view, 4> kBaudC{
    " - 38400 (Virtual Com)",
    " - 115200 (Printer Class)",
    " - 9600",
    " - 19200",
};
inline constexpr std::array<std::string_view, 4> kUsbClass{
    " - VCOM",
    " - Undefined",
    " - Printer Class",
    " - WiFi",
};
inline constexpr std::array<std::string_view, 4> kWidth4{
    ", printable width undefined",
    " = 58mm ,Printable width = 424dots",
    " = 80mm ,Printable width = 576dots",
    " = 80mm ,Printable width = 512dots",
};
inline constexpr std::array<std::string_view, 4> kInterfaceA{
    " - Serial",
    " - Undefined",
    " - USB",
    " - Ethernet",
};
inline constexpr std::array<std::string_view, 4> kInterfaceB{
    " - Undefined",
    " - Serial",
    " - Ethernet",
    " - USB",
};
inline constexpr std::array<std::string_view, 4> kSpeedA{
    " - 250mm/s",
    " - 180mm/s",
    " - 200mm/s",
    " - 220mm/s",
};
inline constexpr std::array<std::string_view, 4> kSpeedB{
    " - 150mm/s",
    " - 180mm/s",
    " - 200mm/s",
    " - 220mm/s",
};
inline constexpr std::array<std::string_view, 4> kReduce{
    " - Reduce 75%",
    " - Reduce 50%",
    " - Reduce 25%",
    " - Disable",
};
inline constexpr std::array<std::string_view, 4> kFeedSpeed{
    " - 80mms + 100%",
    " - 100mms + 90%",
    " - 150mms + 80%",
    " - Disable",
};
inline constexpr std::array<std::string_view, 4> kFeedBack{
    " - 8mm",
    " - 5mm",
    " - 3mm",
    " - Disable",
};
inline constexpr std::array<std::string_view, 8> kWidth8{
    " = 83mm ,Printable width = 640dots",
    " = 83mm ,Printable width = 640dots",
    " = 83mm ,Printable width = 576dots",
    " = 83mm ,Printable width = 512dots",
    " = 58mm ,Printable width = 432dots",
    " = 58mm ,Printable width = 424dots",
    " = 80mm ,Printable width = 576dots",
    " = 80mm ,Printable width = 512dots",
};
inline constexpr std::array<std::string_view, 8> kSpeedC{
    " - Undefined",
    " - Undefined",
    " - 180",
    " - 200",
    " - 220",
    " - 250",
    " - 280",
    " - 300",
};
inline constexpr std::array<std::string_view, 8> kSpeedD{
    " - Undefined",
    " - Undefined",
    " - 180",
    " - 200",
    " - 220",
    " - 280",
    " - 300",
    " - 250",
};
inline constexpr std::array<std::string_view, 8> kDensityA{
    " - Undefined",
    " - Undefined",
    " - Undefined",
    " - Undefined",
    " - 130%",
    " - 120%",
    " - 110%",
    " - 100%",
};
inline constexpr std::array<std::string_view, 8> kDensityB{
    " - Undefined",
    " - Undefined",
    " - 80%",
    " - 90%",
    " - 130%",
    " - 120%",
    " - 110%",
    " - 100%",
};
inline constexpr std::array<std::string_view, 8> kDensityF{
    "Undefined",
    "Undefined",
    "80%",
    "90%",
    "130%",
    "120%",
    "110%",
    "100%",
};
inline constexpr std::array<std::string_view, 8> kDensityG{
    "Undefined",
    "70%",
    "80%",
    "90%",
    "130%",
    "120%",
    "110%",
    "100%",
};
inline constexpr std::array<std::string_view, 16> kDensityC{
    " - 80mms + 100%",
    " - 100mms + 90%",
    " - 120mms + 90%",
    " - 150mms + 80%",
    " - null",
    " - 80%",
    " - 85%",
    " - 90%",
    " - 95%",
    " - 130%",
    " - 125%",
    " - 120%",
    " - 115%",
    " - 110%",
    " - 105%",
    " - 100%",
};
inline constexpr std::array<std::string_view, 16> kDensityD{
    " - null",
    " - null",
    " - null",
    " - null",
    " - null",
    " - 80%",
    " - 85%",
    " - 90%",
    " - 95%",
    " - 130%",
    " - 125%",
    " - 120%",
    " - 115%",
    " - 110%",
    " - 105%",
    " - 100%",
};
inline constexpr std::array<std::string_view, 16> kDensityE{
    " - null",
    " - 150%",
    " - 140%",
    " - 70%",
    " - 75%",
    " - 80%",
    " - 85%",
    " - 90%",
    " - 95%",
    " - 130%",
    " - 125%",
    " - 120%",
    " - 115%",
    " - 110%",
    " - 105%",
    " - 100%",
};

// The "Print Density" box on the models whose density spans SW3-5 to SW3-8.
inline constexpr std::array<std::string_view, 16> kDensityBoxFourSwitch{
    "null", "null", "null", "null", "null", "80%",  "85%",  "90%",
    "95%",  "130%", "125%", "120%", "115%", "110%", "105%", "100%",
};

}  // namespace catalog::detail
