// Looking single texts up by identifier, and rewriting the language fields of
// entries.
#include <vector>

#include "i18n/translator.h"
#include "platform/cp1251.h"

namespace tarv {
namespace {

[[noreturn]] void NotFound(std::string_view identifier) {
  throw ELanguageError("String identifier \"" + std::string(identifier) + "\" not found!");
}

}  // namespace

// Tells the lists apart by address, so the caller must pass one of this object's own sections, not
// a copy. The text comes from the active language, then the test-mode text, then, if fallBack is
// set, field 1.
std::string TtrCustomLang::LookupString(const StringList& list, std::string_view identifier, bool fallBack) {
  const bool strings = &list == &sections_[stStrings];
  // These lists are lent by the first translator of the dispatcher that has them.
  bool borrowed = false;
  if (const TtrCustomLang* lender = Lender(list, borrowed); borrowed) {
    // Borrowed without a lender gives an empty text and no exception, even when doRaiseExceptions_
    // is set.
    if (!lender) return {};
    if (lender != this) {
      // The lender compares addresses too, so it needs its own list of the same kind; passing ours
      // on would match none of its sections.
      const std::size_t s = &list == &sections_[stDlgsCaptions] ? stDlgsCaptions
                            : &list == &sections_[stLocales]    ? stLocales
                                                                 : stStrings;
      auto& other = const_cast<TtrCustomLang&>(*lender);
      return other.LookupString(other.sections_[s], identifier, fallBack);
    }
  }
  if (!strings) {
    // The entry whose key is the identifier: a text line inside another entry
    // that starts with it is no entry.
    const std::string wanted = UpperCaseUtf8(identifier);
    for (const std::string& entry : list) {
      const std::string_view key = EntryKey(entry, langDelim_);
      // Comparing lengths first spares the upper-case copy for most entries.
      if (key.size() != identifier.size() || UpperCaseUtf8(key) != wanted) continue;
      std::string text(LanguageField(entry, langDelim_, activeLanguage_));
      if (text.empty()) text = TestModeTextOf(LanguageField(entry, langDelim_, 1));
      if (text.empty() && fallBack) text = LanguageField(entry, langDelim_, 1);
      return text;
    }
    // Reached only when no key matched. An entry that is found but has no text returns empty
    // above, without an exception.
    if (doRaiseExceptions_) NotFound(identifier);
    return {};
  }
  // The key is checked by itself, because an empty text below can also mean a key whose field is
  // still empty.
  if (doRaiseExceptions_ && stringsIndex_.IndexOfKey(identifier) < 0) NotFound(identifier);
  std::string text = stringsIndex_.FindByKey(identifier, activeLanguage_);
  if (text.empty()) text = TestModeTextOf(stringsIndex_.FindByKey(identifier, 1));
  if (text.empty() && fallBack) text = stringsIndex_.FindByKey(identifier, 1);
  return text;
}

namespace {

// The fields after the key: field k is the text after the k-th delimiter, the
// part after the last one included.
std::vector<std::string_view> Fields(std::string_view entry, char d) {
  // With "|" as the delimiter, "K|a|b|" gives "a", "b" and an empty last field. An entry without a
  // delimiter gives none. The views point into entry.
  std::vector<std::string_view> fields;
  std::size_t p = entry.find(d);
  while (p != std::string_view::npos) {
    const std::size_t next = entry.find(d, p + 1);
    fields.push_back(entry.substr(p + 1, next == std::string_view::npos ? std::string_view::npos : next - p - 1));
    p = next;
  }
  return fields;
}

}  // namespace

// Each kept field gets a delimiter after it: "K|a|b" without field 1 becomes "K|b|". A number that
// matches no field drops nothing.
std::string DeleteLanguageField(std::string_view entry, int n, char delimiter) {
  const std::vector<std::string_view> fields = Fields(entry, delimiter);
  std::string out(EntryKey(entry, delimiter));
  out += delimiter;
  for (std::size_t k = 1; k <= fields.size(); ++k) {
    if (static_cast<int>(k) == n) continue;
    out += fields[k - 1];
    out += delimiter;
  }
  return out;
}

std::string MoveLanguageField(std::string_view entry, int from, int to, char delimiter) {
  if (from == to || from < 1 || to < 1) return std::string(entry);
  const std::vector<std::string_view> fields = Fields(entry, delimiter);
  // In an entry that ends in a delimiter, c is the number of fields closed by one: 3 for
  // "K|a|b|c|".
  const int c = static_cast<int>(fields.size()) - 1;
  // Positions past the end read as empty, so a move beyond the last field pads the gap: "K|a|b|"
  // from 1 to 4 gives "K|b|||a|".
  auto field = [&](int k) { return k >= 1 && k <= c + 1 ? fields[static_cast<std::size_t>(k - 1)] : std::string_view(); };
  std::vector<int> order;
  auto span = [&](int a, int b) {
    for (int k = a; k <= b; ++k) order.push_back(k);
  };
  // The fields between the two places shift by one towards the gap. Moving 3 to 1 in "K|a|b|c|"
  // gives the order 3, 1, 2 and so "K|c|a|b|".
  if (to < from) {
    span(1, to - 1);
    order.push_back(from);
    span(to, from - 1);
    span(from + 1, c);
  } else {
    span(1, from - 1);
    span(from + 1, to);
    order.push_back(from);
    span(to + 1, c);
  }
  std::string out(EntryKey(entry, delimiter));
  out += delimiter;
  for (int k : order) {
    out += field(k);
    out += delimiter;
  }
  return out;
}

void DeleteLanguageField(StringList& list, int n, char delimiter) {
  for (std::string& e : list) e = DeleteLanguageField(e, n, delimiter);
}

void MoveLanguageField(StringList& list, int from, int to, char delimiter) {
  for (std::string& e : list) e = MoveLanguageField(e, from, to, delimiter);
}

// Three languages, position 2 and the text "x" give "|x||" with "|" as the delimiter. A position
// outside the languages gives delimiters alone.
std::string BuildLanguageFields(const TtrCustomLang& translator, std::string_view text, int position) {
  std::string out;
  for (int n = 1; n <= translator.NumOfLanguages(); ++n) {
    if (n == position) out += text;
    out += translator.LangDelim();
  }
  return out;
}

}  // namespace tarv
