#include "model/undo_history.h"

#include <algorithm>
#include <stdexcept>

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
    // The depth and the comment are typed by the user as the coordinates are.
    if (!Same(a.x, b.x) || !Same(a.y, b.y) || !Same(a.elevation, b.elevation) || !Same(a.z, b.z) ||
        !Same(a.label, b.label) || a.remote != b.remote || a.comment != b.comment) {
      return false;
    }
  }
  return true;
}

// The profiles' electrodes; their lines are worked out from them.
bool ProfilesUnchanged(const arpr& now, const arpr& then) {
  if (now.size() != then.size()) return false;
  for (std::size_t i = 0; i < now.size(); ++i)
    if (now[i].electrodes != then[i].electrodes) return false;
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

void ClearHistory(SurveyModel& model, HistoryStart why) {
  for (auto& slot : model.History) FreeSlot(slot);
  model.HistoryStartedAt = why;
}

HistoryStart UndoStopsAt(const SurveyModel& model) {
  const int n = NewestHistorySlot(model);
  if (n < 0 || model.History[n].link < 0) return model.HistoryStartedAt;
  return HistoryStart::Start;
}

std::string NothingToUndoText(HistoryStart why, int language) {
  if (language < 0 || language > 1)
    throw std::out_of_range("message language must be 0 or 1, got " + std::to_string(language));
  const bool en = language == 1;
  switch (why) {
    case HistoryStart::SwitchMode:
      return en ? "Nothing to undo: the undo history started again at the switch mode change, "
                  "which moved the rows to the new mode's list of currents. Changes made before it cannot be undone."
                : "Отменять нечего: история изменений начата заново при смене режима коммутации, "
                  "которая перевела строки на список токов нового режима. Изменения до неё отменить нельзя.";
    case HistoryStart::SwitchModeOnly:
      return en ? "Nothing to undo: the undo history started again at the switch mode change. "
                  "Changes made before it cannot be undone."
                : "Отменять нечего: история изменений начата заново при смене режима коммутации. "
                  "Изменения до неё отменить нельзя.";
    case HistoryStart::Open:
      return en ? "Nothing to undo: the undo history started again when the file was opened."
                : "Отменять нечего: история изменений начата заново при открытии файла.";
    case HistoryStart::NewProtocol:
      return en ? "Nothing to undo: the undo history started again when the new protocol was generated."
                : "Отменять нечего: история изменений начата заново при создании нового протокола.";
    case HistoryStart::Start:
      break;
  }
  return en ? "Nothing to undo: the undo history holds no earlier step."
            : "Отменять нечего: в истории изменений нет более раннего шага.";
}

bool SameAsNewestSnapshot(const SurveyModel& model) {
  const int n = NewestHistorySlot(model);
  if (n < 0) return false;
  const bufrec& newest = model.History[n];
  return ElectrodesUnchanged(model.Electrodes, newest.electrodes) &&
         ProfilesUnchanged(model.Profiles, newest.profiles) &&
         newest.rows.SameColumns(model.Measurements, model.WatchedColumns);
}

void RenewNewestSnapshotRows(SurveyModel& model) {
  const int n = NewestHistorySlot(model);
  if (n < 0) return;
  SharedRows rows = SharedRows::Of(model.Measurements, &model.History[n].rows);
  model.History[n].rows = std::move(rows);
}

bool TakeHistorySnapshot(SurveyModel& model, const SharedRows* alike) {
  if (model.Electrodes.empty()) return false;
  const int n = NewestHistorySlot(model);
  const int o = OldestSlot(model);
  if (SameAsNewestSnapshot(model)) return false;
  // Built before the slot is overwritten: the slot may be the newest's only
  // other holder of shared blocks.
  SharedRows rows = SharedRows::Of(model.Measurements, n >= 0 ? &model.History[n].rows : alike);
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
