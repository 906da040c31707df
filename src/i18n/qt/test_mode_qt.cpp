/*
 * Measures the width of UTF-8 text in pixels, with font metrics built once and kept in the
 * returned function.
 */
#include "i18n/qt/test_mode_qt.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>

namespace tarv {

TextMeasurer ScreenTextMeasurer() {
  return [metrics = QFontMetrics(QFont(QStringLiteral("Tahoma"), 8))](std::string_view text) {
    return metrics.horizontalAdvance(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
  };
}

}  // namespace tarv
