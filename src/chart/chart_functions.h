#pragma once
// Calculated series: a function object computes the points of the series that
// owns it (its parent series) from that series' data sources, or from nothing
// (y = f(x)). Whenever a source or a setting changes, the parent is cleared and
// refilled: Recalculate -> the parent refreshes from its source -> CopyValuesFrom
// -> AddPoints -> DoCalculation (whole source, by period, or a moving window) ->
// Calculate over a range, or CalculateAcrossSources at one index of several
// sources. The arithmetic is the plain code of chart/core/series_functions.h.
//
// Ownership: the parent series owns its function and frees it with itself; a
// function freed elsewhere is dropped by its series.
#include <QObject>
#include <QPointer>
#include <functional>
#include <span>
#include <string_view>
#include <string>
#include <vector>

#include "chart/core/series_functions.h"
#include "chart/core/series_registry.h"

namespace tarv::chart {

class TChartSeries;
class TChartValueList;
class TCustomAxisPanel;

class TVuzFunction : public QObject {
 public:
  explicit TVuzFunction(QObject *owner = nullptr);
  ~TVuzFunction() override;
  virtual const char *ClassName() const { return "TVuzFunction"; }
  virtual std::string EditorClassName() const { return "TVuzFunctionEditor"; }

  double Period() const { return period_; }
  // A negative value raises "Function Period should be >= 0" and keeps the old.
  void SetPeriod(double value);
  TFunctionPeriodStyle PeriodStyle() const { return periodStyle_; }
  void SetPeriodStyle(TFunctionPeriodStyle v);
  TFunctionPeriodAlign PeriodAlign() const { return periodAlign_; }
  void SetPeriodAlign(TFunctionPeriodAlign v);

  TChartSeries *ParentSeries() const;
  // The series takes this function as its own (its old one is freed); the
  // previous parent forgets it.
  void MoveToSeries(TChartSeries *series);
  void SetParentSeries(TChartSeries *series) { MoveToSeries(series); }

  bool Updating() const { return updating_; }
  void BeginUpdate() { updating_ = true; }
  // Recalculates when an update was open.
  void EndUpdate();
  // Outside an update: the parent refills itself from its sources.
  void Recalculate();
  // Period, PeriodStyle and PeriodAlign.
  virtual void Assign(const TVuzFunction &source);

  bool UsesPeriod = true;
  bool NeedsNoSource = false;
  bool OneSourceOnly = false;
  bool HidesSourceList = false;

  // The source's list named by the parent's mandatory ValueSource, else its
  // mandatory list.
  TChartValueList &ValueList(const TChartSeries &source) const;
  // (x, y) for a vertical source, (y, x) for a horizontal one.
  void AddResultPoint(bool yMandatorySource, double x, double y);

  // The parent's points from the source (every source when it has several).
  virtual void AddPoints(TChartSeries *source);
  // The parent was cleared.
  virtual void ClearFunction() {}
  virtual bool AcceptsSource(const TChartSeries &series) const {
    (void)series;
    return true;
  }
  virtual void DoCalculation(TChartSeries &source, const TChartValueList &xList);
  virtual void CalculateAllPoints(TChartSeries &source, const TChartValueList &xList);
  virtual void CalculateByPeriod(TChartSeries &source, const TChartValueList &xList);
  virtual void CalculatePeriod(TChartSeries &source, double x, int first, int last);
  // Over the points first..last of the source (first -1: all of them).
  virtual double Calculate(TChartSeries &source, int first, int last) {
    (void)source, (void)first, (void)last;
    return 0;
  }
  virtual double CalculateAcrossSources(const std::vector<TChartSeries *> &sources, int index) {
    (void)sources, (void)index;
    return 0;
  }
  virtual void PrepareForGallery(TCustomAxisPanel *chart);

 protected:
  // The values first..last of a list (-1: all).
  static std::span<const double> Range(const TChartValueList &list, int first, int last);
  // Each source's value of ValueList at the index. The result lives until the next
  // call.
  const std::vector<SourceValue> &ValuesAt(const std::vector<TChartSeries *> &sources, int index,
                                           bool mandatory) const;

