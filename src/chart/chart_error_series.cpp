/*
 * Draws error whiskers around the points of a bar-type series, with or without the bars, and a
 * filled band between a high and a low value per point. Each kind of series keeps its extra value
 * per point in a second value list, which is filled through the list's temp value just before the
 * point itself is added. The extra values also widen the Y extremes, so that the axis range takes
 * them in. While drawing, pixel lengths come from the axes and end up in one shared whisker
 * routine, which the legend uses too. The band needs its points drawn in sequence, because each
 * call joins up with the pixels the previous call left behind.
 */
#include "chart/chart_error_series.h"

#include <algorithm>
#include <cmath>

#include "chart/chart_axis_panel.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "chart/core/series_functions.h"
#include "platform/rounding.h"

namespace tarv::chart {

// ---- Error series.

TCustomErrorSeries::TCustomErrorSeries(QObject *owner) : TBarSeries(owner) {
  Marks().SetVisible(false);
  // Any change to the pen reports back through PartChanged, so callers can edit ErrorPen() in
  // place.
  errorPen_ = std::make_unique<TChartPen>([this](TPersistent &) { PartChanged(); });
  errorValues_ = new TChartValueList(this, Text(GalleryText::StdError));
}

TCustomErrorSeries::~TCustomErrorSeries() = default;

TErrorBarSeries::TErrorBarSeries(QObject *owner) : TCustomErrorSeries(owner) {
  drawBars_ = true;
  errorStyle_ = essTop;
}

// Calls the base SetSeriesColor rather than the override, which would only write the same colour
// back into the pen.
void TCustomErrorSeries::SetErrorPen(const TChartPen &pen) {
  errorPen_->Assign(pen);
  if (!drawBars_) TBarSeries::SetSeriesColor(errorPen_->Color());
}

void TCustomErrorSeries::SetSeriesColor(TColor color) {
  TBarSeries::SetSeriesColor(color);
  if (!drawBars_) errorPen_->SetColor(color);
}

// The error has to be in the temp value before AddXYValue runs, since that call adds the point and
// carries no error argument.
int TCustomErrorSeries::AddErrorBar(double x, double y, double error, const std::string &label,
                                    TColor color) {
  errorValues_->SetTempValue(error);
  return AddXYValue(x, y, label, color);
}

// drawBars_ is not copied here: the constructors set it per class, so a plain error series filled
// from an error bar series keeps its own way of drawing.
void TCustomErrorSeries::AssignError(const TCustomErrorSeries &other) {
  SetErrorPen(*other.errorPen_);
  errorStyle_ = other.errorStyle_;
  errorWidth_ = other.errorWidth_;
  errorWidthUnits_ = other.errorWidthUnits_;
  AssignBar(other);
}

void TCustomErrorSeries::UseErrorPen(int index) {
  TCanvas3D &canvas = DrawCanvas();
  if (index == -1 || drawBars_)
    canvas.UsePen(*errorPen_);
  else
    canvas.UsePenWithColor(*errorPen_, ValueColor(index));
  // Gaps in a dashed pen then show what lies below instead of a background colour.
  canvas.SetBkMode(TRANSPARENT);
}

// Each whisker is a line from the point to p plus a cap across its end, reaching w / 2 to both
// sides. In 3D both parts lie in the MiddleZ plane. Only essTopBottom reads dB; the other styles
// use dT alone.
void TCustomErrorSeries::DrawError(TCanvas3D &canvas, int x, int y, int w, int dT, int dB,
                                   bool is3D) {
  const int half = w / 2;
  auto horizontal = [&](int p) {
    if (is3D) {
      canvas.HorizLineAtZ(x, p, y, MiddleZ);
      canvas.VertLineAtZ(p, y - half, y + half, MiddleZ);
    } else {
      canvas.HorizLine(x, p, y);
      canvas.VertLine(p, y - half, y + half);
    }
  };
  auto vertical = [&](int p) {
    if (is3D) {
      canvas.VertLineAtZ(x, y, p, MiddleZ);
      canvas.HorizLineAtZ(x - half, x + half, p, MiddleZ);
    } else {
      canvas.VertLine(x, y, p);
      canvas.HorizLine(x - half, x + half, p);
    }
  };
  switch (errorStyle_) {
    case essLeft: horizontal(x - dT); break;
    case essRight: horizontal(x + dT); break;
    case essLeftRight:
      horizontal(x - dT);
      horizontal(x + dT);
      break;
    case essTop: vertical(y - dT); break;
    case essBottom: vertical(y + dT); break;
    case essTopBottom:
      vertical(y - dB);
      vertical(y + dT);
      break;
  }
}

// The bar goes first so that the whisker lies on top of it. A zero error draws neither line nor
// cap.
void TCustomErrorSeries::DrawBar(int index, int startPos, int endPos) {
  if (drawBars_) TBarSeries::DrawBar(index, startPos, endPos);
  const double e = errorValues_->Value(index);
  if (!errorPen_->Visible() || e == 0) return;
  const TRect b = BarBounds;
  // The cap defaults to the bar's width, and an ErrorWidth of 0 keeps that. As a percentage, 50 on
  // a bar 20 pixels wide gives a cap of 10; in pixels the number is taken as it is.
  int w = b.Right - b.Left;
  if (errorWidth_ != 0)
    w = errorWidthUnits_ == ewuPixels ? errorWidth_
                                      : RoundToInt32Saturated(errorWidth_ * (b.Right - b.Left) * 0.01);
  const double value = YValue(index);
  int y = YValueToScreen(value);
  const int x = (b.Left + b.Right) / 2;
  int dT = 0, dB = 0;
  // The comparison relies on the enum order, where the three vertical styles follow the three
  // horizontal ones. Vertical styles use half the error on either side: with both ends shown,
  // value 50 and error 10 reach from 45 to 55. Each end is converted on its own, which stays right
  // on an axis that is not linear. Horizontal styles use the whole error as a length, and without
  // a horizontal axis that length stays 0.
  if (errorStyle_ >= essTop) {
    const double h = std::abs(e) / 2;
    dT = YValueToScreen(value + h) - y;
    dB = y - YValueToScreen(value - h);
  } else if (const TChartAxisCore *axis = ActiveHorizAxis()) {
    dT = axis->ValueSize(std::abs(e));
  }
  if (drawBars_ && value < YOrigin()) dT = -dT;
  UseErrorPen(index);
  // This must follow the length calculation above: dT and dB are measured from the value's own
  // pixel, and only the starting point moves to the 100 level.
  if (MultiBar() == mbStacked100) y = YValueToScreen(100);
  TCanvas3D &canvas = DrawCanvas();
  DrawError(canvas, x, y, w, dT, dB, canvas.Is3D());
}

// Keeps at least the pen's width free on the sides the whiskers point to. The larger of both
// margins wins; they are not added up.
void TCustomErrorSeries::GetHorizMargins(int &left, int &right) const {
  TBarSeries::GetHorizMargins(left, right);
  const int w = errorPen_->Width();
  if (errorStyle_ == essLeft || errorStyle_ == essLeftRight) left = std::max(left, w);
  if (errorStyle_ == essRight || errorStyle_ == essLeftRight) right = std::max(right, w);
}

void TCustomErrorSeries::GetVertMargins(int &top, int &bottom) const {
  TBarSeries::GetVertMargins(top, bottom);
  const int w = errorPen_->Width();
  if (errorStyle_ == essTop || errorStyle_ == essTopBottom) top = std::max(top, w);
  if (errorStyle_ == essBottom || errorStyle_ == essTopBottom) bottom = std::max(bottom, w);
}

// The spans look straight into the value lists without copying. The bar extremes must be asked for
// with the TBarSeries prefix, as the virtual MaxYValue and MinYValue call this method and would
// recurse without end.
Extremes TCustomErrorSeries::ErrorExtremesOf() const {
  const TChartValueList &ys = YValues();
  const std::span<const double> y(ys.Data(), static_cast<std::size_t>(ys.Count()));
  const std::span<const double> e(errorValues_->Data(), static_cast<std::size_t>(errorValues_->Count()));
  Extremes bars;
  if (drawBars_) bars = {TBarSeries::MinYValue(), TBarSeries::MaxYValue()};
  return ErrorExtremes(y, e, drawBars_, bars);
}

double TCustomErrorSeries::MaxYValue() const { return ErrorExtremesOf().max; }
double TCustomErrorSeries::MinYValue() const { return ErrorExtremesOf().min; }

void TCustomErrorSeries::DrawLegendShape(int index, const TRect &rect) {
  (void)index;
  UseErrorPen(-1);
  const int x = (rect.Left + rect.Right) / 2, y = (rect.Top + rect.Bottom) / 2;
  // The lines reach the rectangle's edges.
  int dT = 0, dB = 0;
  // Lengths are chosen to match the signs DrawError applies. For a rectangle from 10 to 30, x is
  // 20 and dT is 10, so essLeftRight draws to 10 and to 30.
  switch (errorStyle_) {
    case essLeft:
    case essLeftRight: dT = x - rect.Left; break;
    case essRight: dT = rect.Right - x; break;
    case essTop: dT = y - rect.Top; break;
    case essBottom: dT = rect.Bottom - y; break;
    case essTopBottom:
      dB = y - rect.Top;
      dT = rect.Bottom - y;
      break;
  }
  DrawError(DrawCanvas(), x, y, rect.Right - rect.Left, dT, dB, false);
}

void TCustomErrorSeries::PrepareForGallery(bool coloured) {
  TBarSeries::PrepareForGallery(coloured);
  errorPen_->SetColor(clRed);
  // The base setter leaves the pen alone. The override would paint the pen in the series colour
  // when no bars are drawn, and the red set above would be lost.
  TBarSeries::SetSeriesColor(coloured ? clBlue : clSilver);
  if (!coloured) errorPen_->SetColor(clWhite);
}

void TErrorBarSeries::PrepareForGallery(bool coloured) {
  ErrorPen().SetWidth(2);
  TCustomErrorSeries::PrepareForGallery(coloured);
}

void TCustomErrorSeries::AddSampleValues(int count, bool onlyMandatory) {
  (void)onlyMandatory;
  const SampleRange r = SampleRangeFor(count);
  const double range = r.yMax - r.yMin;
  // A single point has no spacing, and the test avoids dividing by zero.
  const double step = count > 1 ? (r.xMax - r.xMin) / (count - 1) : 0;
  const int whole = RoundToInt32Saturated(range);
  double x = r.xMin;
  for (int i = 0; i < count; ++i) {
    const double y = SampleRandom().Next(whole);
    // The divisor varies the error slightly: with a range of 100, a draw of 0 gives 5 and a draw
    // of 3 gives about 4.3.
    const double error = range / (20 + SampleRandom().Next(4));
    AddErrorBar(x, y, error);
    x += step;
  }
}

// ---- High-low series.

THighLowSeries::THighLowSeries(QObject *owner) : TChartSeries(owner) {
  CalcVisiblePoints = false;
  // clDefault lets each vertical line take its point's colour in DrawValue; any other colour is
  // used for all of them.
  Pen().SetColor(clDefault);
  Brush().SetStyle(bsClear);
  auto changed = [this](TPersistent &) { PartChanged(); };
  highPen_ = std::make_unique<TChartPen>(changed);
  lowPen_ = std::make_unique<TChartPen>(changed);
  lowBrush_ = std::make_unique<TChartBrush>(changed);
  // With both brushes clear no band is filled until a brush style is set.
  lowBrush_->SetStyle(bsClear);
  lowValues_ = new TChartValueList(this, Text(GalleryText::Low));
}

THighLowSeries::~THighLowSeries() = default;

// Works like AddErrorBar: the low value must be waiting in its list before the point is added.
// High and low are not compared or swapped.
int THighLowSeries::AddHighLow(double x, double high, double low) {
  lowValues_->SetTempValue(low);
  return AddXYValue(x, high);
}

void THighLowSeries::AssignHighLow(const THighLowSeries &other) {
  highPen_->Assign(*other.highPen_);
  lowPen_->Assign(*other.lowPen_);
  lowBrush_->Assign(*other.lowBrush_);
  transparency_ = other.transparency_;
  AssignSeries(other);
}

bool THighLowSeries::IsValidSeriesSource(const TChartSeries &source) const {
  return dynamic_cast<const THighLowSeries *>(&source) && TChartSeries::IsValidSeriesSource(source);
}

// An override set through SetDrawingCanvas wins; without one the series must have a parent chart.
TCanvas3D &THighLowSeries::DrawCanvas() const {
  if (canvasOverride_) return *canvasOverride_;
  return ParentChart()->Canvas();
}

// Call for index i fills the band from the previous point and then draws the previous point's
// vertical, so neither neighbouring band can cover that line. With points 0, 1 and 2, call 0 only
// stores its pixels, call 1 draws band 0-1 and vertical 0, and call 2 draws band 1-2 and verticals
// 1 and 2.
void THighLowSeries::DrawValue(int index) {
  TCanvas3D &canvas = DrawCanvas();
  const bool is3D = canvas.Is3D();
  const int x = XScreenPos(index);
  const int yH = YScreenPos(index);
  const int yL = YValueToScreen(lowValues_->Value(index));
  auto line = [&](TPoint a, TPoint b) {
    if (is3D)
      canvas.LineBetweenAtZ(a, b, MiddleZ);
    else
      canvas.DrawLineBetween(a, b);
  };
  // The vertical line of a point in the element pen.
  auto vertical = [&](const PixelPoint &p, TColor c) {
    canvas.UsePenWithColor(Pen(), Pen().Color() == clDefault ? c : Pen().Color());
    canvas.SetBkMode(TRANSPARENT);
    line({p.x, p.high}, {p.x, p.low});
  };
  if (index != FirstDrawnIndex() && index > 0) {
    const PixelPoint prev = PreviousPoint;
    const TColor c = ValueColor(index - 1);
    // A null at either end drops the band and both edge lines, yet a valid previous point still
    // gets its vertical below.
    if (!IsNoValue(index) && !IsNoValue(index - 1)) {
      // The current point picks the brush while the previous one gives the colour. Equal high and
      // low values count as the low case.
      TChartBrush &brush = YValue(index) > lowValues_->Value(index) ? Brush() : *lowBrush_;
      if (brush.Style() != bsClear) {
        // The corners run round the outline, down one side and up the other; any crosswise order
        // would fold the shape over itself.
        const TPoint quad[4] = {{prev.x, prev.high}, {prev.x, prev.low}, {x, yL}, {x, yH}};
        canvas.UseBrush(brush, c);
        canvas.SetPenStyle(psClear);
        std::unique_ptr<TVuzBlend> blend;
        if (transparency_ != 0) {
          TPoint shown[4];
          // The blend needs bounds in screen pixels, so in 3D the corners are projected first. It
          // has to start before the fill and be finished after it.
          for (int k = 0; k < 4; ++k) shown[k] = is3D ? canvas.ProjectPointAtZ(quad[k], MiddleZ) : quad[k];
          blend = canvas.StartTransparency(PolygonBounds(shown, 4), transparency_);
        }
        if (is3D)
          canvas.QuadPointsAtZ(quad, MiddleZ);
        else
          canvas.Polygon(quad, 4);
        if (blend) canvas.FinishTransparency(std::move(blend));
      }
      if (highPen_->Visible()) {
        canvas.UsePen(*highPen_);
        line({prev.x, prev.high}, {x, yH});
      }
      if (lowPen_->Visible()) {
        canvas.UsePen(*lowPen_);
        line({prev.x, prev.low}, {x, yL});
      }
    }
    if (Pen().Visible()) {
      if (!IsNoValue(index - 1)) vertical(prev, c);
      const int lastDrawn = DrawValuesForward() ? LastValueIndex() : FirstValueIndex();
      if (index == lastDrawn && !IsNoValue(index)) vertical({x, yH, yL}, ValueColor(index));
    }
  }
  // Stored even for a null point; the null tests of the next call decide whether it is used.
  PreviousPoint = {x, yH, yL};
}

// The first pass tests the projected bands, last corner pair against current, and returns the
// right-hand point of the band hit. If none is hit, the mouse is mapped back to the MiddleZ plane
// and tested against the high line, where a hit on a segment returns its left-hand point. Without
// a chart the plain screen positions are compared.
int THighLowSeries::PointAtScreen(int x, int y) {
  const int first = FirstValueIndex(), last = LastValueIndex();
  if (first < 0 || last < 0) return -1;
  TCanvas3D *canvas = ParentChart() ? &DrawCanvas() : nullptr;
  auto project = [&](TPoint p) { return canvas ? canvas->ProjectPointAtZ(p, MiddleZ) : p; };
  const TPoint mouse{x, y};
  TPoint prevHigh{}, prevLow{};
  for (int i = first; i <= last; ++i) {
    const int px = XScreenPos(i);
    const TPoint high = project({px, YScreenPos(i)});
    const TPoint low = project({px, YValueToScreen(lowValues_->Value(i))});
    if (i > first) {
      const TPoint band[4] = {prevHigh, prevLow, low, high};
      if (PointInPolygon(mouse, band, 4)) return i;
    }
    prevHigh = high;
    prevLow = low;
  }
  TPoint m = mouse;
  if (canvas) canvas->UnprojectPoint(m.x, m.y, MiddleZ);
  TPoint previous{};
  for (int i = first; i <= last; ++i) {
    const TPoint high{XScreenPos(i), YScreenPos(i)};
    if (high == m) return i;
    if (i > first && PointOnLine(m, previous, high)) return i - 1;
    previous = high;
  }
  return -1;
}

// Both lists count for either extreme, because a low value may lie above its high value.
double THighLowSeries::MaxYValue() const {
  return std::max(YValues().MaxValue(), lowValues_->MaxValue());
}

double THighLowSeries::MinYValue() const {
  return std::min(YValues().MinValue(), lowValues_->MinValue());
}

std::vector<std::string> THighLowSeries::ListSubStyles() const {
  return {Text(EngineText::Normal), Text(EngineText::Filled), Text(EngineText::NoLines),
          Text(GalleryText::NoHigh), Text(GalleryText::NoLow)};
}

// The indexes follow the order of ListSubStyles. Index 0 and unknown ones change nothing, and no
// case undoes the effect of another.
void THighLowSeries::ApplySubStyle(int index) {
  switch (index) {
    case 1: Brush().SetStyle(bsSolid); break;
    case 2: Pen().SetVisible(false); break;
    case 3: highPen_->SetVisible(false); break;
    case 4: lowPen_->SetVisible(false); break;
    default: break;
  }
}

void THighLowSeries::AddSampleValues(int count, bool onlyMandatory) {
  (void)onlyMandatory;
  const SampleRange r = SampleRangeFor(count);
  const double range = r.yMax - r.yMin;
  const double step = count > 1 ? (r.xMax - r.xMin) / (count - 1) : 0;
  const int fifth = RoundToInt32Saturated(range / 5);
  double h = SampleRandom().Next(RoundToInt32Saturated(range));
  double x = r.xMin;
  for (int i = 0; i < count; ++i) {
    // The high value walks at random: with a range of 100, each step adds a draw from 20 less 10.
    // The low value then lies up to a fifth of the range beneath it.
    h += SampleRandom().Next(fifth) - range / 10;
    const double low = h - SampleRandom().Next(fifth);
    AddHighLow(x, h, low);
    x += step;
  }
}

// ---- Classes.

const TSeriesClass &ErrorBarSeriesClass() {
  // A local static is built on first use, so the parent class it refers to exists by then whatever
  // the order of start-up.
  static const TSeriesClass c{"TErrorBarSeries", &BarSeriesClass(), &MakeSeriesOf<TErrorBarSeries>};
  return c;
}
const TSeriesClass &ErrorSeriesClass() {
  static const TSeriesClass c{"TErrorSeries", &BarSeriesClass(), &MakeSeriesOf<TErrorSeries>};
  return c;
}
const TSeriesClass &HighLowSeriesClass() {
  static const TSeriesClass c{"THighLowSeries", &ChartSeriesClass(), &MakeSeriesOf<THighLowSeries>};
  return c;
}

void RegisterErrorSeries() {
  // The classes are made known before their gallery entries are registered.
  for (const TSeriesClass *c : {&ErrorBarSeriesClass(), &ErrorSeriesClass(), &HighLowSeriesClass()})
    AddKnownSeriesClass(*c);
  RegisterSeriesClass(ErrorBarSeriesClass(), GalleryText::ErrorBar, GalleryText::Stats, 1);
  RegisterSeriesClass(ErrorSeriesClass(), GalleryText::Error, GalleryText::Stats, 1);
  RegisterSeriesClass(HighLowSeriesClass(), GalleryText::HighLow, GalleryText::Stats, 1);
}

void UnregisterErrorSeries() {
  UnregisterSeriesTypes({&ErrorBarSeriesClass(), &ErrorSeriesClass(), &HighLowSeriesClass()});
}

}  // namespace tarv::chart
