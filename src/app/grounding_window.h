#pragma once
// The results window of the grounding tests, "Сопротивления электродов": one bar
// per electrode with a grounding value, on a logarithmic vertical axis, no legend.
#include <QDialog>

#include <vector>

#include "instruments/viviro_measurement.h"
#include "platform/color.h"

namespace tarv {

namespace chart {
class TChart;
class TBarSeries;
}  // namespace chart

TColor GroundingColourValue(GroundingColour c);

// A window of its own (a modeless dialog), so that its chart is not taken for the
// main window's Chart1.
class GroundingWindow : public QDialog {
  Q_OBJECT

 public:
  explicit GroundingWindow(QWidget* mainWindow);

  chart::TChart& Chart() const { return *chart_; }
  chart::TBarSeries& Bars() const { return *bars_; }
  // Replaces the bars and shows the window.
  void ShowBars(const std::vector<GroundingBar>& bars);

 protected:
  // Opens beside the main window's client area the first time.
  void showEvent(QShowEvent* event) override;

 private:
  bool placed_ = false;
  chart::TChart* chart_ = nullptr;
  chart::TBarSeries* bars_ = nullptr;
};

}  // namespace tarv
