// The text exchange format and the translation files: sections of INI text whose
// keys are "<window class>.<entry key>" and whose values hold one text per
// language, each followed by the delimiter string.
//
// A bulk operation reads its file once and runs the single-section steps over the
// parsed text; the results are those of reading it again for every section.
#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "i18n/name_index.h"
#include "i18n/trb.h"
#include "i18n/translator.h"
#include "platform/cp1251.h"
#include "platform/file_io.h"

namespace tarv {

using i18n_detail::FoldEqual;
using i18n_detail::FoldHash;

namespace {

// The sections read and write their delimiter string under this pair; the extended items use the
// pair spelled differently below.
constexpr std::string_view kOptions = "OPTIONS";
constexpr std::string_view kDelimiterKey = "DELIMITER";
constexpr std::string_view kExtendedOptions = "Options";
constexpr std::string_view kExtendedDelimiterKey = "Delimiter";
constexpr std::string_view kLanguageNames = "Language names - for internal use only!";
// Not read for names; SaveSection erases the section of this name when it writes the correct one.
constexpr std::string_view kMisspelledLanguageNames = "Language names - for intenal use only!";
constexpr std::string_view kExtended = "Extended";
// An extended item takes two keys: its identifier holds the texts, and the identifier with this
// suffix holds the property type.
constexpr std::string_view kTypeKindSuffix = "_TypeKind";

using FoldedSet = std::unordered_set<std::string_view, FoldHash, FoldEqual>;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameTextAscii(text.substr(0, prefix.size()), prefix);
}

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  // An empty search string is found at every position without moving on, so the loop below would
  // never end.
  if (from.empty()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  // The search goes on behind the replaced piece, so a replacement that contains the search string
  // is not replaced again.
  for (std::size_t p; (p = text.find(from, start)) != std::string_view::npos; start = p + from.size()) {
    out.append(text.substr(start, p - start));
    out.append(to);
  }
  out.append(text.substr(start));
  return out;
}

// Field n (1-based) of a value: the text after n - 1 delimiter strings, up to the next.
std::string_view ValueField(std::string_view value, std::string_view delimiter, int n) {
  // Without a delimiter string the value cannot be divided: all of it belongs to language 1 and
  // the others get nothing.
  if (delimiter.empty()) return n == 1 ? value : std::string_view();
  std::size_t start = 0;
  for (int k = 1; k < n; ++k) {
    const std::size_t p = value.find(delimiter, start);
    if (p == std::string_view::npos) return {};
    start = p + delimiter.size();
  }
  // In "Ja##Nein##" with "##", field 2 starts at 4 and the next delimiter is at 8, which gives
  // "Nein". When no delimiter follows, npos minus start is still more than what is left, and
  // substr stops at the end.
  return value.substr(start, value.find(delimiter, start) - start);
}

// Only the keys of these two sections are mapped: "Items[0]" is written as "Items-0+" and read
// back as "Items[0]". Each character is replaced by one other, so the length of a key does not
// change.
void MapBrackets(std::string& key, TStringsType s, bool toFile) {
  if (s != stCollections && s != stListView_TreeView_Items) return;
  for (char& c : key) {
    if (toFile) {
      c = c == '[' ? '-' : (c == ']' ? '+' : c);
    } else {
      c = c == '-' ? '[' : (c == '+' ? ']' : c);
    }
  }
}

std::string LanguageKey(int n) { return "Language_" + std::to_string(n); }

bool IsTrbFile(const std::filesystem::path& file) {
  return SameTextAscii(file.extension().string(), ".TRB");
}

// Turns a failed read into an exception; the callers that answer with a bool or end quietly catch
// it themselves.
std::string ReadFileOrThrow(const std::filesystem::path& file) {
  std::string bytes;
  if (Status s = ReadWholeFile(file, bytes); !s.ok()) throw ETranslationFileError(s.message());
  return bytes;
}

void WriteFileOrThrow(const std::filesystem::path& file, std::string_view bytes) {
  if (Status s = WriteFileAtomic(file, bytes); !s.ok()) throw ETranslationFileError(s.message());
}

// A directory, or a path that cannot be examined, counts as no file and raises nothing.
bool Exists(const std::filesystem::path& file) {
  std::error_code ec;
  return std::filesystem::is_regular_file(file, ec);
}

// One text for a whole list of names, so that MergeSection can compare two lists in a single step.
std::string JoinedTrimmed(const StringList& names) { return std::string(TrimText(ListText(names))); }

// Sets the flag for a bulk operation and clears it at the end, also on failure.
class Suppress {
 public:
  explicit Suppress(bool& flag) : flag_(flag) { flag_ = true; }
  // Puts the flag at false rather than at its former value, so two of these must not be nested.
  // The merge steps that run inside one save and restore the flag by hand for that reason.
  ~Suppress() { flag_ = false; }
  Suppress(const Suppress&) = delete;
  Suppress& operator=(const Suppress&) = delete;

 private:
  bool& flag_;
};

}  // namespace

// ---------------------------------------------------------------------------------
// The steps over parsed text

class TtrCustomLang::Exchange {
 public:
  static TMemIniFile Parse(std::string_view bytes) {
    // The text ends at the first NUL; without one, find gives npos and substr keeps everything.
    bytes = bytes.substr(0, bytes.find('\0'));
    TMemIniFile ini;
    ini.SetStrings(ParseListText(Cp1251ToUtf8(bytes)));
    return ini;
  }

