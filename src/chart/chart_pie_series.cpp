/*
 * Implements the two layers of a pie chart series: the base one settles the disc and the chart's
 * view, the derived one regroups points, turns values into angles and paints slices, marks and
 * legend entries. Points with two reserved X values, kGroupedX and kOtherSliceX, carry the
 * grouping, so drawing, hit test, legend and storage all recognise such points by X alone. The
 * angle table and the disc are shared state: the disc is set before the values are drawn, shrunk
 * when a slice is exploded, and then read by slices, marks and hit tests. Whatever changes points
 * marks the table stale, and it is rebuilt on the next demand.
 */
#include "chart/chart_pie_series.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

#include "chart/chart.h"
#include "chart/chart_axis_panel.h"
#include "chart/chart_legend.h"
#include "chart/chart_line_series.h"
#include "chart/core/chart_colors.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "chart/core/sample_values.h"
#include "chart/qpainter_canvas.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

namespace {

// The screen's pixel ratio over the device's physical ratio (the screen's, or
// the printer page's while printing): a round disc on devices with non-square
// pixels.
double PixelAspect(TCustomAxisPanel *chart) {
  // Without a chart screen the primary one serves; with none at all both ratios keep their start
  // values and the result is 1.
  const QScreen *screen = chart && chart->screen() ? chart->screen() : QGuiApplication::primaryScreen();
  double pixels = 1, device = 0;
  if (screen) {
    const QSize s = screen->size();
    if (s.height() > 0) pixels = static_cast<double>(s.width()) / s.height();
    const QSizeF mm = screen->physicalSize();
    if (mm.height() > 0) device = mm.width() / mm.height();
  }
  if (chart && chart->IsPrinting())
    if (const QPainter *painter = chart->Canvas().Painter(); painter && painter->device())
      device = DeviceAspectRatio(*painter->device());
  // A device ratio of 0 means that no physical size was known, so the pixel ratio is returned
  // undivided. For example, 1280 x 1024 pixels on a 400 x 300 mm screen give 1.25 / 1.333, about
  // 0.94.
  return device == 0 ? pixels : pixels / device;
}

}  // namespace

// ---- TCircledSeries.

TCircledSeries::TCircledSeries(QObject *owner) : TChartSeries(owner) {
  CalcVisiblePoints = false;
  XValues().SetName(Text(EngineText::Angle));
  gradient_ = std::make_unique<TVuzGradient>([this](TPersistent &) { PartChanged(); });
}

// The view goes back to the chart here as well, since a series can be destroyed without having
// been switched off or detached first.
TCircledSeries::~TCircledSeries() { RestoreChartView(); }

std::vector<TCircledSeries *> TCircledSeries::CircledFamily() const {
  std::vector<TCircledSeries *> out;
  if (!ParentChart()) return out;
  for (PanelSeries *p : ParentChart()->SeriesList())
    if (auto *c = dynamic_cast<TCircledSeries *>(p)) out.push_back(c);
  return out;
}

// Sets this series directly, because the family is empty without a chart, then its siblings. A
// sibling that is still loading keeps its radii, so values just read are not wiped.
void TCircledSeries::SetCircled(bool v) {
  ChangeValue(circled_, v);
  for (TCircledSeries *s : CircledFamily()) {
    if (s == this) continue;
    s->ChangeValue(s->circled_, v);
    if (!s->Loading()) {
      s->ChangeValue(s->customXRadius_, 0);
      s->ChangeValue(s->customYRadius_, 0);
    }
  }
}

void TCircledSeries::SetCustomXRadius(int v) {
  for (TCircledSeries *s : CircledFamily()) s->ChangeValue(s->customXRadius_, v);
  // Needed for a series without a chart, whose family is empty and whose value the loop therefore
  // never sets.
  ChangeValue(customXRadius_, v);
}

void TCircledSeries::SetCustomYRadius(int v) {
  for (TCircledSeries *s : CircledFamily()) s->ChangeValue(s->customYRadius_, v);
  ChangeValue(customYRadius_, v);
}

void TCircledSeries::SetRotationAngle(int v) {
  // The radians are derived only here, so the angle must not be written past this setter. 450 is
  // stored as 90 degrees and about 1.571 radians.
  if (ChangeValue(rotationAngle_, NormalizeRotationAngle(v)))
    rotationRadians_ = rotationAngle_ * kDegreesToRadians;
}

// Adds the series' rotation to the angle and uses the centre of the current disc, so the result is
// meaningful only after DoBeforeDrawValues has set that disc.
TPoint TCircledSeries::PointAtAngle(double angle, double radiusX, double radiusY) const {
  return chart::PointAtAngle(disc_.CenterX, disc_.CenterY, rotationRadians_, angle, radiusX,
                             radiusY);
}

// Tries in turn the series' own colour, white when printing, the back wall if it is opaque, and
// the chart's colour. clDefault comes back only when there is no chart or the chart's own colour
// is clDefault.
TColor TCircledSeries::ResolvedBackColor() const {
  if (circleBackColor_ != clDefault) return circleBackColor_;
  TCustomAxisPanel *chart = ParentChart();
  if (!chart) return clDefault;
  // A default background prints white.
  if (chart->IsPrinting()) return clWhite;
  TColor c = clDefault;
  if (auto *full = dynamic_cast<TCustomChart *>(chart); full && !full->BackWall().Transparent())
    c = full->BackWall().Color();
  // Also reached when the wall is opaque but its own colour is clDefault.
  if (c == clDefault) c = chart->Color();
  return c;
}

