#include "json_doc/json_layout.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace json_doc {

namespace {

void PutEscape(std::string& out, unsigned char code) {
  char escape[8];
  std::snprintf(escape, sizeof escape, "\\u%04x", code);
  out += escape;
}

// UTF-8 text; C1 controls arrive as C2 80 to C2 9F.
void PutText(std::string& out, std::string_view text) {
  out += '"';
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += text[i];
    } else if (byte < 0x20 || byte == 0x7F) {
      PutEscape(out, byte);
    } else if (byte == 0xC2 && next >= 0x80 && next <= 0x9F) {
      PutEscape(out, next);
      ++i;
    } else {
      out += text[i];
    }
  }
  out += '"';
}

// 8-bit bytes, each the code point of its number: all but printable ASCII escaped.
void PutBytes(std::string& out, const std::vector<std::uint8_t>& bytes) {
  out += '"';
  for (const std::uint8_t byte : bytes) {
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += static_cast<char>(byte);
    } else if (byte < 0x20 || byte >= 0x7F) {
      PutEscape(out, byte);
    } else {
      out += static_cast<char>(byte);
    }
  }
  out += '"';
}

class Writer {
 public:
  explicit Writer(std::initializer_list<std::string_view> brokenKeys) : brokenKeys_(brokenKeys) {}

  // `indent` is the indentation of the line `value` starts on.
  void Put(std::string& out, const Json& value, bool broken, std::size_t indent) const {
    switch (value.type()) {
      case Json::value_t::string:
        PutText(out, value.get_ref<const std::string&>());
        return;
      case Json::value_t::binary:
        PutBytes(out, value.get_binary());
        return;
      case Json::value_t::object:
      case Json::value_t::array:
        break;
      default:
        out += value.dump();
        return;
    }
    const bool object = value.is_object();
    const std::size_t memberIndent = broken ? indent + 2 : indent;
    out += object ? '{' : '[';
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it != value.begin()) out += ',';
      if (broken) {
        out += '\n';
        out.append(memberIndent, ' ');
      } else if (it != value.begin()) {
        out += ' ';
      }
      bool memberBroken = false;
      if (object) {
        PutText(out, it.key());
        out += ": ";
        memberBroken = std::find(brokenKeys_.begin(), brokenKeys_.end(), it.key()) != brokenKeys_.end();
      }
      Put(out, *it, memberBroken, memberIndent);
    }
    if (broken && !value.empty()) {
      out += '\n';
      out.append(indent, ' ');
    }
    out += object ? '}' : ']';
  }

 private:
  std::initializer_list<std::string_view> brokenKeys_;
};

}  // namespace

std::string LayOut(const Json& document, std::initializer_list<std::string_view> brokenKeys, bool brokenRoot) {
  std::string out;
  Writer(brokenKeys).Put(out, document, brokenRoot, 0);
  return out + '\n';
}

}  // namespace json_doc
