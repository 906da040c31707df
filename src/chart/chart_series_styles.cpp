/*
 * Turns the look of a series into one text record and applies such a record to a series. The order
 * of the push_back calls in WriteSeriesStyle is the format: ReadSeriesStyle finds the same items
 * by 1-based position, so writer, reader and position constants have to change together. Common
 * items come first, then a tail chosen by the kind of series, a pointer flag with optional pointer
 * items, and the marks' DrawEvery. Reading is lenient: an item that is absent, or a number outside
 * its checked range, leaves its property as it was.
 */
#include "chart/chart_series_styles.h"

#include <exception>
#include <optional>
#include <vector>

#include "chart/chart_error_series.h"
#include "chart/chart_line_series.h"
#include "chart/chart_series.h"
#include "chart/core/chart_styles.h"
#include "chart/core/series_marks.h"
#include "chart/series_types.h"

namespace tarv::chart {
namespace {

// The casts also match derived classes, so the order of the tests decides for a class that fits
// more than one. Writer and reader both rely on this result for the pointer items, which keeps the
// two in step.
SeriesTail TailOf(const TChartSeries& s) {
  if (dynamic_cast<const TLineSeries*>(&s) || dynamic_cast<const TPointSeries*>(&s)) {
    return SeriesTail::LineOrPoint;
  }
  if (dynamic_cast<const TErrorBarSeries*>(&s)) return SeriesTail::ErrorBar;
  if (dynamic_cast<const THighLowSeries*>(&s)) return SeriesTail::HighLow;
  return SeriesTail::Other;
}

std::string Int(std::int64_t v) { return StyleInteger(v); }
std::string Bool(bool v) { return StyleBoolean(v); }

// A shape without a shadow writes a default-constructed one, so the item keeps its place and the
// positions after it do not shift.
std::string ShadowRecord(TVuzCustomShape& shape) {
  static const TVuzShadow kNone;
  const TVuzShadow* shadow = shape.Shadow();
  return WriteShadowStyle(shadow ? *shadow : kNone);
}

// Item n (1-based) of a record.
class Items {
 public:
  // The items are views, not copies, so the record's text has to outlive this object.
  explicit Items(std::string_view text) : items_(StyleItems(text, kSeriesSeparator)) {}
  const std::vector<std::string_view>& All() const { return items_; }
  int Count() const { return static_cast<int>(items_.size()); }
  // A position outside 1 to Count() gives an empty view instead of failing. That is what lets the
  // reader ask for tail items a short record does not have.
  std::string_view At(int n) const {
    return n >= 1 && n <= Count() ? items_[static_cast<std::size_t>(n - 1)] : std::string_view{};
  }
  std::optional<std::int32_t> Int(int n) const { return StyleIntegerOf(At(n)); }

  // Runs `set` with the integer of item n; a refused value leaves the property.
  template <class F>
  void Integer(int n, F set) const {
    if (const auto v = Int(n)) {
      try {
        set(*v);
      } catch (const std::exception&) {
      }
    }
  }
  template <class F>
  void Flag(int n, F set) const {
    // Any nonzero integer counts as true: 1, 2 and -1 set the flag, 0 clears it.
    Integer(n, [&](std::int32_t v) { set(v != 0); });
  }
  template <class F>
  void Ranged(int n, int low, int high, F set) const {
    Integer(n, [&](std::int32_t v) {
      // A value outside the range is dropped, not clamped: with 0 to 100, an item of 150 keeps the
      // old setting. For enum properties this check also comes before the cast, so a stray number
      // does not become an enumerator.
      if (v >= low && v <= high) set(v);
    });
  }
  void Pen(int n, TChartPen& pen) const {
    // An empty item means "not given" and keeps the current pen; the brush, gradient and font
    // readers follow the same rule.
    if (!At(n).empty()) ReadPenStyle(pen, At(n));
  }
  void Brush(int n, TBrush& brush) const {
    if (!At(n).empty()) ReadBrushStyle(brush, At(n));
  }
  void Gradient(int n, TCustomVuzGradient& gradient) const {
    if (!At(n).empty()) ReadGradientStyle(gradient, At(n));
  }
  void Font(int n, TVuzFont& font) const {
    if (!At(n).empty()) ReadFontStyle(font, At(n));
  }

