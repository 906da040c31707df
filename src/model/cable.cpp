/*
 * Lays out, edits and sorts the electrodes of a survey and prepares their grid texts and chart
 * points. Measurement rows and profiles name electrodes by list index, so inserting, deleting and
 * sorting build an old-to-new map and apply it with RemapElectrodeIndices while the old list still
 * stands. Then the list changes, the chainage is recomputed and the model is marked as changed. A
 * new cable, an insertion and a deletion first go through ConfirmProtocolLoss and stop if the user
 * keeps the protocol; sorting loses no rows and does not ask.
 */
#include "model/cable.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numeric>
#include <stdexcept>
#include <unordered_set>

#include "model/geometry.h"
#include "model/messages.h"
#include "model/number_text.h"

namespace tarv {
namespace {

constexpr int kConfirmProtocolLoss = 13;

void CheckSwitchMode(int switchMode) {
  if (switchMode < 0 || switchMode > 3) {
    throw std::out_of_range("switch mode must be 0..3, got " + std::to_string(switchMode));
  }
}

// -1, 0 or 1; not-a-number sorts after every number and equals itself, so the
// order stays a strict weak order whatever the coordinates hold.
int CompareKey(double a, double b) {
  const bool na = std::isnan(a);
  const bool nb = std::isnan(b);
  // With one not-a-number, (NaN, 5) gives 1 and (5, NaN) gives -1. Plain < would call NaN equal to
  // every number, and the sorts below need a consistent order.
  if (na || nb) return na == nb ? 0 : (na ? 1 : -1);
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Exact comparison without a tolerance. An electrode with a not-a-number coordinate matches
// nothing, itself included.
bool SamePosition(const elecrec& a, const elecrec& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Hashes the coordinates behind the pointer, not the address, to agree with PositionEqual. The
// electrodes must therefore neither move nor change while a set holds them.
struct PositionHash {
  std::size_t operator()(const elecrec* e) const {
    // std::hash<double> gives 0 and -0 the same hash, matching ==.
    const std::hash<double> h;
    std::size_t s = h(e->x);
    s ^= h(e->y) + 0x9e3779b97f4a7c15ULL + (s << 6) + (s >> 2);
    s ^= h(e->z) + 0x9e3779b97f4a7c15ULL + (s << 6) + (s >> 2);
    return s;
  }
};
struct PositionEqual {
  bool operator()(const elecrec* a, const elecrec* b) const { return SamePosition(*a, *b); }
};

std::int32_t RowElectrode(const MeasurementRow& row, int c) {
  // Indices are stored as whole numbers; anything else takes the rounding rule.
  const double v = row.values()[static_cast<std::size_t>(c)];
  // The range is tested before the cast because converting a double that does not fit is
  // undefined; not-a-number fails the test too. 7.0 returns 7 at once, while 7.4 truncates to 7,
  // differs from it and goes on to row.Int.
  if (v >= -1.0 && v <= 2147483647.0) {
    const auto i = static_cast<std::int32_t>(v);
    if (i == v) return i;
  }
  return row.Int(c, MeasurementRow::kNoInteger);
}

void CheckGridRow(int row, int first, int last) {
  if (row < first || row > last) {
    throw std::out_of_range("cable grid row must be " + std::to_string(first) + ".." +
                            std::to_string(last) + ", got " + std::to_string(row));
  }
}

// After the electrodes changed, drop profile indices that no longer name an
// electrode; the remaining ones keep their electrodes' positions.
bool DropProfileIndicesPast(arpr& profiles, std::size_t count) {
  bool changed = false;
  for (apr& p : profiles) {
    const auto past = [count](std::int32_t i) { return i < 0 || static_cast<std::size_t>(i) >= count; };
    // remove_if keeps the order of what stays, so a profile still runs through its electrodes in
    // sequence: with a count of 5, the indices 3, 7, 4 become 3, 4.
    const auto it = std::remove_if(p.electrodes.begin(), p.electrodes.end(), past);
    if (it != p.electrodes.end()) {
      p.electrodes.erase(it, p.electrodes.end());
      changed = true;
    }
  }
  return changed;
}

// Covers only what a remap touches; callers add Change::Electrodes themselves once the list has
// changed.
ModelChanges ChangesOf(const RemapOutcome& r) {
  ModelChanges c;
  if (r.rowsRemoved > 0) c |= Change::RowSet;
  if (r.rowsChanged) c |= Change::RowValues;
  if (r.profilesChanged) c |= Change::Profiles;
  return c;
}

}  // namespace

// Remote electrodes are laid out in pairs, one at each end, hence the halving: 48 switched and 6
// remote ones give 48 and 3. An empty list gives 4 and 0.
CableCountBoxes CountBoxesOf(std::span<const elecrec> electrodes) {
  int remote = 0;
  for (const elecrec& e : electrodes) {
    if (e.remote != 0) ++remote;
  }
  const int switched = static_cast<int>(electrodes.size()) - remote;
  // The survey's own count, beyond the box's designed 256 too: the window widens
  // the box to hold it.
  return {std::max(switched, 4), std::clamp(remote / 2, 0, 10)};
}

// Must agree with labelShift in LayOutCable, which gives this label to the electrode at k = 0.
int FirstElectrodeLabel(int switchMode) {
  CheckSwitchMode(switchMode);
  return IsRudSwitchMode(switchMode) ? 0 : 1;
}

// k is 0 at the first switched electrode, so the remote ones take k below 0 and above n - 1, and r
// + k is the list index. With n = 4, one remote pair, x0 = 0, dx = 5 and a mode that is not RUD, x
// runs -5, 0, 5, 10, 15, 20 with labels 0 to 5, and the first and last are remote. The old list is
// replaced only at the end, so a throw leaves it as it was.
void LayOutCable(int n, elecarray& electrodes, double x0, double y0, double z0, double dx, double dy,
                 double dz, int remotePairs, int switchMode, int surveyType) {
  CheckSwitchMode(switchMode);
  if (n < 0 || remotePairs < 0) {
    throw std::out_of_range("cable needs a count and remote pairs of 0 or more, got " + std::to_string(n) +
                            " and " + std::to_string(remotePairs));
  }
  const int r = remotePairs;
  const int labelShift = IsRudSwitchMode(switchMode) ? 0 : 1;
  elecarray out(static_cast<std::size_t>(n) + 2 * static_cast<std::size_t>(r));
  for (int k = -r; k <= n - 1 + r; ++k) {
    elecrec& e = out[static_cast<std::size_t>(r + k)];
    e.x = k * dx + x0;
    e.y = k * dy + y0;
    e.SetDepth(k * dz + z0);
    e.label = k + labelShift;
    e.inProfile = surveyType == 0 ? 1 : 0;
    e.remote = (k < 0 || k > n - 1) ? 1 : 0;
  }
  electrodes = std::move(out);
}

std::optional<double> CableSpacing(const CableControls& controls) {
  const double d = StrToFloatChecked(controls.spacingText);
  // Written as !(d > 0.0) so that not-a-number is refused as well; d <= 0.0 would let it through.
  if (d == MissingValue || !(d > 0.0) || !std::isfinite(d)) return std::nullopt;
  // The number of spacings from the origin to the farthest electrode, k = n - 1 + r: 48 electrodes
  // and 2 remote pairs give 49. If that product is finite, no x that NewCable lays out can
  // overflow.
  const double reach = static_cast<double>(std::max(0, controls.electrodeCount - 1)) +
                       static_cast<double>(std::max(0, controls.remotePairs));
  if (!std::isfinite(reach * d)) return std::nullopt;
  return d;
}

const std::string& SpacingRefusalText(int language) {
  static const std::string texts[2] = {
      "Расстояние между электродами должно быть положительным числом",
      "The electrode spacing must be a positive number",
  };
  if (language < 0 || language > 1) {
    throw std::out_of_range("message language must be 0 or 1, got " + std::to_string(language));
  }
  return texts[language];
}

const std::string& SpacingRefusalText() { return SpacingRefusalText(MessageLanguage()); }

// True means that the caller must stop, which is the reverse of the user's answer. Without rows
// there is no question and the profiles stay; after a Yes both rows and profiles are gone. So
// whenever this returns false, the measurement table is empty.
bool ConfirmProtocolLoss(SurveyModel& model, Prompt& prompt, ModelChanges* changes) {
  if (model.Measurements.empty()) return false;
  if (!prompt.YesNoKeepByDefault(Message(kConfirmProtocolLoss))) return true;
  model.Measurements.clear();
  model.Profiles.clear();
  model.MarkDataChanged();
  if (changes) *changes |= Change::RowSet | Change::Profiles;
  return false;
}

CableResult NewCable(SurveyModel& model, const CableControls& controls, Prompt& prompt) {
  CheckSwitchMode(controls.switchMode);
  CableResult result;
  const auto spacing = CableSpacing(controls);
  if (!spacing) {
    prompt.Message(SpacingRefusalText());
    return result;
  }
  // Laid out into a local list before the question, so that a bad count throws while the protocol
  // is still intact.
  elecarray cable;
  LayOutCable(controls.electrodeCount, cable, 0, 0, 0, *spacing, 0, 0, controls.remotePairs,
              controls.switchMode, controls.surveyType);
  if (ConfirmProtocolLoss(model, prompt, &result.changes)) return CableResult{};
  model.TopoHeader.clear();
  model.TopoExtraLine = "n";
  model.Electrodes = std::move(cable);
  ComputeChainage(model.Electrodes, model.Profiles);
  // Profiles are left here only if there were no rows, since ConfirmProtocolLoss clears both
  // together. A shorter cable may then end before some of their indices.
  if (DropProfileIndicesPast(model.Profiles, model.Electrodes.size())) result.changes |= Change::Profiles;
  model.MarkDataChanged();
  result.done = true;
  result.changes |= Change::Electrodes;
  return result;
}

void ComputeChainage(elecarray& electrodes, std::span<const apr> profiles) {
  if (electrodes.empty()) return;
  // The cable runs through its electrodes in the order of x, the distance along it,
  // whatever order the list keeps them in (an addition appends its electrodes after
  // the open survey's); a remote electrode off the line is no part of it and stands
  // at its own x.
  const std::vector<std::uint8_t> off = OffLineRemotes(electrodes, profiles);
  std::vector<std::size_t> cable;
  cable.reserve(electrodes.size());
  for (std::size_t i = 0; i < electrodes.size(); ++i) {
    electrodes[i].chainage = electrodes[i].x;
    if (off[i] == 0) cable.push_back(i);
  }
  if (cable.empty()) return;
  const std::size_t first = cable.front();  // the list's first electrode of the cable keeps its x
  // The sort is stable, so electrodes with equal x keep their list order.
  std::stable_sort(cable.begin(), cable.end(), [&](std::size_t a, std::size_t b) {
    return CompareKey(electrodes[a].x, electrodes[b].x) < 0;
  });
  // Takes x as the distance along the cable and reduces each step to its horizontal part: dx = 5
  // with a rise of 3 adds 4. The sign of dx lets the same step walk backwards from the anchor. A
  // rise greater than dx would give a negative root argument, so it is cut to 0 and the chainage
  // does not advance.
  const auto step = [&](std::size_t from, std::size_t to) {
    const double dx = electrodes[to].x - electrodes[from].x;
    const double de = electrodes[to].elevation - electrodes[from].elevation;
    const double sign = dx > 0 ? 1.0 : (dx < 0 ? -1.0 : 0.0);
    electrodes[to].chainage = electrodes[from].chainage + sign * std::sqrt(std::max(0.0, dx * dx - de * de));
  };
  // The walk starts at the electrode that keeps its x and goes outwards both ways, since each step
  // needs its neighbour's finished chainage. For x = 10, 0, 20 in list order the anchor is at
  // sorted place 1; 20 is reached first, then 0.
  const auto anchor = static_cast<std::size_t>(std::find(cable.begin(), cable.end(), first) - cable.begin());
  for (std::size_t k = anchor + 1; k < cable.size(); ++k) step(cable[k - 1], cable[k]);
  // The test comes before the decrement, so the unsigned k runs from anchor - 1 down to 0, and not
  // at all when the anchor is 0.
  for (std::size_t k = anchor; k-- > 0;) step(cable[k + 1], cable[k]);
}

// Looks only at smaller indices, so the first of several equal electrodes counts as unique and the
// later ones do not. Each call scans from the start; DuplicateElectrodes answers the same for a
// whole list in one pass.
bool IsElectrodeUnique(std::span<const elecrec> electrodes, std::size_t index) {
  if (index >= electrodes.size()) {
    throw std::out_of_range("electrode index " + std::to_string(index) + " outside 0.." +
                            std::to_string(static_cast<long>(electrodes.size()) - 1));
  }
  const elecrec& e = electrodes[index];
  for (std::size_t i = 0; i < index; ++i) {
    if (electrodes[i].label == e.label || SamePosition(electrodes[i], e)) return false;
  }
  return true;
}

DuplicateElectrodes::DuplicateElectrodes(std::span<const elecrec> electrodes)
    : unique_(electrodes.size(), 1) {
  // Walking in index order, an electrode is a duplicate exactly when its label or
  // its position was seen at a smaller index.
  std::unordered_set<double> labels;
  std::unordered_set<const elecrec*, PositionHash, PositionEqual> positions;
  labels.reserve(electrodes.size());
  positions.reserve(electrodes.size());
  for (std::size_t i = 0; i < electrodes.size(); ++i) {
    // Both inserts must run before their results are combined. Joined directly by &&, a repeated
    // label would skip recording the position, and a later electrode at that place would pass as
    // unique.
    const bool newLabel = labels.insert(electrodes[i].label).second;
    const bool newPosition = positions.insert(&electrodes[i]).second;
    unique_[i] = newLabel && newPosition ? 1 : 0;
  }
}

// -1 stands for no electrode and is valid for any count, even 0.
bool RowElectrodeValid(const MeasurementRow& row, int c, std::size_t count) {
  const std::int32_t i = RowElectrode(row, c);
  return i == -1 || (i >= 0 && static_cast<std::size_t>(i) < count);
}

// Throws at the first bad index, with rows and profiles numbered from 1 in the text. Unlike a row,
// a profile may not hold -1.
void CheckElectrodeIndices(const MeasurementTable& rows, const arpr& profiles, std::size_t count) {
  const auto n = static_cast<std::int64_t>(count);
  const auto inside = [n](std::int32_t i) { return i >= 0 && i < n; };
  for (std::size_t r = 0; r < rows.size(); ++r) {
    for (int c = col::A; c <= col::N; ++c) {
      if (!RowElectrodeValid(rows[r], c, count)) {
        throw std::out_of_range("row " + std::to_string(r + 1) + " column " + std::to_string(c) +
                                ": electrode index must be -1 or 0.." + std::to_string(n - 1) + ", found " +
                                FloatToStrDigits(rows[r][c], 3, 1));
      }
    }
  }
  for (std::size_t p = 0; p < profiles.size(); ++p) {
    for (std::int32_t i : profiles[p].electrodes) {
      if (!inside(i)) {
        throw std::out_of_range("profile " + std::to_string(p + 1) + ": electrode index must be 0.." +
                                std::to_string(n - 1) + ", found " + std::to_string(i));
      }
    }
  }
}

// oldToNew holds one entry for each old electrode: its new index or kDroppedElectrode. Deleting
// index 2 of 5 gives 0, 1, dropped, 2, 3, so a row with 0, 1, 3, 4 becomes 0, 1, 2, 3, and a row
// that names 2 is removed. Profiles lose only the dropped index, not the whole profile.
RemapOutcome RemapElectrodeIndices(MeasurementTable& rows, arpr& profiles,
                                   std::span<const std::int32_t> oldToNew) {
  // Checked before anything is written, so a bad index throws with rows and profiles unchanged,
  // and the lookups below stay inside the map.
  CheckElectrodeIndices(rows, profiles, oldToNew.size());

  RemapOutcome out;
  std::size_t kept = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    MeasurementRow& row = rows[r];
    bool dropped = false;
    for (int c = col::A; c <= col::N && !dropped; ++c) {
      const std::int32_t i = RowElectrode(row, c);
      if (i == -1) continue;
      const std::int32_t j = oldToNew[static_cast<std::size_t>(i)];
      if (j == kDroppedElectrode) {
        dropped = true;
      } else if (j != i) {
        row[c] = j;
        out.rowsChanged = true;
      }
    }
    if (dropped) {
      ++out.rowsRemoved;
      continue;
    }
    // Kept rows move down in place. kept is at most r, so no row is overwritten before it has been
    // read.
    if (kept != r) rows[kept] = row;
    ++kept;
  }
  rows.resize(kept);

  for (apr& p : profiles) {
    std::size_t w = 0;
    for (std::size_t k = 0; k < p.electrodes.size(); ++k) {
      const std::int32_t i = p.electrodes[k];
      const std::int32_t j = oldToNew[static_cast<std::size_t>(i)];
      if (j != i) out.profilesChanged = true;
      if (j == kDroppedElectrode) continue;
      p.electrodes[w++] = j;
    }
    p.electrodes.resize(w);
  }
  return out;
}

CableResult InsertElectrode(SurveyModel& model, int currentGridRow, int switchMode, Prompt& prompt) {
  CheckSwitchMode(switchMode);
  const std::size_t count = model.Electrodes.size();
  // An empty list still accepts grid row 1, which the min below turns into position 0.
  CheckGridRow(currentGridRow, 1, std::max(1, static_cast<int>(count)));
  CableResult result;
  if (ConfirmProtocolLoss(model, prompt, &result.changes)) return CableResult{};

  // The new electrode stands right after the current one.
  const std::size_t pos = std::min(static_cast<std::size_t>(currentGridRow), count);
  elecrec e = pos < count ? model.Electrodes[pos] : elecrec{};
  if (count == 0) {
    e.x = 0;
    e.y = 0;
    e.SetDepth(0);
    e.label = FirstElectrodeLabel(switchMode);
    e.inProfile = 1;
  } else {
    // The new electrode takes its neighbour's position and label, so IsElectrodeUnique reports it
    // as a duplicate until both have been edited.
    const elecrec& before = model.Electrodes[pos - 1];
    e.x = before.x;
    e.y = before.y;
    e.SetDepth(before.z);
    e.label = before.label;
    e.inProfile = before.inProfile;
  }
  e.remote = switchMode == 0 ? 0 : 1;

  std::vector<std::int32_t> map(count);
  // With 5 electrodes and current grid row 2, pos is 2 and the map is 0, 1, 3, 4, 5: the indices
  // from pos on make room for the new one.
  for (std::size_t i = 0; i < count; ++i) map[i] = static_cast<std::int32_t>(i < pos ? i : i + 1);
  // The table is empty by now, so only profiles can change here. It runs before the insertion
  // because the map and its index check refer to the old count.
  result.changes |= ChangesOf(RemapElectrodeIndices(model.Measurements, model.Profiles, map));

  model.Electrodes.insert(model.Electrodes.begin() + static_cast<std::ptrdiff_t>(pos), std::move(e));
  ComputeChainage(model.Electrodes, model.Profiles);
  model.MarkDataChanged();
  result.done = true;
  result.changes |= Change::Electrodes;
  return result;
}

CableResult DeleteElectrode(SurveyModel& model, int currentGridRow, Prompt& prompt) {
  const std::size_t count = model.Electrodes.size();
  if (count == 0) return CableResult{};
  CheckGridRow(currentGridRow, 1, static_cast<int>(count));
  CableResult result;
  if (ConfirmProtocolLoss(model, prompt, &result.changes)) return CableResult{};

  const std::size_t pos = static_cast<std::size_t>(currentGridRow) - 1;
  std::vector<std::int32_t> map(count);
  for (std::size_t i = 0; i < count; ++i) {
    // Later electrodes move down by one. Deleting grid row 2 of 4 gives 0, dropped, 1, 2.
    map[i] = i < pos ? static_cast<std::int32_t>(i)
                     : (i == pos ? kDroppedElectrode : static_cast<std::int32_t>(i - 1));
  }
  result.changes |= ChangesOf(RemapElectrodeIndices(model.Measurements, model.Profiles, map));

  model.Electrodes.erase(model.Electrodes.begin() + static_cast<std::ptrdiff_t>(pos));
  ComputeChainage(model.Electrodes, model.Profiles);
  model.MarkDataChanged();
  result.done = true;
  result.changes |= Change::Electrodes;
  result.electrodeCount = static_cast<int>(model.Electrodes.size());
  return result;
}

// Entry k is the old index of the electrode that belongs at place k. Ties in x go to y, then z,
// and full ties keep their list order.
std::vector<std::int32_t> ElectrodeSortOrder(std::span<const elecrec> electrodes) {
  std::vector<std::int32_t> order(electrodes.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&](std::int32_t a, std::int32_t b) {
    const elecrec& ea = electrodes[static_cast<std::size_t>(a)];
    const elecrec& eb = electrodes[static_cast<std::size_t>(b)];
    if (int c = CompareKey(ea.x, eb.x)) return c < 0;
    if (int c = CompareKey(ea.y, eb.y)) return c < 0;
    return CompareKey(ea.z, eb.z) < 0;
  });
  return order;
}

CableResult SortElectrodes(SurveyModel& model) {
  CableResult result;
  const std::vector<std::int32_t> order = ElectrodeSortOrder(model.Electrodes);
  std::vector<std::int32_t> map(order.size());
  bool moved = false;
  for (std::size_t k = 0; k < order.size(); ++k) {
    // The map is the inverse of the order. For x = 10, 20, 0 the order is 2, 0, 1 and the map 1,
    // 2, 0: the electrode at 10 moves from 0 to 1.
    map[static_cast<std::size_t>(order[k])] = static_cast<std::int32_t>(k);
    moved = moved || order[k] != static_cast<std::int32_t>(k);
  }
  result.done = true;
  // A list already in order counts as done, but reports no change and leaves the model unmarked.
  if (!moved) return result;

  result.changes |= ChangesOf(RemapElectrodeIndices(model.Measurements, model.Profiles, map));
  elecarray sorted;
  sorted.reserve(order.size());
  // Moving out is sound because the order names each old index exactly once.
  for (std::int32_t i : order) sorted.push_back(std::move(model.Electrodes[static_cast<std::size_t>(i)]));
  model.Electrodes = std::move(sorted);
  ComputeChainage(model.Electrodes, model.Profiles);
  model.MarkDataChanged();
  result.changes |= Change::Electrodes;
  return result;
}

bool SetElectrodeComment(SurveyModel& model, int gridRow, const std::string& text,
                         const BeforeChange& beforeChange) {
  if (gridRow < 1 || static_cast<std::size_t>(gridRow) > model.Electrodes.size()) return false;
  std::string& comment = model.Electrodes[static_cast<std::size_t>(gridRow) - 1].comment;
  if (comment == text) return false;
  // Called only for a real edit and while the old text is still in place. The reference taken
  // above is used afterwards, so the callback must not add or remove electrodes.
  if (beforeChange) beforeChange();
  comment = text;
  return true;
}

// Row 0 is no electrode, and an empty list still gets one blank row: 0 and 1 electrodes give 2
// rows, 5 give 6.
int ElectrodeGridRowCount(std::size_t electrodes) {
  return static_cast<int>(std::max<std::size_t>(2, electrodes + 1));
}

CableGridRow CableGridRowTexts(const elecrec& e, std::size_t index) {
  CableGridRow row;
  row.texts[cablecol::Number] = std::to_string(index + 1);
  row.texts[cablecol::X] = FloatToStrDigits(e.x, 1, 1);
  row.texts[cablecol::Y] = FloatToStrDigits(e.y, 1, 1);
  row.texts[cablecol::Z] = FloatToStrDigits(e.z, 1, 1);
  row.texts[cablecol::Label] = FloatToStrDigits(e.label, 0, 1);
  row.texts[cablecol::Elevation] = FloatToStrDigits(e.elevation, 1, 1);
  row.remote = e.remote != 0;
  return row;
}

std::array<std::string, 6> ElectrodeGridRowTexts(const elecrec& e, std::size_t index) {
  return {std::to_string(index + 1),     FloatToStrDigits(e.x, 1, 1),     FloatToStrDigits(e.y, 1, 1),
          FloatToStrDigits(e.z, 1, 1),   FloatToStrDigits(e.label, 0, 1), e.comment};
}

bool SurveyTypeHasY(int surveyType) { return surveyType == 1 || surveyType == 4; }

// Type 0 draws the stored chainage, so ComputeChainage must have run since the last change to x or
// elevation.
PlotXY CablePlotPoint(const elecrec& e, int surveyType) {
  if (surveyType == 0) return {e.chainage, e.elevation};
  if (surveyType == 2) return {e.x, e.z};
  return {e.x, e.y};
}

std::vector<CablePoint> BuildCablePoints(std::span<const elecrec> electrodes, int surveyType, int marked,
                                         bool markShown) {
  std::vector<CablePoint> points;
  points.reserve(electrodes.size());
  for (std::size_t i = 0; i < electrodes.size(); ++i) {
    const elecrec& e = electrodes[i];
    CablePoint p;
    const PlotXY xy = CablePlotPoint(e, surveyType);
    p.x = xy.x;
    p.y = xy.y;
    p.label = FloatToStrDigits(e.label, 0, 1);
    // Compared as signed numbers, so a negative marked index matches no electrode.
    if (markShown && static_cast<std::int64_t>(i) == marked) {
      p.colour = CablePointColour::Red;
    } else {
      p.colour = e.inProfile ? CablePointColour::Blue : CablePointColour::Black;
    }
    // Being out of the profile wins over being remote: an electrode that is both is drawn as a
    // cross. The shape does not depend on the mark, so a red point keeps it.
    if (!e.inProfile) {
      p.shape = CablePointShape::Cross;
    } else if (e.remote) {
      p.shape = CablePointShape::DownTriangle;
    }
    points.push_back(std::move(p));
  }
  return points;
}

std::optional<AxisLimits> CableLeftAxisLimits(std::span<const CablePoint> points, double bottomMin,
                                              double bottomMax) {
  if (points.empty()) return std::nullopt;
  double lo = points[0].y;
  double hi = points[0].y;
  for (const CablePoint& p : points) {
    lo = std::min(lo, p.y);
    hi = std::max(hi, p.y);
  }
  // The margin is a twentieth of the bottom axis width, not of the height, so a flat cable still
  // gets a visible range: y = 0 throughout over 0 to 100 gives -5 to 5.
  const double w = std::fabs(bottomMax - bottomMin);
  return AxisLimits{lo - w / 20, hi + w / 20};
}

std::string CableChartMouseText(double x, double y) {
  return FloatToStrDigits(x, 0, 1) + " " + FloatToStrDigits(y, 0, 1);
}

}  // namespace tarv