  static std::string Text(const TMemIniFile& ini) {
    StringList lines;
    ini.GetStrings(lines);
    std::size_t size = 0;
    // Two more for the line break added to each line below.
    for (const std::string& line : lines) size += line.size() + 2;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) {
      text += line;
      text += "\r\n";
    }
    // NUL stands for what Windows-1251 cannot hold, unless the text has NULs itself.
    std::string bytes = Utf8ToCp1251(text, '\0');
    const bool unwritable = text.find('\0') == std::string::npos ? bytes.find('\0') != std::string::npos
                                                                 : Cp1251ToUtf8(bytes) != text;
    // The check on the whole text is quick but cannot tell where the loss is; this second pass
    // finds the first line that does not survive the way to Windows-1251 and back, so that the
    // message can name it.
    if (unwritable) {
      for (const std::string& line : lines) {
        if (Cp1251ToUtf8(Utf8ToCp1251(line)) == line) continue;
        throw ETranslationFileError("The translation text cannot be written: the line \"" + line +
                                    "\" holds a character that Windows-1251 text cannot hold.");
      }
    }
    return bytes;
  }

  static std::string Delimiter(const TMemIniFile& ini, std::string_view section, std::string_view key) {
    return ini.ReadString(section, key, kDefaultExchangeDelimiter);
  }

  // The file's language names, when it names any, become the translator's; the
  // fixed ones are noted.
  static void ReadLanguageNames(TtrCustomLang& t, const TMemIniFile& ini) {
    if (ini.SectionExists(kLanguageNames)) {
      StringList names;
      // Reading stops at the first missing or empty name: a file with Language_1, Language_2 and
      // Language_4 names two languages.
      for (int n = 1;; ++n) {
        std::string name = ini.ReadString(kLanguageNames, LanguageKey(n), "");
        if (name.empty()) break;
        names.push_back(std::move(name));
      }
      // A section without Language_1 names no language: the translator keeps its
      // own rather than being left with none.
      if (!names.empty()) {
        // The count has to be taken before the names are moved away on the next line.
        t.numOfLanguages_ = static_cast<int>(names.size());
        t.langNames_ = std::move(names);
      }
    }
    // Rebuilt at each read, so marks from an earlier file do not remain. When the file names no
    // language, the marks apply to the names the translator already had.
    t.fixedLanguages_.clear();
    // Bounded by both, since the count and the list of names are separate fields and the list may
    // be the shorter one.
    for (int n = 1; n <= t.numOfLanguages_ && static_cast<std::size_t>(n) <= t.langNames_.size(); ++n) {
      if (ini.ReadBool(kOptions, "Language_Fixed" + std::to_string(n), false)) {
        t.fixedLanguages_.push_back(t.langNames_[static_cast<std::size_t>(n - 1)]);
      }
    }
  }

  static void WriteLanguageNames(const TtrCustomLang& t, TMemIniFile& ini, bool dropMisspelled) {
    // Erased first, so that names of a formerly longer list do not stay behind the new ones.
    ini.EraseSection(kLanguageNames);
    for (int n = 1; n <= t.numOfLanguages_; ++n) {
      const std::size_t i = static_cast<std::size_t>(n - 1);
      const bool named = i < t.langNames_.size() && !t.langNames_[i].empty();
      // A language without a name still needs one in the file: an empty name would end the list
      // for the reader and hide the languages after it.
      ini.WriteString(kLanguageNames, LanguageKey(n), named ? t.langNames_[i] : "Language N" + std::to_string(n));
    }
    if (dropMisspelled) ini.EraseSection(kMisspelledLanguageNames);
  }

  // Returns the number of entries taken, or -1 without a list or after an exception. With "##" in
  // the file and '|' as langDelim_, "TForm1.Button1.Caption=OK##Gut##" becomes the entry
  // "Button1.Caption|OK|Gut|" of window class TForm1.
  static int LoadSection(TtrCustomLang& t, const TMemIniFile& ini, TStringsType s, bool clearFirst) {
    StringList* list = t.GetSectionList(s);
    if (!list) return -1;
    try {
      // A failure further down does not bring the old entries back; the merge steps therefore keep
      // a copy before they call this.
      if (clearFirst) list->clear();
      const std::string delimiter = Delimiter(ini, kOptions, kDelimiterKey);
      // This replaces the translator's languages by those of the file, also when only one section
      // is read. A caller that wants to keep its own must save and restore them around the call.
      ReadLanguageNames(t, ini);
      const char d = t.langDelim_;
      const std::string cls = t.OwnerClassNameOrEmpty();
      const std::string component = t.owner_ ? t.owner_->Owner().Name() : std::string();
      const std::string section = ExchangeSectionName(s);
      StringList keys;
      ini.ReadSection(section, keys);
      // The window's own entries go to the front, each in front of the one before.
      StringList front;
      int taken = 0;
      for (const std::string& key : keys) {
        // The delimiter is added at once, so work is never empty below and a key without a dot
        // still has an end.
        std::string work = key + d;
        MapBrackets(work, s, false);
        bool byComponent = false;
        // Keys may start with the window's component name or with its class name; the component
        // name is tried first. Keys of other windows match neither and are passed over.
        if (!component.empty() && StartsWithNoCase(work, component + ".")) {
          byComponent = true;
          work.erase(0, component.size() + 1);
        } else if (StartsWithNoCase(work, cls + ".")) {
          work.erase(0, cls.size() + 1);
        } else {
          continue;
        }
        // The first part of the key, up to the dot: "Button1.Caption|" gives "Button1". Without a
        // dot, find gives npos and size - 1 cuts only the closing delimiter, so "Caption|" gives
        // "Caption".
        const std::string_view name = std::string_view(work).substr(0, std::min(work.find('.'), work.size() - 1));
        if (IndexOfText(t.doNotTranslate_, name)) continue;
        // The key is there, so its value is taken whatever it is.
        const std::string value = ini.ReadString(section, key, "");
        // A value without the delimiter string is a single text and goes in twice: "OK" for the
        // key Caption gives "Caption|OK|OK|", the same text for languages 1 and 2.
        if (delimiter.empty() || value.find(delimiter) == std::string::npos) {
          work += value;
          work += d;
        }
        work += ReplaceAll(value, delimiter, std::string(1, d));
        // Unescapes the key along with the texts, since SaveSection escapes both.
        work = UnescapeLineBreaks(work);
        // Every entry ends with the delimiter, also when the file's value lacked the last one.
        if (work.back() != d) work += d;
        const std::string own = (byComponent ? component : cls) + d;
        if (StartsWithNoCase(work, own)) {
          front.push_back(std::move(work));
        } else {
          list->push_back(std::move(work));
        }
        ++taken;
      }
      // The reversed range puts the last one found first: A and then B in the file stand as B, A
      // before all other entries.
      list->insert(list->begin(), std::make_move_iterator(front.rbegin()), std::make_move_iterator(front.rend()));
      // In a bulk operation the caller prunes, rebuilds the indexes and applies after its last
      // section, not once for each.
      if (!t.suppress_) t.FinishSection(s);
      return taken;
    } catch (const std::exception&) {
      return -1;
    }
  }

  // Adds or replaces the window's keys in the parsed text; keys of other windows in the section
  // stay. A throw here leaves the file or stream alone, because the callers write the text only
  // after this has returned.
  static int SaveSection(TtrCustomLang& t, TMemIniFile& ini, TStringsType s, std::string_view delimiter) {
    StringList* list = t.GetSectionList(s);
    if (!list) return -1;
    if (delimiter.empty()) delimiter = kDefaultExchangeDelimiter;  // texts would run together
    // The file has one delimiter string for all its sections, so each section saved into it should
    // use the same one; the texts of the others are not rewritten here.
    ini.WriteString(kOptions, kDelimiterKey, delimiter);
    WriteLanguageNames(t, ini, true);
    const char d = t.langDelim_;
    const std::string prefix = t.OwnerClassNameOrEmpty() + ".";
    const std::string section = ExchangeSectionName(s);
    for (const std::string& entry : *list) {
      const std::size_t first = entry.find(d);
      std::string key = EscapeLineBreaks(std::string_view(entry).substr(0, first));
      MapBrackets(key, s, true);
      // An INI line is divided at its "=", so such a key would be read back as a shorter key with
      // part of its name in the value.
      if (key.find('=') != std::string::npos) {
        throw ETranslationFileError("The entry \"" + key + "\" of " + section +
                                    " cannot be written: a key of the file cannot hold \"=\".");
      }
      // The texts begin behind the first delimiter and keep their closing one. An entry without a
      // delimiter has a key only and is written with an empty value.
      const std::string_view texts =
          first == std::string::npos ? std::string_view() : std::string_view(entry).substr(first + 1);
      // "Button1.Caption|OK|Gut|" of TForm1 is written as "TForm1.Button1.Caption=OK##Gut##" when
      // the delimiter string is "##".
      ini.WriteString(section, prefix + key, EscapeLineBreaks(ReplaceAll(texts, std::string(1, d), delimiter)));
    }
    // Keys of the old naming (the window's component name) go.
    if (t.owner_) {
      const std::string old = t.owner_->Owner().Name() + ".";
      // A window without a name would give just "."; only a longer prefix is used to drop keys.
      if (old.size() > 1) ini.DropKeys(section, [&](std::string_view k) { return k.starts_with(old); });
    }
    return static_cast<int>(list->size());
  }

  static void LoadExtended(TtrExtendedItems& items, char d, std::string_view cls, const TMemIniFile& ini,
                           bool clearFirst) {
    if (clearFirst) items.Clear();
    const std::string delimiter = Delimiter(ini, kExtendedOptions, kExtendedDelimiterKey);
    const std::string prefix = std::string(cls) + ".";
    std::unordered_map<std::string, int, FoldHash, FoldEqual> byIdentifier;
    // Counted down so that of several items with the same identifier the first one ends up in the
    // map.
    for (int i = items.Count() - 1; i >= 0; --i) byIdentifier[items.Items(i).Identifier] = i;
    StringList keys;
    ini.ReadSection(kExtended, keys);
    for (const std::string& key : keys) {
      // The prefix must match in letter case here, unlike in LoadSection. The type keys are
      // skipped because each is read together with its item below.
      if (!key.starts_with(prefix) || key.ends_with(kTypeKindSuffix)) continue;
      std::string identifier = key.substr(prefix.size());
      // Count is taken before the item is added, so it is the index Add is about to give. An
      // identifier that differs only in letter case finds the existing item and overwrites its
      // texts.
      auto [at, added] = byIdentifier.try_emplace(identifier, items.Count());
      if (added) items.Add().Identifier = identifier;
      TtrExtendedItem& item = items.Items(at->second);
      item.Values = ReplaceAll(ini.ReadString(kExtended, key, ""), delimiter, std::string(1, d));
      std::string kind = ini.ReadString(kExtended, key + std::string(kTypeKindSuffix), "tkUnknown");
      // The type name may be followed by the delimiter string; only what stands before it counts.
      if (!delimiter.empty()) kind = kind.substr(0, kind.find(delimiter));
      item.PropertyType = TypeKindByName(kind).value_or(tkUnknown);
    }
  }

  static void SaveExtended(TtrCustomLang& t, TMemIniFile& ini, std::string_view delimiter) {
    if (delimiter.empty()) delimiter = kDefaultExchangeDelimiter;
    ini.WriteString(kExtendedOptions, kExtendedDelimiterKey, delimiter);
    // The section with the misspelled name is left alone here; only saving a section erases it.
    WriteLanguageNames(t, ini, false);
    const std::string prefix = t.OwnerClassNameOrEmpty() + ".";
    for (const TtrExtendedItem& item : t.extended_) {
      // These values travel without escapes: a line break would cut the file's line.
      if (item.Identifier.find_first_of("=\r\n") != std::string::npos ||
          item.Values.find_first_of("\r\n") != std::string::npos) {
        throw ETranslationFileError("The extended item \"" + item.Identifier +
                                    "\" cannot be written: its identifier holds \"=\" or a line break, or its "
                                    "texts a line break.");
      }
      // Written as two keys, the texts and the type, which LoadExtended joins again by the suffix.
      const std::string key = prefix + item.Identifier;
      ini.WriteString(kExtended, key, ReplaceAll(item.Values, std::string(1, t.langDelim_), delimiter));
      ini.WriteString(kExtended, key + std::string(kTypeKindSuffix), TypeKindName(item.PropertyType));
    }
  }

  // Position (1-based) of the language named exactly `language` among the file's
  // names; 0 when the file does not name it.
  static int FileLanguage(const TMemIniFile& ini, std::string_view language) {
    // Ends at the first missing name, as ReadLanguageNames does, so that both count the same
    // languages.
    for (int n = 1;; ++n) {
      const std::string name = ini.ReadString(kLanguageNames, LanguageKey(n), "");
      if (name.empty()) return 0;
      if (name == language) return n;
    }
  }

  // The translator's position of the language, appending it when it is new.
  static int TargetLanguage(TtrCustomLang& t, std::string_view language) {
    if (std::optional<std::size_t> i = IndexOfText(t.langNames_, language)) return static_cast<int>(*i) + 1;
    t.langNames_.emplace_back(language);
    // The new count serves as the position of the name just appended, which holds only while
    // numOfLanguages_ and the length of langNames_ agree.
    return ++t.numOfLanguages_;
  }

  static int RequireLanguage(TtrCustomLang& t, const TMemIniFile& ini, const std::filesystem::path& file,
                             std::string_view language) {
    const int j = FileLanguage(ini, language);
    // Without doRaiseExceptions_ the 0 goes back to the caller, which then ends the import without
    // a word.
    if (j == 0 && t.doRaiseExceptions_) {
      throw ELanguageError(std::string(language) + " not found in " + file.string());
    }
    return j;
  }

  // An import of one language: its position in the file and in the translator
  // (appended when new), the delimiter string and the window's key prefix. None
  // when the file does not name the language.
  struct Import {
    int j;
    int target;
    std::string delimiter;
    std::string prefix;
  };
  static std::optional<Import> StartImport(TtrCustomLang& t, const TMemIniFile& ini, const std::filesystem::path& file,
                                           std::string_view language) {
    const int j = RequireLanguage(t, ini, file, language);
    // Returns before TargetLanguage is called, so a language the file does not name is not added
    // to the translator either.
    if (j == 0) return std::nullopt;
    return Import{j, TargetLanguage(t, language), Delimiter(ini, kOptions, kDelimiterKey), t.OwnerClassNameOrEmpty() + "."};
  }

  // Takes the texts of one language from the file and leaves those of the other languages in
  // place. Entries the translator lacks are added with just that one text.
  static void LoadLanguageSection(TtrCustomLang& t, const TMemIniFile& ini, const std::filesystem::path& file,
                                  TStringsType s, std::string_view language) {
    StringList* list = t.GetSectionList(s);
    if (!list || language.empty()) return;
    // Stands outside the try block below, so the error for a missing language reaches the caller
    // while later failures do not.
    const std::optional<Import> import = StartImport(t, ini, file, language);
    if (!import) return;
    try {
      const auto& [j, target, delimiter, prefix] = *import;
      const char d = t.langDelim_;
      const std::string section = ExchangeSectionName(s);
      // The entry that starts with the key exactly, and the one a key lookup
      // (letter case ignored) takes: the first of each.
      std::unordered_map<std::string, std::size_t> exact;
      std::unordered_map<std::string, std::size_t, FoldHash, FoldEqual> folded;
      for (std::size_t i = 0; i < list->size(); ++i) {
        const std::string key(EntryKey((*list)[i], d));
        // try_emplace keeps what is already there, so with repeated keys the first entry of the
        // list stays the one that is found.
        exact.try_emplace(key, i);
        folded.try_emplace(key, i);
      }
      StringList keys;
      ini.ReadSection(section, keys);
      for (const std::string& fileKey : keys) {
        if (!fileKey.starts_with(prefix)) continue;
        std::string key = fileKey;
        // The whole key is mapped before its prefix is cut; the mapping keeps the length, so the
        // size of the prefix still fits.
        MapBrackets(key, s, false);
        // Takes field j, the language's position in the file, with the key as the file spells it.
        // The text goes to target, the position in the translator, which may differ.
        const std::string text = UnescapeLineBreaks(ValueField(ini.ReadString(section, fileKey, ""), delimiter, j));
        key.erase(0, prefix.size());
        // The exact map decides whether the entry exists, the folded one which entry is changed.
        // Both are filled with the same keys, so the lookup by at below cannot fail here.
        if (exact.contains(key)) {
          if (s == stStrings) {
            // The two indexes are changed together with the list, so lookups agree with it before
            // the next rebuild.
            t.stringsIndex_.PutText(key, target, text);
            t.resourceIndex_.PutText(key, target, text);
          }
          SetLanguageField((*list)[folded.at(key)], d, target, text);
        } else {
          list->push_back(key + d + BuildLanguageFields(t, text, target));
          // Entered in both maps, so that the same key further down in the file changes this entry
          // instead of adding a second one.
          exact.try_emplace(key, list->size() - 1);
          folded.try_emplace(key, list->size() - 1);
        }
      }
      if (!t.suppress_) t.FinishSection(s);
    } catch (const std::exception&) {
      // A failing import ends quietly with what it has read.
    }
  }

  // The counterpart of LoadLanguageSection for the extended items: one language is replaced, the
  // other texts stay, and identifiers are compared without letter case.
  static void LoadLanguageExtended(TtrCustomLang& t, const TMemIniFile& ini, const std::filesystem::path& file,
                                   std::string_view language) {
    if (language.empty()) return;
    const std::optional<Import> import = StartImport(t, ini, file, language);
    if (!import) return;
    try {
      const auto& [j, target, delimiter, prefix] = *import;
      const char d = t.langDelim_;
      std::unordered_map<std::string, int, FoldHash, FoldEqual> byIdentifier;
      for (int i = t.extended_.Count() - 1; i >= 0; --i) byIdentifier[t.extended_.Items(i).Identifier] = i;
      StringList keys;
      ini.ReadSection(kExtended, keys);
      for (const std::string& key : keys) {
        if (!key.starts_with(prefix) || key.ends_with(kTypeKindSuffix)) continue;
        const std::string text(ValueField(ini.ReadString(kExtended, key, ""), delimiter, j));
        const std::string identifier = key.substr(prefix.size());
        if (auto found = byIdentifier.find(identifier); found != byIdentifier.end()) {
          TtrExtendedItem& item = t.extended_.Items(found->second);
          std::string values;
          for (int n = 1; n <= t.numOfLanguages_; ++n) {
            // Values has no key in front, so language n is field n - 1 here, while in a section
            // entry it is field n. Writing "Bon" as language 3 into "OK|Gut|" gives "OK|Gut|Bon|".
            values += n == target ? std::string_view(text) : LanguageField(item.Values, d, n - 1);
            values += d;
          }
          item.Values = std::move(values);
        } else {
          // Count before the Add is the index the new item will have.
          byIdentifier.emplace(identifier, t.extended_.Count());
          TtrExtendedItem& item = t.extended_.Add();
          item.Identifier = identifier;
          item.Values = BuildLanguageFields(t, text, target);
          const std::string kind = ini.ReadString(kExtended, key + std::string(kTypeKindSuffix), "tkUnknown");
          item.PropertyType = TypeKindByName(kind).value_or(tkUnknown);
        }
      }
      if (!t.suppress_) t.ApplyAll();
    } catch (const std::exception&) {
      // As for a section: the import ends quietly.
    }
  }

  // Merges every section that has a list, pruning each, then rebuilds the indexes;
  // false at the first section that fails.
  template <typename Merge>
  static bool MergeEverySection(TtrCustomLang& t, Merge merge) {
    for (int i = 0; i < kSectionCount; ++i) {
      const auto s = static_cast<TStringsType>(i);
      StringList* list = t.GetSectionList(s);
      // A section without a list has nothing to merge; it is no failure.
      if (!list) continue;
      // Sections merged before the failing one stay merged; only the failing one gets its old
      // entries back.
      if (!merge(s)) return false;
      t.PruneSection(*list, s);
    }
    t.RebuildStringIndexes();
    return true;
  }

  // Reads the section with the flag set and keeps the entries the text lacks;
  // false (the list as it was) when it could not be read.
  static bool MergeStreamSection(TtrCustomLang& t, const TMemIniFile& ini, TStringsType s) {
    StringList* list = t.GetSectionList(s);
    const StringList kept = *list;
    // Saved and restored because this runs both alone and inside a bulk operation that has already
    // set the flag.
    const bool old = t.suppress_;
    t.suppress_ = true;
    // The languages the file names stay with the translator here, whereas MergeSection puts the
    // translator's own back.
    const int read = LoadSection(t, ini, s, true);
    t.suppress_ = old;
    if (read < 0) {
      *list = kept;
      return false;
    }
    KeepMissing(*list, kept, t.langDelim_);
    return true;
  }

  // Appends the kept entries whose keys the list no longer holds.
  static void KeepMissing(StringList& list, const StringList& kept, char d) {
    // The set holds views into the entries of the list, so the list must not change until the last
    // lookup is done. That is why the missing entries are gathered apart and inserted at the end.
    FoldedSet present;
    for (const std::string& e : list) present.insert(EntryKey(e, d));
    StringList missing;
    for (const std::string& e : kept) {
      if (!present.contains(EntryKey(e, d))) missing.push_back(e);
    }
    // The entries just read keep the front; the old ones follow in their former order.
    list.insert(list.end(), std::make_move_iterator(missing.begin()), std::make_move_iterator(missing.end()));
  }

  // A file read once for merging its sections: its language names and, for a TRB
  // file, the window's translator as the file holds it.
  struct MergeSource {
    bool trb = false;
    TMemIniFile ini;
    std::unique_ptr<TtrCustomLang> stored;
    StringList names;
  };

  static MergeSource Open(TtrCustomLang& t, const std::filesystem::path& file) {
    MergeSource src;
    src.trb = IsTrbFile(file);
    // The file is read into a temporary translator, so opening it changes neither the lists nor
    // the languages of t.
    std::unique_ptr<TtrCustomLang> temp = t.NewTemporary();
    if (src.trb) {
      TTRBFileManager manager;
      manager.LoadFromFile(*temp, t.OwnerClassNameOrEmpty(), file);
      src.names = temp->LangNames();
      // Moved after its names were copied; each section of the merge then takes its list from this
      // one object without reading the file again.
      src.stored = std::move(temp);
    } else {
      src.ini = Parse(ReadFileOrThrow(file));
      ReadLanguageNames(*temp, src.ini);
      src.names = temp->LangNames();
    }
    return src;
  }

  // Steps a to d of a merge, with the flag set; false (the list as it was) when a
  // step failed.
  static bool MergeSection(TtrCustomLang& t, const MergeSource& src, TStringsType s) {
    StringList* list = t.GetSectionList(s);
    StringList kept = *list;
    // Kept to be put back on both ways out, since a bulk merge calls this with the flag already
    // set.
    const bool old = t.suppress_;
    t.suppress_ = true;
    try {
      if (src.trb) {
        *list = *src.stored->GetSectionList(s);
        // The list was replaced as a whole, so the indexes would still describe the former
        // entries.
        if (s == stStrings) t.RebuildStringIndexes();
      } else {
        // Reading the section would give the translator the file's languages; a
        // merge keeps its own and fits the file's texts to them below.
        Languages own = t.SaveLanguages();
        const int read = LoadSection(t, src.ini, s, true);
        // Comes before the check of the result, so that a failed read gives the translator its
        // languages back as well.
        t.RestoreLanguages(std::move(own));
        if (read < 0) throw ETranslationFileError("The section could not be read.");
      }
      // With the same names in the same order the texts already stand in the right places and need
      // no rewriting.
      if (!SameTextAscii(JoinedTrimmed(src.names), JoinedTrimmed(t.langNames_))) {
        FitLanguages(*list, kept, src.names, t.langNames_, t.langDelim_);
      }
      // Runs after the fitting, so the old entries, which are in the translator's languages
      // already, are not rearranged.
      KeepMissing(*list, kept, t.langDelim_);
    } catch (const std::exception&) {
      *list = std::move(kept);
      t.suppress_ = old;
      return false;
    }
    t.suppress_ = old;
    return true;
  }

  // Rewrites the file's entries in the translator's languages: each language takes
  // the file's text of the same name; past the file's named languages the texts
  // stand in order, as in a file that names fewer languages than it holds; a
  // language the file names otherwise keeps the entry's old text; the file's other
  // languages are dropped.
  static void FitLanguages(StringList& list, const StringList& kept, const StringList& fileNames,
                           const StringList& ownNames, char d) {
    // For each of the translator's languages the index of its text in the file, or -1. With own
    // names English, German, French and a file naming German, English, this becomes 1, 0, 2.
    std::vector<int> fromFile(ownNames.size(), -1);
    for (std::size_t j = 0; j < ownNames.size(); ++j) {
      for (std::size_t i = 0; i < fileNames.size(); ++i) {
        if (SameTextAscii(fileNames[i], ownNames[j])) {
          fromFile[j] = static_cast<int>(i);
          break;
        }
      }
      // French in that example is past the two names of the file and takes the text at its own
      // place: "Caption|Ja|Yes|Oui|" becomes "Caption|Yes|Ja|Oui|". A position the file names
      // differently stays at -1.
      if (fromFile[j] < 0 && j >= fileNames.size()) fromFile[j] = static_cast<int>(j);
    }
    // The keys are views into kept, which is not changed here. Of repeated keys the first is used.
    std::unordered_map<std::string_view, std::size_t, FoldHash, FoldEqual> old;
    for (std::size_t i = 0; i < kept.size(); ++i) old.try_emplace(EntryKey(kept[i], d), i);
    for (std::string& entry : list) {
      const std::string_view key = EntryKey(entry, d);
      auto o = old.find(key);
      // Copied before the entry is overwritten below, since the key is only a view into it.
      std::string fitted(key);
      fitted += d;
      for (std::size_t j = 0; j < ownNames.size(); ++j) {
        const int n = static_cast<int>(j) + 1;
        if (fromFile[j] >= 0) {
          // Field 0 of an entry is its key, so the text of the language with index i is field i +
          // 1.
          fitted += LanguageField(entry, d, fromFile[j] + 1);
        } else if (o != old.end()) {
          fitted += LanguageField(kept[o->second], d, n);
        }
        // Written also when there was no text, so each entry ends up with one field for every
        // language and the later ones do not move forward.
        fitted += d;
      }
      entry = std::move(fitted);
    }
  }
};

