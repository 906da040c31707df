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
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/extended_items.h"
#include "i18n/host.h"
#include "i18n/mem_ini.h"
#include "i18n/string_index.h"
#include "i18n/translation_data.h"
#include "platform/status.h"
#include "platform/string_list.h"

namespace tarv {

class TtrLangDispatcher;
class TTRBFileManager;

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

// The section names of the text exchange format ("Captions" … "ListView_TreeView_Items").
const char* ExchangeSectionName(TStringsType section);
inline constexpr std::string_view kDefaultExchangeDelimiter = "~!@#";

class TtrCustomLang {
 public:
  static constexpr const char* kVersion = "6.1.0.1";

  // Throws std::runtime_error when the owner already carries a translator.
  explicit TtrCustomLang(TranslatorHost* owner);
  virtual ~TtrCustomLang();
  TtrCustomLang(const TtrCustomLang&) = delete;
  TtrCustomLang& operator=(const TtrCustomLang&) = delete;

  virtual const char* ClassName() const { return "TtrCustomLang"; }
  // A detached translator of the same class for a file loader, working for this
  // one's window without being the window's translator.
  virtual std::unique_ptr<TtrCustomLang> NewTemporary() const;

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
  // Puts `text` into language n of the first entry with that key (ASCII case
  // ignored): key D a D b D with language 2 := x gives key D a D x D, key D a D
  // gives key D a D x, key D a stays. For Strings the indexes take it too.
  virtual void SetEntryText(StringList& list, std::string_view text, int language, std::string_view key);
  virtual void SetListEntryText(StringList& list, std::string_view text, int language, std::string_view key);
  TtrExtendedItems& ExtendedTranslations() { return extended_; }
  const TtrExtendedItems& ExtendedTranslations() const { return extended_; }
  // Language names marked fixed in the last exchange file read.
  const StringList& FixedLanguages() const { return fixedLanguages_; }
  // Set while a bulk file operation fills several sections: pruning, index
  // building and applying wait for its end.
  bool Suppressed() const { return suppress_; }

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
  void SetOptions(TtrLangOptions options);
  // The dispatcher this translator follows (none by default).
  TtrLangDispatcher* LangDispatcher() const { return dispatcher_; }
  void SetLangDispatcher(TtrLangDispatcher* dispatcher);
  // The test-mode text of a language-1 text while the dispatcher's test mode is on
  // and a later language is active; empty otherwise.
  std::string TestModeTextOf(std::string_view languageOneText) const;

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

  // ---- Extended items
  // The object holding the property an identifier names ("Series1.Marks.Visible",
  // "StatusBar1.Panels[1].Width"), or null; `property` gets the last part.
  HostObject* FindExtendedTarget(std::string_view identifier, std::string* property = nullptr);
  // Writes a text converted to the property's kind; false when there is no such
  // property or the text does not convert (the property is left as it was).
  bool SetExtendedPropertyText(std::string_view identifier, std::string_view text);
  // Writes each item's text of the active language.
  void ApplyExtendedTranslations();
  // The property's current value as an item keeps it; none when the identifier
  // leads to no property or the host cannot read its kind.
  std::optional<std::string> GetExtendedPropertyText(std::string_view identifier);
  // While gathering: items whose path leads to no object go, the others take the
  // property's current value as the active language's text.
  void RefreshExtendedTranslations();
  // The character set of the window's texts, set by every application (0 before).
  int WideTextCharset() const { return wideTextCharset_; }

  // ---- Editing the sections
  // Deletes a component's entries: the first one keyed by the component (or
  // component.property for MultiLines and OtherStrings); every one beginning with
  // component.property for Collections.
  void DeleteEntry(StringList& list, std::string_view componentName, TStringsType section,
                   std::string_view propertyName);
  // The component gets another name in every key, in DoNotTranslate, in
  // SmartExcludeProps and in the extended items' identifiers.
  virtual void RenameComponent(std::string_view oldName, std::string_view newName);
  // In design mode, removes the entries of the components DoNotTranslate names
  // ("!TLabel": every label).
  void ApplyDoNotTranslate();
  // The design-time removal of a removed component's entries from one list.
  virtual void RemoveComponentEntries(StringList& list, HostObject& component, TStringsType section,
                                      TOperation operation);

