#pragma once
// Translation entries and the bytes a window's translation data travels in.
//
// An entry is the key, then per language the delimiter byte and that language's
// text, then one more delimiter: key D text1 D text2 D. Entries are UTF-8 here; the
// stored payload is Windows-1251 with CR and LF inside texts escaped as 19h and 1Ah.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/string_list.h"

namespace tarv {

// The sections of a translator, in the order they are written.
enum TStringsType : int {
  stCaptions = 0,
  stHints,
  stDisplayLabels,
  stFonts,
  stMultiLines,
  stDlgsCaptions,
  stStrings,
  stOtherStrings,
  stLocales,
  stCollections,
  stCharSets,
  stListView_TreeView_Items,
};
inline constexpr int kSectionCount = 12;

// "stCaptions" … "stListView_TreeView_Items".
const char* SectionName(TStringsType section);

// Field `index` of an entry: 0 the key (the text before the first delimiter, the
// whole text without one), k the text after the k-th delimiter up to the next one;
// empty when the entry has fewer than k delimiters.
std::string ExtractLanguageField(std::string_view entry, char delimiter, int index);
// The same field as a view into the entry.
std::string_view LanguageField(std::string_view entry, char delimiter, int index);
// Field 0 without a copy.
std::string_view EntryKey(std::string_view entry, char delimiter);
// Replaces field n (at least 1): the text between the n-th and the (n+1)-th
// delimiter. An entry with exactly n delimiters ends with the new text; one with
// fewer stays as it is.
void SetLanguageField(std::string& entry, char delimiter, int n, std::string_view text);

// The fields of an entry: every part before a delimiter (empty ones too), then the
// rest only when it is not empty. key D a D D gives key, a and an empty field.
StringList SplitLangFields(std::string_view text, std::string_view delimiter);

// The items with the separator between them; with `skipEmpty` empty items are left
// out and add no separator.
std::string JoinStrings(const StringList& items, std::string_view separator, bool skipEmpty);

// Index of the first entry of `list` whose key equals the key of `entry` (ASCII case
// ignored), or -1.
int FindTranslationEntry(const StringList& list, std::string_view entry, std::string_view delimiter);

// The old entry with every non-empty field of the read entry laid over it: the old
// key is kept, fields beyond the old entry's count are appended, one delimiter ends it.
std::string MergeTranslationEntries(std::string_view oldEntry, std::string_view readEntry,
                                    std::string_view delimiter);

// CR as 19h and LF as 1Ah, and back.
std::string EscapeLineBreaks(std::string_view text);
std::string UnescapeLineBreaks(std::string_view text);

// A raw-bytes property as a form resource carries it: the name's length byte, the
// name, 0Ah, a 32-bit little-endian count, then the payload; none when the name,
// the value kind or the count do not fit.
std::string WrapBinaryProperty(std::string_view name, std::string_view payload);
std::optional<std::string_view> UnwrapBinaryProperty(std::string_view name, std::string_view bytes);

// The raw-bytes property as a form resource carries it: 0Fh "TranslationData" 0Ah, a
// 32-bit little-endian count, then the payload.
std::string WrapTranslationData(std::string_view payload);
// The payload of such bytes; none when the name, the value kind or the count do not
// fit. Bytes after the counted payload belong to whatever follows and are ignored.
std::optional<std::string_view> UnwrapTranslationData(std::string_view bytes);

}  // namespace tarv