// ---------------------------------------------------------------------------------
// Streams

std::string TtrCustomLang::OwnerClassNameOrEmpty() const { return owner_ ? OwnerClassName() : std::string(); }

void TtrCustomLang::ApplyAll() {
  sectionForChange_ = -1;
  ApplyTranslation();
}

// Pruning comes first so that the indexes are built from the entries that remain, and the
// translation is applied last, when both are ready.
void TtrCustomLang::FinishSection(TStringsType section) {
  if (StringList* list = GetSectionList(section)) PruneSection(*list, section);
  if (section == stStrings) RebuildStringIndexes();
  ApplyAll();
}

int TtrCustomLang::LoadSectionStream(TStringsType s, std::string_view stream, bool clearFirst) {
  if (!GetSectionList(s)) return -1;
  return Exchange::LoadSection(*this, Exchange::Parse(stream), s, clearFirst);
}

int TtrCustomLang::SaveSectionStream(TStringsType s, std::string& stream, std::string_view delimiter) {
  if (!GetSectionList(s)) return -1;
  // The given text is parsed first, so what it holds for other sections and windows is carried
  // over into the new text.
  TMemIniFile ini = Exchange::Parse(stream);
  const int n = Exchange::SaveSection(*this, ini, s, delimiter);
  // Assigned only after the section was saved and converted; an exception before that leaves the
  // stream as it was.
  stream = Exchange::Text(ini);
  return n;
}

