#pragma once
// A main window for the processing windows: the model, scripted prompts, an
// identity protocol grid, and a record of what the commands asked of the view.
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/graph_grouping.h"
#include "model/undo_history.h"
#include "processing/qt/processing_host.h"

namespace tarv::testing {

// A prompt whose input box runs a hook first (to look at the view while it asks).
class HookedPrompt : public Prompt {
 public:
  std::vector<std::string> messages;
  std::optional<std::string> answer = std::string("0.5");
  std::function<void()> whileAsking;
  int asked = 0;
  std::string caption;  // of the last question
  void Message(std::string_view text) override { messages.emplace_back(text); }
  bool YesNo(std::string_view) override { return false; }
  std::optional<std::string> InputText(std::string_view c, std::string_view, std::string_view) override {
    ++asked;
    caption = c;
    if (whileAsking) whileAsking();
    return answer;
  }
};

class FakeHost : public ProcessingHost {
 public:
  SurveyModel model;
  HookedPrompt prompt;
  arofdoubleM currents{0.001, 0.01, 0.02, 0.05, 0.1};
  bool graphsView = false;
  std::optional<std::vector<CurveState>> curves;
  std::function<void(SurveyModel&)> grouping = [](SurveyModel& m) {
    arofdoubleM factors;
    tarv::GroupRowsForGraphs(m, GraphControls{}, factors);
  };
  // The grid's row-change handler (the main window calls the window's follow).
  std::function<void(int row)> onRowChanged;

  // What was asked.
  std::vector<std::pair<int, std::int32_t>> markers;
  int redraws = 0, repaints = 0, fills = 0, protocolPageShown = 0, groupings = 0;
  std::vector<std::size_t> refreshed;
  int refreshCalls = 0;  // calls that refreshed rows, one for many rows at once
  int currentGridRow = 1;
  std::vector<std::string> status;
  std::vector<TypicalPoint> typicalCurve;
  bool typicalShown = false;
  int typicalRemoved = 0;
  std::vector<int> highlights;

  SurveyModel& Model() override { return model; }
  Prompt& Prompts() override { return prompt; }
  std::span<const double> Currents() const override { return currents; }
  int ActiveProfile() const override { return 0; }
  bool ErrorHighlighting() const override { return false; }
  ProtocolChecks Checks() const override { return {}; }
  bool GraphsViewShown() const override { return graphsView; }
  arofdoubleM ParameterValues() const override {
    arofdoubleM out;
    for (const MeasurementRow& r : model.Measurements) {
      switch (model.DisplayParameter) {
        case 1: out.push_back(r[col::Rho]); break;
        case 3: out.push_back(r[col::Weight]); break;
        case 4: out.push_back(r[col::Eta]); break;
        default: out.push_back(r[col::UI]);
      }
    }
    return out;
  }
  void RedrawDataView() override { ++redraws; }
  void RepaintDataView() override { ++repaints; }
  void GroupRowsForGraphs() override {
    ++groupings;
    grouping(model);
  }
  std::uint64_t GraphGroupings() const override { return static_cast<std::uint64_t>(groupings); }
  void MarkMeasurement(int row, std::int32_t colour) override { markers.emplace_back(row, colour); }
  std::optional<std::vector<CurveState>> GraphCurves() const override { return curves; }
  void ShowTypicalCurve(const std::vector<TypicalPoint>& points) override {
    typicalCurve = points;
    typicalShown = true;
  }
  void RemoveTypicalCurve() override {
    typicalShown = false;
    ++typicalRemoved;
  }
  void SetSpacingMergeHighlight(int group) override { highlights.push_back(group); }
  void ShowProtocolPage() override { ++protocolPageShown; }
  void FillProtocolGrid() override { ++fills; }
  void RefreshProtocolRow(std::size_t row) override {
    refreshed.push_back(row);
    ++refreshCalls;
  }
  void RefreshProtocolRows(const std::vector<std::size_t>& rows) override {
    refreshed.insert(refreshed.end(), rows.begin(), rows.end());
    ++refreshCalls;
  }
  int ProtocolGridRowCount() const override { return static_cast<int>(model.Measurements.size()) + 1; }
  int GridRowOf(std::size_t row) const override { return static_cast<int>(row) + 1; }
  void SetCurrentGridRow(int gridRow) override {
    const bool changed = gridRow != currentGridRow;
    currentGridRow = gridRow;
    if (changed && onRowChanged) onRowChanged(gridRow - 1);
  }
  void SetStatusText(const std::string& text) override { status.push_back(text); }
  // As the main window takes it: the survey as it is now, when the history's newest
  // step differs.
  void TakeUndoStep() override {
    ++undoSteps;
    TakeHistorySnapshot(model);
  }
  int undoSteps = 0;
};

}  // namespace tarv::testing
