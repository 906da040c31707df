#pragma once
// The results window of the grounding tests, "Сопротивления электродов": one bar
// per electrode with a grounding value, on a logarithmic vertical axis, no legend.
#include <QWidget>

#include <vector>

#include "instruments/viviro_measurement.h"
#include "platform/color.h"

namespace tarv {

namespace chart {
class TChart;
class TBarSeries;
}  // namespace chart

TColor GroundingColourValue(GroundingColour c);

class GroundingWindow : public QWidget {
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
