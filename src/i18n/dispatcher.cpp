// The language dispatcher and its test mode.
#include "i18n/dispatcher.h"

#include <algorithm>
#include <filesystem>

#include "i18n/translator.h"
#include "i18n/trb.h"
#include "platform/cp1251.h"

namespace tarv {
namespace {

// The characters of a UTF-8 text, each as its bytes.
std::vector<std::string> TestModeCharacters(std::string_view text) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < text.size();) {
    // Starts at 1 so that the loop moves on even from a byte that cannot begin a character; the
    // continuation bytes (10xxxxxx) behind it join it. "aé", bytes 61 C3 A9, gives "a" and "é".
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80) ++n;
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string JoinCharacters(const std::vector<std::string>& chars) {
  std::string out;
  for (const std::string& c : chars) out += c;
  return out;
}

// The measure used when none is set: one unit for each character, whatever its length in bytes.
int CharacterCountWidth(std::string_view text) { return static_cast<int>(TestModeCharacters(text).size()); }

}  // namespace

// With one unit per character, "abcd" at 50 percent has 4 given and 6 as target: the first '*'
// goes before the D, the second before the B, giving "A*BC*D".
std::string ExpandWidthText(std::string_view text, int percent, char padding, const TextMeasurer& measure) {
  const TextMeasurer& width = measure ? measure : TextMeasurer(CharacterCountWidth);
  std::vector<std::string> result = TestModeCharacters(UpperCaseUtf8(text));
  // Measured before the upper-casing, so the width the capitals add counts towards the target and
  // fewer padding characters are needed.
  const long long given = width(text);
  // Multiplied in long long, so a large percentage of a wide text does not overflow int; the
  // division drops the fraction, so 50 percent of 3 adds 1.
  const long long target = given + static_cast<long long>(percent) * given / 100;
  long long current = width(JoinCharacters(result));
  long long p = static_cast<long long>(result.size());
  while (current < target) {
    // Before character p (from 1), kept within the text.
    const long long at = std::clamp<long long>(p - 1, 0, static_cast<long long>(result.size()));
    result.insert(result.begin() + at, std::string(1, padding));
    const long long wider = width(JoinCharacters(result));
    if (wider <= current) {
      // A padding character without width would never reach the target.
      result.erase(result.begin() + at);
      break;
    }
    current = wider;
    p -= 2;
    // Past the front, the next round starts one before the end of the text as it has grown by now.
    // "ab" at 100 percent becomes "A*B", then "A**B".
    if (p <= 1) p = static_cast<long long>(result.size()) - 1;
  }
  return JoinCharacters(result);
}

TtrLangDispatcher::TtrLangDispatcher() = default;

TtrLangDispatcher::~TtrLangDispatcher() {
  // Each pointer leaves the list before its translator is told, so an Unlink coming back from
  // there finds nothing to erase and the loop still ends.
  while (!linked_.empty()) {
    TtrCustomLang* t = linked_.back();
    linked_.pop_back();
    if (t->LangDispatcher() == this) t->SetLangDispatcher(nullptr);
  }
}

std::string TtrLangDispatcher::TestModeText(std::string_view text) const {
  switch (testModeInfo_.Kind) {
    case tmkFlipCase:
      return FlipLetterCase(text);
    case tmkExpandChars:
      return PadCharacters(text, std::string(1, testModeInfo_.PaddingChar), testModeInfo_.ExpandCharsPercent);
    case tmkExpandWidth:
      break;
  }
  return ExpandWidthText(text, testModeInfo_.ExpandWidthPercent, testModeInfo_.PaddingChar, measure_);
}

