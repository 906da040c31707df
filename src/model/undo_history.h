#pragma once
// Undo history: every timer tick compares the model with the newest snapshot and,
// when something that matters differs, stores a snapshot in one of the 21 slots of
// SurveyModel::History. Slots are reused by age; each slot links to the slot it
// was taken after. Snapshots hold their rows as compact column chunks and share
// every chunk that did not change, so a step costs about what it changed.
#include <string>

#include "model/survey.h"

namespace tarv {

// Frees every slot and the copies it held; `why` is what undo says when it
// reaches this start.
void ClearHistory(SurveyModel& model, HistoryStart why = HistoryStart::Start);

// Takes a snapshot when the model differs from the newest one (electrode x, y,
// depth, elevation, label, remote and comment; the profiles' electrodes; the
// watched row columns).
// Returns true when a snapshot was stored. `alike` (the survey as saved or opened)
// is what the first snapshot shares its unchanged blocks with: after an open the
// history then holds no second copy of the rows.
bool TakeHistorySnapshot(SurveyModel& model, const SharedRows* alike = nullptr);

// True when the model is as the newest snapshot holds it (what a snapshot compares);
// false when there is none.
bool SameAsNewestSnapshot(const SurveyModel& model);

// The newest snapshot takes the rows as they are now, so that their values worked
// out again without showing anything new are no step of their own. Only for a
// model that was as the snapshot holds it before those values changed.
void RenewNewestSnapshotRows(SurveyModel& model);

struct UndoResult {
  bool restored = false;
  int activeProfile = -1;  // the caller's active profile, clamped to the restored profiles
};

// Steps back to the snapshot the newest one was taken after. Undo stops at the
// oldest snapshot still held: a link into a slot that has since been reused for
// another snapshot is not followed.
UndoResult UndoLastChange(SurveyModel& model, int activeProfile);

// Where undo stops: at the start of the history (why it started), or at the oldest
// step still held (HistoryStart::Start).
HistoryStart UndoStopsAt(const SurveyModel& model);

// What the undo button says when there is nothing to undo, in language 0 or 1
// (std::out_of_range otherwise): why the history holds no earlier step.
std::string NothingToUndoText(HistoryStart why, int language);

// Index of the newest slot, -1 when all slots are free.
int NewestHistorySlot(const SurveyModel& model);

}  // namespace tarv