// With false the preferred view is taken at once. With true it is taken only if the series is
// active and not being destroyed; otherwise the saved view is given back. SetActive relies on this
// by passing the negated state.
void TCircledSeries::TrackChartView(bool becoming) {
  TCustomAxisPanel *chart = ParentChart();
  if (!chart) return;
  if (!becoming || (Active() && !Destroying())) {
    // The first view is the one given back.
    if (!savedView3D_) {
      savedView3D_ = std::make_unique<TView3DOptions>();
      savedView3D_->Assign(chart->View3DOptions());
    }
    ApplyPreferredView();
  } else {
    RestoreChartView();
  }
}

// Works once per saved view: the copy is dropped afterwards, even when no chart is left to receive
// it, so a second call does nothing and the next TrackChartView saves afresh.
void TCircledSeries::RestoreChartView() {
  if (!savedView3D_) return;
  if (TCustomAxisPanel *chart = ParentChart()) chart->View3DOptions().Assign(*savedView3D_);
  savedView3D_.reset();
}

void TCircledSeries::SetActive(bool v) {
  TChartSeries::SetActive(v);
  // Active() is read after the base call, so it is the new state: switched on passes false and
  // applies the view, switched off passes true and restores it.
  TrackChartView(!Active());
}

void TCircledSeries::SetParentChart(TCustomAxisPanel *chart) {
  // Must come before the base call, because RestoreChartView reaches the chart through
  // ParentChart(), which is gone once the series is detached.
  if (!chart) RestoreChartView();
  if (chart == ParentChart()) return;
  TChartSeries::SetParentChart(chart);
  if (ParentChart()) TrackChartView(false);
}

// Gathers the room that marks need around the disc and lets DiscGeometry fit the disc into
// ChartRectangle. A derived class that wants a smaller rectangle must set it before calling this.
void TCircledSeries::DoBeforeDrawValues() {
  TChartSeries::DoBeforeDrawValues();
  TCustomAxisPanel *chart = ParentChart();
  if (!chart) return;
  TDiscInput in;
  in.marksVisible = Marks().Visible();
  if (in.marksVisible) {
    TSeriesMarks &marks = Marks();
    in.room.calloutLength = marks.Callout().Length();
    // The pen counts on both sides: a callout length of 8 with a visible pen of width 1 asks for
    // 10.
    if (marks.Pen().Visible()) in.room.calloutLength += 2 * marks.Pen().Width();
    TVuzCanvas &canvas = chart->ChartCanvas();
    // The font has to be selected before the two measurements below, which use the canvas's
    // current font.
    canvas.UseFont(marks.Font());
    in.room.fontHeight = canvas.FontHeight();
    in.room.wideCharWidth = canvas.TextWidth("W");
    in.room.maxMarkWidth = chart->MaxMarkWidth();
  }
  in.circled = circled_;
  // The aspect correction matters only for a forced circle; otherwise q keeps its default.
  if (circled_) in.q = PixelAspect(chart);
  in.customXRadius = customXRadius_;
  in.customYRadius = customYRadius_;
  disc_ = DiscGeometry(chart->ChartRectangle, in);
}

// The four extremes fall back to 0 when the series has no axis in that direction.
double TCircledSeries::MinXValue() const {
  return ActiveHorizAxis() ? ActiveHorizAxis()->Minimum() : 0;
}
double TCircledSeries::MaxXValue() const {
  return ActiveHorizAxis() ? ActiveHorizAxis()->Maximum() : 0;
}
double TCircledSeries::MinYValue() const {
  return ActiveVertAxis() ? ActiveVertAxis()->Minimum() : 0;
}
double TCircledSeries::MaxYValue() const {
  return ActiveVertAxis() ? ActiveVertAxis()->Maximum() : 0;
}

// Copies the fields directly, because the setters for the circle and the radii would also change
// the other circled series in this chart. The rotation does go through its setter, which keeps the
// radians in step.
void TCircledSeries::AssignCircled(const TCircledSeries &o) {
  circled_ = o.circled_;
  SetRotationAngle(o.rotationAngle_);
  customXRadius_ = o.customXRadius_;
  customYRadius_ = o.customYRadius_;
  circleBackColor_ = o.circleBackColor_;
  gradient_->Assign(*o.gradient_);
}

// ---- TSliceValueList.

int TSliceValueList::Value(int index) const {
  if (index < 0 || index >= Count()) return 0;
  return items_[static_cast<std::size_t>(index)];
}

// Writing 25 at index 3 of an empty list gives 0, 0, 0, 25 and returns true. Writing 0 past the
// end still lengthens the list but returns false, since the value read there was 0 already.
bool TSliceValueList::SetValue(int index, int value) {
  if (index < 0) return false;
  if (index >= Count()) items_.resize(static_cast<std::size_t>(index) + 1, 0);
  int &slot = items_[static_cast<std::size_t>(index)];
  if (slot == value) return false;
  slot = value;
  return true;
}

