/*
 * Splits an INI text into lines and sections once, then answers look-ups with byte offsets into
 * that unchanged text. Names go through case folding and hashing first, and a hash match is
 * confirmed against the text itself. Edits are gathered apart from the text: a key found there
 * becomes a replacement at its line's offset, other keys wait under their section. Apply then
 * merges both into a new string. Since edits hold offsets and section indexes, each call on one
 * set of edits needs the same document until clear.
 */
#include "platform/ini_document.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cp1251.h"

namespace tarv {
namespace {

bool IsIniBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view UnquoteIni(std::string_view v) {
  // The size check keeps a lone quote as it is, since it would otherwise match itself. One pair
  // goes at most.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Names compare without case, Cyrillic letters included.
unsigned char Fold(const std::array<char, 256>& lower, char c) {
  return static_cast<unsigned char>(lower[static_cast<unsigned char>(c)]);
}

// Folds each byte itself, so a name as spelled in the text and its folded form give the same hash.
std::uint32_t NameHash(std::string_view name) {
  const auto& lower = LowerCase1251Table();
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (char c : name) {
    h ^= Fold(lower, c);
    h *= 0x100000001b3ull;
  }
  // The shift binds before the xor: the high half is mixed into the low half that is kept.
  return static_cast<std::uint32_t>(h ^ h >> 32);
}

// Only `name` is folded here; `folded` must have been through FoldIniName already.
bool SameFolded(std::string_view name, std::string_view folded) {
  if (name.size() != folded.size()) return false;
  const auto& lower = LowerCase1251Table();
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (Fold(lower, name[i]) != static_cast<unsigned char>(folded[i]))
      return false;
  }
  return true;
}

// One line of the text: [begin, end) without its line end; `next` starts the next.
struct IniLine {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

// For "a=1\r\nb" from 0, the line feed is at 4, so `end` is 3 and `next` is 5. `begin` must not
// pass the text's end; below it `next` is always greater than `begin`, which lets the callers'
// loops finish.
IniLine IniLineAt(std::string_view text, std::size_t begin) {
  IniLine l;
  l.begin = begin;
  const void* lf = std::memchr(text.data() + begin, '\n', text.size() - begin);
  const std::size_t stop =
      lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
  l.next = lf ? stop + 1 : text.size();
  l.end = stop;
  // The comparison with `begin` keeps an empty line from looking at a byte of the line before it.
  if (l.end > l.begin && text[l.end - 1] == '\r') --l.end;
  return l;
}

// The key of an entry line ([begin, end) of its name), or nothing for blank lines,
// comments and section headers.
bool EntryName(std::string_view text, const IniLine& l, std::size_t& nameBegin,
               std::size_t& nameEnd) {
  const std::string_view t = TrimIniBlanks(text.substr(l.begin, l.end - l.begin));
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  const std::size_t eq = t.find('=');
  // A line without '=' is an entry too, its whole trimmed text being the name; "=5" has an empty
  // name.
  const std::string_view name = TrimIniBlanks(eq == std::string_view::npos ? t : t.substr(0, eq));
  // Trimming only narrows the view, so its pointer still lies in `text` and the difference is an
  // offset: "  Key = 5" at offset 0 gives 2 and 5.
  nameBegin = static_cast<std::size_t>(name.data() - text.data());
  nameEnd = nameBegin + name.size();
  return true;
}

// Ends a last line that has no line end yet.
void EndIniLine(std::string& out) {
  if (out.empty() || out.back() == '\n') return;
  if (out.back() == '\r')
    out.push_back('\n');
  else
    out.append("\r\n");
}

void AppendEntry(std::string& out, std::string_view key, std::string_view value) {
  out.append(key);
  out.push_back('=');
  out.append(value);
  out.append("\r\n");
}

// The name of a section header line starting at `header`.
std::string_view HeaderName(std::string_view text, std::size_t header) {
  // The line's first character after blanks must be '[', as the constructor checked. "[ Main ] x"
  // gives "Main"; without a ']' the rest of the line is the name.
  const IniLine l = IniLineAt(text, header);
  std::string_view t = TrimIniBlanks(text.substr(l.begin, l.end - l.begin));
  std::string_view inner = TrimIniBlanks(t.substr(1));
  const std::size_t close = inner.find(']');
  if (close != std::string_view::npos) inner = inner.substr(0, close);
  return TrimIniBlanks(inner);
}

}  // namespace

std::string_view TrimIniBlanks(std::string_view s) {
  while (!s.empty() && IsIniBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsIniBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string FoldIniName(std::string_view name) {
  return LowerCase1251(name);
}

IniDocument::IniDocument(std::string text) : text_(std::move(text)) {
  const std::string_view t = text_;
  std::size_t pos = 0;
  while (pos < t.size()) {
    const IniLine l = IniLineAt(t, pos);
    std::size_t b = l.begin;
    while (b < l.end && IsIniBlank(t[b])) ++b;
    if (b < l.end) {
      if (t[b] == '[') {
        // `lastNext` starts just after the header, so a section without entries takes new keys
        // there.
        sections_.push_back(Section{l.begin, l.next});
        sectionHashes_.push_back(NameHash(HeaderName(t, l.begin)));
      } else if (!sections_.empty()) {
        // Blank lines do not move it: in "[A]\r\nx=1\r\n\r\n[B]" it stays 10 for A, so a new key
        // lands before the blank line, not after it.
        sections_.back().lastNext = l.next;  // an entry or a comment
      }
    }
    pos = l.next;
  }
}

std::string_view IniDocument::SectionName(std::size_t index) const {
  return HeaderName(text_, sections_[index].header);
}

std::size_t IniDocument::FindSection(std::string_view section) const {
  const std::string folded = FoldIniName(TrimIniBlanks(section));
  const std::uint32_t h = NameHash(folded);
  for (std::size_t i = 0; i < sectionHashes_.size(); ++i) {
    if (sectionHashes_[i] == h && SameFolded(SectionName(i), folded)) return i;
  }
  return npos;
}

// The caller holds keysMutex_, since this may add to keys_. The reference outlives later additions
// because an unordered_map does not move its elements.
const IniDocument::Keys& IniDocument::KeysOf(std::size_t index) const {
  const auto it = keys_.find(index);
  if (it != keys_.end()) return it->second;
  const std::string_view t = text_;
  Keys keys;
  // The section ends at the next header whatever its name, so a repeated section's keys are not
  // merged into the first.
  const std::size_t end = index + 1 < sections_.size() ? sections_[index + 1].header : t.size();
  for (std::size_t pos = IniLineAt(t, sections_[index].header).next; pos < end;) {
    const IniLine l = IniLineAt(t, pos);
    pos = l.next;
    std::size_t nameBegin = 0, nameEnd = 0;
    if (!EntryName(t, l, nameBegin, nameEnd)) continue;
    keys.hashes.push_back(NameHash(t.substr(nameBegin, nameEnd - nameBegin)));
    keys.lines.push_back(l.begin);
  }
  return keys_.emplace(index, std::move(keys)).first->second;
}

std::optional<IniKeyLine> IniDocument::FindKey(std::size_t index, std::string_view key) const {
  const std::string folded = FoldIniName(TrimIniBlanks(key));
  // Without this an empty key would match a line such as "=5".
  if (folded.empty()) return std::nullopt;
  const std::uint32_t h = NameHash(folded);
  std::lock_guard<std::mutex> lock(keysMutex_);
  const Keys& keys = KeysOf(index);
  for (std::size_t i = 0; i < keys.hashes.size(); ++i) {
    if (keys.hashes[i] != h) continue;
    const IniLine l = IniLineAt(text_, keys.lines[i]);
    std::size_t nameBegin = 0, nameEnd = 0;
    // The result needs no check: KeysOf stored only lines that EntryName accepted.
    EntryName(text_, l, nameBegin, nameEnd);
    if (SameFolded(std::string_view(text_).substr(nameBegin, nameEnd - nameBegin), folded))
      return IniKeyLine{l.begin, l.end, nameEnd};
  }
  return std::nullopt;
}

// Splits at the first '=', so "k=a=b" gives "a=b"; a line without one gives an empty value. The
// view points into the document's text and lives no longer than it.
std::string_view IniDocument::ValueOf(const IniKeyLine& line) const {
  const std::string_view t = TrimIniBlanks(std::string_view(text_).substr(line.begin, line.end - line.begin));
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  return UnquoteIni(TrimIniBlanks(t.substr(eq + 1)));
}

void IniEdits::Set(const IniDocument& doc, std::string_view section, std::string_view key,
                   std::string_view value) {
  section = TrimIniBlanks(section);
  key = TrimIniBlanks(key);
  const std::size_t base = doc.FindSection(section);
  if (base != IniDocument::npos) {
    if (const auto line = doc.FindKey(base, key)) {
      // Keyed by the line's start, so setting the same key again overwrites the earlier
      // replacement.
      replaced_[line->begin] = Replacement{line->nameEnd, line->end, std::string(value)};
      return;
    }
  }
  // emplace leaves an existing entry alone, so the index stored is either the earlier one or the
  // place the next push_back fills.
  const auto [it, isNew] = sectionIndex_.emplace(FoldIniName(section), sections_.size());
  if (isNew) sections_.push_back(Added{std::string(section), base, {}, {}});
  Added& a = sections_[it->second];
  const auto [k, keyIsNew] = a.keyIndex.emplace(FoldIniName(key), a.keys.size());
  if (keyIsNew) {
    a.keys.emplace_back(std::string(key), std::string(value));
  } else {
    a.keys[k->second].second = std::string(value);
  }
}

// Looks in the same order as Set, so a replaced value hides the document's. `value` may be null
// when only the key's presence matters.
bool IniEdits::Find(const IniDocument& doc, std::string_view section, std::string_view key,
                    std::string* value) const {
  auto give = [value](std::string_view v) {
    // Trimmed and unquoted as ValueOf would do once the text is written and read again.
    if (value) *value = std::string(UnquoteIni(TrimIniBlanks(v)));
    return true;
  };
  const std::size_t base = doc.FindSection(section);
  if (base != IniDocument::npos) {
    if (const auto line = doc.FindKey(base, key)) {
      const auto r = replaced_.find(line->begin);
      if (r != replaced_.end()) return give(r->second.value);
      if (value) *value = std::string(doc.ValueOf(*line));
      return true;
    }
  }
  const auto s = sectionIndex_.find(FoldIniName(TrimIniBlanks(section)));
  if (s == sectionIndex_.end()) return false;
  const Added& a = sections_[s->second];
  const auto k = a.keyIndex.find(FoldIniName(TrimIniBlanks(key)));
  if (k == a.keyIndex.end()) return false;
  return give(a.keys[k->second].second);
}

bool IniEdits::HasSection(const IniDocument& doc, std::string_view section) const {
  return doc.FindSection(section) != IniDocument::npos ||
         sectionIndex_.count(FoldIniName(TrimIniBlanks(section))) != 0;
}

void IniEdits::clear() {
  replaced_.clear();
  sections_.clear();
  sectionIndex_.clear();
}

std::string IniEdits::Apply(const IniDocument& doc) const {
  const std::string& text = doc.Text();
  // Changes inside the text, in text order; at one offset a changed line comes
  // before keys inserted after it.
  struct Change {
    std::size_t at;
    int kind;  // 0 replaced value, 1 inserted keys
    // Points into replaced_ or sections_, which stay unchanged during Apply; `kind` tells which
    // type to cast back to.
    const void* what;
  };
  std::vector<Change> changes;
  std::size_t extra = 0;
  for (const auto& [begin, r] : replaced_) {
    // Starts at the name's end, so indent and spelling stay while the rest up to the line end is
    // rewritten: "Key = 5" set to 7 becomes "Key=7".
    changes.push_back({r.nameEnd, 0, &r});
    extra += r.value.size() + 1;
  }
  for (const Added& a : sections_) {
    for (const auto& [k, v] : a.keys) extra += k.size() + v.size() + 3;
    // Six bytes for the brackets, the header's line end and a blank line before it.
    extra += a.name.size() + 6;
    if (a.base != IniDocument::npos) changes.push_back({doc.InsertionPoint(a.base), 1, &a});
  }
  // Offsets tie when the text ends in a bare "Key" with no line end. The value must come first, or
  // its "=" would follow the inserted keys.
  std::sort(changes.begin(), changes.end(), [](const Change& x, const Change& y) {
    return x.at != y.at ? x.at < y.at : x.kind < y.kind;
  });
  std::string out;
  out.reserve(text.size() + extra);
  std::size_t pos = 0;
  for (const Change& c : changes) {
    out.append(text, pos, c.at - pos);
    if (c.kind == 0) {
      const auto& r = *static_cast<const Replacement*>(c.what);
      out.push_back('=');
      out.append(r.value);
      pos = r.end;
    } else {
      for (const auto& [k, v] : static_cast<const Added*>(c.what)->keys) {
        // Matters when the section's last line ends the text without a line end; the new key would
        // otherwise join it.
        EndIniLine(out);
        AppendEntry(out, k, v);
      }
      pos = c.at;
    }
  }
  out.append(text, pos, std::string::npos);
  for (const Added& a : sections_) {
    if (a.base != IniDocument::npos) continue;
    EndIniLine(out);
    if (!out.empty()) {
      // One blank line between the last section and the new one.
      std::string_view tail = out;
      // EndIniLine left a line feed at the end, so dropping it and its '\r' exposes the last line:
      // "x=1" gets a blank line after it, an already blank one does not.
      tail.remove_suffix(1);
      if (!tail.empty() && tail.back() == '\r') tail.remove_suffix(1);
      const std::size_t lastStart = tail.rfind('\n');
      const std::string_view last =
          lastStart == std::string_view::npos ? tail : tail.substr(lastStart + 1);
      if (!TrimIniBlanks(last).empty()) out.append("\r\n");
    }
    out.push_back('[');
    out.append(a.name);
    out.append("]\r\n");
    for (const auto& [k, v] : a.keys) AppendEntry(out, k, v);
  }
  return out;
}

}  // namespace tarv
