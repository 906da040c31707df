/*
 * Computes statistical functions of chart series: averages, momentum, spread, MACD, stochastic,
 * Bollinger bands, cross points and perimeter. The classes choose value lists and index windows,
 * pass them to numeric helpers and put the results in the parent series. Some return one number
 * per window from Calculate, where a negative first stands for the whole source; others build
 * their points themselves in AddPoints or DoCalculation. MACD and Bollinger also own extra lines,
 * which FollowParent ties to the parent's chart during a calculation. Property setters recalculate
 * after a change, and one table of entries drives both registration and removal.
 */
#include "chart/chart_stat_functions.h"

#include <algorithm>
#include <array>

#include "chart/chart_axis_panel.h"
#include "chart/chart_fast_line.h"
#include "chart/chart_financial_series.h"
#include "chart/chart_series.h"
#include "chart/core/chart_texts.h"
#include "chart/core/value_list.h"
#include "chart/series_types.h"

namespace tarv::chart {

namespace {

// Wraps the list's storage without a copy, so a span is good only while that list is neither
// changed nor destroyed.
std::span<const double> Values(const TChartValueList &list) {
  return {list.Data(), static_cast<std::size_t>(list.Count())};
}

// The values at the index of the sources that have it.
std::vector<double> PresentValues(const std::vector<SourceValue> &values) {
  // A source without the index shortens the result instead of adding a zero: 3, absent, 5 gives
  // {3, 5}, and the statistic then runs over two values.
  std::vector<double> out;
  for (const SourceValue &v : values)
    if (v.present) out.push_back(v.value);
  return out;
}

// An extra line of a function: on the parent's chart and vertical axis, with its
// date-time flag and drawing events, hidden from the legend and the editors.
void FollowParent(TChartSeries &line, TChartSeries &parent) {
  // Compared first, so that a line already on the right chart is not attached again at a
  // recalculation.
  if (line.ParentChart() != parent.ParentChart()) line.SetParentChart(parent.ParentChart());
  line.SetCustomVertAxis(parent.CustomVertAxis());
  line.SetVertAxis(parent.VertAxis());
  line.XValues().SetDateTime(parent.XValues().DateTime());
  // The handlers are assigned as they stand now; one set on the parent later reaches the line at
  // the next call of this function.
  line.AfterDrawValues = parent.AfterDrawValues;
  line.BeforeDrawValues = parent.BeforeDrawValues;
}

void HideLine(TChartSeries &line) {
  line.SetShowInLegend(false);
  line.SetShowInEditor(false);
}

// Appends without clearing: points already in the series stay, so a caller that wants to replace
// them empties the series first.
void Fill(TChartSeries &series, const StatLine &points) {
  series.BeginUpdate();
  for (int i = 0; i < points.Count(); ++i)
    series.AddXYValue(points.x[static_cast<std::size_t>(i)], points.y[static_cast<std::size_t>(i)]);
  series.EndUpdate();
}

// Shared body of the property setters. An equal value returns early and spares a recalculation; a
// new one is stored before Recalculate, which has to work with the new setting.
template <class T>
void SetAndRecalculate(TVuzFunction &f, T &field, T value) {
  if (field == value) return;
  field = value;
  f.Recalculate();
}

}  // namespace

// ---- Averages.

void TMovingAverageFunction::SetWeighted(bool v) { SetAndRecalculate(*this, weighted_, v); }
void TMovingAverageFunction::SetWeightedIndex(bool v) { SetAndRecalculate(*this, weightedIndex_, v); }

double TMovingAverageFunction::Calculate(TChartSeries &source, int first, int last) {
  const std::span<const double> v = Values(ValueList(source));
  if (first < 0) {
    first = 0;
    // An empty source gives the range 0 to -1, which is passed on to MovingAverageOf as it is.
    last = static_cast<int>(v.size()) - 1;
  }
  // Weighting by x wins when both flags are set; the index weight counts only while weighted_ is
  // false.
  const AverageWeight w = weighted_        ? AverageWeight::ByX
                          : weightedIndex_ ? AverageWeight::ByIndex
                                           : AverageWeight::None;
  return MovingAverageOf(v, Values(source.NotMandatoryValueList()), first, last, w);
}

TExpMovAveFunction::TExpMovAveFunction(QObject *owner) : TVuzFunction(owner) {
  SetPeriod(10);
  UsesPeriod = false;
  OneSourceOnly = true;
}

// Replaces the parent's points with one per averaged value, result i standing at the source's
// position i. The lists are picked by role, mandatory or not, rather than as x and y, which is why
// the source's YMandatory goes along with the point.
void TExpMovAveFunction::AddPoints(TChartSeries *source) {
  TChartSeries *parent = ParentSeries();
  if (!parent || !source) return;
  parent->ClearValues();
  const std::vector<double> e = ExpMovingAverage(Values(ValueList(*source)), Period());
  const TChartValueList &x = source->NotMandatoryValueList();
  for (std::size_t i = 0; i < e.size(); ++i)
    AddResultPoint(source->YMandatory(), x.Value(static_cast<int>(i)), e[i]);
}

void TExpAverageFunction::SetWeight(double v) {
  // Checked before the field changes: a weight refused by an exception leaves the old one in place
  // and recalculates nothing.
  CheckExpAverageWeight(v);
  SetAndRecalculate(*this, weight_, v);
}

double TExpAverageFunction::Calculate(TChartSeries &source, int first, int last) {
  const std::span<const double> v = Values(ValueList(source));
  // Only the end of the window matters here, since first is not passed to ExpAverageAt. For the
  // whole of a source with 5 values last becomes 4; for an empty one it becomes -1 and the result
  // is 0.
  if (first < 0) last = static_cast<int>(v.size()) - 1;
  return last < 0 ? 0 : ExpAverageAt(v, last, weight_);
}

// ---- Differences.

namespace {
// The whole source for first -1.
void WholeRange(std::span<const double> v, int &first, int &last) {
  // A window that is already set stays as it is. Otherwise 5 values give 0 to 4, and an empty
  // source gives 0 to -1, which the callers recognise by last < first and answer with 0.
  if (first >= 0) return;
  first = 0;
  last = static_cast<int>(v.size()) - 1;
}
}  // namespace

double TMomentumFunction::Calculate(TChartSeries &source, int first, int last) {
  const std::span<const double> v = Values(ValueList(source));
  WholeRange(v, first, last);
  return last < first ? 0 : MomentumOf(v, first, last);
}

double TMomentumDivFunction::Calculate(TChartSeries &source, int first, int last) {
  const std::span<const double> v = Values(ValueList(source));
  WholeRange(v, first, last);
  return last < first ? 0 : MomentumDivisionOf(v, first, last);
}

double TPerformanceFunction::Calculate(TChartSeries &source, int first, int last) {
  const std::span<const double> v = Values(ValueList(source));
  WholeRange(v, first, last);
  // The window's start serves only the test for an empty range; PerformanceOf gets the full list
  // and the end index.
  return last < first ? 0 : PerformanceOf(v, last);
}

// ---- Spread.

void TCompleteFunction::SetComplete(bool v) { SetAndRecalculate(*this, complete_, v); }

// Both calculations come down to Of on a plain list of numbers: here a window of one source, in
// CalculateAcrossSources one index taken through several sources.
double TCompleteFunction::Calculate(TChartSeries &source, int first, int last) {
  return Of(Range(ValueList(source), first, last));
}

double TCompleteFunction::CalculateAcrossSources(const std::vector<TChartSeries *> &sources,
                                                 int index) {
  return Of(PresentValues(ValuesAt(sources, index, false)));
}

// Reads the mandatory list directly, where the neighbouring functions go through ValueList, so a
// list chosen there has no effect on the variance.
double TVarianceFunction::Calculate(TChartSeries &source, int first, int last) {
  return VarianceOf(Range(source.MandatoryValueList(), first, last));
}

double TVarianceFunction::CalculateAcrossSources(const std::vector<TChartSeries *> &sources,
                                                 int index) {
  return VarianceOf(PresentValues(ValuesAt(sources, index, true)));
}

// ---- MACD.

TMACDFunction::TMACDFunction(QObject *owner) : TVuzMovingFunction(owner) {
  SetPeriod(26);  // no parent yet: nothing recalculates
  OneSourceOnly = true;
  // The signal and histogram lines belong to this function and end with it; the MACD line itself
  // is the parent series.
  signal_ = std::make_unique<TFastLineSeries>();
  signal_->SetSeriesColor(32768);
  histogram_ = std::make_unique<TVolumeSeries>();
  histogram_->SetSeriesColor(255);
  // With the origin in use and set to 0, values of opposite sign are drawn on opposite sides of
  // zero.
  histogram_->SetUseYOrigin(true);
  histogram_->SetYOrigin(0);
  HideLine(*signal_);
  HideLine(*histogram_);
}

TMACDFunction::~TMACDFunction() = default;

void TMACDFunction::SetPeriod2(double v) {
  if (v == period2_) return;
  // Limited from below only: 0.5 is stored as 1.
  period2_ = std::max(v, 1.0);
  Recalculate();
}

// The converted value is compared, not the raw one, so an input that Nearest turns into the stored
// period recalculates nothing.
void TMACDFunction::SetPeriod3(double v) { SetAndRecalculate(*this, period3_, Nearest(v)); }

TChartPen &TMACDFunction::MACDPen() {
  // Gives callers a valid reference while there is no parent. This pen is shared by the MACD
  // functions in that state and belongs to no series, so changes to it show nowhere.
  static TChartPen none;
  return ParentSeries() ? ParentSeries()->Pen() : none;
}
TChartPen &TMACDFunction::MACDExpPen() { return signal_->Pen(); }
TChartPen &TMACDFunction::HistogramPen() { return histogram_->Pen(); }

// Empties only the two owned lines; the parent's points are cleared in AddPoints.
void TMACDFunction::ClearFunction() {
  signal_->ClearValues();
  histogram_->ClearValues();
}

// Computes the three lines in one go and spreads them out: MACD to the parent, signal and
// histogram to the owned series.
void TMACDFunction::AddPoints(TChartSeries *source) {
  TChartSeries *parent = ParentSeries();
  if (!parent || !source) return;
  parent->ClearValues();
  const MacdLines m = ComputeMacd(Values(source->NotMandatoryValueList()),
                                  Values(ValueList(*source)), Period(), period2_, period3_);
  Fill(*parent, m.macd);
  // Repeated at each calculation, which is how a new chart, axis or date-time flag of the parent
  // reaches the signal line.
  FollowParent(*signal_, *parent);
  // Only a white parent is recoloured; another colour is kept.
  if (parent->GetSeriesColor() == clWhite) parent->SetSeriesColor(0xFF0000);
  signal_->ClearValues();
  Fill(*signal_, m.signal);
  // An inactive histogram is neither cleared nor refilled here, so its points stay as they were
  // until it is active again or ClearFunction runs.
  if (!histogram_->Active()) return;
  FollowParent(*histogram_, *parent);
  histogram_->ClearValues();
  Fill(*histogram_, m.histogram);
}

// ---- Stochastic.

TStochasticFunction::TStochasticFunction(QObject *owner) : TVuzMovingFunction(owner) {
  OneSourceOnly = true;
  HidesSourceList = true;
}

void TStochasticFunction::DoCalculation(TChartSeries &source, const TChartValueList &xList) {
  // Without a usable window no points are added.
  const std::optional<int> window = MovingWindow(Period());
  if (!window) return;
  // Combines three lists of the source: the one ValueList picks and those named "Low" and "High",
  // so the function is meant for sources that carry such lists.
  const std::vector<double> r =
      StochasticValues(Values(ValueList(source)), Values(source.ValueListByName("Low")),
                       Values(source.ValueListByName("High")), *window);
  // A result stands at the last point of its window. With a window of 5 the first result takes the
  // x of index 4, and the four points before it get none.
  for (std::size_t k = 0; k < r.size(); ++k)
    AddResultPoint(source.YMandatory(), xList.Value(static_cast<int>(k) + *window - 1), r[k]);
}

double TStochasticFunction::Calculate(TChartSeries &source, int first, int last) {
  const std::span<const double> v = Values(ValueList(source));
  WholeRange(v, first, last);
  if (last < first) return 0;
  return StochasticOf(v, Values(source.ValueListByName("Low")),
                      Values(source.ValueListByName("High")), first, last);
}

// ---- Bollinger bands.

TBollingerFunction::TBollingerFunction(QObject *owner) : TVuzFunction(owner) {
  SetPeriod(10);
  OneSourceOnly = true;
  low_ = std::make_unique<TFastLineSeries>();
  HideLine(*low_);
}

TBollingerFunction::~TBollingerFunction() = default;

void TBollingerFunction::SetDeviation(double v) { SetAndRecalculate(*this, deviation_, v); }
void TBollingerFunction::SetExponential(bool v) { SetAndRecalculate(*this, exponential_, v); }

TChartPen &TBollingerFunction::UpperBandPen() {
  static TChartPen none;
  return ParentSeries() ? ParentSeries()->Pen() : none;
}
TChartPen &TBollingerFunction::LowBandPen() { return low_->Pen(); }

void TBollingerFunction::ClearFunction() { low_->ClearValues(); }

void TBollingerFunction::AddPoints(TChartSeries *source) {
  TChartSeries *parent = ParentSeries();
  if (!parent || !source) return;
  FollowParent(*low_, *parent);
  low_->SetSeriesColor(parent->GetSeriesColor());
  // The pen is taken over only from a parent of the low line's own kind; with other parents the
  // low line keeps the pen set through LowBandPen.
  if (dynamic_cast<TFastLineSeries *>(parent)) low_->SetPen(parent->Pen());
  // The negated test also stops a period that is not a number. It comes before ClearValues, so
  // this method leaves the parent's points alone in that case.
  if (!(Period() > 0)) return;
  const BollingerLines b = ComputeBollinger(Values(source->NotMandatoryValueList()),
                                            Values(ValueList(*source)), Period(), deviation_,
                                            exponential_);
  parent->ClearValues();
  Fill(*parent, b.upper);
  Fill(*low_, b.lower);
}

// ---- Cross points.

TCrossPointsFunction::TCrossPointsFunction(QObject *owner) : TVuzFunction(owner) {
  UsesPeriod = false;
}

// Ignores the source it is given, because a crossing needs two: they are read from the parent's
// data sources.
void TCrossPointsFunction::AddPoints(TChartSeries *source) {
  (void)source;
  TChartSeries *parent = ParentSeries();
  if (!parent) return;
  // Objects that are not series are passed over, and the first two series count. From series A,
  // another object, series B and series C, the crossings of A and B are taken; with fewer than two
  // series nothing is added.
  std::vector<TChartSeries *> sources;
  for (QObject *c : parent->DataSources())
    if (auto *s = dynamic_cast<TChartSeries *>(c)) sources.push_back(s);
  if (sources.size() < 2) return;
  const TChartSeries &a = *sources[0], &b = *sources[1];
  Fill(*parent, CrossPoints(Values(a.NotMandatoryValueList()), Values(ValueList(a)),
                            Values(b.NotMandatoryValueList()), Values(ValueList(b))));
}

// ---- Perimeter.

TPerimeterFunction::TPerimeterFunction(QObject *owner) : TVuzFunction(owner) {
  UsesPeriod = false;
  OneSourceOnly = true;
}

// Finds the outline in screen coordinates and converts it back to values, so the result depends on
// the axes' scales and on the chart's size at the time of the call.
void TPerimeterFunction::AddPoints(TChartSeries *source) {
  TChartSeries *parent = ParentSeries();
  if (!parent || !source) return;
  parent->ClearValues();
  const int n = source->PointCount();
  // The parent is already empty here, so an empty source leaves an empty outline.
  if (n == 0) return;
  TCustomAxisPanel *chart = source->ParentChart();
  // The outline is taken on the screen: the axes need their place first.
  const TChartAxisCore *h = source->ActiveHorizAxis(), *v = source->ActiveVertAxis();
  // An axis length of 0 pixels is taken as not laid out yet. An axis the source does not have is
  // left out of the test.
  if (chart && ((h && h->AxisPixels() == 0) || (v && v->AxisPixels() == 0))) chart->CalcAxisRect();
  std::vector<TPoint> screen;
  screen.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    const int x = source->XScreenPos(i), y = source->YScreenPos(i);
    // With a chart the position is projected at the source's depth, so the outline fits the points
    // as drawn; without one the plain position has to do.
    screen.push_back(chart ? chart->Canvas().ProjectPoint(x, y, source->StartZ) : TPoint{x, y});
  }
  // The points must stay in outline order; sorted by x they would no longer join into a path
  // around the data.
  parent->XValues().SetOrder(TChartListOrder::loNone);
  parent->BeginUpdate();
  // Converted through the parent's scales, not the source's, since the parent is the series that
  // draws them.
  for (const TPoint &p : PerimeterOutline(std::move(screen)))
    parent->AddXYValue(parent->ScreenToXValue(p.x), parent->ScreenToYValue(p.y));
  parent->EndUpdate();
}