// An index past the end is normal, as the list may be shorter than the points; such a point had no
// percent to remove.
void TSliceValueList::Delete(int index) {
  if (index >= 0 && index < Count()) items_.erase(items_.begin() + index);
}

void TSliceValueList::Exchange(int a, int b, int pointCount) {
  // With no percents stored there is nothing to exchange, and the list stays empty, which
  // SliceShift uses as a quick exit.
  if (items_.empty()) return;
  // Without the padding a percent could not move to a point beyond the list's end. With {20},
  // three points and the indexes 0 and 2, the result is {0, 0, 20}.
  if (Count() < pointCount) items_.resize(static_cast<std::size_t>(pointCount), 0);
  if (a < 0 || b < 0 || a >= Count() || b >= Count()) return;
  std::swap(items_[static_cast<std::size_t>(a)], items_[static_cast<std::size_t>(b)]);
}

// ---- TPieShadow.

TPieShadow::TPieShadow(TNotifyEvent onChange) : TVuzShadow(std::move(onChange)) {
  SetDefaults(0xA0A0A0, 0);
  SetColor(0xA0A0A0);
}

// ---- TPieOtherSlice.

TPieOtherSlice::TPieOtherSlice(TPieSeries &pie) : pie_(pie) {}
TPieOtherSlice::~TPieOtherSlice() = default;

void TPieOtherSlice::Changed() { pie_.PartChanged(); }

void TPieOtherSlice::SetColor(TColor v) {
  if (v == color_) return;
  color_ = v;
  Changed();
}

void TPieOtherSlice::SetStyle(TPieOtherStyle v) {
  if (v == style_) return;
  style_ = v;
  Changed();
}

// The fallback is chosen at reading time and never written to text_, so StoredText still shows
// that no text was set.
std::string TPieOtherSlice::Text() const {
  return text_.empty() ? chart::Text(EngineText::Other) : text_;
}

void TPieOtherSlice::SetText(const std::string &v) {
  if (v == text_) return;
  text_ = v;
  Changed();
}

void TPieOtherSlice::SetValue(double v) {
  if (v == value_) return;
  value_ = v;
  Changed();
}

// Created hidden, so that merely reading the property does not make DrawAllValues paint a legend.
// The chart passed on is null when the pie is not in a full chart.
TCustomChartLegend &TPieOtherSlice::Legend() {
  if (!legend_) {
    auto *chart = dynamic_cast<TCustomChart *>(pie_.ParentChart());
    legend_ = std::make_unique<TCustomChartLegend>(chart);
    legend_->SetVisible(false);
    legend_->SetLegendStyle(lsValues);
    legend_->Series = &pie_;
  }
  return *legend_;
}

void TPieOtherSlice::SetLegend(const TCustomChartLegend *legend) {
  if (!legend) {
    legend_.reset();
    return;
  }
  if (legend == legend_.get()) return;
  Legend().Assign(*legend);
  // The copied legend may have belonged to another pie's slice, so the link is set to this pie
  // again after the copy.
  legend_->Series = &pie_;
}

// A source without a legend frees the one held here. Colour, style, text and value are written
// directly, which leaves one Changed call for them at the end instead of one per setter.
void TPieOtherSlice::Assign(const TPieOtherSlice &o) {
  if (&o == this) return;
  color_ = o.color_;
  SetLegend(o.legend_.get());
  style_ = o.style_;
  text_ = o.text_;
  value_ = o.value_;
  Changed();
}

void TPieOtherSlice::ChartChanged() {
  if (!legend_) return;
  // The legend belongs to one chart: a copy of it is made on the new one.
  std::unique_ptr<TCustomChartLegend> old = std::move(legend_);
  // Without a full chart the old legend is destroyed on return, and its settings are not kept for
  // a later chart. Moving it out first left legend_ empty, so Legend() below builds a new one.
  if (!dynamic_cast<TCustomChart *>(pie_.ParentChart())) return;
  Legend().Assign(*old);
  legend_->Series = &pie_;
}

// ---- TPieSeries.

TPieSeries::TPieSeries(QObject *owner) : TCircledSeries(owner) {
  // Clears the name that the base constructor gave the X values.
  XValues().SetName({});
  YValues().SetName(Text(EngineText::Pie2));
  Marks().SetVisible(true);
  Marks().Callout().InitLength(8);
  SetColorEachPoint(true);
  HasSeriesColor = false;
  MayHaveXValues = false;
  Gradient().SetStartColor(clWhite);
  Gradient().SetDirection(gdRadial);
  otherSlice_ = std::make_unique<TPieOtherSlice>(*this);
  shadow_ = std::make_unique<TPieShadow>([this](TPersistent &) { PartChanged(); });
}

TPieSeries::~TPieSeries() = default;

// Needs either an override canvas or a parent chart, since the chart is used without a test. Code
// that may run with neither has to check first, as SliceAtPoint does.
TCanvas3D &TPieSeries::DrawCanvas() const {
  if (canvasOverride_) return *canvasOverride_;
  return ParentChart()->Canvas();
}

void TPieSeries::SetExplodeBiggest(int v) {
  // Setting 0 also passes through here and writes 0 for the biggest slice, which takes its
  // explosion back; DrawAllValues repeats the call only for values above 0.
  if (ChangeValue(explodeBiggest_, v)) ApplyExplodeBiggest();
}

