#pragma once
// The stand-ins a benchmark gives the main window: no recent-file store, and a prompt
// that answers every question without a person (input boxes "1", yes, and "don't
// save" to the question before a survey is replaced).
#include <optional>
#include <string>
#include <string_view>

#include "app/recent_files.h"
#include "platform/prompt.h"

namespace tarv::bench {

class MemoryRecent : public RecentFileStore {
 public:
  std::string Value(const std::string&) const override { return {}; }
  void SetValue(const std::string&, const std::string&) override {}
};

class Quiet : public ScriptedPrompt {
 public:
  std::optional<std::string> InputText(std::string_view, std::string_view, std::string_view) override {
    return std::string("1");
  }
  bool YesNo(std::string_view) override { return true; }
  Answer YesNoCancel(std::string_view) override { return Answer::No; }
};

}  // namespace tarv::bench
