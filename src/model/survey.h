#pragma once
// The survey model: electrodes, profiles, the 70-column measurement table and the
// main-window state that the rest of the system shares. One instance lives as long
// as the main window; everything runs on the user-interface thread.
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "model/supermath.h"
#include "platform/big_block_allocator.h"

namespace tarv {

// One electrode. Field order is the record order of the project file.
struct elecrec {
  double x = 0.0;          // along the survey line (first plan coordinate in 3-D)
  double chainage = 0.0;   // distance along the cable, for the cable chart only
  double y = 0.0;          // second plan coordinate
  double elevation = 0.0;  // surface elevation (relief)
  double reserved1 = 0.0;
  double z = 0.0;          // depth below the surface used in every distance
  double mirrorZ = 0.0;    // image depth, always -z
  double reserved2 = 0.0;
  double reserved3 = 0.0;
  double label = 0.0;      // the electrode number the user sees and types
  double fileValue = 0.0;  // carried through the project file only
  std::uint8_t inProfile = 0;
  std::uint8_t remote = 0;  // never switched as a receiver
  std::array<double, 6> extra{};  // carried through the project file only
  std::string comment;

  // z and mirrorZ are written together.
  void SetDepth(double depth) {
    z = depth;
    mirrorZ = -depth;
  }
  friend bool operator==(const elecrec&, const elecrec&) = default;
};
using elecarray = std::vector<elecrec>;

// One profile: its electrodes and the straight line from origin to end.
struct apr {
  arofintM electrodes;
  double originX = 0.0, originY = 0.0, originZ = 0.0;
  double endX = 0.0, endY = 0.0, endZ = 0.0;
  double startPos = 0.0;
  double endPos = 0.0;
  friend bool operator==(const apr&, const apr&) = default;
};
using arpr = std::vector<apr>;

inline constexpr int kRowColumns = 70;

// Column map of a measurement row. The numbers are the project file's layout and
// never change.
namespace col {
inline constexpr int Unused0 = 0;
inline constexpr int A = 1;  // electrode indices, -1 absent
inline constexpr int B = 2;
inline constexpr int M = 3;
inline constexpr int N = 4;
inline constexpr int Current = 5;  // index into CurrentList
inline constexpr int K = 6;        // geometric factor
inline constexpr int InvK = 7;     // |1/K|
inline constexpr int Unused8 = 8;
inline constexpr int U = 9;            // voltage, mV
inline constexpr int Rho = 10;         // apparent resistivity, ohm m
inline constexpr int Profile = 11;     // index into Profiles
inline constexpr int AbGroup = 12;     // index into AbPairs
inline constexpr int SpacingGroup = 13;  // index into Spacings
inline constexpr int PositionX = 14;   // pseudosection abscissa
inline constexpr int Unused15 = 15;
inline constexpr int ReceiverX = 16;   // receiver-side abscissa
inline constexpr int Depth = 17;       // pseudo-depth
inline constexpr int Selected = 18;    // 1 to be measured
inline constexpr int Error = 19;       // protocol error flag 0..3
inline constexpr int Weight = 20;      // quality 0..1
inline constexpr int ArrayCode = 21;
inline constexpr int Remeasure = 22;
inline constexpr int UI = 23;          // transfer resistance, ohm
inline constexpr int LineResistance = 24;
inline constexpr int Eta = 25;         // apparent chargeability, %
inline constexpr int Node = 26;        // pseudosection node, -1 none
inline constexpr int GraphX = 27;
inline constexpr int MnGroup = 28;     // index into MnPairs
inline constexpr int SourceX = 29;     // source-side abscissa
inline constexpr int GraphY = 30;
inline constexpr int PositionClass = 31;  // scratch of normalisation and effect searches
inline constexpr int MnClass = 32;     // index into MnClasses
inline constexpr int Unused33 = 33;
inline constexpr int CompareNode = 34;
inline constexpr int SelfPotential = 35;
inline constexpr int CompareSide = 36;
inline constexpr int UI2 = 37;         // second data set
inline constexpr int Eta2 = 38;
inline constexpr int CurrentRead = 39;  // mA, as read from a data file
inline constexpr int IPFirst = 40;      // IP window k (1..30) at column 39 + k
inline constexpr int IPLast = 69;
inline constexpr int IPWindowCount = IPLast - IPFirst + 1;
constexpr int IPWindow(int k) { return 39 + k; }
}  // namespace col

// One measurement: exactly 70 doubles, all MissingValue when created.
class MeasurementRow {
 public:
  MeasurementRow() { v_.fill(MissingValue); }

  double& operator[](int c) { return v_.at(static_cast<std::size_t>(c)); }
  double operator[](int c) const { return v_.at(static_cast<std::size_t>(c)); }
  static constexpr int size() { return kRowColumns; }
  const std::array<double, kRowColumns>& values() const { return v_; }
  std::array<double, kRowColumns>& values() { return v_; }

  // An integer column read back by rounding; `fallback` for values that are no
  // integer at all (NaN, infinities, out of range).
  std::int32_t Int(int c, std::int32_t fallback = kNoInteger) const;
  static constexpr std::int32_t kNoInteger = INT32_MIN;

