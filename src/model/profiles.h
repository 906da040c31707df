#pragma once
// Profiles: marking electrodes on the cable chart (clicks and rectangles), turning
// the marking into a new profile, applying the active profile, and rotating a
// surface cable end for end. The active profile is the item index of the profile
// box (ComboBox8), -1 for none; the window passes it in and refills the box when
// Change::Profiles comes back.
#include <cstddef>
#include <span>

#include "model/change.h"
#include "model/survey.h"
#include "platform/prompt.h"

namespace tarv {

// The two selection buttons of the cable tab (SpeedButton10 replace, SpeedButton11
// add): both start off and at most one is on.
class MarkingButtons {
 public:
  void ToggleReplace() {
    replace_ = !replace_;
    if (replace_) add_ = false;
  }
  void ToggleAdd() {
    add_ = !add_;
    if (add_) replace_ = false;
  }
  bool ReplaceOn() const { return replace_; }
  bool AddOn() const { return add_; }
  // With both off a dragged rectangle zooms the chart instead of marking.
  bool Selecting() const { return replace_ || add_; }

 private:
  bool replace_ = false;
  bool add_ = false;
};

// Right click on an electrode of the cable chart: inverts its marking. Throws
// std::out_of_range for an index outside the electrodes.
ModelChanges ToggleElectrodeMark(SurveyModel& model, std::size_t index);

// A dragged rectangle in data coordinates (corners in any order).
struct MarkRect {
  double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// Marks the electrodes whose plotted point (CablePlotPoint for the survey type)
// lies inside the closed rectangle; in replace mode every other marking is
// cleared, in add mode it is kept. Nothing happens while no button is on.
// Chainage must be current for survey type 0.
ModelChanges MarkElectrodesInRect(SurveyModel& model, int surveyType, const MarkRect& rect,
                                  const MarkingButtons& buttons);

struct ProfileResult {
  bool done = false;
  ModelChanges changes;
  int activeProfile = -1;  // the profile box's item index afterwards
  bool activeHasRows = false;  // false: the profile box is coloured blue
};

// True when a row's profile column, rounded, names `profile`.
bool ProfileHasRows(const MeasurementTable& rows, int profile);

// "Добавить профиль": a new profile of the marked electrodes, made active and
// applied. Message 15 without electrodes, 16 when nothing is marked; both leave
// the profiles as they were.
ProfileResult AddProfile(SurveyModel& model, Prompt& prompt);

// Applies the active profile chosen in the profile box: the marking becomes that
// profile's electrodes. Nothing happens without profiles. Throws
// std::out_of_range, before changing anything, for an active index outside the
// profiles or a profile that lists an electrode outside the cable.
ProfileResult ApplyActiveProfile(SurveyModel& model, int activeProfile);

struct RotateResult {
  bool done = false;
  ModelChanges changes;
  // The caller sorts the protocol, marks its errors, refills the protocol grid and
  // refreshes the view (the protocol sort command), and regroups the graphs.
  bool sortProtocol = false;
};

// "Повернуть косу на 180 градусов", surface 2-D only: x := largest - (x - smallest),
// then the electrodes are sorted (rows and profiles keep their electrodes), the
// profile origins and every row's geometry are recomputed. Other survey types do
// nothing. Throws std::out_of_range, before changing anything, when a row or a
// profile holds an electrode index outside the cable, or a row's profile index names
// no profile where its positions need one.
RotateResult RotateCable(SurveyModel& model, int surveyType, std::span<const double> currents);

}  // namespace tarv
