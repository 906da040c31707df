/*
 * Keeps the chart's series and axes and turns them into a picture. Series enter through
 * InternalAddSeries and leave through RemoveSeriesAt, and both keep series_ and the counting hash
 * listed_ in step and broadcast an event. DrawPanelContents hands a PassSteps object to
 * RunDrawingPass, whose callbacks compute series depth, wall depth, axis limits and the chart
 * rectangle, and then draw. Later steps read what earlier ones stored in SeriesDepthMax, DepthX3D
 * and ChartRectangle, so their order matters. Paging, printing, free colours and the overlay over
 * the finished frame work on the same lists.
 */
#include "chart/chart_axis_panel.h"

#include <QPainter>
#include <QPrinter>
#include <algorithm>
#include <chrono>

#include "chart/chart_error_series.h"
#include "chart/chart_financial_series.h"
#include "chart/chart_series.h"
#include "chart/chart_stat_functions.h"
#include "chart/core/label_lines.h"
#include "platform/scope_guard.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_utility.h"
#include "chart/core/drawing_pass.h"
#include "chart/core/sample_values.h"
#include "chart/chart_tool_classes.h"
#include "chart/series_types.h"

namespace tarv::chart {
void StartChartEngine() {
  SetAxisPixelLimit(kEnginePixelLimit);
  // Gallery samples differ from run to run.
  SampleRandom().Seed(static_cast<std::uint32_t>(
      std::chrono::steady_clock::now().time_since_epoch().count()));
  RegisterStandardSeries();
  RegisterStatsSeries();
  RegisterStatFunctions();
  RegisterBasicFunctions();
  RegisterErrorSeries();
  RegisterFinancialClasses();
  RegisterToolClasses();
}

void StopChartEngine() {
  UnregisterStatFunctions();
  UnregisterBasicFunctions();
  UnregisterErrorSeries();
  UnregisterFinancialClasses();
  UnregisterToolClasses();
}

// ---- Custom axes.

TChartAxis& TChartCustomAxes::GetAxis(int index) const {
  if (index < 0 || index >= Count()) throw IndexOutOfRange("Custom axis", index, Count());
  return *items_[static_cast<size_t>(index)];
}

TChartAxis& TChartCustomAxes::Add() {
  items_.push_back(std::make_unique<TChartAxis>(&chart_));
  return *items_.back();
}

void TChartCustomAxes::Delete(int index) {
  // Called for its range check alone: a bad index raises the exception before erase could form an
  // iterator outside the vector.
  GetAxis(index);
  items_.erase(items_.begin() + index);
}

void TChartCustomAxes::Assign(const TChartCustomAxes& source) {
  if (&source == this) return;
  while (Count() > source.Count()) items_.pop_back();
  while (Count() < source.Count()) Add();
  // Both lists have the same length by now, so one index is valid on both sides. Axes that already
  // existed are reused and keep their addresses.
  for (int i = 0; i < Count(); ++i) GetAxis(i).Assign(source.GetAxis(i));
}

TCustomAxisPanel::TCustomAxisPanel(QWidget* parent) : TCustomVuzPanelExtended(parent) {
  // Moves without a button reach the tools and the cursor too.
  setMouseTracking(true);
  // Repainting is off while the axes are built: until the assignment below is done, standard_
  // holds null pointers, which BottomAxis() and its siblings would dereference.
  SetRepaintEnabled(false);
  standard_ = CreateStandardAxes(*this);
  SetRepaintEnabled(true);
}

TCustomAxisPanel::~TCustomAxisPanel() {
  // The series belong to their owners; they only leave the list and forget the chart.
  for (PanelSeries* s : series_)
    if (auto* cs = dynamic_cast<TChartSeries*>(s)) cs->LeftChart();
  // Emptied before the axes go, because AxisDestroyed walks series_ and would otherwise call into
  // series that have already left the chart.
  series_.clear();
  listed_.clear();
  groups_.Clear();
  tools_.ForgetAxes();
  tools_.Clear();
  for (auto& axis : standard_) axis.reset();
  customAxes_.Clear();
}

// ---- Series list.

PanelSeries* TCustomAxisPanel::GetSeries(int index) const {
  if (index < 0 || index >= SeriesCount())
    throw IndexOutOfRange("Series", index, SeriesCount());
  return series_[static_cast<size_t>(index)];
}

int TCustomAxisPanel::CountActiveSeries() const {
  return static_cast<int>(
      std::count_if(series_.begin(), series_.end(), [](PanelSeries* s) { return s->Active(); }));
}

int TCustomAxisPanel::MaxPointCount() const {
  int most = 0;
  for (const PanelSeries* s : series_)
    if (s->Active()) most = std::max(most, s->PointCount());
  return most;
}

void TCustomAxisPanel::PutSeries(int index, PanelSeries* series) {
  // Checks the range only; the exception comes before any count in listed_ has changed.
  GetSeries(index);
  PanelSeries*& entry = series_[static_cast<size_t>(index)];
  // The old entry must be uncounted before the reference is overwritten. Putting A over B in the
  // list [A, B] gives [A, A]: B's count falls to 0 and is erased, A's count becomes 2. Neither
  // series hears that it joined or left.
  Unlisted(entry);
  entry = series;
  Listed(series);
}

bool TCustomAxisPanel::AllActive() const {
  return std::all_of(series_.begin(), series_.end(), [](PanelSeries* s) { return s->Active(); });
}

void TCustomAxisPanel::SetAllActive(bool active) {
  for (PanelSeries* s : series_) s->SetActive(active);
}

void TCustomAxisPanel::leaveEvent(QEvent* event) {
  TCustomVuzPanelExtended::leaveEvent(event);
  tools_.Broadcast(cteMouseLeave);
}

PanelSeries* TCustomAxisPanel::AddSeries(PanelSeries* series) {
  // A chart series is not appended here; it gets into the list by way of its own SetParentChart.
  // Any other series goes straight to InternalAddSeries, and so does null, which is ignored there
  // and returned to the caller.
  if (auto* cs = dynamic_cast<TChartSeries*>(series))
    cs->SetParentChart(this);
  else
    InternalAddSeries(series);
  return series;
}

void TCustomAxisPanel::InternalAddSeries(PanelSeries* series) {
  // The hash answers without walking the list. A series listed already is not appended again, and
  // no second Added event is sent.
  if (!series || listed_.contains(series)) return;
  if (auto* cs = dynamic_cast<TChartSeries*>(series)) {
    // The qualified name calls the base class version directly, without virtual dispatch, so an
    // override in TChartSeries does not run from here.
    cs->TCustomChartElement::SetParentChart(this);
    cs->JoinedChart();
  }
  // JoinedChart has run before the series is in the list, while the Added event goes out after it,
  // so listeners find the series in SeriesList().
  series_.push_back(series);
  Listed(series);
  BroadcastSeriesEvent(series, TVuzSeriesEvent::Added);
  Invalidate();
}

void TCustomAxisPanel::FreeAllSeries() {
  FreeSeriesWhere([](PanelSeries&) { return true; });
}

void TCustomAxisPanel::FreeSeriesWhere(const std::function<bool(PanelSeries&)>& which) {
  // Walks a copy, because RemoveSeries erases from series_ and would invalidate the iterators of
  // the loop.
  const PanelSeriesList all = series_;
  for (PanelSeries* s : all) {
    if (!which(*s)) continue;
    // Removal comes before the delete: the Removed event and LeftChart still need a living object.
    RemoveSeries(s);
    if (auto* cs = dynamic_cast<TChartSeries*>(s)) delete cs;
  }
}

void TCustomAxisPanel::ClearAllValues() {
  for (PanelSeries* s : series_)
    if (auto* cs = dynamic_cast<TChartSeries*>(s)) cs->ClearValues();
}

bool TCustomAxisPanel::CheckMouseOverSeries(int x, int y) {
  bool any = false;
  const PanelSeriesList all = series_;
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    auto* cs = dynamic_cast<TChartSeries*>(*it);
    // There is no early exit after a hit, since CheckMouse has to run for the remaining active
    // series too, so that each can update its own state.
    if (cs && cs->Active() && cs->CheckMouse(x, y)) any = true;
  }
  return any;
}

