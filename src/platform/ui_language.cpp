#include "platform/ui_language.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace tarv {

namespace {
// Read by the measuring threads' file writes too.
std::atomic<int> g_uiLanguage{kLanguageRussian};
}  // namespace

int UiLanguage() { return g_uiLanguage.load(std::memory_order_relaxed); }

void SetUiLanguage(int language) {
  if (language != kLanguageRussian && language != kLanguageEnglish) {
    throw std::out_of_range("language must be 0 or 1, got " + std::to_string(language));
  }
  g_uiLanguage.store(language, std::memory_order_relaxed);
}

}  // namespace tarv
