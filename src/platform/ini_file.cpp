#include "platform/ini_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <system_error>

#include "platform/cp1251.h"
#include "platform/file_io.h"
#include "platform/int_text.h"
#include "platform/text_lines.h"
#include "platform/ui_language.h"

namespace tarv {

namespace fs = std::filesystem;

namespace {

// Refuses what the file cannot hold so that it would read back as written.
Status CheckWrite(std::string_view section, std::string_view key, std::string_view value,
                  const fs::path& path) {
  auto has_line_break = [](std::string_view s) {
    return s.find('\r') != std::string_view::npos || s.find('\n') != std::string_view::npos;
  };
  const std::string where = " (" + path.string() + ")";
  if (has_line_break(section) || has_line_break(key) || has_line_break(value))
    return Status::Error("A settings name or value cannot contain a line break" + where);
  std::string_view s = TrimIniBlanks(section);
  std::string_view k = TrimIniBlanks(key);
  if (s.empty() || s.find(']') != std::string_view::npos)
    return Status::Error("Invalid settings section name \"" + std::string(section) + "\"" + where);
  if (k.empty() || k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';')
    return Status::Error("Invalid settings key \"" + std::string(key) + "\"" + where);
  return Status::Ok();
}

// A file read once serves every IniFile that reads it while it is unchanged and
// someone holds it (the start-up holds the settings file while the windows that
// read from it are made).
struct CachedFile {
  IniFile::Stamp stamp;
  std::weak_ptr<const IniDocument> doc;
};

std::mutex g_cache_mutex;
std::map<fs::path, CachedFile> g_cache;

void Remember(const fs::path& path, const IniFile::Stamp& stamp,
              const std::shared_ptr<const IniDocument>& doc) {
  std::lock_guard<std::mutex> lock(g_cache_mutex);
  std::erase_if(g_cache, [](const auto& e) { return e.second.doc.expired(); });
  g_cache[path] = CachedFile{stamp, doc};
}

std::shared_ptr<const IniDocument> Recall(const fs::path& path, const IniFile::Stamp& stamp) {
  std::lock_guard<std::mutex> lock(g_cache_mutex);
  const auto it = g_cache.find(path);
  if (it == g_cache.end() || !(it->second.stamp == stamp)) return nullptr;
  return it->second.doc.lock();
}

}  // namespace

namespace ini_text {

namespace {

// Whether the bytes after the zeros at `at` are a line of their own (a key and its
// value, a section): then the zeros stand where a line end was lost.
bool LineFollows(std::string_view text, std::size_t at) {
  const std::size_t start = text.find_first_not_of('\0', at);
  if (start == std::string_view::npos) return false;
  std::string_view rest = text.substr(start);
  rest = rest.substr(0, std::min(rest.find('\0'), rest.find_first_of("\r\n")));
  rest = TrimIniBlanks(rest);
  return rest.starts_with('[') || rest.find('=') != std::string_view::npos;
}

}  // namespace

bool TakeFileText(std::string& bytes, FileRepairs* repairs) {
  std::string_view text = bytes;
  bool marked = false;
  if (!TakeTextStart(text, &marked)) return false;
  FileRepairs found;
  // More than one mark, or zero bytes, ahead of the text: not what the program writes.
  found.damaged = text.size() + (marked ? 3 : 0) != bytes.size();
  // Zero bytes in a text that is no UTF-16: a run at the end is what a power cut
  // leaves of a file, and is dropped; a run before a line's "=" ends that line, so
  // that the values on both sides are read. A value holding one is no value the
  // program wrote (the bytes after the zero would be lost unseen): its line is
  // dropped and the key named, so that its default is used and the user told.
  std::string cleaned;
  if (text.find('\0') != std::string_view::npos) {
    found.damaged = true;
    text = text.substr(0, text.find_last_not_of('\0') + 1);
    cleaned.reserve(text.size());
    std::string section;
    std::size_t lineStart = 0;
    std::size_t equals = std::string::npos;
    bool refused = false;
    auto endLine = [&] {
      if (refused) {
        const std::string_view key =
            TrimIniBlanks(std::string_view(cleaned).substr(lineStart, equals - lineStart));
        if (!key.starts_with(';')) found.refusedValues.push_back("[" + section + "] " + std::string(key));
        cleaned.resize(lineStart);
      } else if (cleaned.size() > lineStart && cleaned[lineStart] == '[') {
        const std::size_t close = cleaned.find(']', lineStart);
        if (close != std::string::npos) section = cleaned.substr(lineStart + 1, close - lineStart - 1);
      }
      refused = false;
      equals = std::string::npos;
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
      const char c = text[i];
      if (c == '\0') {
        if (refused) continue;
        if (equals != std::string::npos && !LineFollows(text, i)) {
          refused = true;
        } else if (cleaned.size() > lineStart && text[i - 1] != '\0') {
          endLine();
          cleaned.append("\r\n");
          lineStart = cleaned.size();
        }
        continue;
      }
      if (refused && c != '\n') continue;
      if (refused) {
        endLine();
        lineStart = cleaned.size();
        continue;
      }
      cleaned.push_back(c);
      if (c == '=' && equals == std::string::npos) equals = cleaned.size() - 1;
      if (c == '\n') {
        endLine();
        lineStart = cleaned.size();
      }
    }
    endLine();
    text = cleaned;
  }
  if (repairs) *repairs = std::move(found);
  std::string out;
  if (marked) {
    // Saved as UTF-8 by another editor: the names and values are read in the file's
    // own code page. Bytes that are no UTF-8 stay as they were.
    std::string cp = Utf8ToCp1251(text);
    out = Cp1251ToUtf8(cp) == text ? std::move(cp) : std::string(text);
  } else {
    out = std::string(text);
  }
  // Lone CR line ends (an old Mac editor's) would make the whole file one line.
  if (out.find('\r') != std::string::npos) {
    std::string lines;
    lines.reserve(out.size() + out.size() / 16);
    for (std::size_t i = 0; i < out.size(); ++i) {
      lines.push_back(out[i]);
      if (out[i] == '\r' && (i + 1 == out.size() || out[i + 1] != '\n')) lines.push_back('\n');
    }
    out = std::move(lines);
  }
  bytes = std::move(out);
  return true;
}

bool Find(std::string_view text, std::string_view section, std::string_view key,
          std::string* value) {
  const IniDocument doc{std::string(text)};
  return IniEdits().Find(doc, section, key, value);
}

bool HasSection(std::string_view text, std::string_view section) {
  const IniDocument doc{std::string(text)};
  return doc.FindSection(section) != IniDocument::npos;
}

std::string Set(std::string_view text, std::string_view section, std::string_view key,
                std::string_view value) {
  const IniDocument doc{std::string(text)};
  IniEdits edits;
  edits.Set(doc, section, key, value);
  return edits.Apply(doc);
}

}  // namespace ini_text

IniFile::IniFile(fs::path path) : IniFile(path, path, false) {}

IniFile::IniFile(fs::path readFrom, fs::path writeTo, bool buffered)
    : readFrom_(std::move(readFrom)), path_(std::move(writeTo)), buffered_(buffered) {
  if (buffered_) Document();  // read now: later reads and the save work on this
}

IniFile IniFile::Buffered(fs::path readFrom, fs::path writeTo) {
  return IniFile(std::move(readFrom), std::move(writeTo), true);
}

IniFile IniFile::ProgramSettings() { return Buffered(SettingsFileToRead(), SettingsFilePath()); }

bool IniFile::StampOf(const fs::path& path, Stamp& stamp) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  auto ns = [](const timespec& t) { return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; };
  stamp = {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
           static_cast<std::int64_t>(st.st_size), ns(st.st_mtim), ns(st.st_ctim)};
  return true;
}

