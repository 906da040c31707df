/*
 * Keeps a window's texts in several languages as delimited entries, one list per section, together
 * with the settings that govern them. While loading_ is set, the setters mostly just store their
 * values and ReadTranslationData fills the lists; Loaded then completes the lists, builds the
 * string indexes and links the dispatcher. After loading, many setters call CollectTranslations or
 * ApplyTranslation themselves. All entries share langDelim_ and numOfLanguages_, so changing
 * either can rewrite stored entries. WriteTranslationData produces the form that
 * ReadTranslationData takes.
 */
#include "i18n/translator.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "i18n/dispatcher.h"
#include "i18n/locale_settings.h"
#include "i18n/name_index.h"
#include "i18n/resource_strings.h"
#include "platform/cp1251.h"

namespace tarv {

using i18n_detail::FoldEqual;
using i18n_detail::FoldHash;

namespace {

// Texts 1..15 of the table are the message-box titles and buttons.
const std::array<std::string, kDialogTextCount> kDialogTexts = {
    "Warning", "Error", "Information", "Confirm", "&Yes", "&No", "OK", "Cancel", "&Abort",
    "&Retry", "&Ignore", "&All", "N&o To All", "Y&es To All", "&Help",
    "&Open", "Look &in:", "File &name:", "Files of &type:", "&Read-only", "&Save", "&Drives:",
    "Save &in:", "Save as &type:", "&Basic colors:", "&Custom colors:", "&Define Custom Colors >>",
    "Color", "|S&olid", "Hu&e:", "&Sat:", "&Lum:", "&Red:", "&Green:", "Bl&ue:",
    "&Add to Custom Colors", "&Font:", "Font st&yle:", "Si&ze:", "&Color:", "&Apply", "Effects",
    "Stri&keout", "&Underline", "Sample", "Sc&ript:", "Printer", "&Name:", "&Properties",
    "Status:", "Type:", "Where:", "Comment:", "Paper", "&Source:", "Orientation", "P&ortrait",
    "L&andscape", "Print to f&ile", "Print", "Pa&ges", "&Selection", "&from:", "&to:", "Copies",
    "Number of &copies:", "C&ollate", "Fi&nd what:", "Match &whole words only", "Match &case",
    "Direction", "&Up", "&Down", "&Find Next", "&Replace", "Replace &All", "Re&place with:",
    "Picture:", "Preview", "New Folder", "Folder:", "(None)", "Close",
};

// What the user interface's message boxes show.
const std::array<std::string, kMessageBoxTextCount> kMessageBoxTexts = {
    "Warning", "Error", "Information", "Confirm", "&Yes", "&No", "OK", "Cancel",
    "&Abort", "&Retry", "&Ignore", "&All", "N&o to All", "Yes to &All", "&Help",
};

// savedLocale_ is filled in this order and SavedLocaleEntry pairs the two by index, so a name
// moved here must move there too. Keys 12 to 15 are the month and day lists, the four that Loaded
// adds to a section holding just eleven entries.
const std::array<std::string, kLocaleKeyCount> kLocaleKeys = {
    "Currency String",   "Thousand Separator", "Decimal Separator", "Date Separator",
    "Short Date Format", "Long Date Format",   "Time Separator",    "Time AM String",
    "Time PM String",    "Short Time Format",  "Long Time Format",  "Short Month Names",
    "Long Month Names",  "Short Day Names",    "Long Day Names",
};

// Searched by name and by value. Neither column has duplicates, so the first match is the only
// one.
constexpr std::array<CharsetEntry, kCharsetCount> kCharsets = {{
    {"ANSI_CHARSET", 0},          {"DEFAULT_CHARSET", 1},     {"SYMBOL_CHARSET", 2},
    {"MAC_CHARSET", 77},          {"SHIFTJIS_CHARSET", 128},  {"HANGEUL_CHARSET", 129},
    {"JOHAB_CHARSET", 130},       {"GB2312_CHARSET", 134},    {"CHINESEBIG5_CHARSET", 136},
    {"GREEK_CHARSET", 161},       {"TURKISH_CHARSET", 162},   {"VIETNAMESE_CHARSET", 163},
    {"HEBREW_CHARSET", 177},      {"ARABIC_CHARSET", 178},    {"BALTIC_CHARSET", 186},
    {"RUSSIAN_CHARSET", 204},     {"THAI_CHARSET", 222},      {"EASTEUROPE_CHARSET", 238},
    {"OEM_CHARSET", 255},
}};

// Length of the UTF-8 character at `i` (one byte when it is malformed).
std::size_t CharLength(std::string_view text, std::size_t i) {
  // FlipLetterCase and PadCharacters advance by this length, so it has to be at least 1 or their
  // loops would not end.
  std::size_t next = i;
  NextUtf8CodePoint(text, next);
  return next - i;
}

// Empty names keep their place, so that positions in the joined text still count months or days:
// "Jan", "" and "Mar" give "Jan,,Mar".
template <std::size_t N>
std::string JoinNames(const std::array<std::string, N>& names) {
  return JoinStrings(StringList(names.begin(), names.end()), ",", false);
}

bool ListContains(const StringList& list, std::string_view text) { return i18n_detail::ContainsText1251(list, text); }

// Knows no pattern but %d: the first one becomes `a`, later ones `b`, and all else is copied. "%d
// of %d" with 3 and 5 gives "3 of 5".
std::string Format(const char* pattern, int a, int b) {
  std::string out;
  int arg = 0;
  for (const char* p = pattern; *p; ++p) {
    if (p[0] == '%' && p[1] == 'd') {
      out += std::to_string(arg++ == 0 ? a : b);
      ++p;
    } else {
      out += *p;
    }
  }
  return out;
}

}  // namespace

// These names are not the enumerator names without their prefix: stDlgsCaptions is "Dialogs" here
// and stOtherStrings is "Other". The order must follow TStringsType; a value beyond it makes at()
// throw std::out_of_range.
const char* ExchangeSectionName(TStringsType section) {
  static constexpr std::array<const char*, kSectionCount> kNames = {
      "Captions", "Hints",   "DisplayLabels", "Fonts",       "Multilines", "Dialogs",
      "Strings",  "Other",   "Locales",       "Collections", "CharSets",   "ListView_TreeView_Items",
  };
  return kNames.at(static_cast<std::size_t>(section));
}

// Counts from 1. For 0 the cast wraps to a huge index, so at() throws std::out_of_range instead of
// reading before the table; MessageBoxText and LocaleKey do the same.
const std::string& DialogText(int i) { return kDialogTexts.at(static_cast<std::size_t>(i - 1)); }

// The key is the text without its ampersands. Message-box entries take their key from here
// although their text comes from the other table: number 13 has the key "No To All" and the text
// "N&o to All".
std::string DialogKey(int i) {
  std::string key = DialogText(i);
  std::erase(key, '&');
  return key;
}

const std::string& MessageBoxText(int i) { return kMessageBoxTexts.at(static_cast<std::size_t>(i - 1)); }

const std::string& LocaleKey(int i) { return kLocaleKeys.at(static_cast<std::size_t>(i - 1)); }

const std::array<CharsetEntry, kCharsetCount>& CharsetNames() { return kCharsets; }

// Optional because 0 is a real result, the value of ANSI_CHARSET.
std::optional<int> CharsetByName(std::string_view name, bool ignoreCase) {
  for (const CharsetEntry& c : kCharsets) {
    const std::string_view candidate = c.name;
    if (candidate.size() != name.size()) continue;
    if (ignoreCase ? SameTextAscii(name, candidate) : name == candidate) return c.value;
  }
  return std::nullopt;
}

// Empty for a value that is not in the table.
std::string CharsetName(int value) {
  for (const CharsetEntry& c : kCharsets) {
    if (c.value == value) return c.name;
  }
  return {};
}

// A character that lower-casing changes was a capital and goes out in lower case; the others are
// upper-cased, which leaves digits and signs alone. "Ab1" gives "aB1".
std::string FlipLetterCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    const std::string_view c = text.substr(i, n);
    std::string lower = LowerCaseUtf8(c);
    out += lower != c ? lower : UpperCaseUtf8(c);
    i += n;
  }
  return out;
}

