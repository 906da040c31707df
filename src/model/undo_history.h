#pragma once
// Undo history: every timer tick compares the model with the newest snapshot and,
// when something that matters differs, stores a snapshot in one of the 21 slots of
// SurveyModel::History. Slots are reused by age; each slot links to the slot it
// was taken after. Snapshots hold their rows as compact column chunks and share
// every chunk that did not change, so a step costs about what it changed.
#include "model/survey.h"

namespace tarv {

// Frees every slot and the copies it held.
void ClearHistory(SurveyModel& model);

// Takes a snapshot when the model differs from the newest one (electrode x, y,
// elevation, label and remote; the profile count; the watched row columns).
// Returns true when a snapshot was stored.
bool TakeHistorySnapshot(SurveyModel& model);

struct UndoResult {
  bool restored = false;
  int activeProfile = -1;  // the caller's active profile, clamped to the restored profiles
};

// Steps back to the snapshot the newest one was taken after. Undo stops at the
// oldest snapshot still held: a link into a slot that has since been reused for
// another snapshot is not followed.
UndoResult UndoLastChange(SurveyModel& model, int activeProfile);

// Index of the newest slot, -1 when all slots are free.
int NewestHistorySlot(const SurveyModel& model);

}  // namespace tarv
