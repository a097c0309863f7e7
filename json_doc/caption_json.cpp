#include "json_doc/caption_json.h"

#include <cstdint>
#include <vector>

#include "catalog/caption_display.h"

namespace json_doc {

Json CaptionJson(std::string_view caption) {
  Json json;
  json["raw"] = Json::binary(std::vector<std::uint8_t>(caption.begin(), caption.end()));
  json["text"] = catalog::CaptionDisplayText(caption);
  return json;
}

}  // namespace json_doc