void TtrCustomLang::LoadAllStream(std::string_view stream, bool clearFirst) {
  // Keeps LoadSection from finishing each section; the pruning is done in the loop, and the
  // rebuild and the applying once at the end.
  Suppress suppress(suppress_);
  const TMemIniFile ini = Exchange::Parse(stream);
  for (int i = 0; i < kSectionCount; ++i) {
    const auto s = static_cast<TStringsType>(i);
    // The result is not looked at: a section that fails does not keep the following ones from
    // being read.
    Exchange::LoadSection(*this, ini, s, clearFirst);
    if (StringList* list = GetSectionList(s)) PruneSection(*list, s);
  }
  Exchange::LoadExtended(extended_, langDelim_, OwnerClassNameOrEmpty(), ini, clearFirst);
  RebuildStringIndexes();
  ApplyAll();
}

void TtrCustomLang::SaveAllStream(std::string& stream, std::string_view delimiter) {
  TMemIniFile ini;
  for (int i = 0; i < kSectionCount; ++i) Exchange::SaveSection(*this, ini, static_cast<TStringsType>(i), delimiter);
  Exchange::SaveExtended(*this, ini, delimiter);
  // Appends a complete new text to the stream, while SaveSectionStream parses what is there and
  // replaces it.
  stream += Exchange::Text(ini);
}