void TCustomAxisPanel::CheckCircularSource(const TChartSeries& series,
                                           const TChartSeries& source) const {
  CheckCircularSeriesSource(series, source);
}

bool TCustomAxisPanel::AcceptsDataSource(const TChartSeries& series,
                                         const QObject* component) const {
  if (series.AcceptsSourceComponent(component)) return true;
  auto* src = dynamic_cast<const TVuzSeriesSource*>(component);
  return src && src->Available(this);
}

void TCustomAxisPanel::DataSourceRemoved(TChartSeries& series, QObject* component) {
  auto* src = dynamic_cast<TVuzSeriesSource*>(component);
  // The link is cut only when both ends still point at each other. A source that has meanwhile
  // been given another series keeps that one.
  if (src && series.DataSource() == component && src->Series() == &series) src->Forget();
}

void TCustomAxisPanel::RefreshSeriesData(TChartSeries* series) {
  if (!series || series->Loading()) return;
  // The kind of source decides: another series is copied, a source component refreshes itself, and
  // only with no source at all may a function that needs none generate the points. A source of a
  // different kind leaves the points as they are.
  QObject* source = series->DataSource();
  if (auto* s = dynamic_cast<TChartSeries*>(source))
    series->CopyValuesFrom(*s);
  else if (auto* src = dynamic_cast<TVuzSeriesSource*>(source))
    src->Refresh();
  else if (TVuzFunction* f = series->SeriesFunction(); f && !source && f->NeedsNoSource) {
    series->BeginUpdate();
    // Ends the update on every way out, also when AddPoints throws; otherwise the BeginUpdate
    // above would stay unmatched.
    const Finally end([series] { series->EndUpdate(); });
    series->ClearValues();
    f->AddPoints(nullptr);
  }
}

