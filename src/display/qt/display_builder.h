#pragma once
// The display of the main window: the page "Графика" (TabSheet11) with the row
// filter's check boxes, the grouping, the parameter and IP-window lists; the
// display chart PseudoSection2d1; the submenu "Параметр" (N75); and the commands
// that build the three views into the chart (RedrawDataView), mark the current
// measurement and steer the view buttons. The rules are the plain functions of
// display/display_view.h; this class gathers the controls, calls them and hands
// the results to the chart.
//
// Call tree of a build: RedrawDataView -> common start (curves and grid points
// cleared, build flags, marker, colour bar off) -> BuildPseudoSection (nodes,
// Rebuild, BuildColorLevels, RefreshImage) | BuildGraphView (the graph view's
// hook) | BuildScheme (points of FGridSeries, SchemePointStyle per painted point).
#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>

#include "display/display_controls.h"
#include "display/display_view.h"
#include "display/qt/multigraph.h"
#include "model/survey.h"

class QAction;
class QCheckBox;
class QComboBox;
class QMainWindow;
class QMenu;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace tarv {

class DisplayGridLink;
class Prompt;
class TPseudoSection2d;
class PseudoSectionData;

namespace chart {
class TChartSeries;
class TChartValueList;
class TPointSeries;
enum TSeriesPointerStyle : std::uint8_t;
}  // namespace chart

class DisplayBuilder : public QObject {
  Q_OBJECT

 public:
  // `window` holds the shell's controls the display reads (ComboBox8, CheckBox9,
  // ComboBox1, the view buttons, the menu "Показать"); `model` is its survey.
  DisplayBuilder(QMainWindow& window, SurveyModel& model, Prompt* prompt);
  ~DisplayBuilder() override;

  // Makes the page "Графика" in `pages` and the chart PseudoSection2d1 in
  // `chartPane` (in place of a placeholder of that name), the submenu "Параметр"
  // in the menu "Показать", and wires them.
  void Build(QTabWidget& pages, QWidget& chartPane);

  TPseudoSection2d& Section() const { return *section_; }  // PseudoSection2d1
  QWidget& Page() const { return *page_; }                  // TabSheet11
  SurveyModel& Model() const { return model_; }
  multigraph& ObservedGraphs() { return observed_; }
  multigraph& SecondSetGraphs() { return secondSet_; }
  DisplayViewState& ViewState() { return state_; }

  // The protocol grid and the status bar; null leaves grid refreshes out.
  void SetGridLink(DisplayGridLink* link) { link_ = link; }
  DisplayGridLink* GridLink() const { return link_; }
  // The cable chart's marker series (Series2 of Chart1).
  void SetCableMarkers(chart::TPointSeries* series) { cableMarkers_ = series; }

  // The control states a build reads.
  DisplayControls GatherControls() const;

  // ---- Seams of the main window.
  void RedrawDataView(int mode, int parameter, bool force);
  // Another survey came in: the next graph build sets its x range afresh, as on
  // entering the view.
  void SurveyReplaced() { state_.LastGraphGrouping = -1; }
  void MarkCurrentMeasurement(int row, bool withElectrodes, std::int32_t color);
  // The rows or the electrodes changed: the cable chart's marks, while it shows any,
  // show row `row` as the survey holds it now (its electrodes where they stand now),
  // and none when the table has no such row.
  void CableMarksFollow(int row);
  // Takes every mark of a row away, on the data view and on the cable chart: their
  // rows and electrodes were another survey's.
  void ForgetMarks();
  // View buttons (and the menu items "Схема наблюдений ", "Псевдоразрез", "Графики").
  void ShowView(int mode);
  void SpeedButton22Click();
  void SpeedButton4Click();
  void SpeedButton5Click();
  // The refresh command "Обновить изображение": profile origins, then a redraw.
  void SpeedButton12Click();
  void FillIPWindowList();
  void ComboBox9Change();
  void EnableArrayChecks();
  void TabSheet11Show();
  void N75Click();
  // The submenu's nine items: parameter 0..8, then the refresh command.
  void SelectParameter(int parameter);
  void CUI1Click();
  void N80Click();
  void UI1Click();
  void N81Click();
  void N82Click();
  void UI2Click();
  void N83Click();
  void N84Click();
  void N85Click();
  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton3Click();
  void RadioButton4Click();
  void RadioButton5Click();
  // "Зафиксировать ось": the left axis fixed or automatic, in the graph view only.
  void N76Click();

  // The pointer-style callback of the scheme's points; never throws.
  chart::TSeriesPointerStyle SchemePointStyle(chart::TChartSeries& series, int index);

  // ---- Hooks for the windows built elsewhere.
  // The graph view's build (mode 2), run in the place of the graph block.
  std::function<void(const DisplayControls&, const ViewBuildStart&, bool force)> BuildGraphView;
  // The spin value of the spacing-merge dialog while it is open.
  std::function<std::optional<int>()> MergeDialogSpin;
  // Whether the source-pair current dialog is open.
  std::function<bool()> CurrentDialogOpen;
  // "Параметры графиков" (SpeedButton26).
  std::function<void()> SpeedButton26Click;
  // Messages of a command that failed.
  void ReportError(const char* text);

 private:
  void BuildPage(QTabWidget& pages);
  void PlotCableMarks(const std::vector<MarkPoint>& marks);
  void BuildParameterMenu();
  void Wire();
  void SetViewButtons(int mode);
  void BuildPseudoSection(const DisplayControls& c, const ViewBuildStart& start);
  // The user's colour limits belong to the parameter (and IP window) they were set
  // on: the section shown with another one keeps its own, or none.
  void KeepUserLimitsWithParameter(const DisplayControls& c, PseudoSectionData& d);
  void BuildScheme(const DisplayControls& c);
  void SetGrouping(int grouping, bool normaliseEnabled, bool regroup);
  // The grouping buttons show the grouping the graphs are drawn with (an open
  // chooses one without a click).
  void ShowGrouping();
  template <class F>
  void Guard(F&& f);

  QMainWindow& window_;
  SurveyModel& model_;
  Prompt* prompt_ = nullptr;
  DisplayGridLink* link_ = nullptr;
  TPseudoSection2d* section_ = nullptr;
  QWidget* page_ = nullptr;
  QMenu* parameterMenu_ = nullptr;
  QPointer<QComboBox> parameters_;  // ComboBox9
  QComboBox* ipWindows_ = nullptr;  // ComboBox11
  std::vector<int> ipColumns_;      // the column of each ComboBox11 item
  chart::TPointSeries* cableMarkers_ = nullptr;
  bool schemeStyled_ = false;
  chart::TChartValueList* rowList_ = nullptr;  // FGridSeries' "tmp": each point's row
  multigraph observed_, secondSet_;
  DisplayViewState state_;
  struct UserLimits {
    bool use = false;
    double min = MissingValue;
    double max = MissingValue;
  };
  using LimitsKey = std::pair<int, int>;  // parameter, IP column of the IP parameters
  std::map<LimitsKey, UserLimits> userLimits_;
  std::optional<LimitsKey> limitsOf_;  // whose limits the section holds
};

}  // namespace tarv