  // ---- Looking texts up
  // The active language's text of the entry with that identifier (ASCII case
  // ignored), language 1's when that is empty and `fallBack`; empty, or
  // ELanguageError with DoRaiseExceptions, when there is none. Strings are looked
  // up in the strings index.
  std::string LookupString(const StringList& list, std::string_view identifier, bool fallBack);
  // The index of Strings by key, and the one by the text of ResourceLanguageIndex.
  const TtrStringsCollection& StringsIndex() const { return stringsIndex_; }
  const TtrStringsCollection& ResourceStringsIndex() const { return resourceIndex_; }
  virtual void RebuildStringIndexes();

  // ---- The text exchange format. Streams are Windows-1251 bytes; a save that
  // cannot write a text raises ETranslationFileError and leaves the stream alone.
  // Reads section `s` of the file: the number of keys taken, -1 when the section
  // has no list or the text could not be read.
  virtual int LoadSectionStream(TStringsType s, std::string_view stream, bool clearFirst);
  // Writes section `s` into the text of `stream`, keeping the rest: the number of
  // entries written, -1 when the section has no list.
  virtual int SaveSectionStream(TStringsType s, std::string& stream, std::string_view delimiter);
  virtual void LoadAllStream(std::string_view stream, bool clearFirst);
  // Appends a text of every section and the extended items to `stream`.
  virtual void SaveAllStream(std::string& stream, std::string_view delimiter);
  // Reads a section, keeping the entries the file lacks; false (the section as it
  // was) when the section has no list or the text could not be read.
  virtual bool MergeSectionStream(TStringsType s, std::string_view stream);
  virtual bool MergeAllStreamAndApply(std::string_view stream);
  virtual bool MergeAllStream(std::string_view stream);
  void LoadExtendedStream(std::string_view stream, bool clearFirst);
  void SaveExtendedStream(std::string& stream, std::string_view delimiter);

  // ---- Translation files. Saves replace a file only once its whole text is
  // written and raise ETranslationFileError when they cannot; loads raise it for a
  // file that exists but cannot be read.
  // -1 when the file does not exist.
  virtual int LoadSectionFile(TStringsType s, const std::filesystem::path& file, bool clearFirst);
  virtual int SaveSectionFile(TStringsType s, const std::filesystem::path& file, std::string_view delimiter);
  virtual void LoadAllFile(const std::filesystem::path& file, bool clearFirst);
  virtual void SaveAllFile(const std::filesystem::path& file, std::string_view delimiter);
  virtual int LoadStringsFile(const std::filesystem::path& file, bool clearFirst);
  virtual int SaveStringsFile(const std::filesystem::path& file, std::string_view delimiter);
  // Merges one section of an exchange or TRB file, its languages matched to this
  // translator's by name: texts move to this translator's order, languages it does
  // not have are dropped, and entries the file lacks stay. False when the file
  // does not exist or the merge failed (the section as it was).
  virtual bool LoadSectionFromFile(TStringsType s, const std::filesystem::path& file);
  virtual bool LoadAllFromFileAndApply(const std::filesystem::path& file);
  // Every section and the extended items from the file, nothing applied.
  virtual void LoadAllSections(const std::filesystem::path& file, bool clearFirst);
  virtual bool LoadAllFromFile(const std::filesystem::path& file);
  // Imports one language of an exchange file by its name: a name this translator
  // does not have becomes its last language.
  virtual void LoadLanguageSection(TStringsType s, const std::filesystem::path& file, std::string_view language);
  virtual void LoadLanguageExtended(const std::filesystem::path& file, std::string_view language);
  virtual void LoadLanguageFile(const std::filesystem::path& file, std::string_view language);
  void LoadExtendedFile(const std::filesystem::path& file, bool clearFirst);
  void SaveExtendedFile(const std::filesystem::path& file, std::string_view delimiter);
  // The window's translator from a TRB file.
  void LoadFromTrb(const std::filesystem::path& file);
  void LoadFromTrb(const std::filesystem::path& file, TTRBFileManager& manager);
  // The language names of an exchange or TRB file.
  void GetFileLanguageNames(const std::filesystem::path& file, StringList& names);

  // The translation data: Windows-1251 lines, a header per section, then its entries.
  void ReadTranslationData(std::string_view payload);
  // Fails on a text Windows-1251 cannot hold and on a stream that takes fewer bytes.
  Status WriteTranslationData(std::ostream& out) const;
  // Whether a window with that ancestor's translator (null: none) stores the data.
  bool HasTranslationData(const TtrCustomLang* ancestor) const;

 protected:
  // A temporary translator for `owner`'s file loads (see NewTemporary).
  struct TemporaryTag {};
  TtrCustomLang(TranslatorHost* owner, TemporaryTag);