void TCustomAxisPanel::RemoveSeries(PanelSeries* series) {
  const int index = IndexOfSeries(series);
  if (index >= 0) RemoveSeriesAt(index);
}

int TCustomAxisPanel::IndexOfSeries(const PanelSeries* series) const {
  // A series that is not listed is answered from the hash, without a search.
  const auto it = listed_.constFind(series);
  if (it == listed_.cend()) return -1;
  // With several entries the search must run from the front, since the first one is wanted. In [B,
  // A, C, A] the search from both ends would meet A at index 3 before the one at index 1.
  if (it.value() > 1)
    return static_cast<int>(std::find(series_.begin(), series_.end(), series) - series_.begin());
  // Listed once: both ends are searched together, so that the first or the last
  // series, as a whole set of curves leaves, is found at once.
  for (size_t i = 0, j = series_.size(); i < j; ++i) {
    if (series_[i] == series) return static_cast<int>(i);
    // j is one past the last entry not yet looked at, hence the decrement before the read. Five
    // entries are visited as 0, 4, 1, 3, 2; the middle one is compared twice, which does no harm.
    if (series_[--j] == series) return static_cast<int>(j);
  }
  return -1;
}

void TCustomAxisPanel::Listed(const PanelSeries* series) { ++listed_[series]; }

void TCustomAxisPanel::Unlisted(const PanelSeries* series) {
  const auto it = listed_.find(series);
  // A count of 0 is erased rather than kept, because InternalAddSeries takes the mere presence of
  // the key as "listed". A series without an entry is ignored.
  if (it != listed_.end() && --it.value() == 0) listed_.erase(it);
}

void TCustomAxisPanel::RemoveSeriesAt(int index) {
  if (index < 0 || index >= SeriesCount()) return;
  PanelSeries* series = series_[static_cast<size_t>(index)];
  // Sent while the series is still in the list and still belongs to the chart, so a listener can
  // look it up.
  BroadcastSeriesEvent(series, TVuzSeriesEvent::Removed);
  if (auto* cs = dynamic_cast<TChartSeries*>(series)) cs->LeftChart();
  const auto gone = series_.begin() + index;
  // Has to come before the erase, which invalidates the iterator it reads.
  Unlisted(*gone);
  series_.erase(gone);
  groups_.RemoveSeries(series);  // no group keeps a series the chart let go
  Invalidate();
}

// Swaps two entries and what depends on their order, but sends no event and does not repaint. The
// callers do that once, after their last swap.
void TCustomAxisPanel::SwapEntries(int i, int j) {
  GetSeries(i);
  GetSeries(j);
  PanelSeries* a = series_[static_cast<size_t>(i)];
  PanelSeries* b = series_[static_cast<size_t>(j)];
  std::swap(series_[static_cast<size_t>(i)], series_[static_cast<size_t>(j)]);
  // The chart is stored in its owner's component order: it follows the list.
  const int ca = a->ComponentIndex();
  // Both component indexes are read before either is set, as moving one component can shift the
  // other.
  const int cb = b->ComponentIndex();
  // Components at 2 and 5 end up at 5 and 2. A negative index on either side leaves the component
  // order alone, and the list entries stay swapped.
  if (ca >= 0 && cb >= 0 && ca != cb) {
    a->SetComponentIndex(cb);
    b->SetComponentIndex(ca);
  }
  groups_.ExchangeSeries(a, b);
}

void TCustomAxisPanel::ExchangeSeriesAt(int i, int j) {
  SwapEntries(i, j);
  BroadcastSeriesEvent(nullptr, TVuzSeriesEvent::OrderChanged);
  Invalidate();
}

void TCustomAxisPanel::ExchangeSeries(PanelSeries* a, PanelSeries* b) {
  const auto ia = std::find(series_.begin(), series_.end(), a);
  const auto ib = std::find(series_.begin(), series_.end(), b);
  // If either series is not in the list, nothing is swapped and no event is sent.
  if (ia == series_.end() || ib == series_.end()) return;
  ExchangeSeriesAt(static_cast<int>(ia - series_.begin()), static_cast<int>(ib - series_.begin()));
}

