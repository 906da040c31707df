#pragma once
// The stand-ins a benchmark gives the main window: no recent-file store, and a prompt
// that answers every question without a person (input boxes "1", yes, and "don't
// save" to the question before a survey is replaced), and the shown main window made
// with them.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/recent_files.h"
#include "platform/ini_file.h"
#include "platform/prompt.h"

namespace tarv::bench {

class MemoryRecent : public RecentFileStore {
 public:
  std::string Value(const std::string&) const override { return {}; }
  void SetValue(const std::string&, const std::string&) override {}
};

class Quiet : public ScriptedPrompt {
 public:
  // When set, answers the input boxes instead (a benchmark stops its clock there).
  std::function<std::optional<std::string>()> onInput;
  std::optional<std::string> InputText(std::string_view, std::string_view, std::string_view) override {
    if (onInput) return onInput();
    return std::string("1");
  }
  bool YesNo(std::string_view) override { return true; }
  Answer YesNoCancel(std::string_view) override { return Answer::No; }
};

// The main window started and shown at 1280 x 860, its settings file and program
// folder in `scratch`.
inline std::unique_ptr<TForm1> QuietWindow(const std::filesystem::path& scratch) {
  std::filesystem::create_directories(scratch);
  RedirectSettingsFile(scratch / "none.in");
  auto form = std::make_unique<TForm1>(false, std::make_unique<Quiet>(), nullptr, std::make_unique<MemoryRecent>());
  form->StartUp({});
  form->fileCommands().setProgramFolder(scratch);
  form->resize(1280, 860);
  form->show();
  return form;
}

}  // namespace tarv::bench
