// What a series contributes to texts and persistence: mark and legend texts, the
// legend symbol, the stored "Data" block, copying one series from another and the
// gallery's sample points.
#include <chrono>

#include "chart/chart.h"
#include "chart/chart_series.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "chart/core/date_format.h"
#include "chart/core/label_lines.h"
#include "chart/core/number_format.h"
#include "chart/core/rich_text.h"
#include "chart/core/series_marks_drawing.h"
#include "chart/core/sample_values.h"
#include "platform/rounding.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

namespace {
// Gives null both for a null pointer and for a panel that is not a TCustomChart, so callers test
// the result before they use it.
TCustomChart* ChartOf(TCustomAxisPanel* chart) { return dynamic_cast<TCustomChart*>(chart); }
}  // namespace

// ---- Texts.

PointTextParts TChartSeries::TextParts(int index) const {
  PointTextParts p;
  p.label = PointLabel(index);
  p.value = MandatoryValue(index);
  p.totalAbs = MandatoryValueList().TotalABS();
  p.valueText = FormatFloat(ValueFormat, p.value);
  p.percentFormat = PercentFormat;
  p.valueFormat = ValueFormat;
  // The X text comes from the axis of the non-mandatory direction: the horizontal one when Y is
  // mandatory, else the vertical one. Without that axis the value format is used instead.
  const double x = NotMandatoryValueList().Value(index);
  TChartAxisCore* axis = yMandatory_ ? activeHoriz_ : activeVert_;
  p.xText = axis ? axis->LabelValueText(x) : FormatFloat(ValueFormat, x);
  return p;
}

std::string TChartSeries::PercentText(int index, bool withTotal) {
  // The qualifier reaches the free function; unqualified, the name would find this member itself.
  return chart::PercentText(TextParts(index), withTotal, marks_.MultiLine());
}

// A mark item's own text wins over the style's text, and the OnGetMarkText handler comes last, so
// it sees whichever was chosen. Measuring through MarkTextWidth runs the handler as well as
// drawing does.
std::string TChartSeries::GetMarkText(int index) {
  std::string text;
  TMarksItem* item = marks_.Items().Existing(index);
  if (item && item->HasText() && !item->Text().empty()) {
    for (const std::string& line : item->Text()) text += line + "\r\n";
    // Cuts the line break after the last line: "a" and "b" are joined as "a\r\nb\r\n" and end as
    // "a\r\nb". The test for an empty list above guarantees that there are two characters to cut.
    text.resize(text.size() - 2);
  } else {
    // The label and legend styles show no number: formatting the value and the X
    // text for every point of a large series is most of a paint's time.
    const TSeriesMarksStyle style = marks_.Style();
    PointTextParts p;
    if (style == smsLabel || style == smsLegend) {
      p.label = PointLabel(index);
    } else {
      p = TextParts(index);
    }
    // Only a TCustomChart can supply the legend text; on another panel the field keeps its
    // default.
    if (style == smsLegend)
      if (TCustomChart* chart = ChartOf(chart_)) p.legendText = chart->LegendTextOf(this, index);
    text = MarkTextOf(marks_.Style(), p, marks_.MultiLine());
  }
  if (OnGetMarkText) OnGetMarkText(*this, index, text);
  return text;
}

std::string TChartSeries::LegendItemText(int index, TLegendTextStyle style) {
  // The index counts legend entries and is turned into a point index first. One that maps outside
  // the points gives an empty text.
  const int i = LegendToValueIndex(index);
  if (i < 0 || i >= PointCount()) return {};
  PointTextParts p = TextParts(i);
  if (MandatoryValueList().DateTime()) {
    const NumberLocale& locale = EngineNumberLocale();
    // A date-time value above 1 is written as a date, one of 1 or less as a time: 45000.25 takes
    // the short date format, 0.5 the short time format.
    p.valueText = FormatDateTime(p.value > 1 ? locale.shortDateFormat : locale.shortTimeFormat, p.value);
  }
  return LegendItemTextOf(style, p);
}

// Leaves the font of this mark selected on the canvas. Without a chart there is nothing to measure
// with, and the width is 0.
int TChartSeries::MarkTextWidth(int index) {
  if (!chart_) return 0;
  TVuzCanvas& canvas = chart_->ChartCanvas();
  canvas.UseFont(marks_.ItemShape(index).Font());
  int lines = 0;
  return MultiLineWidth(GetMarkText(index), lines,
                        [&](std::string_view line) { return canvas.TextWidth(line); });
}