// Lengthens the text by `percent` of its character count, in copies of `fill` spread behind the
// characters. "abcd" with "~" and 50 has 2 copies to place: 2/4 and 2/3 round down to 0, then 2/2
// and 1/1 give one each, so the result is "abc~d~".
std::string PadCharacters(std::string_view text, std::string_view fill, int percent) {
  std::vector<std::string_view> chars;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = CharLength(text, i);
    chars.push_back(text.substr(i, n));
    i += n;
  }
  const auto length = static_cast<long long>(chars.size());
  long long remaining = length * percent / 100;
  std::string out;
  for (long long p = 1; p <= length; ++p) {
    // The divisor is the number of characters left, this one included. It never reaches 0, and at
    // the last character it is 1, so the whole remainder is placed.
    const long long k = remaining / (length - p + 1);
    out += chars[static_cast<std::size_t>(p - 1)];
    for (long long j = 0; j < k; ++j) out += fill;
    remaining -= k;
  }
  return out;
}

const StringList& InitialExcludedProperties() {
  static const StringList names = {
      "Category",  "SecondaryShortCuts",  "HelpKeyword",     "InitialDir",   "HelpKeyword",
      "ActivePage", "ImeName",            "DefaultExt",      "FileName",     "FieldName",
      "PickList",  "DisplayFormat",       "EditMask",        "KeyList",      "LookupDisplayFields",
      "DropDownSpecRow", "TableName",     "DatabaseName",    "IndexName",    "MasterFields",
  };
  return names;
}

// ---------------------------------------------------------------------------------
// Life cycle

TtrCustomLang::TtrCustomLang(TranslatorHost* owner) : owner_(owner) {
  // Checked before SetTranslator, so a refused second translator leaves the first one registered.
  if (owner_ && owner_->Translator()) {
    throw std::runtime_error("Only one TtrCustomLang component per Form/DataModule allowed!");
  }
  langNames_ = {"Language N1"};
  language_ = "Language N1";
  StringList& dialogs = sections_[stDlgsCaptions];
  for (int i = 1; i <= kMessageBoxTextCount; ++i) {
    dialogs.push_back(DialogKey(i) + langDelim_ + MessageBoxText(i) + langDelim_);
  }
  // A snapshot of the locale at construction, from which SavedLocaleEntry later builds default
  // entries. The lists of names are joined with commas to fit into one text each.
  const LocaleSettings& l = ProcessLocale();
  savedLocale_ = {l.CurrencyString,         l.ThousandSeparator,       l.DecimalSeparator,
                  l.DateSeparator,          l.ShortDateFormat,         l.LongDateFormat,
                  l.TimeSeparator,          l.TimeAMString,            l.TimePMString,
                  l.ShortTimeFormat,        l.LongTimeFormat,          JoinNames(l.ShortMonthNames),
                  JoinNames(l.LongMonthNames), JoinNames(l.ShortDayNames), JoinNames(l.LongDayNames)};
  stringsTypes_ = {"TIB_STRINGLIST", "TSTRINGLIST"};
  excludedProperties_ = InitialExcludedProperties();
  if (owner_) {
    ownerWithoutFont_ = !HasProperty(&owner_->Owner(), "Font", {PropertyKind::Class}, "TFont");
    owner_->SetTranslator(this);
  }
}

