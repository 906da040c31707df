/*
 * Keeps the electrode marks (`inProfile`), the profile list and the cable layout of a survey model
 * in step. AddProfile gathers the marks set by clicks and rectangles into a new list of electrode
 * indices, and ApplyActiveProfile writes such a list back as the marks, so the marks are both the
 * input for a new profile and the picture of the active one. Callers get back the set of changes
 * made and do the refreshing. ApplyActiveProfile and RotateCable finish their range checks before
 * the first write.
 */
#include "model/profiles.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "model/cable.h"
#include "model/geometry.h"
#include "model/messages.h"

namespace tarv {
namespace {

constexpr int kCreateCableFirst = 15;
constexpr int kCreateProfile = 16;

}  // namespace

ModelChanges ToggleElectrodeMark(SurveyModel& model, std::size_t index) {
  if (index >= model.Electrodes.size()) {
    // The size is made signed before the subtraction so that an empty cable reads "outside 0..-1"
    // instead of a huge unsigned number.
    throw std::out_of_range("electrode index " + std::to_string(index) + " outside 0.." +
                            std::to_string(static_cast<long>(model.Electrodes.size()) - 1));
  }
  elecrec& e = model.Electrodes[index];
  e.inProfile = e.inProfile ? 0 : 1;
  return Change::Electrodes;
}

ModelChanges MarkElectrodesInRect(SurveyModel& model, int surveyType, const MarkRect& rect,
                                  const MarkingButtons& buttons) {
  if (!buttons.Selecting()) return {};
  const double x1 = std::min(rect.x1, rect.x2);
  const double x2 = std::max(rect.x1, rect.x2);
  const double y1 = std::min(rect.y1, rect.y2);
  const double y2 = std::max(rect.y1, rect.y2);
  bool changed = false;
  for (elecrec& e : model.Electrodes) {
    const PlotXY p = CablePlotPoint(e, surveyType);
    const bool inside = p.x >= x1 && p.x <= x2 && p.y >= y1 && p.y <= y2;
    std::uint8_t mark = e.inProfile;
    // Replace mode starts from 0, add mode from the present mark. With marks 1, 0, 1 and only the
    // second electrode inside, replace gives 0, 1, 0 and add gives 1, 1, 1.
    if (!buttons.AddOn()) mark = 0;
    if (inside) mark = 1;
    if (mark != e.inProfile) {
      e.inProfile = mark;
      changed = true;
    }
  }
  return changed ? ModelChanges(Change::Electrodes) : ModelChanges();
}

bool ProfileHasRows(const MeasurementTable& rows, int profile) {
  return std::any_of(rows.begin(), rows.end(),
                     [profile](const MeasurementRow& r) { return r.Int(col::Profile) == profile; });
}

ProfileResult AddProfile(SurveyModel& model, Prompt& prompt) {
  ProfileResult result;
  if (model.Electrodes.empty()) {
    prompt.Message(Message(kCreateCableFirst));
    return result;
  }
  // A list of one, built outside the model, because FindProfileOrigins works on a list; the
  // profile joins the model only once its origins are set.
  arpr fresh(1);
  for (std::size_t i = 0; i < model.Electrodes.size(); ++i) {
    if (model.Electrodes[i].inProfile) fresh[0].electrodes.push_back(static_cast<std::int32_t>(i));
  }
  if (fresh[0].electrodes.empty()) {
    prompt.Message(Message(kCreateProfile));
    return result;
  }
  FindProfileOrigins(fresh, model.Electrodes);
  model.Profiles.push_back(std::move(fresh[0]));
  // The new profile is the last one, so its index is the size minus one. The call overwrites
  // `result`, so Change::Profiles has to be added afterwards.
  result = ApplyActiveProfile(model, static_cast<int>(model.Profiles.size()) - 1);
  result.changes |= Change::Profiles;
  return result;
}

ProfileResult ApplyActiveProfile(SurveyModel& model, int activeProfile) {
  ProfileResult result;
  result.activeProfile = activeProfile;
  if (model.Profiles.empty()) return result;
  const apr& p = model.ProfileAt(activeProfile);
  for (std::int32_t i : p.electrodes) model.ElectrodeAt(i);  // range check before any change
  model.RegroupPending = true;
  result.activeHasRows = ProfileHasRows(model.Measurements, activeProfile);
  // Clearing every mark first leaves exactly the profile's electrodes marked. The unchecked
  // indexing below relies on the range check above.
  for (elecrec& e : model.Electrodes) e.inProfile = 0;
  for (std::int32_t i : p.electrodes) model.Electrodes[static_cast<std::size_t>(i)].inProfile = 1;
  result.done = true;
  result.changes = Change::Electrodes;
  return result;
}

RotateResult RotateCable(SurveyModel& model, int surveyType, std::span<const double> currents) {
  RotateResult result;
  if (surveyType != 0) return result;
  CheckElectrodeIndices(model.Measurements, model.Profiles, model.Electrodes.size());
  // Every row must be placeable afterwards too: a row's profile index does not change,
  // so a row that fails now would fail after the turn, with the cable already turned
  // and the caller's sort and refresh lost.
  for (const MeasurementRow& row : model.Measurements) {
    if (RowGeometryFails(row, model.Electrodes, model.Profiles)) {
      // Runs the failing computation on a one-row copy, so its exception reaches the caller while
      // the model is still untouched.
      MeasurementTable scratch{row};
      ComputeRowGeometry(0, scratch, model.Electrodes, model.Profiles, currents);
    }
  }
  double smallest = 1e19;
  double largest = -1e19;
  for (const elecrec& e : model.Electrodes) {
    smallest = std::min(smallest, e.x);
    largest = std::max(largest, e.x);
  }
  // Mirrors the cable within its own span: 10, 15, 30 becomes 30, 25, 10. Ascending positions come
  // out descending, which is why the sort follows.
  for (elecrec& e : model.Electrodes) e.x = largest - (e.x - smallest);
  // The order matters: sorting settles the electrode indices, the origins are found on the sorted
  // cable, and the row geometry is computed last from both.
  result.changes |= SortElectrodes(model).changes;
  FindProfileOrigins(model);
  for (std::size_t r = 0; r < model.Measurements.size(); ++r) ComputeRowGeometry(r, model, currents);
  model.RegroupPending = true;
  model.MarkDataChanged();
  result.done = true;
  result.sortProtocol = true;
  result.changes |= Change::Electrodes | Change::Profiles;
  if (!model.Measurements.empty()) result.changes |= Change::RowValues;
  return result;
}

}  // namespace tarv
