#pragma once
// The self-potential view: a separate, non-modal window with one chart showing
// column 35 of the rows along the profile and a red line through the robust mean
// of each distinct position.
#include <QRect>
#include <QWidget>
#include <functional>
#include <memory>

#include "display/decay_view.h"

namespace tarv {

class QtTranslatorHost;
class TtrLang;
namespace chart {
class TCustomAxisPanel;
class TLineSeries;
class TPointSeries;
}  // namespace chart

class TFormSP : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kClassName = "TFormSP";
  explicit TFormSP(QWidget* owner);
  ~TFormSP() override;

  // Clears both series and draws the survey's self-potential; shows the window
  // only when a point was drawn. Returns whether it did.
  bool ShowSurvey(const SurveyModel& survey);
  // Draws the survey anew without bringing the window forward; false when it has
  // no point to show.
  bool Redraw(const SurveyModel& survey);

  // The free screen area the window first opens on; none: the main window's screen.
  std::function<QRect()> screenArea;

  chart::TPointSeries* points() const { return series1_; }
  chart::TLineSeries* meanLine() const { return series2_; }

 private:
  // The first show: beside the main window where a side holds it, else at the top
  // right of its client area, and whole on the screen either way.
  void PlaceOnScreen();

  bool placed_ = false;
  chart::TCustomAxisPanel* chart1_ = nullptr;
  chart::TPointSeries* series1_ = nullptr;
  chart::TLineSeries* series2_ = nullptr;
  std::unique_ptr<QtTranslatorHost> host_;
  std::unique_ptr<TtrLang> trLang1_;
};

}  // namespace tarv
