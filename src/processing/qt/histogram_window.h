#pragma once
// The parameter histogram window ("Гистограмма параметра"): 40 bins of the
// displayed parameter's values on a logarithmic value axis (linear for the quality
// factor and the chargeability, and whenever no value is positive), with two bound
// lines that show only while a bound is stored. Made once at start, shown modally.
#include <QDialog>
#include <memory>
#include <optional>

#include "model/supermath.h"
#include "processing/histogram.h"

namespace tarv::chart {
class TChart;
class THistogramSeries;
class TColorLineTool;
}  // namespace tarv::chart

namespace tarv {

class QtTranslatorHost;
class TtrLang;

class Tdistrfrm final : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kClassName = "Tdistrfrm";
  static constexpr int kWidth = 696, kHeight = 375;

  explicit Tdistrfrm(QWidget* parent = nullptr);
  ~Tdistrfrm() override;

  chart::TChart& Chart1() const { return *chart1_; }
  chart::THistogramSeries& Series1() const { return *series1_; }
  chart::TColorLineTool& ChartTool1() const { return *chartTool1_; }
  chart::TColorLineTool& ChartTool2() const { return *chartTool2_; }
  TtrLang& translator() const { return *trLang1_; }

  arofdoubleM Values;                 // filled by the command; logarithms after a log build
  double LowerBound = MissingValue;   // MissingValue: no line
  double UpperBound = MissingValue;
  double MinValue = 0, MaxValue = 0;  // after the logarithm
  int BinCount = kHistogramBins;

  // Counts Values into the bins and fills Series1; the bottom axis follows the
  // counting (linear when no value could take a logarithm). False when there was
  // nothing to count (the series is then empty).
  bool BuildHistogram();
  // The last counting, if any.
  const std::optional<Histogram>& LastHistogram() const { return histogram_; }

  // FormClose: bounds from the lines that are shown.
  void FormClose();

 protected:
  void done(int result) override;

 private:
  chart::TChart* chart1_ = nullptr;
  chart::THistogramSeries* series1_ = nullptr;
  chart::TColorLineTool* chartTool1_ = nullptr;
  chart::TColorLineTool* chartTool2_ = nullptr;
  std::optional<Histogram> histogram_;
  std::unique_ptr<QtTranslatorHost> translatorHost_;
  std::unique_ptr<TtrLang> trLang1_;
};

}  // namespace tarv
