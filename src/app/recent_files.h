#pragma once
// Recently opened projects: values "FileOpen1" (newest) .. "FileOpen<n>" of one
// settings key, and the registration of the project file type with the desktop.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/status.h"

namespace tarv {

// Where the list lives; a missing value reads as empty.
class RecentFileStore {
 public:
  virtual ~RecentFileStore() = default;
  virtual std::string Value(const std::string& name) const = 0;
  virtual void SetValue(const std::string& name, const std::string& value) = 0;
  // Several values at once: a store that writes a file writes it once.
  virtual void SetValues(const std::vector<std::pair<std::string, std::string>>& values) {
    for (const auto& [name, value] : values) SetValue(name, value);
  }
  // Why the last write did not keep the list, the first time this session it was
  // refused so; empty otherwise. The list in memory goes on as it was.
  virtual std::string TakeRefusal() { return {}; }
};

inline constexpr int kRecentFileCount = 5;
std::string RecentValueName(int i);  // "FileOpen<i>"

// The entry of a whole path: the file where it lies, its links resolved, so that a
// file reached through a link and directly has one entry. Any other text stays as
// it is.
std::string RecentEntryOf(const std::string& path);

// Puts the entry of `path` on top; a file already listed (by the same text, case
// included, or as the same file on the disk) keeps the list as it is. Returns
// whether the list changed.
bool AddRecentFile(RecentFileStore& store, const std::string& path, int numbers = kRecentFileCount);

// Takes every entry `entry` off the list, the later ones moving up. Returns whether
// it was listed.
bool RemoveRecentFile(RecentFileStore& store, const std::string& entry, int numbers = kRecentFileCount);

// The menu entries: the non-empty values in list order.
std::vector<std::string> RecentEntries(const RecentFileStore& store, int numbers = kRecentFileCount);

// Why the entry `entry` is not opened, in the current language: one an older run
// kept without its folder would name a file of whatever folder the program runs
// in now, and is taken off the list. Empty for an entry with its whole path (a file
// that is gone since is the open's to tell, and stays listed).
std::string RecentEntryProblem(const std::string& entry);

// The project file type ".qkp" for the desktop: a desktop entry that starts the
// program with the file ("Exec" quotes the program) and a MIME type for "*.qkp".
std::string DesktopEntryText(const std::filesystem::path& executable);
std::string ProjectMimeTypeXml();
inline constexpr const char* kProjectMimeType = "application/x-tarvprotocol-project";

// Writes both files under the user's data folder (`dataHome`: "applications" and
// "mime/packages"); a file that cannot be written is skipped, as the association is
// only a convenience. Returns the first failure for the caller's record.
Status RegisterFileAssociation(const std::filesystem::path& dataHome,
                               const std::filesystem::path& executable);
// $XDG_DATA_HOME or ~/.local/share.
std::filesystem::path UserDataHome();

}  // namespace tarv
