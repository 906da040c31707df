#pragma once
// What the processing windows and commands need of the main window: the model and
// its prompts, a few control states, the data view, the protocol grid and the
// status bar. The main window implements it; tests hand in a recording fake.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/protocol_checks.h"
#include "model/survey.h"
#include "platform/prompt.h"
#include "processing/effects.h"
#include "processing/selection.h"

namespace tarv {

class ProcessingHost {
 public:
  virtual ~ProcessingHost() = default;

  virtual SurveyModel& Model() = 0;
  virtual Prompt& Prompts() = 0;

  // ---- Control states.
  virtual std::span<const double> Currents() const = 0;  // CurrentList of the switch mode
  virtual int ActiveProfile() const = 0;                  // ComboBox8
  virtual bool ErrorHighlighting() const = 0;             // Flat of SpeedButton17
  virtual ProtocolChecks Checks() const = 0;              // CheckBox2, CheckBox3
  virtual bool GraphsViewShown() const = 0;               // Flat of SpeedButton5
  // The displayed parameter's value of every row; MissingValue where a row has none.
  virtual arofdoubleM ParameterValues() const = 0;

  // ---- Data view (PseudoSection2d1).
  // The refresh command: profile origins, then the view with the current view
  // mode and displayed parameter.
  virtual void RedrawDataView() = 0;
  // Repaint only (point styles read the merge dialog's spin).
  virtual void RepaintDataView() = 0;
  // Columns 12, 13, 28 and the pair and spacing lists.
  virtual void GroupRowsForGraphs() = 0;
  // Changes with every grouping, the redraw's own included.
  virtual std::uint64_t GraphGroupings() const = 0;
  // One marker point of the colour for the row; earlier markers stay.
  virtual void MarkMeasurement(int row, std::int32_t colour) = 0;
  // The curves of the graphs view as drawn; none when the view has no curve set.
  virtual std::optional<std::vector<CurveState>> GraphCurves() const = 0;
  // The typical curve of the effect search while its cut-off is asked.
  virtual void ShowTypicalCurve(const std::vector<TypicalPoint>& points) = 0;
  virtual void RemoveTypicalCurve() = 0;
  // Rows of this spacing group (column 13) draw as right triangles; -1: none.
  virtual void SetSpacingMergeHighlight(int spacingGroup) = 0;

  // ---- Protocol page and grid (ExtStringGrid1).
  // Makes TabSheet1 the page in front and runs its show handler.
  virtual void ShowProtocolPage() = 0;
  virtual void FillProtocolGrid() = 0;  // mode 0
  virtual void RefreshProtocolRow(std::size_t row) = 0;
  // Many rows at once: each column is fitted once for them all, and the grid
  // repainted once.
  virtual void RefreshProtocolRows(const std::vector<std::size_t>& rows) = 0;
  // Rows including the header.
  virtual int ProtocolGridRowCount() const = 0;
  // The grid row that shows the table row after the grid's last sort; -1 none.
  virtual int GridRowOf(std::size_t row) const = 0;
  // Fires the grid's row-change handler.
  virtual void SetCurrentGridRow(int gridRow) = 0;

  // ---- Status bar panel 0.
  virtual void SetStatusText(const std::string& text) = 0;

  // ---- Undo history.
  // A command that changes the survey starts: the survey as it is now becomes an
  // undo step of its own when the undo timer has not seen it yet.
  virtual void TakeUndoStep() = 0;
};

// Runs one handler of a window: an error abandons the step and shows its text; no
// exception reaches the event loop.
template <class F>
void RunStep(ProcessingHost& host, F&& f) {
  try {
    f();
  } catch (const std::exception& e) {
    host.Prompts().Message(e.what());
  }
}

}  // namespace tarv
