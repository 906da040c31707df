#include "model/undo_history.h"

#include <algorithm>
#include <cstring>

namespace tarv {
namespace {

// Exact comparison, except that two NaN values count as equal: a row holding NaN
// must not look changed at every tick.
inline bool Same(double a, double b) { return a == b || (a != a && b != b); }

int OldestSlot(const SurveyModel& model) {
  int o = -1;
  std::int32_t best = 99999999;
  for (int i = 0; i < kHistorySlots; ++i) {
    if (model.History[i].stamp < best) {
      best = model.History[i].stamp;
      o = i;
    }
  }
  return o;
}

bool ElectrodesUnchanged(const elecarray& now, const elecarray& then) {
  if (now.size() != then.size()) return false;
  for (std::size_t i = 0; i < now.size(); ++i) {
    const elecrec& a = now[i];
    const elecrec& b = then[i];
    if (!Same(a.x, b.x) || !Same(a.y, b.y) || !Same(a.elevation, b.elevation) ||
        !Same(a.label, b.label) || a.remote != b.remote) {
      return false;
    }
  }
  return true;
}

// Bit for bit: == takes -0 for 0 and a NaN for any other NaN, and a shared block
// must hold exactly what the model holds.
bool SameBits(const MeasurementRow& a, const MeasurementRow& b) {
  return std::memcmp(a.values().data(), b.values().data(), sizeof(double) * MeasurementRow::size()) == 0;
}

bool RowsUnchanged(const MeasurementTable& now, const SharedRows& then, const arofintM& watched) {
  if (now.size() != then.size()) return false;
  std::size_t i = 0;
  for (const auto& block : then.blocks()) {
    for (const MeasurementRow& old_row : *block) {
      const MeasurementRow& row = now[i++];
      // Identical bits are the common case of a tick: one block compare per row.
      if (SameBits(row, old_row)) continue;
      const auto& a = row.values();
      const auto& b = old_row.values();
      for (std::int32_t c : watched) {
        if (!Same(a[static_cast<std::size_t>(c)], b[static_cast<std::size_t>(c)])) return false;
      }
    }
  }
  return true;
}

// The rows of the model as blocks, sharing every block that is identical to the
// block at the same place in `previous`.
SharedRows ShareRows(const MeasurementTable& rows, const SharedRows* previous) {
  SharedRows out;
  const std::size_t n = rows.size();
  for (std::size_t start = 0, b = 0; start < n; start += SharedRows::kBlockRows, ++b) {
    const std::size_t len = std::min(SharedRows::kBlockRows, n - start);
    if (previous && b < previous->blocks().size()) {
      const auto& old_block = previous->blocks()[b];
      if (old_block->size() == len &&
          std::equal(old_block->begin(), old_block->end(), rows.begin() + start, SameBits)) {
        out.AppendBlock(old_block);
        continue;
      }
    }
    out.AppendBlock(std::make_shared<const SharedRows::Block>(rows.begin() + start, rows.begin() + start + len));
  }
  return out;
}

}  // namespace

int NewestHistorySlot(const SurveyModel& model) {
  int n = -1;
  std::int32_t best = -1;
  for (int i = 0; i < kHistorySlots; ++i) {
    if (model.History[i].stamp > best) {
      best = model.History[i].stamp;
      n = i;
    }
  }
  return n;
}

void ClearHistory(SurveyModel& model) {
  for (auto& slot : model.History) {
    slot.stamp = -1;
    slot.link = -1;
  }
}

bool TakeHistorySnapshot(SurveyModel& model) {
  if (model.Electrodes.empty()) return false;
  const int n = NewestHistorySlot(model);
  const int o = OldestSlot(model);
  if (n >= 0) {
    const bufrec& newest = model.History[n];
    if (ElectrodesUnchanged(model.Electrodes, newest.electrodes) &&
        model.Profiles.size() == newest.profiles.size() &&
        RowsUnchanged(model.Measurements, newest.rows, model.WatchedColumns)) {
      return false;
    }
  }
  // Built before the slot is overwritten: the slot may be the newest's only
  // other holder of shared blocks.
  SharedRows rows = ShareRows(model.Measurements, n >= 0 ? &model.History[n].rows : nullptr);
  bufrec& slot = model.History[o];
  slot.rows = std::move(rows);
  slot.electrodes = model.Electrodes;
  slot.profiles = model.Profiles;
  slot.spacingClasses = model.SpacingClasses;
  slot.spacings = model.Spacings;
  slot.mnClasses = model.MnClasses;
  slot.link = n;
  slot.stamp = n >= 0 ? model.History[n].stamp + 1 : 1;
  return true;
}

UndoResult UndoLastChange(SurveyModel& model, int activeProfile) {
  UndoResult result;
  result.activeProfile = activeProfile;
  if (model.Electrodes.empty()) return result;
  const int n = NewestHistorySlot(model);
  if (n < 0) return result;
  const int l = model.History[n].link;
  if (l < 0) return result;
  // Each snapshot's stamp is one above the one it was taken after; a different
  // stamp means the linked slot was reused, and the snapshot it held is gone.
  if (model.History[l].stamp != model.History[n].stamp - 1) return result;
  model.History[n].stamp = -1;
  model.History[n].link = -1;
  const bufrec& from = model.History[l];
  model.Measurements.clear();
  model.Measurements.reserve(from.rows.size());
  for (const auto& block : from.rows.blocks()) {
    model.Measurements.insert(model.Measurements.end(), block->begin(), block->end());
  }
  model.Electrodes = from.electrodes;
  model.Profiles = from.profiles;
  model.SpacingClasses = from.spacingClasses;
  model.Spacings = from.spacings;
  model.MnClasses = from.mnClasses;
  model.PseudoSectionDirty = true;
  result.restored = true;
  const int profiles = static_cast<int>(model.Profiles.size());
  result.activeProfile = profiles == 0 ? -1 : std::clamp(activeProfile, 0, profiles - 1);
  return result;
}

}  // namespace tarv
