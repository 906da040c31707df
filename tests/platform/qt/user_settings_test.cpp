// The toolkit reads a settings store whole and keeps it parsed, several times its
// size over, and where the memory runs out it ends the process (an abort or a
// fault, never an error it returns). Under a limit of the address space, in a child
// process, a store it could not hold is refused before it is opened and the process
// goes on; one it can hold is read as it was written.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <QSettings>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/qt/user_settings.h"
#include "platform/system_errors.h"
#include "platform/ui_language.h"
#include "support/memory_limit.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kRoom = 256u << 20;  // bytes the child may map beyond what it has

// `size` zero bytes, sparse.
void MakeZeros(const fs::path& path, std::size_t size) {
  fs::create_directories(path.parent_path());
  const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(size)), 0);
  ::close(fd);
}

bool Says(const std::string& problem, const fs::path& file) {
  return problem.find(file.string() + ": " + std::string(kFileTooLargeEnglish)) != std::string::npos;
}

// In the child: each step as the program takes it, the store then read; false when
// a step went otherwise.
bool StoresUnderTheLimit(const fs::path& small, const fs::path& large) {
  SetUiLanguage(kLanguageEnglish);
  const auto use = [](const fs::path& folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, QString::fromStdString(folder.string()));
  };
  const auto bar = [] { return OpenUserSettings()->value("Colors/Bar"); };
  // A store of a few values is the program's and the dialogs' own.
  use(small);
  if (!GuardUserSettingsStore(small) || bar().toInt() != 42 || ToolkitDialogStore().Refused()) return false;
  // The program's store too large at the start: named, and a stand-in in its place.
  use(large);
  const fs::path program = large / kOrganizationName / (std::string(kApplicationName) + ".conf");
  const bool guarded = GuardUserSettingsStore(large);
  if (bar().isValid() || guarded || !Says(UserSettingsStoreProblem(), program)) return false;
  // Since the start, before a use: refused, the toolkit not asked.
  use(large);
  if (bar().isValid()) return false;
  const Status check = CheckSettingsStoreFiles({kOrganizationName, kApplicationName}, FileAction::Read);
  if (check.ok() || !Says(check.message(), program)) return false;
  // The dialogs' store: their steps on a stand-in, and the store named.
  const ToolkitDialogStore dialogs;
  bool empty = false;
  dialogs.Within([&] { empty = !QSettings(QSettings::UserScope, QStringLiteral("QtProject")).value("x").isValid(); });
  return empty && dialogs.Refused() && Says(dialogs.Problem(), large / "QtProject.conf");
}

TEST(StoreMemoryDeathTest, AStoreTheToolkitCannotHoldIsRefusedAndOneItCanIsRead) {
#ifdef TARV_ADDRESS_LIMIT_UNUSABLE
  GTEST_SKIP() << "the sanitizers map more address space than any useful limit";
#endif
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  const fs::path small = fs::path(home.path().toStdString()) / "small";
  const fs::path large = fs::path(home.path().toStdString()) / "large";
  fs::create_directories(small / kOrganizationName);
  std::ofstream(small / kOrganizationName / (std::string(kApplicationName) + ".conf")) << "[Colors]\nBar=42\n";
  // Half the room: the toolkit's copies of it overrun the rest.
  MakeZeros(large / kOrganizationName / (std::string(kApplicationName) + ".conf"), kRoom / 2);
  MakeZeros(large / "QtProject.conf", kRoom / 2);
  const QString before = QString::fromStdString(ToolkitStoreFolder().string());
  EXPECT_EXIT(
      {
        testing::LimitAddressSpace(kRoom);
        ::_exit(StoresUnderTheLimit(small, large) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(ToolkitStoreFolder().string(), before.toStdString());
}

}  // namespace
}  // namespace tarv