// Looks at the visible marks of all points and ignores DrawEvery, so the result can be wider than
// any mark that gets drawn. It is 0 when no mark is visible.
int TChartSeries::MaxMarkWidth() {
  int widest = 0;
  for (int i = 0; i < PointCount(); ++i)
    if (marks_.ItemShape(i).Visible()) widest = std::max(widest, MarkTextWidth(i));
  return widest;
}

void TChartSeries::DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) {
  DrawMarkBox(marks_, marks_.CalloutIfAny(), index, position, text, ValueColor(index));
}

void TChartSeries::UseMarkFont(TVuzFont& font) {
  TVuzCanvas& canvas = chart_->ChartCanvas();
  canvas.UseFont(font);
  // In 3-D the marks grow and shrink with the view when the text zooms.
  const TView3DOptions& view = chart_->View3DOptions();
  // Outside these conditions the font selected above stays as it is; the scaling below replaces it
  // with a resized one.
  if (!chart_->View3D() || canvas.IsAccelerated() || !view.ZoomText() || view.Zoom() == 100)
    return;
  FontState f = canvas.Font();
  int size = font.Size();
  // The size starts from the font's own points, so the canvas's font zoom has to be applied here
  // before the view's zoom.
  if (canvas.FontZoom() != 100) size = RoundToInt32Saturated(size * canvas.FontZoom() * 0.01);
  size = std::max(1, RoundToInt32Saturated(size * view.Zoom() / 100.0));
  // Points become pixels at 96 DPI, negative as in the Windows convention for character height.
  // Size 10 at a view zoom of 150 gives 15 points and a height of -20; the minimum of one point
  // above keeps the height from reaching 0.
  f.height = -MulDiv(size, 96, 72);
  canvas.SetFont(f);
}

// Works out the box of a mark from its text, padding, symbol and frame, and leaves the mark's font
// and frame pen selected on the canvas. The font has to be selected first because all the
// measuring below depends on it.
TSeriesMarkPosition TChartSeries::MarkBox(int index, const std::string& text,
                                          TVuzCustomShape& shape) {
  TVuzCanvas& canvas = chart_->ChartCanvas();
  UseMarkFont(shape.Font());
  int w = 0, h = 0;
  if (shape.TextFormat() == ttfHtml) {
    const TPoint size = RenderHtmlTextOrPlain(canvas, 0, 0, text, false);
    w = size.x;
    h = size.y;
  } else {
    int lines = 0;
    w = MultiLineWidth(text, lines, [&](std::string_view line) { return canvas.TextWidth(line); });
    h = lines * canvas.FontHeight();
  }
  w += canvas.TextWidth("W");
  const TSeriesMarksSymbol* symbol = marks_.SymbolIfAny();
  const bool withSymbol = symbol && symbol->Visible();
  // The symbol is a square as high as the font, set 2 pixels in from the box's corner, but the box
  // grows by 4 less than that: a font height of 13 adds 9 pixels.
  if (withSymbol) w += canvas.FontHeight() - 4;
  const TChartPen& frame = shape.Pen();
  canvas.UsePen(frame);
  if (frame.Visible()) {
    // The frame takes its width on both sides, so a pen of 2 adds 4 pixels each way; without a
    // frame the box still grows by one.
    w += 2 * frame.Width();
    h += 2 * frame.Width();
  } else {
    ++w;
    ++h;
  }
  TSeriesMarkPosition position;
  position.BoxWidth = w;
  position.BoxHeight = h;
  // Both arrow ends lie on the point, so the arrow has no length here. For a point at (100, 50)
  // and a box of 41 x 15 the origin is (80, 36), which puts the box's last row, 50, on the point.
  position.ArrowEnd = {XScreenPos(index), YScreenPos(index)};
  position.ArrowStart = position.ArrowEnd;
  // The box sits on the point, centred over it.
  position.BoxOrigin = {position.ArrowEnd.x - w / 2, position.ArrowEnd.y - h + 1};
  if (withSymbol) {
    const int side = canvas.FontHeight();
    const TPoint at{position.BoxOrigin.x + 2, position.BoxOrigin.y + 2};
    // The symbol's bounds are shared by all marks of the series and overwritten by the next call,
    // so a mark must be drawn before the next one is measured, as DrawMarks does.
    marks_.Symbol().ShapeBounds = {at.x, at.y, at.x + side, at.y + side};
  }
  return position;
}

