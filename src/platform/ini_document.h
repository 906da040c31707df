#pragma once
// An INI text in memory, by the rules of the Windows profile files (ini_file.h):
// parsed once, looked up by section and key without scanning the text again, and
// changed through edits that are written out in one pass. Names are compared
// without regard to case (Windows-1251), the first matching section and, inside
// it, the first matching key win. All texts here are the file's bytes.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace tarv {

// A key's line: [begin, end) without its line end; the key's name ends at nameEnd.
struct IniKeyLine {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t nameEnd = 0;
};

class IniDocument {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  explicit IniDocument(std::string text);
  IniDocument(const IniDocument&) = delete;
  IniDocument& operator=(const IniDocument&) = delete;

  const std::string& Text() const { return text_; }
  // The first section of that name (blanks around it ignored), or npos.
  std::size_t FindSection(std::string_view section) const;
  // The first line of the key in section `index`.
  std::optional<IniKeyLine> FindKey(std::size_t index, std::string_view key) const;
  // A key line's value: blanks around it and a matching pair of quotes dropped.
  std::string_view ValueOf(const IniKeyLine& line) const;
  // Where a new key of section `index` goes: after its last line that is not blank.
  std::size_t InsertionPoint(std::size_t index) const { return sections_[index].lastNext; }

 private:
  // Names are found by scanning compact arrays of their hashes in text order (the
  // first match is the first of that name) and then compared in the text itself:
  // one pass over a few megabytes, where a table of the same names would be
  // reached at random.
  struct Section {
    std::size_t header = 0;    // where its header line starts
    std::size_t lastNext = 0;  // after its last line that is not blank
  };
  struct Keys {
    std::vector<std::uint32_t> hashes;
    std::vector<std::size_t> lines;  // where each entry line starts
  };
  std::string_view SectionName(std::size_t index) const;
  const Keys& KeysOf(std::size_t index) const;

  std::string text_;
  std::vector<Section> sections_;
  std::vector<std::uint32_t> sectionHashes_;
  // Made at the first look-up in a section.
  mutable std::unordered_map<std::size_t, Keys> keys_;
  mutable std::mutex keysMutex_;
};

// Changes to a document, applied when the text is written out. Sections and keys
// must be valid names (IniFile checks them) and are trimmed here.
class IniEdits {
 public:
  void Set(const IniDocument& doc, std::string_view section, std::string_view key,
           std::string_view value);
  // The value as the edited text would give it.
  bool Find(const IniDocument& doc, std::string_view section, std::string_view key,
            std::string* value) const;
  bool HasSection(const IniDocument& doc, std::string_view section) const;
  bool empty() const { return replaced_.empty() && sections_.empty(); }
  void clear();
  // The document's text with the edits: a changed key keeps its line and spelling,
  // a new key ends its section, a new section ends the text after one blank line.
  std::string Apply(const IniDocument& doc) const;

 private:
  struct Replacement {
    std::size_t nameEnd = 0;
    std::size_t end = 0;
    std::string value;
  };
  struct Added {
    std::string name;  // the section's spelling when it is new
    std::size_t base = IniDocument::npos;  // the document's section, npos when new
    std::vector<std::pair<std::string, std::string>> keys;  // in the order written
    std::unordered_map<std::string, std::size_t> keyIndex;  // folded key -> keys
  };
  std::unordered_map<std::size_t, Replacement> replaced_;  // by the key line's start
  std::vector<Added> sections_;                            // in the order first written
  std::unordered_map<std::string, std::size_t> sectionIndex_;  // folded name -> sections_
};

// Without the blanks and tabs around it.
std::string_view TrimIniBlanks(std::string_view s);

// The case folding of names: Latin and Cyrillic letters of Windows-1251.
std::string FoldIniName(std::string_view name);

}  // namespace tarv