// Delegates with a null owner, which skips both the one-per-window check and the registration, and
// sets the owner afterwards. The window keeps its own translator, and detached_ makes Loaded stop
// early and SetLanguage change no more than the stored name.
TtrCustomLang::TtrCustomLang(TranslatorHost* owner, TemporaryTag) : TtrCustomLang(nullptr) {
  owner_ = owner;
  detached_ = true;
  if (owner_) ownerWithoutFont_ = !HasProperty(&owner_->Owner(), "Font", {PropertyKind::Class}, "TFont");
}

// Removes the pointers that others hold to this object. The host is reset only when it names this
// translator; a temporary one shares the host without being registered there and must not
// unregister the real one.
TtrCustomLang::~TtrCustomLang() {
  ForgetResourceStringTranslator(this);
  if (dispatcher_) dispatcher_->Unlink(*this);
  if (owner_ && owner_->Translator() == this) owner_->SetTranslator(nullptr);
}

std::unique_ptr<TtrCustomLang> TtrCustomLang::NewTemporary() const {
  return std::unique_ptr<TtrCustomLang>(new TtrCustomLang(owner_, TemporaryTag{}));
}

// Without this override a TtrLang would hand out a temporary of the base class.
std::unique_ptr<TtrCustomLang> TtrLang::NewTemporary() const {
  return std::unique_ptr<TtrCustomLang>(new TtrLang(Owner(), TemporaryTag{}));
}

// Ends loading and makes up for what the setters put off. The order matters: delimiters are
// settled before anything splits entries at them, and the string index is built before the
// dispatcher is linked or texts are applied.
void TtrCustomLang::Loaded() {
  loading_ = false;
  if (detached_ || !owner_) return;
  UpdateDialogCaptions();
  // With this option Lender takes dialog and locale texts from a linked translator, so the own
  // lists are emptied.
  if (options_ & loUseExtCommonStrings) {
    sections_[stDlgsCaptions].clear();
    sections_[stLocales].clear();
  }
  if (langDelim_ == '\t') {
    SetLangDelim(1);
    ReplaceInAllEntries('\t', langDelim_);
  }
  if (HasTabDelimitedData()) ReplaceInAllEntries('\t', langDelim_);
  StringList& locales = sections_[stLocales];
  // Eleven entries cover the keys up to "Long Time Format"; the month and day names are added from
  // the saved locale.
  if (locales.size() == 11) {
    for (int key = 12; key <= kLocaleKeyCount; ++key) locales.push_back(SavedLocaleEntry(key));
  }
  // Splits entries at langDelim_, so it has to follow the tab replacement.
  PruneExcludedEntries();
  BuildStringIndex(*this, stringsIndex_, 0);
  // SetLangDispatcher does not link while loading is on; the link is made here.
  if (dispatcher_) dispatcher_->Link(*this);
  if (isInheritedOwner_) ApplyTranslation();
  if (handleResourceStrings_) BecomeResourceStringTranslator();
}

// The first translator to come keeps the role; a later one returns without replacing it. The index
// is filled before installation, so that the first lookup already finds the strings.
void TtrCustomLang::BecomeResourceStringTranslator() {
  if (ResourceStringTranslator()) return;
  BuildStringIndex(*this, resourceIndex_, resourceLanguageIndex_);
  InstallResourceStringTranslator(this);
}

// stringsIndex_ is built on field 0, the key, and resourceIndex_ on the language the resource
// strings are in. The second is needed only when this translator handles resource strings.
void TtrCustomLang::RebuildStringIndexes() {
  BuildStringIndex(*this, stringsIndex_, 0);
  if (handleResourceStrings_ && owner_) BuildStringIndex(*this, resourceIndex_, resourceLanguageIndex_);
}

// Drops what refers to a component that is being removed. If that component is the dispatcher, the
// link is cut and nothing else is touched.
void TtrCustomLang::Notification(std::string_view componentName, TOperation operation) {
  if (operation != TOperation::opRemove) return;
  if (dispatcher_ && !dispatcher_->Name().empty() && dispatcher_->Name() == componentName) {
    // Its list must not keep this translator once it is gone.
    dispatcher_->Unlink(*this);
    dispatcher_ = nullptr;
    return;
  }
  if (auto i = IndexOfText(doNotTranslate_, componentName)) {
    doNotTranslate_.erase(doNotTranslate_.begin() + static_cast<std::ptrdiff_t>(*i));
  }
  RemoveRemovedComponentEntries(componentName);
  // The dot keeps similar names apart: removing "Edit1" matches "Edit1.Hint" but not
  // "Edit10.Hint".
  const std::string prefix = std::string(componentName) + ".";
  // Runs backwards because Delete shifts the items behind the deleted one.
  for (int i = extended_.Count() - 1; i >= 0; --i) {
    const std::string& id = extended_.Items(i).Identifier;
    if (id.size() >= prefix.size() && SameTextAscii(std::string_view(id).substr(0, prefix.size()), prefix)) {
      extended_.Delete(i);
    }
  }
}

// ---------------------------------------------------------------------------------
// Sections and properties

