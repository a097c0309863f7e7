/*
 * Holds lookup tables that turn the combined value of two, three or four switches into display
 * text, with 4, 8 or 16 entries to match. Index 0 is all switches ON and the last index all OFF.
 * Position carries the meaning, so repeated, "Undefined" and "null" entries must stay to keep
 * later ones in place. Many texts bring their own leading separator, ready to follow a caption;
 * the plain ones, such as kDensityF, do not.
 */
#pragma once

// The texts a setting made of several switches shows for each of its values,
// indexed by the value the member switches give together (weights 1, 2, 4, 8
// from the lowest switch up, a set weight for an OFF switch). Shared by the
// switch panel and the caption load's information boxes.

#include <array>
#include <string_view>

namespace catalog::detail {

// With the lowest switch OFF and the other ON the value is 1, which gives " - 115200".
inline constexpr auto kBaudA = std::to_array<std::string_view>({
    " - 38400",
    " - 115200",
    " - 9600",
    " - 19200",
});
// The same speeds as kBaudA, but with the entries for 1 and 3 exchanged, so the two tables are not
// interchangeable.
inline constexpr auto kBaudB = std::to_array<std::string_view>({
    " - 38400",
    " - 19200",
    " - 9600",
    " - 115200",
});
// Follows the order of kBaudA; the first two entries also name a USB mode.
inline constexpr auto kBaudC = std::to_array<std::string_view>({
    " - 38400 (Virtual Com)",
    " - 115200 (Printer Class)",
    " - 9600",
    " - 19200",
});
inline constexpr auto kUsbClass = std::to_array<std::string_view>({
    " - VCOM",
    " - Undefined",
    " - Printer Class",
    " - WiFi",
});
// These texts start with " = " or a comma, so they read on directly from the caption. Values 2 and
// 3 share the paper width and differ only in dots.
inline constexpr auto kWidth4 = std::to_array<std::string_view>({
    ", printable width undefined",
    " = 58mm ,Printable width = 424dots",
    " = 80mm ,Printable width = 576dots",
    " = 80mm ,Printable width = 512dots",
});
inline constexpr auto kInterfaceA = std::to_array<std::string_view>({
    " - Serial",
    " - Undefined",
    " - USB",
    " - Ethernet",
});
// kInterfaceA with each neighbouring pair swapped, as if the lowest switch were reversed: serial
// is 0 there and 1 here.
inline constexpr auto kInterfaceB = std::to_array<std::string_view>({
    " - Undefined",
    " - Serial",
    " - Ethernet",
    " - USB",
});
inline constexpr auto kSpeedA = std::to_array<std::string_view>({
    " - 250mm/s",
    " - 180mm/s",
    " - 200mm/s",
    " - 220mm/s",
});
// Differs from kSpeedA only at value 0, 150mm/s in place of 250mm/s.
inline constexpr auto kSpeedB = std::to_array<std::string_view>({
    " - 150mm/s",
    " - 180mm/s",
    " - 200mm/s",
    " - 220mm/s",
});
// Both switches OFF, value 3, means "Disable"; kFeedSpeed and kFeedBack end the same way.
inline constexpr auto kReduce = std::to_array<std::string_view>({
    " - Reduce 75%",
    " - Reduce 50%",
    " - Reduce 25%",
    " - Disable",
});
inline constexpr auto kFeedSpeed = std::to_array<std::string_view>({
    " - 80mms + 100%",
    " - 100mms + 90%",
    " - 150mms + 80%",
    " - Disable",
});
inline constexpr auto kFeedBack = std::to_array<std::string_view>({
    " - 8mm",
    " - 5mm",
    " - 3mm",
    " - Disable",
});
// Values 0 and 1 show the same text, and both rows are needed to keep 576 dots at value 2. With
// the highest switch ON, values 0 to 3, the paper is 83mm.
inline constexpr auto kWidth8 = std::to_array<std::string_view>({
    " = 83mm ,Printable width = 640dots",
    " = 83mm ,Printable width = 640dots",
    " = 83mm ,Printable width = 576dots",
    " = 83mm ,Printable width = 512dots",
    " = 58mm ,Printable width = 432dots",
    " = 58mm ,Printable width = 424dots",
    " = 80mm ,Printable width = 576dots",
    " = 80mm ,Printable width = 512dots",
});
inline constexpr auto kSpeedC = std::to_array<std::string_view>({
    " - Undefined",
    " - Undefined",
    " - 180",
    " - 200",
    " - 220",
    " - 250",
    " - 280",
    " - 300",
});
// Matches kSpeedC up to value 4; then 250 moves from value 5 to 7, and 280 and 300 each move down
// one.
inline constexpr auto kSpeedD = std::to_array<std::string_view>({
    " - Undefined",
    " - Undefined",
    " - 180",
    " - 200",
    " - 220",
    " - 280",
    " - 300",
    " - 250",
});
// A percentage appears only with the highest switch OFF (weight 4); from there it falls from 130%
// at 4 to 100% at 7.
inline constexpr auto kDensityA = std::to_array<std::string_view>({
    " - Undefined",
    " - Undefined",
    " - Undefined",
    " - Undefined",
    " - 130%",
    " - 120%",
    " - 110%",
    " - 100%",
});
inline constexpr auto kDensityB = std::to_array<std::string_view>({
    " - Undefined",
    " - Undefined",
    " - 80%",
    " - 90%",
    " - 130%",
    " - 120%",
    " - 110%",
    " - 100%",
});
// The values of kDensityB without the leading separator, so a change to one usually concerns the
// other.
inline constexpr auto kDensityF = std::to_array<std::string_view>({
    "Undefined",
    "Undefined",
    "80%",
    "90%",
    "130%",
    "120%",
    "110%",
    "100%",
});
// Differs from kDensityF only at value 1, which is 70% here.
inline constexpr auto kDensityG = std::to_array<std::string_view>({
    "Undefined",
    "70%",
    "80%",
    "90%",
    "130%",
    "120%",
    "110%",
    "100%",
});
// Percentages do not rise evenly: they climb from 80% at 5 to 95% at 8, jump to 130% at 9 and fall
// to 100% at 15. Lowest and highest switch OFF give 1 + 8 = 9, so " - 130%".
inline constexpr auto kDensityC = std::to_array<std::string_view>({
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
});
// Equal to kDensityC from value 4 up. The "null" entries are ordinary text that would be shown,
// not missing strings. kDensityBoxFourSwitch repeats this sequence without separators, so the two
// must be kept in step.
inline constexpr auto kDensityD = std::to_array<std::string_view>({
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
});
// Equal to kDensityD from value 5 up; values 1 to 4 hold real percentages here, leaving "null"
// only at 0.
inline constexpr auto kDensityE = std::to_array<std::string_view>({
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
});

// The "Print Density" box on the models whose density spans SW3-5 to SW3-8.
inline constexpr auto kDensityBoxFourSwitch = std::to_array<std::string_view>({
    "null", "null", "null", "null", "null", "80%",  "85%",  "90%",
    "95%",  "130%", "125%", "120%", "115%", "110%", "105%", "100%",
});

}  // namespace catalog::detail
