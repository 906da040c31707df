/*
 * Draws line, point and area series, upright or sideways, and answers clicks, axis extremes,
 * legend symbols and marks for them. DrawAllValues caches the stacked sums, then runs up to three
 * passes: shadow, outline and the series itself. Within a pass, DrawValue turns one point into
 * pixels and joins it to the previous one, whose position, base and colour are carried in OldX,
 * OldY, OldBottomPos and OldColor. The points must therefore arrive in drawing order, after
 * StartPass has cleared that state. The derived classes mostly set defaults, place marks and list
 * gallery styles.
 */
#include "chart/chart_line_series.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "chart/chart_axis_panel.h"
#include "chart/core/axis_math.h"
#include "chart/core/chart_utility.h"

namespace tarv::chart {

// The cast to unsigned keeps the array index in range for negative input too: 7 gives slot 1,
// bsVertical, and -1 wraps to 4294967295, whose remainder by 6 is 3, bsBDiagonal.
TBrushStyle PatternForIndex(int i) {
  static constexpr TBrushStyle kPatterns[6] = {bsHorizontal, bsVertical, bsFDiagonal,
                                               bsBDiagonal,  bsCross,    bsDiagCross};
  return kPatterns[static_cast<unsigned>(i) % 6];
}

// ---- TCustomSeries.

TCustomSeries::TCustomSeries(QObject* owner) : TChartSeries(owner) {
  // The parts share one callback that holds a raw pointer to the series. That works because the
  // series owns the parts, so none of them outlives it.
  auto repaint = [this](TPersistent&) { PartChanged(); };
  areaBrush_ = std::make_unique<TChartBrush>(repaint);
  areaLinesPen_ = std::make_unique<TChartPen>(repaint);
  outline_ = std::make_unique<TChartHiddenPen>(repaint);
  shadow_ = std::make_unique<TVuzShadow>(repaint);
  gradient_ = std::make_unique<TVuzGradient>(repaint);
  pointer_ = std::make_unique<TSeriesPointer>(nullptr, this);
  DrawBetweenPoints = true;
}

TCustomSeries::~TCustomSeries() = default;

void TCustomSeries::SetParentChart(TCustomAxisPanel* chart) {
  TChartSeries::SetParentChart(chart);
  pointer_->SetParentPanel(chart);
}

// The override wins when it is set, and then no chart is needed. Without one the parent chart is
// dereferenced unchecked, so the series must already belong to a chart.
TCanvas3D& TCustomSeries::DrawCanvas() const {
  if (canvasOverride_) return *canvasOverride_;
  return ParentChart()->Canvas();
}

void TCustomSeries::SetColorEachPoint(bool v) { TChartSeries::SetColorEachPoint(v); }

// During a shadow or outline pass passColor_ replaces the real colours. A point coloured clNone
// keeps clNone even then, so the drawing code still recognises it in those passes.
TColor TCustomSeries::ValueColor(int index) const {
  const TColor c = TChartSeries::ValueColor(index);
  return passColor_ != clNone && c != clNone ? passColor_ : c;
}

// The test runs both ways, so a series and one of a derived class count as one family whichever of
// them asks.
bool TCustomSeries::SameFamily(const TChartSeries& other) const {
  if (HoldsClassOf(other)) return true;
  const auto* o = dynamic_cast<const TCustomSeries*>(&other);
  return o && o->HoldsClassOf(*this);
}

void TCustomSeries::SetStacked(TCustomSeriesStack v) {
  if (stacked_ == v) return;
  stacked_ = v;
  if (TCustomAxisPanel* chart = ParentChart()) {
    for (PanelSeries* s : chart->SeriesList()) {
      // Series of this class or of one of its ancestors follow.
      auto* other = dynamic_cast<TCustomSeries*>(s);
      if (other && other != this && other->HoldsClassOf(*this)) other->stacked_ = v;
    }
  }
  PartChanged();
}

// A stacked series takes the current slot without advancing the counter, so the next one can share
// it: a counter of 2 gives Z order 2 and stays 2, while -1 is raised to 0 first.
void TCustomSeries::CalcZOrder(int& counter) {
  if (stacked_ == cssNone) {
    TChartSeries::CalcZOrder(counter);
    return;
  }
  // The first series of the chart has no slot to share: it opens one, so the
  // chart's depth counts it.
  counter = std::max(counter, 0);
  SetZOrder(counter);
}

// ---- Positions.

double TCustomSeries::SumStackedValues(int index, bool all) const {
  // The cache answers only between CacheStackedSums and the end of DrawAllValues. At other times,
  // as for clicks and extremes, the sum is worked out from the live values.
  if (stackedCached_ && index >= 0 && static_cast<std::size_t>(index) < stackedAll_.size()) {
    return all ? stackedAll_[static_cast<std::size_t>(index)] : stackedBelow_[static_cast<std::size_t>(index)];
  }
  double sum = 0;
  TCustomAxisPanel* chart = ParentChart();
  if (!chart || index < 0 || index >= PointCount()) return 0;
  const double v = MandatoryValue(index);
  for (PanelSeries* s : chart->SeriesList()) {
    if (!all && s == this) break;
    auto* other = dynamic_cast<TChartSeries*>(s);
    if (!other || !other->Active() || !SameFamily(*other) || other->PointCount() <= index) continue;
    const double w = other->MarkValue(index);
    if ((v >= 0 && w > 0) || (v < 0 && w < 0)) sum += w;
  }
  return sum;
}

// Saves walking the chart's series again for each position asked for during the passes. The totals
// are filled for cssStack100 alone; under cssStack they stay zero, and CalcStackedPos does not ask
// for them there.
void TCustomSeries::CacheStackedSums() {
  // The flag must be down while the arrays are filled. Otherwise SumStackedValues would hand back
  // the zeros just assigned.
  stackedCached_ = false;
  if (stacked_ != cssStack && stacked_ != cssStack100) return;
  const int n = PointCount();
  stackedBelow_.assign(static_cast<std::size_t>(n), 0);
  stackedAll_.assign(static_cast<std::size_t>(n), 0);
  for (int i = 0; i < n; ++i) {
    stackedBelow_[static_cast<std::size_t>(i)] = SumStackedValues(i, false);
    if (stacked_ == cssStack100) stackedAll_[static_cast<std::size_t>(i)] = SumStackedValues(i, true);
  }
  stackedCached_ = true;
}

// Gives the pixel for a value placed on top of the series beneath. Under cssStack100 the value
// axis carries percentages: with 30 beneath, a value of 20 and a total of 200, the position is
// that of (30 + 20) * 100 / 200 = 25.
int TCustomSeries::CalcStackedPos(int index, double value) const {
  const TChartAxisCore* axis = MandatoryAxis();
  const int end = axis ? axis->EndPixel() : 0;
  if (stacked_ == cssStack) {
    return std::min(end, CalcPosValue(SumStackedValues(index, false) + value));
  }
  const double total = SumStackedValues(index, true);
  // A zero total would divide by zero, so such a point sits at the end pixel of the axis.
  if (total == 0) return end;
  return CalcPosValue((SumStackedValues(index, false) + value) * 100 / total);
}

// Stacking moves only the coordinate along the value axis, which is X for a sideways series and Y
// in CalcYPos for an upright one. The shift is zero except during the shadow pass.
int TCustomSeries::CalcXPos(int index) const {
  const bool stacked = stacked_ == cssStack || stacked_ == cssStack100;
  if (stacked && !YMandatory()) return CalcStackedPos(index, XValue(index)) + shiftX_;
  return XScreenPos(index) + shiftX_;
}

int TCustomSeries::CalcYPos(int index) const {
  const bool stacked = stacked_ == cssStack || stacked_ == cssStack100;
  if (stacked && YMandatory()) return CalcStackedPos(index, YValue(index)) + shiftY_;
  return YScreenPos(index) + shiftY_;
}

// The pixel where the band under a point begins. In a stack it is the position of value 0 on top
// of the series beneath, which is their upper edge; otherwise it is the end of the value axis
// where low values lie, swapped when the axis is inverted.
int TCustomSeries::OriginPosition(int index) const {
  if (stacked_ == cssStack || stacked_ == cssStack100) return CalcStackedPos(index, 0);
  if (YMandatory()) {
    const TChartAxisCore* v = ActiveVertAxis();
    if (!v) return 0;
    return (v->Inverted() ? v->StartPixel() : v->EndPixel()) + shiftY_;
  }
  const TChartAxisCore* h = ActiveHorizAxis();
  if (!h) return 0;
  return (h->Inverted() ? h->EndPixel() : h->StartPixel()) + shiftX_;
}

// ---- Extremes.

namespace {

// Sub-style captions are engine texts, so a language change shows in the gallery.
std::vector<std::string> SubStyleTexts(std::initializer_list<EngineText> ids) {
  std::vector<std::string> names;
  for (EngineText id : ids) names.push_back(Text(id));
  return names;
}

// The list extreme widened by the stacked sums of every point.
template <class Pick>
double StackedExtreme(const TCustomSeries& s, double listValue, bool vertical, Pick pick) {
  double r = listValue;
  for (int i = 0; i < s.PointCount(); ++i) {
    r = pick(r, s.SumStackedValues(i, false) + (vertical ? s.YValue(i) : s.XValue(i)));
  }
  return r;
}

double Larger(double a, double b) { return std::max(a, b); }
double Smaller(double a, double b) { return std::min(a, b); }

}  // namespace

// A 100 percent stack has a percentage scale, so its value axis runs from 0 to 100 whatever the
// data holds. The same rule is applied to X for sideways series.
double TCustomSeries::MaxYValue() const {
  if (YMandatory() && stacked_ == cssStack100) return 100;
  if (YMandatory() && stacked_ == cssStack) return StackedExtreme(*this, TChartSeries::MaxYValue(), true, Larger);
  return TChartSeries::MaxYValue();
}

double TCustomSeries::MinYValue() const {
  if (YMandatory() && stacked_ == cssStack100) return 0;
  if (YMandatory() && stacked_ == cssStack) return StackedExtreme(*this, TChartSeries::MinYValue(), true, Smaller);
  return TChartSeries::MinYValue();
}

double TCustomSeries::MaxXValue() const {
  if (!YMandatory() && stacked_ == cssStack100) return 100;
  if (!YMandatory() && stacked_ == cssStack) return StackedExtreme(*this, TChartSeries::MaxXValue(), false, Larger);
  return TChartSeries::MaxXValue();
}

double TCustomSeries::MinXValue() const {
  if (!YMandatory() && stacked_ == cssStack100) return 0;
  return TChartSeries::MinXValue();
}

// ---- Margins.

int TCustomSeries::MarksOffset() const { return MarksCallout().Length() + MarksCallout().Distance(); }

// Only ever raises the margins. With a stairs pen of width 3 and a visible outline of width 5, a
// margin of 2 becomes 5 and one of 8 stays 8. A series that draws no line needs no such room.
void TCustomSeries::RaiseLineMargins(int& a, int& b) const {
  if (!drawLine_) return;
  int least = 0;
  if (stairs_) least = const_cast<TCustomSeries&>(*this).LinePen().Width();
  if (outline_->Visible()) least = std::max(least, outline_->Width());
  a = std::max(a, least);
  b = std::max(b, least);
}

void TCustomSeries::GetHorizMargins(int& left, int& right) const {
  left = right = 0;
  pointer_->CalcHorizMargins(left, right);
  RaiseLineMargins(left, right);
  if (MarksVisible() && !YMandatory()) right = std::max(left, MarksOffset());
}

void TCustomSeries::GetVertMargins(int& top, int& bottom) const {
  top = bottom = 0;
  pointer_->CalcVertMargins(top, bottom);
  RaiseLineMargins(top, bottom);
  if (MarksVisible() && YMandatory()) top = std::max(bottom, MarksOffset());
  if (lineHeight_ > 0 && !drawArea_ && ParentChart() && ParentChart()->View3D()) bottom = lineHeight_;
}

// ---- Drawing.

void TCustomSeries::PrepareLinePen(TCanvas3D& canvas, TColor color) {
  if (canvas.GetMonochrome()) color = clWhite;
  if (canvas.Is3D()) {
    if (Brush().HasImage()) {
      canvas.SetBrush(BrushState{color, bsSolid, &Brush().Image()});
    } else {
      canvas.SetBrush(BrushState{color, Brush().Style(), nullptr});
    }
    canvas.UsePen(LinePen());
    return;
  }
  canvas.SetBrushStyle(bsClear);
  canvas.UsePenWithColor(LinePen(), color);
}

TSeriesPointerStyle TCustomSeries::PointStyle(int index) {
  return OnGetPointerStyle ? OnGetPointerStyle(*this, index) : pointer_->Style();
}

void TCustomSeries::DrawPointer(int x, int y, TColor color, int index) {
  TSeriesPointer& p = *pointer_;
  if (!p.Visible()) return;
  TCanvas3D& canvas = DrawCanvas();
  p.PrepareCanvas(canvas, color);
  // Sizes and colour are stored before PointStyle runs the user's handler, while the draw call
  // reads them afterwards. A handler can thus change them for this one marker, and
  // RestoreSavedSizes ends that change before the next one.
  p.SavedHorizSize = p.HorizSize();
  p.SavedVertSize = p.VertSize();
  p.SavedColor = color;
  const TSeriesPointerStyle style = PointStyle(index);
  p.DrawPointer(canvas, canvas.Is3D(), x, y, p.HorizSize(), p.VertSize(), p.SavedColor, style);
  p.RestoreSavedSizes();
}

int TCustomSeries::EntryPosition(int index) const {
  // The value at the chart's entry edge between points index - 1 and index, on
  // the value axis: the height of a vertical series, the X of a horizontal one.
  const bool vertical = YMandatory();
  const TChartAxisCore* along = vertical ? ActiveHorizAxis() : ActiveVertAxis();
  const TChartAxisCore* v = MandatoryAxis();
  const int previous = vertical ? CalcYPos(index - 1) : CalcXPos(index - 1);
  if (!along || !v) return previous;
  // OldX or OldY must already hold the chart edge, since this turns it back into an axis value.
  // The shift is taken off first because the axis knows nothing of the shadow's offset.
  const double e = vertical ? along->PixelToValue(OldX - shiftX_) : along->PixelToValue(OldY - shiftY_);
  const double x0 = vertical ? XValue(index - 1) : YValue(index - 1);
  const double x1 = vertical ? XValue(index) : YValue(index);
  const double y0 = vertical ? YValue(index - 1) : XValue(index - 1);
  const double y1 = vertical ? YValue(index) : XValue(index);
  // Two points at the same place along the axis leave no slope, and the divisions below would be
  // by zero.
  if (x1 == x0) return previous;
  double y;
  // The interpolation follows the scale, so that the entry point lies on the straight line seen on
  // screen. On a linear axis, points (0, 10) and (4, 30) with the edge at 1 give 15. On a
  // logarithmic one, (0, 1) and (2, 100) with the edge at 1 give 10, the middle in log space.
  if (v->Logarithmic() && v->SignedLogActive()) {
    const double c = v->SignedLogConstant();
    y = AxisSignedLogInverse(AxisSignedLog(y0, c) + (e - x0) * (AxisSignedLog(y1, c) - AxisSignedLog(y0, c)) / (x1 - x0), c);
  } else if (v->Logarithmic()) {
    y = std::exp(std::log(y0) + (e - x0) * (std::log(std::fabs(y1)) - std::log(y0)) / (x1 - x0));
  } else {
    y = y0 + (e - x0) * (y1 - y0) / (x1 - x0);
  }
  return CalcPosValue(y) + (vertical ? shiftY_ : shiftX_);
}

// Draws one point and its link to the previous one, then stores its own position, base and colour
// for the next call. The first point of a pass is special, because its link may come from a point
// that is not drawn itself.
void TCustomSeries::DrawValue(int index) {
  TCanvas3D& canvas = DrawCanvas();
  const TColor c = ValueColor(index);
  const int x = CalcXPos(index);
  const int y = CalcYPos(index);
  if (canvas.Pen().color != clBlack) {
    PenState pen = canvas.Pen();
    pen.color = clBlack;
    canvas.SetPen(pen);
  }
  canvas.SetBrushColor(c);
  // At the start of a pass, or after a point coloured clNone, the old position becomes the point's
  // own. The segment then has no length and DrawLineSegment draws no line, which leaves the gap.
  if (OldColor == clNone) {
    OldX = x;
    OldY = y;
  }
  BottomPos = OriginPosition(index);
  const bool forward = passForward_;
  const int first = passFirst_;
  const bool isLast = forward ? index == LastValueIndex() : index == FirstValueIndex();
  if (index == first) {
    if (dark3D_) {
      const int dx = ParentChart() ? ParentChart()->SeriesDepthX : 0;
      const int dy = ParentChart() ? ParentChart()->SeriesDepthY : 0;
      // The steepness of the chart's depth direction on screen, which DrawLineSegment compares
      // with each segment to shade the steep ones. A depth of 10 across and 5 up gives 0.5, and no
      // depth across gives 1 instead of a division by zero.
      SlopeRatio = dx == 0 ? 1.0 : std::fabs(static_cast<double>(dy) / dx);
    }
    // An earlier point exists outside the drawn range, so the series has to enter from it. An area
    // starts at that point's true position, while a line starts at the chart edge.
    if (forward && index > 0) {
      if (drawArea_) {
        OldX = CalcXPos(index - 1);
        OldY = CalcYPos(index - 1);
        OldBottomPos = OriginPosition(index - 1);
      } else if (YMandatory()) {
        const TChartAxisCore* h = ActiveHorizAxis();
        const TRect r = ParentChart() ? ParentChart()->ChartRectangle : TRect{};
        OldX = (h && h->Inverted() ? r.Right : r.Left) + shiftX_;
        // OldX has to be set before this line, because EntryPosition reads it as the edge. Stairs
        // need no interpolation, as they stay level at the previous value until the next step.
        OldY = stairs_ ? CalcYPos(index - 1) : EntryPosition(index);
      } else {
        // Across for a series along the vertical axis: it enters at the bottom
        // edge (the top one when that axis is inverted).
        const TChartAxisCore* v = ActiveVertAxis();
        const TRect r = ParentChart() ? ParentChart()->ChartRectangle : TRect{};
        OldY = (v && v->Inverted() ? r.Top : r.Bottom) + shiftY_;
        OldX = stairs_ ? CalcXPos(index - 1) : EntryPosition(index);
      }
      if (ValueColor(index - 1) != clNone) {
        OldColor = ValueColor(index - 1);
        // The last argument is false because the old position is an entry point, where no marker
        // belongs. The first point's own marker follows below.
        DrawLineSegment(index, x, y, c, false);
      }
    }
    if ((isLast || (forward && pointer_->Visible())) && !(c != clNone && MarkerDrawnAgain(index)))
      DrawPointer(x, y, c == clNone ? pointer_->Color() : c, index);
    // Closes the band at its first point on an accelerated 3-D canvas. The closing face at the
    // other end comes from DrawAreaSlice.
    if (drawArea_ && canvas.Is3D() && canvas.IsAccelerated()) DrawAreaEdge(canvas, x, y);
  } else {
    DrawLineSegment(index, x, y, c, true);
  }
  OldX = x;
  OldY = y;
  OldBottomPos = BottomPos;
  OldColor = c;
}

void TCustomSeries::DrawLineSegment(int index, int x, int y, TColor c, bool withSymbols) {
  TCanvas3D& canvas = DrawCanvas();
  // A segment without length draws neither line nor band, but the markers further down are still
  // drawn.
  const bool moved = !(x == OldX && y == OldY);
  const bool is3D = canvas.Is3D();
  if (moved) {
    if (is3D && (drawArea_ || drawLine_)) {
      canvas.UsePen(LinePen());
      const TColor brush = (colorEachLine_ || drawArea_) ? AreaColorOf(c) : DrawColor();
      canvas.SetBrush(BrushState{brush, Brush().Style(), Brush().HasImage() ? &Brush().Image() : nullptr});
      const int dark = ChartCanvasSettings().darkAmount1;
      // For an upright series going from (10, 50) to (20, 30), normal stairs turn at (20, 50),
      // across and then up, and inverted ones turn at (10, 30), up and then across.
      if (stairs_) {
        // The riser of normal stairs, the first plane of inverted ones, is shaded.
        // A horizontal series steps across first where a vertical one rises.
        const TPoint corner = invertedStairs_ != IsHorizontalSeries() ? TPoint{OldX, y} : TPoint{x, OldY};
        if (dark3D_ && invertedStairs_) canvas.DarkenBrush(brush, dark);
        canvas.DepthPlane({OldX, OldY}, corner, StartZ, EndZ);
        canvas.SetBrushColor(brush);
        if (dark3D_ && !invertedStairs_) canvas.DarkenBrush(brush, dark);
        canvas.DepthPlane(corner, {x, y}, StartZ, EndZ);
        canvas.SetBrushColor(brush);
      } else {
        const bool last = index == (passForward_ ? LastValueIndex() : FirstValueIndex());
        // A line with height gets a front wall hanging lineHeight_ pixels below it. The last point
        // of the pass also gets an end face, since no further segment will cover that side.
        if (lineHeight_ >= 1 && !drawArea_) {
          canvas.QuadAtZ({x, y}, {OldX, OldY}, {OldX, OldY + lineHeight_}, {x, y + lineHeight_}, StartZ);
          if (last) canvas.RectAtX(x, y, y + lineHeight_, StartZ, EndZ);
        }
        int lower = 0;
        // Screen Y grows downwards, so a positive quotient means a line rising to the right. From
        // (0, 100) to (10, 90) it is 1, steeper than a SlopeRatio of 0.5, so the plane is
        // darkened, and for a line with height it moves down to the wall's lower edge.
        if (dark3D_ && !canvas.IsAccelerated() && x != OldX && SlopeRatio != 0 &&
            static_cast<double>(OldY - y) / (x - OldX) > SlopeRatio) {
          canvas.DarkenBrush(brush, dark);
          if (lineHeight_ >= 1) lower = lineHeight_;
        }
        if (canvas.GetMonochrome()) canvas.SetBrushColor(clWhite);
        canvas.DepthPlane({OldX, OldY + lower}, {x, y + lower}, StartZ, EndZ);
        canvas.SetBrushColor(brush);
      }
    }
    if (drawArea_) {
      canvas.SetBrushColor(AreaColorOf(c));
      // With no colour of its own, or when hidden, the area lines pen passes on the point's
      // colour.
      const TColor linesColor = areaLinesPen_->Color() == clDefault || !areaLinesPen_->Visible()
                                    ? c
                                    : areaLinesPen_->Color();
      canvas.UsePenWithColor(*areaLinesPen_, linesColor);
      DrawAreaSlice(canvas, index, x, y, c);
    } else if (!is3D && drawLine_) {
      PrepareLinePen(canvas, ColorEachPoint() && colorEachLine_ ? c : DrawColor());
      if (stairs_) {
        DrawStairLines(canvas, x, y);
      } else if (OldColor != clNone) {
        canvas.DrawLine(OldX, OldY, x, y);
      }
    }
  }
  if (!withSymbols) return;
  // The new segment has just been drawn over the previous marker, so that marker is drawn again to
  // lie on top of the line's end.
  if (OldColor != clNone) DrawPointer(OldX, OldY, OldColor, index - 1);
  if (c != clNone) {
    if (!MarkerDrawnAgain(index)) DrawPointer(x, y, c, index);
  } else if (index > 0 && ValueColor(index - 1) != clNone) {
    DrawPointer(x, y, index + 1 < PointCount() ? ValueColor(index + 1) : pointer_->Color(), index);
  } else {
    DrawPointer(x, y, OldColor != clNone ? OldColor : pointer_->Color(), index);
  }
}

void TCustomSeries::DrawAreaEdge(TCanvas3D& canvas, int x, int y) {
  // Across the band at the point, between the series' depths.
  if (IsHorizontalSeries()) {
    canvas.RectAtY(BottomPos, y, x, StartZ, EndZ);
  } else {
    canvas.RectAtX(x, y, BottomPos, StartZ, EndZ);
  }
}

void TCustomSeries::DrawStairLines(TCanvas3D& canvas, int x, int y) {
  canvas.MovePenTo(OldX, OldY);
  if (invertedStairs_) {
    canvas.LineToPoint(OldX, y);
  } else {
    canvas.LineToPoint(x, OldY);
  }
  canvas.LineToPoint(x, y);
}

void TCustomSeries::DrawAreaSlice(TCanvas3D& canvas, int index, int x, int y, TColor c) {
  TChartBrush& brush = *areaBrush_;
  TColor back = brush.Color() == clDefault ? DrawColor() : brush.Color();
  const TColor fill = AreaColorOf(c);
  // An image pattern in the same colour as its background would not show, so the background turns
  // white.
  if (brush.HasImage() && back == fill) back = clWhite;
  // The pen is put back after AssignBrushContrast, so that the band's border is drawn with the pen
  // DrawLineSegment chose.
  const PenState pen = canvas.Pen();
  AssignBrushContrast(canvas, fill, brush, back);
  canvas.SetPen(pen);
  const bool horizontal = IsHorizontalSeries();
  const bool is3D = canvas.Is3D();
  if (is3D && index == (passForward_ ? LastValueIndex() : FirstValueIndex())) DrawAreaEdge(canvas, x, y);
  std::unique_ptr<TVuzBlend> blend;
  // A stairs band is a plain rectangle per step. From (10, 50) to (20, 30) with the base at 100,
  // normal stairs fill from 50 to 100 and inverted ones from 30 to 100, both from X 10 to 21. The
  // extra pixel overlaps the next step, which starts at 20, and min and max keep the rectangle
  // upright when the value lies on the other side of the base.
  if (stairs_) {
    TRect r;
    if (!horizontal) {
      const int height = invertedStairs_ ? y : OldY;
      const int origin = invertedStairs_ ? BottomPos : OldBottomPos;
      r = {OldX, std::min(height, origin), x + 1, std::max(height, origin)};
    } else {
      const int width = invertedStairs_ ? x : OldX;
      const int origin = invertedStairs_ ? BottomPos : OldBottomPos;
      r = {std::min(width, origin), OldY, std::max(width, origin), y + 1};
    }
    // Drawing between StartTransparency and FinishTransparency is blended as one. With no
    // transparency the blend pointer stays null and the finishing call is skipped.
    if (transparency_ > 0) blend = canvas.StartTransparency(r, transparency_);
    if (canvas.Is3D()) {
      canvas.RectAtZ(r, StartZ);
      if (canvas.IsAccelerated()) canvas.RectAtZ(r, EndZ);
    } else if (gradient_->Visible()) {
      gradient_->FillRect(canvas, r);
      // The gradient fill brings no border, so the rectangle is drawn once more with a clear brush
      // for the pen alone.
      if (canvas.Pen().style != psClear) {
        canvas.SetBrushStyle(bsClear);
        canvas.DrawRect(r);
      }
    } else {
      canvas.DrawRect(r);
    }
    if (blend) canvas.FinishTransparency(std::move(blend));
    if (LinePen().Visible() && !areaLinesPen_->Visible()) {
      canvas.UsePen(LinePen());
      DrawStairLines(canvas, x, y);
    }
    return;
  }
  // The corners run round the band: old base, old point, new point, new base. Another order would
  // make the sides cross.
  TPoint q[4];
  if (!horizontal) {
    q[0] = {OldX, OldBottomPos}, q[1] = {OldX, OldY}, q[2] = {x, y}, q[3] = {x, BottomPos};
  } else {
    q[0] = {OldBottomPos, OldY}, q[1] = {OldX, OldY}, q[2] = {x, y}, q[3] = {BottomPos, y};
  }
  if (transparency_ > 0) {
    // The blend needs an upright rectangle, so the box starts as the first corner and grows to
    // hold all four.
    TRect b{q[0].x, q[0].y, q[0].x, q[0].y};
    for (const TPoint& p : q) {
      b.Left = std::min(b.Left, p.x), b.Top = std::min(b.Top, p.y);
      b.Right = std::max(b.Right, p.x), b.Bottom = std::max(b.Bottom, p.y);
    }
    blend = canvas.StartTransparency(b, transparency_);
  }
  if (is3D) {
    // Seen from behind, the band's front lies at its back depth.
    const TView3DOptions* view = canvas.View3DOptions();
    const int rotation = view ? view->Rotation() : 0;
    const int z = rotation >= 91 && rotation <= 269 ? EndZ : StartZ;
    auto face = [&](int depth) {
      if (gradient_->Visible()) {
        gradient_->FillQuadAtZ(canvas, q, depth);
      } else {
        canvas.QuadPointsAtZ(q, depth);
      }
    };
    face(z);
    // A true-3-D canvas also gets the band's other face.
    if (canvas.IsAccelerated()) face(z == StartZ ? EndZ : StartZ);
  } else if (gradient_->Visible()) {
    // The gradient is stretched over the whole length of the value axis and clipped to the slice.
    // A given height thus has the same colour in every slice, instead of each slice having a ramp
    // of its own. The clip must be removed before anything else is drawn.
    canvas.ClipToPolygon(q, 4);
    const TChartAxisCore* axis = MandatoryAxis();
    const int lo = axis ? std::min(axis->StartPixel(), axis->EndPixel()) : 0;
    const int hi = axis ? std::max(axis->StartPixel(), axis->EndPixel()) : 0;
    gradient_->FillRect(canvas, horizontal ? TRect{lo, OldY, hi, y} : TRect{OldX, lo, x, hi});
    canvas.RemoveClip();
    if (canvas.Pen().style != psClear) canvas.DrawLine(OldX, OldY, OldX, OldBottomPos);
  } else {
    canvas.Polygon(q, 4);
  }
  if (blend) canvas.FinishTransparency(std::move(blend));
  // The line comes after the blend is finished, so it stays opaque on top of a transparent band.
  if (LinePen().Visible()) {
    PrepareLinePen(canvas, ColorEachPoint() && colorEachLine_ ? c : DrawColor());
    canvas.DrawLine(OldX, OldY, x, y);
  }
}

// Clearing OldColor tells DrawValue that there is no previous point; without it the outline pass
// would join its first point to the last one of the shadow pass. Direction and first index are
// fixed here for the whole pass.
void TCustomSeries::StartPass() {
  OldColor = clNone;
  passForward_ = DrawValuesForward();
  passFirst_ = FirstDrawnIndex();
}

// Tells whether drawing a marker twice leaves the same pixels as drawing it once, which decides if
// the repeat matters. Transparency breaks this: a marker at 50 percent drawn twice covers 75
// percent.
bool TCustomSeries::MarkersOverdrawExactly() {
  const TSeriesPointer& p = *pointer_;
  if (!p.Visible() || drawArea_) return false;
  TCanvas3D& canvas = DrawCanvas();
  if (canvas.Is3D() || !canvas.OverdrawIsExact()) return false;
  if (p.Transparency() > 0 || p.Gradient().Visible() || p.Brush().HasImage()) return false;
  // A raster operation (xor, not) combines with what lies beneath. With no pen of
  // its own the marker takes the mode the canvas already has.
  return p.Pen().Mode() == pmCopy && LinePen().Mode() == pmCopy && canvas.Pen().mode == pmCopy;
}

void TCustomSeries::DrawPass() {
  StartPass();
  passLast_ = LastValueIndex();
  markersDrawnTwice_ = passForward_ && MarkersOverdrawExactly();
  // The flag is lowered by a destructor, so it is reset even if drawing throws.
  struct End {
    bool& flag;
    ~End() { flag = false; }
  } end{markersDrawnTwice_};
  TChartSeries::DrawAllValues();
}

// The passes run from back to front: the shadow, then the wide outline, then the series over both.
// The guard clears the shifts, the pass colour and the cached sums on every way out, so later
// position queries see the plain state.
void TCustomSeries::DrawAllValues() {
  drawing_ = true;
  CacheStackedSums();
  struct End {
    TCustomSeries& s;
    ~End() {
      s.drawing_ = false;
      s.stackedCached_ = false;
      s.shiftX_ = s.shiftY_ = 0;
      s.passColor_ = clNone;
    }
  } end{*this};
  // Repainting is off during a pass: the colour and pen swaps ask for nothing.
  if (shadow_->Shows()) {
    // The pointer is hidden for this pass, so the shadow holds the line or band but no markers.
    const bool pointer = pointer_->Visible();
    pointer_->SetVisible(false);
    passColor_ = shadow_->Color();
    shiftX_ = shadow_->HorizSize();
    shiftY_ = shadow_->VertSize();
    DrawPass();
    shiftX_ = shiftY_ = 0;
    passColor_ = clNone;
    pointer_->SetVisible(pointer);
  }
  if (outline_->Visible()) {
    // The outline pass reuses the normal drawing code by lending the line pen other settings. A
    // line of width 2 with an outline of 3 gives 2 * 2 + 3 + 1 = 8, and the series drawn over it
    // leaves 3 pixels showing on each side.
    TChartPen saved;
    saved.Assign(LinePen());
    LinePen().Assign(*outline_);
    LinePen().SetWidth(2 * saved.Width() + outline_->Width() + 1);
    passColor_ = outline_->Color();
    DrawPass();
    passColor_ = clNone;
    LinePen().Assign(saved);
  }
  DrawPass();
}

// An index of -1 stands for the series as a whole and takes its colour. A visible pointer decides
// the symbol first; after that come the filled box and the plain line.
void TCustomSeries::DrawLegendShape(int index, const TRect& rect) {
  TCanvas3D& canvas = DrawCanvas();
  const TColor color = index == -1 ? SeriesColor() : LegendItemColor(index);
  if (pointer_->Visible()) {
    if (drawLine_) {
      PrepareLinePen(canvas, color);
      canvas.DrawLine(rect.Left, (rect.Top + rect.Bottom) / 2, rect.Right, (rect.Top + rect.Bottom) / 2);
    }
    const bool lineThrough = LinePen().Visible();
    const int w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
    // The pointer sizes count from the centre outwards. With a line through it the marker is held
    // to a third of the box so that the line shows on both sides: in a box 30 wide the limit is
    // 10, against 16 without the line.
    const int maxH = lineThrough ? w / 3 : w / 2 + 1;
    const int maxV = lineThrough ? h / 3 : h / 2 + 1;
    const int hs = std::min(pointer_->HorizSize(), maxH);
    const int vs = std::min(pointer_->VertSize(), maxV);
    pointer_->PrepareCanvas(canvas, color);
    pointer_->DrawPointer(canvas, false, (rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2,
                          hs, vs, color, pointer_->Style());
    return;
  }
  if (!drawLine_ || drawArea_) {
    // The standard box: an area's in its lines pen, brush and colour (its
    // gradient alone when that shows), a line's in the line pen.
    if (drawArea_) {
      if (gradient_->Visible()) {
        gradient_->FillRect(canvas, rect);
        return;
      }
      const TColor fill = AreaColorOf(color);
      TColor back = areaBrush_->Color() == clDefault ? color : areaBrush_->Color();
      if (areaBrush_->HasImage() && back == fill) back = clWhite;
      canvas.UsePenWithColor(*areaLinesPen_, areaLinesPen_->Color() == clDefault ? color : areaLinesPen_->Color());
      canvas.UseBrushWithColor(*areaBrush_, fill, back);
    } else {
      canvas.UsePen(LinePen());
      canvas.SetBrush(BrushState{color, Brush().Style(), nullptr});
    }
    DrawLegendShapeRect(canvas, rect, ParentChart() ? ParentChart()->LegendBackColor : clWhite);
    return;
  }
  PrepareLinePen(canvas, color);
  // The line of a 3-D chart is a filled ribbon, so its legend symbol is a filled box.
  if (canvas.Is3D()) {
    canvas.SetBrush(BrushState{color, bsSolid, nullptr});
    canvas.FillRect(rect);
  } else {
    canvas.DrawLine(rect.Left, (rect.Top + rect.Bottom) / 2, rect.Right, (rect.Top + rect.Bottom) / 2);
  }
}

void TCustomSeries::DrawMark(int index, const std::string& text, TSeriesMarkPosition& position) {
  Marks().MarksZ = StartZ;
  if (YMandatory()) ShiftByArrowLength(&MarksCallout(), position);
  DrawMarkBox(Marks(), &MarksCallout(), index, position, text, ValueColor(index));
}

// ---- Clicks.

bool TCustomSeries::HitsPointer(int index, int px, int py, int x, int y) {
  PreparePointerFor(index);
  if (PointStyle(index) == psNothing) return false;
  return std::abs(px - x) < pointer_->HorizSize() && std::abs(py - y) < pointer_->VertSize();
}

// Uses the same corners as DrawStairLines, and the two must change together or clicks would miss
// the drawn steps.
bool TCustomSeries::HitsSegment(TPoint m, TPoint prev, TPoint cur) const {
  if (!stairs_) return PointOnLine(m, cur, prev);
  if (!invertedStairs_) {
    const TPoint corner{cur.x, prev.y};
    return PointOnLine(m, prev, corner) || PointOnLine(m, corner, cur);
  }
  const TPoint corner{prev.x, cur.y};
  return PointOnLine(m, prev, corner) || PointOnLine(m, corner, cur);
}

// Walks the points in index order and returns the first match, or -1. At each point the marker is
// tried first, then the exact pixel, then the segment coming from the previous point.
int TCustomSeries::PointAtScreen(int x, int y) {
  // In a 3-D view the mouse position is first taken back to the series' front plane, because the
  // positions it is compared with are flat ones.
  if (ParentChart() && canvasOverride_ == nullptr && ParentChart()->View3D()) {
    ParentChart()->Canvas().UnprojectPoint(x, y, StartZ);
  }
  const int first = FirstValueIndex();
  const int last = LastValueIndex();
  if (first < 0 || last < 0) return -1;
  int oldX = 0, oldY = 0;
  // Starting one point early makes the segment that enters the visible range clickable: with the
  // first visible index at 5, the loop starts at 4.
  const int start = ClickableLine ? std::max(0, first - 1) : first;
  const TPoint mouse{x, y};
  for (int i = start; i <= last && i < PointCount(); ++i) {
    const int px = CalcXPos(i);
    const int py = CalcYPos(i);
    if (pointer_->Visible() && HitsPointer(i, px, py, x, y)) {
      if (OnClickPointer) OnClickPointer(*this, i, x, y);
      return i;
    }
    if (px == x && py == y) return i;
    if (i > start && ClickableLine) {
      bool hit = HitsSegment(mouse, {oldX, oldY}, {px, py});
      // For an area the inside of the band counts as well as its upper edge. The polygon has the
      // same four corners as the sloped slice that is drawn.
      if (!hit && drawArea_) {
        const TPoint slice[4] = {{oldX, oldY}, {px, py}, {px, OriginPosition(i)}, {oldX, OriginPosition(i - 1)}};
        if (!YMandatory()) {
          const TPoint across[4] = {{oldX, oldY}, {px, py}, {OriginPosition(i), py}, {OriginPosition(i - 1), oldY}};
          hit = PointInPolygon(mouse, across, 4);
        } else {
          hit = PointInPolygon(mouse, slice, 4);
        }
      }
      // A segment that begins at a point without a value cannot be hit. An area reports the point
      // where the slice begins.
      if (hit && !IsNoValue(i - 1)) {
        if (drawArea_) return i - 1;
        return NearFirstPointFlag() ? i : i - 1;
      }
    }
    oldX = px;
    oldY = py;
  }
  return -1;
}

// ---- Gallery.


void TCustomSeries::AssignLineSeries(const TCustomSeries& o) {
  ClickableLine = o.ClickableLine;
  areaBrush_->Assign(*o.areaBrush_);
  areaColor_ = o.areaColor_;
  areaLinesPen_->Assign(*o.areaLinesPen_);
  colorEachLine_ = o.colorEachLine_;
  dark3D_ = o.dark3D_;
  drawArea_ = o.drawArea_;
  drawLine_ = o.drawLine_;
  invertedStairs_ = o.invertedStairs_;
  lineHeight_ = o.lineHeight_;
  pointer_->Assign(*o.pointer_);
  stacked_ = o.stacked_;
  stairs_ = o.stairs_;
  outline_->Assign(*o.outline_);
  shadow_->Assign(*o.shadow_);
  transparency_ = o.transparency_;
  gradient_->Assign(*o.gradient_);
  PartChanged();
}

// ---- TLineSeries.

TLineSeries::TLineSeries(QObject* owner) : TCustomSeries(owner) {
  SetDrawLine(true);
  FunctionResultAsPoint = false;
  Pointer().SetVisible(false);
}

std::vector<std::string> TLineSeries::ListSubStyles() const {
  return SubStyleTexts({EngineText::Normal, EngineText::Stairs, EngineText::Points, EngineText::Height,
                        EngineText::Hollow, EngineText::Colors, EngineText::Marks, EngineText::NoBorder,
                        EngineText::Outline});
}

// The numbers are positions in ListSubStyles, so both lists must change together. Position 0 is
// the normal look and falls through to the default, as in the other series classes here.
void TLineSeries::ApplySubStyle(int index) {
  switch (index) {
    case 1: SetStairs(true); break;
    case 2: Pointer().SetVisible(true); break;
    case 3: SetLineHeight(5); break;
    case 4: Brush().SetStyle(bsClear); break;
    case 5: SetColorEachPoint(true); break;
    case 6: Marks().SetVisible(true); break;
    case 7: LinePen().SetVisible(false); break;
    case 8: OutLine().SetVisible(true); break;
    default: break;
  }
}

// The points run along the vertical axis, so Y becomes the sorted list and X keeps the order in
// which values were added.
THorizLineSeries::THorizLineSeries(QObject* owner) : TLineSeries(owner) {
  SetHorizontal();
  CalcVisiblePoints = false;
  XValues().SetOrder(TChartListOrder::loNone);
  YValues().SetOrder(TChartListOrder::loAscending);
}

// Sets the mark beside the point, on the side away from the origin. With length 8, distance 2 and
// a box 40 wide, d is 10 to the right and -50 to the left. A box that arrives centred on the point
// then spans 10 to 50 pixels right of it, or 50 to 10 pixels left of it.
void THorizLineSeries::DrawMark(int index, const std::string& text, TSeriesMarkPosition& p) {
  Marks().MarksZ = StartZ;
  const TMarksCallout& c = MarksCallout();
  int d = c.Length() + c.Distance();
  const bool left = p.ArrowStart.x < OriginPosition(index);
  if (left) d = -d - p.BoxWidth;
  p.BoxOrigin.x += d + p.BoxWidth / 2;
  p.BoxOrigin.y += p.BoxHeight / 2;
  p.ArrowEnd.x += d;
  p.ArrowStart.x += left ? -c.Distance() : c.Distance();
  DrawMarkBox(Marks(), &MarksCallout(), index, p, text, ValueColor(index));
}

// ---- TPointSeries.

TPointSeries::TPointSeries(QObject* owner) : TCustomSeries(owner) {
  Pointer().SetVisible(true);
  SetDrawArea(false);
  SetDrawLine(false);
  // No line joins the points, so PointAtScreen must not test the space between them.
  ClickableLine = false;
  MarksCallout().InitLength(0);
}

void TPointSeries::SetColorEachPoint(bool v) {
  TCustomSeries::SetColorEachPoint(v);
  // Drops the marker's own fixed colour in favour of the colours of the points. Turning the option
  // off again does not bring the old colour back.
  if (v) Pointer().SetColor(clDefault);
}

std::vector<std::string> TPointSeries::ListSubStyles() const {
  return SubStyleTexts({EngineText::Normal, EngineText::Colors, EngineText::Marks, EngineText::Hollow,
                        EngineText::NoBorder, EngineText::Gradient, EngineText::Point2D, EngineText::Triangle,
                        EngineText::Star, EngineText::Circle, EngineText::DownTri, EngineText::Cross,
                        EngineText::Diamond});
}

// The cases follow the order of this class's ListSubStyles, where 9 is the circle, the one shape
// that also gets a size of its own.
void TPointSeries::ApplySubStyle(int index) {
  TSeriesPointer& p = Pointer();
  switch (index) {
    case 1: SetColorEachPoint(true); break;
    case 2: Marks().SetVisible(true); break;
    case 3: p.Brush().SetStyle(bsClear); break;
    case 4: p.Pen().SetVisible(false); break;
    case 5: p.Gradient().SetVisible(true); break;
    case 6: p.SetDraw3D(false); break;
    case 7: p.SetStyle(psTriangle); break;
    case 8: p.SetStyle(psStar); break;
    case 9:
      p.SetStyle(psCircle);
      p.SetHorizSize(8);
      p.SetVertSize(8);
      break;
    case 10: p.SetStyle(psDownTriangle); break;
    case 11: p.SetStyle(psCross); break;
    case 12: p.SetStyle(psDiamond); break;
    default: break;
  }
}

void TPointSeries::PrepareForGallery(bool coloured) {
  TCustomSeries::PrepareForGallery(coloured);
  TCustomAxisPanel* chart = ParentChart();
  // Small previews, and a series without a chart, get the smaller markers. A chart exactly 49
  // pixels wide still counts as small.
  const int size = chart && chart->width() > 49 ? 6 : 4;
  Pointer().SetHorizSize(size);
  Pointer().SetVertSize(size);
  // The second series of a preview gets triangles, so the two can be told apart by shape.
  if (chart && chart->SeriesCount() > 1 && chart->GetSeries(1) == this) Pointer().SetStyle(psTriangle);
}

// ---- TAreaSeries.

TAreaSeries::TAreaSeries(QObject* owner) : TCustomSeries(owner) {
  SetDrawArea(true);
  SetDrawLine(true);
  FunctionResultAsPoint = false;
  Pointer().SetVisible(false);
}

TMultiArea TAreaSeries::MultiArea() const {
  switch (Stacked()) {
    case cssStack: return maStacked;
    case cssStack100: return maStacked100;
    default: return maNone;
  }
}

// Goes through SetStacked, so related series in the chart change with it. Any value other than the
// two stacked ones clears the stacking.
void TAreaSeries::SetMultiArea(TMultiArea v) {
  SetStacked(v == maStacked ? cssStack : v == maStacked100 ? cssStack100 : cssNone);
}

// The custom origin applies only outside a stack. Inside one, the base has to be the top of the
// series beneath or the bands would overlap.
int TAreaSeries::OriginPosition(int index) const {
  if (useYOrigin_ && Stacked() != cssStack && Stacked() != cssStack100) return CalcPosValue(yOrigin_);
  return TCustomSeries::OriginPosition(index);
}

// In a stack the drawing order depends only on whether the value axis is inverted, not on the
// index.
bool TAreaSeries::DrawSeriesForward(int index) const {
  if (MultiArea() == maNone) return TCustomSeries::DrawSeriesForward(index);
  const TChartAxisCore* axis = MandatoryAxis();
  return !(axis && axis->Inverted());
}

// The four extremes are widened to take in the custom origin, so that the band's base lies within
// the axis range. Values from 3 to 8 with an origin of 0 give a minimum of 0, and an origin of 10
// gives a maximum of 10. For a sideways series the same origin applies to X instead.
double TAreaSeries::MaxYValue() const {
  const double v = TCustomSeries::MaxYValue();
  return useYOrigin_ && YMandatory() ? std::max(v, yOrigin_) : v;
}
double TAreaSeries::MinYValue() const {
  const double v = TCustomSeries::MinYValue();
  return useYOrigin_ && YMandatory() ? std::min(v, yOrigin_) : v;
}
double TAreaSeries::MaxXValue() const {
  const double v = TCustomSeries::MaxXValue();
  return useYOrigin_ && !YMandatory() ? std::max(v, yOrigin_) : v;
}
double TAreaSeries::MinXValue() const {
  const double v = TCustomSeries::MinXValue();
  return useYOrigin_ && !YMandatory() ? std::min(v, yOrigin_) : v;
}

std::vector<std::string> TAreaSeries::ListSubStyles() const {
  return SubStyleTexts({EngineText::Normal, EngineText::Stairs, EngineText::Marks, EngineText::Colors,
                        EngineText::Hollow, EngineText::NoLines, EngineText::Stack, EngineText::Stack100Percent,
                        EngineText::Points, EngineText::Gradient});
}

void TAreaSeries::ApplySubStyle(int index) {
  switch (index) {
    case 1: SetStairs(true); break;
    case 2: Marks().SetVisible(true); break;
    case 3: SetColorEachPoint(true); break;
    case 4: AreaChartBrush().SetStyle(bsClear); break;
    case 5: AreaLinesPen().SetVisible(false); break;
    case 6: SetMultiArea(maStacked); break;
    case 7: SetMultiArea(maStacked100); break;
    case 8: Pointer().SetVisible(true); break;
    case 9: Gradient().SetVisible(true); break;
    default: break;
  }
}

void TAreaSeries::PrepareForGallery(bool coloured) {
  TCustomSeries::PrepareForGallery(coloured);
  Gradient().SetVisible(true);
  Gradient().SetEndColor(SeriesColor());
}

THorizAreaSeries::THorizAreaSeries(QObject* owner) : TAreaSeries(owner) {
  SetHorizontal();
  XValues().SetOrder(TChartListOrder::loNone);
  YValues().SetOrder(TChartListOrder::loAscending);
  // The values of a sideways area grow along X, so its gradient is turned to run across as well.
  Gradient().SetDirection(gdRightLeft);
}

// The mark goes to the right of the point whichever side of the origin it lies on. The box is
// centred on the arrow's height by setting its Y outright, and the arrow's start takes the same Y
// so that the arrow is level. Length 8 and distance 2 move the arrow's end by 10 and its start by
// 2.
void THorizAreaSeries::DrawMark(int index, const std::string& text, TSeriesMarkPosition& p) {
  Marks().MarksZ = StartZ;
  const TMarksCallout& c = MarksCallout();
  const int d = c.Length() + c.Distance();
  p.BoxOrigin.y = p.ArrowEnd.y - p.BoxHeight / 2;
  p.BoxOrigin.x += d + p.BoxWidth / 2;
  p.ArrowEnd.x += d;
  p.ArrowStart.y = p.ArrowEnd.y;
  p.ArrowStart.x += c.Distance();
  DrawMarkBox(Marks(), &MarksCallout(), index, p, text, ValueColor(index));
}

}  // namespace tarv::chart
