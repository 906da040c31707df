#pragma once
// Names mapped to the position of their first occurrence, ASCII case ignored: the
// answer a search from the start would give, without the search. Open addressing
// over views of the names (the caller keeps them alive), so that building an index
// for every application of a language costs one allocation.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/cp1251.h"

namespace tarv::i18n_detail {

inline char FoldChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names of lists the user edits (DoNotTranslate, ExcludedProperties …) compare with
// case ignored by the Windows-1251 rules: Cyrillic letters fold too. ASCII names,
// the usual ones, are told apart without a copy.
inline bool SameText1251(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if ((a[i] & 0x80) || (b[i] & 0x80)) return LowerCaseUtf8(a) == LowerCaseUtf8(b);
    if (FoldChar(a[i]) != FoldChar(b[i])) return false;
  }
  return true;
}

template <typename List>
bool ContainsText1251(const List& list, std::string_view text) {
  for (const auto& line : list) {
    if (SameText1251(line, text)) return true;
  }
  return false;
}

// Hash and equality of names with ASCII case ignored (as SameTextAscii compares),
// for maps looked up with string views.
struct FoldHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const noexcept {
    std::size_t h = 14695981039346656037ull;
    for (char c : s) h = (h ^ static_cast<unsigned char>(FoldChar(c))) * 1099511628211ull;
    return h;
  }
};
struct FoldEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const noexcept {
    if (a.size() != b.size()) return false;
    if (a == b) return true;  // names are mostly spelt alike
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (FoldChar(a[i]) != FoldChar(b[i])) return false;
    }
    return true;
  }
};

class NameIndex {
 public:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  explicit NameIndex(std::size_t expected = 0) { slots_.resize(CapacityFor(expected)); }

  // Keeps the first position of a name.
  void Add(std::string_view name, std::size_t position) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    const auto hash = static_cast<std::uint32_t>(FoldHash()(name));
    Slot& slot = Probe(name, hash);
    if (slot.position != kFree) return;
    slot = {hash, static_cast<std::uint32_t>(position), name};
    ++count_;
  }

  std::size_t Find(std::string_view name) const {
    const Slot& slot = const_cast<NameIndex*>(this)->Probe(name, static_cast<std::uint32_t>(FoldHash()(name)));
    return slot.position == kFree ? kNone : slot.position;
  }

 private:
  static constexpr std::uint32_t kFree = 0xFFFFFFFFu;
  struct Slot {
    std::uint32_t hash = 0;
    std::uint32_t position = kFree;
    std::string_view name;
  };

  static std::size_t CapacityFor(std::size_t n) {
    std::size_t capacity = 16;
    while (capacity * 3 < n * 4) capacity *= 2;
    return capacity;
  }

  // The slot holding the name, or the free slot where it would go.
  Slot& Probe(std::string_view name, std::uint32_t hash) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& s = slots_[i];
      if (s.position == kFree || (s.hash == hash && FoldEqual()(s.name, name))) return s;
    }
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& s : old) {
      if (s.position != kFree) Probe(s.name, s.hash) = s;
    }
  }

  std::vector<Slot> slots_;
  std::size_t count_ = 0;
};

}  // namespace tarv::i18n_detail