StringList* TtrCustomLang::GetSectionList(TStringsType section) {
  // stListView_TreeView_Items has a name but no list here. It and values out of range give null,
  // which callers have to test for.
  if (section < stCaptions || section >= stListView_TreeView_Items) return nullptr;
  return &sections_[static_cast<std::size_t>(section)];
}

const StringList* TtrCustomLang::GetSectionList(TStringsType section) const {
  return const_cast<TtrCustomLang*>(this)->GetSectionList(section);
}

// Takes the name without its "st", in either ASCII case: "captions" finds stCaptions. The result
// is null for an unknown name and also for the section that has no list.
StringList* TtrCustomLang::FindSectionList(std::string_view name) {
  for (int s = 0; s < kSectionCount; ++s) {
    const auto section = static_cast<TStringsType>(s);
    if (SameTextAscii(std::string_view(SectionName(section)).substr(2), name)) return GetSectionList(section);
  }
  return nullptr;
}

// Replaces a whole section and shows the result. A section without a list, or the section's own
// list passed in, changes nothing; dialog captions are stored without applying them.
void TtrCustomLang::SetSectionList(TStringsType section, const StringList& list) {
  StringList* own = GetSectionList(section);
  if (!own || own == &list) return;
  *own = list;
  if (section == stDlgsCaptions) return;
  // The lookups go through the indexes: they follow the new strings.
  if (section == stStrings && !loading_) RebuildStringIndexes();
  sectionForChange_ = section;
  ApplyTranslation();
}

// Writes one language's text into the first entry with this key, ignoring ASCII case. For the
// strings section both indexes are updated as well, since lookups go through them and would
// otherwise return the old text. An unknown key adds no entry to the list.
void TtrCustomLang::SetEntryText(StringList& list, std::string_view text, int language, std::string_view key) {
  if (&list == &sections_[stStrings]) {
    stringsIndex_.PutText(key, language, text);
    resourceIndex_.PutText(key, language, text);
  }
  for (std::string& entry : list) {
    if (!SameTextAscii(EntryKey(entry, langDelim_), key)) continue;
    SetLanguageField(entry, langDelim_, language, text);
    return;
  }
}

void TtrCustomLang::SetListEntryText(StringList& list, std::string_view text, int language, std::string_view key) {
  SetEntryText(list, text, language, key);
}

// Fewer languages cut the surplus texts out of the entries for good; more languages add default
// names and, outside loading, empty fields in three sections.
void TtrCustomLang::SetNumOfLanguages(int n) {
  if (n < 1) {
    throw ELanguageError(std::to_string(n) +
                         " - is not a valid property value !\rValue must be more than ZERO !");
  }
  if (n == numOfLanguages_) return;
  if (n < numOfLanguages_) {
    // Keep the key and n texts, each followed by its delimiter.
    for (StringList& list : sections_) {
      for (std::string& entry : list) {
        std::size_t pos = 0;
        int found = 0;
        // Finds the end of the (n+1)-th delimiter. With n = 1, "key D a D b D" is cut behind the
        // second D and becomes "key D a D"; an entry with fewer delimiters stays whole.
        while (found < n + 1) {
          pos = entry.find(langDelim_, pos);
          if (pos == std::string::npos) break;
          ++found;
          ++pos;
        }
        if (found == n + 1) entry.resize(pos);
      }
    }
  }
  numOfLanguages_ = n;
  // New names continue the numbering: growing from 1 to 3 adds "Language N2" and "Language N3".
  while (langNames_.size() < static_cast<std::size_t>(n)) {
    langNames_.push_back("Language N" + std::to_string(langNames_.size() + 1));
  }
  langNames_.resize(static_cast<std::size_t>(n));
  if (!loading_) {
    PadEntries(stStrings);
    PadEntries(stDlgsCaptions);
    PadEntries(stLocales);
    // Rebuilt because entries of the strings section may have been cut or padded.
    RebuildStringIndexes();
  }
}

// Switches the language shown. A number out of range throws, but is ignored while loading. The
// number already active returns at once, without applying anything again.
void TtrCustomLang::SetActiveLanguage(int n) {
  if (n == activeLanguage_) return;
  if (n < 1 || n > numOfLanguages_) {
    if (loading_) return;
    throw ELanguageError(Format("%d - is not a valid property value!\rValue must be within [1..%d]!", n,
                                numOfLanguages_));
  }
  sectionForChange_ = -1;
  // Runs while activeLanguage_ still holds the old number, so the texts are collected for the
  // language being left.
  if (Designing() && (dispatcher_ || !loading_)) CollectTranslations();
  bool cursorChanged = false;
  int savedCursor = 0;
  // A changingCursor_ of -1 means no cursor change. A screen cursor other than 0 was set by
  // somebody else and is left alone.
  if (changingCursor_ != -1 && owner_ && owner_->ScreenCursor() == 0) {
    savedCursor = owner_->ScreenCursor();
    owner_->SetScreenCursor(changingCursor_);
    cursorChanged = true;
  }
  try {
    // Set before ApplyTranslation, which works for the active language. If it throws, the cursor
    // is put back and the exception goes on to the caller.
    activeLanguage_ = n;
    if (!loading_ && langNames_.size() >= static_cast<std::size_t>(n)) {
      language_ = langNames_[static_cast<std::size_t>(n - 1)];
    }
    if (dispatcher_ || !loading_) ApplyTranslation();
  } catch (...) {
    if (cursorChanged) owner_->SetScreenCursor(savedCursor);
    throw;
  }
  if (cursorChanged) owner_->SetScreenCursor(savedCursor);
}