void TChartSeries::DrawMarks() {
  if (!chart_ || firstValueIndex_ < 0) return;
  // The lower limit of 1 keeps the remainder below from dividing by zero.
  const int every = std::max(marks_.DrawEvery(), 1);
  marks_.DrawnBoxes.clear();
  for (int i = firstValueIndex_; i <= lastValueIndex_; ++i) {
    // Counted from point 0 and not from the first visible one, so scrolling does not move the
    // marks to other points: with 3 and a first visible point of 4, the marks are at 6, 9 and so
    // on.
    if (i % every != 0) continue;
    // Runs before the text and shape are fetched, so what the handler changes on the mark counts
    // for this point. It is also called for points whose mark then turns out empty or hidden.
    if (OnBeforeDrawMark) OnBeforeDrawMark(*this, i);
    const std::string text = GetMarkText(i);
    TVuzCustomShape& shape = marks_.ItemShape(i);
    if (text.empty() || !shape.Visible()) continue;
    TSeriesMarkPosition position = MarkBox(i, text, shape);
    DrawMark(i, text, position);
  }
}

int TChartSeries::ClickedMark(int x, int y) { return MarkAt(marks_, x, y); }

// ---- Legend symbol.

void TChartSeries::DrawLegend(int index, const TRect& rect) {
  // Index -1 stands for the series as a whole, which has no single colour to show when each point
  // has its own.
  if (index == -1 && colorEachPoint_) return;
  if (!chart_) return;
  TCustomAxisPanel& chart = *chart_;
  const bool repaint = chart.RepaintEnabled();
  // Changing the brush style further down must not set off a repaint from within drawing. The
  // guard puts the former setting back on every way out.
  chart.SetRepaintEnabled(false);
  const Finally back([&] { chart.SetRepaintEnabled(repaint); });
  QPainterCanvas& canvas = chart.Canvas();
  const TColor c = index == -1 ? GetSeriesColor() : LegendItemColor(index);
  canvas.SetBrushColor(c);
  if (c == clNone) return;
  TColor backColor = chart.LegendBackColor;
  TBrushStyle brushStyle = Brush().Style();
  canvas.UsePen(Pen());
  // The series may change the back colour and the brush style here. The legend's symbol pen is
  // selected afterwards and so replaces the pen chosen before.
  AdjustLegendCanvas(index, backColor, brushStyle);
  TCustomChart* full = ChartOf(chart_);
  if (full && full->LegendSymbolPen) canvas.UsePen(*full->LegendSymbolPen);
  // A back colour left at default falls back to the legend's colour, and if that is default too,
  // to the chart's.
  if (backColor == clDefault) backColor = full ? full->Legend().Color() : clDefault;
  if (backColor == clDefault) backColor = chart.Color();
  TChartBrush& brush = Brush();
  const TBrushStyle kept = brush.Style();
  // A brush with an image keeps its style. Otherwise the style is switched on the series' own
  // brush for this drawing only, and it is put back before repainting is enabled again, as guards
  // run in reverse order.
  const bool switchStyle = kept != brushStyle && !brush.HasImage();
  if (switchStyle) brush.SetStyle(brushStyle);
  const Finally restore([&] {
    if (switchStyle) brush.SetStyle(kept);
  });
  chart.AssignBrushContrast(c, brush, backColor);
  DrawLegendShape(index, rect);
}

// ---- Stored points.

