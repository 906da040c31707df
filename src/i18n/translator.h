#pragma once
// The translator every window carries: for each translatable text of the window one
// text per language, in sections, and the writing of the active language into the
// window's components.
//
// Life of a translator: the window makes it (one per window), sets its stored
// properties and reads its translation data while loading, calls Loaded, and then
// sets ActiveLanguage, which writes that language into the window (ApplyTranslation:
// owner's caption and hint, then each section through PruneSection and ApplySection).
#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/host.h"
#include "i18n/translation_data.h"
#include "platform/status.h"
#include "platform/string_list.h"

namespace tarv {

// The translator's own errors (invalid property values).
class ELanguageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum TTranslateType { ttNoChange, ttGetDefault };

enum TtrLangOption : unsigned { loUseExtUDStrings = 1u << 0, loUseExtCommonStrings = 1u << 1 };
using TtrLangOptions = unsigned;

enum class TOperation { opInsert, opRemove };

inline constexpr int kDialogTextCount = 83;
inline constexpr int kMessageBoxTextCount = 15;
inline constexpr int kLocaleKeyCount = 15;
inline constexpr int kCharsetCount = 19;

// Dialog text i (1..83); its key is the text without "&".
const std::string& DialogText(int i);
std::string DialogKey(int i);
// The message-box title and button texts 1..15 the user interface shows.
const std::string& MessageBoxText(int i);
// Locale keys 1..15 ("Currency String" … "Long Day Names").
const std::string& LocaleKey(int i);
// Character-set names and values; the value of a name (exact, or ASCII case
// ignored), none for other texts.
struct CharsetEntry {
  const char* name;
  int value;
};
const std::array<CharsetEntry, kCharsetCount>& CharsetNames();
std::optional<int> CharsetByName(std::string_view name, bool ignoreCase);
// The name of a character-set value; empty for values without one.
std::string CharsetName(int value);

// Letters swap case, other characters stay.
std::string FlipLetterCase(std::string_view text);
// Trunc(length × percent ÷ 100) fill characters spread over the text, the larger
// shares at the end: abc, "*", 100 gives a*b*c*.
std::string PadCharacters(std::string_view text, std::string_view fill, int percent);

class TtrCustomLang {
 public:
  static constexpr const char* kVersion = "6.1.0.1";

  // Throws std::runtime_error when the owner already carries a translator.
  explicit TtrCustomLang(TranslatorHost* owner);
  virtual ~TtrCustomLang();
  TtrCustomLang(const TtrCustomLang&) = delete;
  TtrCustomLang& operator=(const TtrCustomLang&) = delete;

  TranslatorHost* Owner() const { return owner_; }

  // Loading state: setters store without applying or raising for names; Loaded ends it.
  void BeginLoading() { loading_ = true; }
  bool Loading() const { return loading_; }
  virtual void Loaded();
  // A component of the window was inserted or removed.
  void Notification(std::string_view componentName, TOperation operation);
  // A temporary translator of a file loader: it never applies and ignores Loaded.
  bool Detached() const { return detached_; }
  void SetDetached(bool on) { detached_ = on; }

  // Sections; none for stListView_TreeView_Items.
  virtual StringList* GetSectionList(TStringsType section);
  const StringList* GetSectionList(TStringsType section) const;
  // By name without "st", ASCII case ignored ("captions").
  StringList* FindSectionList(std::string_view name);
  // The setters of the lists: copy, then apply that section (DlgsCaptions: copy only).
  void SetSectionList(TStringsType section, const StringList& list);

