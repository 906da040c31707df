/*
 * Builds the selection text afresh on each call, with one counting pass over the electrodes and
 * one over the measurement rows, then joins the counts to label texts fetched for the requested
 * language. The shorter overload just supplies the current message language.
 */
#include "model/status_line.h"

#include <algorithm>

#include "model/messages.h"

namespace tarv {

std::string FormatSelectionStatus(const SurveyModel& model) {
  return FormatSelectionStatus(model, MessageLanguage());
}

std::string FormatSelectionStatus(const SurveyModel& model, int language) {
  const auto inProfile = std::count_if(model.Electrodes.begin(), model.Electrodes.end(),
                                       [](const elecrec& e) { return e.inProfile != 0; });
  // A freshly created row holds MissingValue here, so it stays uncounted until the column is set
  // to 1.
  const auto selected =
      std::count_if(model.Measurements.begin(), model.Measurements.end(),
                    [](const MeasurementRow& r) { return r[col::Selected] == 1.0; });
  std::string s = Message(msg::StatusElectrodes, language);
  s += std::to_string(inProfile);
  s += '/';
  s += std::to_string(model.Electrodes.size());
  s += Message(msg::StatusMeasurements, language);
  s += std::to_string(selected);
  s += '/';
  s += std::to_string(model.Measurements.size());
  return s;
}

}  // namespace tarv