StoredSeriesPoints TChartSeries::StoredPoints() const {
  // In the stored form x holds the non-mandatory values and y the mandatory ones, whatever the
  // direction of the series; ReadData turns them round again for a horizontal one. Colours, labels
  // and mark positions stay empty lists when the series has none.
  StoredSeriesPoints p;
  const int n = PointCount();
  p.x.reserve(static_cast<size_t>(n));
  p.y.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    p.x.push_back(notMandatory_->Value(i));
    p.y.push_back(mandatory_->Value(i));
  }
  if (hasPointColors_)
    for (int i = 0; i < n; ++i) p.colors.push_back(StoredPointColor(i));
  if (!labels_.Empty())
    for (int i = 0; i < n; ++i) p.labels.push_back(labels_.GetLabel(i));
  // Lists 0 and 1 are the X and Y values, already stored above, so the extra ones start at 2.
  for (int e = 2; e < valueLists_.Count(); ++e) {
    std::vector<double> list;
    for (int i = 0; i < n; ++i) list.push_back(valueLists_.GetList(e).Value(i));
    p.extra.push_back(std::move(list));
  }
  const TSeriesMarksPositions& positions = marks_.Positions();
  if (positions.HasCustom()) {
    for (int i = 0; i < n; ++i) {
      const TSeriesMarkPosition* m = positions.PositionAt(i);
      if (!m) {
        // An empty entry keeps the list in step with the points, since ReadData looks positions up
        // by point index.
        p.marks.emplace_back();
        continue;
      }
      p.marks.push_back(StoredMarkPosition{{m->ArrowStart.x, m->ArrowStart.y},
                                           m->ArrowStartFixed,
                                           {m->ArrowEnd.x, m->ArrowEnd.y},
                                           m->IsCustom,
                                           m->BoxHeight,
                                           {m->BoxOrigin.x, m->BoxOrigin.y},
                                           m->BoxWidth});
    }
  }
  return p;
}

std::string TChartSeries::WriteData() const {
  return WriteSeriesData(StoredPoints(), MayHaveXValues, GetSeriesColor());
}

void TChartSeries::ReadData(const std::string& block) {
  // The whole block is read before the series changes.
  const StoredSeriesPoints p = ReadSeriesData(block, valueLists_.Count() - 2);
  ClearValues();
  BeginUpdate();
  // The update is closed even when adding a point throws.
  const Finally end([this] { EndUpdate(); });
  for (int i = 0; i < p.Count(); ++i) {
    // Labels and colours are indexed without a size test, so ReadSeriesData has to deliver one of
    // each per point; the list of mark positions may be shorter.
    const auto k = static_cast<size_t>(i);
    for (size_t e = 0; e < p.extra.size(); ++e)
      valueLists_.GetList(static_cast<int>(e) + 2).SetTempValue(p.extra[e][k]);
    // The first stored value is the one that is not mandatory.
    if (yMandatory_)
      AddXYValue(p.x[k], p.y[k], p.labels[k], p.colors[k]);
    else
      AddXYValue(p.y[k], p.x[k], p.labels[k], p.colors[k]);
    if (k < p.marks.size() && p.marks[k]) {
      const StoredMarkPosition& m = *p.marks[k];
      TSeriesMarkPosition& position = marks_.Positions().Ensure(i);
      position.ArrowStart = {m.arrowStart.x, m.arrowStart.y};
      position.ArrowStartFixed = m.arrowStartFixed;
      position.ArrowEnd = {m.arrowEnd.x, m.arrowEnd.y};
      position.IsCustom = m.isCustom;
      position.BoxHeight = m.boxHeight;
      position.BoxOrigin = {m.boxOrigin.x, m.boxOrigin.y};
      position.BoxWidth = m.boxWidth;
    }
  }
  // Tells AssignSeries to copy these values even when the series also has data sources.
  HasOwnData = true;
}

// ---- Copies.

void TChartSeries::AssignSeries(const TChartSeries& source) {
  if (&source == this) return;
  TCustomChartSeries::Assign(source);
  SetDataSource(nullptr);
  // Between a vertical and a horizontal series the X and Y lists change places, so that the
  // mandatory settings of the source land in the mandatory list here.
  const bool exchange = source.yMandatory_ != yMandatory_;
  xValues_->Assign(exchange ? *source.yValues_ : *source.xValues_);
  yValues_->Assign(exchange ? *source.xValues_ : *source.yValues_);
  SetXLabelsSource(source.XLabelsSource());
  SetColorSource(source.ColorSource());
  // Only the extra lists that both series have are assigned, as the two may be of different
  // classes.
  for (int e = 2; e < std::min(valueLists_.Count(), source.valueLists_.Count()); ++e)
    valueLists_.GetList(e).Assign(source.valueLists_.GetList(e));
  marks_.Assign(source.marks_);
  seriesColor_ = source.seriesColor_;
  SetPaletteColor(source.paletteColor_);
  colorEachPoint_ = source.colorEachPoint_;
  ValueFormat = source.ValueFormat;
  PercentFormat = source.PercentFormat;
  if (source.customHoriz_) SetCustomHorizAxis(source.customHoriz_);
  SetHorizAxis(source.horizAxis_);
  if (source.customVert_) SetCustomVertAxis(source.customVert_);
  SetVertAxis(source.vertAxis_);
  DependentEvents = source.DependentEvents;
  Cursor = source.Cursor;
  Depth = source.Depth;
  RecalcGetAxis();
  // The function moves over (the copy of a series with a function has its own).
  if (source.function_ && !function_) source.function_->MoveToSeries(this);
  HasOwnData = source.HasOwnData;
  // Values are copied when the source has no data sources or holds data of its own; otherwise only
  // the links are taken over, and the refresh at the end brings in the values.
  if (source.dataSources_.empty() || source.HasOwnData) {
    CopyValuesFrom(source);
  } else {
    // Fed by other series: this one is fed by the same.
    for (QObject* s : source.dataSources_) AddDataSource(s);
  }
  RefreshFromSource();
}

