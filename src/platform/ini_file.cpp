#include "platform/ini_file.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <system_error>

#include "platform/cp1251.h"
#include "platform/file_io.h"
#include "platform/int_text.h"

namespace tarv {

namespace fs = std::filesystem;

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// One line of the text: [begin, end) is its content without the line end, `next`
// where the following line starts.
struct Line {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t next = 0;
};

class LineScan {
 public:
  explicit LineScan(std::string_view text) : text_(text) {}
  bool Next(Line& line) {
    if (pos_ >= text_.size()) return false;
    line.begin = pos_;
    std::size_t lf = text_.find('\n', pos_);
    std::size_t stop = lf == std::string_view::npos ? text_.size() : lf;
    line.next = lf == std::string_view::npos ? text_.size() : lf + 1;
    line.end = stop;
    if (line.end > line.begin && text_[line.end - 1] == '\r') --line.end;
    pos_ = line.next;
    return true;
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

enum class Kind { Blank, Comment, Section, Entry };

struct Parsed {
  Kind kind = Kind::Blank;
  std::string_view name;   // section name or key, trimmed
  std::string_view value;  // entry value, trimmed
};

Parsed Parse(std::string_view content) {
  Parsed p;
  std::string_view t = Trim(content);
  if (t.empty()) return p;
  if (t.front() == ';') {
    p.kind = Kind::Comment;
    return p;
  }
  if (t.front() == '[') {
    p.kind = Kind::Section;
    std::string_view inner = t.substr(1);
    std::size_t close = inner.find(']');
    if (close != std::string_view::npos) inner = inner.substr(0, close);
    p.name = Trim(inner);
    return p;
  }
  p.kind = Kind::Entry;
  std::size_t eq = t.find('=');
  if (eq == std::string_view::npos) {
    p.name = t;
    return p;
  }
  p.name = Trim(t.substr(0, eq));
  p.value = Trim(t.substr(eq + 1));
  return p;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return LowerCase1251(a) == LowerCase1251(b);
}

// Ends a last line that has no line end yet.
void EndLine(std::string& out) {
  if (out.empty() || out.back() == '\n') return;
  if (out.back() == '\r')
    out.push_back('\n');
  else
    out.append("\r\n");
}

std::string_view Unquote(std::string_view v) {
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

// Where a section and a key sit in the text.
struct Location {
  bool section_found = false;
  bool key_found = false;
  Line key_line;               // the key's line when found
  std::size_t key_name_begin = 0;  // offset of the key's text in that line
  std::size_t key_name_end = 0;
  std::size_t section_last_next = 0;  // where the section's last non-blank line ends
};

Location Locate(std::string_view text, std::string_view section, std::string_view key) {
  Location loc;
  bool inside = false;
  LineScan scan(text);
  Line line;
  while (scan.Next(line)) {
    std::string_view content = text.substr(line.begin, line.end - line.begin);
    Parsed p = Parse(content);
    if (p.kind == Kind::Section) {
      if (inside) break;  // the first matching section ended
      if (SameName(p.name, section)) {
        inside = true;
        loc.section_found = true;
        loc.section_last_next = line.next;
      }
      continue;
    }
    if (!inside) continue;
    if (p.kind != Kind::Blank) {
      loc.section_last_next = line.next;
    }
    if (p.kind == Kind::Entry && !key.empty() && SameName(p.name, key)) {
      loc.key_found = true;
      loc.key_line = line;
      loc.key_name_begin = static_cast<std::size_t>(p.name.data() - text.data());
      loc.key_name_end = loc.key_name_begin + p.name.size();
      break;
    }
  }
  return loc;
}

// Refuses what the file cannot hold so that it would read back as written.
Status CheckWrite(std::string_view section, std::string_view key, std::string_view value,
                  const fs::path& path) {
  auto has_line_break = [](std::string_view s) {
    return s.find('\r') != std::string_view::npos || s.find('\n') != std::string_view::npos;
  };
  const std::string where = " (" + path.string() + ")";
  if (has_line_break(section) || has_line_break(key) || has_line_break(value))
    return Status::Error("A settings name or value cannot contain a line break" + where);
  std::string_view s = Trim(section);
  std::string_view k = Trim(key);
  if (s.empty() || s.find(']') != std::string_view::npos)
    return Status::Error("Invalid settings section name \"" + std::string(section) + "\"" + where);
  if (k.empty() || k.find('=') != std::string_view::npos || k.front() == '[' || k.front() == ';')
    return Status::Error("Invalid settings key \"" + std::string(key) + "\"" + where);
  return Status::Ok();
}

}  // namespace

namespace ini_text {

bool Find(std::string_view text, std::string_view section, std::string_view key,
          std::string* value) {
  Location loc = Locate(text, Trim(section), Trim(key));
  if (!loc.key_found) return false;
  if (value) {
    std::string_view content =
        text.substr(loc.key_line.begin, loc.key_line.end - loc.key_line.begin);
    *value = std::string(Unquote(Parse(content).value));
  }
  return true;
}

bool HasSection(std::string_view text, std::string_view section) {
  return Locate(text, Trim(section), {}).section_found;
}

std::string Set(std::string_view text, std::string_view section, std::string_view key,
                std::string_view value) {
  section = Trim(section);
  key = Trim(key);
  Location loc = Locate(text, section, key);
  std::string out;
  out.reserve(text.size() + section.size() + key.size() + value.size() + 8);
  if (loc.key_found) {
    // Same line, same spelling of the key; only the value changes.
    out.append(text.substr(0, loc.key_name_end));
    out.push_back('=');
    out.append(value);
    out.append(text.substr(loc.key_line.end));
    return out;
  }
  std::string entry = std::string(key) + "=" + std::string(value) + "\r\n";
  if (loc.section_found) {
    std::size_t at = loc.section_last_next;
    out.append(text.substr(0, at));
    EndLine(out);
    out.append(entry);
    out.append(text.substr(at));
    return out;
  }
  out.append(text);
  EndLine(out);
  if (!out.empty()) {
    // One blank line between the last section and the new one.
    std::string_view tail = out;
    tail.remove_suffix(1);
    if (!tail.empty() && tail.back() == '\r') tail.remove_suffix(1);
    std::size_t last_start = tail.rfind('\n');
    std::string_view last = last_start == std::string_view::npos ? tail : tail.substr(last_start + 1);
    if (!Trim(last).empty()) out.append("\r\n");
  }
  out.append("[");
  out.append(section);
  out.append("]\r\n");
  out.append(entry);
  return out;
}

}  // namespace ini_text

bool IniFile::Exists() const {
  std::error_code ec;
  return fs::is_regular_file(path_, ec);
}

std::string IniFile::Load() const {
  std::string bytes;
  if (!ReadWholeFile(path_, bytes).ok()) bytes.clear();
  return bytes;
}

std::string IniFile::ReadString(std::string_view section, std::string_view key,
                                std::string_view def) const {
  std::string value;
  if (!ini_text::Find(Load(), Utf8ToCp1251(section), Utf8ToCp1251(key), &value))
    return std::string(def);
  return Cp1251ToUtf8(value);
}

std::int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                                  std::int32_t def) const {
  std::string value;
  if (!ini_text::Find(Load(), Utf8ToCp1251(section), Utf8ToCp1251(key), &value)) return def;
  std::int32_t result = def;
  if (!TryStrToInt(value, result)) return def;
  return result;
}

bool IniFile::ReadBool(std::string_view section, std::string_view key, bool def) const {
  return ReadInteger(section, key, def ? 1 : 0) != 0;
}

bool IniFile::KeyExists(std::string_view section, std::string_view key) const {
  return ini_text::Find(Load(), Utf8ToCp1251(section), Utf8ToCp1251(key), nullptr);
}

bool IniFile::SectionExists(std::string_view section) const {
  return ini_text::HasSection(Load(), Utf8ToCp1251(section));
}

Status IniFile::WriteString(std::string_view section, std::string_view key,
                            std::string_view value) {
  if (Status s = CheckWrite(section, key, value, path_); !s.ok()) return s;
  std::string text;
  std::error_code ec;
  if (fs::exists(path_, ec)) {
    // Never replace a file whose contents could not be read: they would be lost.
    if (Status s = ReadWholeFile(path_, text); !s.ok()) return s;
  }
  std::string updated =
      ini_text::Set(text, Utf8ToCp1251(section), Utf8ToCp1251(key), Utf8ToCp1251(value));
  if (updated == text && Exists()) return Status::Ok();
  if (path_.has_parent_path()) fs::create_directories(path_.parent_path(), ec);
  return WriteFileAtomic(path_, updated);
}

Status IniFile::WriteInteger(std::string_view section, std::string_view key, std::int32_t value) {
  return WriteString(section, key, std::to_string(value));
}

Status IniFile::WriteBool(std::string_view section, std::string_view key, bool value) {
  return WriteString(section, key, value ? "1" : "0");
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

fs::path SettingsFilePath() {
  {
    std::lock_guard<std::mutex> lock(g_redirect_mutex);
    if (!g_redirect.empty()) return g_redirect;
  }
  fs::path exe = ExecutablePath();
  fs::path name = exe.filename();
  name.replace_extension(".in");
  fs::path folder = exe.parent_path();
  if (FolderWritable(folder)) return folder / name;
  return UserConfigFolder() / name;
}

void RedirectSettingsFile(fs::path path) {
  std::lock_guard<std::mutex> lock(g_redirect_mutex);
  g_redirect = std::move(path);
}

}  // namespace tarv
