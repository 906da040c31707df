/*
 * Takes a text from the record or the table and passes it through the published translator when
 * its active language differs from the resource language. The table has a mutex, while the
 * translator is one atomic pointer, claimed only while it is null and cleared only by its holder.
 * Nothing here owns the translator, so it has to be forgotten before it is destroyed.
 */
#include "i18n/resource_strings.h"

#include <atomic>
#include <mutex>
#include <unordered_map>

#include "i18n/translator.h"

namespace tarv {
namespace {

// Read from any thread that loads a resource string: the translator is published
// whole, after its index is built.
std::atomic<TtrCustomLang*> g_translator{nullptr};

struct Table {
  std::mutex mutex;
  std::unordered_map<int, std::string> texts;
};

Table& TheTable() {
  // Built on first use, so texts may be set even while other files' static objects are being
  // constructed.
  static Table table;
  return table;
}

std::string TableText(int identifier) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  auto it = t.texts.find(identifier);
  return it == t.texts.end() ? std::string() : it->second;
}

}  // namespace

void SetResourceString(int identifier, std::string text) {
  Table& t = TheTable();
  std::lock_guard lock(t.mutex);
  t.texts[identifier] = std::move(text);
}

std::string TranslatedLoadResString(const ResStringRec& record) {
  std::string loaded = record.HoldsText() ? record.Text() : TableText(record.Identifier());
  TtrCustomLang* t = g_translator.load(std::memory_order_acquire);
  if (t && t->ResourceLanguageIndex() != t->ActiveLanguage()) {
    // A text the index lacks comes back unchanged and an empty result is dropped, so the original
    // text survives both cases.
    std::string candidate = t->ResourceStringsIndex().FindByText(loaded, t->ActiveLanguage());
    if (!candidate.empty()) loaded = std::move(candidate);
  }
  return loaded;
}

std::string TranslatedLoadStr(int identifier) { return TranslatedLoadResString(ResStringRec(identifier)); }

std::string TranslatedFmtLoadStr(int identifier, std::initializer_list<std::string_view> arguments) {
  const std::string pattern = TranslatedLoadStr(identifier);
  std::string out;
  auto next = arguments.begin();
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size()) {
      const char c = pattern[i + 1];
      if (c == '%') {
        out += '%';
        ++i;
        continue;
      }
      // Arguments go in as given, for "%d" too. Once they run out the marker stays: "%s of %d"
      // with the one argument "3" gives "3 of %d".
      if ((c == 's' || c == 'd') && next != arguments.end()) {
        out += *next++;
        ++i;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

TtrCustomLang* ResourceStringTranslator() { return g_translator.load(std::memory_order_acquire); }

bool InstallResourceStringTranslator(TtrCustomLang* translator) {
  TtrCustomLang* none = nullptr;
  return g_translator.compare_exchange_strong(none, translator, std::memory_order_acq_rel);
}

void ForgetResourceStringTranslator(TtrCustomLang* translator) {
  TtrCustomLang* expected = translator;
  // The exchange fails for a translator that is not the current one, which then stays in place.
  g_translator.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
}

}  // namespace tarv