bool TtrCustomLang::MergeSectionStream(TStringsType s, std::string_view stream) {
  if (!GetSectionList(s)) return false;
  if (!Exchange::MergeStreamSection(*this, Exchange::Parse(stream), s)) return false;
  // Inside a bulk operation the finishing is left to whoever set the flag.
  if (!suppress_) FinishSection(s);
  return true;
}

bool TtrCustomLang::MergeAllStream(std::string_view stream) {
  Suppress suppress(suppress_);
  const TMemIniFile ini = Exchange::Parse(stream);
  return Exchange::MergeEverySection(*this, [&](TStringsType s) { return Exchange::MergeStreamSection(*this, ini, s); });
}

bool TtrCustomLang::MergeAllStreamAndApply(std::string_view stream) {
  // The result is not passed on: the translation is applied and true returned also when a section
  // failed.
  MergeAllStream(stream);
  ApplyAll();
  return true;
}

void TtrCustomLang::LoadExtendedStream(std::string_view stream, bool clearFirst) {
  // Changes only the extended items; the languages stay as they are and nothing is applied, so a
  // caller that wants to see the texts applies them itself.
  Exchange::LoadExtended(extended_, langDelim_, OwnerClassNameOrEmpty(), Exchange::Parse(stream), clearFirst);
}