void TCustomAxisPanel::MoveSeriesToEndAt(int index) {
  // Without this check an index past the end would skip the loop and still announce a new order.
  GetSeries(index);
  // Moving by neighbouring swaps keeps the other series in their relative order: index 1 of [A, B,
  // C, D] goes through [A, C, B, D] to [A, C, D, B].
  for (int i = index; i + 1 < SeriesCount(); ++i) SwapEntries(i, i + 1);
  BroadcastSeriesEvent(nullptr, TVuzSeriesEvent::OrderChanged);
  Invalidate();
}

void TCustomAxisPanel::MoveSeriesToEnd(PanelSeries* series) {
  const auto it = std::find(series_.begin(), series_.end(), series);
  if (it != series_.end()) MoveSeriesToEndAt(static_cast<int>(it - series_.begin()));
}

void TCustomAxisPanel::BroadcastSeriesEvent(PanelSeries* series, TVuzSeriesEvent::Kind kind) {
  TVuzSeriesEvent event;
  event.kind = kind;
  event.Series = series;
  BroadcastEvent(event);
  if (OnSeriesEvent) OnSeriesEvent(event);
}

// ---- Axes and ranges.

bool TCustomAxisPanel::IsAxisVisible(const TChartAxisCore& axis) const {
  // The chart:: prefix is needed: inside the class the plain name would find this member and hide
  // the namespace function.
  return chart::IsAxisVisible(series_, axis, axisVisible_, View3D());
}

void TCustomAxisPanel::CalcAxisRect() {
  for (TChartAxisCore* axis : axisList_) {
    axis->SetAxisShown(IsAxisVisible(*axis));
    axis->ComputeLimits();
  }
  // Axes are placed twice: here on the rectangle as it comes in, and at the end on the one left
  // after room was reserved.
  for (TChartAxisCore* axis : axisList_) axis->PlaceOnChart();
  TRect r = ChartRectangle;
  for (size_t i = 0; i < axisList_.size(); ++i) {
    TChartAxisCore* axis = axisList_[i];
    if (!axis->AxisShown()) continue;
    TRect room = r;
    // The flag goes by position in axisList_, so it relies on the standard axes having been
    // created first and in their fixed order. It is false for the depth top axis at 5 and for
    // custom axes from 6 on.
    axis->ReserveSpace(room, i < 5);
    // The intersection can only shrink the rectangle. From {0, 0, 100, 80} and a room of {30, -5,
    // 100, 80} comes {30, 0, 100, 80}; the -5 does not push the top outward.
    const TRect both{std::max(r.Left, room.Left), std::max(r.Top, room.Top),
                     std::min(r.Right, room.Right), std::min(r.Bottom, room.Bottom)};
    // A request that would leave no width or no height is dropped, so on a very small chart the
    // last usable rectangle survives.
    if (both.Left < both.Right && both.Top < both.Bottom) r = both;
  }
  // With a custom rectangle the shown axes were still asked for their room, but the result is
  // discarded.
  if (!CustomRectangle) ChartRectangle = r;
  UpdateChartRect();
  for (TChartAxisCore* axis : axisList_) axis->PlaceOnChart();
}

void TCustomAxisPanel::ApplySeriesMargins() {
  for (TChartAxisCore* axis : axisList_) {
    bool offsets = false;
    const TRect m = AxisSeriesMargins(series_, *axis, offsets);
    const TRect& c = ChartRectangle;
    // Only the axis is moved; ChartRectangle stays. With Left 50, Right 450 and margins of 10 and
    // 20, the axis runs from 60 to 430.
    axis->AdjustToRect({c.Left + m.Left, c.Top + m.Top, c.Right - m.Right, c.Bottom - m.Bottom});
    if (offsets) {
      // A scratch copy: ReserveSpace is called for what it does to the axis, and the changed
      // rectangle is thrown away.
      TRect room = c;
      axis->ReserveSpace(room, false);
    }
  }
}

double TCustomAxisPanel::SeriesExtent(const TChartAxisCore& axis, bool maximum, bool horizontal) {
  return chart::SeriesExtent(series_, axis, maximum, horizontal,
                             {maxPointsPerPage_, scaleLastPage_, SeriesDepthMax});
}

const PanelSeriesList& TCustomAxisPanel::Listing(bool onlyTicked) const {
  // Two separate caches, so a legend that asks for both listings in turn does not rebuild them
  // each time. The returned reference shows new content once the same cache is rebuilt.
  LegendListing& listing = onlyTicked ? legendTicked_ : legendAll_;
  if (!inPass_ || !listing.built || listing.mode != LegendCheckMode) {
    listing.series = LegendSeries(series_, LegendCheckMode, onlyTicked);
    listing.mode = LegendCheckMode;
    // Outside a pass this stores false, so the listing is built again at the next call and a
    // change to the series cannot go unnoticed.
    listing.built = inPass_;
  }
  return listing.series;
}