// Outside design time this only stores the options; Loaded empties the two lists when the option
// is already on at the end of loading.
void TtrCustomLang::SetOptions(TtrLangOptions options) {
  options_ = options;
  if ((options_ & loUseExtCommonStrings) && Designing()) {
    sections_[stDlgsCaptions].clear();
    sections_[stLocales].clear();
  }
}

// Leaves the old dispatcher before taking the new one; null just leaves. While loading, the
// language settings are copied from the dispatcher and the link waits for Loaded.
void TtrCustomLang::SetLangDispatcher(TtrLangDispatcher* dispatcher) {
  if (dispatcher_ && dispatcher_ != dispatcher) dispatcher_->Unlink(*this);
  dispatcher_ = dispatcher;
  if (!dispatcher_) return;
  if (loading_) {
    numOfLanguages_ = dispatcher_->NumOfLanguages();
    defaultLanguage_ = dispatcher_->DefaultLanguage();
    useDefaultLanguage_ = dispatcher_->UseDefaultLanguage();
  } else if (!detached_ && owner_) {
    dispatcher_->Link(*this);
  }
}

// Tells which translator supplies a section's texts. The list is recognised by its address, so the
// caller must pass a member of sections_ and not a copy. `borrowed` tells the two cases apart:
// false comes with this translator, true with a linked one or null.
const TtrCustomLang* TtrCustomLang::Lender(const StringList& list, bool& borrowed) const {
  int section = -1;
  if (&list == &sections_[stDlgsCaptions] || &list == &sections_[stLocales]) {
    if (options_ & loUseExtCommonStrings) section = &list == &sections_[stLocales] ? stLocales : stDlgsCaptions;
  } else if (&list == &sections_[stStrings] && (options_ & loUseExtUDStrings)) {
    section = stStrings;
  }
  borrowed = section >= 0;
  if (!borrowed) return this;
  if (!dispatcher_) return nullptr;
  // The first linked translator with entries in the section is taken, so the order of linking
  // decides between several.
  for (const TtrCustomLang* t : dispatcher_->Linked()) {
    if (!t->sections_[static_cast<std::size_t>(section)].empty()) return t;
  }
  return nullptr;
}

bool TtrCustomLang::TestModeOn() const { return dispatcher_ && dispatcher_->TestModeInfo().Active; }

// An empty result means no test text: test mode is off, the first language is active or there is
// nothing to transform. TestModeOn also ensures that dispatcher_ is not null below.
std::string TtrCustomLang::TestModeTextOf(std::string_view languageOneText) const {
  if (!TestModeOn() || activeLanguage_ <= 1 || languageOneText.empty()) return {};
  return dispatcher_->TestModeText(languageOneText);
}

// The number of languages follows the length of the list. Unlike SetNumOfLanguages, this neither
// cuts nor pads the entries.
void TtrCustomLang::SetLangNames(const StringList& names) {
  if (&names == &langNames_) return;
  langNames_ = names;
  if (activeLanguage_ >= 1 && static_cast<std::size_t>(activeLanguage_) <= langNames_.size()) {
    language_ = langNames_[static_cast<std::size_t>(activeLanguage_ - 1)];
  }
  numOfLanguages_ = static_cast<int>(langNames_.size());
}

// Selects a language by name. After loading, the name has to be in langNames_; while loading, an
// unknown one is appended instead of refused.
void TtrCustomLang::SetLanguage(const std::string& name) {
  if (name == language_) return;
  std::optional<std::size_t> position = IndexOfText(langNames_, name);
  if (!position) {
    if (!loading_) throw ELanguageError("Language name shall be included in LangNames property!");
    langNames_.push_back(name);
    position = langNames_.size() - 1;
  }
  language_ = name;
  // Positions count from 0 and languages from 1. While loading, or when detached, only the name is
  // stored.
  if (!loading_ && !detached_) SetActiveLanguage(static_cast<int>(*position) + 1);
}

void TtrCustomLang::SetLangDelim(int delimiter) {
  // Entries are UTF-8: only an ASCII byte other than NUL can separate their fields.
  if (delimiter < 1 || delimiter > 127) {
    throw ELanguageError(Format("%d - is not a valid property value!\rValue must be within [1..%d]!",
                                delimiter, 127));
  }
  const char d = static_cast<char>(delimiter);
  if (d == langDelim_) return;
  // While loading, entries are left as they are and only the setting changes; afterwards the
  // stored entries have to follow or they could no longer be split.
  if (!loading_) ReplaceInAllEntries(langDelim_, d);
  langDelim_ = d;
}

// Turning this on fills an empty locale section with the saved locale; existing entries are kept,
// also when it is turned off.
void TtrCustomLang::SetChangeLocales(bool on) {
  if (on == changeLocales_) return;
  changeLocales_ = on;
  StringList& locales = sections_[stLocales];
  if (on && locales.empty()) {
    for (int key = 1; key <= kLocaleKeyCount; ++key) locales.push_back(SavedLocaleEntry(key));
  }
}

void TtrCustomLang::SetNeedAllDlgs(bool on) {
  if (on == needAllDlgs_) return;
  needAllDlgs_ = on;
  // While loading the list is not touched; Loaded calls UpdateDialogCaptions itself.
  if (!loading_) UpdateDialogCaptions();
}

// Passing the own list skips the copy but still applies it, so a caller may edit the list in place
// and hand it back.
void TtrCustomLang::SetDoNotTranslate(const StringList& names) {
  if (&names != &doNotTranslate_) doNotTranslate_ = names;
  if (!loading_) ApplyDoNotTranslate();
}

