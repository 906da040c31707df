#include "chart/chart_bar_series.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "chart/chart_axis_panel.h"
#include "chart/core/canvas.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "platform/rounding.h"

namespace tarv::chart {

// ---- TBarSeriesGradient.

TBarSeriesGradient::TBarSeriesGradient(TNotifyEvent onChange) : TVuzGradient(std::move(onChange)) {
  SetStartColor(clWhite);
}

void TBarSeriesGradient::SetRelative(bool v) { Store(relative_, v); }

// ---- TCustomBarSeries.

TCustomBarSeries::TCustomBarSeries(QObject *owner) : TChartSeries(owner) {
  auto repaint = [this](TPersistent &) { PartChanged(); };
  gradient_ = std::make_unique<TBarSeriesGradient>(repaint);
  gradient_->SetVisible(true);
  tickLines_ = std::make_unique<TChartHiddenPen>(repaint);
  Marks().SetVisible(true);
  Marks().Callout().SetLength(20);
}

TCustomBarSeries::~TCustomBarSeries() = default;

bool TCustomBarSeries::SameFamily(const TChartSeries &other) const {
  // Each class test asks whether the other series is of its class or derives from it.
  const bool horizontal = dynamic_cast<const THorizBarSeries *>(this) != nullptr;
  const bool otherHorizontal = dynamic_cast<const THorizBarSeries *>(&other) != nullptr;
  if (horizontal || otherHorizontal) return horizontal && otherHorizontal;
  return dynamic_cast<const TBarSeries *>(&other) && dynamic_cast<const TBarSeries *>(this);
}

std::vector<TCustomBarSeries *> TCustomBarSeries::Family(bool activeOnly) const {
  std::vector<TCustomBarSeries *> out;
  if (!ParentChart()) return out;
  for (PanelSeries *p : ParentChart()->SeriesList()) {
    auto *b = dynamic_cast<TCustomBarSeries *>(p);
    if (!b || !SameFamily(*b)) continue;
    if (activeOnly && !b->Active()) continue;
    out.push_back(b);
  }
  return out;
}

int TCustomBarSeries::IndexInChart() const {
  if (!ParentChart()) return 0;
  const auto &list = ParentChart()->SeriesList();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i] == static_cast<const PanelSeries *>(this)) return static_cast<int>(i);
  return 0;
}

void TCustomBarSeries::SetMultiBar(TMultiBar v) {
  if (v == multiBar_) return;
  multiBar_ = v;
  stacksValid_ = false;
  SyncMultiBar(true);
  PartChanged();
}

void TCustomBarSeries::SetSideMargins(bool v) {
  ChangeValue(sideMargins_, v);
  SyncMultiBar(true);
}

void TCustomBarSeries::SyncMultiBar(bool push) {
  if (!ParentChart()) return;
  for (TCustomBarSeries *s : Family(false)) {
    if (!push) {
      multiBar_ = s->multiBar_;
      sideMargins_ = s->sideMargins_;
      return;
    }
    s->multiBar_ = multiBar_;
    s->sideMargins_ = sideMargins_;
    s->stacksValid_ = false;
    if (multiBar_ != mbSelfStack) s->CalcVisiblePoints = true;
  }
}

void TCustomBarSeries::SetParentChart(TCustomAxisPanel *chart) {
  TChartSeries::SetParentChart(chart);
  SyncMultiBar(false);
}

// ---- Layout.

void TCustomBarSeries::PrepareDrawing() {
  std::vector<BarFamilyMember> members;
  for (TCustomBarSeries *s : Family(true))
    members.push_back({s->PointCount(), s->StackGroup(), s == this});
  layout_ = LayoutBars(multiBar_, sideMargins_, stackGroup_, members,
                       ParentChart() ? ParentChart()->MaxPointsPerPage() : 0);
  stacksValid_ = false;
}

void TCustomBarSeries::CalcBarWidth() const {
  const TChartAxisCore *a = CategoryAxis();
  BarSizeInput in;
  in.customWidth = customBarSize_;
  in.barSlots = layout_.barSlots;
  in.numSideBars = layout_.numSideBars;
  in.barWidthPercent = barWidthPercent_;
  in.autoBarSize = autoBarSize_;
  if (a) {
    in.axisPixels = a->AxisPixels();
    in.axisMinimum = a->Minimum();
    in.axisMaximum = a->Maximum();
  }
  barSize_ = CalcBarSize(in);
}

int TCustomBarSeries::SideMarginSize() const {
  int m = multiBar_ == mbSideAll ? barSize_ : barSize_ * layout_.numSideBars;
  if (!sideMargins_) m /= 2;
  return m;
}

int TCustomBarSeries::MarkTextSize(int index) const {
  auto &self = const_cast<TCustomBarSeries &>(*this);
  if (!ParentChart()) return 0;
  if (Horizontal()) return index < 0 ? self.MaxMarkWidth() : self.MarkTextWidth(index);
  TVuzCanvas &canvas = ParentChart()->ChartCanvas();
  canvas.UseFont(self.Marks().Font());
  return canvas.FontHeight();
}