void IniFile::Load() const {
  readError_ = Status::Ok();
  readErrno_ = 0;
  utf16_ = false;
  repairs_ = {};
  stamp_ = {};
  existed_ = StampOf(readFrom_, stamp_);
  if (!existed_) {
    // Something there that is no file (a folder, a pipe, a device, a link to nothing
    // or round in a loop) reads as empty and is never replaced; the reason is the one
    // the data readers give.
    struct stat st {};
    if (::stat(readFrom_.c_str(), &st) == 0) {
      readErrno_ = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
    } else if (errno == ELOOP) {
      readErrno_ = ELOOP;
    } else if (errno == ENOENT && ::lstat(readFrom_.c_str(), &st) == 0) {
      readErrno_ = kDanglingLink;
    }
    if (readErrno_ != 0) readError_ = Status::Error(FileErrorText(FileAction::Read, readFrom_, readErrno_));
    doc_ = std::make_shared<const IniDocument>(std::string());
    return;
  }
  if ((doc_ = Recall(readFrom_, stamp_))) return;
  std::string bytes;
  FileAction action = FileAction::Read;
  if (!ReadWholeFile(readFrom_, bytes, action, readErrno_)) {
    readError_ = Status::Error(FileErrorText(action, readFrom_, readErrno_));
    bytes.clear();
  }
  if (readError_.ok() && !ini_text::TakeFileText(bytes, &repairs_)) {
    // Read as empty and written over, the user's values would be lost for good.
    utf16_ = true;
    bytes.clear();
  }
  doc_ = std::make_shared<const IniDocument>(std::move(bytes));
  // A mended file is read again by the next reader, which learns what was mended.
  if (readError_.ok() && !utf16_ && !repairs_.damaged) Remember(readFrom_, stamp_, doc_);
}