void TPieSeries::SetSliceExplode(int index, int percent) {
  // Notifying only on a real change lets ApplyExplodeBiggest run in each drawing pass without
  // asking for another repaint each time.
  if (sliceExplode_.SetValue(index, percent)) PartChanged();
}

// With paging the biggest slice is sought only among the points of the visible page, otherwise
// among all. The strict comparison keeps the first of equal values: 5, 9, 9 yields index 1. A
// first index of -1 skips the loop, and nothing is exploded.
void TPieSeries::ApplyExplodeBiggest() {
  int index = -1;
  if (ParentChart() && ParentChart()->MaxPointsPerPage() > 0) {
    const int first = FirstValueIndex(), last = std::min(LastValueIndex(), PointCount() - 1);
    for (int i = std::max(first, 0); first >= 0 && i <= last; ++i)
      if (index < 0 || YValue(i) > YValue(index)) index = i;
  } else if (PointCount() > 0) {
    index = PieValues().Locate(PieValues().MaxValue());
  }
  if (index >= 0) SetSliceExplode(index, explodeBiggest_);
}

std::vector<std::uint8_t> TPieSeries::GroupedFlags() const {
  std::vector<std::uint8_t> g(static_cast<std::size_t>(PointCount()));
  for (int i = 0; i < PointCount(); ++i) g[static_cast<std::size_t>(i)] = IsGroupedPoint(i);
  return g;
}

void TPieSeries::EnsureSliceAngles() {
  // The size test catches points that were added without the stale flag being set.
  if (!anglesStale_ && sliceAngles_.size() == static_cast<std::size_t>(PointCount())) return;
  const TChartValueList &values = YValues();
  const std::span<const double> v(values.Data(), static_cast<std::size_t>(values.Count()));
  const int first = FirstValueIndex(), last = LastValueIndex();
  // With paging the visible values alone make up the total, so one page fills the whole angle.
  // With grouping, TotalABS is used, which PrepareDrawing has corrected for the added slice. For a
  // total of 200 and an AngleSize of 360, a value of 50 spans 90 degrees.
  const double total = otherSlice_->Style() != poNone || first == -1 ? values.TotalABS()
                                                                      : SliceTotal(v, first, last);
  sliceAngles_ = ComputeSliceAngles(v, GroupedFlags(), first, last, angleSize_, total);
  anglesStale_ = false;
}

const TPieAngles &TPieSeries::SliceAngles() {
  EnsureSliceAngles();
  return sliceAngles_;
}

// Gives the offset with y pointing up, which is why callers add x but subtract y. It reads the
// table without refreshing it, so the angles must be current, and it answers zero until
// DrawAllValues has set explodeActive_.
TPoint TPieSeries::SliceShift(int index) const {
  if (!explodeActive_ || sliceExplode_.Empty()) return {};
  if (index < 0 || static_cast<std::size_t>(index) >= sliceAngles_.size()) return {};
  return chart::SliceShift(sliceAngles_[static_cast<std::size_t>(index)].AngleMid, RotationRadians(),
                           disc_.RadiusX, disc_.RadiusY, sliceExplode_.Value(index));
}

int TPieSeries::PieCount() const {
  int n = 0;
  if (!ParentChart()) return n;
  for (PanelSeries *p : ParentChart()->SeriesList())
    if (dynamic_cast<TPieSeries *>(p) && p->Active()) ++n;
  return n;
}

void TPieSeries::SetParentChart(TCustomAxisPanel *chart) {
  const TCustomAxisPanel *before = ParentChart();
  TCircledSeries::SetParentChart(chart);
  // The base call may leave the chart as it was, so the parents before and after are compared.
  // During destruction no new legend is built.
  if (ParentChart() != before && !Destroying()) otherSlice_->ChartChanged();
}

// ---- The pass.

void TPieSeries::PrepareDrawing() {
  // The regrouping adds, deletes and renumbers points: no repaint may follow from it.
  TCustomAxisPanel *chart = ParentChart();
  // The previous setting is read before it is switched off, and the guard puts it back on each of
  // the early returns below as well.
  const bool repaint = chart && chart->RepaintEnabled();
  if (chart) chart->SetRepaintEnabled(false);
  const Finally back([&] {
    if (chart) chart->SetRepaintEnabled(repaint);
  });
  anglesStale_ = true;
  std::unique_ptr<TSeriesMarkPosition> kept;
  // A mark position placed by the user on the old other slice would vanish with the point, so it
  // is copied out before the deletion and put on the new point at the end.
  const int old = XValues().Locate(kOtherSliceX);
  if (old >= 0)
    if (const TSeriesMarkPosition *p = Marks().Positions().PositionAt(old); p && p->IsCustom) {
      kept = std::make_unique<TSeriesMarkPosition>();
      kept->Assign(*p);
      kept->ArrowStartFixed = p->ArrowStartFixed;
    }
  if (PieValues().Order() != TChartListOrder::loNone) PieValues().Sort();
  // Located again, because sorting may have moved the point since the first search.
  if (const int at = XValues().Locate(kOtherSliceX); at >= 0) DeleteValue(at);
  // Renumbering also wipes the kGroupedX values of the last pass, so points that no longer qualify
  // become slices of their own again. It follows the deletion so that the sequence has no gap.
  XValues().FillSequence();
  TChartValueList &values = PieValues();
  const double totalAbs = values.TotalABS();
  // Written as a negation so that a NaN total stops here too, along with zero.
  if (otherSlice_->Style() == poNone || !(totalAbs > 0)) return;
  // The span points into the list's own buffer, so it must not be used after AddXYValue, which may
  // reallocate it.
  const std::span<const double> v(values.Data(), static_cast<std::size_t>(values.Count()));
  const TOtherSliceGroups groups =
      GroupOtherSlice(v, otherSlice_->Style(), otherSlice_->Value(), totalAbs);
  if (groups.count == 0) return;
  // Runs before the other slice is added, while the flags still match the points one to one.
  for (int i = 0; i < PointCount(); ++i)
    if (groups.grouped[static_cast<std::size_t>(i)]) XValues().SetValue(i, kGroupedX);
  // With the values 50, 30, 15 and 5 and the last two grouped, the new point holds 20 and lifts
  // the total to 120; the subtraction brings it back to 100, so the slice takes a fifth of the
  // angle.
  const int at = AddXYValue(kOtherSliceX, groups.sum, otherSlice_->Text(), otherSlice_->Color());
  // The total stays that of the real points.
  values.SetTotalABS(values.TotalABS() - groups.sum);
  if (kept && at >= 0) Marks().Positions().SetCustom(at, *kept);
}

