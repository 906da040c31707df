/*
 * Draws a survey's self-potential as points with a red line, in a chart window of its own.
 * ShowSurvey refills both series through Redraw and, when there is a point to show, places the
 * window and brings it forward; Redraw alone only updates the chart. Placement happens once,
 * recorded in placed_, so a later show leaves the window where it is.
 */
#include "app/sp_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

#include "app/window_placement.h"
#include "chart/chart.h"
#include "chart/chart_legend.h"
#include "chart/chart_line_series.h"
#include "i18n/qt/qt_host.h"
#include "i18n/translator.h"
#include "model/messages.h"
#include "platform/qt/window_frame.h"

namespace tarv {

TFormSP::TFormSP(QWidget* owner) : QWidget(owner, Qt::Window) {
  setObjectName(kClassName);
  setWindowTitle(QString::fromUtf8("График ЕП"));
  resize(560, 360);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* full = new chart::TChart(this);
  full->Legend().SetVisible(false);
  chart1_ = full;
  chart1_->setObjectName("Chart1");
  chart1_->SetView3D(false);
  chart1_->SetView3DWalls(false);
  chart1_->SetColor(clWhite);
  layout->addWidget(chart1_);
  series1_ = chart1_->AddSeriesOfClass<chart::TPointSeries>();
  series1_->setObjectName("Series1");
  series1_->Pointer().SetStyle(chart::psCircle);
  series1_->Pointer().SetHorizSize(2);
  series1_->Pointer().SetVertSize(2);
  series2_ = chart1_->AddSeriesOfClass<chart::TLineSeries>();
  series2_->setObjectName("Series2");
  series2_->SetSeriesColor(clRed);
  series2_->LinePen().SetColor(clRed);
  series2_->LinePen().SetWidth(2);
  series2_->Pointer().SetVisible(true);
  series2_->Pointer().SetStyle(chart::psCircle);
  series2_->Pointer().SetColor(clWhite);
  series2_->Pointer().Pen().SetColor(clRed);

  // The translator is loaded from the host, so the host is made first; declared first as well, it
  // outlives the translator on destruction. Language numbers are shifted by one: MessageLanguage()
  // 0 activates language 1.
  host_ = std::make_unique<QtTranslatorHost>(this, kClassName);
  trLang1_ = LoadWindowTranslator(*host_);
  trLang1_->SetActiveLanguage(MessageLanguage() + 1);
}

TFormSP::~TFormSP() = default;

// Both series are cleared even when the survey yields nothing, so no trace of an earlier survey
// remains. The points alone decide the result, not the line.
bool TFormSP::Redraw(const SurveyModel& survey) {
  const SelfPotentialPlot plot = BuildSelfPotentialPlot(survey);
  series1_->ClearValues();
  series2_->ClearValues();
  for (const PlotPoint& p : plot.points) series1_->AddXYValue(p.x, p.y);
  for (const PlotPoint& p : plot.line) series2_->AddXYValue(p.x, p.y);
  return !plot.points.empty();
}

bool TFormSP::ShowSurvey(const SurveyModel& survey) {
  if (!Redraw(survey)) return false;
  if (!placed_) PlaceOnScreen();
  show();
  raise();
  return true;
}

void TFormSP::PlaceOnScreen() {
  placed_ = true;
  QRect free;
  if (screenArea) {
    free = screenArea();
  } else {
    const QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen != nullptr) free = screen->availableGeometry();
  }
  // Placing and clamping work on the outer frame, but resize() takes the inner size, so the border
  // is added here and taken off at the end. With a border of 16 x 39, a 560 x 360 window is placed
  // as 576 x 399.
  const QSize border = WindowFrameSize(*this) - size();
  const QSize frame = size() + border;
  std::optional<QRect> place;
  if (parentWidget() != nullptr)
    place = PlaceOutsideMainWindow(free, parentWidget()->frameGeometry(), frame, frame);
  if (!place) {
    // This call moves the window itself, so the place is read back from pos(), which includes the
    // frame for a top-level window.
    PlaceBesideClientArea(*this, parentWidget());
    place = QRect(pos(), frame);
  }
  const QRect whole = ClampToArea(*place, free);
  resize(whole.size() - border);
  move(whole.topLeft());
}

}  // namespace tarv