void TtrCustomLang::SetExcludedProperties(const StringList& names) {
  if (&names == &excludedProperties_) return;
  excludedProperties_ = names;
  if (!loading_) {
    // Entries that are now excluded go first; collecting afterwards brings in properties that are
    // no longer excluded.
    PruneExcludedEntries();
    CollectTranslations();
  }
}

void TtrCustomLang::SetSmartExcludeProps(const StringList& names) {
  if (&names == &smartExcludeProps_) return;
  smartExcludeProps_ = names;
  if (!loading_) CollectTranslations();
}

void TtrCustomLang::SetStringsTypes(const StringList& names) {
  if (&names == &stringsTypes_) return;
  stringsTypes_ = names;
  if (!loading_) CollectTranslations();
}

void TtrCustomLang::SetResourceLanguageIndex(int index) {
  if (index == resourceLanguageIndex_) return;
  // The range is not checked while loading, when the number of languages may not be set yet.
  if (!loading_ && (index < 1 || index > numOfLanguages_)) {
    throw ELanguageError(Format("%d - is not a valid property value!\rValue must be within [1..%d]!", index,
                                numOfLanguages_));
  }
  resourceLanguageIndex_ = index;
  if (!loading_) {
    // The entries stay the same; only the field they are sorted by changes, so the index is sorted
    // again rather than rebuilt.
    resourceIndex_.SetSortId(index);
    resourceIndex_.Resort();
  }
}

// A number out of range is ignored without an exception. The limit is the current number of
// languages, so that has to be set first.
void TtrCustomLang::SetDefaultLanguage(int language) {
  if (language >= 1 && language <= numOfLanguages_) defaultLanguage_ = language;
}

void TtrCustomLang::SetAutoSkipEmpties(bool on) {
  if (on == autoSkipEmpties_) return;
  autoSkipEmpties_ = on;
  if (on && !loading_) CollectTranslations();
}

bool TtrCustomLang::IsStringsType(std::string_view className) const { return ListContains(stringsTypes_, className); }

// A property is excluded for every component through excludedProperties_, or for one component
// through a "Component.Property" pair in smartExcludeProps_. "Name" is excluded whatever the lists
// hold.
bool TtrCustomLang::IsPropertyExcluded(std::string_view componentName, std::string_view propertyName) const {
  if (propertyName == "Name") return true;
  if (ListContains(excludedProperties_, propertyName)) return true;
  std::string pair(componentName);
  pair += '.';
  pair += propertyName;
  return ListContains(smartExcludeProps_, pair);
}

bool TtrCustomLang::OwnerTranslatable() const {
  return owner_ && !ListContains(doNotTranslate_, OwnerClassName());
}

// True only when the property exists, is of one of the given kinds and, if a type name is given,
// has that type in either ASCII case. A null object gives false.
bool TtrCustomLang::HasProperty(HostObject* object, std::string_view name,
                                std::initializer_list<PropertyKind> kinds, std::string_view typeName) {
  if (!object) return false;
  HostProperty* p = object->FindProperty(name);
  if (!p || std::find(kinds.begin(), kinds.end(), p->Kind()) == kinds.end()) return false;
  return typeName.empty() || SameTextAscii(p->TypeName(), typeName);
}

// Reads string properties only; a null object, an absent property and one of another kind all give
// an empty text.
std::string TtrCustomLang::GetPropertyText(HostObject* object, std::string_view name) {
  HostProperty* p = object ? object->FindProperty(name) : nullptr;
  return p && p->Kind() == PropertyKind::String ? p->Text() : std::string();
}

void TtrCustomLang::SetPropertyText(HostObject* object, std::string_view name, const std::string& text) {
  HostProperty* p = object ? object->FindProperty(name) : nullptr;
  if (p && p->Kind() == PropertyKind::String) p->SetText(text);
}

namespace {
// Null when the component, its property "Font" or the object behind it is missing, or when that
// object is no font, so both callers below test just one pointer.
HostFont* FontOf(HostObject* component) {
  HostProperty* p = component ? component->FindProperty("Font") : nullptr;
  HostObject* o = p && p->Kind() == PropertyKind::Class ? p->Object() : nullptr;
  return o ? o->AsFont() : nullptr;
}
}  // namespace

std::string TtrCustomLang::GetFontName(HostObject* component) {
  HostFont* f = FontOf(component);
  return f ? f->FaceName() : std::string();
}

// A component without a font gives 0, which is also the value of ANSI_CHARSET; the result does not
// tell the two apart.
int TtrCustomLang::GetFontCharset(HostObject* component) {
  HostFont* f = FontOf(component);
  return f ? f->Charset() : 0;
}

// ---------------------------------------------------------------------------------
// Steps of loading and of the setters

std::string TtrCustomLang::SavedLocaleEntry(int key) const {
  return LocaleKey(key) + langDelim_ + savedLocale_[static_cast<std::size_t>(key - 1)] + langDelim_;
}

// Brings the dialog list to the size needAllDlgs_ asks for. A list that already has the right
// extent is left alone, translations included.
void TtrCustomLang::UpdateDialogCaptions() {
  StringList& dialogs = sections_[stDlgsCaptions];
  if (needAllDlgs_ && dialogs.size() < static_cast<std::size_t>(kDialogTextCount)) {
    // Continues behind the present entries, which are taken to be the first ones of the table in
    // its order. With 15 entries it starts at number 16.
    for (int i = static_cast<int>(dialogs.size()) + 1; i <= kDialogTextCount; ++i) {
      const std::string& text = i <= kMessageBoxTextCount ? MessageBoxText(i) : DialogText(i);
      dialogs.push_back(DialogKey(i) + langDelim_ + text + langDelim_);
    }
  } else if (!needAllDlgs_ && dialogs.size() == static_cast<std::size_t>(kDialogTextCount)) {
    // Only a list of exactly the full size is cut down, to the entries whose keys belong to
    // message boxes.
    StringList keys;
    for (int i = 1; i <= kMessageBoxTextCount; ++i) keys.push_back(DialogKey(i));
    std::erase_if(dialogs, [&](const std::string& e) { return !ListContains(keys, EntryKey(e, langDelim_)); });
  }
}

