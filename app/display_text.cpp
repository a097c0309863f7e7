#include "app/display_text.h"

#include "catalog/caption_display.h"

namespace app {

QString DisplayText(std::string_view bytes) { return QString::fromUtf8(catalog::CaptionDisplayText(bytes)); }

}  // namespace app
