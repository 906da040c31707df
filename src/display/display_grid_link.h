#pragma once
// What the display builder needs of the protocol grid and the status bar: the grid
// row of a measurement, the current row, the refresh of one measurement's row and
// the status texts. The main window implements it; tests use a fake.
#include <cstddef>
#include <string>
#include <vector>

namespace tarv {

class DisplayGridLink {
 public:
  virtual ~DisplayGridLink() = default;
  // The grid row showing measurement `row` (0-based); -1 when the grid shows none.
  virtual int GridRowOfMeasurement(int row) const = 0;
  // The measurement grid row `gridRow` shows; -1 for the header or no row.
  virtual int MeasurementOfGridRow(int gridRow) const = 0;
  virtual int CurrentGridRow() const = 0;
  // Making a row current marks its measurement (the grid's row-change event).
  virtual void SetCurrentGridRow(int gridRow) = 0;
  // Rewrites the grid row of measurement `row` after its selection changed.
  virtual void RefreshProtocolRow(int row) = 0;
  // The same for many rows at once (a rectangle or a brush): the grid is refreshed
  // once, not refitted and repainted per row.
  virtual void RefreshProtocolRows(const std::vector<std::size_t>& rows) {
    for (std::size_t r : rows) RefreshProtocolRow(static_cast<int>(r));
  }
  // Panel `panel` of the status bar.
  virtual void SetStatusText(int panel, const std::string& text) = 0;
  // Panel 0's selection counts (electrodes of the active profile, selected rows).
  virtual std::string SelectionStatus() const = 0;
  // A click or a rectangle is about to tick or untick rows: the survey as it is now
  // becomes an undo step of its own when the undo timer has not seen it yet.
  virtual void TakeUndoStep() {}
};

}  // namespace tarv