int TCustomBarSeries::MarksExtraSpace() const {
  auto &marks = const_cast<TCustomBarSeries &>(*this).Marks();
  if (PointCount() == 0 || !marks.Visible()) return 0;
  int m = MarkTextSize(-1) + marks.Callout().Length();
  if (marks.Pen().Visible()) m += 2 * marks.Pen().Width();
  return m;
}

// The marks' room on the value axis, at its minimum's end and at the other: bars
// below the origin reach towards the minimum, the others away from it.
void TCustomBarSeries::MarkMargins(int &atMinimum, int &atMaximum) const {
  atMinimum = atMaximum = 0;
  int m = MarksExtraSpace();
  if (m == 0) return;
  ++m;
  const TChartValueList &values = MandatoryValueList();
  if (useYOrigin_ && values.MinValue() < yOrigin_) atMinimum = m;
  if (!useYOrigin_ || values.MaxValue() > yOrigin_) atMaximum = m;
}

void TCustomBarSeries::GetHorizMargins(int &left, int &right) const {
  left = right = 0;
  if (!Horizontal()) {
    CalcBarWidth();
    left = right = SideMarginSize();
    return;
  }
  int atMin = 0, atMax = 0;
  MarkMargins(atMin, atMax);
  const bool inverted = ValueAxis() && ValueAxis()->Inverted();
  left = inverted ? atMax : atMin;
  right = inverted ? atMin : atMax;
}

void TCustomBarSeries::GetVertMargins(int &top, int &bottom) const {
  top = bottom = 0;
  if (Horizontal()) {
    CalcBarWidth();
    top = bottom = SideMarginSize();
    return;
  }
  int atMin = 0, atMax = 0;
  MarkMargins(atMin, atMax);
  const bool inverted = ValueAxis() && ValueAxis()->Inverted();
  top = inverted ? atMin : atMax;
  bottom = inverted ? atMax : atMin;
}

// ---- Stacking.

void TCustomBarSeries::EnsureStacks() const {
  const std::size_t n = static_cast<std::size_t>(PointCount());
  if (stacksValid_ && stacks_.below.size() == n && selfOrigins_.size() == n) return;
  const TChartValueList &own = MandatoryValueList();
  std::vector<double> mine(n);
  for (std::size_t i = 0; i < n; ++i) mine[i] = own.Value(static_cast<int>(i));
  selfOrigins_ = SelfStackOrigins(mine);
  // Every category of the family is summed once here, not per point and series.
  std::vector<std::vector<double>> values;
  int self = 0;
  for (TCustomBarSeries *s : Family(true)) {
    if (s != this && s->StackGroup() != stackGroup_) continue;
    if (s == this) {
      self = static_cast<int>(values.size());
      values.push_back(mine);
      continue;
    }
    std::vector<double> v(static_cast<std::size_t>(s->PointCount()));
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = s->MandatoryValue(static_cast<int>(i));
    values.push_back(std::move(v));
  }
  if (values.empty()) values.push_back(mine);  // not in a chart, or inactive
  std::vector<std::span<const double>> spans(values.begin(), values.end());
  stacks_ = SumStacks(spans, self);
  stacksValid_ = true;
}

double TCustomBarSeries::StackedOrigin(int index, bool sumAll) const {
  switch (multiBar_) {
    case mbStacked:
    case mbStacked100:
      EnsureStacks();
      return (sumAll ? stacks_.total : stacks_.below)[static_cast<std::size_t>(index)];
    case mbSelfStack:
      EnsureStacks();
      return selfOrigins_[static_cast<std::size_t>(index)];
    default:
      return yOrigin_;
  }
}

double TCustomBarSeries::MaxStackedValue(double e) const {
  if (multiBar_ == mbStacked100) return 100;
  if (multiBar_ == mbSelfStack) {
    EnsureStacks();
    const int n = PointCount();
    e = n > 0 ? selfOrigins_.back() + MandatoryValue(n - 1) : 0;
  } else if (multiBar_ == mbStacked) {
    for (int i = 0; i < PointCount(); ++i) e = std::max(e, StackedOrigin(i, false) + MandatoryValue(i));
  }
  if (useYOrigin_) e = std::max(e, yOrigin_);
  return e;
}

double TCustomBarSeries::MinStackedValue(double e) const {
  if (multiBar_ == mbStacked100) return 0;
  if (multiBar_ == mbStacked || multiBar_ == mbSelfStack)
    for (int i = 0; i < PointCount(); ++i) e = std::min(e, StackedOrigin(i, false) + MandatoryValue(i));
  if (useYOrigin_) e = std::min(e, yOrigin_);
  return e;
}