  int NumOfLanguages() const { return numOfLanguages_; }
  void SetNumOfLanguages(int n);
  int ActiveLanguage() const { return activeLanguage_; }
  void SetActiveLanguage(int n);
  const StringList& LangNames() const { return langNames_; }
  void SetLangNames(const StringList& names);
  const std::string& Language() const { return language_; }
  void SetLanguage(const std::string& name);
  char LangDelim() const { return langDelim_; }
  // An ASCII byte 1..127 (entries are UTF-8); others raise ELanguageError.
  void SetLangDelim(int delimiter);
  bool ChangeLocales() const { return changeLocales_; }
  void SetChangeLocales(bool on);
  TTranslateType TranslateType() const { return translateType_; }
  void SetTranslateType(TTranslateType type) { translateType_ = type; }
  TtrLangOptions Options() const { return options_; }
  void SetOptions(TtrLangOptions options) { options_ = options; }
  bool NeedAllDlgs() const { return needAllDlgs_; }
  void SetNeedAllDlgs(bool on);
  std::int16_t ChangingCursor() const { return changingCursor_; }
  void SetChangingCursor(std::int16_t cursor) { changingCursor_ = cursor; }
  const StringList& DoNotTranslate() const { return doNotTranslate_; }
  void SetDoNotTranslate(const StringList& names);
  const StringList& ExcludedProperties() const { return excludedProperties_; }
  void SetExcludedProperties(const StringList& names);
  const StringList& SmartExcludeProps() const { return smartExcludeProps_; }
  void SetSmartExcludeProps(const StringList& names);
  const StringList& StringsTypes() const { return stringsTypes_; }
  void SetStringsTypes(const StringList& names);
  bool DoRaiseExceptions() const { return doRaiseExceptions_; }
  void SetDoRaiseExceptions(bool on) { doRaiseExceptions_ = on; }
  const std::string& Version() const { return version_; }
  void SetVersion(const std::string&) { version_ = kVersion; }
  bool IsInheritedOwner() const { return isInheritedOwner_; }
  void SetIsInheritedOwner(bool on) { isInheritedOwner_ = on; }
  bool UseInheritedData() const { return useInheritedData_; }
  void SetUseInheritedData(bool on) { useInheritedData_ = on; }
  bool HandleResourceStrings() const { return handleResourceStrings_; }
  void SetHandleResourceStrings(bool on) { handleResourceStrings_ = on; }
  int ResourceLanguageIndex() const { return resourceLanguageIndex_; }
  void SetResourceLanguageIndex(int index);
  bool TranslateExtendedFirst() const { return translateExtendedFirst_; }
  void SetTranslateExtendedFirst(bool on) { translateExtendedFirst_ = on; }
  bool UseDefaultLanguage() const { return useDefaultLanguage_; }
  void SetUseDefaultLanguage(bool on) { useDefaultLanguage_ = on; }
  int DefaultLanguage() const { return defaultLanguage_; }
  void SetDefaultLanguage(int language);
  bool AutoSkipEmpties() const { return autoSkipEmpties_; }
  void SetAutoSkipEmpties(bool on);
  // Fired after every application of a language.
  std::function<void(TtrCustomLang&)> OnChangeLanguage;

  virtual bool IsStringsType(std::string_view className) const;
  bool IsPropertyExcluded(std::string_view componentName, std::string_view propertyName) const;
  bool OwnerTranslatable() const;

  // Published-property access on a host object; nothing happens for a null object or
  // a missing property.
  static bool HasProperty(HostObject* object, std::string_view name,
                          std::initializer_list<PropertyKind> kinds, std::string_view typeName = {});
  static std::string GetPropertyText(HostObject* object, std::string_view name);
  static void SetPropertyText(HostObject* object, std::string_view name, const std::string& text);
  static std::string GetFontName(HostObject* component);
  static int GetFontCharset(HostObject* component);

  // Writes the active language into the window.
  virtual void ApplyTranslation();
  void ApplySection(StringList& list, TStringsType section);
  // Moves entries of missing components to the parked entries (and drops entries
  // that cannot apply) before a section is applied.
  void PruneSection(StringList& list, TStringsType section);
  // The active language's text of the entry at an index (language 1's when empty and
  // `fallBack`); empty outside the list.
  std::string GetEntryText(const StringList& list, int index, bool fallBack) const;
  // The language's text of the first entry with that key (ASCII case ignored).
  std::string FindEntryText(const StringList& list, std::string_view key, int language) const;
  const StringList& ParkedEntries() const { return parked_; }
  // The character set of the window's texts, set by every application (0 before).
  int WideTextCharset() const { return wideTextCharset_; }

