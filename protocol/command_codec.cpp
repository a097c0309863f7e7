/*
 * Builds command frames at their final length and maps selector bytes to banks and settings, and
 * back. The setting writes, bank writes included, go through MakeSettingWrite, which zero-fills
 * the frame, sets the 4 header bytes and copies in the payload. That copy cuts without an error,
 * so the code page and character set numbers pass DecimalPayload first and bank values are
 * range-checked. One selector table serves both directions, which keeps queries, writes and
 * decoded frames in agreement. Where a function returns several frames, their order in the vector
 * is the order to send them.
 */
#include "protocol/command_codec.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace protocol {
namespace {

// The position is the bank number less one: index 5 holds 0x2D for bank 6. Both lookups below
// depend on this order.
constexpr std::array<std::uint8_t, kBankCount> kBankSelectors = {0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2D};

constexpr std::uint8_t kGsG = 0x67;  // 'g' after GS: the InfoQuery and SettingWrite families
constexpr std::uint8_t kInfoFamily = 0x34;     // '4'
constexpr std::uint8_t kSettingFamily = 0x38;  // '8'

constexpr std::size_t kHeaderLength = 4;  // GS g 8 n
constexpr std::size_t kCodePageLength = 8;
constexpr std::size_t kCodePageNameLength = kHeaderLength + kCodePageNameMax;
constexpr std::size_t kCharacterSetLength = 7;
constexpr std::size_t kNew8x16FontLength = 8;
constexpr std::size_t kBankWriteLength = 9;
constexpr std::size_t kSerialBank3Length = 8;
constexpr std::size_t kDeviceValueLength = 4;  // the digits' own write on a device handle

std::span<const std::uint8_t> Bytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Decimal digits of a value that must arrive whole in `room` bytes.
std::string DecimalPayload(long value, std::size_t room) {
  if (value < 0) throw std::out_of_range("a negative number cannot be sent");
  std::string digits = std::to_string(value);
  // MakeSettingWrite would cut the extra digits silently. A 7-byte frame leaves room for 3, so 255
  // passes and 1000 throws here.
  if (digits.size() > room) throw std::out_of_range("number " + digits + " does not fit its frame");
  return digits;
}

Frame NumberWrite(std::uint8_t n, long value, std::size_t length) {
  // The span points into the temporary string from DecimalPayload. That string lives until the end
  // of this full expression, by which time MakeSettingWrite has copied the digits.
  return MakeSettingWrite(n, Bytes(DecimalPayload(value, length - kHeaderLength)), length);
}

Frame PrintableRun(std::uint8_t first, std::uint8_t last) {
  Frame frame;
  // The counter is an int because a std::uint8_t would wrap from 0xFF to 0 and the loop up to 0xFF
  // would never end.
  for (int b = first; b <= last; ++b) frame.push_back(static_cast<std::uint8_t>(b));
  frame.push_back(kCR);
  frame.push_back(kLF);
  return frame;
}

Frame FontLabel(std::uint8_t printMode, std::string_view label) {
  Frame frame = {kESC, '!', printMode};
  frame.reserve(frame.size() + label.size() + 2);  // also keeps GCC 12's -Warray-bounds quiet
  frame.insert(frame.end(), label.begin(), label.end());
  frame.push_back(kCR);
  frame.push_back(kLF);
  return frame;
}

}  // namespace

std::uint8_t BankSelector(int bank) {
  if (bank < 1 || bank > kBankCount) throw std::out_of_range("no switch bank " + std::to_string(bank));
  return kBankSelectors[static_cast<std::size_t>(bank - 1)];
}

int BankOfSelector(std::uint8_t selector) {
  const auto it = std::find(kBankSelectors.begin(), kBankSelectors.end(), selector);
  // 0 can stand for "no bank" because a match gives at least 1: 0x27 is index 0, hence bank 1.
  return it == kBankSelectors.end() ? 0 : static_cast<int>(it - kBankSelectors.begin()) + 1;
}

std::optional<SettingTarget> DecodeSetting(std::uint8_t n) {
  // A result of 0 is false and falls through to the switch. No bank selector equals one of the
  // setting bytes there, so testing banks first hides none of them.
  if (const int bank = BankOfSelector(n)) return SettingTarget{Setting::Bank, bank};
  switch (n) {
    case setting::kCodePage: return SettingTarget{Setting::CodePage};
    case setting::kCodePageName: return SettingTarget{Setting::CodePageName};
    case setting::kCharacterSet: return SettingTarget{Setting::CharacterSet};
    case setting::kNew8x16Font: return SettingTarget{Setting::New8x16Font};
    default: return std::nullopt;
  }
}

Frame MakeIdQuery(char letter, std::size_t length) {
  if (length != 3 && length != 4) throw std::invalid_argument("an identification query is 3 or 4 bytes");
  Frame frame(length, 0x00);
  frame[0] = kGS;
  frame[1] = 'I';
  frame[2] = static_cast<std::uint8_t>(letter);
  return frame;
}

