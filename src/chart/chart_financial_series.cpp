/*
 * Draws price candles and volume bars, and computes the ADX and RSI indicators from price series.
 * An OHLC series keeps the close as its Y value, with high, low and open in lists beside it; the
 * candle series inherits that data and adds the drawing. Drawing and mouse tests both start from
 * CalcCandlePixels and repeat the same pixel adjustments, so a change to one needs the same change
 * in the other. The indicators accept only OHLC sources: ADX fills its parent and two lines it
 * owns, RSI returns one value per call. The registration functions at the end make the classes
 * known to the engine.
 */
#include "chart/chart_financial_series.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_axis_panel.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "chart/core/sample_values.h"
#include "platform/rounding.h"

namespace tarv::chart {

namespace {
// A view of the list's own memory, not a copy: use it at once and do not keep it over a change to
// the list.
std::span<const double> All(const TChartValueList &list) {
  return {list.Data(), static_cast<std::size_t>(list.Count())};
}
// The step that spreads the points evenly from xMin to xMax: 4 points over a range of 30 are 10
// apart. A single point gets step 0, which avoids dividing by zero.
double SampleStep(const SampleRange &r, int count) {
  return count > 1 ? (r.xMax - r.xMin) / (count - 1) : 0;
}
int Random(double n) { return SampleRandom().Next(RoundToInt32Saturated(n)); }
}  // namespace

// ---- OHLC.

TOHLCSeries::TOHLCSeries(QObject *owner) : TCustomSeries(owner) {
  XValues().SetName(Text(GalleryText::Date));
  XValues().SetDateTime(true);
  // Dates are the kind's own: a stored chart keeps DateTime only when it was changed.
  XValues().SetDefaultDateTime(true);
  YValues().SetName(Text(GalleryText::Close));
  high_ = new TChartValueList(this, Text(GalleryText::High));
  low_ = new TChartValueList(this, Text(GalleryText::Low));
  open_ = new TChartValueList(this, Text(GalleryText::Open));
}

// The three extra prices must be set before AddXYValue, which creates the point; set afterwards
// they would come too late for it. The close travels as the Y value.
int TOHLCSeries::AddOHLC(double date, double open, double high, double low, double close) {
  high_->SetTempValue(high);
  low_->SetTempValue(low);
  open_->SetTempValue(open);
  return AddXYValue(date, close);
}

// All four lists count, not just the highs, so a point whose open or close lies above its high
// still fits the axis.
double TOHLCSeries::MaxYValue() const {
  return std::max({YValues().MaxValue(), high_->MaxValue(), low_->MaxValue(), open_->MaxValue()});
}

double TOHLCSeries::MinYValue() const {
  return std::min({YValues().MinValue(), high_->MinValue(), low_->MinValue(), open_->MinValue()});
}

void TOHLCSeries::AddSampleValues(int count, bool onlyMandatory) {
  (void)onlyMandatory;
  const SampleRange r = SampleRangeFor(count);
  const double range = r.yMax - r.yMin;
  const double step = SampleStep(r, count);
  double x = r.xMin;
  double open = r.yMin + Random(range);
  const int spread = std::abs(RoundToInt32Saturated(range / 400));
  for (int i = 0; i < count; ++i) {
    // The close moves around the open by about a fiftieth of the range: for a range of 1000 it is
    // open + Random(40) - 20.
    const double close = open + Random(range / 25) - range / 50;
    // The wicks grow with the body: a body of 20 gives t = 6. They start from the body's ends, so
    // the high lies above the larger of open and close and the low below the smaller.
    const double t = 3 * RoundHalfEven(std::abs(close - open) / 10);
    double high = 0, low = 0;
    if (close > open) {
      high = close + t + SampleRandom().Next(spread);
      low = open - t - SampleRandom().Next(spread);
    } else {
      high = open + t + SampleRandom().Next(spread);
      low = close - t - SampleRandom().Next(spread);
    }
    AddOHLC(x, open, high, low, close);
    x += step;
    // The next candle opens near this close, so the samples read as one continuous price course.
    open = close + SampleRandom().Next(10) - 5;
  }
}

// ---- Candles.

TCandleSeries::TCandleSeries(QObject *owner) : TOHLCSeries(owner) {
  auto changed = [this](TPersistent &) { PartChanged(); };
  upGradient_ = std::make_unique<TVuzGradient>(changed);
  downGradient_ = std::make_unique<TVuzGradient>(changed);
  highLowPen_ = std::make_unique<TChartPen>(changed);
  downGradient_->SetStartColor(255);
  Pointer().SetDraw3D(false);
  // The default colour is a marker here: UseHighLowPen then takes the candle pen's colour, so the
  // wicks follow the border until they get a colour of their own.
  highLowPen_->SetColor(clDefault);
}

TCandleSeries::~TCandleSeries() = default;

void TCandleSeries::SetCandleStyle(TCandleStyle v) {
  if (v == candleStyle_) return;
  candleStyle_ = v;
  // The line style shows closes only, so the pointer is switched off with it and comes back with
  // the other styles.
  Pointer().SetVisible(v != csLine);
  PartChanged();
}

void TCandleSeries::AssignCandle(const TCandleSeries &other) {
  candleWidth_ = other.candleWidth_;
  candleStyle_ = other.candleStyle_;
  colorStyle_ = other.colorStyle_;
  upGradient_->Assign(*other.upGradient_);
  downGradient_->Assign(*other.downGradient_);
  highLowPen_->Assign(*other.highLowPen_);
  showOpenTick_ = other.showOpenTick_;
  showCloseTick_ = other.showCloseTick_;
  AssignSeries(other);
}

TCandleSeries::Pixels TCandleSeries::CalcCandlePixels(int index) const {
  Pixels p;
  p.x = XValueToScreen(XValue(index));
  p.open = YValueToScreen(OpenValues().Value(index));
  p.high = YValueToScreen(HighValues().Value(index));
  p.low = YValueToScreen(LowValues().Value(index));
  p.close = YValueToScreen(YValue(index));
  // An odd width puts the extra pixel on the right: width 5 gives 2 and 3, width 12 gives 6 and 6.
  p.leftHalf = candleWidth_ / 2;
  p.rightHalf = candleWidth_ - p.leftHalf;
  return p;
}

// Tells whether a candle takes the rising look. During a pass the answer comes from rising_, which
// DrawAllValues fills for all points; at other times the table is empty and the answer is worked
// out here.
bool TCandleSeries::CandleRisingAt(int index) const {
  if (rising_.size() == static_cast<std::size_t>(PointCount()))
    return rising_[static_cast<std::size_t>(index)] != 0;
  // Outside a pass: back over the equal closes, without recursion.
  const TChartValueList &close = YValues();
  const TChartValueList &open = OpenValues();
  const bool relativeToClose = colorStyle_ == cssRelativeToClose;
  // Each round settles one candle or steps back over an equal close. Relative to close, closes 10,
  // 12, 12 make the last candle rising: it ties with its neighbour, and that one beats 10. In the
  // other style a candle's own open and close decide first, and the previous close only breaks a
  // tie.
  for (int j = index;; --j) {
    if (!(relativeToClose && j > 0)) {
      if (close.Value(j) < open.Value(j)) return false;
      if (close.Value(j) > open.Value(j)) return true;
    }
    // Ties all the way back to the first point count as rising, which also ends the loop.
    if (j == 0) return true;
    if (close.Value(j) > close.Value(j - 1)) return true;
    if (close.Value(j) < close.Value(j - 1)) return false;
  }
}

TVuzGradient &TCandleSeries::CandleGradient(int index) {
  return CandleRisingAt(index) ? *upGradient_ : *downGradient_;
}

// A point's own colour wins. The series colour counts as none set, so a point given exactly that
// colour still shows the rising or falling colour.
TColor TCandleSeries::CandleColor(int index) {
  const TColor c = ValueColor(index);
  return c == SeriesColor() ? CandleGradient(index).StartColor() : c;
}

TColor TCandleSeries::LegendItemColor(int index) const {
  return const_cast<TCandleSeries *>(this)->CandleColor(index);
}

// The line style draws closes only, so highs and lows must not stretch the axis.
double TCandleSeries::MaxYValue() const {
  return candleStyle_ == csLine ? YValues().MaxValue() : TOHLCSeries::MaxYValue();
}

double TCandleSeries::MinYValue() const {
  return candleStyle_ == csLine ? YValues().MinValue() : TOHLCSeries::MinYValue();
}

void TCandleSeries::DrawAllValues() {
  // Each candle's direction once, for the whole pass.
  rising_ = CandleRising(All(OpenValues()), All(YValues()), colorStyle_ == cssRelativeToClose);
  TChartSeries::DrawAllValues();
  // An emptied table sends later calls of CandleRisingAt back to the live values, so changed
  // prices or a new colour style cannot meet old answers.
  rising_.clear();
}

void TCandleSeries::UseHighLowPen(TCanvas3D &canvas) {
  if (highLowPen_->Color() == clDefault)
    canvas.UsePenWithColor(*highLowPen_, CandlePen().Color());
  else
    canvas.UsePen(*highLowPen_);
  canvas.SetBkMode(TRANSPARENT);
}

// A solid body whose open and close share a pixel has no height to show its fill, so its outline
// takes the candle colour. Only the solid 3D body can arrive with equal pixels; the flat one moves
// its close first.
void TCandleSeries::UseBodyPen(TCanvas3D &canvas, TColor c, int openY, int closeY) {
  if (!CandlePen().Visible())
    canvas.SetPenStyle(psClear);
  else
    canvas.UsePenWithColor(CandlePen(), openY == closeY ? c : CandlePen().Color());
}

void TCandleSeries::FillBody(TCanvas3D &canvas, int index, TRect r, int z) {
  if (!upGradient_->Visible() && !downGradient_->Visible()) return;
  TVuzGradient &g = CandleGradient(index);
  if (!g.Visible()) return;
  // The callers pass open as the top and close as the bottom, which is upside down whenever the
  // close lies higher on the screen.
  if (r.Top > r.Bottom) std::swap(r.Top, r.Bottom);
  // The gradient fills a plain screen rectangle, so in 3D the body is projected to its place
  // first.
  if (canvas.Is3D()) r = canvas.ProjectRect(r, z);
  g.FillRect(canvas, r);
  // The flat body's rectangle is drawn after this call; with a solid brush it would cover the
  // gradient.
  canvas.SetBrushStyle(bsClear);
}

void TCandleSeries::DrawValue(int index) {
  if (OnGetPointerStyle) OnGetPointerStyle(*this, index);
  TCanvas3D &canvas = DrawCanvas();
  const bool is3D = canvas.Is3D();
  Pointer().PrepareCanvas(canvas, clDefault);
  Pixels p = CalcCandlePixels(index);
  const int x = p.x, lh = p.leftHalf, rh = p.rightHalf;
  const TColor c = CandleColor(index);
  switch (candleStyle_) {
    case csCandleStick:
    case csOpenClose: {
      UseHighLowPen(canvas);
      const bool stick = candleStyle_ == csCandleStick;
      if (is3D && Draw3D()) {
        const int top = std::min(p.open, p.close), bottom = std::max(p.open, p.close);
        // The solid candle is built in order: the wick from the body's lower edge to the low, the
        // body, then the wick from its upper edge to the high. Both wicks stand at the middle
        // depth, while the body spans StartZ to EndZ.
        if (stick) canvas.VertLineAtZ(x, bottom, p.low, MiddleZ);
        canvas.SetBrushColor(c);
        UseBodyPen(canvas, c, p.open, p.close);
        canvas.DrawCubeRect({x - lh, top, x + rh, bottom}, StartZ, EndZ, Pointer().Dark3D());
        FillBody(canvas, index, {x - lh, top, x + rh, bottom}, StartZ);
        // UseBodyPen has changed the canvas pen, so the wick pen must be chosen again.
        UseHighLowPen(canvas);
        if (stick) canvas.VertLineAtZ(x, top, p.high, MiddleZ);
        break;
      }
      if (stick) {
        if (is3D)
          canvas.VertLineAtZ(x, p.low, p.high, MiddleZ);
        else
          canvas.VertLine(x, p.low, p.high);
      }
      // Gives a body without height one pixel: open and close both at 100 become 100 and 99.
      // PointInCandle does the same.
      if (p.open == p.close) --p.close;
      canvas.SetBrushColor(c);
      UseBodyPen(canvas, c, p.open, p.close);
      if (is3D) {
        const TRect r{x - lh, p.open, x + rh, p.close};
        FillBody(canvas, index, r, MiddleZ);
        canvas.RectAtZ(r, MiddleZ);
      } else {
        // Without a border the upper edge moves up one pixel, whichever price it is: open 100 and
        // close 90 fill from 89 to 100.
        if (!CandlePen().Visible()) --(p.open < p.close ? p.open : p.close);
        const TRect r{x - lh, p.open, x + rh + 1, p.close};
        FillBody(canvas, index, r, MiddleZ);
        canvas.DrawRect(r);
      }
      break;
    }
    case csLine: {
      const TPoint at{x, p.close};
      if (index != FirstDrawnIndex() && !IsNoValue(index)) {
        canvas.UsePenWithColor(CandlePen(), c);
        canvas.SetBkMode(TRANSPARENT);
        if (is3D)
          canvas.LineBetweenAtZ(PreviousClosePoint, at, MiddleZ);
        else
          canvas.DrawLineBetween(PreviousClosePoint, at);
      }
      // The next point's line starts here, so this style depends on the points being drawn one
      // after another.
      PreviousClosePoint = at;
      break;
    }
    case csCandleBar:
      canvas.UsePenWithColor(CandlePen(), c);
      canvas.SetBkMode(TRANSPARENT);
      if (is3D) {
        canvas.VertLineAtZ(x, p.low, p.high, MiddleZ);
        // The open tick points left and the close tick right, each one pixel past the half width:
        // with width 5 they end at x - 3 and x + 4.
        if (showOpenTick_) canvas.HorizLineAtZ(x, x - lh - 1, p.open, MiddleZ);
        if (showCloseTick_) canvas.HorizLineAtZ(x, x + rh + 1, p.close, MiddleZ);
      } else {
        canvas.VertLine(x, p.low, p.high);
        if (showOpenTick_) canvas.HorizLine(x, x - lh - 1, p.open);
        if (showCloseTick_) canvas.HorizLine(x, x + rh + 1, p.close);
      }
      break;
  }
}

// Repeats the geometry of DrawValue for the style in use. In the line style it also reads and
// moves PreviousClosePoint, so the candles must be tested in sequence, not singly.
bool TCandleSeries::PointInCandle(int index, TPoint m) {
  Pixels p = CalcCandlePixels(index);
  const int x = p.x, lh = p.leftHalf, rh = p.rightHalf;
  const bool is3D = ParentChart() && ParentChart()->View3D();
  auto inside = [&](int left, int top, int right, int bottom) {
    return m.x >= left && m.x <= right && m.y >= top && m.y <= bottom;
  };
  switch (candleStyle_) {
    case csCandleStick:
    case csOpenClose: {
      const bool stick = candleStyle_ == csCandleStick;
      if (is3D && Draw3D()) {
        const int top = std::min(p.open, p.close), bottom = std::max(p.open, p.close);
        if (stick && (PointOnLine(m, {x, bottom}, {x, p.low}) || PointOnLine(m, {x, top}, {x, p.high})))
          return true;
        return inside(x - lh, top, x + rh, bottom);
      }
      if (stick && PointOnLine(m, {x, p.low}, {x, p.high})) return true;
      if (p.open == p.close) --p.close;
      // The flat body is drawn one pixel wider to the right and, without a border, one pixel
      // higher; the tested area grows with it.
      int right = x + rh;
      if (!is3D) {
        ++right;
        if (!CandlePen().Visible()) --(p.open < p.close ? p.open : p.close);
      }
      return inside(x - lh, std::min(p.open, p.close), right, std::max(p.open, p.close));
    }
    case csLine: {
      const TPoint at{x, p.close};
      const bool hit = index != FirstDrawnIndex() && PointOnLine(m, PreviousClosePoint, at);
      PreviousClosePoint = at;
      return hit;
    }
    case csCandleBar:
      return PointOnLine(m, {x, p.low}, {x, p.high}) ||
             (showOpenTick_ && PointOnLine(m, {x, p.open}, {x - lh - 1, p.open})) ||
             (showCloseTick_ && PointOnLine(m, {x, p.close}, {x + rh + 1, p.close}));
  }
  return false;
}

int TCandleSeries::PointAtScreen(int x, int y) {
  const int first = FirstValueIndex(), last = LastValueIndex();
  if (first < 0 || last < 0) return -1;
  // Takes the mouse back to the plane of the body's front face before comparing it with
  // unprojected candle pixels.
  if (ParentChart()) DrawCanvas().UnprojectPoint(x, y, StartZ);
  // Where candles overlap, the one with the lowest index is returned.
  for (int i = first; i <= last; ++i)
    if (PointInCandle(i, {x, y})) return i;
  return -1;
}

std::vector<std::string> TCandleSeries::ListSubStyles() const {
  return {Text(EngineText::Normal), Text(GalleryText::Bar),      Text(GalleryText::NoOpen),
          Text(GalleryText::NoClose), Text(EngineText::NoBorder), Text(EngineText::Line2)};
}

void TCandleSeries::ApplySubStyle(int index) {
  switch (index) {
    case 1: SetCandleStyle(csCandleBar); break;
    case 2:
      // Bars are drawn with the candle pen alone, so a pen hidden earlier by the borderless style
      // would leave nothing to see.
      CandlePen().SetVisible(true);
      SetCandleStyle(csCandleBar);
      SetShowOpenTick(false);
      break;
    case 3:
      CandlePen().SetVisible(true);
      SetCandleStyle(csCandleBar);
      SetShowCloseTick(false);
      break;
    case 4:
      SetCandleStyle(csCandleStick);
      CandlePen().SetVisible(false);
      break;
    case 5: SetCandleStyle(csLine); break;
    default: TOHLCSeries::ApplySubStyle(index); break;
  }
}

void TCandleSeries::PrepareForGallery(bool coloured) {
  TOHLCSeries::PrepareForGallery(coloured);
  FillSampleValues(4);
  SetColorEachPoint(coloured);
  // The coloured picture changes the rising colour only; the plain one sets both directions and
  // the border.
  if (coloured) {
    SetUpCloseColor(16711680);
  } else {
    SetUpCloseColor(12632256);
    SetDownCloseColor(8421504);
    CandlePen().SetColor(8421504);
  }
  CandlePen().SetWidth(2);
  SetCandleWidth(12);
}

// ---- Volume.

TVolumeSeries::TVolumeSeries(QObject *owner) : TCustomSeries(owner) {
  SetDrawArea(false);
  DrawBetweenPoints = false;
  ClickableLine = false;
  Pointer().SetVisible(false);
}

void TVolumeSeries::AssignVolume(const TVolumeSeries &other) {
  useYOrigin_ = other.useYOrigin_;
  yOrigin_ = other.yOrigin_;
  AssignSeries(other);
}

void TVolumeSeries::SetSeriesColor(TColor color) {
  TCustomSeries::SetSeriesColor(color);
  LinePen().SetColor(color);
}

// The pixel the bars start from: the custom origin if used, else one end of the vertical axis.
// Inverting the axis switches ends, so the bars keep growing from the same end of the scale.
// Without an axis the answer is 0.
int TVolumeSeries::OriginPos() const {
  if (useYOrigin_) return YValueToScreen(yOrigin_);
  const TChartAxisCore *axis = ActiveVertAxis();
  if (!axis) return 0;
  return axis->Inverted() ? axis->StartPixel() : axis->EndPixel();
}

// Sets the pen only when the colour differs from the last one: bars coloured A, A, B set it twice.
// Force is needed at the first bar and in the legend, because other drawing may have changed the
// canvas pen since lastPenColor_ was stored.
void TVolumeSeries::SelectLinePen(bool force, TColor color) {
  if (!force && color == lastPenColor_) return;
  TCanvas3D &canvas = DrawCanvas();
  canvas.UsePenWithColor(LinePen(), color);
  canvas.SetBkMode(TRANSPARENT);
  lastPenColor_ = color;
}

void TVolumeSeries::DrawValue(int index) {
  const TColor c = ValueColor(index);
  SelectLinePen(index == FirstDrawnIndex(), c);
  TCanvas3D &canvas = DrawCanvas();
  const int x = XScreenPos(index), y = YScreenPos(index);
  if (canvas.Is3D())
    canvas.VertLineAtZ(x, y, OriginPos(), MiddleZ);
  else
    canvas.VertLine(x, OriginPos(), y);
}

void TVolumeSeries::DrawLegendShape(int index, const TRect &rect) {
  (void)index;
  SelectLinePen(true, SeriesColor());
  DrawCanvas().HorizLine(rect.Left, rect.Right, (rect.Top + rect.Bottom) / 2);
}

int TVolumeSeries::PointAtScreen(int x, int y) {
  const int first = FirstValueIndex(), last = LastValueIndex();
  if (first < 0 || last < 0) return -1;
  const int o = OriginPos();
  const int w = LinePen().Width();
  for (int i = first; i <= last; ++i) {
    const int px = XScreenPos(i);
    // A thicker pen widens the area that counts as a hit: width 1 passes 0, width 4 passes 3.
    if (PointOnLine({x, y}, {px, o}, {px, YScreenPos(i)}, w - 1)) return i;
  }
  return -1;
}

std::vector<std::string> TVolumeSeries::ListSubStyles() const {
  return {Text(EngineText::Normal), Text(EngineText::Dotted), Text(EngineText::Colors),
          Text(GalleryText::Origin)};
}

// The numbers follow the order of ListSubStyles; 0 and unknown ones go to the base class.
void TVolumeSeries::ApplySubStyle(int index) {
  switch (index) {
    case 1: LinePen().SetSmallDots(true); break;
    case 2: SetColorEachPoint(true); break;
    case 3: SetUseYOrigin(true); break;
    default: TCustomSeries::ApplySubStyle(index); break;
  }
}

void TVolumeSeries::AddSampleValues(int count, bool onlyMandatory) {
  (void)onlyMandatory;
  const SampleRange r = SampleRangeFor(count);
  const double step = SampleStep(r, count);
  double x = r.xMin;
  for (int i = 0; i < count; ++i) {
    // The range is rounded before the integer division, so a range of 1000 gives a limit of 66.
    // The bars stay low in the chart, well under the full range.
    AddXYValue(x, SampleRandom().Next(RoundToInt32Saturated(r.yMax - r.yMin) / 15));
    x += step;
  }
}

void TVolumeSeries::PrepareForGallery(bool coloured) {
  TCustomSeries::PrepareForGallery(coloured);
  FillSampleValues(26);
  Pointer().SetInflateMargins(true);
}

// ---- ADX.

TADXFunction::TADXFunction(QObject *owner) : TVuzFunction(owner) {
  SetPeriod(14);  // no parent yet: nothing recalculates
  OneSourceOnly = true;
  HidesSourceList = true;
  down_ = std::make_unique<TFastLineSeries>();
  up_ = std::make_unique<TFastLineSeries>();
  down_->SetSeriesColor(255);
  up_->SetSeriesColor(32768);
  // The two lines belong to the function and accompany the parent series, so they get no legend or
  // editor entry of their own.
  for (TFastLineSeries *line : {down_.get(), up_.get()}) {
    line->SetShowInLegend(false);
    line->SetShowInEditor(false);
  }
}

TADXFunction::~TADXFunction() = default;

bool TADXFunction::AcceptsSource(const TChartSeries &series) const {
  return dynamic_cast<const TOHLCSeries *>(&series);
}

void TADXFunction::AddPoints(TChartSeries *source) {
  TChartSeries *parent = ParentSeries();
  auto *prices = dynamic_cast<TOHLCSeries *>(source);
  // Leaves before anything is cleared, so an unusable period or source keeps the points already
  // there.
  if (!(Period() >= 2) || !parent || !prices) return;
  parent->ClearValues();
  for (TFastLineSeries *line : {up_.get(), down_.get()}) {
    line->ClearValues();
    // The helper lines take over the parent's chart, axes, date setting and draw events on every
    // calculation, so a change made to the parent reaches them at the next one.
    if (line->ParentChart() != parent->ParentChart()) line->SetParentChart(parent->ParentChart());
    line->SetCustomVertAxis(parent->CustomVertAxis());
    line->SetVertAxis(parent->VertAxis());
    line->XValues().SetDateTime(parent->XValues().DateTime());
    line->AfterDrawValues = parent->AfterDrawValues;
    line->BeforeDrawValues = parent->BeforeDrawValues;
  }
  const AdxResult r = ComputeAdx(All(prices->DateValues()), All(prices->HighValues()),
                                 All(prices->LowValues()), All(prices->CloseValues()), Period());
  auto fill = [](TChartSeries &s, const XYPoints &points) {
    s.BeginUpdate();
    for (std::size_t i = 0; i < points.x.size(); ++i) s.AddXYValue(points.x[i], points.y[i]);
    s.EndUpdate();
  };
  fill(*up_, r.up);
  fill(*down_, r.down);
  // The parent series itself carries the ADX curve; up_ and down_ hold the two directional lines.
  for (std::size_t i = 0; i < r.adx.x.size(); ++i) parent->AddXYValue(r.adx.x[i], r.adx.y[i]);
}

// ---- RSI.

TRSIFunction::TRSIFunction(QObject *owner) : TVuzMovingFunction(owner) {
  HidesSourceList = true;
}

void TRSIFunction::SetStyle(TRSIStyle v) {
  if (v == style_) return;
  style_ = v;
  Recalculate();
}

bool TRSIFunction::AcceptsSource(const TChartSeries &series) const {
  return dynamic_cast<const TOHLCSeries *>(&series);
}

double TRSIFunction::Calculate(TChartSeries &source, int first, int last) {
  // Looking up a list by name is done once per source, not for every value; a different source
  // renews both pointers. The names must be those the TOHLCSeries constructor gives its lists.
  if (cached_.data() != &source) {
    close_ = &source.ValueListByName(Text(GalleryText::Close));
    open_ = &source.ValueListByName(Text(GalleryText::Open));
    cached_ = &source;
  }
  return RsiValue(All(*open_), All(*close_), first, last, style_);
}

// ---- Classes.

const TSeriesClass &OHLCSeriesClass() {
  // A local static is built on first use, so a class can point to its parent class whatever the
  // order of the calls, and its address stays the same for the whole run.
  static const TSeriesClass c{"TOHLCSeries", &ChartSeriesClass(), &MakeSeriesOf<TOHLCSeries>};
  return c;
}
const TSeriesClass &CandleSeriesClass() {
  static const TSeriesClass c{"TCandleSeries", &OHLCSeriesClass(), &MakeSeriesOf<TCandleSeries>};
  return c;
}
const TSeriesClass &VolumeSeriesClass() {
  static const TSeriesClass c{"TVolumeSeries", &ChartSeriesClass(), &MakeSeriesOf<TVolumeSeries>};
  return c;
}
const TFunctionClass &ADXFunctionClass() {
  static const TFunctionClass c{"TADXFunction", &VuzFunctionClass(), &MakeFunctionOf<TADXFunction>};
  return c;
}
const TFunctionClass &RSIFunctionClass() {
  static const TFunctionClass c{"TRSIFunction", &MovingFunctionClass(),
                                &MakeFunctionOf<TRSIFunction>};
  return c;
}

void RegisterFinancialClasses() {
  // All three series classes are made known, but only candles and volume also go through
  // RegisterSeriesClass; TOHLCSeries serves here as their common price base for candles.
  // UnregisterFinancialClasses names the same two series and both functions.
  for (const TSeriesClass *c : {&OHLCSeriesClass(), &CandleSeriesClass(), &VolumeSeriesClass()})
    AddKnownSeriesClass(*c);
  AddKnownFunctionClass(ADXFunctionClass());
  AddKnownFunctionClass(RSIFunctionClass());
  RegisterSeriesClass(CandleSeriesClass(), GalleryText::Candle, GalleryText::Financial, 1);
  RegisterSeriesClass(VolumeSeriesClass(), GalleryText::Volume, GalleryText::Financial, 1);
  RegisterFunctionClass(ADXFunctionClass(), GalleryText::ADX, GalleryText::Financial, 1);
  RegisterFunctionClass(RSIFunctionClass(), GalleryText::RSI, GalleryText::Financial, 1);
}

void UnregisterFinancialClasses() {
  UnregisterSeriesTypes({&CandleSeriesClass(), &VolumeSeriesClass()});
  UnregisterFunctionTypes({&ADXFunctionClass(), &RSIFunctionClass()});
}

}  // namespace tarv::chart
