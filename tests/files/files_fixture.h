#pragma once
// A survey, the window's controls, a scripted prompt and a temporary folder for the
// file tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "files/column_text.h"
#include "files/file_context.h"
#include "files/open_save.h"
#include "model/messages.h"
#include "support/survey_fixtures.h"

namespace tarv::testing {

class FilesTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string templ = (std::filesystem::temp_directory_path() / "tarv-files-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir = templ;
    settings.workFolder = dir / "work";
    SetMessageLanguage(kLanguageEnglish);
    SetMode(kSwitchUniversal);
  }
  void TearDown() override {
    SetMessageLanguage(kLanguageRussian);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }

  // Applies a switch mode as the window does at start.
  void SetMode(int mode) {
    controls.switchMode.Apply(mode, settings.vivIroVariant);
    model.DefaultCurrentIndex = controls.switchMode.Tables().DefaultCurrentIndex;
    controls.frequencyIndex = controls.switchMode.Tables().DefaultFrequencyIndex;
  }

  std::filesystem::path WriteFile(const std::string& name, std::string_view bytes) {
    const std::filesystem::path p = dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  static std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  FileContext Context(const ReaderTable* readers = nullptr) {
    return FileContext{model, controls, prompt, settings, readers};
  }

  // Reads a column text into the survey the way an importer does: on a draft that
  // is committed when the read succeeded.
  ReadResult LoadText(std::string_view text, const ColumnTextOptions& options = {},
                      const std::string& name = "data.txt") {
    SurveyDraft d = StartDraft(model, controls, false);
    ReaderCall call{dir / name, d, model, prompt, settings};
    ReadResult r = LoadColumnTextBytes(call, text, call.file, options);
    if (r.loaded()) CommitDraft(std::move(d), model, controls);
    return r;
  }

  std::filesystem::path dir;
  SurveyModel model;
  FileControls controls;
  ScriptedPrompt prompt;
  FileSettings settings;
};

// Tests of plain routines whose messages are compared in English.
class EnglishMessages : public ::testing::Test {
 public:
  void SetUp() override { SetMessageLanguage(kLanguageEnglish); }
  void TearDown() override { SetMessageLanguage(kLanguageRussian); }
};

inline std::vector<double> Column(const MeasurementTable& rows, int c) {
  std::vector<double> v;
  for (const MeasurementRow& r : rows) v.push_back(r[c]);
  return v;
}

}  // namespace tarv::testing
