#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace json_doc {

using Json = nlohmann::ordered_json;

// The text of `document` as the tools print it, ending in a newline. Objects
// and arrays stay on one line, with ", " and ": ", except those under a key
// named in `brokenKeys` (and the document itself when `brokenRoot`): these put
// each member on a line of its own, two spaces deeper than the line they open
// on. Strings are UTF-8 and go out as they are, binary values are 8-bit texts
// whose every byte stands for the code point of the same number; in both every
// control character (C0, DEL and C1) is escaped as \u00hh, because the
// document may be read on a terminal, which would take them as commands.
std::string LayOut(const Json& document, std::initializer_list<std::string_view> brokenKeys, bool brokenRoot);

}  // namespace json_doc
