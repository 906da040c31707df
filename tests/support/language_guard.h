#pragma once
// The message language is program-wide: a test that changes it does so inside this
// guard, which restores the language on every way out of the scope (a failed ASSERT
// included), so that no later test runs in the wrong language.
#include "platform/ui_language.h"

namespace tarv::testing {

class MessageLanguageScope {
 public:
  MessageLanguageScope() : saved_(UiLanguage()) {}
  explicit MessageLanguageScope(int language) : MessageLanguageScope() {
    SetUiLanguage(language);
  }
  ~MessageLanguageScope() { SetUiLanguage(saved_); }
  MessageLanguageScope(const MessageLanguageScope&) = delete;
  MessageLanguageScope& operator=(const MessageLanguageScope&) = delete;

 private:
  int saved_;
};

}  // namespace tarv::testing