// ---- Classes and registration.

namespace {
// An intermediate class record, parent of the standard deviation and RMS classes. It is not among
// the StatEntries, so it is not registered as a function of its own.
const TChartClassInfo &CompleteFunctionClass() {
  static const TChartClassInfo c{"TCompleteFunction", &VuzFunctionClass()};
  return c;
}

// One class record per function class.
template <class F>
const TFunctionClass &StatClass(const char *name, const TChartClassInfo &parent) {
  // The static is separate for each F and filled at the first call for that F; a name or parent
  // passed later is ignored, so a class needs one accessor with fixed arguments.
  static const TFunctionClass c{name, &parent, &MakeFunctionOf<F>};
  return c;
}
}  // namespace

// Like the accessors after it, returns the same record at each call, so its address can stand for
// the class, as UnregisterStatFunctions relies on.
const TFunctionClass &MovingAverageFunctionClass() {
  return StatClass<TMovingAverageFunction>("TMovingAverageFunction", MovingFunctionClass());
}
const TFunctionClass &ExpMovAveFunctionClass() {
  return StatClass<TExpMovAveFunction>("TExpMovAveFunction", VuzFunctionClass());
}
const TFunctionClass &ExpAverageFunctionClass() {
  return StatClass<TExpAverageFunction>("TExpAverageFunction", MovingFunctionClass());
}
const TFunctionClass &MomentumFunctionClass() {
  return StatClass<TMomentumFunction>("TMomentumFunction", MovingFunctionClass());
}
const TFunctionClass &MomentumDivFunctionClass() {
  return StatClass<TMomentumDivFunction>("TMomentumDivFunction", MovingFunctionClass());
}
// Uses the intermediate record as parent, so that the standard deviation descends from
// TCompleteFunction in the class records too.
const TFunctionClass &StdDeviationFunctionClass() {
  return StatClass<TStdDeviationFunction>("TStdDeviationFunction", CompleteFunctionClass());
}
const TFunctionClass &RMSFunctionClass() {
  return StatClass<TRMSFunction>("TRMSFunction", CompleteFunctionClass());
}
const TFunctionClass &MACDFunctionClass() {
  return StatClass<TMACDFunction>("TMACDFunction", MovingFunctionClass());
}
const TFunctionClass &StochasticFunctionClass() {
  return StatClass<TStochasticFunction>("TStochasticFunction", MovingFunctionClass());
}
const TFunctionClass &BollingerFunctionClass() {
  return StatClass<TBollingerFunction>("TBollingerFunction", VuzFunctionClass());
}
const TFunctionClass &CrossPointsFunctionClass() {
  return StatClass<TCrossPointsFunction>("TCrossPointsFunction", VuzFunctionClass());
}
const TFunctionClass &PerformanceFunctionClass() {
  return StatClass<TPerformanceFunction>("TPerformanceFunction", MovingFunctionClass());
}
const TFunctionClass &VarianceFunctionClass() {
  return StatClass<TVarianceFunction>("TVarianceFunction", VuzFunctionClass());
}
const TFunctionClass &PerimeterFunctionClass() {
  return StatClass<TPerimeterFunction>("TPerimeterFunction", VuzFunctionClass());
}

