#pragma once
// The texts a window's code makes, as Qt strings in the program's language.
#include <QString>

#include "platform/ui_language.h"

namespace tarv {

// `text` in the current language, after `indent` spaces.
inline QString UiString(const UiText& text, int indent = 0) {
  const std::string_view s = InUiLanguage(text);
  return QString(indent, QLatin1Char(' ')) + QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace tarv