// ---- Samples.

void TChartSeries::FillSampleValues(int count) {
  if (count < 0) throw ChartException(Text(EngineText::FillSampleValuesNumValuesMustBeGt0));
  // Zero asks for the default: SampleValueCount when it is positive, else the number the series
  // class suggests.
  if (count == 0) count = SampleValueCount > 0 ? SampleValueCount : NumSampleValues();
  ClearValues();
  ManualData = false;
  // The generator is seeded with a number it draws itself, so the samples follow from its state
  // before the call.
  SampleRandom().Seed(static_cast<std::uint32_t>(SampleRandom().Next(7774444)));
  BeginUpdate();
  const Finally end([this] { EndUpdate(); });
  AddSampleValues(count, false);
  // The order is checked while the update is still open; the guard closes it on return.
  CheckOrder();
}

SampleRange TChartSeries::SampleRangeFor(int count) const {
  SampleRangeInput in;
  const bool horizontal = !yMandatory_;
  if (chart_ && chart_->MaxPointCount() > 0 && activeHoriz_ && activeVert_) {
    in.chartHasPoints = true;
    in.minX = chart_->MinXValue(*activeHoriz_);
    in.maxX = chart_->MaxXValue(*activeHoriz_);
    in.minY = chart_->MinYValue(*activeVert_);
    in.maxY = chart_->MaxYValue(*activeVert_);
    // Sample ranges are stated as for a vertical series, with X as the non-mandatory direction, so
    // a horizontal series swaps the axes' limits.
    if (horizontal) {
      std::swap(in.minX, in.minY);
      std::swap(in.maxX, in.maxY);
    }
  }
  in.xDateTime = notMandatory_->DateTime();
  // Days since 30 December 1899, the engine's date origin.
  const auto days = std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now());
  // 25569 days lie between that origin and the Unix epoch, so the day after the epoch becomes
  // 25570. The floor drops the time of day.
  in.today = static_cast<double>(days.time_since_epoch().count()) + 25569;
  return SampleValueRange(in, count);
}

void TChartSeries::AddSampleValues(int count, bool onlyMandatory) {
  const bool horizontal = !yMandatory_;
  const SampleRange range = SampleRangeFor(count);
  // The pairs hold the non-mandatory value first. A pair (3, 40) enters a horizontal series as X
  // 40 and Y 3, and with onlyMandatory just the 40 is added.
  for (const auto& [x, y] : MakeSampleValues(count, range, SampleRandom())) {
    if (onlyMandatory)
      AddValue(y);
    else if (horizontal)
      AddXYValue(y, x);
    else
      AddXYValue(x, y);
  }
}

void TChartSeries::PrepareForGallery(bool coloured) {
  FillSampleValues(4);
  TSeriesMarks& m = Marks();
  m.SetVisible(false);
  m.Font().SetSize(7);
  m.Callout().SetLength(4);
  m.SetDrawEvery(2);
  SetColorEachPoint(false);
  TColor color = clSilver;
  if (coloured) {
    // The first series of the chart takes palette entry 0, any other one entry 3, as does a series
    // without a chart. Uncoloured previews stay silver.
    const bool first = chart_ && chart_->SeriesCount() > 0 && chart_->GetSeries(0) == this;
    const int entry = first ? 0 : 3;
    color = chart_ ? chart_->PaletteColorAt(entry) : PaletteColorAt({}, entry);
  }
  SetSeriesColor(color);
}

}  // namespace tarv::chart
