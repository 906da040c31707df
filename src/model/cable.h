#pragma once
// The electrode cable: laying it out from a count and a spacing, inserting,
// deleting and sorting electrodes with every row and profile re-indexed, the
// chainage of the cable chart, duplicate electrodes, and the texts of the cable
// and electrode grids. The main window gathers its control states into
// CableControls, calls these routines and refreshes what the returned
// ModelChanges name (grids, cable chart, profile box, status text, protocol name).
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "model/change.h"
#include "model/survey.h"
#include "platform/prompt.h"

namespace tarv {

// The cable tab's controls that the cable commands read.
struct CableControls {
  int electrodeCount = 24;        // SpinEdit1, switched electrodes
  std::string spacingText = "5";  // Edit1, metres
  int remotePairs = 0;            // SpinEdit13, remote electrodes at each end
  int surveyType = 0;             // ComboBox1: 0 surface 2-D .. 4 water 3-D
  int switchMode = 0;             // ComboBox21: 0, 1 RUD, 2 ZUDe64, 3 universal
};

// Outcome of a cable command. When `done` is false the command was cancelled or
// refused and the model is as it was.
struct CableResult {
  bool done = false;
  ModelChanges changes;
  int electrodeCount = -1;  // the new value for SpinEdit1 where the command sets it, else -1
};

// What the electrode-count boxes show of a cable: its switched electrodes (SpinEdit1,
// at least its minimum of 4, without its designed maximum) and the pairs of its
// remote ones (SpinEdit13, 0..10).
struct CableCountBoxes {
  int electrodeCount = 4;
  int remotePairs = 0;
  friend bool operator==(const CableCountBoxes&, const CableCountBoxes&) = default;
};
CableCountBoxes CountBoxesOf(std::span<const elecrec> electrodes);

// True for the RUD switch modes, whose switched electrodes are numbered from 0.
inline bool IsRudSwitchMode(int switchMode) { return switchMode == 0 || switchMode == 1; }

// Number the first switched electrode gets: 0 in the RUD modes, 1 otherwise.
// Throws std::out_of_range for a mode outside 0..3.
int FirstElectrodeLabel(int switchMode);

// Fills `electrodes` with n switched electrodes and `remotePairs` remote ones at
// each end: for k = -R .. n - 1 + R the electrode at index R + k stands at
// (x0 + k dx, y0 + k dy, z0 + k dz) with label k (RUD modes) or k + 1, marked for
// the profile on a surface 2-D survey. Throws std::out_of_range for a negative
// count or a mode outside 0..3.
void LayOutCable(int n, elecarray& electrodes, double x0, double y0, double z0, double dx, double dy,
                 double dz, int remotePairs, int switchMode, int surveyType);

// The spacing typed in Edit1, or empty when it is malformed, not above 0, or so
// large that the cable would reach past the range of a double.
std::optional<double> CableSpacing(const CableControls& controls);

// Text shown when the spacing is refused.
const std::string& SpacingRefusalText(int language);
const std::string& SpacingRefusalText();

// With rows in the table, asks message 13; Yes empties the rows and the profiles
// and returns false, No returns true (cancelled). Without rows returns false at
// once. `changes` receives RowSet and Profiles when the table was emptied.
bool ConfirmProtocolLoss(SurveyModel& model, Prompt& prompt, ModelChanges* changes = nullptr);

// Lays out a new cable from the controls ("Создать косу автоматически"). A
// malformed or non-positive spacing is refused with a message before anything
// is asked, keeping the old cable. Profile indices past the new cable are dropped.
CableResult NewCable(SurveyModel& model, const CableControls& controls, Prompt& prompt);

// The horizontal distance along the cable of each electrode, for the cable chart:
// along the cable's electrodes in the order of x, from the list's first of them,
// which keeps its x: chainage(k) = chainage(k-1) + sign(dx) sqrt(max(0, dx^2 - de^2))
// with dx and de the steps of x and elevation between neighbours along it. A remote
// electrode off the line (OffLineRemotes of `profiles`) takes its x.
void ComputeChainage(elecarray& electrodes, std::span<const apr> profiles);

// False when an electrode with a smaller index has the same label, or the same x,
// y and z. Throws std::out_of_range for an index outside the electrodes.
bool IsElectrodeUnique(std::span<const elecrec> electrodes, std::size_t index);

// The answers of IsElectrodeUnique for every electrode at once, built in one pass,
// for painting every cell of the cable grid.
class DuplicateElectrodes {
 public:
  DuplicateElectrodes() = default;
  explicit DuplicateElectrodes(std::span<const elecrec> electrodes);
  // Electrodes past the table the set was built from count as unique.
  bool IsUnique(std::size_t index) const { return index >= unique_.size() || unique_[index] != 0; }
  std::size_t size() const { return unique_.size(); }

