#pragma once
// The statistical and financial functions of the gallery: moving and exponential
// averages, momentum, standard deviation, root mean square, MACD, stochastic,
// Bollinger bands, cross points, performance, variance and the perimeter of a
// series. Each gathers its source's values and adds the points the plain
// calculations of chart/core/stat_functions.h return. MACD and Bollinger draw
// extra lines with hidden series they own; their averages are computed
// without series objects.
#include <memory>

#include "chart/chart_functions.h"
#include "chart/core/stat_functions.h"

namespace tarv::chart {

class TChartPen;
class TFastLineSeries;
class TVolumeSeries;

class TMovingAverageFunction : public TVuzMovingFunction {
 public:
  using TVuzMovingFunction::TVuzMovingFunction;
  const char *ClassName() const override { return "TMovingAverageFunction"; }
  std::string EditorClassName() const override { return "TMovAveFuncEditor"; }
  bool Weighted() const { return weighted_; }
  void SetWeighted(bool v);
  bool WeightedIndex() const { return weightedIndex_; }
  void SetWeightedIndex(bool v);
  double Calculate(TChartSeries &source, int first, int last) override;

 private:
  bool weighted_ = false, weightedIndex_ = false;
};

// All points at once, replacing the period machinery.
class TExpMovAveFunction : public TVuzFunction {
 public:
  explicit TExpMovAveFunction(QObject *owner = nullptr);
  const char *ClassName() const override { return "TExpMovAveFunction"; }
  void AddPoints(TChartSeries *source) override;
};

class TExpAverageFunction : public TVuzMovingFunction {
 public:
  using TVuzMovingFunction::TVuzMovingFunction;
  const char *ClassName() const override { return "TExpAverageFunction"; }
  std::string EditorClassName() const override { return "TExpAveFuncEditor"; }
  double Weight() const { return weight_; }
  // Outside [0, 1]: "ExpAverage Weight must be between 0 and 1", the weight stays.
  void SetWeight(double v);
  double Calculate(TChartSeries &source, int first, int last) override;

 private:
  double weight_ = 0.2;
};

class TMomentumFunction : public TVuzMovingFunction {
 public:
  using TVuzMovingFunction::TVuzMovingFunction;
  const char *ClassName() const override { return "TMomentumFunction"; }
  double Calculate(TChartSeries &source, int first, int last) override;
};

class TMomentumDivFunction : public TVuzMovingFunction {
 public:
  using TVuzMovingFunction::TVuzMovingFunction;
  const char *ClassName() const override { return "TMomentumDivFunction"; }
  double Calculate(TChartSeries &source, int first, int last) override;
};

// Standard deviation and root mean square: population with Complete, else sample.
class TCompleteFunction : public TVuzFunction {
 public:
  using TVuzFunction::TVuzFunction;
  std::string EditorClassName() const override { return "TRMSFuncEditor"; }
  bool Complete() const { return complete_; }
  void SetComplete(bool v);

 protected:
  virtual double Of(std::span<const double> values) const = 0;
  double Calculate(TChartSeries &source, int first, int last) override;
  // Over the sources that have a point at the index.
  double CalculateAcrossSources(const std::vector<TChartSeries *> &sources, int index) override;

 private:
  bool complete_ = false;
};

class TStdDeviationFunction : public TCompleteFunction {
 public:
  using TCompleteFunction::TCompleteFunction;
  const char *ClassName() const override { return "TStdDeviationFunction"; }

 protected:
  double Of(std::span<const double> values) const override {
    return StdDeviationOf(values, Complete());
  }
};

class TRMSFunction : public TCompleteFunction {
 public:
  using TCompleteFunction::TCompleteFunction;
  const char *ClassName() const override { return "TRMSFunction"; }

