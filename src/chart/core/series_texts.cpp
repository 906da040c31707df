/*
 * Builds the mark and legend texts of a point from pieces prepared by the caller. A style picks
 * the pieces, percentages are worked out here against the total of absolute values, and the pieces
 * are joined by a separator that depends on the kind of text. Marks and legends share the
 * percentage rule but treat the sign differently.
 */
#include "chart/core/series_texts.h"

#include <cmath>

#include "chart/core/chart_texts.h"
#include "chart/core/number_format.h"

namespace tarv::chart {

// The first "%s" takes the first text and every later one the second; other characters, a lone "%"
// included, are copied. Inserted text is not scanned again, so a "%s" inside a label stays as it
// is.
std::string FillPlaceholders(std::string_view pattern, std::string_view first,
                             std::string_view second) {
  std::string out;
  int n = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
      out += n++ == 0 ? first : second;
      ++i;
    } else {
      out += pattern[i];
    }
  }
  return out;
}

namespace {
// A zero total gives 100 instead of a division by zero.
double Percent(double value, double totalAbs) {
  return totalAbs == 0 ? 100 : value * 100 / totalAbs;
}
}  // namespace

std::string PercentText(const PointTextParts& p, bool withTotal, bool multiLine) {
  // The sign is dropped here: -25 of a total of 200 gives 12.5, where LegendItemTextOf gives
  // -12.5.
  const std::string percent = FormatFloat(p.percentFormat, Percent(std::fabs(p.value), p.totalAbs));
  if (!withTotal) return percent;
  return FillPlaceholders(Text(multiLine ? EngineText::SOfSBroken : EngineText::SOfS), percent,
                          FormatFloat(p.valueFormat, p.totalAbs));
}

std::string MarkTextOf(TSeriesMarksStyle style, const PointTextParts& p, bool multiLine) {
  const std::string sep(1, multiLine ? kMarkLineSeparator : ' ');
  std::string text;
  switch (style) {
    case smsValue: text = p.valueText; break;
    case smsPercent: text = PercentText(p, false, multiLine); break;
    case smsLabel: text = p.label; break;
    case smsLabelPercent: text = p.label + sep + PercentText(p, false, multiLine); break;
    case smsLabelValue: text = p.label + sep + p.valueText; break;
    case smsLegend:
      text = p.legendText;
      // A single-line mark has no columns, so the legend's column separators become blanks; a
      // multi-line mark keeps them.
      if (!multiLine)
        for (char& c : text)
          if (c == kLegendColumnSeparator) c = ' ';
      break;
    case smsPercentTotal: text = PercentText(p, true, multiLine); break;
    case smsLabelPercentTotal: text = p.label + sep + PercentText(p, true, multiLine); break;
    case smsXValue: text = p.xText; break;
    case smsXY: text = p.xText + sep + p.valueText; break;
  }
  // Two empty pieces joined on a single line leave just the blank separator, which would otherwise
  // count as a text.
  return text == " " ? std::string() : text;
}

// The left and right styles drop the separator when the label is empty, so no empty column
// appears; the X styles always keep it.
std::string LegendItemTextOf(TLegendTextStyle style, const PointTextParts& p) {
  const std::string sep(1, kLegendColumnSeparator);
  const std::string percent = FormatFloat(p.percentFormat, Percent(p.value, p.totalAbs));
  const std::string& label = p.label;
  switch (style) {
    case ltsPlain: return label;
    case ltsLeftValue: return label.empty() ? p.valueText : p.valueText + sep + label;
    case ltsRightValue: return label.empty() ? p.valueText : label + sep + p.valueText;
    case ltsLeftPercent: return label.empty() ? percent : percent + sep + label;
    case ltsRightPercent: return label.empty() ? percent : label + sep + percent;
    case ltsXValue: return p.xText;
    case ltsValue: return p.valueText;
    case ltsPercent: return percent;
    case ltsXAndValue: return p.xText + sep + p.valueText;
    case ltsXAndPercent: return p.xText + sep + percent;
  }
  return label;
}

}  // namespace tarv::chart
