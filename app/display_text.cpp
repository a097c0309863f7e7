#include "app/display_text.h"

namespace app {

QString DisplayText(std::string_view bytes) {
  return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

}  // namespace app
