#include "chart/chart_platform.h"

#include <QLocale>
#include <QPalette>

#include "chart/core/chart_colors.h"
#include "chart/core/number_format.h"
#include "platform/qt/qt_color.h"

namespace tarv::chart {
namespace {

// Qt date patterns (M month, m minute) to the engine's (m month, n minute).
std::string EnginePattern(const QString& qt) {
  QString out;
  for (QChar c : qt) {
    if (c == u'm') {
      out += u'n';
    } else if (c == u'M') {
      out += u'm';
    } else {
      out += c;
    }
  }
  return out.toStdString();
}

}  // namespace

void UseSystemColors(const QPalette& palette) {
  SystemColorTable table{};
  for (int i = 0; i < kSystemColorCount; ++i) {
    table[static_cast<std::size_t>(i)] = ToTColor(ToQColor(SystemColor(i), palette));
  }
  SetSystemColors(table);
}

void UseLocaleNumberFormat(const QLocale& locale) {
  NumberLocale n;
  n.decimalSeparator = locale.decimalPoint().toStdString();
  n.thousandSeparator = locale.groupSeparator().toStdString();
  n.shortDateFormat = EnginePattern(locale.dateFormat(QLocale::ShortFormat));
  n.shortTimeFormat = EnginePattern(locale.timeFormat(QLocale::ShortFormat));
  SetEngineNumberLocale(n);
}

void UseSystemNumberFormat() { UseLocaleNumberFormat(QLocale::system()); }

}  // namespace tarv::chart
