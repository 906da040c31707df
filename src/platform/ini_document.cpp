#include "platform/ini_document.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/cp1251.h"

namespace tarv {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) { return TrimIniBlanks(s); }

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

const std::array<unsigned char, 256>& FoldTable() {
  static const std::array<unsigned char, 256> table = [] {
    std::array<unsigned char, 256> t{};
    for (int c = 0; c < 256; ++c) {
      const std::string lower = LowerCase1251(std::string(1, static_cast<char>(c)));
      t[static_cast<std::size_t>(c)] = static_cast<unsigned char>(lower[0]);
    }
    return t;
  }();
  return table;
}

std::uint64_t FoldedHash(std::string_view name) {
  const auto& fold = FoldTable();
  std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a
  for (char c : name) {
    h ^= fold[static_cast<unsigned char>(c)];
    h *= 0x100000001b3ull;
  }
  return h;
}

bool SameFolded(std::string_view name, std::string_view folded) {
  if (name.size() != folded.size()) return false;
  const auto& fold = FoldTable();
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (fold[static_cast<unsigned char>(name[i])] != static_cast<unsigned char>(folded[i]))
      return false;
  }
  return true;
}

// One line of the text: [begin, end) without its line end; `next` starts the next.
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

Line LineAt(std::string_view text, std::size_t begin) {
  Line l;
  l.begin = begin;
  const void* lf = std::memchr(text.data() + begin, '\n', text.size() - begin);
  const std::size_t stop =
      lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - text.data()) : text.size();
  l.next = lf ? stop + 1 : text.size();
  l.end = stop;
  if (l.end > l.begin && text[l.end - 1] == '\r') --l.end;
  return l;
}

// The key of an entry line ([begin, end) of its name), or nothing for blank lines,
// comments and section headers.
bool EntryName(std::string_view text, const Line& l, std::size_t& nameBegin,
               std::size_t& nameEnd) {
  const std::string_view t = Trim(text.substr(l.begin, l.end - l.begin));
  if (t.empty() || t.front() == ';' || t.front() == '[') return false;
  const std::size_t eq = t.find('=');
  const std::string_view name = Trim(eq == std::string_view::npos ? t : t.substr(0, eq));
  nameBegin = static_cast<std::size_t>(name.data() - text.data());
  nameEnd = nameBegin + name.size();
  return true;
}

// Ends a last line that has no line end yet.
void EndLine(std::string& out) {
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

constexpr int kTagShift = 40;  // slot: hash tag above, line offset + 1 below
constexpr std::uint64_t kOffsetMask = (std::uint64_t{1} << kTagShift) - 1;

}  // namespace