Status IniFile::ReadProblem() const {
  Document();
  // Said in the language of the texts shown now, not of the time it was read.
  if (!readError_.ok() && !existed_ && readErrno_ != 0)
    return Status::Error(FileErrorText(FileAction::Read, readFrom_, readErrno_));
  if (!readError_.ok()) return readError_;
  if (utf16_) {
    return Status::Error(std::string(InUiLanguage("Файл настроек ", "The settings file ")) + readFrom_.string() +
                         std::string(InUiLanguage(
                             " записан в кодировке UTF-16: программа его не читает и не изменяет. "
                             "Сохраните его в кодировке Windows-1251 или UTF-8.",
                             " is UTF-16 text: the program neither reads nor changes it. "
                             "Save it as Windows-1251 or UTF-8.")));
  }
  return Status::Ok();
}

std::string IniFile::ReadNotice() const {
  Document();
  const std::vector<std::string>& keys = repairs_.refusedValues;
  if (keys.empty()) return {};
  std::string names;
  for (const std::string& key : keys) names += (names.empty() ? "" : ", ") + Cp1251ToUtf8(key);
  const bool one = keys.size() == 1;
  return std::string(InUiLanguage("Файл настроек ", "The settings file ")) + readFrom_.string() + ": " +
         std::string(one ? InUiLanguage("значение ", "the value of ")
                         : InUiLanguage("значения ", "the values of ")) +
         names +
         std::string(one ? InUiLanguage(" содержит нулевой байт и не прочитано; взято значение по умолчанию.",
                                        " holds a zero byte and was not read; its default is used.")
                         : InUiLanguage(" содержат нулевые байты и не прочитаны; взяты значения по умолчанию.",
                                        " hold zero bytes and were not read; their defaults are used."));
}

// Why a save is refused, worded as a save where the file to replace is the one that
// could not be read.
Status IniFile::WriteProblem() const {
  Document();
  if (!readError_.ok() && readFrom_ == path_ && readErrno_ != 0)
    return Status::Error(FileErrorText(FileAction::Write, path_, readErrno_));
  return ReadProblem();
}

const IniDocument& IniFile::Document() const {
  if (doc_ && !buffered_) {
    // Reads see the file as it is now; an unchanged file is not read again.
    Stamp now;
    const bool exists = StampOf(readFrom_, now);
    if (exists != existed_ || (exists && !(now == stamp_))) doc_.reset();
  }
  if (!doc_) Load();
  return *doc_;
}

bool IniFile::Exists() const {
  if (buffered_) {
    Document();
    return existed_;
  }
  std::error_code ec;
  return fs::is_regular_file(readFrom_, ec);
}

