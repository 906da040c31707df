/*
 * Shows electrode resistances as coloured bars on a logarithmic axis, in a tool window above the
 * main one. The constructor builds an empty chart once, and each ShowBars call replaces its bars
 * and brings the window to the front.
 */
#include "app/grounding_window.h"

#include <QVBoxLayout>
#include <cmath>

#include "app/window_placement.h"
#include "chart/chart.h"
#include "chart/chart_bar_series.h"
#include "model/messages.h"
#include "platform/ui_language.h"

namespace tarv {

// Black leaves the switch and shares the final return with any value outside the enum.
TColor GroundingColourValue(GroundingColour c) {
  switch (c) {
    case GroundingColour::Red:
      return clRed;
    case GroundingColour::Blue:
      return clBlue;
    case GroundingColour::Black:
      break;
  }
  return clBlack;
}

GroundingWindow::GroundingWindow(QWidget* mainWindow) : QDialog(mainWindow, Qt::Tool) {
  setObjectName("GroundingWindow");
  resize(600, 400);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  chart_ = new chart::TChart(this);
  chart_->setObjectName("Chart1");
  chart_->SetView3D(false);
  chart_->Legend().SetVisible(false);
  chart_->LeftAxis().SetLogarithmic(true);
  bars_ = chart_->AddSeriesOfClass<chart::TBarSeries>();
  bars_->setObjectName("Series1");
  layout->addWidget(chart_);
}

void GroundingWindow::showEvent(QShowEvent* event) {
  // Placed on the first show only, so a later ShowBars leaves the window where the user moved it.
  if (!placed_) {
    placed_ = true;
    PlaceBesideClientArea(*this, parentWidget());
  }
  QWidget::showEvent(event);
}

void GroundingWindow::ShowBars(const std::vector<GroundingBar>& bars) {
  setWindowTitle(QString::fromUtf8(InUiLanguage("Сопротивления электродов", "Electrodes resistance")));
  bars_->ClearValues();
  // On the logarithmic axis the bars rise from the power of ten below the smallest
  // resistance: from 0 the axis would start at a "0" no resistance has.
  double smallest = 0;
  for (const GroundingBar& b : bars) {
    if (b.ohms > 0 && (smallest == 0 || b.ohms < smallest)) smallest = b.ohms;
  }
  // With 250 and 1200 ohms the smallest is 250, log10 gives about 2.4, floor 2, so bars rise from
  // 100. Without a positive resistance the origin is 1, as log10 needs a positive value.
  bars_->SetYOrigin(smallest > 0 ? std::pow(10.0, std::floor(std::log10(smallest))) : 1.0);
  for (const GroundingBar& b : bars) bars_->AddXYValue(b.x, b.ohms, {}, GroundingColourValue(b.colour));
  chart_->update();
  show();
  raise();
}

}  // namespace tarv
