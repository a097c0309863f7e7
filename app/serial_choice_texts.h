#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstddef>

#include "links/serial_choices.h"

namespace app {

// The texts of a serial setting's choices, in their order, for a list or a
// radio group.
template <typename Value, std::size_t N>
QStringList ChoiceTexts(const std::array<links::SerialChoice<Value>, N>& choices) {
  QStringList texts;
  for (const auto& choice : choices) texts << QString::fromLatin1(choice.text);
  return texts;
}

}  // namespace app
