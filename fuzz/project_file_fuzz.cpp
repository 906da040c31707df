// The project file readers must never crash or hang, every row must hold what its
// line's words say, and what LoadProject accepts must be written and read again
// without complaint.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "files/project_file.h"
#include "model/cable.h"
#include "model/number_text.h"
#include "platform/text_lines.h"

namespace {

// An open survey with a row, so that the mode question, the merge and the second
// data set have something to work on.
void OpenSurvey(tarv::SurveyModel& model) {
  model.Electrodes.resize(4);
  model.Profiles.resize(1);
  tarv::MeasurementRow row;
  for (int i = 0; i < 4; ++i) {
    model.Electrodes[static_cast<std::size_t>(i)].x = 5.0 * i;
    model.Profiles[0].electrodes.push_back(i);
    row[tarv::col::A + i] = i;
  }
  row[tarv::col::Profile] = 0;
  model.Measurements = {row};
}

// Every row read holds what the plain splitter and parser make of its line: word j
// in column j, the rest absent.
void RowsAsSplit(std::string_view bytes) {
  tarv::ProjectFileData data;
  // Every part reads rows alike; the whole project leaves the second data set out.
  if (!tarv::ParseProjectFile(bytes, tarv::ProjectPart::SecondSet, "fuzz.qkp", data)) return;
  // Rows said to need no check of their indices pass it.
  if (data.plainRowIndices) {
    try {
      tarv::CheckElectrodeIndices(data.rows, {}, data.electrodes.size());
    } catch (const std::out_of_range&) {
      std::abort();
    }
  }
  tarv::LineReader lines(bytes);
  std::string_view line;
  tarv::arofstrM words;
  for (std::size_t k = 0; k < data.rows.size(); ++k) {
    while (lines.LineNumber() < data.rowLines[k]) lines.Next(line);
    tarv::SplitWords(line, 0, words);
    if (!words.empty() && words.back().empty()) words.pop_back();
    tarv::MeasurementRow want;
    for (std::size_t j = 0; j < words.size(); ++j) want.values()[j] = tarv::StrToFloatChecked(words[j]);
    if (std::memcmp(want.values().data(), data.rows[k].values().data(), sizeof(double) * tarv::kRowColumns) != 0) {
      std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // As a file read hands them over: a UTF-8 byte-order mark dropped, UTF-16 refused.
  if (!TakeTextBytes(bytes, "fuzz")) return 0;
  RowsAsSplit(bytes);
  const FileSettings settings;

  SurveyModel model;
  OpenSurvey(model);
  FileControls controls;
  ScriptedPrompt prompt;
  prompt.AnswerYes();
  SurveyDraft draft = StartDraft(model, controls, false);
  draft.model.IPWindows.clear();
  ReaderCall call{"fuzz.qkp", draft, model, prompt, settings};
  if (LoadProjectText(call, bytes).loaded()) {
    CommitDraft(std::move(draft), model, controls);
    const std::string again = FormatProjectFile(
        model, {controls.switchMode.Mode(), controls.frequencyIndex, controls.surveyType});
    SurveyDraft second = StartDraft(model, controls, false);
    second.model.IPWindows.clear();
    ScriptedPrompt quiet;
    ReaderCall call2{"again.qkp", second, model, quiet, settings};
    if (!LoadProjectText(call2, again).loaded()) std::abort();
  }

  SurveyModel merged;
  OpenSurvey(merged);
  FileControls mergedControls;
  ScriptedPrompt shift;
  shift.AnswerInput("5");
  AddProjectFileText(bytes, "fuzz.qkp", merged, mergedControls, shift, settings);

  SurveyModel second;
  OpenSurvey(second);
  ScriptedPrompt quiet;
  LoadSecondSetText(bytes, "fuzz.qkp", second, quiet);
  return 0;
}