void TtrCustomLang::PruneExcludedEntries() {
  auto excluded = [&](std::string_view name) { return ListContains(excludedProperties_, name); };
  // Some sections hold a single property, so excluding that property empties them whole. Excluding
  // "Font" takes the character sets along.
  if (excluded("Caption")) sections_[stCaptions].clear();
  if (excluded("Hint")) sections_[stHints].clear();
  if (excluded("DisplayLabel")) sections_[stDisplayLabels].clear();
  if (excluded("Font")) {
    sections_[stFonts].clear();
    sections_[stCharSets].clear();
  }
  if (excluded("Charset")) sections_[stCharSets].clear();

  // Fields of an entry split at any of `separators`; missing ones are empty.
  auto field = [](std::string_view entry, std::string_view separators, int n) -> std::string_view {
    std::size_t start = 0;
    for (int k = 1; k < n; ++k) {
      std::size_t p = entry.find_first_of(separators, start);
      if (p == std::string_view::npos) return {};
      start = p + 1;
    }
    // Without a further separator the count becomes very large, and substr stops at the end of the
    // entry.
    return entry.substr(start, entry.find_first_of(separators, start) - start);
  };
  // Each character is a separator of its own: "Memo1.Lines D text D" has "Memo1" as part 1 and
  // "Lines" as part 2.
  const std::string dotted = std::string(".") + langDelim_;
  const std::string indexed = std::string(".[") + langDelim_;
  for (TStringsType s : {stMultiLines, stOtherStrings}) {
    std::erase_if(sections_[s], [&](const std::string& e) {
      return IsPropertyExcluded(field(e, dotted, 1), field(e, dotted, 2));
    });
  }
  std::erase_if(sections_[stCollections], [&](const std::string& e) {
    // For "Grid1.Columns[0].Title D text D" the parts are "Grid1", "Columns", "0]" and "Title", so
    // the entry goes when either the collection or the property of its item is excluded.
    return IsPropertyExcluded(field(e, indexed, 1), field(e, indexed, 2)) ||
           IsPropertyExcluded(field(e, indexed, 1), field(e, indexed, 4));
  });
}

// Goes through the extended items as well as the sections, since both are split at the same
// delimiter. Every occurrence is replaced, wherever it stands in the entry.
void TtrCustomLang::ReplaceInAllEntries(char from, char to) {
  for (StringList& list : sections_) {
    for (std::string& entry : list) std::replace(entry.begin(), entry.end(), from, to);
  }
  for (TtrExtendedItem& item : extended_) std::replace(item.Values.begin(), item.Values.end(), from, to);
}

// Puts saved language settings back directly. The setters would cut entries or apply texts on the
// way.
void TtrCustomLang::RestoreLanguages(Languages l) {
  langNames_ = std::move(l.names);
  numOfLanguages_ = l.count;
  language_ = std::move(l.language);
  fixedLanguages_ = std::move(l.fixed);
}

// Looks at the first entry of four sections only. In dialog and locale texts one tab is enough; in
// captions and hints the count must be that of a full entry, 3 for two languages, so a text that
// merely contains a tab is not taken for delimited data.
bool TtrCustomLang::HasTabDelimitedData() const {
  auto first = [&](TStringsType s) -> std::string_view {
    const StringList& l = sections_[static_cast<std::size_t>(s)];
    return l.empty() ? std::string_view() : std::string_view(l.front());
  };
  auto tabs = [](std::string_view e) { return std::count(e.begin(), e.end(), '\t'); };
  return tabs(first(stDlgsCaptions)) > 0 || tabs(first(stLocales)) > 0 ||
         tabs(first(stCaptions)) == numOfLanguages_ + 1 || tabs(first(stHints)) == numOfLanguages_ + 1;
}

// Adds empty fields until each entry has one delimiter more than there are languages. For two
// languages, "OK D OK D" has 2 of 3 and becomes "OK D OK D D".
void TtrCustomLang::PadEntries(TStringsType section) {
  const auto wanted = static_cast<std::ptrdiff_t>(numOfLanguages_) + 1;
  for (std::string& entry : sections_[static_cast<std::size_t>(section)]) {
    const std::ptrdiff_t have = std::count(entry.begin(), entry.end(), langDelim_);
    if (have < wanted) entry.append(static_cast<std::size_t>(wanted - have), langDelim_);
  }
}

// ---------------------------------------------------------------------------------
// Translation data