void TtrLangDispatcher::Link(TtrCustomLang& translator) {
  // Linking twice must not enter the translator twice, or every setter would reach it twice.
  if (std::find(linked_.begin(), linked_.end(), &translator) != linked_.end()) return;
  linked_.push_back(&translator);
  translator.SetNumOfLanguages(numOfLanguages_);
  translator.SetLangNames(langNames_);
  translator.language_ = language_;
  // At design time the translator gets only the dispatcher's state: no file is read and
  // OnLinkToDispatcher does not fire.
  if (designing_) {
    translator.SetActiveLanguage(activeLanguage_);
    return;
  }
  std::error_code ec;
  const std::filesystem::path file(fileName_);
  // The error_code form does not throw on a path that cannot be examined; such a path counts as no
  // file.
  if (!fileName_.empty() && std::filesystem::is_regular_file(file, ec)) {
    translator.activeLanguage_ = activeLanguage_;
    if (UpperCaseUtf8(file.extension().string()) == ".TRB") {
      // Created at the first TRB file and kept, so later links go through the same manager.
      if (!trbManager_) trbManager_ = std::make_unique<TTRBFileManager>();
      translator.LoadFromTrb(file, *trbManager_);
    } else {
      translator.LoadAllSections(file, true);
    }
    // What the translator holds after the load becomes the dispatcher's own list, and the next
    // translator linked starts from it.
    langNames_ = translator.LangNames();
    numOfLanguages_ = translator.NumOfLanguages();
  } else {
    translator.SetActiveLanguage(activeLanguage_);
  }
  if (OnLinkToDispatcher) OnLinkToDispatcher(*this, translator);
}

void TtrLangDispatcher::Unlink(TtrCustomLang& translator) { std::erase(linked_, &translator); }

void TtrLangDispatcher::SetActiveLanguage(int n) {
  activeLanguage_ = n;
  // A copy: a translator's handlers may link or unlink others.
  for (TtrCustomLang* t : std::vector<TtrCustomLang*>(linked_)) t->SetActiveLanguage(n);
  // A number without a name leaves language_ as it was, and so does the loading state. With the
  // names "English" and "German", 2 sets "German".
  if (!loading_ && n >= 1 && langNames_.size() >= static_cast<std::size_t>(n)) {
    language_ = langNames_[static_cast<std::size_t>(n - 1)];
  }
}

// One name raised to three languages gets "Language N2" and "Language N3" behind it; a smaller
// number cuts names off the end, and a negative one counts as 0 for the names.
void TtrLangDispatcher::SetNumOfLanguages(int n) {
  numOfLanguages_ = n;
  while (langNames_.size() < static_cast<std::size_t>(std::max(n, 0))) {
    langNames_.push_back("Language N" + std::to_string(langNames_.size() + 1));
  }
  langNames_.resize(static_cast<std::size_t>(std::max(n, 0)));
  for (TtrCustomLang* t : std::vector<TtrCustomLang*>(linked_)) t->SetNumOfLanguages(n);
}

void TtrLangDispatcher::SetLangNames(const StringList& names) {
  if (&names == &langNames_) return;
  langNames_ = names;
  if (activeLanguage_ >= 1 && static_cast<std::size_t>(activeLanguage_) <= langNames_.size()) {
    language_ = langNames_[static_cast<std::size_t>(activeLanguage_ - 1)];
  }
  for (TtrCustomLang* t : std::vector<TtrCustomLang*>(linked_)) {
    t->SetLangNames(langNames_);
    t->SetLanguage(language_);
  }
  // Comes last because it also fills the list: an empty one counts as one language and receives
  // "Language N1".
  SetNumOfLanguages(std::max(1, static_cast<int>(langNames_.size())));
}

void TtrLangDispatcher::SetLanguage(const std::string& name) {
  if (name == language_) return;
  const std::optional<std::size_t> position = IndexOfText(langNames_, name);
  // Thrown before anything changes, so a refused name leaves the dispatcher as it was. With no
  // names at all, any name is accepted.
  if (!langNames_.empty() && !position) {
    throw ELanguageError("Language name shall be included in LangNames property!");
  }
  language_ = name;
  // Positions count from 0 and languages from 1. SetActiveLanguage then sets language_ again, to
  // the name as the list spells it.
  if (!loading_ && position) SetActiveLanguage(static_cast<int>(*position) + 1);
}

void TtrLangDispatcher::SetDefaultLanguage(int n) {
  // Numbers outside 1 to numOfLanguages_ are ignored without an error, so the number of languages
  // has to be set first.
  if (n < 1 || n > numOfLanguages_ || n == defaultLanguage_) return;
  defaultLanguage_ = n;
  for (TtrCustomLang* t : linked_) t->SetDefaultLanguage(n);
}

void TtrLangDispatcher::SetUseDefaultLanguage(bool on) {
  if (on == useDefaultLanguage_) return;
  useDefaultLanguage_ = on;
  for (TtrCustomLang* t : linked_) t->SetUseDefaultLanguage(on);
}

}  // namespace tarv
