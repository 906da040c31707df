#pragma once
// The configuration of the fine-tuning dialog (TForm9): for every receiver length
// the cable allows, the distinct source-receiver spacings of a pole-dipole,
// dipole-dipole or sounding array with their unit geometric factors, counts and
// ticks; the recount behind the dialog's step and side boxes; and the rows of the
// ticked spacings that protocol generation takes instead of a generator's.
//
// Distances are differences of electrode numbers: the cable is treated as a
// straight line of electrodes at the electrode spacing, in the order of their
// numbers. Spacings of one entry are kept apart by an absolute 1e-12 and found
// through a hash of their values, not a scan of the list.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/protocol_generation.h"
#include "model/survey.h"
#include "platform/color.h"

namespace tarv {

// One receiver length of the dialog.
struct mnconfig {
  std::int32_t MnLength = 0;    // in electrode indices; also the dipole-dipole source length
  std::int32_t SourceStep = 1;  // between successive source positions
  arofdoubleM Spacings;         // electrode-number units, ascending after a build
  arofdoubleM UnitFactors;      // |K| for an electrode spacing of 1, per spacing
  arofboolM Use;                // ticked, per spacing
  arofintM ForwardCounts;       // receiver after the source (the sounding: all)
  arofintM ReverseCounts;       // receiver before the source; empty for the sounding
};
using ardata = std::vector<mnconfig>;

// Sides the counts (the dialog's "Уст" box) and the rows (the page's order box)
// include: kBothSides, kAfterSource, kBeforeSource of the generators.

class FineTuning : public ManualRowSource {
 public:
  FineTuning();
  ~FineTuning() override;
  FineTuning(const FineTuning&);
  FineTuning& operator=(const FineTuning&);

  // Builds the whole configuration over the cable: one entry per MN length 1 ..
  // (electrodes - 1) / 2 (odd lengths only for the ZUDe64 switch) that has a
  // spacing, its spacings ascending, nothing ticked, step 1; the dipole-dipole then
  // gets step = MN length and a recount. The sounding has one side and ignores
  // `direction`. Throws std::out_of_range for a kind outside 0..2 or a direction
  // outside 0..2, leaving the configuration as it was.
  void BuildConfigurations(std::span<const elecrec> electrodes, int kind, bool zude64, int direction);

  // Recounts every entry with its own step and the given sides, and the totals over
  // the ticked spacings. A quadruple whose spacing the entry does not hold (the
  // cable changed since the build) is not counted.
  void CountQuadrupoles(std::span<const elecrec> electrodes, int direction);

  // Rows of every ticked spacing, per entry, per source, after-side rows before
  // before-side ones, with the sides of `request.order`. Columns 1..4 hold positions
  // (1-based) in `request.profileElectrodes`; a quadruple with an electrode off the
  // profile, or whose spacing the entry does not hold, yields no row.
  void BuildRows(const ManualRowRequest& request, MeasurementTable& rows) const override;

  int ArrayKind() const override { return kind_; }
  bool Zude64Mode() const { return zude64_; }
  const ardata& Configurations() const { return entries_; }
  std::int64_t ForwardTotal() const { return forwardTotal_; }
  std::int64_t ReverseTotal() const { return reverseTotal_; }
  std::int64_t Total() const { return forwardTotal_ + reverseTotal_; }
  // The status line: forward, reverse and total joined by "/" ("120/96/216").
  std::string StatusText() const;

  // The step box changed to `step` (at least 1): the dipole-dipole changes the
  // shown entry only, the others every entry; then a recount with `direction`.
  void StepChanged(std::span<const elecrec> electrodes, int entry, int step, int direction);
  // The side box changed: the shown entry takes the step box's value, then a recount.
  void DirectionChanged(std::span<const elecrec> electrodes, int entry, int step, int direction);
  // A click on the "Исп-ть" check box of spacing `spacing`, then a recount.
  void UseChanged(std::span<const elecrec> electrodes, int entry, int spacing, bool state,
                  int direction);
  // Ticks or unticks every spacing of the entry; no recount.
  void SetAllUse(int entry, bool state);
  // A click on the "Исп-ть" header: the left button unticks every spacing of the
  // entry, the right button ticks them all; then a recount with `direction`.
  void AllUseChanged(std::span<const elecrec> electrodes, int entry, bool state, int direction);

