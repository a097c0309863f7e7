#pragma once

#include <string_view>

#include "json_doc/json_layout.h"

namespace json_doc {

// A stored caption as {"raw": its bytes, "text": the text shown}.
Json CaptionJson(std::string_view caption);

}  // namespace json_doc
