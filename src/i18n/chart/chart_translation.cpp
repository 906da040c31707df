/*
 * Holds chart caption translations as KEY=text lines and applies the active list to dialog
 * captions. A list indexes its lines once, at construction, and lookups go through that index.
 * TranslateChartCaption reduces a caption to a bare upper-case key, asks the active list through
 * LookupChartTranslation and puts the stripped decorations back. The active list is a plain
 * pointer without ownership, so whoever sets it must keep the list alive until another is set.
 */
#include "i18n/chart/chart_translation.h"

namespace tarv {
namespace {

const TChartTranslationList* g_active = nullptr;

bool IsAsciiAlnum(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

}  // namespace

TChartTranslationList::TChartTranslationList(StringList lines) : lines_(std::move(lines)) {
  Index(lines_);
}

TChartTranslationList::TChartTranslationList(StringList lines, StringList supplement)
    : lines_(std::move(lines)), supplement_(std::move(supplement)) {
  Index(lines_);
  Index(supplement_);
}

void TChartTranslationList::Index(const StringList& lines) {
  first_.reserve(first_.size() + lines.size());
  for (const std::string& line : lines) {
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string_view view = line;
    // The map holds views into the strings of lines_ and supplement_, so neither may change after
    // indexing. try_emplace keeps the first line of a key, which is why the supplement is indexed
    // last.
    first_.try_emplace(view.substr(0, eq), view.substr(eq + 1));
  }
}

std::string_view TChartTranslationList::Lookup(std::string_view key) const {
  auto it = first_.find(key);
  return it == first_.end() ? std::string_view() : it->second;
}

const TChartTranslationList* ChartTranslationList() { return g_active; }

void SetChartTranslationList(const TChartTranslationList* list) { g_active = list; }

std::string LookupChartTranslation(std::string_view key) {
  return g_active ? std::string(g_active->Lookup(key)) : std::string();
}

bool TranslateChartCaption(std::string& text, std::string& usedHotKeys) {
  if (text == "?" || text == "%" || text == "0") return false;
  text = std::string(TrimText(text));
  if (text.empty()) return false;
  std::string key;
  key.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // The marker goes and the character after it stays: "&Open..." gives "Open...", "A&&B" gives
    // "A&B", and a lone "&" at the end vanishes.
    if (text[i] == '&') {
      if (++i == text.size()) break;
    }
    key += text[i];
  }
  const bool hadHotKey = key != text;
  for (char& c : key) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  const bool colon = key.ends_with(':');
  if (colon) key.pop_back();
  const bool points = key.ends_with("...");
  if (points) key.resize(key.size() - 3);
  std::string translated = LookupChartTranslation(key);
  if (translated.empty()) return false;
  if (hadHotKey) {
    for (std::size_t i = 0; i < translated.size(); ++i) {
      const char c = translated[i];
      // The bytes of Cyrillic letters fail this test, so a purely Russian translation gets no
      // marker.
      if (!IsAsciiAlnum(c) || usedHotKeys.find(c) != std::string::npos) continue;
      usedHotKeys += c;
      translated.insert(i, 1, '&');
      break;
    }
  }
  if (points) translated += "...";
  if (colon) translated += ':';
  text = std::move(translated);
  return true;
}

}  // namespace tarv
