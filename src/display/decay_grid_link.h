#pragma once
// What the decay window needs of the protocol grid: its rows, its current cell,
// the measurement a row shows and the refresh of a measurement's row. The protocol
// tab implements it; tests use a fake.

namespace tarv {

class DecayGridLink {
 public:
  virtual ~DecayGridLink() = default;
  // Rows including the header row 0.
  virtual int RowCount() const = 0;
  virtual int CurrentRow() const = 0;
  virtual int CurrentColumn() const = 0;
  virtual void SetCurrentRow(int row) = 0;
  // The 0-based measurement shown in grid row `row`; -1 when it shows none.
  virtual int MeasurementOfRow(int row) const = 0;
  // Rewrites the grid row of measurement `measurement`.
  virtual void RefreshMeasurement(int measurement) = 0;
  // Rewrites every row once, after a change of many measurements.
  virtual void RefreshAll() = 0;
};

}  // namespace tarv