bool IniFile::Find(std::string_view section, std::string_view key, std::string* value) const {
  const IniDocument& doc = Document();
  return edits_.Find(doc, Utf8ToCp1251(section), Utf8ToCp1251(key), value);
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  std::string value;
  if (!Find(section, key, &value)) return std::string(def);
  return Cp1251ToUtf8(value);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t def) const {
  std::string value;
  if (!Find(section, key, &value)) return def;
  std::int32_t result = def;
  if (!TryStrToInt(value, result)) return def;
  return result;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::KeyExists(std::string_view section, std::string_view key) const {
  return Find(section, key, nullptr);
}

bool IniFile::SectionExists(std::string_view section) const {
  return edits_.HasSection(Document(), Utf8ToCp1251(section));
}

Status IniFile::WriteString(std::string_view section, std::string_view key,
                            std::string_view value) {
  if (Status s = CheckWrite(section, key, value, path_); !s.ok()) return s;
  const IniDocument& doc = Document();
  // Never replace a file whose contents could not be read: they would be lost.
  if (Status p = WriteProblem(); !p.ok()) return p;
  edits_.Set(doc, Utf8ToCp1251(section), Utf8ToCp1251(key), Utf8ToCp1251(value));
  return buffered_ ? Status::Ok() : Save();
}

Status IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

Status IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
}

Status IniFile::UpdateFile() { return buffered_ ? Save() : Status::Ok(); }

Status IniFile::Save() {
  const IniDocument& doc = Document();
  if (Status p = WriteProblem(); !p.ok()) return p;
  std::string updated = edits_.Apply(doc);
  std::error_code ec;
  const bool sameFile = readFrom_ == path_ && existed_;
  // A mended file is written clean even when no value changed.
  if (sameFile && updated == doc.Text() && !repairs_.damaged && fs::is_regular_file(path_, ec)) {
    edits_.clear();
    return Status::Ok();
  }
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  Status s = WriteFileAtomic(path_, updated);
  // A failed write keeps the edits and the document they refer to, so that the
  // next update writes them again instead of losing them.
  if (!s.ok()) return s;
  edits_.clear();
  repairs_ = {};
  // What is on disk now is what was written, where it was written.
  readFrom_ = path_;
  doc_ = std::make_shared<const IniDocument>(std::move(updated));
  existed_ = StampOf(path_, stamp_);
  if (existed_) Remember(path_, stamp_, doc_);
  return s;
}

namespace {

std::mutex g_redirect_mutex;
fs::path g_redirect;

bool FolderWritable(const fs::path& folder) {
  return !folder.empty() && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

fs::path UserConfigFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return fs::path(xdg) / "TarvProtocol";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".config" / "TarvProtocol";
  return fs::temp_directory_path() / "TarvProtocol";
}

}  // namespace

fs::path ExecutablePath() {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return fs::path("TarvProtocol");
  return exe;
}

SettingsFiles LocateSettingsFiles(const fs::path& executable, bool programFolderWritable,
                                  const fs::path& userFolder) {
  fs::path name = executable.filename();
  name.replace_extension(".in");
  const fs::path beside = executable.parent_path() / name;
  if (programFolderWritable) return {beside, beside};
  const fs::path own = userFolder / name;
  // The installation's file holds what was set up for every user; the user's copy,
  // once written, holds that and the user's own changes.
  IniFile::Stamp installed, users;
  if (!IniFile::StampOf(beside, installed)) return {own, own};
  if (IniFile::StampOf(own, users) && users.modified > installed.modified) return {own, own};
  return {beside, own};
}

namespace {

SettingsFiles ProgramSettingsFiles() {
  {
    std::lock_guard<std::mutex> lock(g_redirect_mutex);
    if (!g_redirect.empty()) return {g_redirect, g_redirect};
  }
  const fs::path exe = ExecutablePath();
  return LocateSettingsFiles(exe, FolderWritable(exe.parent_path()), UserConfigFolder());
}

}  // namespace

fs::path SettingsFilePath() { return ProgramSettingsFiles().write; }

fs::path SettingsFileToRead() { return ProgramSettingsFiles().read; }

void RedirectSettingsFile(fs::path path) {
  std::lock_guard<std::mutex> lock(g_redirect_mutex);
  g_redirect = std::move(path);
}

}  // namespace tarv
