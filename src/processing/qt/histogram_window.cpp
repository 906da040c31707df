/*
 * Shows the values of one parameter as a histogram and lets two draggable lines set a lower and an
 * upper bound. The caller fills Values, sets the bottom axis to logarithmic or linear and calls
 * BuildHistogram before running the dialog. Closing it reads the lines back into LowerBound and
 * UpperBound, which place the lines at the next build.
 */
#include "processing/qt/histogram_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>
#include <vector>

#include "chart/chart.h"
#include "chart/chart_histogram_series.h"
#include "chart/chart_value_tools.h"
#include "i18n/qt/qt_host.h"
#include "i18n/translator.h"
#include "model/messages.h"
#include "platform/color.h"

namespace tarv {

Tdistrfrm::Tdistrfrm(QWidget* parent) : QDialog(parent) {
  setObjectName(kClassName);
  setWindowTitle(QStringLiteral("Гистограмма параметра"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  chart1_ = new chart::TChart(this);
  chart1_->setObjectName("Chart1");
  layout->addWidget(chart1_);
  chart1_->SetColor(clWhite);
  chart1_->Legend().SetVisible(false);
  chart1_->Title().SetText({});
  chart1_->SetView3D(false);
  chart1_->SetBevelOuter(chart::bvNone);
  for (chart::TChartAxis* axis : {&chart1_->BottomAxis(), &chart1_->LeftAxis()}) {
    axis->Axis().SetWidth(1);
    axis->Grid().SetVisible(false);
  }
  series1_ = chart1_->AddSeriesOfClass<chart::THistogramSeries>();
  series1_->setObjectName("Series1");
  series1_->Marks().SetVisible(false);
  // Both lines sit on the bottom axis, so their values are in the units of the parameter, not
  // logarithms.
  auto line = [this](const char* name) {
    auto* t = new chart::TColorLineTool(chart1_);
    t->setObjectName(name);
    chart1_->Tools().AddTool(t);
    t->SetAxis(&chart1_->BottomAxis());
    return t;
  };
  chartTool1_ = line("ChartTool1");
  chartTool2_ = line("ChartTool2");

  // FormCreate.
  translatorHost_ = std::make_unique<QtTranslatorHost>(this, kClassName);
  trLang1_ = LoadWindowTranslator(*translatorHost_);
  trLang1_->SetActiveLanguage(MessageLanguage() + 1);
  LowerBound = MissingValue;
  UpperBound = MissingValue;
  chart1_->BottomAxis().SetLinLog(true);

  resize(kWidth, kHeight);
  if (QScreen* screen = QGuiApplication::primaryScreen()) move(screen->availableGeometry().center() - rect().center());
}

// Defaulted here because deleting the translator members needs their full types.
Tdistrfrm::~Tdistrfrm() = default;

bool Tdistrfrm::BuildHistogram() {
  BinCount = kHistogramBins;
  chartTool1_->SetActive(LowerBound != MissingValue);
  chartTool2_->SetActive(UpperBound != MissingValue);
  chartTool1_->SetValue(LowerBound);
  chartTool2_->SetValue(UpperBound);
  chart::TChartAxis& axis = chart1_->BottomAxis();
  // The qualifier is needed: the member of the same name hides the free function.
  histogram_ = tarv::BuildHistogram(Values, axis.Logarithmic());
  // Cleared before the result is tested, so a failed count leaves no old bars.
  series1_->ClearValues();
  if (!histogram_) return false;
  // The axis follows what was counted: no positive value leaves it linear.
  axis.SetLogarithmic(histogram_->logarithmic);
  // On the logarithmic axis this replaces the input with its logarithms, so Values has to be
  // refilled before the next build: 1000 becomes 3, and a second logarithmic build would count
  // 0.477.
  Values = histogram_->values;
  MinValue = histogram_->minValue;
  MaxValue = histogram_->maxValue;
  std::vector<double> xs(histogram_->positions.begin(), histogram_->positions.end());
  std::vector<double> ys(histogram_->counts.begin(), histogram_->counts.end());
  series1_->AddXYValues(xs, ys);
  return true;
}

// With both lines shown, their order does not matter: lines at 50 and 20 give bounds 20 and 50.
// The bound of a hidden line keeps its value.
void Tdistrfrm::FormClose() {
  if (chartTool1_->Active()) LowerBound = std::min(chartTool1_->Value(), chartTool2_->Value());
  if (chartTool2_->Active()) UpperBound = std::max(chartTool1_->Value(), chartTool2_->Value());
}

// Accepting, rejecting and closing a QDialog all pass through done, so the bounds are taken
// whatever the result.
void Tdistrfrm::done(int result) {
  FormClose();
  QDialog::done(result);
}

}  // namespace tarv