PanelSeries* TCustomAxisPanel::SeriesLegend(int n, bool onlyTicked) const {
  const PanelSeriesList& listed = Listing(onlyTicked);
  // An index out of range gives null here, unlike GetSeries, which throws; SeriesTitleLegend
  // relies on it to return an empty title.
  if (n < 0 || n >= static_cast<int>(listed.size())) return nullptr;
  return listed[static_cast<size_t>(n)];
}

int TCustomAxisPanel::SeriesLegendCount(bool onlyTicked) const {
  return static_cast<int>(Listing(onlyTicked).size());
}

std::string TCustomAxisPanel::SeriesTitleLegend(int n, bool onlyTicked) const {
  const PanelSeries* s = SeriesLegend(n, onlyTicked);
  return s ? s->DisplayName() : std::string();
}

void TCustomAxisPanel::DrawLegendShapeRect(const TRect& rect) {
  chart::DrawLegendShapeRect(Canvas(), rect, LegendBackColor);
}

// ---- Colours and text.

void TCustomAxisPanel::TakenSeriesColors(bool checkBackground, const PanelSeries* series,
                                         std::unordered_set<TColor>& taken) {
  // The series being coloured is left out, so its own present colour counts as free. With null, no
  // series is left out.
  for (const PanelSeries* s : series_)
    if (s != series) taken.insert(s->SeriesColor());
  if (checkBackground) taken.insert(Color());
}

bool TCustomAxisPanel::IsFreeSeriesColor(TColor color, bool checkBackground,
                                         const PanelSeries* series) {
  std::unordered_set<TColor> taken;
  TakenSeriesColors(checkBackground, series, taken);
  return taken.count(color) == 0;
}

TColor TCustomAxisPanel::GetFreeSeriesColor(bool checkBackground, const PanelSeries* series) {
  std::unordered_set<TColor> taken;
  TakenSeriesColors(checkBackground, series, taken);
  return FirstFreeColor(ColorPalette, taken);
}

void TCustomAxisPanel::AssignFreeSeriesColors() {
  // One set for the whole walk: each colour given is taken for the next series.
  std::unordered_set<TColor> taken;
  TakenSeriesColors(true, nullptr, taken);
  for (PanelSeries* s : series_) {
    if (s->SeriesColor() != clDefault) continue;
    // With the palette red, green, blue and one series already green, two automatic series get red
    // and then blue. Once all are taken, the palette's last colour is repeated.
    const TColor color = FirstFreeColor(ColorPalette, taken);
    s->SetSeriesColor(color);
    taken.insert(color);
  }
}

int TCustomAxisPanel::MultiLineTextWidth(std::string_view text, int& lines) {
  return MultiLineWidth(text, lines, [this](std::string_view line) { return Canvas().TextWidth(line); });
}

int TCustomAxisPanel::MaxLabelTextWidth() {
  int widest = 0;
  // Filled by MultiLineTextWidth and not used; only the width matters here.
  int lines = 0;
  for (PanelSeries* s : series_)
    for (int i = 0; i < s->PointCount(); ++i)
      widest = std::max(widest, MultiLineTextWidth(s->PointLabel(i), lines));
  return widest;
}

int TCustomAxisPanel::MaxMarkWidth() {
  int widest = 0;
  for (PanelSeries* s : series_)
    if (s->Active()) widest = std::max(widest, s->MaxMarkWidth());
  return widest;
}

TRect TCustomAxisPanel::ProjectRect(const TRect& rect, int z) const {
  return const_cast<TCustomAxisPanel*>(this)->Canvas().ProjectRect(rect, z);
}

// Axes are listed in order of creation, and CalcAxisRect depends on that order.
void TCustomAxisPanel::AxisCreated(TChartAxisCore& axis) { axisList_.push_back(&axis); }

void TCustomAxisPanel::AxisDestroyed(TChartAxisCore& axis) {
  // Series drawn on the axis go back to the standard ones.
  for (PanelSeries* s : series_)
    if (auto* cs = dynamic_cast<TChartSeries*>(s)) cs->AxisGone(axis);
  axisList_.erase(std::remove(axisList_.begin(), axisList_.end(), &axis), axisList_.end());
}

TChartAxisCore* TCustomAxisPanel::Axis(int index) const {
  if (index < 0 || index >= AxisCount())
    throw IndexOutOfRange("Axis", index, AxisCount());
  return axisList_[static_cast<size_t>(index)];
}

TChartAxis* TCustomAxisPanel::AxisListItem(int index) const {
  // Throws for a bad index, but gives null for an axis in the list that is not a TChartAxis.
  return dynamic_cast<TChartAxis*>(Axis(index));
}