void TtrCustomLang::SaveExtendedStream(std::string& stream, std::string_view delimiter) {
  TMemIniFile ini = Exchange::Parse(stream);
  Exchange::SaveExtended(*this, ini, delimiter);
  stream = Exchange::Text(ini);
}

// ---------------------------------------------------------------------------------
// Files

int TtrCustomLang::LoadSectionFile(TStringsType s, const std::filesystem::path& file, bool clearFirst) {
  // A missing file gives -1, whereas a file that is there but cannot be read raises
  // ETranslationFileError.
  if (!Exists(file)) return -1;
  return LoadSectionStream(s, ReadFileOrThrow(file), clearFirst);
}

int TtrCustomLang::SaveSectionFile(TStringsType s, const std::filesystem::path& file, std::string_view delimiter) {
  const bool existed = Exists(file);
  std::string text = existed ? ReadFileOrThrow(file) : std::string();
  const int n = SaveSectionStream(s, text, delimiter);
  // Without a list for the section an existing file is not touched, but one that did not exist is
  // created empty.
  if (n >= 0 || !existed) WriteFileOrThrow(file, text);
  return n;
}

void TtrCustomLang::LoadAllFile(const std::filesystem::path& file, bool clearFirst) {
  if (Exists(file)) LoadAllStream(ReadFileOrThrow(file), clearFirst);
}