Frame MakeIdQuery(char letter, LinkKind link) {
  const bool shortFrame = link == LinkKind::DeviceHandle && letter != kIdFontRom;
  return MakeIdQuery(letter, shortFrame ? 3 : 4);
}

Frame MakeInfoQuery(std::uint8_t n) { return {kGS, kGsG, kInfoFamily, n}; }

Frame MakeBankQuery(int bank) { return MakeInfoQuery(BankSelector(bank)); }

Frame MakeUnlock() { return {kGS, kGsG, 'u', 'n', 'l', 0x00}; }

Frame MakeLock() { return {kGS, kGsG, 'l', 'c', 'k', 0x00}; }

Frame MakeSettingWrite(std::uint8_t n, std::span<const std::uint8_t> payload, std::size_t length) {
  if (length < kHeaderLength) throw std::invalid_argument("a setting write has a 4-byte header");
  Frame frame(length, 0x00);
  frame[0] = kGS;
  frame[1] = kGsG;
  frame[2] = kSettingFamily;
  frame[3] = n;
  // A payload that fills the room leaves no closing 0x00: a 21-byte name takes all of its 25-byte
  // frame.
  const std::size_t count = std::min(payload.size(), length - kHeaderLength);
  std::copy_n(payload.begin(), count, frame.begin() + kHeaderLength);
  return frame;
}

Frame MakeCodePageWrite(int codePage) { return NumberWrite(setting::kCodePage, codePage, kCodePageLength); }

Frame MakeCodePageNameWrite(std::string_view name) {
  return MakeSettingWrite(setting::kCodePageName, Bytes(name), kCodePageNameLength);
}

Frame MakeCharacterSetWrite(int characterSet) {
  return NumberWrite(setting::kCharacterSet, characterSet, kCharacterSetLength);
}

Frame MakeNew8x16FontWrite(bool on) {
  return MakeSettingWrite(setting::kNew8x16Font, Bytes(on ? "ON" : ""), kNew8x16FontLength);
}

std::vector<Frame> MakeBankWrite(int bank, int value, LinkKind link) {
  const std::uint8_t selector = BankSelector(bank);
  // This check also bounds the digits to three, which the unchecked copy into the 4-byte
  // device-handle buffer relies on.
  if (value < 0 || value > 255) throw std::out_of_range("bank value " + std::to_string(value) + " is not 0..255");
  const std::string digits = std::to_string(value);
  switch (link) {
    case LinkKind::Tcp:
      return {MakeSettingWrite(selector, Bytes(digits), kBankWriteLength)};
    case LinkKind::Serial:
      // After the header, 9 bytes leave room for 5 and 8 bytes for 4, so even "255" is followed by
      // a 0x00 on either length.
      return {MakeSettingWrite(selector, Bytes(digits), bank == 3 ? kSerialBank3Length : kBankWriteLength)};
    case LinkKind::DeviceHandle: {
      Frame valueBytes(kDeviceValueLength, 0x00);
      std::copy(digits.begin(), digits.end(), valueBytes.begin());
      // The header must go first, since the digits alone do not say which bank they belong to.
      return {MakeSettingWrite(selector, {}, kHeaderLength), valueBytes};
    }
  }
  throw std::invalid_argument("unknown link kind");
}

Frame MakeSelfTest(std::size_t length) {
  if (length != 7 && length != 8) throw std::invalid_argument("the self-test frame is 7 or 8 bytes");
  Frame frame = {kGS, '(', 'A', 0x02, 0x00, 0x00, 0x02};
  // The bytes 0x02 0x00 after 'A' count two parameters, low byte first. An eighth byte therefore
  // lies outside the command and reads as padding.
  frame.resize(length, 0x00);
  return frame;
}

std::vector<Frame> MakeFontTestFrames() {
  // With CR and LF this run is 97 bytes and the next 130. A label frame is 15, so two fonts take 2
  // * (15 + 97 + 130) = 484, and the closing 6 bytes make 490.
  const Frame printable = PrintableRun(0x21, 0x7F);
  const Frame upperHalf = PrintableRun(0x80, 0xFF);
  return {
      FontLabel(0x01, "FONT:08X16"), printable, upperHalf,
      FontLabel(0x02, "FONT:12X24"), printable, upperHalf,
      {kESC, '@', kCR, kLF, kESC, 'i'},
  };
}

std::string ReplyText(std::span<const std::uint8_t> bytes) {
  // subspan(1) on an empty span is undefined, so this test has to come first.
  if (bytes.empty()) return {};
  const auto text = bytes.subspan(1);
  const auto end = std::find(text.begin(), text.end(), std::uint8_t{0x00});
  return std::string(text.begin(), end);
}

}  // namespace protocol