// The value extremes are on the mandatory list; the category ones on the other.
double TCustomBarSeries::MaxYValue() const {
  if (!Horizontal()) return MaxStackedValue(TChartSeries::MaxYValue());
  if (multiBar_ == mbSelfStack) return IndexInChart();
  if (multiBar_ == mbSideAll) return PointCount() + layout_.pointsBefore - 1;
  return TChartSeries::MaxYValue();
}
double TCustomBarSeries::MinYValue() const {
  if (!Horizontal()) return MinStackedValue(TChartSeries::MinYValue());
  if (multiBar_ == mbSelfStack) return IndexInChart();
  return TChartSeries::MinYValue();
}
double TCustomBarSeries::MaxXValue() const {
  if (Horizontal()) return MaxStackedValue(TChartSeries::MaxXValue());
  if (multiBar_ == mbSelfStack) return IndexInChart();
  if (multiBar_ == mbSideAll) return PointCount() + layout_.pointsBefore - 1;
  return TChartSeries::MaxXValue();
}
double TCustomBarSeries::MinXValue() const {
  if (Horizontal()) return MinStackedValue(TChartSeries::MinXValue());
  if (multiBar_ == mbSelfStack) return IndexInChart();
  return TChartSeries::MinXValue();
}

// ---- Positions.

int TCustomBarSeries::CategoryPixel(double v) const {
  return YMandatory() ? XValueToScreen(v) : YValueToScreen(v);
}

int TCustomBarSeries::CategoryStart(int index) const {
  int p;
  if (multiBar_ == mbSideAll)
    p = CategoryPixel(index + layout_.pointsBefore);
  else if (multiBar_ == mbSelfStack)
    p = CategoryPixel(IndexInChart());
  else
    p = CategoryPixel(NotMandatoryValueList().Value(index));
  return BarCategoryStart(multiBar_, p, layout_.sideBarPosition, layout_.numSideBars, barSize_,
                          offsetPercent_);
}

int TCustomBarSeries::ValueEndPos(int index) const {
  const double v = MandatoryValue(index);
  switch (multiBar_) {
    case mbNone:
    case mbSide:
    case mbSideAll:
      return ValuePixel(v);
    case mbStacked100:
      // A zero total stands at the value axis' zero, not at the panel's edge.
      return ValuePixel(Stack100(StackedOrigin(index, false) + v, StackedOrigin(index, true)));
    default:
      return ValuePixel(StackedOrigin(index, false) + v);
  }
}

int TCustomBarSeries::BarOriginPos(int index) const {
  switch (multiBar_) {
    case mbStacked:
    case mbSelfStack:
      return ValuePixel(StackedOrigin(index, false));
    case mbStacked100:
      return ValuePixel(Stack100(StackedOrigin(index, false), StackedOrigin(index, true)));
    default:
      if (useYOrigin_) return ValuePixel(yOrigin_);
      if (const TChartAxisCore *a = ValueAxis()) return Horizontal() ? a->StartPixel() : a->EndPixel();
      return 0;
  }
}

int TCustomBarSeries::XScreenPos(int index) const {
  return Horizontal() ? ValueEndPos(index) : CategoryStart(index);
}

int TCustomBarSeries::YScreenPos(int index) const {
  return Horizontal() ? CategoryStart(index) : ValueEndPos(index);
}

TRect TCustomBarSeries::CalcBarBounds(int index) const {
  const bool penVisible = const_cast<TCustomBarSeries *>(this)->Pen().Visible();
  const int penWidth = const_cast<TCustomBarSeries *>(this)->Pen().Width();
  const TChartAxisCore *cat = CategoryAxis();
  const bool touching = barWidthPercent_ == 100 && customBarSize_ == 0 && multiBar_ != mbSelfStack;
  const bool inverted = cat && cat->Inverted();
  const int last = PointCount() - 1;
  const int start = CategoryStart(index);
  if (!Horizontal()) {
    const int penW = penVisible ? std::max(1, penWidth) : 0;
    int right;
    if (touching && inverted)
      right = index > 0 ? CategoryStart(index - 1) : start + barSize_ + penW;
    else if (touching)
      right = index < last ? CategoryStart(index + 1) + 1 - penW / 2 : start + barSize_ + 1 - penW / 2;
    else
      right = start + barSize_ + 1;
    return VerticalBarBounds(start, right, ValueEndPos(index), BarOriginPos(index), penVisible);
  }
  const int penW = penVisible ? penWidth : 0;
  int bottom;
  if (touching && inverted)
    bottom = index < last ? CategoryStart(index + 1) : start + barSize_ - penW;
  else if (touching)
    bottom = index > 0 ? CategoryStart(index - 1) : start + barSize_ - penW;
  else
    bottom = start + barSize_ - 1;
  return HorizontalBarBounds(start, bottom, ValueEndPos(index), BarOriginPos(index), penVisible);
}

// ---- Drawing.

void TCustomBarSeries::CalcVisibleRange() {
  const int n = PointCount();
  if (multiBar_ == mbSelfStack) {
    // A self-stacked column is drawn whole.
    SetVisibleRange(n > 0 ? 0 : -1, n - 1);
  } else if (ParentChart() && ParentChart()->MaxPointsPerPage() == 1) {
    const int i = ParentChart()->Page() - 1;
    SetVisibleRange(i < n ? i : -1, i < n ? i : -1);
  } else {
    TChartSeries::CalcVisibleRange();
  }
}

