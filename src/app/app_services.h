#pragma once
// The services of the running program: the display, comparison and processing
// windows that the main window reaches through MainWindowServices. Each window
// overrides the calls it answers; the rest stay no-ops. Tests may hand the main
// window a recording fake instead.
#include <QPointer>
#include <memory>

#include "app/main_services.h"

namespace tarv {

class DisplayBuilder;
class DisplayGridLink;
class GraphView;
class TForm4;
struct ComparisonInput;
class ProcessingJoin;
class Status;
namespace chart {
class TLineSeries;
class TPointSeries;
}

class AppServices : public MainWindowServices {
 public:
  AppServices();
  ~AppServices() override;
  AppServices(const AppServices&) = delete;
  AppServices& operator=(const AppServices&) = delete;

  // Display: the page "Графика", the chart PseudoSection2d1 and the view commands.
  void CreateDisplay(TForm1& form) override;
  void RedrawDataView(int viewMode, int displayParameter, bool force) override;
  void MarkCurrentMeasurement(int row) override;
  void ForgetMarks() override;
  void CableMarksFollow(int row) override;
  void ShowView(int viewMode) override;
  void GraphicsPageShown() override;
  void FillIPWindowList() override;
  void LoadPseudoSectionSettings(const std::string& prefix) override;
  Status SavePseudoSectionSettings(const std::string& prefix) override;
  void PlaceLegend() override;
  void EnableArrayChecks() override;
  void SurveyReplaced() override;
  void SurveyRowsReplaced() override;
  bool LeftAxisAutomatic() const override;
  // "Печать": the chart print preview of the pseudosection (also its own "Print
  // preview", hooked up with the display).
  void PreviewPseudoSection(TForm1& form) override;
  // The graph view's curve-set scheme and selection.
  void LoadCurveSettings(const IniFile& ini, const std::string& prefix) override;
  Status SaveCurveSettings(IniFile& ini, const std::string& prefix) override;
  // The chart engine's wheel scrolling, and the pseudosection chart's styles in the
  // settings file: "grdser" its grid points, "elser" its second point series, the
  // axes under any prefix; "cabser" the cable chart's electrodes.
  void SetChartWheelScroll(bool on) override;
  void LoadSeriesStyle(const IniFile& ini, const std::string& prefix) override;
  Status SaveSeriesStyle(IniFile& ini, const std::string& prefix) override;
  // The series a style prefix names; null for an unknown prefix.
  chart::TPointSeries* StyledSeries(const std::string& prefix) const;
  void LoadAxes(const IniFile& ini, const std::string& prefix) override;
  Status SaveAxes(IniFile& ini, const std::string& prefix) override;

  // The display once CreateDisplay made it; null before.
  DisplayBuilder* display() const { return display_; }
  GraphView* graphs() const { return graphs_; }

  // Comparison window (TForm4), made at start-up and kept.
  void CreateComparisonWindow(TForm1& form) override;
  void ShowOpposingArrays(bool poleDipole) override;
  void ShowTwoDataSets() override;
  void ShowTransforms() override;
  TForm4* comparison() const { return form4_.get(); }

  // Processing windows: the error distribution and the parameter histogram, with
  // the processing menu items and the electrode list's popup.
  void CreateProcessingWindows(TForm1& form) override;
  void ErrorDistributionRowClicked(int row) override;
  ProcessingJoin* processing() const { return processing_.get(); }
  // What they draw on the display.
  void MarkMeasurementInColour(int row, int colour) override;
  void RepaintDataView() override;
  void SetSpacingMergeHighlight(int spacingGroup) override;
  void ShowTypicalCurve(const std::vector<std::pair<double, double>>& points) override;
  void RemoveTypicalCurve() override;
  std::optional<std::vector<std::pair<bool, int>>> GraphCurveStates() const override;

 private:
  DisplayBuilder* display_ = nullptr;  // owned by the main window
  std::unique_ptr<TForm4> form4_;
  ComparisonInput ComparisonData() const;
  std::unique_ptr<DisplayGridLink> gridLink_;
  GraphView* graphs_ = nullptr;  // owned by the display chart
  TForm1* form_ = nullptr;
  std::unique_ptr<ProcessingJoin> processing_;
  int mergeGroup_ = -1;                       // spacing group drawn as triangles
  QPointer<chart::TLineSeries> typicalCurve_;  // owned by the display chart
};

// The protocol grid and the status bar as the display reaches them.
std::unique_ptr<DisplayGridLink> MakeDisplayGridLink(TForm1& form);

}  // namespace tarv
