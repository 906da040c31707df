// The column-text reader must never crash or hang, in every switch mode, and a
// survey it built must be written and read again as a project.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/column_text.h"
#include "files/project_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarv;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // As a file read hands them over: a UTF-8 byte-order mark dropped, UTF-16 refused.
  if (!TakeTextBytes(bytes, "fuzz")) return 0;
  const FileSettings settings;
  SurveyModel model;
  FileControls controls;
  // The size picks the switch mode and the numbering, so that seed files run as they are.
  controls.switchMode.Apply(static_cast<int>(size % 4), false);
  model.DefaultCurrentIndex = controls.switchMode.Tables().DefaultCurrentIndex;
  ColumnTextOptions options;
  options.labelsFromSpacing = size / 4 % 2 == 1;
  options.signedResistance = size / 8 % 2 == 1;
  ScriptedPrompt prompt;
  SurveyDraft draft = StartDraft(model, controls, false);
  ReaderCall call{"fuzz.txt", draft, model, prompt, settings};
  // As an append looks at a file: the reader's refusal of the user's own lines.
  LookAtColumnTextEnd(bytes, call.file);
  if (!LoadColumnTextBytes(call, bytes, call.file, options).loaded()) return 0;
  CommitDraft(std::move(draft), model, controls);

  const std::string project = FormatProjectFile(
      model, {controls.switchMode.Mode(), controls.frequencyIndex, controls.surveyType});
  SurveyDraft again = StartDraft(model, controls, false);
  again.model.IPWindows.clear();
  ReaderCall call2{"again.qkp", again, model, prompt, settings};
  if (!LoadProjectText(call2, project).loaded()) std::abort();
  return 0;
}
