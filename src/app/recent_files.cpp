/*
 * Keeps a short most-recent-first list of project paths in numbered slots of a store, and writes
 * the two text files that tie the project file type to the desktop. Adding and removing both read
 * the old slots first, build the complete new set of values and hand it over in one SetValues
 * call, so no slot is read after it has been overwritten. The list functions hold no state between
 * calls; the store is the only copy. Registration builds both texts from the same MIME type
 * constant, which is what links the file pattern to the program.
 */
#include "app/recent_files.h"

#include <cstdlib>
#include <system_error>

#include "files/file_types.h"
#include "platform/file_io.h"
#include "platform/ui_language.h"

namespace tarv {

namespace fs = std::filesystem;

std::string RecentValueName(int i) { return "FileOpen" + std::to_string(i); }

// A relative path is returned untouched, because resolving it would tie it to whatever folder is
// current now. weakly_canonical also accepts a path whose last parts do not exist; on an error the
// given text is kept.
std::string RecentEntryOf(const std::string& path) {
  if (!fs::path(path).is_absolute()) return path;
  std::error_code ec;
  const fs::path resolved = fs::weakly_canonical(path, ec);
  return ec || resolved.empty() ? path : resolved.string();
}

namespace {

// Whether a listed entry names the file `entry`: the same text, or (for whole
// paths) the same file on the disk, an entry of an older run not resolved.
bool SameRecentFile(const std::string& listed, const std::string& entry) {
  if (listed == entry) return true;
  if (listed.empty() || !fs::path(listed).is_absolute() || !fs::path(entry).is_absolute()) return false;
  std::error_code ec;
  // The disk comparison needs both files to be reachable, so an error counts as different and a
  // vanished file matches by text alone.
  return fs::equivalent(listed, entry, ec) && !ec;
}

}  // namespace

bool AddRecentFile(RecentFileStore& store, const std::string& path, int numbers) {
  const std::string entry = RecentEntryOf(path);
  for (int i = numbers; i >= 1; --i) {
    if (SameRecentFile(store.Value(RecentValueName(i)), entry)) return false;
  }
  // Each entry moves one down, written in one go.
  std::vector<std::pair<std::string, std::string>> values;
  // With five slots, slot 5 takes the old slot 4 and so on down to slot 2 taking the old slot 1;
  // the old slot 5 drops out.
  for (int i = numbers; i >= 2; --i) values.emplace_back(RecentValueName(i), store.Value(RecentValueName(i - 1)));
  values.emplace_back(RecentValueName(1), entry);
  store.SetValues(values);
  return true;
}

// Matches by exact text without asking the disk, so an entry must be passed as it was listed.
// Empty slots are not kept, so gaps close as well.
bool RemoveRecentFile(RecentFileStore& store, const std::string& entry, int numbers) {
  std::vector<std::string> kept;
  bool listed = false;
  for (int i = 1; i <= numbers; ++i) {
    std::string v = store.Value(RecentValueName(i));
    if (v == entry) {
      listed = true;
    } else if (!v.empty()) {
      kept.push_back(std::move(v));
    }
  }
  if (!listed) return false;
  std::vector<std::pair<std::string, std::string>> values;
  for (int i = 1; i <= numbers; ++i) {
    const auto k = static_cast<std::size_t>(i - 1);
    // Slots past the kept entries are written as empty, or old values would remain there: A, B, C
    // without B becomes A, C and three empty slots.
    values.emplace_back(RecentValueName(i), k < kept.size() ? kept[k] : std::string());
  }
  store.SetValues(values);
  return true;
}

std::vector<std::string> RecentEntries(const RecentFileStore& store, int numbers) {
  std::vector<std::string> out;
  for (int i = 1; i <= numbers; ++i) {
    std::string v = store.Value(RecentValueName(i));
    if (!v.empty()) out.push_back(std::move(v));
  }
  return out;
}

std::string RecentEntryProblem(const std::string& entry) {
  if (fs::path(entry).is_absolute()) return {};
  return std::string(InUiLanguage("Файл «", "The file \"")) + entry +
         std::string(InUiLanguage("» записан в список последних файлов без папки, и где он лежит, неизвестно; "
                                  "он убран из списка. Откройте его командой «Файл» → «Открыть».",
                                  "\" was kept in the recent files without its folder, so where it lies is not "
                                  "known; it is taken off the list. Open it with File → Open."));
}

namespace {

// Desktop entry "Exec" arguments: the program in double quotes with the reserved
// characters escaped, so that a path with blanks starts the right program.
std::string QuoteExecArgument(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

// In a desktop entry's string values a backslash itself is escaped once more.
std::string EscapeDesktopString(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '\\') out.push_back('\\');
    if (c == '%') out.push_back('%');
    out.push_back(c);
  }
  return out;
}

}  // namespace

std::string DesktopEntryText(const fs::path& executable) {
  const std::string exe = executable.string();
  std::string text;
  text += "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Name=TarvProtocol\n";
  text += "Comment=" + std::string(ProgramFileTypeName(".qkp", kLanguageEnglish)) + "\n";
  text += "Comment[ru]=" + std::string(ProgramFileTypeName(".qkp", kLanguageRussian)) + "\n";
  // The field code for the opened file is appended after the escaping, which would otherwise
  // double its percent sign.
  text += "Exec=" + EscapeDesktopString(QuoteExecArgument(exe)) + " %f\n";
  text += "Icon=" + exe + "\n";
  text += std::string("MimeType=") + kProjectMimeType + ";\n";
  // Hides the entry from application menus while it can still open files of its type.
  text += "NoDisplay=true\n";
  text += "Terminal=false\n";
  return text;
}

std::string ProjectMimeTypeXml() {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
             "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
             "  <mime-type type=\"") +
         kProjectMimeType +
         "\">\n"
         "    <comment>" + std::string(ProgramFileTypeName(".qkp", kLanguageEnglish)) + "</comment>\n"
         "    <comment xml:lang=\"ru\">" + std::string(ProgramFileTypeName(".qkp", kLanguageRussian)) + "</comment>\n"
         "    <glob pattern=\"*.qkp\"/>\n"
         "  </mime-type>\n"
         "</mime-info>\n";
}

Status RegisterFileAssociation(const fs::path& dataHome, const fs::path& executable) {
  Status first = Status::Ok();
  auto write = [&](const fs::path& file, const std::string& text) {
    std::error_code ec;
    // The folder error is not examined; the outcome is taken from the write that follows.
    fs::create_directories(file.parent_path(), ec);
    Status s = WriteFileAtomic(file, text);
    // Only the first failure is kept, and the second file is still attempted after it.
    if (!s.ok() && first.ok()) first = s;
  };
  write(dataHome / "applications" / "tarvprotocol-qkp.desktop", DesktopEntryText(executable));
  write(dataHome / "mime" / "packages" / "tarvprotocol-qkp.xml", ProjectMimeTypeXml());
  return first;
}

// An empty or relative XDG_DATA_HOME is treated as unset; without a usable HOME either, the
// temporary folder is returned.
fs::path UserDataHome() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg && fs::path(xdg).is_absolute()) return xdg;
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share";
  return fs::temp_directory_path();
}

}  // namespace tarv