  // Exact comparison; two NaN values count as equal so that a row always equals
  // its own copy.
  friend bool operator==(const MeasurementRow& a, const MeasurementRow& b);

 private:
  std::array<double, kRowColumns> v_;
};
using MeasurementTable = std::vector<MeasurementRow, BigBlockAllocator<MeasurementRow>>;

// The canonical row form: A < B and M < N as indices, so that an absent electrode
// (-1) stands in A or M. Only columns 1..4 change.
void NormalizeRow(MeasurementRow& row);
bool IsCanonical(const MeasurementRow& row);

// True when at least one row has a U/I value.
bool HasMeasuredValues(const MeasurementTable& rows);

using IndexPair = std::pair<std::int32_t, std::int32_t>;

// Rows held by an undo snapshot, stored by column in chunks of kChunkRows values.
// A chunk is kept in the narrowest form that gives back its exact bits (one value,
// small integers, floats or doubles), and snapshots share every chunk whose values
// did not change, so a step costs about what it changed (the changed columns of
// the changed rows) rather than a copy of the table.
class SharedRows {
 public:
  static constexpr std::size_t kChunkRows = 1024;
  class Chunk;

  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  // One row as it was when the snapshot was taken.
  MeasurementRow operator[](std::size_t i) const;

  // The rows of `table`; each chunk holding the same bits as the chunk at the same
  // place in `previous` is shared with it.
  static SharedRows Of(const MeasurementTable& table, const SharedRows* previous);
  // Replaces the rows of `table` with these, bit for bit.
  void CopyTo(MeasurementTable& table) const;
  // True when `table` has as many rows and every value of `columns` equals the
  // snapshot's: bit for bit when `exactBits`, else with == where two NaN values
  // count as equal.
  bool SameColumns(const MeasurementTable& table, const std::vector<std::int32_t>& columns,
                   bool exactBits = false) const;
  // Bytes held by the chunks not yet in `seen`, which takes them in; the chunk
  // table itself counts too.
  std::size_t HeldBytes(std::vector<const void*>& seen) const;
  void clear() {
    chunks_.clear();
    count_ = 0;
  }

 private:
  std::size_t ChunkCount() const { return (count_ + kChunkRows - 1) / kChunkRows; }
  // Chunk k of column c is chunks_[k * kRowColumns + c].
  std::vector<std::shared_ptr<const Chunk>> chunks_;
  std::size_t count_ = 0;
};

// One undo slot.
struct bufrec {
  elecarray electrodes;
  SharedRows rows;
  arpr profiles;
  std::int32_t stamp = -1;  // -1 free, else the snapshot's sequence number
  std::int32_t link = -1;   // slot this one was taken after, -1 none
  arofdoubleM spacingClasses;
  arofdoubleM spacings;
  arofdoubleM mnClasses;
};

inline constexpr int kHistorySlots = 21;

// Why the undo history last started again: undo cannot step back past it.
// SwitchMode: a mode change that moved the rows to another list of currents;
// SwitchModeOnly: one that left the rows as they were.
enum class HistoryStart { Start, Open, NewProtocol, SwitchMode, SwitchModeOnly };

// The columns the undo history compares, in this order.
arofintM DefaultWatchedColumns();

// The survey model owned by the main window. Field names follow the main window's
// fields they stand for.
class SurveyModel {
 public:
  SurveyModel();

  // Relief header line ("topo ...") and its extra line, carried through files.
  std::string TopoHeader;
  std::string TopoExtraLine;
  elecarray Electrodes;
  MeasurementTable Measurements;
  arofdoubleM SpacingClasses;
  arpr Profiles;
  int ViewMode = 0;           // 0 scheme, 1 pseudosection, 2 graphs
  int DisplayParameter = 0;   // 0..8
  int SelectedAbPair = -1;
  int GraphGrouping = 1;      // 0 iso-spacing .. 4 joint iso-receiver
  arofdoubleM Spacings;
  std::vector<IndexPair> MnPairs;
  std::vector<IndexPair> AbPairs;
  bool PseudoSectionDirty = true;
  bool RegroupPending = true;
  arofintM GridRowMap;
  int HighlightMode = 0;
  int DefaultCurrentIndex = 0;
  arofcomplexM IPWindows;     // (width, centre) in seconds; window k -> column 39 + k
  int DecayRow = -1;
  arofdoubleM MnClasses;
  std::array<bufrec, kHistorySlots> History;
  HistoryStart HistoryStartedAt = HistoryStart::Start;
  arofintM WatchedColumns;

  // A new row: all 70 columns MissingValue.
  static MeasurementRow NewRow() { return MeasurementRow(); }

  bool IsElectrodeIndex(std::int32_t i) const {
    return i >= 0 && static_cast<std::size_t>(i) < Electrodes.size();
  }
  bool IsProfileIndex(std::int32_t i) const {
    return i >= 0 && static_cast<std::size_t>(i) < Profiles.size();
  }
  // Checked access; an invalid index ends the current step with a range error.
  const elecrec& ElectrodeAt(std::int32_t i) const;
  const apr& ProfileAt(std::int32_t i) const;

  // Marks the data as changed for the views.
  void MarkDataChanged() { PseudoSectionDirty = true; }
};

}  // namespace tarv