// ---- Drawing pass.

class TCustomAxisPanel::PassSteps : public DrawingPassHost {
 public:
  // Holds the panel by reference and lives for a single DrawPanelContents call. As a nested class
  // it may use the panel's private members.
  PassSteps(TCustomAxisPanel& p, const TRect& bounds) : p_(p), bounds_(bounds) {}

  bool RepaintEnabled() const override { return p_.RepaintEnabled(); }
  void SetRepaintEnabled(bool v) override { p_.SetRepaintEnabled(v); }
  bool Accelerated() const override { return p_.Canvas().IsAccelerated(); }
  bool AxisBehind() const override { return p_.axisBehind_; }
  // A dragged zoom rectangle is painted over the finished frame, never into it.
  bool Zooming() const override { return false; }
  TRect ChartRect() const override { return p_.ChartRectangle; }

  void CalcReverseOrder() override {
    TView3DOptions& o = p_.View3DOptions();
    // A flat chart is never reversed. In an orthogonal view an angle of 45 gives false and 120
    // gives true; otherwise a rotation of 345 gives false and 90 gives true.
    p_.ReverseDrawOrder = p_.View3D() && (o.Orthogonal() ? o.OrthoAngle() > 90 : o.Rotation() < 180);
  }
  void DrawPanelBackground() override { p_.DrawPanelBackground(bounds_); }
  void ToolsEvent(TChartToolEvent stage) override { p_.tools_.Broadcast(stage); }
  void DoBeforeDrawChart() override {
    if (p_.OnBeforeDrawChart) p_.OnBeforeDrawChart(p_);
  }
  void PrepareSeries() override {
    for (PanelSeries* s : p_.series_)
      if (s->Active()) s->PrepareDrawing();
  }
  void DrawTitlesAndLegend(bool firstPass) override { p_.DrawTitlesAndLegend(firstPass); }
  void CalcSeriesZOrder() override {
    // Must be stored before CalcWallsRect runs, which turns it into the depth sizes of the view.
    p_.SeriesDepthMax =
        chart::CalcSeriesZOrder(p_.series_, p_.DepthOrdering, p_.View3D(), p_.DepthAxis().Inverted());
  }
  void CalcWallsRect() override { p_.CalcWallsRect(); }
  void CalcAxisRect() override { p_.CalcAxisRect(); }
  void CalcDepthPositions() override {
    for (PanelSeries* s : p_.series_)
      if (s->Active()) s->CalcDepthPositions();
  }
  void ApplySeriesMargins() override { p_.ApplySeriesMargins(); }
  // Needs the final ChartRectangle and the DepthX3D set by CalcWallsRect; earlier in the pass both
  // could still be those of the previous frame.
  void SetProjection() override { p_.Canvas().SetProjection(p_.DepthX3D, p_.ChartRectangle); }
  void DrawAcceleratedFirstPass(const TRect& r0) override {
    // The background, titles and legend are drawn against r0. The rectangle already worked out for
    // the axes is put back afterwards, so this drawing cannot disturb the layout.
    const TRect kept = p_.ChartRectangle;
    p_.ChartRectangle = r0;
    p_.DrawPanelBackground(bounds_);
    p_.DrawTitlesAndLegend(true);
    p_.ChartRectangle = kept;
  }
  void DrawWalls() override { p_.DrawWalls(); }
  void DrawAxes() override { p_.DrawAxes(); }
  void DoBeforeDrawSeries() override {
    if (p_.OnBeforeDrawSeries) p_.OnBeforeDrawSeries(p_);
  }
  void DrawAllSeries() override { p_.DrawSeries(); }
  void DrawZoomRectangle() override {}
  void RestoreCanvasDefaults() override { p_.Canvas().RestoreDefaults(); }
  void DoAfterDraw() override {
    if (p_.OnAfterDraw) p_.OnAfterDraw(p_);
  }

 private:
  TCustomAxisPanel& p_;
  TRect bounds_;
};

void TCustomAxisPanel::DrawPanelContents(const TRect& bounds) {
  // A destructor ends the pass, so the caching of legend listings is also switched off when a step
  // throws. A listing left marked as built would show old series in the next frame.
  struct PassScope {
    explicit PassScope(TCustomAxisPanel& p) : p(p) { p.inPass_ = true; }
    ~PassScope() {
      p.inPass_ = false;
      p.legendTicked_.built = p.legendAll_.built = false;
    }
    TCustomAxisPanel& p;
  } scope(*this);
  PassSteps steps(*this, bounds);
  RunDrawingPass(steps);
}