void TPieSeries::CalcVisibleRange() {
  // Grouping works on all points, so paging is left out and the base range is used.
  if (otherSlice_->Style() != poNone) {
    TChartSeries::CalcVisibleRange();
    return;
  }
  int first = -1, last = -1;
  CalcFirstLastPage(first, last);
  if (first == -1)
    TChartSeries::CalcVisibleRange();
  else
    SetVisibleRange(first, last);
}

void TPieSeries::CalcZOrder(int &counter) {
  (void)counter;
  // The counter is left as it is, so a pie takes up no depth position of its own.
  SetZOrder(-1);
}

// Gives each active pie its own cell by counting the active pies listed before it: the third of
// four passes 4 and 2 to MultiPieCell. The chart's rectangle is saved first, because narrowing it
// is visible to everything else on the chart until DoAfterDrawValues.
void TPieSeries::DoBeforeDrawValues() {
  TCustomAxisPanel *chart = ParentChart();
  if (chart) {
    savedChartRectangle_ = chart->ChartRectangle;
    rectangleSaved_ = true;
    const int n = PieCount();
    if (multiPie_ == mpAutomatic && n >= 2) {
      int before = 0;
      for (PanelSeries *p : chart->SeriesList()) {
        if (p == static_cast<PanelSeries *>(this)) break;
        if (dynamic_cast<TPieSeries *>(p) && p->Active()) ++before;
      }
      const TRect cell = MultiPieCell(chart->ChartRectangle, n, before);
      const TCanvas3D &canvas = DrawCanvas();
      // Projection can swap the edges, hence the normalizing.
      chart->ChartRectangle = NormalizeRect(canvas.ProjectRect(cell, 0));
    }
  }
  // Comes last because the base computes the disc from the rectangle just narrowed.
  TCircledSeries::DoBeforeDrawValues();
}

void TPieSeries::DoAfterDrawValues() {
  // The flag keeps a call without a matching DoBeforeDrawValues from putting back an outdated
  // rectangle.
  if (ParentChart() && rectangleSaved_) ParentChart()->ChartRectangle = savedChartRectangle_;
  rectangleSaved_ = false;
  TCircledSeries::DoAfterDrawValues();
}

void TPieSeries::DrawAllValues() {
  // Has to precede MostExplodedSlice, which reads the percents written here.
  if (explodeBiggest_ > 0) ApplyExplodeBiggest();
  const int first = FirstValueIndex(), last = LastValueIndex();
  const int m = MostExplodedSlice(sliceExplode_.Items(), first, last);
  // The angles of this pass, after the regrouping and any change since the last.
  anglesStale_ = true;
  EnsureSliceAngles();
  // Must be set before the SliceShift call below, which otherwise answers zero and leaves the disc
  // unshrunk.
  explodeActive_ = m != -1;
  if (explodeActive_) {
    const TPoint d = SliceShift(m);
    // Makes room for the slice that moves furthest. Slices, shadow and marks drawn after this use
    // the reduced radii, and so do their shifts.
    ShrinkForExplode(disc_, d.x, d.y, CustomXRadius(), CustomYRadius());
  }
  // The 2-D slices are chained: DrawSlice starts at this ray and moves it on, so it is placed at
  // angle 0 once the radii are final.
  rayStart_ = PointAtAngle(0, disc_.RadiusX, disc_.RadiusY);
  TCanvas3D &canvas = DrawCanvas();
  if (shadow_->Shows()) shadow_->DrawEllipseAtZ(canvas, disc_.CircleBounds, EndZ - 10);
  // Exploded 3-D slices can cover one another, so they are painted in a computed order. That is
  // possible because the 3-D branch of DrawSlice takes both angles from the table and does not use
  // the chained ray.
  if (canvas.Is3D() && explodeActive_) {
    for (int i : ExplodedSliceOrder(sliceAngles_, first, last, RotationRadians(), angleSize_))
      DrawValue(i);
  } else {
    TChartSeries::DrawAllValues();
  }
  // The other slice's legend belongs to the pie's chart (a full chart only).
  TCustomChartLegend *legend = otherSlice_->LegendIfAny();
  if (legend && legend->Visible() && dynamic_cast<TCustomChart *>(ParentChart())) {
    // While this is set, CountLegendItems and LegendToValueIndex answer for the grouped points;
    // the guard clears it even if painting throws, or the main legend would list the wrong points.
    PaintingLegend = legend;
    // Painted inside the series' drawing, it takes no room from the chart.
    const TRect kept = ParentChart()->ChartRectangle;
    const Finally done([this, kept] {
      PaintingLegend = nullptr;
      ParentChart()->ChartRectangle = kept;
    });
    legend->PaintLegend();
  }
}

