#pragma once
// Translating the chart dialogs' captions through the active chart translation
// list: lines KEY=text whose keys are English captions in upper case.
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/string_list.h"

namespace tarv {

// A translation list. Lookups give the text of a key's first line, as a walk over
// the lines would.
class TChartTranslationList {
 public:
  explicit TChartTranslationList(StringList lines);
  // With captions of the system's own chart dialogs that the lines lack; the lines
  // win, and Lines() does not hold them.
  TChartTranslationList(StringList lines, StringList supplement);
  TChartTranslationList(const TChartTranslationList&) = delete;
  TChartTranslationList& operator=(const TChartTranslationList&) = delete;

  const StringList& Lines() const { return lines_; }
  // The text after the first "=" of the first line whose part before it equals
  // `key` exactly; empty when none does (a line without "=" never matches).
  std::string_view Lookup(std::string_view key) const;

 private:
  void Index(const StringList& lines);

  StringList lines_;
  StringList supplement_;
  std::unordered_map<std::string_view, std::string_view> first_;
};

// The active list, or null: then nothing is translated.
const TChartTranslationList* ChartTranslationList();
void SetChartTranslationList(const TChartTranslationList* list);

// The active list's translation of `key`; empty without a list or a line.
std::string LookupChartTranslation(std::string_view key);

// Translates one caption: "?", "%" and "0" stay; otherwise the text is trimmed
// (which stays even when nothing is found), its hot-key markers are stripped, and
// it is looked up in upper case without a trailing ":" and "...", which come back
// after the translation. A caption that had a hot key gets one on the first ASCII
// letter or digit of the translation not yet in `usedHotKeys` (and adds it there).
// True when the text was replaced.
bool TranslateChartCaption(std::string& text, std::string& usedHotKeys);

}  // namespace tarv