void TCustomBarSeries::CalcDepthPositions() {
  TChartSeries::CalcDepthPositions();
  if (depthPercent_ == 0) return;
  const int d = Nearest((EndZ - StartZ) * (100 - depthPercent_) * 0.005);
  StartZ += d;
  EndZ -= d;
}

void TCustomBarSeries::CalcZOrder(int &counter) {
  if (multiBar_ != mbNone) {
    for (TCustomBarSeries *s : Family(true)) {
      if (s == this) break;
      SetZOrder(s->ZOrderValue());
      return;
    }
  }
  TChartSeries::CalcZOrder(counter);
}

bool TCustomBarSeries::HasSameZOrder(const PanelSeries &other) const {
  if (!Horizontal() && multiBar_ == mbSideAll) return false;
  return TChartSeries::HasSameZOrder(other);
}

bool TCustomBarSeries::DrawSeriesForward(int index) const {
  const TChartAxisCore *v = ValueAxis();
  const bool inverted = v && v->Inverted();
  switch (multiBar_) {
    case mbStacked:
    case mbSelfStack:
      return Horizontal() ? (MandatoryValue(index) >= 0) != inverted
                          : (MandatoryValue(index) >= yOrigin_) != inverted;
    case mbStacked100:
      return !inverted;
    case mbSide:
    case mbSideAll:
      if (Horizontal()) return false;
      [[fallthrough]];
    default:
      return TChartSeries::DrawSeriesForward(index);
  }
}

TCanvas3D &TCustomBarSeries::DrawCanvas() const {
  if (canvasOverride_) return *canvasOverride_;
  return ParentChart()->Canvas();
}

TBarStyle TCustomBarSeries::BarStyleOf(int index) {
  TBarStyle s = barStyle_;
  if (OnGetBarStyle) OnGetBarStyle(*this, index, s);
  return s;
}

TColor TCustomBarSeries::GradientEndColor(int index) const {
  if (!gradient_->Relative()) return BarColor;
  double lo = yOrigin_;
  const TChartValueList &list = MandatoryValueList();
  if (!useYOrigin_) lo = list.MinValue();
  return RelativeGradientEnd(gradient_->StartColor(), BarColor, list.Value(index), lo, list.MaxValue());
}

void TCustomBarSeries::DrawValue(int index) {
  BarColor = ValueColor(index);
  if (BarColor == clNone) return;
  BarBounds = CalcBarBounds(index);
  TCanvas3D &canvas = DrawCanvas();
  const bool transparent = BarTransparency != 0;
  std::unique_ptr<TVuzBlend> blend;
  if (transparent) {
    TRect r = BarBounds;
    if (canvas.Is3D()) {
      const TRect a = NormalizeRect(canvas.ProjectRect(BarBounds, StartZ));
      const TRect b = NormalizeRect(canvas.ProjectRect(BarBounds, EndZ));
      r = {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
           std::max(a.Bottom, b.Bottom)};
    }
    blend = canvas.StartTransparency(r, BarTransparency);
  }
  if (Horizontal())
    DrawBar(index, std::min(BarBounds.Left, BarBounds.Right), std::max(BarBounds.Left, BarBounds.Right));
  else
    DrawBar(index, std::min(BarBounds.Top, BarBounds.Bottom), std::max(BarBounds.Top, BarBounds.Bottom));
  if (blend) canvas.FinishTransparency(std::move(blend));
}

bool TCustomBarSeries::CanSkipCoveredBars() {
  if (!ParentChart() && !canvasOverride_) return false;
  return !DrawCanvas().Is3D() && barStyle_ == bsRectangle && !OnGetBarStyle && BarTransparency == 0 &&
         !Pen().Visible() && Brush().Style() == bsSolid && !tickLines_->Visible();
}

