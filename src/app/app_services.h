#pragma once
// The services of the running program: the display, comparison and processing
// windows that the main window reaches through MainWindowServices. Each window
// overrides the calls it answers; the rest stay no-ops. Tests may hand the main
// window a recording fake instead.
#include <memory>

#include "app/main_services.h"

namespace tarv {

class DisplayBuilder;
class DisplayGridLink;
class GraphView;
class TForm4;
struct ComparisonInput;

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
  void ShowView(int viewMode) override;
  void GraphicsPageShown() override;
  void FillIPWindowList() override;
  void LoadPseudoSectionSettings(const std::string& prefix) override;
  void SavePseudoSectionSettings(const std::string& prefix) override;
  void PlaceLegend() override;
  void EnableArrayChecks() override;
  bool LeftAxisAutomatic() const override;
  // The graph view's curve-set scheme and selection.
  void LoadCurveSettings(const IniFile& ini, const std::string& prefix) override;
  void SaveCurveSettings(IniFile& ini, const std::string& prefix) override;

  // The display once CreateDisplay made it; null before.
  DisplayBuilder* display() const { return display_; }
  GraphView* graphs() const { return graphs_; }

  // Comparison window (TForm4), made at start-up and kept.
  void CreateComparisonWindow(TForm1& form) override;
  void ShowOpposingArrays(bool poleDipole) override;
  void ShowTwoDataSets() override;
  void ShowTransforms() override;
  TForm4* comparison() const { return form4_.get(); }

 private:
  DisplayBuilder* display_ = nullptr;  // owned by the main window
  std::unique_ptr<TForm4> form4_;
  TForm1* comparisonOwner_ = nullptr;
  ComparisonInput ComparisonData() const;
  std::unique_ptr<DisplayGridLink> gridLink_;
  GraphView* graphs_ = nullptr;  // owned by the display chart
  TForm1* form_ = nullptr;
};

// The protocol grid and the status bar as the display reaches them.
std::unique_ptr<DisplayGridLink> MakeDisplayGridLink(TForm1& form);

}  // namespace tarv
