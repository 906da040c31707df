#include "model/undo_history.h"

#include <algorithm>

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

namespace {

// A freed slot is never read again: its copies go at once, not when the slot is reused.
void FreeSlot(bufrec& slot) {
  slot = bufrec{};
}

}  // namespace

void ClearHistory(SurveyModel& model) {
  for (auto& slot : model.History) FreeSlot(slot);
}

bool TakeHistorySnapshot(SurveyModel& model) {
  if (model.Electrodes.empty()) return false;
  const int n = NewestHistorySlot(model);
  const int o = OldestSlot(model);
  if (n >= 0) {
    const bufrec& newest = model.History[n];
    if (ElectrodesUnchanged(model.Electrodes, newest.electrodes) &&
        model.Profiles.size() == newest.profiles.size() &&
        newest.rows.SameColumns(model.Measurements, model.WatchedColumns)) {
      return false;
    }
  }
  // Built before the slot is overwritten: the slot may be the newest's only
  // other holder of shared blocks.
  SharedRows rows = SharedRows::Of(model.Measurements, n >= 0 ? &model.History[n].rows : nullptr);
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
  FreeSlot(model.History[n]);
  const bufrec& from = model.History[l];
  from.rows.CopyTo(model.Measurements);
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