void TCustomBarSeries::DrawAllValues() {
  const int first = FirstValueIndex(), last = LastValueIndex();
  if (first < 0 || last < first) return;
  if (!CanSkipCoveredBars()) {
    TChartSeries::DrawAllValues();
    return;
  }
  // Thousands of bars share a pixel column: a bar that a later bar of the same
  // column and origin covers whole leaves no pixel, so it is not drawn.
  const bool forward = DrawValuesForward();
  const int n = last - first + 1;
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int k = 0; k < n; ++k) order[static_cast<std::size_t>(k)] = forward ? first + k : last - k;
  std::vector<char> keep(static_cast<std::size_t>(n), 1);
  struct Key {
    int left, right, bottom;
    bool operator==(const Key &) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key &k) const {
      return std::hash<std::uint64_t>()((std::uint64_t(std::uint32_t(k.left)) << 32) ^
                                        (std::uint64_t(std::uint32_t(k.right)) << 16) ^
                                        std::uint32_t(k.bottom));
    }
  };
  std::unordered_map<Key, int, KeyHash> highest;  // smallest top drawn later
  highest.reserve(static_cast<std::size_t>(std::min(n, 1 << 16)));
  for (int k = n - 1; k >= 0; --k) {
    const int i = order[static_cast<std::size_t>(k)];
    if (ValueColor(i) == clNone) continue;
    const TRect r = CalcBarBounds(i);
    if (r.Top > r.Bottom || r.Left > r.Right) continue;  // hanging bars are always drawn
    const Key key{r.Left, r.Right, r.Bottom};
    auto [it, fresh] = highest.try_emplace(key, r.Top);
    if (!fresh) {
      if (it->second <= r.Top) keep[static_cast<std::size_t>(k)] = 0;
      it->second = std::min(it->second, r.Top);
    }
  }
  for (int k = 0; k < n; ++k)
    if (keep[static_cast<std::size_t>(k)]) DrawValue(order[static_cast<std::size_t>(k)]);
}

void TCustomBarSeries::BarRectangle(TCanvas3D &canvas, int left, int top, int right, int bottom) {
  const bool solid = canvas.Brush().style == bsSolid;
  if (solid && (left == right || top == bottom)) {
    PenState pen = canvas.Pen();
    pen.color = canvas.Brush().color;
    if (pen.style == psClear) pen.style = psSolid;
    canvas.SetPen(pen);
    canvas.DrawLine(left, top, right, bottom);
  } else if (solid && (canvas.Pen().style != psClear) &&
             (canvas.Pen().width > std::abs(right - left) || canvas.Pen().width > std::abs(bottom - top))) {
    // The thick outline fills the thin bar.
    PenState pen = canvas.Pen();
    pen.color = canvas.Brush().color;
    canvas.SetPen(pen);
    canvas.SetBrushStyle(bsClear);
  }
  canvas.DrawRectangle(left, top, right, bottom);
}

void TCustomBarSeries::DrawBarGradient(TCanvas3D &canvas, int index, TRect r) {
  gradient_->SetEndColor(GradientEndColor(index));
  const bool pen = Pen().Visible();
  const int w = Pen().Width();
  if (canvas.Is3D() && !canvas.Projection().IsOrthogonal()) {
    // Rotated: the projected face, moved inside the outline.
    TPoint corners[4];
    canvas.ProjectRectCorners(r, StartZ, corners);
    if (pen) {
      static constexpr int kInward[4][2] = {{1, 1}, {-1, 1}, {-1, -1}, {1, -1}};
      for (int k = 0; k < 4; ++k) {
        corners[k].x += kInward[k][0] * w;
        corners[k].y += kInward[k][1] * w;
      }
    }
    gradient_->FillPolygon(canvas, corners);
    return;
  }
  if (canvas.Is3D()) {
    if (pen) {
      ++r.Left;
      ++r.Top;
      r.Right -= w - 1;
      r.Bottom -= w - 1;
    }
    gradient_->FillRect(canvas, canvas.ProjectRect(r, StartZ));
    return;
  }
  if (pen) {
    ++r.Left;
    ++r.Top;
    r.Right -= w;
    r.Bottom -= w;
  }
  gradient_->FillRect(canvas, r);
}

void TCustomBarSeries::DrawTickLines(TCanvas3D &canvas, int startPos, int endPos, TBarStyle style) {
  if (!tickLines_->Visible()) return;
  const TChartAxisCore *axis = ValueAxis();
  if (!axis) return;
  canvas.UsePen(*tickLines_);
  const TRect &b = BarBounds;
  const bool plain = style == bsRectangle || style == bsRectGradient || style == bsBevel;
  // In 3-D the line goes on along the side face that faces the viewer: the
  // turn of the face's corners (A at the front, B and C at the back) tells.
  auto turn = [&](TPoint a, TPoint c) {
    const TPoint pa = canvas.ProjectPointAtZ(a, StartZ), pb = canvas.ProjectPointAtZ(a, EndZ);
    const TPoint pc = canvas.ProjectPointAtZ(c, EndZ);
    return static_cast<long long>(pa.x - pb.x) * (pc.y - pb.y) -
           static_cast<long long>(pc.x - pb.x) * (pa.y - pb.y);
  };
  const bool depth = plain && canvas.Is3D();
  for (int p : axis->TickPositions()) {
    if (!(startPos < p && p < endPos)) continue;
    if (!Horizontal()) {
      if (plain) {
        canvas.HorizLineAtZ(b.Left, b.Right, p, StartZ);
      } else if (style == bsArrow) {
        const int q = (b.Right - b.Left) / 4;
        canvas.HorizLineAtZ(b.Left + q, b.Right - q, p, MiddleZ);
      }
      if (!depth) continue;
      if (turn({b.Right, b.Bottom}, {b.Right, b.Top}) >= 0)
        canvas.DepthLine(b.Right, p, StartZ, EndZ);
      else if (turn({b.Left, b.Bottom}, {b.Left, b.Top}) < 0)
        canvas.DepthLine(b.Left, p, StartZ, EndZ);
    } else {
      if (plain) {
        canvas.VertLineAtZ(p, b.Top, b.Bottom, StartZ);
      } else if (style == bsArrow) {
        const int q = (b.Bottom - b.Top) / 4;
        canvas.VertLineAtZ(p, b.Top + q, b.Bottom - q, MiddleZ);
      }
      if (!depth) continue;
      if (turn({b.Left, b.Top}, {b.Right, b.Top}) >= 0)
        canvas.DepthLine(p, b.Bottom, StartZ, EndZ);
      else if (turn({b.Left, b.Bottom}, {b.Right, b.Bottom}) < 0)
        canvas.DepthLine(p, b.Top, StartZ, EndZ);
    }
  }
}