void TtrCustomLang::SaveAllFile(const std::filesystem::path& file, std::string_view delimiter) {
  // Starts from the file's present text, so other windows keep their keys. The file is written
  // once at the end; an entry that cannot be written throws before that and leaves it as it was.
  TMemIniFile ini = Exchange::Parse(Exists(file) ? ReadFileOrThrow(file) : std::string());
  for (int i = 0; i < kSectionCount; ++i) Exchange::SaveSection(*this, ini, static_cast<TStringsType>(i), delimiter);
  Exchange::SaveExtended(*this, ini, delimiter);
  WriteFileOrThrow(file, Exchange::Text(ini));
}

int TtrCustomLang::LoadStringsFile(const std::filesystem::path& file, bool clearFirst) {
  return LoadSectionFile(stStrings, file, clearFirst);
}

int TtrCustomLang::SaveStringsFile(const std::filesystem::path& file, std::string_view delimiter) {
  return SaveSectionFile(stStrings, file, delimiter);
}

void TtrCustomLang::LoadExtendedFile(const std::filesystem::path& file, bool clearFirst) {
  if (Exists(file)) LoadExtendedStream(ReadFileOrThrow(file), clearFirst);
}

void TtrCustomLang::SaveExtendedFile(const std::filesystem::path& file, std::string_view delimiter) {
  // An existing file is read first, because the extended items are only a part of it and the rest
  // has to be written back.
  std::string text = Exists(file) ? ReadFileOrThrow(file) : std::string();
  SaveExtendedStream(text, delimiter);
  WriteFileOrThrow(file, text);
}