 private:
  std::vector<std::uint8_t> unique_;
};

// Old electrode index -> new index, or kDroppedElectrode for a removed electrode.
inline constexpr std::int32_t kDroppedElectrode = -1;

struct RemapOutcome {
  std::size_t rowsRemoved = 0;   // rows that used a removed electrode
  bool rowsChanged = false;      // some electrode index of a kept row changed
  bool profilesChanged = false;  // some profile list changed
};

// True when the row's electrode column c holds -1 or an index below `count`: the
// rule CheckElectrodeIndices keeps for every row.
bool RowElectrodeValid(const MeasurementRow& row, int c, std::size_t count);

// Throws std::out_of_range when a row (columns 1..4) holds an electrode index that
// is neither -1 nor below `count`, or a profile one that is not below `count`.
void CheckElectrodeIndices(const MeasurementTable& rows, const arpr& profiles, std::size_t count);

// Moves every electrode index of the rows (columns 1..4, -1 kept) and of the
// profiles to its new place, so that each row and profile keeps its electrodes.
// Rows that used a removed electrode are removed; profile lists lose it and keep
// the order of the others. Linear in the rows. Throws
// std::out_of_range, before changing anything, when a row or a profile holds an
// index that is neither -1 (rows) nor inside the old electrodes.
RemapOutcome RemapElectrodeIndices(MeasurementTable& rows, arpr& profiles,
                                   std::span<const std::int32_t> oldToNew);

// "Добавить электрод": inserts an electrode right after the electrode of the cable
// grid's current row (grid row r shows electrode r - 1; r = 1 on an empty cable).
// Throws std::out_of_range for a row outside 1 .. max(1, count).
CableResult InsertElectrode(SurveyModel& model, int currentGridRow, int switchMode, Prompt& prompt);

// "Удалить электрод": removes the electrode of the current grid row; nothing
// happens on an empty cable. Throws std::out_of_range for a row outside 1 .. count.
CableResult DeleteElectrode(SurveyModel& model, int currentGridRow, Prompt& prompt);

// The order that sorts electrodes by x, then y, then z, equal keys keeping their
// order: result[newIndex] = oldIndex.
std::vector<std::int32_t> ElectrodeSortOrder(std::span<const elecrec> electrodes);

// "Отсортировать электроды": sorts the electrodes by x, y, z; rows and profiles
// keep measuring with the same electrodes.
CableResult SortElectrodes(SurveyModel& model);

// The comment typed in the electrode grid's comment column for grid row r; a row
// without an electrode takes nothing, nor does one whose comment it is already.
// `beforeChange` runs right before the comment is stored. Returns whether the model
// changed.
bool SetElectrodeComment(SurveyModel& model, int gridRow, const std::string& text,
                         const BeforeChange& beforeChange = {});

// Rows of the cable and electrode grids: max(2, count + 1).
int ElectrodeGridRowCount(std::size_t electrodes);

// Cable grid columns.
namespace cablecol {
inline constexpr int Number = 0;
inline constexpr int X = 1;
inline constexpr int Y = 2;
inline constexpr int Z = 3;
inline constexpr int Label = 4;
inline constexpr int Remote = 5;  // check box
inline constexpr int Elevation = 6;
inline constexpr int Count = 7;
}  // namespace cablecol

// Cell texts of cable grid row index + 1; the remote column's text is empty, its
// state is `remote`.
struct CableGridRow {
  std::array<std::string, cablecol::Count> texts;
  bool remote = false;
};
CableGridRow CableGridRowTexts(const elecrec& e, std::size_t index);

// Cell texts of electrode grid row index + 1: "#", X, Y, Z, label, comment.
std::array<std::string, 6> ElectrodeGridRowTexts(const elecrec& e, std::size_t index);

// Only the comment column (5) of the electrode grid is edited.
inline bool CanEditElectrodeGridCell(int realColumn) { return realColumn == 5; }

// The cable grid's Y column is shown and editable for 3-D surveys (types 1 and 4).
bool SurveyTypeHasY(int surveyType);

// Points of the cable chart.
enum class CablePointColour { Black, Blue, Red };
enum class CablePointShape { Circle, Cross, DownTriangle };
struct CablePoint {
  double x = 0.0;
  double y = 0.0;
  std::string label;
  CablePointColour colour = CablePointColour::Black;
  CablePointShape shape = CablePointShape::Circle;
};

struct PlotXY {
  double x = 0.0;
  double y = 0.0;
};
// Where the cable chart plots an electrode: (chainage, elevation) for survey type
// 0, (x, z) for type 2, (x, y) for the others.
PlotXY CablePlotPoint(const elecrec& e, int surveyType);

// One point per electrode; `marked` is drawn red when `markShown` (the cable view
// button in its first state). Chainage must be current.
std::vector<CablePoint> BuildCablePoints(std::span<const elecrec> electrodes, int surveyType,
                                         int marked, bool markShown);

// Fixed left-axis limits of a surface 2-D cable chart: the point y range widened
// by a twentieth of the bottom axis width on each side. Empty for no points.
struct AxisLimits {
  double minimum = 0.0;
  double maximum = 0.0;
};
std::optional<AxisLimits> CableLeftAxisLimits(std::span<const CablePoint> points, double bottomMin,
                                              double bottomMax);

// The chart coordinates under the mouse for the status bar: "x y", whole numbers.
std::string CableChartMouseText(double x, double y);

}  // namespace tarv