void TCustomBarSeries::DrawBar(int index, int startPos, int endPos) {
  TCanvas3D &canvas = DrawCanvas();
  canvas.UsePen(Pen());
  const TColor back = Brush().Color() == clDefault && ParentChart() ? ParentChart()->Color() : Brush().Color();
  canvas.UseBrushWithColor(Brush(), BarColor, back);
  const TBarStyle s = BarStyleOf(index);
  const TRect &b = BarBounds;
  const bool v = !Horizontal();
  // Along the value axis: a0/a1 the ends; across: c0/c1 the sides.
  const int c0 = v ? b.Left : b.Top, c1 = v ? b.Right : b.Bottom;
  const int cm = (c0 + c1) / 2, am = (startPos + endPos) / 2;
  auto pt = [v](int across, int along) { return v ? TPoint{across, along} : TPoint{along, across}; };
  // Vertical bars point to startPos (up), horizontal ones to endPos (right).
  const int tip = v ? startPos : endPos, base = v ? endPos : startPos;
  const int z0 = StartZ, z1 = EndZ;
  auto arrow = [&](bool inverse) {
    const TPoint from = inverse ? pt(cm, tip) : pt(cm, base);
    const TPoint to = inverse ? pt(cm, base) : pt(cm, tip);
    canvas.DrawArrow(true, from, to, c1 - c0, (c1 - c0) / 2, MiddleZ, 50);
  };
  if (s == bsArrow || s == bsInvArrow) {
    arrow(s == bsInvArrow);  // the same flat and in 3-D
  } else if (canvas.Is3D()) {
    const int l = v ? b.Left : startPos, r = v ? b.Right : endPos;
    const int t = v ? startPos : b.Top, bo = v ? endPos : b.Bottom;
    switch (s) {
      case bsRectangle:
      case bsRectGradient:
      case bsBevel:
        canvas.DrawCube(l, r, t, bo, z0, z1, dark3D_);
        break;
      case bsPyramid:
        canvas.DrawPyramid(v, l, t, r, bo, z0, z1, dark3D_);
        break;
      case bsInvPyramid:
        if (v)
          canvas.DrawPyramid(v, l, bo, r, t, z0, z1, dark3D_);
        else
          canvas.DrawPyramid(v, r, t, l, bo, z0, z1, dark3D_);
        break;
      case bsCilinder:
        canvas.DrawCylinder(v, b.Left, b.Top, b.Right, b.Bottom, z0, z1, dark3D_);
        break;
      case bsSlantCube: {
        int &sides = ChartCanvasSettings().cylinderSides;
        const int saved = sides;
        sides = 4;
        canvas.DrawCylinder(v, b.Left, b.Top, b.Right, b.Bottom, z0, z1, dark3D_);
        sides = saved;
        break;
      }
      case bsEllipse:
        canvas.EllipseAtZ(b.Left, b.Top, b.Right, b.Bottom, MiddleZ);
        break;
      case bsArrow:
      case bsInvArrow:
        break;
      case bsCone:
        canvas.DrawCone(v, l, t, r, bo, z0, z1, dark3D_, 0);
        break;
      case bsInvCone:
        if (v)
          canvas.DrawCone(v, l, bo, r, t, z0, z1, dark3D_, 0);
        else
          canvas.DrawCone(v, r, t, l, bo, z0, z1, dark3D_, 0);
        break;
      case bsDiamond: {
        const TPoint d[4] = {pt(cm, startPos), pt(c1, am), pt(cm, endPos), pt(c0, am)};
        canvas.PolygonAtZ(d, 4, MiddleZ);
        break;
      }
    }
  } else {
    switch (s) {
      case bsRectangle:
      case bsCilinder:
      case bsRectGradient:
      case bsBevel:
        BarRectangle(canvas, b.Left, b.Top, b.Right, b.Bottom);
        break;
      case bsPyramid:
      case bsCone: {
        const TPoint t[3] = {pt(c0, base), pt(cm, tip), pt(c1, base)};
        canvas.Polygon(t, 3);
        break;
      }
      case bsInvPyramid:
      case bsInvCone: {
        const TPoint t[3] = {pt(c0, tip), pt(cm, base), pt(c1, tip)};
        canvas.Polygon(t, 3);
        break;
      }
      case bsEllipse:
        canvas.DrawEllipse(b.Left, b.Top, b.Right, b.Bottom);
        break;
      case bsArrow:
      case bsInvArrow:
        break;
      case bsSlantCube:
        BarRectangle(canvas, b.Left, b.Top, b.Right, b.Bottom);
        if (v)
          canvas.VertLine(cm, b.Top, b.Bottom);
        else
          canvas.HorizLine(b.Left, b.Right, cm);
        break;
      case bsDiamond: {
        const TPoint d[4] = {pt(cm, startPos), pt(c1, am), pt(cm, endPos), pt(c0, am)};
        canvas.Polygon(d, 4);
        break;
      }
    }
  }
  if (s == bsRectGradient)
    DrawBarGradient(canvas, index, v ? TRect{b.Left, startPos, b.Right, endPos} : TRect{startPos, b.Top, endPos, b.Bottom});
  if (s == bsBevel && !(canvas.Is3D() && !canvas.Projection().IsOrthogonal())) {
    TRect r = BarBounds;
    if (Pen().Visible()) {
      const int w = Pen().Width();
      r = {r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
      if (canvas.Is3D()) {
        ++r.Right;
        ++r.Bottom;
      }
    }
    canvas.BevelFrame(r, LighterColor(BarColor, 128), DarkerColor(BarColor, 64), bevelSize_);
  }
  DrawTickLines(canvas, startPos, endPos, s);
}

// ---- Marks.

void TCustomBarSeries::DrawMark(int index, const std::string &text, TSeriesMarkPosition &position) {
  TSeriesMarks &marks = Marks();
  TMarksCallout &callout = marks.Callout();
  const int h = barSize_ / 2;
  const int distance = callout.Distance();
  int c = callout.Length() + distance;
  if (!Horizontal()) {
    int d = c;
    if (BarOriginPos(index) < position.ArrowStart.y) {
      // A bar hanging below its origin gets its mark underneath.
      d = -c - position.BoxHeight;
      position.ArrowStart.y += distance;
    } else {
      position.ArrowStart.y -= distance;
    }
    position.BoxOrigin.x += h;
    position.BoxOrigin.y -= d;
    position.ArrowEnd.x += h;
    position.ArrowEnd.y -= d;
    position.ArrowStart.x += h;
    if (autoMarkPosition_) overlap_.AvoidOverlap(marks, FirstValueIndex(), index, position);
  } else {
    const int w = position.BoxWidth;
    const bool towardsLeft = BarOriginPos(index) > position.ArrowStart.x;
    if (towardsLeft) c = -c - w;
    position.BoxOrigin.x += c + w / 2;
    position.BoxOrigin.y += position.BoxHeight / 2 + h;
    position.ArrowEnd.x += c;
    position.ArrowEnd.y += h;
    position.ArrowStart.y += h;
    position.ArrowStart.x += towardsLeft ? -distance : distance;
  }
  marks.MarksZ = StartZ;
  DrawMarkBox(marks, &callout, index, position, text, ValueColor(index));
}

// ---- Legend and gallery.

void TCustomBarSeries::AdjustLegendCanvas(int index, TColor &backColor, TBrushStyle &brushStyle) {
  (void)index;
  brushStyle = Brush().Style();
  backColor = Brush().Color();
  if (backColor == clDefault && ParentChart()) backColor = ParentChart()->Color();
}

std::vector<std::string> TCustomBarSeries::ListSubStyles() const {
  std::vector<std::string> names = TChartSeries::ListSubStyles();
  for (EngineText t : {EngineText::Colors, EngineText::Pyramid, EngineText::Ellipse, EngineText::InvPyramid,
                       EngineText::Gradient})
    names.push_back(Text(t));
  if (ListsStackStyles())
    for (EngineText t : {EngineText::Stack, EngineText::Stack100Percent, EngineText::SelfStacked})
      names.push_back(Text(t));
  names.push_back(Text(EngineText::Sides));
  names.push_back(Text(EngineText::SideAll));
  return names;
}

void TCustomBarSeries::ApplySubStyle(int index) {
  switch (index) {
    case 1: SetColorEachPoint(true); return;
    case 2: SetBarStyle(bsPyramid); return;
    case 3: SetBarStyle(bsEllipse); return;
    case 4: SetBarStyle(bsInvPyramid); return;
    case 5: SetBarStyle(bsRectGradient); return;
    default: break;
  }
  if (index < 6) return;
  // The gallery's second preview series belongs to the editors' gallery.
  if (!ListsStackStyles()) index += 3;
  static constexpr TMultiBar kModes[] = {mbStacked, mbStacked100, mbSelfStack, mbSide, mbSideAll};
  if (index - 6 < static_cast<int>(std::size(kModes))) SetMultiBar(kModes[index - 6]);
}

void TCustomBarSeries::PrepareForGallery(bool coloured) {
  TChartSeries::PrepareForGallery(coloured);
  SetBarWidthPercent(85);
  SetBarStyle(bsRectGradient);
  gradient_->SetVisible(true);
  SetMultiBar(mbNone);
}

int TCustomBarSeries::NumSampleValues() const {
  if (ParentChart() && ParentChart()->SeriesList().size() > 1)
    for (PanelSeries *p : ParentChart()->SeriesList())
      if (auto *b = dynamic_cast<TCustomBarSeries *>(p); b && b != this && b->PointCount() > 0)
        return b->PointCount();
  return 6;
}

void TCustomBarSeries::AddSampleValues(int count, bool onlyMandatory) {
  bool othersHaveX = false;
  for (TCustomBarSeries *s : Family(false)) {
    if (s == this) continue;
    const TChartValueList &x = s->NotMandatoryValueList();
    for (int i = 0; i < x.Count() && !othersHaveX; ++i) othersHaveX = x.Value(i) != i;
  }
  TChartSeries::AddSampleValues(count, onlyMandatory || !othersHaveX);
}

// ---- Clicks.

bool TCustomBarSeries::HitsBar(int index, int x, int y) const {
  const int start = CategoryStart(index);
  const bool triangle = barStyle_ == bsPyramid || barStyle_ == bsCone || barStyle_ == bsInvPyramid ||
                        barStyle_ == bsInvCone;
  if (triangle && (canvasOverride_ || ParentChart()) && DrawCanvas().Is3D()) {
    // In 3-D the triangle is tested as projected: base corners at the front,
    // the apex at the middle depth.
    int lo = ValueEndPos(index), hi = BarOriginPos(index);
    if (hi < lo) std::swap(lo, hi);
    const bool inverse = barStyle_ == bsInvPyramid || barStyle_ == bsInvCone;
    const bool v = !Horizontal();
    int base = v ? hi : lo, apex = v ? lo : hi;
    if (inverse) std::swap(base, apex);
    const int mid = (2 * start + barSize_) / 2;
    auto at = [&](int across, int along, int z) {
      return DrawCanvas().ProjectPoint(v ? across : along, v ? along : across, z);
    };
    const TPoint tri[3] = {at(start, base, StartZ), at(mid, apex, MiddleZ), at(start + barSize_, base, StartZ)};
    return PointInPolygon({x, y}, tri, 3);
  }
  // Across the category first: the value ends are asked of bars that may be hit.
  const int across = Horizontal() ? y : x;
  if (across < start || across > start + barSize_) return false;
  if (!Horizontal())
    return HitsBarShape(barStyle_, x, y, start, barSize_, ValueEndPos(index), BarOriginPos(index), false);
  return HitsBarShape(barStyle_, y, x, start, barSize_, ValueEndPos(index), BarOriginPos(index), true);
}

int TCustomBarSeries::PointAtScreen(int x, int y) {
  const int first = FirstValueIndex(), last = std::min(LastValueIndex(), PointCount() - 1);
  if (first < 0 || last < 0) return -1;
  if ((canvasOverride_ || ParentChart()) && DrawCanvas().Is3D() && barStyle_ != bsPyramid &&
      barStyle_ != bsCone && barStyle_ != bsInvPyramid && barStyle_ != bsInvCone)
    DrawCanvas().UnprojectPoint(x, y, StartZ);
  for (int i = first; i <= last; ++i)
    if (HitsBar(i, x, y)) return i;
  return -1;
}

void TCustomBarSeries::AssignBar(const TCustomBarSeries &o) {
  autoMarkPosition_ = o.autoMarkPosition_;
  barWidthPercent_ = o.barWidthPercent_;
  barStyle_ = o.barStyle_;
  bevelSize_ = o.bevelSize_;
  customBarSize_ = o.customBarSize_;
  dark3D_ = o.dark3D_;
  depthPercent_ = o.depthPercent_;
  gradient_->Assign(*o.gradient_);
  gradient_->SetRelative(o.gradient_->Relative());
  multiBar_ = o.multiBar_;
  offsetPercent_ = o.offsetPercent_;
  yOrigin_ = o.yOrigin_;
  sideMargins_ = o.sideMargins_;
  stackGroup_ = o.stackGroup_;
  tickLines_->Assign(*o.tickLines_);
  BarTransparency = o.BarTransparency;
  useYOrigin_ = o.useYOrigin_;
}

// ---- Classes.

TBarSeries::TBarSeries(QObject *owner) : TCustomBarSeries(owner) {
  YValues().SetName("Bar");
  Gradient().SetDirection(gdTopBottom);
}

THorizBarSeries::THorizBarSeries(QObject *owner) : TCustomBarSeries(owner) {
  SetHorizontal();
  XValues().SetOrder(TChartListOrder::loNone);
  YValues().SetOrder(TChartListOrder::loAscending);
  XValues().SetName("Bar");
  Gradient().SetDirection(gdLeftRight);
}

}  // namespace tarv::chart
