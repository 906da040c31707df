#pragma once
// The graph view of the display chart and the selection on all three views.
//
// BuildGraphs is the graph block of the display builder: it groups the rows when
// the data changed, sizes the two curve sets (ObservedGraphs, SecondSetGraphs),
// fills their curves from the plain graph points and sets titles, legend, links and
// axes. The mouse and wheel handlers select rows (column 18) and steer the legend:
//
//   chart press  - GraphMouseTool (cmeDown): LastMouseShift, Alt brush stroke
//                - OnClickSeries -> PseudoSection2d1ClickSeries (current row, toggles, pressed curve)
//   chart drag   - BeforeZoomHook -> SelectInRectangle (Ctrl selects, Alt cancels)
//   chart release- GraphMouseTool (cmeUp) -> PseudoSection2d1MouseUp (axes thawed, curves restored)
//   wheel, keys  - event filter on the chart -> MouseWheel, KeyUp (brush cursor)
//
// The brush cursor is overlay state painted over the chart's cached picture.
#include <QObject>
#include <QPoint>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "chart/core/panel_link.h"
#include "display/display_controls.h"
#include "display/display_view.h"
#include "display/qt/multigraph.h"
#include "model/survey.h"

class QMenu;
class QAction;

namespace tarv {

class DisplayGridLink;
class TPseudoSection2d;

namespace chart {
class TChartSeries;
class PanelSeries;
enum TSeriesPointerStyle : std::uint8_t;
}  // namespace chart

class GraphView : public QObject {
 public:
  // The two curve sets are the main window's; they are set up here for the chart.
  GraphView(TPseudoSection2d& section, SurveyModel& model, multigraph& observed,
            multigraph& secondSet);
  ~GraphView() override;

  TPseudoSection2d& Section() const { return section_; }
  multigraph& ObservedGraphs;
  multigraph& SecondSetGraphs;
  arofdoubleM CurveFactors;
  // The protocol grid and the status bar; none leaves them out.
  DisplayGridLink* Link = nullptr;
  // The run-time dialogs the curve point style looks at.
  std::function<bool()> CurrentDialogOpen;
  std::function<std::optional<int>()> MergeDialogSpin;

  // Settings of the curve set of the main data (prefix "obsgr").
  void LoadCurveSettings(const IniFile& ini, const std::string& prefix);
  Status SaveCurveSettings(IniFile& ini, const std::string& prefix) const;

  // ---- The graph block of a build (after the builder's common start).
  void BuildGraphs(const DisplayControls& c, const ViewBuildStart& start, bool force);
  chart::TSeriesPointerStyle CurvePointStyle(chart::TChartSeries& series, int index);

  // ---- Selection.
  chart::TShiftState LastMouseShift = 0;
  int BrushRadius = 7;
  bool LegendClickPending = false;
  void SelectInRectangle();
  void PseudoSection2d1MouseDown(chart::TMouseButton button, chart::TShiftState shift, int x,
                                 int y);
  void PseudoSection2d1ClickSeries(chart::PanelSeries& series, int index,
                                   chart::TMouseButton button, chart::TShiftState shift, int x,
                                   int y);
  void PseudoSection2d1MouseUp();
  // A right press that edits the curves' look: Shift+right on a curve point opens
  // the series menu ("Options", "Default"), a right press on a curve's legend item
  // the graphic editor. The curves are locked for the chart, which would style one
  // curve only until the next build: here the edit goes to the whole set. True when
  // the press was one of these.
  bool EditCurvesOnPress(chart::TMouseButton button, chart::TShiftState shift, int x, int y);

  // ---- The brush cursor (overlay).
  void DrawBrushCursor(chart::TShiftState shift, int x, int y);
  bool BrushCursorShown() const { return cursorShown_; }
  QPoint BrushCursorCenter() const { return {cursorX_, cursorY_}; }
  int BrushCursorRadius() const { return cursorRadius_; }
  void KeyUp(chart::TShiftState shift);

  // ---- Wheel and place tests.
  // 1 legend, 0 plot, -1 outside, in the chart's client coordinates.
  int PointInPseudoSection(int x, int y) const;
  // Wheel over the display chart at a screen position; true when handled.
  bool MouseWheel(bool down, chart::TShiftState shift, QPoint globalPos);

  // ---- Highlight menu ("Подсвечивать измерения": N57, N58, N59).
  QMenu* AddHighlightMenu(QMenu& protocolMenu);
  void SetHighlightMode(int mode);
  // Its items "Выделенные", "Не выделенные", "Переизмерения": modes 0, 1, 2.
  void N57Click() { SetHighlightMode(0); }
  void N58Click() { SetHighlightMode(1); }
  void N59Click() { SetHighlightMode(2); }

  // "Параметры графиков".
  void SpeedButton26Click();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  bool IsMainCurve(const chart::PanelSeries* s, std::size_t* index = nullptr) const;
  // The set and curve of a series of either curve set; none for other series.
  multigraph* CurveSetOf(const chart::PanelSeries* s, chart::TLineSeries** curve) const;
  void EditCurveSet(multigraph& set, chart::TLineSeries& curve, bool restoreDefault);
  void SetRowSelected(std::size_t row, double value);
  void SetRowsSelected(const std::vector<std::size_t>& rows, double value);
  void ShowStatus();
  int GridRowOf(std::size_t row) const;

  TPseudoSection2d& section_;
  SurveyModel& model_;
  bool cursorShown_ = false;
  int cursorX_ = -1, cursorY_ = -1, cursorRadius_ = 0;
  QAction* highlight_[3] = {nullptr, nullptr, nullptr};
};

}  // namespace tarv
