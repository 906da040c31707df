#pragma once
// P-effect and C-effect detection: curves of U/I grouped by source pair (P) or by
// receiver pair (C), positions taken relative to the pair's centre. The median over
// the curves at each relative position gives the typical curve, each curve gets a
// level factor, and a measurement whose levelled U/I lies more than a cut-off (in
// decades) from the typical value is selected.
//
// Preconditions: the graph grouping is current (columns 12 and 28 and the pair
// lists model.AbPairs and model.MnPairs); the main window regroups first, with the
// view settings of EnterEffectView.
#include <functional>
#include <vector>

#include "model/change.h"
#include "model/survey.h"
#include "platform/prompt.h"

namespace tarv {

enum class EffectKind { P, C };

// The main window's graph settings that the commands switch for their run.
struct GraphViewSettings {
  int graphGrouping = 0;
  int viewMode = 0;
  int displayParameter = 0;
};
// Saves the settings and sets the graphs view of U/I grouped by joint sources (P)
// or joint receivers (C). The caller redraws (which regroups the rows).
GraphViewSettings EnterEffectView(SurveyModel& model, EffectKind kind);
// Puts saved settings back; the caller redraws again.
void RestoreGraphView(SurveyModel& model, const GraphViewSettings& saved);

struct TypicalPoint {
  double key = 0;    // position relative to the pair's centre, as the curves have it
  double value = 0;  // typical U/I; MissingValue when no position has one
};

// What the search found before the cut-off is asked.
struct EffectSearch {
  EffectKind kind = EffectKind::P;
  arofdoubleM positionKeys;   // one per position group (column 31)
  arofdoubleM typicalValues;  // per position; gaps filled from the nearest key
  arofdoubleM levelFactors;   // per curve (pair list index)
  // The keys are taken from the middle of the active profile; the graph view's
  // joint curves have their abscissa from the pair's centre itself.
  double keyShift = 0;
  // Some row's column 31 was written with another value.
  bool positionClassesChanged = false;
  // The typical curve at the abscissa of the joint curves it is drawn with, in
  // ascending abscissa.
  std::vector<TypicalPoint> typicalCurve() const;
};

// Steps up to the cut-off: writes every row's position group into column 31 and
// computes the typical curve and the level factors. Sparse in the number of
// (position, curve) cells that hold data. `activeProfile` indexes model.Profiles
// (ComboBox8). Throws std::out_of_range, before changing anything, for an invalid
// active profile, electrode or row profile, or for a row with U/I whose group
// column does not index the pair list.
EffectSearch PrepareEffectSearch(SurveyModel& model, EffectKind kind, int activeProfile);

// Selects (column 18 := 1) every row with U/I whose position has a typical value and
// whose levelled U/I differs from it by more than `cutoff` decades. No selection is
// cleared. Returns RowValues when a row changed.
ModelChanges ApplyEffectCutoff(MeasurementTable& rows, const EffectSearch& search, double cutoff);

struct EffectResult {
  ModelChanges changes;
  bool cancelled = false;
};

// The whole marking: search, show the typical curve through `showTypicalCurve`
// (called before the question and not again), ask for the cut-off with the caption
// message 2 and the default "0.5", select. Text that is no number selects nothing;
// Cancel stops without selecting (column 31 is written all the same).
EffectResult MarkPEffect(SurveyModel& model, int activeProfile, Prompt& prompt,
                         const std::function<void(const EffectSearch&)>& showTypicalCurve = {});
EffectResult MarkCEffect(SurveyModel& model, int activeProfile, Prompt& prompt,
                         const std::function<void(const EffectSearch&)>& showTypicalCurve = {});

}  // namespace tarv