  // Where a spacing of an entry is found in another entry: relative 1e-12, never
  // MissingValue. -1 when the entry does not hold it.
  int IndexOfSpacingIn(int entry, double spacing) const;

 private:
  class Keys;
  mnconfig& Entry(int entry);
  const Keys& KeysOf(std::size_t entry) const;

  int kind_ = 0;
  bool zude64_ = false;
  ardata entries_;
  std::vector<Keys> keys_;  // per entry, over its sorted spacings
  std::int64_t forwardTotal_ = 0;
  std::int64_t reverseTotal_ = 0;
};

// ---- What the dialog's grid shows of entry `entry` (grid row r shows spacing r - 1).

struct FineTuningCellInputs {
  double electrodeSpacing = MissingValue;  // Edit1 of the cable page, metres
  double resistivity = MissingValue;       // Edit2, ohm m
  double maxCurrent = MissingValue;        // CurrentList at ComboBox4, amperes
};

// The Use flag of the same spacing in the nearer of the two preceding ("Пред") or
// following ("След") entries that hold it; no check box when neither does.
struct NeighbourUse {
  bool present = false;
  bool use = false;
};
NeighbourUse PreviousEntryUse(const FineTuning& config, int entry, int spacing);
NeighbourUse NextEntryUse(const FineTuning& config, int entry, int spacing);

// Expected voltage at the maximum current, mV: 1000 rho I / (a * unit factor);
// MissingValue when an input is absent.
double FineTuningVoltage(const mnconfig& entry, int spacing, const FineTuningCellInputs& in);

// Texts of grid row spacing + 1: "N", "Разнос" (metres), "" (check box), "" and ""
// (neighbour check boxes), "U, мВ", "Кол-во". Throws std::out_of_range for an
// entry or spacing that does not exist.
std::array<std::string, 7> FineTuningRowTexts(const FineTuning& config, int entry, int spacing,
                                              const FineTuningCellInputs& in);

// The voltage cell's text colour: red when the number it holds lies below the
// minimum (Edit3) or above the maximum signal (Edit10), mV; clDefault otherwise and
// for a cell that holds no number.
TColor FineTuningVoltageColour(const std::string& cellText, double minSignal, double maxSignal);

// Spacings ticked in the entries before (or after) `entry`: a row whose spacing lies
// in [low, high] is shaded in the "Пред" ("След") column. Empty (low > high) for the
// first (last) entry and when nothing is ticked there.
struct SpacingRange {
  double low = 1e10;
  double high = -1e10;
  bool Contains(double v) const { return v >= low && v <= high; }
};
SpacingRange TickedBefore(const FineTuning& config, int entry);
SpacingRange TickedAfter(const FineTuning& config, int entry);

// Selecting grid row r of an entry with MN length s shades rows r .. r + s - 1 of
// the "Исп-ть" column and rows r - s/2 .. r + s/2 of the "Разнос" column.
struct SelectionGuide {
  int useFirst = 0, useLast = 0;
  int spacingFirst = 0, spacingLast = 0;
};
SelectionGuide FineTuningSelectionGuide(int gridRow, int mnLength);

// The dialog's open buttons on the pole-dipole, dipole-dipole and sounding pages.
struct ManualBoxes {
  bool poleDipole = false;    // CheckBox11
  bool dipoleDipole = false;  // CheckBox14
  bool sounding = false;      // CheckBox23
};
// Nothing (false) without electrodes. Otherwise rebuilds the configuration (sides
// both) unless this page's box is ticked and the dialog already holds entries of
// this kind, ticks this page's box and unticks the other two, and returns true: the
// dialog is shown. Throws std::out_of_range for a kind outside 0..2.
bool PrepareFineTuning(FineTuning& config, int kind, ManualBoxes& boxes,
                       std::span<const elecrec> electrodes, int switchMode);

}  // namespace tarv