std::string_view TrimIniBlanks(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

std::string FoldIniName(std::string_view name) {
  const auto& fold = FoldTable();
  std::string out(name.size(), '\0');
  for (std::size_t i = 0; i < name.size(); ++i)
    out[i] = static_cast<char>(fold[static_cast<unsigned char>(name[i])]);
  return out;
}

IniDocument::IniDocument(std::string text) : text_(std::move(text)) {
  const std::string_view t = text_;
  std::size_t pos = 0;
  while (pos < t.size()) {
    const Line l = LineAt(t, pos);
    std::size_t b = l.begin;
    while (b < l.end && IsBlank(t[b])) ++b;
    if (b < l.end) {
      if (t[b] == '[') {
        if (!sections_.empty()) sections_.back().end = l.begin;
        std::string_view inner = Trim(t.substr(b + 1, l.end - b - 1));
        const std::size_t close = inner.find(']');
        if (close != std::string_view::npos) inner = inner.substr(0, close);
        firstSection_.emplace(FoldIniName(Trim(inner)), sections_.size());
        Section s;
        s.bodyBegin = l.next;
        s.end = t.size();
        s.lastNext = l.next;
        sections_.push_back(std::move(s));
      } else if (!sections_.empty()) {
        sections_.back().lastNext = l.next;  // an entry or a comment
      }
    }
    pos = l.next;
  }
}

std::size_t IniDocument::FindSection(std::string_view section) const {
  const auto it = firstSection_.find(FoldIniName(Trim(section)));
  return it == firstSection_.end() ? npos : it->second;
}

void IniDocument::IndexKeys(Section& s) const {
  const std::string_view t = text_;
  const std::size_t lines =
      static_cast<std::size_t>(std::count(t.begin() + static_cast<std::ptrdiff_t>(s.bodyBegin),
                                          t.begin() + static_cast<std::ptrdiff_t>(s.end), '\n')) +
      1;
  std::size_t capacity = 8;
  while (capacity < 2 * lines) capacity *= 2;
  s.table.assign(capacity, 0);
  const std::size_t mask = capacity - 1;
  for (std::size_t pos = s.bodyBegin; pos < s.end;) {
    const Line l = LineAt(t, pos);
    pos = l.next;
    std::size_t nameBegin = 0, nameEnd = 0;
    if (!EntryName(t, l, nameBegin, nameEnd)) continue;
    const std::string_view name = t.substr(nameBegin, nameEnd - nameBegin);
    const std::uint64_t h = FoldedHash(name);
    const std::uint64_t tag = h >> kTagShift;
    for (std::size_t i = h & mask;; i = (i + 1) & mask) {
      const std::uint64_t slot = s.table[i];
      if (slot == 0) {
        s.table[i] = tag << kTagShift | (l.begin + 1);
        break;
      }
      // An equal name further up wins: keep the first.
      if (slot >> kTagShift == tag && KeyAt((slot & kOffsetMask) - 1, FoldIniName(name))) break;
    }
  }
  s.indexed = true;
}

std::optional<IniKeyLine> IniDocument::KeyAt(std::size_t lineBegin,
                                             std::string_view foldedKey) const {
  const Line l = LineAt(text_, lineBegin);
  std::size_t nameBegin = 0, nameEnd = 0;
  if (!EntryName(text_, l, nameBegin, nameEnd) ||
      !SameFolded(std::string_view(text_).substr(nameBegin, nameEnd - nameBegin), foldedKey))
    return std::nullopt;
  return IniKeyLine{l.begin, l.end, nameEnd};
}

std::optional<IniKeyLine> IniDocument::FindKey(std::size_t index, std::string_view key) const {
  const std::string folded = FoldIniName(Trim(key));
  if (folded.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(indexMutex_);
  Section& s = sections_[index];
  if (!s.indexed) IndexKeys(s);
  const std::size_t mask = s.table.size() - 1;
  const std::uint64_t h = FoldedHash(folded);
  const std::uint64_t tag = h >> kTagShift;
  for (std::size_t i = h & mask;; i = (i + 1) & mask) {
    const std::uint64_t slot = s.table[i];
    if (slot == 0) return std::nullopt;
    if (slot >> kTagShift != tag) continue;
    if (auto line = KeyAt((slot & kOffsetMask) - 1, folded)) return line;
  }
}

std::string_view IniDocument::ValueOf(const IniKeyLine& line) const {
  const std::string_view t = Trim(std::string_view(text_).substr(line.begin, line.end - line.begin));
  const std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) return {};
  return Unquote(Trim(t.substr(eq + 1)));
}

void IniEdits::Set(const IniDocument& doc, std::string_view section, std::string_view key,
                   std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  const std::size_t base = doc.FindSection(section);
  if (base != IniDocument::npos) {
    if (const auto line = doc.FindKey(base, key)) {
      replaced_[line->begin] = Replacement{line->nameEnd, line->end, std::string(value)};
      return;
    }
  }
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

bool IniEdits::Find(const IniDocument& doc, std::string_view section, std::string_view key,
                    std::string* value) const {
  auto give = [value](std::string_view v) {
    if (value) *value = std::string(Unquote(Trim(v)));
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
  const auto s = sectionIndex_.find(FoldIniName(Trim(section)));
  if (s == sectionIndex_.end()) return false;
  const Added& a = sections_[s->second];
  const auto k = a.keyIndex.find(FoldIniName(Trim(key)));
  if (k == a.keyIndex.end()) return false;
  return give(a.keys[k->second].second);
}

bool IniEdits::HasSection(const IniDocument& doc, std::string_view section) const {
  return doc.FindSection(section) != IniDocument::npos ||
         sectionIndex_.count(FoldIniName(Trim(section))) != 0;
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
    const void* what;
  };
  std::vector<Change> changes;
  std::size_t extra = 0;
  for (const auto& [begin, r] : replaced_) {
    changes.push_back({r.nameEnd, 0, &r});
    extra += r.value.size() + 1;
  }
  for (const Added& a : sections_) {
    for (const auto& [k, v] : a.keys) extra += k.size() + v.size() + 3;
    extra += a.name.size() + 6;
    if (a.base != IniDocument::npos) changes.push_back({doc.InsertionPoint(a.base), 1, &a});
  }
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
        EndLine(out);
        AppendEntry(out, k, v);
      }
      pos = c.at;
    }
  }
  out.append(text, pos, std::string::npos);
  for (const Added& a : sections_) {
    if (a.base != IniDocument::npos) continue;
    EndLine(out);
    if (!out.empty()) {
      // One blank line between the last section and the new one.
      std::string_view tail = out;
      tail.remove_suffix(1);
      if (!tail.empty() && tail.back() == '\r') tail.remove_suffix(1);
      const std::size_t lastStart = tail.rfind('\n');
      const std::string_view last =
          lastStart == std::string_view::npos ? tail : tail.substr(lastStart + 1);
      if (!Trim(last).empty()) out.append("\r\n");
    }
    out.push_back('[');
    out.append(a.name);
    out.append("]\r\n");
    for (const auto& [k, v] : a.keys) AppendEntry(out, k, v);
  }
  return out;
}

}  // namespace tarv
