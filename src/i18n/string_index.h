#pragma once
// Sorted indexes over a translator's free strings: by key, for looking texts up by
// identifier, and by the text of one language, for translating resource strings.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/string_list.h"

namespace tarv {

class TtrCustomLang;

// A collection that sorts its items with a comparison (negative, zero or positive)
// and a context, between BeginUpdate and EndUpdate.
template <typename Item>
class TtrSortCollection {
 public:
  using Comparison = int (*)(const Item& a, const Item& b, const void* context);

  virtual ~TtrSortCollection() = default;

  int Count() const { return static_cast<int>(items_.size()); }
  Item& Items(int index) { return *items_.at(static_cast<std::size_t>(index)); }
  const Item& Items(int index) const { return *items_.at(static_cast<std::size_t>(index)); }

  void BeginUpdate() { ++updateCount_; }
  void EndUpdate() {
    if (--updateCount_ == 0) Update();
  }
  int UpdateCount() const { return updateCount_; }

  // Nothing for an empty collection; otherwise QuickSort over all items, bracketed
  // by BeginUpdate and EndUpdate (EndUpdate also when a comparison throws).
  void Sort(Comparison compare, const void* context) {
    if (items_.empty()) return;
    BeginUpdate();
    struct End {
      TtrSortCollection* c;
      ~End() { c->EndUpdate(); }
    } end{this};
    QuickSort(0, Count() - 1, compare, context);
  }

  // The pivot is the middle item itself, wherever it moves. After a split the
  // smaller part is sorted by a call and the larger one by the loop, so that the
  // depth stays logarithmic; the parts are disjoint, so the items end in the same
  // order whichever part goes first.
  virtual void QuickSort(int L, int R, Comparison compare, const void* context) {
    while (L < R) {
      int I = L;
      int J = R;
      const Item* pivot = items_[static_cast<std::size_t>((L + R) >> 1)].get();
      do {
        while (compare(*items_[static_cast<std::size_t>(I)], *pivot, context) < 0) ++I;
        while (compare(*items_[static_cast<std::size_t>(J)], *pivot, context) > 0) --J;
        if (I <= J) {
          std::swap(items_[static_cast<std::size_t>(I)], items_[static_cast<std::size_t>(J)]);
          ++I;
          --J;
        }
      } while (I <= J);
      if (J - L < R - I) {
        if (L < J) QuickSort(L, J, compare, context);
        L = I;
      } else {
        if (I < R) QuickSort(I, R, compare, context);
        R = J;
      }
    }
  }

 protected:
  // Runs when the last EndUpdate closes an update.
  virtual void Update() {}

  std::vector<std::unique_ptr<Item>> items_;

 private:
  int updateCount_ = 0;
};

// One free string: its key and one text per language (language n at n - 1).
class TtrStringsCollectionItem {
 public:
  const std::string& Key() const { return key_; }
  void SetKey(std::string key);
  // The key with the letters of Windows-1251 (Latin and Cyrillic) in upper case.
  const std::string& FoldedKey() const { return folded_; }
  // Language n's text; empty when the item has fewer texts.
  const std::string& Text(int n) const;

  StringList Texts;

 private:
  std::string key_;
  std::string folded_;
};

class TtrStringsCollection : public TtrSortCollection<TtrStringsCollectionItem> {
 public:
  explicit TtrStringsCollection(TtrCustomLang* owner = nullptr) : owner_(owner) {}

  TtrCustomLang* Owner() const { return owner_; }
  TtrStringsCollectionItem& Add();
  // An item that may be changed: its key may change, so the key lookup starts over.
  TtrStringsCollectionItem& Items(int index) {
    Changed();
    return TtrSortCollection::Items(index);
  }
  using TtrSortCollection::Items;
  void Clear();

  // 0: sorted by key (letter case ignored); n: by the text of language n (exact).
  int SortId() const { return sortId_; }
  void SetSortId(int id) { sortId_ = id; }
  void Resort();

  // The first item in collection order whose key equals `key` (letter case
  // ignored), or -1.
  int IndexOfKey(std::string_view key) const;
  // Language n's text of the item with that key, found by bisection in a
  // key-sorted index; empty when there is none.
  std::string FindByKey(std::string_view key, int n) const;
  // Language n's text of the item whose sort-language text equals `text` (exact),
  // found by bisection in an index sorted by a language; `text` itself when there
  // is none.
  std::string FindByText(std::string_view text, int n) const;

  // Puts `text` into language n of the first item with that key (letter case
  // ignored), keeping the index sorted.
  void PutText(std::string_view key, int n, std::string_view text);

 private:
  // The position of a matching item, or -1: the bisection of both searches.
  template <typename Compare>
  int Bisect(Compare compare) const;
  void Changed() { firstByKey_.clear(); }

  TtrCustomLang* owner_;
  int sortId_ = 0;
  // Folded key → first position in collection order; built on demand.
  mutable std::unordered_map<std::string, int> firstByKey_;
};

// Fills `index` with one item per entry of the translator's Strings (key, then the
// texts of languages 1..NumOfLanguages) and sorts it by `sortId`.
void BuildStringIndex(const TtrCustomLang& translator, TtrStringsCollection& index, int sortId);

}  // namespace tarv
