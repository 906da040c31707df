#pragma once
// What the importer fuzz targets share: a survey in a switch mode, and loading a
// converted text into a draft of it as the open command does.
#include <cstdlib>
#include <string_view>

#include "files/column_text.h"
#include "files/file_context.h"
#include "files/import_text.h"
#include "model/number_text.h"
#include "platform/text_lines.h"
#include "support/same_draft.h"

namespace tarv::fuzzing {

// The bytes as a file read hands them to the readers: a UTF-8 byte-order mark
// dropped, UTF-16 refused (false).
inline bool AsReadFromFile(std::string_view& bytes) { return TakeTextBytes(bytes, "fuzz").ok(); }

struct Survey {
  FileSettings settings;
  SurveyModel model;
  FileControls controls;
  ScriptedPrompt prompt;
  explicit Survey(int mode) {
    controls.switchMode.Apply(mode, false);
    model.DefaultCurrentIndex = controls.switchMode.Tables().DefaultCurrentIndex;
  }
};

// Loads the column text of a converter (no temporary file) into a draft; the
// windows go with it. The records the converter handed over load exactly as its text
// does: same answer, same message, the same survey bit for bit.
inline void LoadConverted(const ImportedText& text, int mode = kSwitchUniversal) {
  Survey s(mode);
  auto load = [&](SurveyDraft& draft, bool fromRecords) {
    if (text.ipWindows) draft.model.IPWindows = *text.ipWindows;
    ReaderCall call{"fuzz.txt", draft, s.model, s.prompt, s.settings};
    ColumnTextOptions options;
    options.windowTimesAssumed = text.windowTimesAssumed;
    options.signedResistance = text.signedResistance;
    return fromRecords ? LoadColumnRecords(call, *text.records, call.file, options)
                     : LoadColumnTextBytes(call, text.columnText, call.file, options);
  };
  SurveyDraft parsed = StartDraft(s.model, s.controls, false);
  const ReadResult r = load(parsed, false);
  if (!text.records) return;
  SurveyDraft handed = StartDraft(s.model, s.controls, false);
  const ReadResult w = load(handed, true);
  if (r.status != w.status || r.message != w.message) std::abort();
  if (r.loaded() && !testing::SameDraft(parsed, handed)) std::abort();
}

// Every field of the first `count` columns of each data line is a number or "*".
inline void CheckLeadingFields(std::string_view text, std::size_t count) {
  LineReader lines(text);
  std::string_view line;
  lines.Next(line);
  arofstrM words;
  while (lines.Next(line)) {
    if (line.rfind("topo", 0) == 0) return;
    SplitWords(line, 0, words);
    if (words.size() < count) std::abort();
    for (std::size_t k = 0; k < count; ++k) {
      if (words[k] != "*" && StrToFloatChecked(words[k]) == MissingValue) std::abort();
    }
  }
}

}  // namespace tarv::fuzzing