bool TCustomAxisPanel::IsFaceVisible(int z) const {
  TCustomAxisPanel& self = const_cast<TCustomAxisPanel&>(*this);
  if (self.Canvas().IsAccelerated()) return false;
  // Decided by the winding of the projected rectangle against the flat one: false in
  // the plain front view, so that 2-D charts draw their series first to last and
  // their bottom axis with the other axes.
  const TRect& r = ChartRectangle;
  const TPoint flat[4] = {{r.Left, r.Top}, {r.Right, r.Top}, {r.Right, r.Bottom}, {r.Left, r.Bottom}};
  TPoint projected[4];
  self.Canvas().ProjectRectCorners(r, z, projected);
  // Opposite signs mean the projection turned the rectangle over. Multiplying by the flat area
  // makes the result independent of which winding counts as positive. A rectangle seen edge-on has
  // area 0 and gives false.
  return TwiceSignedArea(projected, 4) * TwiceSignedArea(flat, 4) < 0;
}

void TCustomAxisPanel::CalcWallsRect() {
  const TView3DOptions& o = View3DOptions();
  // Works from the chart width at this moment and from SeriesDepthMax, so CalcSeriesZOrder has to
  // come first.
  const DepthSizes d = CalcSize3D({View3D(), o.Orthogonal(), o.OrthoTangent(), chart3DPercent_,
                                   ChartRectWidth, DepthOrdering, SeriesDepthMax});
  SeriesDepthX = d.seriesDepthX;
  SeriesDepthY = d.seriesDepthY;
  DepthX3D = d.depthX3D;
  DepthY3D = d.depthY3D;
}

void TCustomAxisPanel::DrawAxes() {
  if (!axisVisible_) return;
  // Not raised when the axes are switched off as a whole, but raised even if no single axis turns
  // out to be shown.
  if (OnBeforeDrawAxes) OnBeforeDrawAxes(*this);
  for (TChartAxisCore* axis : axisList_) {
    if (!axis->AxisShown()) continue;
    // The wall drawing draws the bottom axis when the floor faces the viewer.
    if (axis == &BottomAxis() && IsFaceVisible(0)) continue;
    DrawAxis(*axis);
  }
}

void TCustomAxisPanel::DrawSeries() {
  SeriesDrawingPass pass;
  pass.view3D = View3D();
  pass.clipPoints = clipPoints_;
  // An inverted depth axis or a visible back face each reverses the drawing order; both together
  // cancel out.
  pass.reverse = DepthAxis().Inverted() != IsFaceVisible(DepthX3D);
  // Asked once and captured by both lambdas, so a clip that was set is also removed, and one that
  // was not set is left alone.
  const bool allowed = ClippingAllowed();
  pass.clip = [this, allowed] {
    if (!allowed) return;
    TRect box = ChartRectangle;
    // The clip box reaches one pixel lower than the chart rectangle; box is a copy, so
    // ChartRectangle does not change.
    ++box.Bottom;
    Canvas().ClipToCube(box, 0, DepthX3D);
  };
  pass.unclip = [this, allowed] {
    if (allowed) Canvas().RemoveClip();
  };
  chart::DrawAllSeries(series_, pass);
}

// ---- Paging and depth.

int TCustomAxisPanel::PageCount() const {
  // Only these four axes count towards the pages; depth and custom axes do not.
  const TChartAxisCore* axes[4] = {&BottomAxis(), &TopAxis(), &LeftAxis(), &RightAxis()};
  return chart::PageCount(series_, axes, maxPointsPerPage_);
}

void TCustomAxisPanel::SetPage(int page) {
  // Clamped before the comparison: asking for page 99 while on the last of 4 pages changes nothing
  // and raises no event.
  page = ClampPage(page, PageCount());
  if (page == page_) return;
  // Set before the events go out, so their receivers already read the new page.
  page_ = page;
  Invalidate();
  BroadcastPageChange();
  if (OnPageChange) OnPageChange(*this);
}

void TCustomAxisPanel::SetMaxPointsPerPage(int points) {
  CheckMaxPointsPerPage(points);
  ChangeInteger(maxPointsPerPage_, points);
  // Larger pages can leave the current one past the end: on page 8 of 10, a change that leaves 4
  // pages moves the chart to page 4.
  if (PageCount() < page_) SetPage(PageCount());
  // Sent even if the page number stayed, because its contents may differ. OnPageChange is raised
  // only by SetPage, when the number moved.
  BroadcastPageChange();
}