 private:
  std::vector<std::string_view> items_;
};

void ReadShadow(const Items& r, int n, TVuzCustomShape& shape) {
  if (r.At(n).empty()) return;
  // An existing shadow is edited in place. Otherwise a new one is filled first and then handed to
  // the shape, so SetShadow sees the finished settings.
  if (TVuzShadow* shadow = shape.Shadow()) {
    ReadShadowStyle(*shadow, r.At(n));
    return;
  }
  TVuzShadow shadow;
  ReadShadowStyle(shadow, r.At(n));
  shape.SetShadow(&shadow);
}

// Pushes ten items in the order ReadPointer expects. The pen goes out twice, as the sixth and the
// tenth item, and both places must stay filled for the positions to hold.
void WritePointer(std::vector<std::string>& out, TSeriesPointer& p) {
  out.push_back(Int(p.Color()));
  out.push_back(WriteBrushStyle(p.Brush()));
  out.push_back(Bool(p.Dark3D()));
  out.push_back(WriteGradientStyle(p.Gradient()));
  out.push_back(Int(p.HorizSize()));
  out.push_back(WritePenStyle(p.Pen()));
  out.push_back(Int(p.Style()));
  out.push_back(Int(p.VertSize()));
  out.push_back(Bool(p.Visible()));
  out.push_back(WritePenStyle(p.Pen()));
}

void ReadPointer(const Items& r, int first, TSeriesPointer& p) {
  using namespace pointer_item;
  // Turns positions within the pointer block into positions within the record: with first 45, o is
  // 44 and block position 1 lands on item 45.
  const int o = first - 1;
  r.Integer(o + Color, [&](std::int32_t v) { p.SetColor(v); });
  r.Brush(o + Brush, p.Brush());
  r.Flag(o + Dark3D, [&](bool v) { p.SetDark3D(v); });
  r.Gradient(o + Gradient, p.Gradient());
  r.Integer(o + HorizSize, [&](std::int32_t v) { p.SetHorizSize(v); });
  r.Pen(o + Pen, p.Pen());
  r.Ranged(o + Style, psRectangle, psRightTriangle,
           [&](std::int32_t v) { p.SetStyle(static_cast<TSeriesPointerStyle>(v)); });
  r.Integer(o + VertSize, [&](std::int32_t v) { p.SetVertSize(v); });
  r.Flag(o + Visible, [&](bool v) { p.SetVisible(v); });
  // Applied after the first pen item, so this one has the last word where the two differ.
  r.Pen(o + PenAgain, p.Pen());
}

}  // namespace

// The pushes up to the type word make 42 common items, one per call, whatever the series. Some
// properties are written at two positions, among them the series colour, the callout length and
// the arrow pen. Dropping a repeat would shift the items behind it.
std::string WriteSeriesStyle(TChartSeries& s) {
  TSeriesMarks& m = s.Marks();
  TMarksCallout& c = m.Callout();
  std::vector<std::string> out;
  out.push_back(Int(s.SeriesColor()));
  out.push_back(Int(s.SeriesColor()));
  out.push_back(Bool(s.ColorEachPoint()));
  out.push_back(WriteBrushStyle(s.Brush()));
  out.push_back(WritePenStyle(s.Pen()));
  // Narrowed to 16 bits to fit the range the reader accepts: 40000 would be written as -25536.
  out.push_back(Int(static_cast<std::int16_t>(s.Cursor)));
  out.push_back(Int(m.Angle()));
  out.push_back(WritePenStyle(c.Arrow()));
  out.push_back(Int(c.Length()));
  out.push_back(Int(c.Length()));
  out.push_back(Bool(c.Visible()));
  out.push_back(WritePenStyle(c.Arrow()));
  out.push_back(Int(c.ArrowHead()));
  out.push_back(Int(c.ArrowHeadSize()));
  out.push_back(Int(c.Distance()));
  out.push_back(Int(c.Style()));
  out.push_back(Int(c.Color()));
  out.push_back(WriteBrushStyle(c.Brush()));
  out.push_back(Int(c.HorizSize()));
  out.push_back(WritePenStyle(c.Pen()));
  out.push_back(Int(c.VertSize()));
  out.push_back(WritePenStyle(c.Pen()));
  out.push_back(WriteGradientStyle(c.Gradient()));
  out.push_back(Int(m.BackColor()));
  out.push_back(Int(m.Bevel()));
  out.push_back(Int(m.BevelWidth()));
  out.push_back(WriteBrushStyle(m.Brush()));
  out.push_back(Bool(m.Clip()));
  out.push_back(Int(m.Color()));
  out.push_back(WriteFontStyle(m.Font()));
  out.push_back(WritePenStyle(m.Pen()));
  out.push_back(WriteGradientStyle(m.Gradient()));
  out.push_back(Bool(m.MultiLine()));
  out.push_back(Int(m.ShapeStyle()));
  out.push_back(Int(m.Style()));
  out.push_back(Bool(m.Visible()));
  out.push_back(WritePenStyle(m.Pen()));
  out.push_back(Int(m.Transparency()));
  out.push_back(ShadowRecord(m));
  out.push_back(Bool(s.FunctionResultAsPoint));
  out.push_back(Bool(m.Transparent()));
  // The last common item. ReadSeriesStyle compares the record's type with that of the target
  // series before it applies anything.
  out.push_back(StyleTypeWord(SeriesTypeDescription(s)));
  auto* pointed = dynamic_cast<TCustomSeries*>(&s);
  // Error bar series add items 43 to 46 and high-low series items 43 to 47; other kinds add
  // nothing at this point.
  if (auto* e = dynamic_cast<TErrorBarSeries*>(&s)) {
    out.push_back(WritePenStyle(e->ErrorPen()));
    out.push_back(Int(e->ErrorStyle()));
    out.push_back(Int(e->ErrorWidth()));
    out.push_back(Int(e->ErrorWidthUnits()));
  } else if (auto* h = dynamic_cast<THighLowSeries*>(&s)) {
    out.push_back(WriteBrushStyle(h->HighBrush()));
    out.push_back(WritePenStyle(h->HighPen()));
    out.push_back(WriteBrushStyle(h->LowBrush()));
    out.push_back(WritePenStyle(h->LowPen()));
    out.push_back(Int(h->Transparency()));
  }
  // A line or point series writes its pen as item 43, the flag "1" as 44 and the pointer as 45 to
  // 54. Other series write just "0", which lands on item 47 for error bars, 48 for high-low and 43
  // for the rest.
  if (TailOf(s) == SeriesTail::LineOrPoint && pointed) {
    out.push_back(WritePenStyle(s.Pen()));
    out.push_back("1");
    WritePointer(out, pointed->Pointer());
  } else {
    out.push_back("0");
  }
  // Comes last, so its position depends on the tail: item 55 after a pointer block, 48 for error
  // bars, 49 for high-low, 44 for a plain series.
  out.push_back(Int(m.DrawEvery()));
  return JoinStyleItems(out, kSeriesSeparator);
}

// Relabels a record so that its type item names another series type. The remaining items, tail
// included, stay as they were written.
std::string SeriesRecordOfType(std::string_view record, std::string_view typeDescription) {
  const std::vector<std::string_view> items = StyleItems(record, kSeriesSeparator);
  // A record shorter than the common part may have no type item to replace, so it comes back
  // unchanged.
  if (static_cast<int>(items.size()) < series_item::CommonCount) return std::string(record);
  std::vector<std::string> out(items.begin(), items.end());
  // Item positions count from 1 and the vector from 0, hence the - 1.
  out[series_item::TypeDescription - 1] = StyleTypeWord(typeDescription);
  return JoinStyleItems(out, kSeriesSeparator);
}

// False means there was no series or no text. A record whose type does not match returns true with
// the series untouched, so true does not prove that anything was applied.
bool ReadSeriesStyle(TChartSeries* series, std::string_view text) {
  if (!series || text.empty()) return false;
  TChartSeries& s = *series;
  const Items r(text);
  if (!SeriesRecordMatches(r.All(), SeriesTypeDescription(s))) return true;
  using namespace series_item;
  TSeriesMarks& m = s.Marks();
  TMarksCallout& c = m.Callout();
  r.Integer(SeriesColor, [&](std::int32_t v) { s.SetSeriesColor(v); });
  // Sets the same property as the item before, so the later one wins: 255 followed by 128 ends as
  // 128. If this item is no integer, the first colour stands. The two length items further down
  // work the same way.
  r.Integer(SeriesColorAgain, [&](std::int32_t v) { s.SetSeriesColor(v); });
  r.Flag(ColorEachPoint, [&](bool v) { s.SetColorEachPoint(v); });
  r.Brush(Brush, s.Brush());
  r.Pen(Pen, s.Pen());
  r.Ranged(Cursor, -32768, 32767, [&](std::int32_t v) { s.Cursor = v; });
  r.Integer(MarksAngle, [&](std::int32_t v) { m.SetAngle(v); });
  r.Pen(MarksArrow, c.Arrow());
  r.Integer(MarksArrowLength, [&](std::int32_t v) { c.SetLength(v); });
  r.Integer(CalloutLength, [&](std::int32_t v) { c.SetLength(v); });
  r.Flag(CalloutVisible, [&](bool v) { c.SetVisible(v); });
  r.Pen(CalloutArrow, c.Arrow());
  // The bounds are the first and last enumerators accepted. A style added beyond ahSolid would be
  // written but ignored on reading until the bound moves too.
  r.Ranged(CalloutArrowHead, ahNone, ahSolid,
           [&](std::int32_t v) { c.SetArrowHead(static_cast<TArrowHeadStyle>(v)); });
  r.Integer(CalloutArrowHeadSize, [&](std::int32_t v) { c.SetArrowHeadSize(v); });
  r.Integer(CalloutDistance, [&](std::int32_t v) { c.SetDistance(v); });
  r.Ranged(CalloutStyle, psRectangle, psRightTriangle,
           [&](std::int32_t v) { c.SetStyle(static_cast<TSeriesPointerStyle>(v)); });
  r.Integer(CalloutColor, [&](std::int32_t v) { c.SetColor(v); });
  r.Brush(CalloutBrush, c.Brush());
  r.Integer(CalloutHorizSize, [&](std::int32_t v) { c.SetHorizSize(v); });
  r.Pen(CalloutPen, c.Pen());
  r.Integer(CalloutVertSize, [&](std::int32_t v) { c.SetVertSize(v); });
  r.Pen(CalloutPenAgain, c.Pen());
  r.Gradient(CalloutGradient, c.Gradient());
  r.Integer(MarksBackColor, [&](std::int32_t v) { m.SetBackColor(v); });
  r.Ranged(MarksBevel, bvNone, bvRaised, [&](std::int32_t v) { m.SetBevel(static_cast<TBevelCut>(v)); });
  r.Integer(MarksBevelWidth, [&](std::int32_t v) { m.SetBevelWidth(v); });
  r.Brush(MarksBrush, m.Brush());
  r.Flag(MarksClip, [&](bool v) { m.SetClip(v); });
  r.Integer(MarksColor, [&](std::int32_t v) { m.SetColor(v); });
  r.Font(MarksFont, m.Font());
  r.Pen(MarksFrame, m.Pen());
  r.Gradient(MarksGradient, m.Gradient());
  r.Flag(MarksMultiLine, [&](bool v) { m.SetMultiLine(v); });
  r.Ranged(MarksShapeStyle, fosRectangle, fosRoundRectangle, [&](std::int32_t v) {
    m.SetShapeStyle(static_cast<TChartObjectShapeStyle>(v));
  });
  r.Ranged(MarksStyle, smsValue, smsXY,
           [&](std::int32_t v) { m.SetStyle(static_cast<TSeriesMarksStyle>(v)); });
  r.Flag(MarksVisible, [&](bool v) { m.SetVisible(v); });
  r.Pen(MarksFrameAgain, m.Pen());
  r.Ranged(MarksTransparency, 0, 100, [&](std::int32_t v) { m.SetTransparency(v); });
  ReadShadow(r, MarksShadow, m);
  r.Flag(FunctionResultAsPoint, [&](bool v) { s.FunctionResultAsPoint = v; });
  r.Flag(MarksTransparent, [&](bool v) { m.SetTransparent(v); });

  const SeriesTail tail = TailOf(s);
  auto* pointed = dynamic_cast<TCustomSeries*>(&s);
  // The series pen again, from the first tail item; it is applied after the common pen item and so
  // overrides it.
  if (tail == SeriesTail::LineOrPoint) r.Pen(CommonCount + 1, s.Pen());
  if (auto* e = dynamic_cast<TErrorBarSeries*>(&s)) {
    r.Pen(CommonCount + 1, e->ErrorPen());
    r.Ranged(CommonCount + 2, essLeft, essTopBottom,
             [&](std::int32_t v) { e->SetErrorStyle(static_cast<TErrorSeriesStyle>(v)); });
    r.Integer(CommonCount + 3, [&](std::int32_t v) { e->SetErrorWidth(v); });
    r.Ranged(CommonCount + 4, ewuPercent, ewuPixels,
             [&](std::int32_t v) { e->SetErrorWidthUnits(static_cast<TErrorWidthUnits>(v)); });
  } else if (auto* h = dynamic_cast<THighLowSeries*>(&s)) {
    r.Brush(CommonCount + 1, h->HighBrush());
    r.Pen(CommonCount + 2, h->HighPen());
    r.Brush(CommonCount + 3, h->LowBrush());
    r.Pen(CommonCount + 4, h->LowPen());
    r.Ranged(CommonCount + 5, 0, 100, [&](std::int32_t v) { h->SetTransparency(v); });
  }
  const int flag = SeriesPointerFlagItem(tail);
  // The pointer block is read when the flag is exactly "1" and the target is itself a line or
  // point series with a pointer. The result also feeds the DrawEvery lookup below, since the block
  // moves that item.
  const bool pointerItems = r.At(flag) == "1" && tail == SeriesTail::LineOrPoint && pointed;
  if (pointerItems) ReadPointer(r, flag + 1, pointed->Pointer());
  r.Integer(SeriesDrawEveryItem(tail, pointerItems), [&](std::int32_t v) { m.SetDrawEvery(v); });
  return true;
}

// Keeps the look of this moment as text. Later changes to the series do not reach DefaultStyle
// until this is called again.
void StoreDefaultSeriesStyle(TChartSeries& series) {
  series.DefaultStyle = WriteSeriesStyle(series);
}

}  // namespace tarv::chart