namespace {
// One row of the registration table: the accessor of a class record with the text ids of its name
// and its gallery page.
struct StatEntry {
  const TFunctionClass &(*cls)();
  TextId text;
  TextId page;
};
const std::array<StatEntry, 14> &StatEntries() {
  // The size has to follow the rows: one row too many does not compile, but one too few leaves a
  // null accessor at the end, which the registration loops would call.
  static const std::array<StatEntry, 14> entries{{
      {&MovingAverageFunctionClass, GalleryText::MovingAverage, GalleryText::Financial},
      {&ExpMovAveFunctionClass, GalleryText::ExpMovingAverage, GalleryText::Financial},
      {&ExpAverageFunctionClass, GalleryText::ExponentialAverage, EngineText::Extended},
      {&MomentumFunctionClass, GalleryText::Momentum, GalleryText::Financial},
      {&MomentumDivFunctionClass, GalleryText::MomentumDivision, GalleryText::Financial},
      {&StdDeviationFunctionClass, GalleryText::StandardDeviation, EngineText::Extended},
      {&RMSFunctionClass, GalleryText::RootMeanSquare, EngineText::Extended},
      {&MACDFunctionClass, GalleryText::MACD, GalleryText::Financial},
      {&StochasticFunctionClass, GalleryText::Stochastic, GalleryText::Financial},
      {&BollingerFunctionClass, GalleryText::BollingerBands, GalleryText::Financial},
      {&CrossPointsFunctionClass, GalleryText::CrossPoints, EngineText::Extended},
      {&PerformanceFunctionClass, GalleryText::Performance, EngineText::Extended},
      {&VarianceFunctionClass, GalleryText::Variance, EngineText::Extended},
      {&PerimeterFunctionClass, GalleryText::Perimeter, EngineText::Extended},
  }};
  return entries;
}
}  // namespace

void RegisterStatFunctions() {
  for (const StatEntry &e : StatEntries()) {
    // The class is made known first, then registered with its text and page; both steps read the
    // same row, so a new function needs only its accessor and a row in the table.
    AddKnownFunctionClass(e.cls());
    RegisterFunctionClass(e.cls(), e.text, e.page, 1);
  }
}

void UnregisterStatFunctions() {
  // Removal goes by the addresses of the class records, the same objects that registration passed
  // on.
  std::vector<const TChartClassInfo *> classes;
  for (const StatEntry &e : StatEntries()) classes.push_back(&e.cls());
  UnregisterFunctionTypes(classes);
  // Takes the two histogram series types out as well, so this call changes the series types and
  // not only the functions.
  UnregisterSeriesTypes({&HistogramSeriesClass(), &HorizHistogramSeriesClass()});
}

}  // namespace tarv::chart
