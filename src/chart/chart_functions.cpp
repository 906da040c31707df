/*
 * Derives the points of a parent series from one or more source series. A changed setting asks the
 * parent to refresh, and AddPoints picks a route: row by row across several sources, or over a
 * single source by period, where zero means all points at once. The routes call virtual
 * calculation methods, which subclasses override with a sum, extreme, average or sorted statistic,
 * and add the results to the parent. Function and parent point at each other, so attaching, moving
 * and destroying must keep both ends in step. The rest keeps class records for lookup by name,
 * registration and creation.
 */
#include "chart/chart_functions.h"

#include <algorithm>
#include <array>

#include "chart/chart_axis_panel.h"
#include "chart/chart_series.h"
#include "chart/core/chart_exception.h"
#include "chart/core/chart_texts.h"
#include "chart/core/chart_utility.h"
#include "platform/scope_guard.h"

namespace tarv::chart {

TVuzFunction::TVuzFunction(QObject *owner) : QObject(owner) {}

TVuzFunction::~TVuzFunction() {
  // The series holds a plain pointer back to its function, which would dangle after this. It is
  // cleared only if it still names this object, so a function that has since taken its place is
  // left alone.
  if (TChartSeries *p = parent_.data(); p && p->function_ == this) p->function_ = nullptr;
}

TChartSeries *TVuzFunction::ParentSeries() const { return parent_.data(); }

void TVuzFunction::SetPeriod(double value) {
  // The check comes before the assignment, so a rejected value leaves the old period in force.
  // Zero is accepted and means one calculation over all points.
  if (value < 0) throw ChartException(Text(EngineText::FunctionPeriodShouldBeGe0));
  if (value == period_) return;
  period_ = value;
  Recalculate();
}

void TVuzFunction::SetPeriodStyle(TFunctionPeriodStyle v) {
  if (v == periodStyle_) return;
  periodStyle_ = v;
  Recalculate();
}

void TVuzFunction::SetPeriodAlign(TFunctionPeriodAlign v) {
  if (v == periodAlign_) return;
  periodAlign_ = v;
  Recalculate();
}

void TVuzFunction::MoveToSeries(TChartSeries *series) {
  // Moving to the current parent must stop here, or the function would be detached and attached
  // again for nothing.
  if (series == parent_.data()) return;
  if (TChartSeries *old = parent_.data()) {
    // Both ends of the old link are cut before the new series is told, so the old series cannot go
    // on using a function that now belongs elsewhere. Passing null just detaches. The old series
    // is not refreshed here and keeps its points.
    if (old->function_ == this) old->function_ = nullptr;
    parent_ = nullptr;
  }
  if (series) series->SetFunction(this);
}

void TVuzFunction::EndUpdate() {
  if (!updating_) return;
  // The flag has to be cleared first, since Recalculate returns at once while it is set. A call
  // without a pending update does nothing.
  updating_ = false;
  Recalculate();
}

void TVuzFunction::Recalculate() {
  if (updating_) return;
  if (TChartSeries *p = parent_.data()) p->RefreshFromSource();
}

// Copies the three period settings straight into the fields, without the setters, so no
// recalculation follows. The parent and the update state stay those of this object.
void TVuzFunction::Assign(const TVuzFunction &source) {
  period_ = source.period_;
  periodStyle_ = source.periodStyle_;
  periodAlign_ = source.periodAlign_;
}

TChartValueList &TVuzFunction::ValueList(const TChartSeries &source) const {
  const TChartSeries *p = parent_.data();
  // The name of the list to read is kept on the parent's mandatory list, not on the source. An
  // empty name, or no parent, selects the source's own mandatory list.
  const std::string name = p ? p->MandatoryValueList().ValueSource() : std::string();
  return name.empty() ? source.MandatoryValueList() : source.ValueListByName(name);
}

void TVuzFunction::AddResultPoint(bool yMandatorySource, double x, double y) {
  TChartSeries *p = parent_.data();
  if (!p) return;
  // The position goes on the axis where the source has its positions. For x = 3 and y = 10 this
  // adds (3, 10) if Y is the source's mandatory list, otherwise (10, 3).
  if (yMandatorySource)
    p->AddXYValue(x, y);
  else
    p->AddXYValue(y, x);
}

std::span<const double> TVuzFunction::Range(const TChartValueList &list, int first, int last) {
  // A negative first means the whole list, whatever last holds; callers pass -1, -1 for this. The
  // span borrows the list's storage and must not be used after the list has changed.
  if (first < 0) return {list.Data(), static_cast<std::size_t>(list.Count())};
  first = std::max(first, 0);
  // The end is cut to the list. For 5 values, 3..9 gives the items 3 and 4, while 7..9 ends before
  // it starts and gives an empty span.
  last = std::min(last, list.Count() - 1);
  if (last < first) return {};
  return {list.Data() + first, static_cast<std::size_t>(last - first + 1)};
}

const std::vector<SourceValue> &TVuzFunction::ValuesAt(const std::vector<TChartSeries *> &sources,
                                                       int index, bool mandatory) const {
  // The address, not the content, tells whether this is the vector that CalculateManySources
  // prepared. Any other vector gets its lists looked up again for each source.
  const bool resolved = &sources == acrossSources_;
  // One buffer is reused for every row, so the returned reference shows the new row after the next
  // call. Callers must finish with it, or copy it, before that.
  acrossValues_.clear();
  for (std::size_t k = 0; k < sources.size(); ++k) {
    const TChartSeries *s = sources[k];
    if (!s || index >= s->PointCount()) {
      // A source that is missing or too short still takes its slot, with a default SourceValue.
      // Slot k thus keeps matching source k, which matters where order counts, as in a
      // subtraction.
      acrossValues_.push_back({});
      continue;
    }
    const TChartValueList &list = resolved    ? *acrossLists_[mandatory ? 1 : 0][k]
                                  : mandatory ? s->MandatoryValueList()
                                              : ValueList(*s);
    acrossValues_.push_back({true, list.Value(index), s->IsNoValue(index)});
  }
  return acrossValues_;
}

void TVuzFunction::AddPoints(TChartSeries *source) {
  TChartSeries *p = parent_.data();
  // During an update nothing is added; EndUpdate recalculates afterwards.
  if (updating_ || !source || !p) return;
  // Data sources can be other objects than series. Only series count here, so one series beside
  // another kind of object is still handled as a single source.
  int seriesSources = 0;
  for (QObject *c : p->DataSources())
    if (dynamic_cast<TChartSeries *>(c)) ++seriesSources;
  if (seriesSources > 1) {
    CalculateManySources(source);
    return;
  }
  if (source->PointCount() > 0) DoCalculation(*source, source->NotMandatoryValueList());
}

void TVuzFunction::CalculateManySources(TChartSeries *source) {
  TChartSeries *p = parent_.data();
  std::vector<TChartSeries *> sources;
  for (QObject *c : p->DataSources())
    if (auto *s = dynamic_cast<TChartSeries *>(c)) sources.push_back(s);
  // The search starts with the given source and needs strictly more points to switch, so ties keep
  // the earlier one. With 5 points in source and 8 in two others, the first of those two supplies
  // positions, labels and orientation for all rows.
  TChartSeries *longest = source;
  for (TChartSeries *s : sources)
    if (s->PointCount() > longest->PointCount()) longest = s;
  const TChartValueList &positions = longest->NotMandatoryValueList();
  // The sources' lists once, not at every row.
  for (int mandatory = 0; mandatory < 2; ++mandatory) {
    // Slot 0 holds the lists chosen by ValueList and slot 1 the mandatory lists, the same indexing
    // as in ValuesAt. The order follows sources, so both must be filled from the same vector.
    std::vector<const TChartValueList *> &lists = acrossLists_[mandatory];
    lists.clear();
    for (TChartSeries *s : sources)
      lists.push_back(!s ? nullptr : mandatory ? &s->MandatoryValueList() : &ValueList(*s));
  }
  acrossSources_ = &sources;
  // Runs on every way out, also when a calculation throws. The vector is local, and a later one
  // could get the same address and be taken for it, with list pointers that no longer fit.
  const Finally forget([this] { acrossSources_ = nullptr; });
  // Runs to the end of the longest source. Shorter ones go on taking part with default entries
  // instead of ending the result early.
  for (int j = 0; j < longest->PointCount(); ++j) {
    const double y = CalculateAcrossSources(sources, j);
    const double x = positions.Value(j);
    const std::string label = longest->PointLabel(j);
    if (longest->YMandatory())
      p->AddXYValue(x, y, label);
    else
      p->AddXYValue(y, x, label);
  }
}

void TVuzFunction::DoCalculation(TChartSeries &source, const TChartValueList &xList) {
  if (period_ != 0)
    CalculateByPeriod(source, xList);
  else
    CalculateAllPoints(source, xList);
}

void TVuzFunction::CalculateAllPoints(TChartSeries &source, const TChartValueList &xList) {
  TChartSeries *p = parent_.data();
  // An empty list must stop here: minmax_element would return the end iterator for both, and
  // reading through it below is undefined.
  if (!p || xList.Count() == 0) return;
  const double y = Calculate(source, -1, -1);
  const std::span<const double> xs = Range(xList, -1, -1);
  const auto [lo, hi] = std::minmax_element(xs.begin(), xs.end());
  // The default shape is two points with the same result, at the lowest and highest position. The
  // positions need not be sorted, hence the search instead of taking first and last.
  if (!p->FunctionResultAsPoint) {
    // A level line across the source.
    AddResultPoint(source.YMandatory(), *lo, y);
    AddResultPoint(source.YMandatory(), *hi, y);
    return;
  }
  // Halfway between the extremes, not the average of the positions: 2, 3 and 10 give 2 + 8 / 2 =
  // 6. In this form the orientation is taken from the parent, while the level line above follows
  // the source.
  const double middle = *lo + (*hi - *lo) / 2;
  if (p->YMandatory())
    p->AddXYValue(middle, y);
  else
    p->AddXYValue(y, middle);
}

void TVuzFunction::CalculateByPeriod(TChartSeries &source, const TChartValueList &xList) {
  TChartSeries *p = parent_.data();
  // Stays empty in the ordinary case. It is filled only for range periods on an exact date-time
  // axis with a large enough step index, where the next boundary comes from StepDateTime rather
  // than from adding a fixed amount.
  std::function<double(double)> next;
  const TChartAxisCore *axis = p ? p->ActiveHorizAxis() : nullptr;
  const int step = DateTimeStepIndex(period_);
  if (periodStyle_ == psRange && axis && axis->IsDateTime() && axis->ExactDateTime() && step >= 20) {
    next = [this, step](double r) {
      StepDateTime(true, true, r, step, period_);
      return r;
    };
  }
  const std::vector<FunctionPeriod> periods =
      FunctionPeriods(Range(xList, -1, -1), period_, periodStyle_, periodAlign_, next);
  for (const FunctionPeriod &period : periods) {
    // A period without points still gives a result of 0 at its position, so the parent gets one
    // point for each period and no gap.
    if (period.empty)
      AddResultPoint(source.YMandatory(), period.x, 0);
    else
      CalculatePeriod(source, period.x, period.first, period.last);
  }
}

void TVuzFunction::CalculatePeriod(TChartSeries &source, double x, int first, int last) {
  AddResultPoint(source.YMandatory(), x, Calculate(source, first, last));
}

void TVuzFunction::PrepareForGallery(TCustomAxisPanel *chart) {
  if (!chart) return;
  // The panel may hold series of other types; those that are not a TChartSeries are passed over.
  for (PanelSeries *s : chart->SeriesList())
    if (auto *cs = dynamic_cast<TChartSeries *>(s)) cs->PrepareForGallery(true);
}

// ---- Moving window.

TVuzMovingFunction::TVuzMovingFunction(QObject *owner) : TVuzFunction(owner) {
  OneSourceOnly = true;
  SetPeriod(1);  // no parent yet: nothing recalculates
}

void TVuzMovingFunction::DoCalculation(TChartSeries &source, const TChartValueList &xList) {
  // A window below one point would end before the first point.
  const std::optional<int> window = MovingWindow(Period());
  if (!window) return;
  const int n = source.PointCount();
  // i is the last point of the window and gives the result its position. With a window of 3 and 5
  // points the ranges are 0..2, 1..3 and 2..4, so the result has 3 points. A window longer than
  // the series adds none.
  for (int i = *window - 1; i < n; ++i)
    AddResultPoint(source.YMandatory(), xList.Value(i), Calculate(source, i - *window + 1, i));
}

// ---- Basic functions.

double TAddVuzFunction::Calculate(TChartSeries &source, int first, int last) {
  return SumOf(Range(ValueList(source), first, last));
}

double TAddVuzFunction::CalculateAcrossSources(const std::vector<TChartSeries *> &sources,
                                               int index) {
  return SumAcross(ValuesAt(sources, index, false));
}

double TManySeriesVuzFunction::CalculateAcrossSources(const std::vector<TChartSeries *> &sources,
                                                      int index) {
  // Subclasses supply only the operation through Fold; gathering the row is the same for all of
  // them.
  return FoldAcross(ValuesAt(sources, index, false), Fold());
}

double THighVuzFunction::Calculate(TChartSeries &source, int first, int last) {
  return HighOf(Range(ValueList(source), first, last));
}

double THighVuzFunction::CalculateAcrossSources(const std::vector<TChartSeries *> &sources,
                                                int index) {
  return HighAcross(ValuesAt(sources, index, false));
}

double TLowVuzFunction::Calculate(TChartSeries &source, int first, int last) {
  return LowOf(Range(ValueList(source), first, last));
}

double TLowVuzFunction::CalculateAcrossSources(const std::vector<TChartSeries *> &sources,
                                               int index) {
  return LowAcross(ValuesAt(sources, index, false));
}

namespace {
// The null flags of the points first..last (-1: all) of a series.
std::vector<std::uint8_t> NullFlags(const TChartSeries &source, int first, int last) {
  // Uses the same -1 convention as Range, so flag i belongs to value i. An explicit last is not
  // cut to the series here, so callers must pass indexes that exist.
  if (first < 0) {
    first = 0;
    last = source.PointCount() - 1;
  }
  std::vector<std::uint8_t> out;
  // Must come before the reserve: 4..1 would give a count of -2, which turns into a huge unsigned
  // size.
  if (last < first) return out;
  out.reserve(static_cast<std::size_t>(last - first + 1));
  for (int i = first; i <= last; ++i) out.push_back(source.IsNoValue(i) ? 1 : 0);
  return out;
}
}  // namespace

void TAverageVuzFunction::SetIncludeNulls(bool v) {
  if (v == includeNulls_) return;
  includeNulls_ = v;
  Recalculate();
}

double TAverageVuzFunction::Calculate(TChartSeries &source, int first, int last) {
  const std::span<const double> values = Range(ValueList(source), first, last);
  // With nulls included the flags are not needed, so the pass over the points is skipped.
  if (includeNulls_) return AverageOf(values, {}, true);
  return AverageOf(values, NullFlags(source, first, last), false);
}

double TAverageVuzFunction::CalculateAcrossSources(const std::vector<TChartSeries *> &sources,
                                                   int index) {
  return AverageAcross(ValuesAt(sources, index, false), includeNulls_);
}

TCustomVuzFunction::TCustomVuzFunction(QObject *owner) : TVuzFunction(owner) {
  NeedsNoSource = true;
  // For this function the period is the distance between calculated positions, so it starts at 1
  // rather than 0, which would put every point at StartX. No parent is set yet, so nothing is
  // refreshed.
  SetPeriod(1);
}

void TCustomVuzFunction::AddPoints(TChartSeries *source) {
  (void)source;
  TChartSeries *p = ParentSeries();
  // Returns before the clearing below, so without a handler the parent keeps the points it has.
  if (!OnCalculate || !p) return;
  p->ClearValues();
  for (int k = 0; k < NumPoints; ++k) {
    // Multiplying from the start keeps rounding errors from adding up over many steps. StartX = 2
    // and a period of 0.5 give 2, 2.5, 3. The value is kept in the member, so it is current while
    // the handler runs.
    x_ = StartX + k * Period();
    // Reset for every point, so a handler that leaves y alone yields 0 and not the previous
    // result.
    double y = 0;
    OnCalculate(*this, x_, y);
    if (p->YMandatory())
      p->AddXYValue(x_, y);
    else
      p->AddXYValue(y, x_);
  }
}

void TCustomSortedFunction::SetIncludeNulls(bool v) {
  if (v == includeNulls_) return;
  includeNulls_ = v;
  Recalculate();
}

double TCustomSortedFunction::Calculate(TChartSeries &source, int first, int last) {
  // Reads the mandatory list directly, so a list name set on the parent has no effect on sorted
  // functions. The variant across sources passes true for the same reason, and the two should stay
  // alike.
  const std::span<const double> values = Range(source.MandatoryValueList(), first, last);
  const std::vector<std::uint8_t> nulls =
      includeNulls_ ? std::vector<std::uint8_t>{} : NullFlags(source, first, last);
  return CalculateSorted(SortedValues(values, nulls, includeNulls_));
}

double TCustomSortedFunction::CalculateAcrossSources(const std::vector<TChartSeries *> &sources,
                                                     int index) {
  return CalculateSorted(SortedAcross(ValuesAt(sources, index, true), includeNulls_));
}

// ---- Classes and registration.

namespace {

std::vector<const TFunctionClass *> &KnownFunctionClasses() {
  // Built on first use, so it does not depend on the initialisation order of other files. The two
  // intermediate classes, for many series and for sorting, are absent because their records have
  // no maker function.
  static std::vector<const TFunctionClass *> known{
      &VuzFunctionClass(),    &MovingFunctionClass(), &AddFunctionClass(),
      &SubtractFunctionClass(), &MultiplyFunctionClass(), &DivideFunctionClass(),
      &HighFunctionClass(),   &LowFunctionClass(),    &AverageFunctionClass(),
      &CustomFunctionClass(), &MedianFunctionClass(), &ModeFunctionClass()};
  return known;
}
}  // namespace

// Each record is a local static, so every call gives the same address. That address serves as the
// identity of the class and as the parent link of derived records.
const TFunctionClass &VuzFunctionClass() {
  static const TFunctionClass c{"TVuzFunction", nullptr, &MakeFunctionOf<TVuzFunction>};
  return c;
}
const TFunctionClass &MovingFunctionClass() {
  static const TFunctionClass c{"TVuzMovingFunction", &VuzFunctionClass(),
                                &MakeFunctionOf<TVuzMovingFunction>};
  return c;
}
const TFunctionClass &AddFunctionClass() {
  static const TFunctionClass c{"TAddVuzFunction", &VuzFunctionClass(),
                                &MakeFunctionOf<TAddVuzFunction>};
  return c;
}
namespace {
// Carries just a name and a parent, to place the derived classes in the hierarchy. It cannot
// create an object, hence the plainer record type.
const TChartClassInfo &ManySeriesFunctionClass() {
  static const TChartClassInfo c{"TManySeriesVuzFunction", &VuzFunctionClass()};
  return c;
}
const TChartClassInfo &SortedFunctionClass() {
  static const TChartClassInfo c{"TCustomSortedFunction", &VuzFunctionClass()};
  return c;
}
}  // namespace
const TFunctionClass &SubtractFunctionClass() {
  static const TFunctionClass c{"TSubtractVuzFunction", &ManySeriesFunctionClass(),
                                &MakeFunctionOf<TSubtractVuzFunction>};
  return c;
}
const TFunctionClass &MultiplyFunctionClass() {
  static const TFunctionClass c{"TMultiplyVuzFunction", &ManySeriesFunctionClass(),
                                &MakeFunctionOf<TMultiplyVuzFunction>};
  return c;
}
const TFunctionClass &DivideFunctionClass() {
  static const TFunctionClass c{"TDivideVuzFunction", &ManySeriesFunctionClass(),
                                &MakeFunctionOf<TDivideVuzFunction>};
  return c;
}
const TFunctionClass &HighFunctionClass() {
  static const TFunctionClass c{"THighVuzFunction", &VuzFunctionClass(),
                                &MakeFunctionOf<THighVuzFunction>};
  return c;
}
const TFunctionClass &LowFunctionClass() {
  static const TFunctionClass c{"TLowVuzFunction", &VuzFunctionClass(),
                                &MakeFunctionOf<TLowVuzFunction>};
  return c;
}
const TFunctionClass &AverageFunctionClass() {
  static const TFunctionClass c{"TAverageVuzFunction", &VuzFunctionClass(),
                                &MakeFunctionOf<TAverageVuzFunction>};
  return c;
}
const TFunctionClass &CustomFunctionClass() {
  static const TFunctionClass c{"TCustomVuzFunction", &VuzFunctionClass(),
                                &MakeFunctionOf<TCustomVuzFunction>};
  return c;
}
const TFunctionClass &MedianFunctionClass() {
  static const TFunctionClass c{"TMedianVuzFunction", &SortedFunctionClass(),
                                &MakeFunctionOf<TMedianVuzFunction>};
  return c;
}
const TFunctionClass &ModeFunctionClass() {
  static const TFunctionClass c{"TModeVuzFunction", &SortedFunctionClass(),
                                &MakeFunctionOf<TModeVuzFunction>};
  return c;
}

const TFunctionClass *FunctionClassOf(const TVuzFunction &function) {
  // The lookup uses the name the object reports, so a subclass that does not override ClassName is
  // found as its base. The result is null for a class that has not been added.
  return FindFunctionClass(function.ClassName());
}

const TFunctionClass *FindFunctionClass(std::string_view className) {
  // Compares names exactly, including case, and the first match wins, so a later record with the
  // same name would not be reached.
  for (const TFunctionClass *c : KnownFunctionClasses())
    if (c->name == className) return c;
  return nullptr;
}

void AddKnownFunctionClass(const TFunctionClass &functionClass) {
  auto &known = KnownFunctionClasses();
  // Duplicates are recognised by address, so adding the same record again does nothing. The list
  // keeps the pointer, so the record must live as long as the list is used.
  if (std::find(known.begin(), known.end(), &functionClass) == known.end())
    known.push_back(&functionClass);
}

namespace {
struct BasicEntry {
  // A function pointer rather than a reference to the record, because the record is created at run
  // time on its first call and the table is a compile-time constant.
  const TFunctionClass &(*cls)();
  EngineText text;
};
// The size is written out by hand. An entry too many fails to compile, but one too few leaves a
// null function pointer at the end, which the loops below would call.
constexpr std::array<BasicEntry, 10> kBasicFunctions{{
    {&AddFunctionClass, EngineText::Add},
    {&SubtractFunctionClass, EngineText::Subtract},
    {&MultiplyFunctionClass, EngineText::Multiply},
    {&DivideFunctionClass, EngineText::Divide},
    {&HighFunctionClass, EngineText::High},
    {&LowFunctionClass, EngineText::Low},
    {&AverageFunctionClass, EngineText::Average},
    {&CustomFunctionClass, EngineText::YFX},
    {&MedianFunctionClass, EngineText::Median},
    {&ModeFunctionClass, EngineText::Mode},
}};
}  // namespace

void RegisterBasicFunctions() {
  for (const BasicEntry &e : kBasicFunctions) RegisterFunctionClassStandard(e.cls(), e.text);
}

void UnregisterBasicFunctions() {
  // The records are gathered first so that all are handed over in a single call.
  std::vector<const TChartClassInfo *> classes;
  for (const BasicEntry &e : kBasicFunctions) classes.push_back(&e.cls());
  UnregisterFunctionTypes(classes);
}

TVuzFunction *AttachNewFunction(TChartSeries &series, const TFunctionClass &functionClass) {
  // The function becomes a sibling of the series, not its child. Without a parent there are no
  // siblings to compare, and the function has no Qt owner to delete it.
  QObject *owner = series.parent();
  TVuzFunction *function = functionClass.create(owner);
  // Taken after the creation, so the new function is among the siblings; the name test below has
  // to skip it. Names are compared without case, so an existing "vuzfunction1" also blocks
  // "VuzFunction1".
  const QObjectList siblings = owner ? owner->children() : QObjectList{};
  const std::string name = MakeUniqueComponentName("VuzFunction", [&](std::string_view n) {
    const QString wanted = QString::fromUtf8(n.data(), static_cast<qsizetype>(n.size()));
    return std::any_of(siblings.begin(), siblings.end(), [&](const QObject *o) {
      return o != function && o->objectName().compare(wanted, Qt::CaseInsensitive) == 0;
    });
  });
  // The name is set before attaching, so whatever SetFunction sets off already finds the function
  // under its final name.
  function->setObjectName(QString::fromStdString(name));
  series.SetFunction(function);
  return function;
}

}  // namespace tarv::chart
