#include <array>

#include "catalog/caption_data.h"

namespace catalog::detail {
namespace {

// Kept byte for byte, typos and trailing blanks included: the window shows
// them as they are. "\xA1\xA7" and "\xA1\xA8" are the Big5 opening and closing
// quotation marks.
constexpr auto kPairs = std::to_array<CaptionPairText>({
    {"", ""},  // 1
    {"58mm Paper-width Alignment - right", "58mm Paper-width Alignment - center"},  // 2
    {"ASCII V 0 - Enable", "ASCII V 0 - Disable"},  // 3
    {"Auto cutter - Disable", "Auto cutter - Enable"},  // 4
    {"Barcode Height Reduction", "Barcode Height Reduction"},  // 5
    {"Baud Rate", "Baud Rate"},  // 6
    {"Beep Sound after Cut paper - Enable", "Beep Sound after Cut paper - Disable"},  // 7
    {"Before Cut Paper - Cut and without paper feed", "Before Cut Paper - Normal Cut"},  // 8
    {"Busy condition - Disable ", "Busy condition - Enable"},  // 9
    {"Busy condition - Disable", "Busy condition - Enable"},  // 10
    {"COM", "USB"},  // 11
    {"Cover Open Message - Enable", "Cover Open Message - Disable"},  // 12
    {"< CR > Auto Line Feed - Disable", "< CR > Auto Line Feed - Enable"},  // 13
    {"< CR > Auto Line Feed - Enable", "< CR > Auto Line Feed - Disable"},  // 14
    {"<CR> Auto Line Feed - Enable", "<CR> Auto Line Feed - Disable"},  // 15
    {"< CR > Auto Line Feed - Enalbe", "< CR > Auto Line Feed - Disable"},  // 16
    {"Cut Paper after Cover Return - Disable", "Cut Paper after Cover Return - Enable"},  // 17
    {"Cutter Beep - Six beeps", "Cutter Beep - Normal"},  // 18
    {"Download MCU - RX", "Download MCU - ARM"},  // 19
    {"Firmware update mode - Enable", "Firmware update mode - Disable (Fixed to OFF)"},  // 20
    {"Firmware update Mode - Enable", "Firmware update Mode - Disable (Fixed to OFF)"},  // 21
    {"Firmware update mode - Enable", "Firmware update mode - Disable(Fixed to OFF)"},  // 22
    {"Full Cut Paper - Disable", "Full Cut Paper - Enable"},  // 23
    {"Full Cut Paper - Enable", "Full Cut Paper - Disable"},  // 24
    {"Handshaking - XON/XOFF", "Handshaking - DTR/DSR"},  // 25
    {"Handshaking - XON/XOFF", "Handshaking - DTR/DSR "},  // 26
    {"High Quality Print ( 120 mm/s ) - Enable", "High Quality Print ( 120 mm/s ) - Disable"},  // 27
    {"Interface", "Interface"},  // 28
    {"Interface select - Onboard", "Interface select - DEFAULT / daughter board"},  // 29
    {"Interface select - Serial", "Interface select - USB"},  // 30
    {"Interface select - USB Interface Only", "Interface select - Default or Daughter Board"},  // 31
    {"Interface - USB", "Interface - Default"},  // 32
    {"Interface - WiFi", "Interface - LAN"},  // 33
    {"Line Feed Reduction", "Line Feed Reduction"},  // 34
    {"Line Space Reduction", "Line Space Reduction"},  // 35
    {"Margin(on Top) - 14mm", "Margin(on Top) - 11mm"},  // 36
    {"Onboard Interface", "Onboard Interface"},  // 37
    {"Onboard Interface - Serial", "Onboard Interface - USB"},  // 38
    {"Paper Feed Back", "Paper Feed Back"},  // 39
    {"Paper Feed Back - Disable", "Paper Feed Back - Enable"},  // 40
    {"Paper Feed Back - Enable", "Paper Feed Back - Disable"},  // 41
    {"Paper Near End Warning Sound - Disable", "Paper Near End Warning Sound - Enable"},  // 42
    {"Paper Out Warning Sound - Disable", "Paper Out Warning Sound - Enable"},  // 43
    {"Paper width", "Paper width"},  // 44
    {"Paper width - 58mm", "Paper width - 80mm"},  // 45
    {"Paper width - 58mm", "Paper width - 80mn"},  // 46
    {"Paper width & printable width", "Paper width & printable width"},  // 47
    {"Parity Check - EVEN", "Parity Check - NONE"},  // 48
    {"Print Density", "Print Density"},  // 49
    {"Print Density adn Speed", "Print Density and Speed"},  // 50
    {"Print Density and Speed", "Print Density and Speed"},  // 51
    {"Print Speed", "Print Speed"},  // 52
    {"Print Speed 120mm/s - Enable", "Print Speed 120mm/s - Disable"},  // 53
    {"Print Speed - 180", "Print Speed - 220"},  // 54
    {"Print Speed - 200 mm/s", "Print Speed - 170 mm/s"},  // 55
    {"Print Speed - 200mm/s", "Print Speed - 170mm/s"},  // 56
    {"printable width - 576 dots", "printable width - 512 dots"},  // 57
    {"Printable width - 576dots", "Printable width - 512dots"},  // 58
    {"printable width - 80mm 576dots/58mm center 424dots/58mm right 432dots", "printable width - 80mm 512dots/58mm center 432dots/58mm right 424dots"},  // 59
    {"Printer PID - FOR VQ1500", "Printer PID - Default"},  // 60
    {"Printer PID - FOR KR4200", "Printer PID - Default"},  // 61
    {"Printer PID - FOR KR4200X", "Printer PID - Default"},  // 62
    {"Printer PID - For KR5400", "Printer PID - Default"},  // 63
    {"Printer PID - For KR5403", "Printer PID - Default"},  // 64
    {"Printer PID - For KR5500", "Printer PID - Default"},  // 65
    {"Printer width - 576dots", "Printer width - 512dots"},  // 66
    {"Printing Speed - Fixed", "Printing Speed - Auto (Adjust by Loading)"},  // 67
    {"Raster Bitmap Printing - Line Print", "Raster Bitmap Printing - Batch Print"},  // 68
    {"Raster Bitmap Printing - Line Print", "Raster Bitmap Printing - Batch Print "},  // 69
    {"Reserved", "Reserved"},  // 70
    {"Software Switch Selection - Set Hardware Switch 1 Invalid", "Software Switch Selection - Set Hardware Switch 1 Valid"},  // 71
    {"Switch 1 Selection - NAK packet", "Switch 1 Selection - Zero packet"},  // 72
    {"Switch 1 Selection - Software", "Switch 1 Selection - Hardware"},  // 73
    {"Thai Font mode - 3 PASS", "Thai Font mode - 1 PASS"},  // 74
    {"Thai Font mode - 3 Pass", "Thai Font mode - 1 Pass"},  // 75
    {"The Beep Sound For " "\xA1\xA7" "Paper Near End" "\xA1\xA8" " - Disable", "The Beep Sound For " "\xA1\xA7" "Paper Near End" "\xA1\xA8" " - Enable"},  // 76
    {"The Beep Sound For " "\xA1\xA7" "Paper Out" "\xA1\xA8" " - Disable", "The Beep Sound For " "\xA1\xA7" "Paper Out" "\xA1\xA8" " - Enable"},  // 77
    {"The New Font For " "\xA1\xA7" "V" "\xA1\xA8" " and " "\xA1\xA7" "0" "\xA1\xA8" " - Use New Font", "The New Font For " "\xA1\xA7" "V" "\xA1\xA8" " and " "\xA1\xA7" "0" "\xA1\xA8" " - Use Original Font"},  // 78
    {"Undefined", "Undefined"},  // 79
    {"UPOS Write - Disable", "UPOS Write - Enable"},  // 80
    {"UPOS Write - Enable", "UPOS Write - Disable"},  // 81
    {"USB Class - CDC", "USB Class - Printer Class"},  // 82
    {"USB Class - Printer Class", "USB Class - Virtual COM"},  // 83
    {"USB Class - VCOM", "USB Class - Printer Class"},  // 84
    {"USB Class - Virtual COM", "USB Class - Printer Class"},  // 85
    {"USB condition - NAK packet", "USB condition - Zero packet"},  // 86
    {"Usb packet - NAK packet", "Usb packet - Zero packet"},  // 87
    {"USBClass - Virtual COM", "USBClass - PrinterClass"},  // 88
});
static_assert(kPairs.size() == kCaptionPairCount);

}  // namespace

const CaptionPairText& CaptionPairNumber(int number) { return kPairs.at(static_cast<std::size_t>(number - 1)); }

}  // namespace catalog::detail
