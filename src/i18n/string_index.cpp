/*
 * Holds the items of a translator's strings in one of two orders, by folded key or by the text of
 * one language, and searches them by bisection. Building adds all items first and sorts once at
 * the end. FindByKey relies on sort id 0 and FindByText on the id of a language, and both need a
 * Resort after items were added. IndexOfKey works in either order through a hash map, which is
 * dropped whenever items are added, cleared or re-sorted.
 */
#include "i18n/string_index.h"

#include "i18n/translation_data.h"
#include "i18n/translator.h"
#include "platform/cp1251.h"

namespace tarv {
namespace {

// Keys compare with the letter case of Windows-1251 ignored, texts exactly; both by
// code point (the order of their UTF-8 bytes).
int CompareBytes(std::string_view a, std::string_view b) {
  const int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareKeys(const TtrStringsCollectionItem& a, const TtrStringsCollectionItem& b, const void*) {
  return CompareBytes(a.FoldedKey(), b.FoldedKey());
}

int CompareTexts(const TtrStringsCollectionItem& a, const TtrStringsCollectionItem& b, const void* context) {
  const int n = *static_cast<const int*>(context);
  return CompareBytes(a.Text(n), b.Text(n));
}

}  // namespace

void TtrStringsCollectionItem::SetKey(std::string key) {
  key_ = std::move(key);
  // Folded once here, so that sorting and searching compare stored bytes instead of folding at
  // each comparison.
  folded_ = UpperCaseUtf8(key_);
}

const std::string& TtrStringsCollectionItem::Text(int n) const {
  static const std::string none;
  return n >= 1 && static_cast<std::size_t>(n) <= Texts.size() ? Texts[static_cast<std::size_t>(n - 1)] : none;
}

// The item goes to the end whatever the order, so bisection may miss items until Resort has run.
TtrStringsCollectionItem& TtrStringsCollection::Add() {
  Changed();
  items_.push_back(std::make_unique<TtrStringsCollectionItem>());
  return *items_.back();
}

void TtrStringsCollection::Clear() {
  Changed();
  items_.clear();
}

void TtrStringsCollection::Resort() {
  Changed();
  if (sortId_ == 0) {
    Sort(CompareKeys, nullptr);
  } else {
    // The comparison reads the language through a pointer to this local, which lives until Sort
    // returns.
    const int n = sortId_;
    Sort(CompareTexts, &n);
  }
}

int TtrStringsCollection::IndexOfKey(std::string_view key) const {
  if (firstByKey_.empty() && !items_.empty()) {
    firstByKey_.reserve(items_.size());
    // try_emplace keeps the entry already there, so of the keys "OK" at 0 and "ok" at 3 the map
    // holds 0.
    for (std::size_t i = 0; i < items_.size(); ++i) firstByKey_.try_emplace(items_[i]->FoldedKey(), static_cast<int>(i));
  }
  auto it = firstByKey_.find(UpperCaseUtf8(key));
  return it == firstByKey_.end() ? -1 : it->second;
}

template <typename Compare>
int TtrStringsCollection::Bisect(Compare compare) const {
  int lo = 0;
  int hi = Count() - 1;
  if (hi < 0) return -1;
  // The bisection below ends as soon as lo reaches hi, before it compares a
  // one-item index's item.
  if (lo == hi) return compare(0) == 0 ? 0 : -1;
  // Items before lo are too small and those after hi too large. Among equal items any may be hit:
  // with three equal ones mid is 1, where IndexOfKey gives 0.
  while (lo < hi) {
    const int mid = (lo + hi) / 2;
    const int c = compare(mid);
    if (c == 0) return mid;
    if (c > 0) {
      hi = mid;
    } else if (lo == mid) {
      // Here hi is lo + 1 and mid rounds down to lo for good, so the upper item is tested
      // directly. Searching the last of five items moves lo to 2, then 3, and finds item 4 here.
      return compare(mid + 1) == 0 ? mid + 1 : -1;
    } else {
      lo = mid;
    }
  }
  return -1;
}

std::string TtrStringsCollection::FindByKey(std::string_view key, int n) const {
  const std::string folded = UpperCaseUtf8(key);
  const int i = Bisect([&](int at) { return CompareBytes(items_[static_cast<std::size_t>(at)]->FoldedKey(), folded); });
  return i < 0 ? std::string() : items_[static_cast<std::size_t>(i)]->Text(n);
}

std::string TtrStringsCollection::FindByText(std::string_view text, int n) const {
  const int i = Bisect([&](int at) { return CompareBytes(items_[static_cast<std::size_t>(at)]->Text(sortId_), text); });
  if (i < 0) return std::string(text);
  const TtrStringsCollectionItem& item = *items_[static_cast<std::size_t>(i)];
  // For an item found without a text in language n, the owner is asked for one, given the text of
  // language 1; without an owner the result is empty.
  if (item.Text(n).empty() && owner_) return owner_->TestModeTextOf(item.Text(1));
  return item.Text(n);
}

void TtrStringsCollection::PutText(std::string_view key, int n, std::string_view text) {
  const int i = IndexOfKey(key);
  if (i < 0 || n < 1) return;
  TtrStringsCollectionItem& item = *items_[static_cast<std::size_t>(i)];  // the key stays
  if (item.Texts.size() < static_cast<std::size_t>(n)) item.Texts.resize(static_cast<std::size_t>(n));
  item.Texts[static_cast<std::size_t>(n - 1)] = text;
  // Only the text the index is sorted by can disturb the order. A key-sorted index has id 0, which
  // n never equals here.
  if (n == sortId_) Resort();
}

void BuildStringIndex(const TtrCustomLang& translator, TtrStringsCollection& index, int sortId) {
  index.Clear();
  const char d = translator.LangDelim();
  const StringList& strings = *translator.GetSectionList(stStrings);
  for (const std::string& entry : strings) {
    TtrStringsCollectionItem& item = index.Add();
    item.SetKey(std::string(EntryKey(entry, d)));
    item.Texts.reserve(static_cast<std::size_t>(translator.NumOfLanguages()));
    for (int n = 1; n <= translator.NumOfLanguages(); ++n) item.Texts.emplace_back(LanguageField(entry, d, n));
  }
  index.SetSortId(sortId);
  index.Resort();
}

}  // namespace tarv