void TtrCustomLang::ReadTranslationData(std::string_view payload) {
  // The data ends at the first NUL; whatever follows is dropped.
  payload = payload.substr(0, payload.find('\0'));
  const StringList lines = ParseListText(Cp1251ToUtf8(payload));

  std::unordered_map<std::string, TStringsType, FoldHash, FoldEqual> headers;
  for (int s = 0; s < kSectionCount; ++s) {
    headers.emplace(SectionName(static_cast<TStringsType>(s)), static_cast<TStringsType>(s));
  }
  // Matches entries whose whole key is the owner's class name; a key that goes on after the class
  // name does not fit, because the delimiter has to follow.
  const std::string ownerPrefix = owner_ ? OwnerClassName() + langDelim_ : std::string();
  const std::string delimiter(1, langDelim_);

  StringList* list = nullptr;
  bool inSection = false;
  // The window's own entries go to the front, each in front of the one before;
  // collected apart so that a long section is not shifted for every one of them.
  StringList front;
  // Moves the collected entries to the front in reverse. Own entries A and B with another entry C
  // end up as B, A, C. It has to run at every header and once more after the last line.
  auto finishSection = [&] {
    if (list && !front.empty()) {
      std::reverse(front.begin(), front.end());
      list->insert(list->begin(), std::make_move_iterator(front.begin()), std::make_move_iterator(front.end()));
    }
    front.clear();
  };
  for (const std::string& line : lines) {
    if (auto h = headers.find(std::string_view(line)); h != headers.end()) {
      finishSection();
      list = FindSectionList(std::string_view(SectionName(h->second)).substr(2));
      // A section named in the data replaces the present list, one that is absent keeps it. For an
      // inherited window nothing is cleared, because the data is laid over the inherited entries.
      if (list && !isInheritedOwner_) list->clear();
      inSection = true;
      continue;
    }
    // Skips lines before the first header and lines of a section that has no list.
    if (!inSection || !list) continue;
    std::string entry = UnescapeLineBreaks(line);
    const bool ownEntry = owner_ && entry.starts_with(ownerPrefix);
    if (isInheritedOwner_) {
      finishSection();
      // Merging keeps inherited texts wherever the read entry has an empty field; an entry with a
      // new key is added.
      int found = FindTranslationEntry(*list, entry, delimiter);
      if (found >= 0) {
        std::string& old = (*list)[static_cast<std::size_t>(found)];
        old = MergeTranslationEntries(old, entry, delimiter);
      } else if (ownEntry) {
        list->insert(list->begin(), std::move(entry));
      } else {
        list->push_back(std::move(entry));
      }
    } else if (ownEntry) {
      front.push_back(std::move(entry));
    } else {
      list->push_back(std::move(entry));
    }
  }
  finishSection();
}

// Collects the whole payload before writing, so an entry that cannot be stored fails with nothing
// written to `out`.
Status TtrCustomLang::WriteTranslationData(std::ostream& out) const {
  std::string payload;
  for (int s = 0; s < kSectionCount; ++s) {
    const auto section = static_cast<TStringsType>(s);
    const StringList* list = GetSectionList(section);
    if (!list) continue;
    // The header is written for an empty list too, so that reading the data back empties that
    // section.
    payload += SectionName(section);
    payload += "\r\n";
    for (const std::string& entry : *list) {
      const std::string escaped = EscapeLineBreaks(entry);
      std::string bytes = Utf8ToCp1251(escaped);
      // A NUL would end the data when it is read, and a character that does not survive the
      // conversion both ways would come back changed.
      if (escaped.find('\0') != std::string::npos || Cp1251ToUtf8(bytes) != escaped) {
        return Status::Error("The translation data cannot be written: the entry \"" +
                             std::string(EntryKey(entry, langDelim_)) + "\" of " + SectionName(section) +
                             " holds a character that Windows-1251 text cannot hold.");
      }
      payload += bytes;
      payload += "\r\n";
    }
  }
  // Flushed before the test, so that an error the stream meets only while flushing is reported as
  // well.
  out.write(payload.data(), static_cast<std::streamsize>(payload.size()));
  out.flush();
  if (!out) return Status::Error("The translation data was not written completely.");
  return Status::Ok();
}

// Tells whether the window has texts of its own to store. Without an ancestor it does; with
// inherited data switched on it does not. Otherwise one section that differs is enough, and a
// different order of the same entries counts as a difference.
bool TtrCustomLang::HasTranslationData(const TtrCustomLang* ancestor) const {
  if (!ancestor) return true;
  if (useInheritedData_) return false;
  auto text = [](const StringList& l) {
    std::string t;
    for (const std::string& e : l) t += e + "\r\n";
    return t;
  };
  for (int s = 0; s < kSectionCount; ++s) {
    const StringList* mine = GetSectionList(static_cast<TStringsType>(s));
    const StringList* theirs = ancestor->GetSectionList(static_cast<TStringsType>(s));
    if (mine && theirs && text(*mine) != text(*theirs)) return true;
  }
  return false;
}

// Both callers switch loading on first, so these setters store their values without collecting or
// applying anything.
void SetStoredProperties(TtrCustomLang& t) {
  t.SetVersion(TtrCustomLang::kVersion);
  t.SetStringsTypes({"TIB_STRINGLIST", "TSTRINGLIST"});
  t.SetNumOfLanguages(2);
  t.SetLangDelim(1);
  t.SetLangNames({"Language N1", "Language N2"});
  t.SetLanguage("Language N1");
  t.SetExcludedProperties(InitialExcludedProperties());
}

// Creates the translator and takes it through loading in the order Loaded relies on: properties,
// then data. A null resource or one that cannot be unwrapped is no error; the translator then
// starts with the message-box texts from its constructor.
std::unique_ptr<TtrLang> LoadStoredTranslator(TranslatorHost& host, const std::string* resource) {
  auto t = std::make_unique<TtrLang>(&host);
  t->BeginLoading();
  SetStoredProperties(*t);
  if (resource) {
    // The payload is a view into the resource, which therefore has to stay alive until it has been
    // read.
    if (std::optional<std::string_view> payload = UnwrapTranslationData(*resource)) {
      t->ReadTranslationData(*payload);
    }
  }
  t->Loaded();
  return t;
}

}  // namespace tarv
