#pragma once

// The printer's command set: every byte the program sends and how its replies
// read. Pure functions, no I/O and no state; the links only move these bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace protocol {

// A command frame (or a received reply) as the bytes that cross the link.
// Frames are built at their exact length in a zero-filled buffer: the 0x00
// fill after a payload belongs to the frame and is sent, never trimmed.
using Frame = std::vector<std::uint8_t>;

inline constexpr std::uint8_t kGS = 0x1D;
inline constexpr std::uint8_t kESC = 0x1B;
inline constexpr std::uint8_t kCR = 0x0D;
inline constexpr std::uint8_t kLF = 0x0A;
inline constexpr std::uint8_t kReplyHeader = 0x5F;  // '_' starts every query reply

// The link a frame goes out on; a few frames differ in length between links.
enum class LinkKind { Tcp, Serial, DeviceHandle };

// The letters of the GS I identification queries.
inline constexpr char kIdModelName = 'C';
inline constexpr char kIdFirmwareRevision = 'A';
inline constexpr char kIdFontRom = 'E';

// The byte n of the GS g 4 information queries; the banks use BankSelector.
namespace info {
inline constexpr std::uint8_t kHoursPowered = 0x10;
inline constexpr std::uint8_t kCutPaperCount = 0x15;
inline constexpr std::uint8_t kInstallationDate = 0x09;
inline constexpr std::uint8_t kFailedPaperCut = 0x16;
inline constexpr std::uint8_t kLinesPrinted = 0x1B;
inline constexpr std::uint8_t kSerialNumber = 0x05;
inline constexpr std::uint8_t kLanguageModel = 0x24;
inline constexpr std::uint8_t kCodePage = 0x21;
inline constexpr std::uint8_t kCharacterSet = 0x22;
inline constexpr std::uint8_t kNew8x16Font = 0x25;
}  // namespace info

// The byte n of the GS g 8 setting writes; the banks use BankSelector.
namespace setting {
inline constexpr std::uint8_t kCodePage = 0x21;
inline constexpr std::uint8_t kCharacterSet = 0x22;
inline constexpr std::uint8_t kCodePageName = 0x24;
inline constexpr std::uint8_t kNew8x16Font = 0x25;
}  // namespace setting

inline constexpr int kBankCount = 6;
inline constexpr std::size_t kCodePageNameMax = 21;  // bytes of the name that fit its frame

// The byte naming bank 1..6 in bank queries and writes: 0x27..0x2B, and 0x2D
// for bank 6 (the printer does not take 0x2C). Throws std::out_of_range for
// any other bank number.
std::uint8_t BankSelector(int bank);
// The bank a selector byte names, or 0 when it names none.
int BankOfSelector(std::uint8_t selector);

// What the byte n of a GS g 8 setting write sets; nothing for an n the
// printer does not take.
enum class Setting { Bank, CodePage, CodePageName, CharacterSet, New8x16Font };
struct SettingTarget {
  Setting setting;
  int bank = 0;  // 1..6 for Setting::Bank
};
std::optional<SettingTarget> DecodeSetting(std::uint8_t n);

// GS I letter, 3 or 4 bytes (4 adds one 0x00). Throws std::invalid_argument
// for any other length.
Frame MakeIdQuery(char letter, std::size_t length);
// The length each link uses: 4 bytes on TCP and serial; on the device handle
// the model-name and firmware queries are 3 bytes and the font-ROM query 4.
Frame MakeIdQuery(char letter, LinkKind link);
// GS g 4 n, 4 bytes on every link.
Frame MakeInfoQuery(std::uint8_t n);
Frame MakeBankQuery(int bank);
// GS g u n l NUL and GS g l c k NUL, 6 bytes each.
Frame MakeUnlock();
Frame MakeLock();

// GS g 8 n, then the payload, then 0x00 up to `length`. A payload longer than
// the room after the 4 header bytes is cut to fit (the code page name is).
// Throws std::invalid_argument when `length` is below 4.
Frame MakeSettingWrite(std::uint8_t n, std::span<const std::uint8_t> payload, std::size_t length);
// Numbers go out as decimal digits without sign or leading zeros; a number
// that is negative or has more digits than its frame holds throws
// std::out_of_range (the printer would read a different value).
Frame MakeCodePageWrite(int codePage);              // 8 bytes
Frame MakeCodePageNameWrite(std::string_view name); // 25 bytes, name cut to 21
Frame MakeCharacterSetWrite(int characterSet);      // 7 bytes
Frame MakeNew8x16FontWrite(bool on);                // 8 bytes, "ON" or all 0x00
// The write of one switch bank (value 0..255), as the separate writes it
// takes on `link`: one 9-byte frame on TCP; one 9-byte frame on the serial
// link, 8 bytes for bank 3; on the device handle the 4 header bytes, then the
// digits filled with 0x00 to 4 bytes. Throws std::out_of_range for a bank
// outside 1..6 or a value outside 0..255.
std::vector<Frame> MakeBankWrite(int bank, int value, LinkKind link);

// GS ( A 2 0 0 2, the printer's status page: 7 bytes, or 8 with one 0x00 as
// the worker sends it over a COM device handle. Throws std::invalid_argument
// for any other length.
Frame MakeSelfTest(std::size_t length);
// The seven frames of the font test page, 490 bytes in all, each sent as its
// own write.
std::vector<Frame> MakeFontTestFrames();

// A query reply is '_', the value as text, 0x00. Its text is what follows the
// first byte up to the first 0x00 or the end of the bytes (empty for no
// bytes), as the log and the boxes show it. Whether a reply whose first byte
// is not '_' is used is the reader's rule.
std::string ReplyText(std::span<const std::uint8_t> bytes);

}  // namespace protocol