// Loads without applying, which is left to the caller. Pruning and the rebuild of the indexes take
// place even when the file does not exist.
void TtrCustomLang::LoadAllSections(const std::filesystem::path& file, bool clearFirst) {
  Suppress suppress(suppress_);
  const bool exists = Exists(file);
  const TMemIniFile ini = exists ? Exchange::Parse(ReadFileOrThrow(file)) : TMemIniFile();
  for (int i = 0; i < kSectionCount; ++i) {
    const auto s = static_cast<TStringsType>(i);
    if (exists) Exchange::LoadSection(*this, ini, s, clearFirst);
    if (StringList* list = GetSectionList(s)) PruneSection(*list, s);
  }
  if (exists) Exchange::LoadExtended(extended_, langDelim_, OwnerClassNameOrEmpty(), ini, clearFirst);
  RebuildStringIndexes();
}

bool TtrCustomLang::LoadSectionFromFile(TStringsType s, const std::filesystem::path& file) {
  if (!Exists(file)) return false;
  // A section without a list has nothing to merge and counts as done, as in MergeEverySection.
  if (!GetSectionList(s)) return true;
  Exchange::MergeSource src;
  try {
    src = Exchange::Open(*this, file);
  } catch (const std::exception&) {
    return false;
  }
  // On failure the list is back as it was, so there is nothing to finish or apply.
  if (!Exchange::MergeSection(*this, src, s)) return false;
  if (!suppress_) FinishSection(s);
  return true;
}

bool TtrCustomLang::LoadAllFromFile(const std::filesystem::path& file) {
  Suppress suppress(suppress_);
  if (!Exists(file)) return false;
  Exchange::MergeSource src;
  try {
    src = Exchange::Open(*this, file);
  } catch (const std::exception&) {
    return false;
  }
  // The file was read once above, and every section is merged from that same source. Nothing is
  // applied here.
  return Exchange::MergeEverySection(*this, [&](TStringsType s) { return Exchange::MergeSection(*this, src, s); });
}

bool TtrCustomLang::LoadAllFromFileAndApply(const std::filesystem::path& file) {
  const bool merged = LoadAllFromFile(file);
  // Applied whatever the result, so that sections merged before a failure show as well.
  // LoadAllFromFile has cleared the suppress flag by this point.
  ApplyAll();
  return merged;
}

void TtrCustomLang::LoadLanguageSection(TStringsType s, const std::filesystem::path& file,
                                        std::string_view language) {
  if (!Exists(file) || language.empty() || !GetSectionList(s)) return;
  TMemIniFile ini;
  try {
    ini = Exchange::Parse(ReadFileOrThrow(file));
  } catch (const std::exception&) {
    // A file that cannot be read ends the import quietly; a language missing from it can still
    // raise ELanguageError in the call below.
    return;
  }
  Exchange::LoadLanguageSection(*this, ini, file, s, language);
}

void TtrCustomLang::LoadLanguageExtended(const std::filesystem::path& file, std::string_view language) {
  if (!Exists(file) || language.empty()) return;
  TMemIniFile ini;
  try {
    // The same division as for a section: read errors are swallowed here, while the check for the
    // language happens outside this try block.
    ini = Exchange::Parse(ReadFileOrThrow(file));
  } catch (const std::exception&) {
    return;
  }
  Exchange::LoadLanguageExtended(*this, ini, file, language);
}

void TtrCustomLang::LoadLanguageFile(const std::filesystem::path& file, std::string_view language) {
  Suppress suppress(suppress_);
  TMemIniFile ini;
  const bool readable = Exists(file) && !language.empty();
  if (readable) {
    try {
      ini = Exchange::Parse(ReadFileOrThrow(file));
    } catch (const std::exception&) {
      // Nothing has been changed yet, so neither the rebuild nor the applying is needed.
      return;
    }
  }
  for (int i = 0; i < kSectionCount; ++i) {
    const auto s = static_cast<TStringsType>(i);
    StringList* list = GetSectionList(s);
    // Each section looks up the language anew: the first one appends it when it is new to the
    // translator, the later ones find it there.
    if (readable && list) Exchange::LoadLanguageSection(*this, ini, file, s, language);
    if (list) PruneSection(*list, s);
  }
  if (readable) Exchange::LoadLanguageExtended(*this, ini, file, language);
  // Reached also with a missing file or an empty language name; the lists are then only pruned,
  // indexed again and applied.
  RebuildStringIndexes();
  ApplyAll();
}

void TtrCustomLang::GetFileLanguageNames(const std::filesystem::path& file, StringList& names) {
  // The names are read into a temporary translator, so asking for them leaves this one alone. For
  // a missing file the result is the list a new temporary starts with.
  std::unique_ptr<TtrCustomLang> temp = NewTemporary();
  if (IsTrbFile(file)) {
    // A TRB file is read by window class, which only a translator with an owner can give.
    if (owner_) TTRBFileManager().LoadFromFile(*temp, OwnerClassName(), file);
  } else if (Exists(file)) {
    Exchange::ReadLanguageNames(*temp, Exchange::Parse(ReadFileOrThrow(file)));
  }
  names = temp->LangNames();
}

// ---------------------------------------------------------------------------------
// For the TRB reader: extended items from exchange text keyed by a window class.

void TtrCustomLang::ReadExtendedText(TtrExtendedItems& items, char delimiter, std::string_view windowClass,
                                     std::string_view exchangeText) {
  // Clears the items first, so they hold what the text has for this window class and nothing else.
  Exchange::LoadExtended(items, delimiter, windowClass, Exchange::Parse(exchangeText), true);
}

}  // namespace tarv