TBrushStyle TPieSeries::SliceBrushStyle(int index) const {
  const bool mono = ParentChart() && ParentChart()->Monochrome();
  // In monochrome all slices are black, so patterns are forced to tell them apart.
  return usePatterns_ || mono ? PatternForIndex(index) : bsSolid;
}

TColor TPieSeries::SliceColor(int index) const {
  return ParentChart() && ParentChart()->Monochrome() ? clBlack : ValueColor(index);
}

void TPieSeries::UseSlicePen(TVuzCanvas &canvas, TColor color) {
  if (darkPen_ <= 0)
    canvas.UsePen(PiePen());
  else
    canvas.UsePenWithColor(PiePen(), DarkerColor(color, 255 - darkPen_));
}

// Skips discs of 4 pixels or less and grouped points, whose share is drawn by the other slice.
// Brush and pen are set up here, and DrawSlice then only draws the shape.
void TPieSeries::DrawValue(int index) {
  if (disc_.DiameterX <= 4 || disc_.DiameterY <= 4 || IsGroupedPoint(index)) return;
  TCanvas3D &canvas = DrawCanvas();
  TChartBrush &brush = Brush();
  brush.SetStyle(SliceBrushStyle(index));
  const TColor c = SliceColor(index);
  if (c == clNone) {
    // A slice without colour is left unfilled but still gets its outline.
    canvas.SetBrushStyle(bsClear);
  } else {
    // The chart's contrast handling applies only when drawing goes to the chart's own canvas.
    if (canvasOverride_ || !ParentChart())
      canvas.UseBrushWithColor(brush, c, ResolvedBackColor());
    else
      ParentChart()->AssignBrushContrast(c, brush, ResolvedBackColor());
    if (Gradient().Visible()) Gradient().SetEndColor(c);
  }
  // Takes the point's own colour rather than SliceColor, so a darkened outline is not derived from
  // the monochrome black.
  UseSlicePen(canvas, ValueColor(index));
  DrawSlice(index);
}

void TPieSeries::DrawSlice(int index) {
  const TPoint d = SliceShift(index);
  EnsureSliceAngles();
  const TPieAngle &a = sliceAngles_[static_cast<std::size_t>(index)];
  TCanvas3D &canvas = DrawCanvas();
  if (canvas.Is3D()) {
    // Rotation is added by hand here, whereas PointAtAngle in the 2-D branch adds it itself.
    canvas.DrawPieSlice(disc_.CenterX + d.x, disc_.CenterY - d.y, disc_.RadiusX, disc_.RadiusY,
                        StartZ, EndZ, a.AngleFrom + RotationRadians(), a.AngleTo + RotationRadians(),
                        dark3D_, explodeActive_, 0, Gradient().Visible() ? &Gradient() : nullptr);
    return;
  }
  rayEnd_ = PointAtAngle(a.AngleTo, disc_.RadiusX, disc_.RadiusY);
  // Start and end ray in one pixel: nothing, unless the slice is nearly the whole disc.
  const bool sameRay = rayEnd_ == rayStart_ && PointCount() != 1;
  // The limit is in radians. A sliver of 0.001 whose rays meet in one pixel is skipped, since
  // DrawPie could take equal rays for a full disc; a slice of 6.28 with the same rays is drawn.
  if (!sameRay || a.AngleTo - a.AngleFrom > 1.0) {
    const TRect &b = disc_.CircleBounds;
    canvas.DrawPie(b.Left + d.x, b.Top - d.y, b.Right + d.x, b.Bottom - d.y, rayStart_.x + d.x,
                   rayStart_.y - d.y, rayEnd_.x + d.x, rayEnd_.y - d.y);
  }
  // Moved on even when nothing was drawn, and without the explosion shift, so the next slice
  // starts at the right ray whatever happened to this one.
  rayStart_ = rayEnd_;
}