 private:
  friend class TChartSeries;
  void CalculateManySources(TChartSeries *source);
  // While CalculateManySources walks its rows: the sources whose value lists were
  // looked up once (by mandatory: 0 ValueList, 1 the mandatory list), and the room
  // ValuesAt fills at each row.
  const std::vector<TChartSeries *> *acrossSources_ = nullptr;
  std::vector<const TChartValueList *> acrossLists_[2];
  mutable std::vector<SourceValue> acrossValues_;
  double period_ = 0;
  TFunctionPeriodStyle periodStyle_ = psNumPoints;
  TFunctionPeriodAlign periodAlign_ = paCenter;
  bool updating_ = false;
  QPointer<TChartSeries> parent_;
};

// One result per point over the window of round(Period) points ending there.
class TVuzMovingFunction : public TVuzFunction {
 public:
  explicit TVuzMovingFunction(QObject *owner = nullptr);
  const char *ClassName() const override { return "TVuzMovingFunction"; }
  void DoCalculation(TChartSeries &source, const TChartValueList &xList) override;
};

class TAddVuzFunction : public TVuzFunction {
 public:
  using TVuzFunction::TVuzFunction;
  const char *ClassName() const override { return "TAddVuzFunction"; }
  double Calculate(TChartSeries &source, int first, int last) override;
  double CalculateAcrossSources(const std::vector<TChartSeries *> &sources, int index) override;
};

// The values of the sources folded in source order.
class TManySeriesVuzFunction : public TVuzFunction {
 public:
  using TVuzFunction::TVuzFunction;
  const char *ClassName() const override { return "TManySeriesVuzFunction"; }
  double CalculateAcrossSources(const std::vector<TChartSeries *> &sources, int index) override;

 protected:
  virtual FoldKind Fold() const = 0;
};

class TSubtractVuzFunction : public TManySeriesVuzFunction {
 public:
  using TManySeriesVuzFunction::TManySeriesVuzFunction;
  const char *ClassName() const override { return "TSubtractVuzFunction"; }

 protected:
  FoldKind Fold() const override { return FoldKind::Subtract; }
};

class TMultiplyVuzFunction : public TManySeriesVuzFunction {
 public:
  using TManySeriesVuzFunction::TManySeriesVuzFunction;
  const char *ClassName() const override { return "TMultiplyVuzFunction"; }

 protected:
  FoldKind Fold() const override { return FoldKind::Multiply; }
};

class TDivideVuzFunction : public TManySeriesVuzFunction {
 public:
  using TManySeriesVuzFunction::TManySeriesVuzFunction;
  const char *ClassName() const override { return "TDivideVuzFunction"; }

 protected:
  FoldKind Fold() const override { return FoldKind::Divide; }
};

class THighVuzFunction : public TVuzFunction {
 public:
  using TVuzFunction::TVuzFunction;
  const char *ClassName() const override { return "THighVuzFunction"; }
  double Calculate(TChartSeries &source, int first, int last) override;
  double CalculateAcrossSources(const std::vector<TChartSeries *> &sources, int index) override;
};

class TLowVuzFunction : public TVuzFunction {
 public:
  using TVuzFunction::TVuzFunction;
  const char *ClassName() const override { return "TLowVuzFunction"; }
  double Calculate(TChartSeries &source, int first, int last) override;
  double CalculateAcrossSources(const std::vector<TChartSeries *> &sources, int index) override;
};

class TAverageVuzFunction : public TVuzFunction {
 public:
  using TVuzFunction::TVuzFunction;
  const char *ClassName() const override { return "TAverageVuzFunction"; }
  std::string EditorClassName() const override { return "TAverageFuncEditor"; }
  bool IncludeNulls() const { return includeNulls_; }
  void SetIncludeNulls(bool v);
  double Calculate(TChartSeries &source, int first, int last) override;
  double CalculateAcrossSources(const std::vector<TChartSeries *> &sources, int index) override;

