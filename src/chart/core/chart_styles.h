#pragma once
// Style strings: one-line text records of the look of a pen, brush, gradient, font,
// shadow or axis, kept in the settings file and as the "Default" of an axis or a
// series. A record is its items joined by the separator of its kind; a nested
// record stands in place of one item with its own separator.
//
// Writing: integers, colours, booleans and enumerations as signed 32-bit decimals,
// reals in the 15-digit general form with a "." whatever the locale, blanks of names
// as "*". Reading never raises: items are taken by their position, and an item that
// does not convert, or that its property refuses, leaves the property as it was
// (so does an item the record does not hold). Reals read "," or ".".
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/core/chart_look.h"

namespace tarv::chart {

class TChartAxisCore;

inline constexpr char kBrushSeparator = '#';
inline constexpr char kGradientSeparator = '$';
inline constexpr char kFontSeparator = '^';
inline constexpr char kPenSeparator = '&';
inline constexpr char kShadowSeparator = '@';
inline constexpr char kAxisSeparator = '~';
inline constexpr char kSeriesSeparator = '~';

// Items of each record kind, in their order (1-based, as they are numbered).
namespace brush_item {
enum : int { Color = 1, Style, Count = Style };
}
namespace gradient_item {
enum : int { Balance = 1, Direction, RadialX, MidColor, EndColor, RadialY, StartColor, Visible,
             Count = Visible };
}
namespace font_item {
enum : int { Charset = 1, Color, Height, InterCharSize, Size, PixelsPerInch, Reserved, Pitch,
             Gradient, StyleFlags, Name, Count = Name };
}
namespace pen_item {
enum : int { Color = 1, SmallDots, EndStyle, Visible, Style, Mode, Width, Count = Width };
}
namespace shadow_item {
enum : int { MaxSize = 1, Color, HorizSize, Transparency, VertSize, Count = VertSize };
}
namespace axis_item {
enum : int {
  Automatic = 1, AxisPen, Grid, GridCentered, Inverted, Horizontal, OtherSide, Labels,
  LabelsAlign, LabelsAngle, LabelsExponent, LabelsFont, LabelsMultiLine, LabelsOnAxis,
  LabelsSeparation, LabelsSize, LabelStyle, Logarithmic, MaximumOffset, MinimumOffset,
  MinorGrid, MinorTickCount, MinorTickLength, MinorTicks, StartPosition, EndPosition,
  PositionPercent, PositionUnits, RoundFirstLabel, TickInnerLength, TickLength, Ticks,
  TicksInner, TickOnLabelsOnly, TitleAngle, TitleFont, TitleVisible, TitleSize, Visible,
  DecShift, RoundedLimits, MinDecFixed, MinDec, AutomaticMinimum, AutomaticMaximum,
  LogarithmicBase, Increment, StoredMinimum, StoredMaximum, Minimum, Maximum, LinLog,
  UseStoredLimits, TitleCaption, Count = TitleCaption
};
}

// A series record: 42 common items, then a tail by the series' class, the pointer
// flag, the pointer's ten items when the flag is "1" (line and point series), and
// last the marks' DrawEvery.
namespace series_item {
enum : int {
  SeriesColor = 1, SeriesColorAgain, ColorEachPoint, Brush, Pen, Cursor, MarksAngle, MarksArrow,
  MarksArrowLength, CalloutLength, CalloutVisible, CalloutArrow, CalloutArrowHead,
  CalloutArrowHeadSize, CalloutDistance, CalloutStyle, CalloutColor, CalloutBrush,
  CalloutHorizSize, CalloutPen, CalloutVertSize, CalloutPenAgain, CalloutGradient,
  MarksBackColor, MarksBevel, MarksBevelWidth, MarksBrush, MarksClip, MarksColor, MarksFont,
  MarksFrame, MarksGradient, MarksMultiLine, MarksShapeStyle, MarksStyle, MarksVisible,
  MarksFrameAgain, MarksTransparency, MarksShadow, FunctionResultAsPoint, MarksTransparent,
  TypeDescription, CommonCount = TypeDescription
};
}
// The pointer's items, counted from the first after the flag.
namespace pointer_item {
enum : int { Color = 1, Brush, Dark3D, Gradient, HorizSize, Pen, Style, VertSize, Visible,
             PenAgain, Count = PenAgain };
}
// Line and point series: the line pen; error bars: pen, style, width, width units;
// high-low: high brush, high pen, low brush, low pen, transparency; others nothing.
enum class SeriesTail { LineOrPoint, ErrorBar, HighLow, Other };
int SeriesTailCount(SeriesTail tail);
// The item of the pointer flag.
inline int SeriesPointerFlagItem(SeriesTail tail) {
  return series_item::CommonCount + SeriesTailCount(tail) + 1;
}
// The item of DrawEvery, after the pointer items when the flag is "1" on a line or
// point series.
int SeriesDrawEveryItem(SeriesTail tail, bool pointerItems);
// The record is for a series of that type description: at least 42 items, item 42
// the description as StyleTypeWord writes it, and no "error" in it in any case.
bool SeriesRecordMatches(const std::vector<std::string_view>& items,
                         std::string_view typeDescription);

// ---- Item texts.

std::string StyleInteger(std::int64_t v);
std::string StyleBoolean(bool v);
// Up to 15 significant digits, exponent form below 1e-5 and beyond 15 digits, ".".
std::string StyleReal(double v);
// Blanks as "*", and back.
std::string StyleName(std::string_view name);
std::string StyleNameText(std::string_view item);
// A series type description as one word of a record and of a settings key: blanks,
// tabs and line breaks (a horizontal series type's "Horizontal" CR "Line") as "*".
std::string StyleTypeWord(std::string_view description);

// A decimal 32-bit integer with an optional sign, blanks around it allowed.
std::optional<std::int32_t> StyleIntegerOf(std::string_view item);
// The same, or a real taken to its nearest integer (halves to even): the items of
// nested records.
std::optional<std::int32_t> StyleRoundedIntegerOf(std::string_view item);
// A finite real with "." or "," as decimal separator.
std::optional<double> StyleRealOf(std::string_view item);

// Items joined by the separator of their record.
std::string JoinStyleItems(const std::vector<std::string>& items, char separator);

// The items of a record in their positions (blanks around each dropped); an empty
// text has none.
std::vector<std::string_view> StyleItems(std::string_view record, char separator);

// ---- Nested records.

std::string WriteBrushStyle(const TBrush& brush);
std::string WriteGradientStyle(const TCustomVuzGradient& gradient);
std::string WriteFontStyle(const TVuzFont& font);
std::string WritePenStyle(const TChartPen& pen);
std::string WriteShadowStyle(const TVuzShadow& shadow);

void ReadBrushStyle(TBrush& brush, std::string_view record);
void ReadGradientStyle(TCustomVuzGradient& gradient, std::string_view record);
void ReadFontStyle(TVuzFont& font, std::string_view record);
void ReadPenStyle(TChartPen& pen, std::string_view record);
void ReadShadowStyle(TVuzShadow& shadow, std::string_view record);

// ---- Axes.

std::string WriteAxisStyle(TChartAxisCore& axis);
// Applies an axis record. Horizontal and OtherSide only with `orientation`; Visible,
// the stored limits and the title caption never; Minimum and Maximum are stored as
// they are (the automatic switches come from their own items); Logarithmic is set
// after LinLog is stored, so LinLog's label restyling follows it.
void ReadAxisStyle(TChartAxisCore& axis, std::string_view record, bool orientation);

}  // namespace tarv::chart