// Computes the arrow and box from the slice's middle angle and explode percent, using the box size
// already in position. The overlap step may then change that place, so it comes before the base
// draws the mark.
void TPieSeries::DrawMark(int index, const std::string &text, TSeriesMarkPosition &position) {
  if (IsGroupedPoint(index)) return;
  EnsureSliceAngles();
  TSeriesMarks &marks = Marks();
  marks.MarksZ = EndZ;
  position.ArrowStartFixed = true;
  TPieMarkInput in;
  in.centerX = disc_.CenterX;
  in.centerY = disc_.CenterY;
  in.rotation = RotationRadians();
  in.angleMid = sliceAngles_[static_cast<std::size_t>(index)].AngleMid;
  in.radiusX = disc_.RadiusX;
  in.radiusY = disc_.RadiusY;
  in.explode = sliceExplode_.Value(index);
  in.length = marks.Callout().Length();
  in.distance = marks.Callout().Distance();
  in.boxWidth = position.BoxWidth;
  in.boxHeight = position.BoxHeight;
  const TPieMarkPlace p = PlacePieMark(in);
  position.ArrowStart = p.ArrowStart;
  position.ArrowEnd = p.ArrowEnd;
  position.BoxOrigin = p.BoxOrigin;
  if (autoMarkPosition_) overlap_.AvoidOverlap(marks, FirstValueIndex(), index, position);
  TChartSeries::DrawMark(index, text, position);
}

// Rebuilds each outline as it is drawn: shifted first, then projected at EndZ, as the point given
// is in screen coordinates. The first slice that contains the point wins. Without any canvas the
// projection is left out.
int TPieSeries::SliceAtPoint(int x, int y, bool shifted) {
  if (sliceAngles_.empty()) return -1;
  const bool canDraw = canvasOverride_ || ParentChart();
  // The table may be out of step with the points between passes, so the shorter of the two sets
  // the limit.
  const int n = std::min(PointCount(), static_cast<int>(sliceAngles_.size()));
  for (int i = 0; i < n; ++i) {
    const TPieAngle &a = sliceAngles_[static_cast<std::size_t>(i)];
    std::vector<TPoint> poly = SliceOutline(disc_.CenterX, disc_.CenterY, RotationRadians(),
                                            a.AngleFrom, a.AngleTo, disc_.RadiusX, disc_.RadiusY);
    const TPoint d = shifted ? SliceShift(i) : TPoint{};
    for (TPoint &p : poly) {
      p = {p.x + d.x, p.y - d.y};
      if (canDraw) p = DrawCanvas().ProjectPoint(p.x, p.y, EndZ);
    }
    if (PointInPolygon({x, y}, poly)) return i;
  }
  return -1;
}

int TPieSeries::PointAtScreen(int x, int y) {
  const int base = TCircledSeries::PointAtScreen(x, y);
  return base != -1 ? base : SliceAtPoint(x, y, true);
}

int TPieSeries::XScreenPos(int index) const {
  return XValue(index) == kOtherSliceX ? 0 : TCircledSeries::XScreenPos(index);
}

// ---- Legend.

int TPieSeries::CountLegendItems() const {
  // Grouped points move from one legend to the other: with six points, two of them grouped, the
  // main legend has 4 items and the other slice's legend 2.
  int grouped = 0;
  for (int i = 0; i < PointCount(); ++i) grouped += IsGroupedPoint(i);
  return PaintingLegend && PaintingLegend == otherSlice_->LegendIfAny() ? grouped
                                                                        : PointCount() - grouped;
}

int TPieSeries::LegendToValueIndex(int item) const {
  const bool other = PaintingLegend && PaintingLegend == otherSlice_->LegendIfAny();
  // Asked once per legend item: the X values are read in place, with no copy of the
  // grouped flags (IsGroupedPoint's rule).
  const double *x = XValues().Data();
  return PieLegendToValueIndex(PointCount(), [x](int i) { return x[i] == kGroupedX; }, item, other);
}

void TPieSeries::AdjustLegendCanvas(int index, TColor &backColor, TBrushStyle &brushStyle) {
  backColor = ResolvedBackColor();
  // The pen has no output parameter, so it is set directly on the chart's canvas.
  if (ParentChart()) UseSlicePen(ParentChart()->Canvas(), ValueColor(index));
  brushStyle = SliceBrushStyle(index);
}

void TPieSeries::DrawLegendShape(int index, const TRect &rect) {
  // A negative index stands for the series as a whole and takes its colour.
  const TColor c = index < 0 ? GetSeriesColor() : SliceColor(index);
  if (!Gradient().Visible() || c == clNone || !ParentChart()) {
    TChartSeries::DrawLegendShape(index, rect);
    return;
  }
  TVuzCanvas &canvas = ParentChart()->Canvas();
  Gradient().SetEndColor(c);
  Gradient().FillRect(canvas, rect);
  UseSlicePen(canvas, index < 0 ? c : ValueColor(index));
  // The brush is cleared so that the rectangle adds only the outline and does not cover the
  // gradient.
  canvas.SetBrushStyle(bsClear);
  canvas.DrawRect(rect);
}

// ---- Points.

void TPieSeries::ClearValues() {
  TCircledSeries::ClearValues();
  // Until the table is built again, SliceAtPoint finds it empty and answers -1.
  sliceAngles_.clear();
  anglesStale_ = true;
}

void TPieSeries::ClearLists() {
  TCircledSeries::ClearLists();
  sliceExplode_.Clear();
  anglesStale_ = true;
}

void TPieSeries::DeleteValue(int index) {
  TCircledSeries::DeleteValue(index);
  // Keeps the later percents aligned with their points, which move down by one.
  sliceExplode_.Delete(index);
  anglesStale_ = true;
}

