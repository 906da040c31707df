#pragma once
// The texts a series gives its point marks and its legend items, from the pieces
// the series knows of a point: label, value, X value, percentage. Column parts of
// a legend text are joined by character 6, lines of a multi-line mark by 13.
#include <cstdint>
#include <string>
#include <string_view>

#include "chart/core/series_marks.h"

namespace tarv::chart {

inline constexpr char kLegendColumnSeparator = '\x06';
inline constexpr char kMarkLineSeparator = '\r';

enum TLegendTextStyle : std::uint8_t {
  ltsPlain,
  ltsLeftValue,
  ltsRightValue,
  ltsLeftPercent,
  ltsRightPercent,
  ltsXValue,
  ltsValue,
  ltsPercent,
  ltsXAndValue,
  ltsXAndPercent
};

// What a point's texts are made of.
struct PointTextParts {
  std::string label;
  double value = 0;       // the mandatory value
  double totalAbs = 0;    // sum of the absolute mandatory values
  std::string valueText;  // the value in the series' value format
  std::string xText;      // the X value as the horizontal axis labels it
  std::string legendText; // the chart's legend text of the point (smsLegend)
  std::string percentFormat = "##0.## %";
  std::string valueFormat = "#,##0.###";
};

// |value| of the total, 100 when the total is 0; with the total: "%s of %s"
// ("%s\rof %s" multi-line).
std::string PercentText(const PointTextParts& p, bool withTotal, bool multiLine);

// The mark text by style, before the per-point item and the event; a text of one
// blank is empty.
std::string MarkTextOf(TSeriesMarksStyle style, const PointTextParts& p, bool multiLine);

// The legend text by style; percentages here keep the value's sign.
std::string LegendItemTextOf(TLegendTextStyle style, const PointTextParts& p);

// "%s" placeholders filled in order.
std::string FillPlaceholders(std::string_view pattern, std::string_view first,
                             std::string_view second);

}  // namespace tarv::chart