 private:
  bool includeNulls_ = true;
};

// y = f(x) at NumPoints values of x from StartX, Period apart; no source.
class TCustomVuzFunction : public TVuzFunction {
 public:
  explicit TCustomVuzFunction(QObject *owner = nullptr);
  const char *ClassName() const override { return "TCustomVuzFunction"; }
  std::string EditorClassName() const override { return "TCustomFunctionEditor"; }
  int NumPoints = 100;
  double StartX = 0;
  // The x being calculated.
  double X() const { return x_; }
  std::function<void(TCustomVuzFunction &sender, double x, double &y)> OnCalculate;
  void AddPoints(TChartSeries *source) override;

 private:
  double x_ = 0;
};

// The values of a range sorted ascending, then CalculateSorted.
class TCustomSortedFunction : public TVuzFunction {
 public:
  using TVuzFunction::TVuzFunction;
  const char *ClassName() const override { return "TCustomSortedFunction"; }
  bool IncludeNulls() const { return includeNulls_; }
  void SetIncludeNulls(bool v);
  double Calculate(TChartSeries &source, int first, int last) override;
  double CalculateAcrossSources(const std::vector<TChartSeries *> &sources, int index) override;

 protected:
  virtual double CalculateSorted(std::span<const double> sorted) const = 0;

 private:
  bool includeNulls_ = true;
};

class TMedianVuzFunction : public TCustomSortedFunction {
 public:
  using TCustomSortedFunction::TCustomSortedFunction;
  const char *ClassName() const override { return "TMedianVuzFunction"; }

 protected:
  double CalculateSorted(std::span<const double> sorted) const override {
    return MedianOfSorted(sorted);
  }
};

class TModeVuzFunction : public TCustomSortedFunction {
 public:
  using TCustomSortedFunction::TCustomSortedFunction;
  const char *ClassName() const override { return "TModeVuzFunction"; }

 protected:
  double CalculateSorted(std::span<const double> sorted) const override {
    return ModeOfSorted(sorted);
  }
};

// A function class with the means to make one.
struct TFunctionClass : TChartClassInfo {
  using Factory = TVuzFunction *(*)(QObject *owner);
  TFunctionClass(std::string className, const TChartClassInfo *parentClass, Factory make)
      : TChartClassInfo{std::move(className), parentClass}, create(make) {}
  Factory create;
};

// The factory of a function class record.
template <class F>
TVuzFunction *MakeFunctionOf(QObject *owner) {
  return new F(owner);
}

const TFunctionClass &VuzFunctionClass();
const TFunctionClass &MovingFunctionClass();
const TFunctionClass &AddFunctionClass();
const TFunctionClass &SubtractFunctionClass();
const TFunctionClass &MultiplyFunctionClass();
const TFunctionClass &DivideFunctionClass();
const TFunctionClass &HighFunctionClass();
const TFunctionClass &LowFunctionClass();
const TFunctionClass &AverageFunctionClass();
const TFunctionClass &CustomFunctionClass();
const TFunctionClass &MedianFunctionClass();
const TFunctionClass &ModeFunctionClass();
// The class record of a function of the engine's classes; none for others.
const TFunctionClass *FunctionClassOf(const TVuzFunction &function);
// The known function class of that name; none for others.
const TFunctionClass *FindFunctionClass(std::string_view className);
// Classes of other units (the financial functions) join the lookup.
void AddKnownFunctionClass(const TFunctionClass &functionClass);

// The basic functions on the gallery page "Standard", at engine start.
void RegisterBasicFunctions();
void UnregisterBasicFunctions();

// A new function of the class, owned by the series' owner, named with the first
// free "VuzFunction" + n among that owner's components, as the series' function.
TVuzFunction *AttachNewFunction(TChartSeries &series, const TFunctionClass &functionClass);

}  // namespace tarv::chart