 protected:
  double Of(std::span<const double> values) const override { return RmsOf(values, Complete()); }
};

class TMACDFunction : public TVuzMovingFunction {
 public:
  explicit TMACDFunction(QObject *owner = nullptr);
  ~TMACDFunction() override;
  const char *ClassName() const override { return "TMACDFunction"; }
  std::string EditorClassName() const override { return "TMACDFuncEditor"; }
  double Period2() const { return period2_; }
  // Raised to 1 when below.
  void SetPeriod2(double v);
  int Period3() const { return period3_; }
  void SetPeriod3(double v);
  TChartPen &MACDPen();
  TChartPen &MACDExpPen();
  TChartPen &HistogramPen();
  TFastLineSeries &SignalLine() { return *signal_; }
  TVolumeSeries &Histogram() { return *histogram_; }
  void AddPoints(TChartSeries *source) override;
  void ClearFunction() override;

 private:
  double period2_ = 12;
  int period3_ = 9;
  std::unique_ptr<TFastLineSeries> signal_;
  std::unique_ptr<TVolumeSeries> histogram_;
};

class TStochasticFunction : public TVuzMovingFunction {
 public:
  explicit TStochasticFunction(QObject *owner = nullptr);
  const char *ClassName() const override { return "TStochasticFunction"; }
  // Every window at once: the window extremes through a monotonic queue.
  void DoCalculation(TChartSeries &source, const TChartValueList &xList) override;
  double Calculate(TChartSeries &source, int first, int last) override;
};

class TBollingerFunction : public TVuzFunction {
 public:
  explicit TBollingerFunction(QObject *owner = nullptr);
  ~TBollingerFunction() override;
  const char *ClassName() const override { return "TBollingerFunction"; }
  std::string EditorClassName() const override { return "TBollingerFuncEditor"; }
  double Deviation() const { return deviation_; }
  void SetDeviation(double v);
  bool Exponential() const { return exponential_; }
  void SetExponential(bool v);
  TChartPen &UpperBandPen();
  TChartPen &LowBandPen();
  TFastLineSeries &LowBand() { return *low_; }
  void AddPoints(TChartSeries *source) override;
  void ClearFunction() override;

 private:
  double deviation_ = 2;
  bool exponential_ = true;
  std::unique_ptr<TFastLineSeries> low_;
};

// Where the parent's first two sources cross.
class TCrossPointsFunction : public TVuzFunction {
 public:
  explicit TCrossPointsFunction(QObject *owner = nullptr);
  const char *ClassName() const override { return "TCrossPointsFunction"; }
  std::string EditorClassName() const override { return {}; }
  void AddPoints(TChartSeries *source) override;
};

class TPerformanceFunction : public TVuzMovingFunction {
 public:
  using TVuzMovingFunction::TVuzMovingFunction;
  const char *ClassName() const override { return "TPerformanceFunction"; }
  double Calculate(TChartSeries &source, int first, int last) override;
};

class TVarianceFunction : public TVuzFunction {
 public:
  using TVuzFunction::TVuzFunction;
  const char *ClassName() const override { return "TVarianceFunction"; }
  double Calculate(TChartSeries &source, int first, int last) override;
  // Over the sources that have a point at the index.
  double CalculateAcrossSources(const std::vector<TChartSeries *> &sources, int index) override;
};

// The convex outline of the source's points on the screen, closed.
class TPerimeterFunction : public TVuzFunction {
 public:
  explicit TPerimeterFunction(QObject *owner = nullptr);
  const char *ClassName() const override { return "TPerimeterFunction"; }
  void AddPoints(TChartSeries *source) override;
};

const TFunctionClass &MovingAverageFunctionClass();
const TFunctionClass &ExpMovAveFunctionClass();
const TFunctionClass &ExpAverageFunctionClass();
const TFunctionClass &MomentumFunctionClass();
const TFunctionClass &MomentumDivFunctionClass();
const TFunctionClass &StdDeviationFunctionClass();
const TFunctionClass &RMSFunctionClass();
const TFunctionClass &MACDFunctionClass();
const TFunctionClass &StochasticFunctionClass();
const TFunctionClass &BollingerFunctionClass();
const TFunctionClass &CrossPointsFunctionClass();
const TFunctionClass &PerformanceFunctionClass();
const TFunctionClass &VarianceFunctionClass();
const TFunctionClass &PerimeterFunctionClass();

// The fourteen functions on their gallery pages, at engine start; back out at
// its stop, with the histograms of the page "Stats".
void RegisterStatFunctions();
void UnregisterStatFunctions();

}  // namespace tarv::chart