  // Gathers the window's current texts into the sections, for editing translation
  // data: the window's caption, hint and font, then the captions, hints, display
  // labels and fonts of its components. The running windows never edit theirs.
  virtual void CollectTranslations();

 private:
  class Pass;
  friend class Pass;
  friend class TTRBFileManager;
  friend class TtrLangDispatcher;
  class Exchange;
  friend class Exchange;
  class Collector;
  friend class Collector;

  // Views into the entry at `index`.
  std::string_view EntryText(const StringList& list, std::size_t index, std::string& scratch) const;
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

  // Prunes, rebuilds the indexes for Strings and applies after a single-section
  // file operation, unless a bulk operation is running.
  void FinishSection(TStringsType section);
  // Applies every section (whatever list setter ran last).
  void ApplyAll();
  std::string OwnerClassNameOrEmpty() const;
  // Deletes the entries keyed by `key` followed by "." (`dotted`) or the delimiter,
  // unless the list's first entry is empty.
  void RemoveEntriesKeyed(StringList& list, std::string_view key, bool dotted) const;
  // In design mode, a removed component's entries leave every section and
  // SmartExcludeProps.
  void RemoveRemovedComponentEntries(std::string_view componentName);
  // Extended items from exchange text whose keys start with `windowClass` and ".".
  static void ReadExtendedText(TtrExtendedItems& items, char delimiter, std::string_view windowClass,
                               std::string_view exchangeText);
  void BecomeResourceStringTranslator();
  // Language names, number of languages, active name and fixed languages: what
  // reading an exchange file changes and a merge keeps.
  struct Languages {
    StringList names;
    int count;
    std::string language;
    StringList fixed;
  };
  Languages SaveLanguages() const { return {langNames_, numOfLanguages_, language_, fixedLanguages_}; }
  void RestoreLanguages(Languages l);

  void UpdateDialogCaptions();
  void PruneExcludedEntries();
  void ReplaceInAllEntries(char from, char to);
  bool HasTabDelimitedData() const;
  void PadEntries(TStringsType section);
  std::string SavedLocaleEntry(int key) const;

  // The translator lending `list`'s counterpart under the common-strings and
  // user-strings options: the first linked one whose list is not empty; null
  // when the list is this translator's own business.
  const TtrCustomLang* Lender(const StringList& list, bool& borrowed) const;
  bool TestModeOn() const;
  bool Designing() const { return owner_ && owner_->Designing(); }

  TranslatorHost* owner_ = nullptr;
  TtrLangDispatcher* dispatcher_ = nullptr;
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

  bool suppress_ = false;
  StringList fixedLanguages_;
  TtrExtendedItems extended_;
  TtrStringsCollection stringsIndex_{this};
  TtrStringsCollection resourceIndex_{this};
};

// The translator class the windows carry.
class TtrLang final : public TtrCustomLang {
 public:
  using TtrCustomLang::TtrCustomLang;
  const char* ClassName() const override { return "TtrLang"; }
  std::unique_ptr<TtrCustomLang> NewTemporary() const override;
};

// Field n of an entry left out: key D a D b D without 1 gives key D b D D (the
// part after the last delimiter counts as the last field).
std::string DeleteLanguageField(std::string_view entry, int n, char delimiter);
// Field `from` taken out and put at position `to`: key D a D b D, 2 → 1, gives
// key D b D a D.
std::string MoveLanguageField(std::string_view entry, int from, int to, char delimiter);
void DeleteLanguageField(StringList& list, int n, char delimiter);
void MoveLanguageField(StringList& list, int from, int to, char delimiter);
// For languages 1..NumOfLanguages: `text` and a delimiter at `position`, a lone
// delimiter elsewhere.
std::string BuildLanguageFields(const TtrCustomLang& translator, std::string_view text, int position);
// Section `s` of the window's translator from a TRB file.
void LoadSectionFromTrb(TtrCustomLang& translator, TStringsType s, const std::filesystem::path& file);

// The window's stored properties, set while loading: two languages, delimiter 01h,
// "Language N1" and "Language N2", the 20 excluded properties.
void SetStoredProperties(TtrCustomLang& translator);

// The 20 property names a new translator never collects.
const StringList& InitialExcludedProperties();

// What the form loader does for a window's translator: make it, set the properties
// every window stores (two languages, delimiter 01h, …) while loading, read the
// translation data from `resource` (the envelope and payload; null or malformed:
// the constructor's lists stay) and run Loaded. The window then sets ActiveLanguage.
std::unique_ptr<TtrLang> LoadStoredTranslator(TranslatorHost& host, const std::string* resource);

}  // namespace tarv
