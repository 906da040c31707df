#pragma once
// The program's settings file: an INI file read and written by the Windows profile
// rules, so that files written by either side read the same.
//
// - The file is Windows-1251 with CR LF; texts passed in and out are UTF-8.
// - Section and key names compare without regard to case (Latin and Cyrillic); the
//   first matching section and, inside it, the first matching key win.
// - Blanks around section names, keys and values are dropped; a value enclosed in a
//   matching pair of quotes (" or ') reads without them.
// - Lines starting with ";" are comments; they, blank lines and every line a write
//   does not concern stay byte for byte.
// - A missing or unreadable file reads as empty.
// - A file another editor saved reads as the program's own: a leading UTF-8
//   byte-order mark makes the text UTF-8, and lone CR line ends count as line
//   ends. A UTF-16 file reads as empty and is never written (ReadProblem says so).
//   Every byte-order mark and zero byte ahead of the text is dropped. Zero bytes
//   in a file that is no UTF-16 (a power cut's) are dropped at its end and end a
//   line before its "="; a value holding one is not read (ReadNotice names it), and
//   the next save writes the file clean, changed or not.
// - A write changes only its own line: an existing key gets its new value in place,
//   a new key ends its section, a new section ends the file. A failed save leaves
//   the old file whole, and a file that exists but cannot be read is never replaced.
//
// The file is read into memory once and looked up there. An IniFile made from a path
// saves the file at every write (and reads it again when it changed on disk); a
// buffered one (ProgramSettings, Buffered) keeps what it read and its writes in
// memory until UpdateFile saves them in one atomic write.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ini_document.h"
#include "platform/status.h"

namespace tarv {

namespace ini_text {
// What reading mended of a file's bytes.
struct FileRepairs {
  bool damaged = false;                     // the bytes are not what a save writes
  std::vector<std::string> refusedValues;  // "[section] key" of values with a zero byte
};
}  // namespace ini_text

class IniFile {
 public:
  explicit IniFile(std::filesystem::path path);
  // Reads `readFrom` now, writes to `writeTo` at UpdateFile.
  static IniFile Buffered(std::filesystem::path readFrom, std::filesystem::path writeTo);
  // The program's settings file, buffered: read from SettingsFileToRead(), written
  // to SettingsFilePath().
  static IniFile ProgramSettings();

  // Where the file is written.
  const std::filesystem::path& Path() const { return path_; }
  // Whether the file read exists.
  bool Exists() const;
  // Why the file that exists cannot be used, in the language of the texts shown:
  // it could not be read, or it is UTF-16 text. Writes are refused while it holds.
  Status ReadProblem() const;
  // The values the file holds and the program did not take (they hold a zero
  // byte), in the language of the texts shown; empty when there are none.
  std::string ReadNotice() const;

  // The value, or `def` when the section or the key is missing (a present key with an
  // empty value reads as empty).
  std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
  // The value read by the toolkit's integer conversion (decimal, "$" or "0x" hex);
  // `def` when missing or not a number.
  std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
  // ReadInteger with 1 or 0 as default; true when not 0.
  bool ReadBool(std::string_view section, std::string_view key, bool def) const;
  bool KeyExists(std::string_view section, std::string_view key) const;
  bool SectionExists(std::string_view section) const;

  // A refused write (no file could be saved, an existing file could not be read, or
  // a name or value that the file cannot hold: CR or LF anywhere, an empty section
  // or key, "]" in a section name, "=" in a key, a key starting with "[" or ";")
  // returns a failure and leaves the file as it was.
  [[nodiscard]] Status WriteString(std::string_view section, std::string_view key,
                                   std::string_view value);
  [[nodiscard]] Status WriteInteger(std::string_view section, std::string_view key,
                                    std::int32_t value);
  // "1" or "0".
  [[nodiscard]] Status WriteBool(std::string_view section, std::string_view key, bool value);

  // Saves the buffered writes (nothing to do when the file written already holds
  // them); an IniFile that saves at every write has nothing left to save.
  [[nodiscard]] Status UpdateFile();

  // What identifies a file's contents on disk: a save replaces the file (another
  // inode), an edit in place changes its times or size.
  struct Stamp {
    std::uint64_t device = 0, inode = 0;
    std::int64_t size = 0, modified = 0, changed = 0;
    bool operator==(const Stamp&) const = default;
  };
  // False when `path` is no regular file.
  static bool StampOf(const std::filesystem::path& path, Stamp& stamp);

 private:
  IniFile(std::filesystem::path readFrom, std::filesystem::path writeTo, bool buffered);
  const IniDocument& Document() const;
  bool Find(std::string_view section, std::string_view key, std::string* value) const;
  Status Save();
  Status WriteProblem() const;

  void Load() const;

  std::filesystem::path readFrom_;
  std::filesystem::path path_;
  bool buffered_ = false;
  mutable std::shared_ptr<const IniDocument> doc_;
  mutable bool existed_ = false;
  mutable Stamp stamp_;
  mutable Status readError_ = Status::Ok();  // the file exists but could not be read
  mutable int readErrno_ = 0;                // why readError_, as the system says it
  mutable bool utf16_ = false;               // the file is UTF-16 text
  mutable ini_text::FileRepairs repairs_;    // what was mended of the file read
  IniEdits edits_;
};

// In-memory forms of the same rules, on the file's Windows-1251 bytes.
namespace ini_text {
// The file's bytes as the profile rules read them: without a UTF-8 byte-order mark
// (the UTF-8 text after it in Windows-1251), lone CR line ends made CR LF. False
// for a UTF-16 text (LooksLikeUtf16), left as it was. Zero bytes of a text that is
// no UTF-16 are dropped at its end and ahead of it, end a line before its "=", and
// drop a line whose value holds one (*repairs names its key).
[[nodiscard]] bool TakeFileText(std::string& bytes, FileRepairs* repairs = nullptr);
// Sets *value to the raw (quote-stripped, trimmed) value bytes; false when missing.
bool Find(std::string_view text, std::string_view section, std::string_view key,
          std::string* value);
bool HasSection(std::string_view text, std::string_view section);
// The text with the key set; section, key and value must already be valid.
std::string Set(std::string_view text, std::string_view section, std::string_view key,
                std::string_view value);
}  // namespace ini_text

// The running program's executable (its resolved path).
std::filesystem::path ExecutablePath();

// The settings file, named like the executable with the extension ".in". It lives
// in the executable's folder when that is writable. Otherwise it is written to the
// user's configuration folder ($XDG_CONFIG_HOME or ~/.config, subfolder
// "TarvProtocol") and read from beside the executable (the installation's file),
// or from the user's copy when that one is newer or the installation has none.
struct SettingsFiles {
  std::filesystem::path read;
  std::filesystem::path write;
};
SettingsFiles LocateSettingsFiles(const std::filesystem::path& executable,
                                  bool programFolderWritable,
                                  const std::filesystem::path& userFolder);
// Where the running program writes and reads its settings file.
std::filesystem::path SettingsFilePath();
std::filesystem::path SettingsFileToRead();

// Tests point the settings file (read and written) elsewhere; an empty path
// restores the default.
void RedirectSettingsFile(std::filesystem::path path);

}  // namespace tarv