void TPieSeries::SwapValueIndex(int a, int b) {
  TCircledSeries::SwapValueIndex(a, b);
  // The percent travels with its point, so an exploded slice stays exploded after a reorder.
  sliceExplode_.Exchange(a, b, PointCount());
  anglesStale_ = true;
}

StoredSeriesPoints TPieSeries::StoredPoints() const {
  StoredSeriesPoints p = TCircledSeries::StoredPoints();
  const int at = XValues().Locate(kOtherSliceX);
  if (at < 0) return p;
  // The other slice is made again by every pass; it is never stored.
  const auto erase = [at](auto &list) {
    // Optional lists may be empty or shorter than the points, so the index is checked for each.
    // Only the returned copy is changed.
    if (static_cast<std::size_t>(at) < list.size()) list.erase(list.begin() + at);
  };
  erase(p.x);
  erase(p.y);
  erase(p.colors);
  erase(p.labels);
  erase(p.marks);
  for (auto &e : p.extra) erase(e);
  return p;
}

// ---- Gallery and copies.

std::vector<std::string> TPieSeries::ListSubStyles() const {
  std::vector<std::string> names = TCircledSeries::ListSubStyles();
  for (EngineText t : {EngineText::Patterns, EngineText::Exploded, EngineText::Shadow,
                       EngineText::Marks, EngineText::SemiPie, EngineText::NoBorder,
                       EngineText::DarkBorder})
    names.push_back(Text(t));
  return names;
}

// The case numbers follow the order of names added in ListSubStyles, from Patterns as 1 to
// DarkBorder as 7, so the two must be changed together.
void TPieSeries::ApplySubStyle(int index) {
  switch (index) {
    case 1: SetUsePatterns(true); break;
    case 2: SetExplodeBiggest(30); break;
    case 3: shadow_->SetBothSizes(10); break;
    case 4:
      Marks().SetVisible(true);
      ClearValues();
      AddValue(30, "A");
      AddValue(70, "B");
      break;
    case 5: SetAngleSize(180); break;
    case 6: PiePen().HidePen(); break;
    case 7: SetDarkPen(32); break;
    default: break;
  }
}

void TPieSeries::AddSampleValues(int count, bool onlyMandatory) {
  (void)onlyMandatory;
  static constexpr EngineText kLabels[8] = {EngineText::Cars,  EngineText::Phones,
                                            EngineText::Tables, EngineText::Monitors,
                                            EngineText::Lamps, EngineText::Keyboards,
                                            EngineText::Bikes, EngineText::Chairs};
  for (int i = 0; i < count; ++i)
    AddValue(1 + SampleRandom().Next(1000), Text(kLabels[i % 8]));
}

void TPieSeries::ApplyGalleryView() {
  if (!ParentChart()) return;
  TView3DOptions &view = ParentChart()->View3DOptions();
  view.SetOrthogonal(false);
  view.SetRotation(0);
  view.SetElevation(305);
}

void TPieSeries::PrepareForGallery(bool coloured) {
  TCircledSeries::PrepareForGallery(coloured);
  FillSampleValues(8);
  if (ParentChart()) ParentChart()->SetChart3DPercent(75);
  Marks().Callout().SetLength(0);
  Marks().SetDrawEvery(1);
  Gradient().SetVisible(true);
  ApplyGalleryView();
  // Comes after the samples and the view, so the caller's choice replaces the constructor's
  // setting.
  SetColorEachPoint(coloured);
}

void TPieSeries::SetGalleryView3D(bool v) {
  GallerySet3D(v);
  ApplyGalleryView();
  // Read after GallerySet3D so that it follows the new mode: round in 2-D or without a chart, free
  // in 3-D. SetCircled passes the result on to the chart's other circled series.
  SetCircled(!(ParentChart() && ParentChart()->View3D()));
}

// Called by TrackChartView after the chart's own view has been saved, so these values can be
// overwritten freely.
void TPieSeries::ApplyPreferredView() {
  TCircledSeries::ApplyPreferredView();
  if (!ParentChart()) return;
  TView3DOptions &view = ParentChart()->View3DOptions();
  view.SetOrthogonal(false);
  view.SetRotation(360);
  view.SetElevation(315);
  view.SetPerspective(0);
  view.SetTilt(0);
}

// Takes over as much as the source has in common: pie settings from a pie, disc settings from any
// circled series, the rest through the base. The other slice and the shadow are copied by content,
// so both series keep their own objects.
void TPieSeries::AssignSeries(const TChartSeries &source) {
  if (auto *pie = dynamic_cast<const TPieSeries *>(&source); pie && pie != this) {
    angleSize_ = pie->angleSize_;
    autoMarkPosition_ = pie->autoMarkPosition_;
    dark3D_ = pie->dark3D_;
    darkPen_ = pie->darkPen_;
    explodeBiggest_ = pie->explodeBiggest_;
    sliceExplode_ = pie->sliceExplode_;
    usePatterns_ = pie->usePatterns_;
    otherSlice_->Assign(*pie->otherSlice_);
    shadow_->Assign(*pie->shadow_);
  }
  if (auto *circled = dynamic_cast<const TCircledSeries *>(&source); circled && circled != this)
    AssignCircled(*circled);
  TCircledSeries::AssignSeries(source);
  // Set after the base copy, so it holds even if the source had a single colour.
  SetColorEachPoint(true);
}

}  // namespace tarv::chart
