#pragma once
// The translator's in-memory INI text: sections of keys with values, filled from
// lines and turned back into lines, with typed reads and writes.
//
// Its rules are its own, not those of the settings file: section and key names
// ignore ASCII case and come back sorted; a key may occur several times in a
// section (the one added last is the one read); names and values are kept as
// written, blanks included; comment lines are dropped.
#include <filesystem>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "platform/string_list.h"

namespace tarv {

// A translation file that cannot be opened, read or written, or whose bytes are
// not what its format says.
class ETranslationFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

namespace MemIni {

class TCustomIniFile {
 public:
  explicit TCustomIniFile(std::filesystem::path fileName) : fileName_(std::move(fileName)) {}
  virtual ~TCustomIniFile() = default;
  const std::filesystem::path& FileName() const { return fileName_; }

  // The value, or the default when the section or the key is missing.
  virtual std::string ReadString(std::string_view section, std::string_view key,
                                 std::string_view defaultValue) const = 0;
  virtual void WriteString(std::string_view section, std::string_view key, std::string_view value) = 0;
  // "0x1F" (longer than two characters) and "$1F" are hexadecimal; the default for
  // an empty text or one that is no 32-bit number.
  virtual int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;
  virtual void WriteInteger(std::string_view section, std::string_view key, int value);
  virtual bool ReadBool(std::string_view section, std::string_view key, bool defaultValue) const;
  virtual void WriteBool(std::string_view section, std::string_view key, bool value);
  // In the process locale's formats; the default when the text is empty or does not
  // convert.
  virtual double ReadDate(std::string_view section, std::string_view key, double defaultValue) const;
  virtual double ReadDateTime(std::string_view section, std::string_view key, double defaultValue) const;
  virtual double ReadFloat(std::string_view section, std::string_view key, double defaultValue) const;
  virtual double ReadTime(std::string_view section, std::string_view key, double defaultValue) const;
  virtual void WriteDate(std::string_view section, std::string_view key, double value);
  virtual void WriteDateTime(std::string_view section, std::string_view key, double value);
  virtual void WriteFloat(std::string_view section, std::string_view key, double value);
  virtual void WriteTime(std::string_view section, std::string_view key, double value);
  virtual void ReadSection(std::string_view section, StringList& keys) const = 0;
  virtual void ReadSections(StringList& sections) const = 0;
  virtual void ReadSectionValues(std::string_view section, StringList& values) const = 0;
  virtual void EraseSection(std::string_view section) = 0;
  virtual void DeleteKey(std::string_view section, std::string_view key) = 0;
  virtual Status UpdateFile() = 0;

  // A section without keys counts as missing.
  bool SectionExists(std::string_view section) const;

 private:
  std::filesystem::path fileName_;
};

class TMemIniFile final : public TCustomIniFile {
 public:
  TMemIniFile() : TMemIniFile(std::filesystem::path()) {}
  // Reads the named file when it exists (Windows-1251 text); throws
  // ETranslationFileError when it exists but cannot be read.
  explicit TMemIniFile(std::filesystem::path fileName);

  // Replaces the whole content by these lines: "[name]" starts a section, other
  // lines are key=value (a line without "=" is a key with an empty value); empty
  // lines, lines starting with ";" and lines before the first section are dropped.
  // A section named again, in any case, goes on where it left off.
  void SetStrings(const StringList& lines);
  // Appends the content: per section in sorted order "[name]", its keys in key
  // order as key=value, then an empty line.
  void GetStrings(StringList& lines) const;
  void Clear() { sections_.clear(); }

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view defaultValue) const override;
  // Replaces the key (the first of equal keys); a key holding "=" is stored as the
  // part before it, the rest going to the value.
  void WriteString(std::string_view section, std::string_view key, std::string_view value) override;
  void ReadSection(std::string_view section, StringList& keys) const override;
  void ReadSections(StringList& sections) const override;
  void ReadSectionValues(std::string_view section, StringList& values) const override;
  void EraseSection(std::string_view section) override;
  void DeleteKey(std::string_view section, std::string_view key) override;
  // Writes the text to the file named at construction, CR LF lines in
  // Windows-1251, replacing it only when the whole text was written. Fails on a
  // character Windows-1251 cannot hold.
  Status UpdateFile() override;

  // Removes every key of the section for which `drop` holds (the key as written).
  template <typename Drop>
  void DropKeys(std::string_view section, Drop drop) {
    auto s = sections_.find(Fold(section));
    if (s == sections_.end()) return;
    std::erase_if(s->second.keys, [&](const auto& k) { return drop(std::string_view(k.second.name)); });
  }

  // Names with ASCII letters in lower case: the order and identity of names here.
  static std::string Fold(std::string_view name);

 private:
  struct Value {
    std::string name;
    std::string value;
  };
  struct Section {
    std::string name;
    // Folded key → key; equal keys newest first.
    std::multimap<std::string, Value> keys;
  };

  Section* Find(std::string_view section);
  const Section* Find(std::string_view section) const;
  Section& Obtain(std::string_view section);
  static void Insert(Section& s, std::string_view key, std::string_view value);

  std::map<std::string, Section> sections_;
};

}  // namespace MemIni

using MemIni::TMemIniFile;

}  // namespace tarv
