#include "chart/chart_platform.h"

#include <QLocale>
#include <QPalette>

#include "chart/core/chart_colors.h"
#include "chart/core/number_format.h"
#include "platform/qt/qt_color.h"

namespace tarv::chart {
namespace {

// Qt date patterns to the engine's: M month, m minute, H and h hours, AP or ap the
// am/pm text, quoted text kept; the time zone (t) has no counterpart and is left out.
std::string EnginePattern(const QString& qt) {
  QString out;
  bool quoted = false;
  for (qsizetype i = 0; i < qt.size(); ++i) {
    const QChar c = qt[i];
    if (c == u'\'') {
      quoted = !quoted;
      out += c;
    } else if (quoted) {
      out += c;
    } else if (c == u'm') {
      out += u'n';
    } else if (c == u'M') {
      out += u'm';
    } else if (c == u'H') {
      out += u'h';
    } else if ((c == u'A' || c == u'a') && i + 1 < qt.size() &&
               (qt[i + 1] == u'P' || qt[i + 1] == u'p')) {
      out += QStringLiteral("ampm");
      ++i;
    } else if (c == u't') {
      // The zone and the blank before it go.
      while (out.endsWith(u' ')) out.chop(1);
    } else {
      out += c;
    }
  }
  return out.trimmed().toStdString();
}

// The first character of a pattern that is not a letter or quoted: its separator.
std::string SeparatorOf(const QString& qt, const char* fallback) {
  for (QChar c : qt) {
    if (!c.isLetter() && c != u'\'' && c != u' ') return QString(c).toStdString();
  }
  return fallback;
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
  n.currencyString = locale.currencySymbol().toStdString();
  const QString shortDate = locale.dateFormat(QLocale::ShortFormat);
  const QString shortTime = locale.timeFormat(QLocale::ShortFormat);
  n.shortDateFormat = EnginePattern(shortDate);
  n.shortTimeFormat = EnginePattern(shortTime);
  n.longDateFormat = EnginePattern(locale.dateFormat(QLocale::LongFormat));
  n.longTimeFormat = EnginePattern(locale.timeFormat(QLocale::LongFormat));
  n.dateSeparator = SeparatorOf(shortDate, "/");
  n.timeSeparator = SeparatorOf(shortTime, ":");
  n.timeAMString = locale.amText().toStdString();
  n.timePMString = locale.pmText().toStdString();
  for (int m = 1; m <= 12; ++m) {
    const auto i = static_cast<std::size_t>(m - 1);
    n.shortMonthNames[i] = locale.monthName(m, QLocale::ShortFormat).toStdString();
    n.longMonthNames[i] = locale.monthName(m, QLocale::LongFormat).toStdString();
  }
  for (int d = 0; d < 7; ++d) {
    // Qt counts from Monday = 1 to Sunday = 7; the engine from Sunday.
    const int qtDay = d == 0 ? 7 : d;
    const auto i = static_cast<std::size_t>(d);
    n.shortDayNames[i] = locale.dayName(qtDay, QLocale::ShortFormat).toStdString();
    n.longDayNames[i] = locale.dayName(qtDay, QLocale::LongFormat).toStdString();
  }
  SetEngineNumberLocale(n);
}

void UseSystemNumberFormat() { UseLocaleNumberFormat(QLocale::system()); }

}  // namespace tarv::chart