  // The translation data: Windows-1251 lines, a header per section, then its entries.
  void ReadTranslationData(std::string_view payload);
  // Fails on a text Windows-1251 cannot hold and on a stream that takes fewer bytes.
  Status WriteTranslationData(std::ostream& out) const;
  // Whether a window with that ancestor's translator (null: none) stores the data.
  bool HasTranslationData(const TtrCustomLang* ancestor) const;

 protected:
  // Gathers the window's current texts into the sections, for editing translation
  // data. The running windows never edit theirs, so nothing is gathered yet.
  virtual void CollectTranslations() {}

 private:
  class Pass;
  friend class Pass;

  // Views into the entry at `index`.
  std::string_view EntryText(const StringList& list, std::size_t index) const;
  std::string_view EntryTextView(const StringList& list, int index, bool fallBack) const;
  HostObject* FindComponent(std::string_view name) const;
  HostObject& OwnerObject() const { return owner_->Owner(); }
  std::string OwnerClassName() const { return owner_->Owner().ClassName(); }
  void ApplyOwnerTexts();
  void ApplyOwnerFont();
  // `component`: the one the key names, when pruning found it.
  void ApplyEntry(StringList& list, std::size_t index, TStringsType section, HostObject* component);
  void ApplyFont(HostObject& component, std::string_view componentName, HostProperty& property,
                 std::string_view text);
  void ApplyLines(HostObject& component, HostProperty& property, std::string_view subProperty,
                  std::string_view text);
  void ApplyString(HostObject& component, HostProperty& property, std::string_view subProperty,
                   TStringsType section, std::string_view text);
  void ApplyLocale(std::string_view key, std::string_view text);
  void ApplyCollections(StringList& list);
  // Applies one collection entry; false when the entry is to be deleted.
  bool ApplyCollectionEntry(const std::string& entry, std::size_t index, const StringList& list,
                            HostObject* component);
  void PruneCollections(StringList& list, std::vector<HostObject*>& found);

  void UpdateDialogCaptions();
  void PruneExcludedEntries();
  void ReplaceInAllEntries(char from, char to);
  bool HasTabDelimitedData() const;
  void PadEntries(TStringsType section);
  std::string SavedLocaleEntry(int key) const;

  TranslatorHost* owner_ = nullptr;
  bool loading_ = false;
  bool detached_ = false;
  std::array<StringList, kSectionCount - 1> sections_;
  int numOfLanguages_ = 1;
  int activeLanguage_ = 1;
  StringList langNames_;
  std::string language_;
  char langDelim_ = '\x01';
  bool changeLocales_ = false;
  TTranslateType translateType_ = ttNoChange;
  TtrLangOptions options_ = 0;
  bool needAllDlgs_ = false;
  std::int16_t changingCursor_ = -1;
  StringList doNotTranslate_;
  StringList excludedProperties_;
  StringList smartExcludeProps_;
  StringList stringsTypes_;
  bool doRaiseExceptions_ = false;
  std::string version_ = kVersion;
  bool isInheritedOwner_ = false;
  bool useInheritedData_ = false;
  bool handleResourceStrings_ = false;
  int resourceLanguageIndex_ = 1;
  bool translateExtendedFirst_ = false;
  bool useDefaultLanguage_ = false;
  int defaultLanguage_ = 1;
  bool autoSkipEmpties_ = false;

  int sectionForChange_ = -1;
  StringList parked_;
  std::array<std::string, kLocaleKeyCount> savedLocale_;
  bool ownerWithoutFont_ = false;
  int wideTextCharset_ = 0;
  // Name and key maps of the running application of a language.
  Pass* pass_ = nullptr;
};

// The translator class the windows carry.
class TtrLang final : public TtrCustomLang {
 public:
  using TtrCustomLang::TtrCustomLang;
};

// The 20 property names a new translator never collects.
const StringList& InitialExcludedProperties();

// What the form loader does for a window's translator: make it, set the properties
// every window stores (two languages, delimiter 01h, …) while loading, read the
// translation data from `resource` (the envelope and payload; null or malformed:
// the constructor's lists stay) and run Loaded. The window then sets ActiveLanguage.
std::unique_ptr<TtrLang> LoadStoredTranslator(TranslatorHost& host, const std::string* resource);

}  // namespace tarv