void TCustomAxisPanel::PrintPages(QPrinter& printer, int first, int last) {
  if (!objectName().isEmpty()) printer.setDocName(objectName());
  // One painter for the whole job: each page's pass draws with it.
  QPainter job;
  if (!job.begin(&printer)) throw ChartException("The printer could not start printing.");
  Canvas().SetSharedPainter(&job);
  const int kept = page_;
  try {
    // Declared inside the try block, so the canvas lets go of the painter before the catch block
    // or the final job.end() finishes it.
    const Finally unshare([this] { Canvas().SetSharedPainter(nullptr); });
    // Pages outside the chart's would print its first or last page again.
    const int pages = PageCount();
    if (last == 0) last = pages;
    if (first == 0) first = 1;
    // Zeros are replaced before clamping. In a chart of 5 pages, 0 and 9 become 1 and 5; a first
    // page after the last prints none.
    first = ClampPage(first, pages);
    last = ClampPage(last, pages);
    const TRect rect = PrinterRect(printer);
    for (int p = first; p <= last; ++p) {
      // Goes through the normal setter, so OnPageChange and the page event are also raised during
      // printing.
      SetPage(p);
      PrintInRect(printer, rect);
      // A new sheet is started only between pages, so no blank one follows the last.
      if (p < last && !printer.newPage())
        throw ChartException("The printer could not start page " + IntToText(p + 1) + ".");
    }
  } catch (...) {
    SetPage(kept);
    // The abort comes before the painter is ended, as ending it first would finish the job
    // normally. The check below avoids ending a painter that is no longer active.
    printer.abort();
    if (job.isActive()) job.end();
    throw;
  }
  SetPage(kept);
  job.end();
}

void TCustomAxisPanel::BroadcastPageChange() {
  TChartChangePage event;
  BroadcastEvent(event);
}

void TCustomAxisPanel::SetChart3DPercent(int percent) {
  CheckChart3DPercent(percent);
  ChangeInteger(chart3DPercent_, percent);
}

void TCustomAxisPanel::Assign(const TCustomAxisPanel& other) {
  if (&other == this) return;
  {
    const bool repaint = RepaintEnabled();
    SetRepaintEnabled(false);
    // Puts back the former state, not simply true, so an Assign inside a caller's own repaint lock
    // does not lift that lock.
    const Finally back([&] { SetRepaintEnabled(repaint); });
    chart3DPercent_ = other.chart3DPercent_;
    axisBehind_ = other.axisBehind_;
    axisVisible_ = other.axisVisible_;
    BottomAxis().Assign(other.BottomAxis());
    clipPoints_ = other.clipPoints_;
    ColorPalette = other.ColorPalette;
    customAxes_.Assign(other.customAxes_);
    LeftAxis().Assign(other.LeftAxis());
    DepthAxis().Assign(other.DepthAxis());
    DepthTopAxis().Assign(other.DepthTopAxis());
    maxPointsPerPage_ = other.maxPointsPerPage_;
    // Copied directly instead of through SetPage: no event is raised, and the number is not
    // clamped to this chart's own pages.
    page_ = other.page_;
    RightAxis().Assign(other.RightAxis());
    scaleLastPage_ = other.scaleLastPage_;
    TopAxis().Assign(other.TopAxis());
    view3DWalls_ = other.view3DWalls_;
    TCustomVuzPanelExtended::Assign(other);
  }
  // Stands after the block, so it runs with the former repaint state already restored.
  Invalidate();
}

bool TCustomAxisPanel::HasOverlay() const {
  if (TCustomVuzPanelExtended::HasOverlay()) return true;
  for (int i = 0; i < tools_.Count(); ++i) {
    const TVuzCustomTool* tool = tools_.GetTool(i);
    if (tool->Active() && tool->HasOverlay()) return true;
  }
  for (PanelSeries* s : series_)
    if (auto* cs = dynamic_cast<const TChartSeries*>(s); cs && cs->Active() && cs->HasOverlay())
      return true;
  return false;
}

void TCustomAxisPanel::PaintOverlay(QImage& frame) {
  // Asks the base class by name. The virtual HasOverlay would also be true for a tool or series
  // alone, with nothing for the panel itself to paint.
  if (TCustomVuzPanelExtended::HasOverlay()) TCustomVuzPanelExtended::PaintOverlay(frame);
  // A canvas of its own, so the settings of the panel's Canvas() are not touched. Being
  // unbuffered, it paints straight into the frame.
  QPainterCanvas overlay;
  overlay.SetPalette(palette());
  overlay.SetBuffered(false);
  overlay.PrepareFrame(&frame, nullptr, false, {0, 0, frame.width(), frame.height()});
  overlay.RestoreDefaults();
  for (int i = 0; i < tools_.Count(); ++i) {
    TVuzCustomTool* tool = tools_.GetTool(i);
    if (tool->Active() && tool->HasOverlay()) tool->PaintOverlay(overlay);
  }
  // Series come after the tools, so their overlays lie on top where the two overlap.
  for (PanelSeries* s : series_)
    if (auto* cs = dynamic_cast<TChartSeries*>(s); cs && cs->Active() && cs->HasOverlay())
      cs->PaintOverlay(overlay);
}

}  // namespace tarv::chart
