// The settings of a run reach the next one without a false alarm: the user's
// settings store and the settings file, start to close to start.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>
#include <QSpinBox>

#include <climits>
#include <fstream>
#include <sys/stat.h>

#include "app/app_services.h"
#include "app/recent_files.h"
#include "display/qt/display_builder.h"
#include "display/qt/pseudo_section_2d.h"
#include "grid/ext_string_grid.h"
#include "i18n/qt/form_storage_qt.h"
#include "platform/qt/user_settings.h"
#include "support/language_guard.h"
#include "support/name_kinds.h"
#include "support/temp_dir.h"
#include "survey_window.h"
#include "widgets/color_button.h"

namespace tarv {
namespace {

namespace fs = std::filesystem;

class SettingsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fresh home: no store, no settings file.
    fs::remove(StoreFile());
    RedirectSettingsFile(dir_.path() / "tarvprotocol.in");
  }
  void TearDown() override {
    form_.reset();
    ::chmod(StoreFile().c_str(), 0644);
    fs::remove(StoreFile());
    RedirectSettingsFile({});
  }
  // Where the toolkit keeps the store (OpenUserSettings gives a stand-in for a store
  // whose files it refuses).
  static fs::path StoreFile() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, kOrganizationName, kApplicationName)
        .fileName()
        .toStdString();
  }

  TForm1& Start() {
    form_.reset();
    auto prompt = std::make_unique<ScriptedPrompt>();
    prompt_ = prompt.get();
    form_ = std::make_unique<TForm1>(false, std::move(prompt));
    form_->StartUp({});
    return *form_;
  }
  TPseudoSection2d& Section() {
    auto* services = dynamic_cast<AppServices*>(&form_->services());
    EXPECT_NE(services, nullptr);
    return services->display()->Section();
  }

  testing::TempDir dir_;
  testing::MessageLanguageScope language_;
  ScriptedPrompt* prompt_ = nullptr;
  std::unique_ptr<TForm1> form_;
};

// What the close adds to a refusal of the colour bar's store: it is said once a cause.
std::string OnceNote(bool english) {
  return english ? ". While the cause stays the same, the close does not say this again."
                 : ". Пока причина та же, при выходе это больше не сообщается.";
}

TEST_F(SettingsStoreTest, StartAndCloseInAFreshHomeSayNothingAndTheSettingsComeBack) {
  NameApplication();
  EXPECT_EQ(QCoreApplication::organizationName(), "TarvProtocol");
  EXPECT_EQ(QCoreApplication::applicationName(), "TarvProtocol");
  EXPECT_EQ(QSettings().fileName(), OpenUserSettings()->fileName());

  Start();
  form_->findChild<QSpinBox*>("SpinEdit1")->setValue(48);
  std::string bar = Section().SettingsToText();
  bar.replace(bar.find(" 15 "), 4, " 9 ");  // the level count
  Section().SettingsFromText(bar);
  bar = Section().SettingsToText();
  ASSERT_TRUE(form_->close());
  EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
  EXPECT_TRUE(fs::exists(StoreFile()));
  EXPECT_TRUE(fs::exists(dir_.path() / "tarvprotocol.in"));

  Start();
  EXPECT_EQ(form_->findChild<QSpinBox*>("SpinEdit1")->value(), 48);
  EXPECT_EQ(Section().SettingsToText(), bar);
  ASSERT_TRUE(form_->close());
  EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeWrittenIsReportedAsASaveWithItsReasonInTheUsersLanguage) {
  // The store's file made read-only, a folder or a link to a device after the start
  // (a pipe is refused at the start: opening it would wait for a writer).
  struct Destination {
    const char* kind;
    void (*make)(const fs::path&);
    const char* reason[2];
  } destinations[] = {
      {"read-only", [](const fs::path& f) { ASSERT_EQ(::chmod(f.c_str(), 0444), 0); },
       {"доступ запрещён", "access is denied"}},
      {"folder",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_directory(f);
       },
       {"это каталог", "it is a folder"}},
      {"device link",
       [](const fs::path& f) {
         fs::remove(f);
         fs::create_symlink("/dev/null", f);
       },
       {"это не обычный файл (канал, устройство или сокет)", "not a regular file (a pipe, a device or a socket)"}},
  };
  for (const Destination& d : destinations) {
    for (int language : {kLanguageRussian, kLanguageEnglish}) {
      SCOPED_TRACE(std::string(d.kind) + (language == kLanguageEnglish ? " en" : " ru"));
      Start();
      ASSERT_TRUE(form_->close());  // makes the store
      ASSERT_TRUE(fs::exists(StoreFile()));
      d.make(StoreFile());
      Start();
      SetMessageLanguage(language);
      ASSERT_TRUE(form_->close());
      const bool en = language == kLanguageEnglish;
      EXPECT_EQ(prompt_->Messages(),
                std::vector<std::string>{std::string(en ? "The colour bar settings could not be saved: Cannot write file "
                                                        : "Не удалось сохранить настройки цветовой шкалы: "
                                                          "Не удалось записать файл ") +
                                         StoreFile().string() + ": " + d.reason[en ? 1 : 0] + OnceNote(en)});
      // Left as it was.
      EXPECT_EQ(fs::is_directory(fs::symlink_status(StoreFile())), std::string(d.kind) == "folder");
      EXPECT_EQ(fs::is_symlink(fs::symlink_status(StoreFile())), std::string(d.kind) == "device link");
      ::chmod(StoreFile().c_str(), 0644);
      fs::remove_all(StoreFile());
    }
  }
}

// A file of the store that became something else after the start had passed it
// (the store itself, its lock, the organisation's file read beneath it and its
// lock): a pipe, a folder, a socket, a link to nothing or to a link to nothing, to a
// folder or a pipe, a file no one may read. The toolkit would wait for a writer, or
// seek the lock for ever. The start reads nothing from it, the close refuses the
// store naming that file and its reason, and ends; the name is left as it was.
TEST_F(SettingsStoreTest, AStoreFileThatIsNoFileSinceTheStartIsRefusedAndTheCloseEnds) {
  const fs::path store = StoreFile();
  const fs::path organization = store.parent_path().parent_path() / (std::string(kOrganizationName) + ".conf");
  const struct {
    const char* what;
    fs::path path;
  } names[] = {{"the store", store},
               {"its lock", store.string() + ".lock"},
               {"the organisation's file", organization},
               {"the organisation's lock", organization.string() + ".lock"}};
  int turn = 0;
  for (const auto& c : names) {
    for (const testing::NameKindCase& kind : testing::RefusedNameKinds()) {
      const int language = turn++ % 2 == 0 ? kLanguageRussian : kLanguageEnglish;
      SCOPED_TRACE(std::string(c.what) + ", " + kind.what + (language == kLanguageEnglish ? " en" : " ru"));
      Start();
      std::string bar = Section().SettingsToText();
      bar.replace(bar.find(" 15 "), 4, " 9 ");  // the level count
      Section().SettingsFromText(bar);
      ASSERT_TRUE(form_->close());  // makes the store
      ASSERT_TRUE(fs::exists(store));
      fs::remove(c.path);
      testing::MakeNameKind(c.path, kind.kind);
      Start();
      EXPECT_NE(Section().SettingsToText(), bar) << "read from a store whose files are refused";
      SetMessageLanguage(language);
      ASSERT_TRUE(form_->close());
      const bool en = language == kLanguageEnglish;
      // A file too large for the memory is read before it would be written.
      const std::string reason = kind.kind == testing::NameKind::TooLarge
                                     ? (en ? kFileTooLargeToWriteEnglish : kFileTooLargeToWriteRussian).data()
                                     : (en ? kind.english : kind.russian);
      EXPECT_EQ(prompt_->Messages(),
                std::vector<std::string>{
                    std::string(en ? "The colour bar settings could not be saved: Cannot write file "
                                   : "Не удалось сохранить настройки цветовой шкалы: Не удалось записать файл ") +
                    c.path.string() + ": " + reason + OnceNote(en)});
      EXPECT_TRUE(testing::StillAsMade(c.path, kind.kind));
      testing::RemoveNameKind(c.path);
      fs::remove(store);
    }
  }
}

// The parts that keep values in the program's store of their own accord (a grid's
// column widths, a colour button's custom colours, a window's placement) open it
// through its checks: with a file of it refused (every kind, one too large for the
// toolkit among them) they read nothing from it and write nothing into it, the
// grid's save says which file and why, and the name is left as it was.
TEST_F(SettingsStoreTest, EveryPartKeepingValuesInTheStoreLeavesARefusedFileAlone) {
  const fs::path store = StoreFile();
  const fs::path organization = store.parent_path().parent_path() / (std::string(kOrganizationName) + ".conf");
  const QString widths = QStringLiteral("Software/Tarv Test/Widths/Grid/Col1");
  const QString colours = QStringLiteral("K/Colors/Lonely");
  const QString placement = QStringLiteral("Software/Tarv/Placement/");
  const QRect designed(40, 50, 320, 240);
  for (const fs::path& path : {store, fs::path(store.string() + ".lock"), organization,
                               fs::path(organization.string() + ".lock")}) {
    for (const testing::NameKindCase& kind : testing::RefusedNameKinds()) {
      SCOPED_TRACE(path.string() + ", " + kind.what);
      // Values that a read of the store would find, where the name is not the store's.
      ASSERT_TRUE(StoreUserSettings({{widths, 77},
                                     {colours, QStringList(16, QStringLiteral("$00000001")).join(',')},
                                     {placement + "State", "Normal"},
                                     {placement + "Left", 7},
                                     {placement + "Top", 8},
                                     {placement + "Width", 90},
                                     {placement + "Height", 60}})
                      .ok());
      fs::remove(path);
      testing::MakeNameKind(path, kind.kind);

      grid::TExtStringGrid grid;
      grid.SetColCount(3);
      grid.ColumnSize.Location = grid::clRegistry;
      grid.ColumnSize.Key = "Software/Tarv Test/Widths";
      grid.ColumnSize.Section = "Grid";
      grid.SetColWidths(1, 111);
      std::string said;
      try {
        grid.SaveColumnSizes();
      } catch (const grid::EExtGridError& e) {
        said = e.what();
      }
      EXPECT_EQ(said, FileErrorText(FileAction::Write, path, kind.error));
      grid.LoadColumnSizes();
      EXPECT_EQ(grid.ColWidths(1), grid.DefaultColWidth);

      {
        TcbColorButton button;
        button.setObjectName("Lonely");
        button.SetCustomColorsKey("K");
        button.Loaded();
        const TColorArrayClass white = DefaultCustomColors();
        EXPECT_TRUE(button.CustomColors().IsEqual(&white));
      }  // and written as it goes

      for (int run = 0; run < 2; ++run) {
        auto form = std::make_unique<QWidget>();
        form->setGeometry(designed);
        auto* storage = new QtFormStorage(form.get());
        storage->Storage().SetRegRootKey(trHKEY_CURRENT_USER);
        storage->Storage().SetSubKey("Software\\Tarv\\Placement");
        storage->Loaded();
        EXPECT_EQ(form->geometry(), designed) << "run " << run;
        form->setGeometry(70, 80, 410, 330);
      }  // saved as the window goes

      EXPECT_TRUE(testing::StillAsMade(path, kind.kind));
      testing::RemoveNameKind(path);
      fs::remove(store);
    }
  }
}

// The largest store the program writes (five recent files of the longest names a
// path may have, of the bytes the store writes longest, beside the colour bar, the
// column widths and the window places) is far smaller than a store may be: a store
// the limit refuses was never written by the program.
TEST_F(SettingsStoreTest, TheLargestStoreTheProgramWritesIsFarSmallerThanAStoreMayBe) {
  Start();
  for (const char byte : {'\x01', '\x1f', '\x7f', '"', '\\'}) {
    std::string name = "/";
    while (name.size() + 1 < PATH_MAX) name += (name.size() % 256 == 0 ? '/' : byte);
    ASSERT_TRUE(AddRecentFile(form_->recentFiles(), name));
  }
  ASSERT_EQ(RecentEntries(form_->recentFiles()).size(), 5u);
  ASSERT_TRUE(form_->close());
  EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
  const std::uintmax_t size = fs::file_size(StoreFile());
  EXPECT_GT(size, 5u * PATH_MAX) << "the names were kept";
  EXPECT_LT(size, kLargestSettingsStore / 2);
  // And it is read back as written.
  Start();
  EXPECT_EQ(RecentEntries(form_->recentFiles()).size(), 5u);
}

// A store the program accepts, near the size it opens at most: its own writes (the
// recent files) do not push it past that size, which every later start would refuse;
// the refused write keeps the store as it was, and the user is told once why.
TEST_F(SettingsStoreTest, AStoreNearItsLimitIsNotPushedPastItByTheProgramsWrites) {
  fs::create_directories(StoreFile().parent_path());
  {
    std::string keys = "[General]\n";
    for (int k = 0; keys.size() + 16 < kLargestSettingsStore - 2048; ++k) keys += "k" + std::to_string(k) + "=0\n";
    std::ofstream(StoreFile(), std::ios::binary) << keys;
  }
  const std::uintmax_t before = fs::file_size(StoreFile());
  Start();
  ASSERT_TRUE(prompt_->Messages().empty()) << "the store is accepted: " << ::testing::PrintToString(prompt_->Messages());
  std::string name = "/";
  while (name.size() + 1 < PATH_MAX) name += (name.size() % 256 == 0 ? '/' : 'x');
  // A small value still fits.
  EXPECT_TRUE(StoreUserSettings({{"Test/a", "1"}}).ok());
  const std::uintmax_t fitted = fs::file_size(StoreFile());
  EXPECT_GT(fitted, before);
  for (const int language : {kLanguageEnglish, kLanguageRussian}) {
    SetMessageLanguage(language);
    const Status s = StoreUserSettings({{"Test/b", QString::fromStdString(name)}});
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.message(), (language == kLanguageEnglish ? "Cannot write file " : "Не удалось записать файл ") +
                               StoreFile().string() +
                               (language == kLanguageEnglish
                                    ? ": the settings store would grow past 256 KB, which the program does not open "
                                      "at its start: nothing was written"
                                    : ": хранилище настроек стало бы больше 256 КБ, а такое хранилище программа при "
                                      "запуске не открывает: ничего не записано"));
  }
  SetMessageLanguage(kLanguageEnglish);
  EXPECT_EQ(fs::file_size(StoreFile()), fitted) << "nothing written";
  // The recent files: the list in the window moves, the store keeps its own; told once.
  for (int k = 0; k < 3; ++k) {
    name[name.size() - 1] = static_cast<char>('a' + k);
    ASSERT_TRUE(AddRecentFile(form_->recentFiles(), name));
    const std::string told = form_->recentFiles().TakeRefusal();
    if (k == 0) {
      EXPECT_EQ(told.rfind("The recent files were not kept: Cannot write file " + StoreFile().string() +
                               ": the settings store would grow past 256 KB",
                           0),
                0u)
          << told;
    } else {
      EXPECT_EQ(told, "") << "told once";
    }
  }
  EXPECT_EQ(fs::file_size(StoreFile()), fitted);
  ASSERT_TRUE(form_->close());
  // The next start takes the store.
  Start();
  EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
  EXPECT_LE(fs::file_size(StoreFile()), kLargestSettingsStore);
}

// A store too near its limit to take the colour bar: the first close says so, the
// closes after it say nothing while the store stays so, and the settings file keeps
// why. Once the store takes the bar again, a later refusal is said again.
TEST_F(SettingsStoreTest, AColourBarTheStoreCannotTakeIsSaidOnceNotAtEveryClose) {
  fs::create_directories(StoreFile().parent_path());
  std::string filler = "[General]\n";
  for (int k = 0; filler.size() + 16 < kLargestSettingsStore - 64; ++k) filler += "k" + std::to_string(k) + "=0\n";
  const auto fill = [&] { std::ofstream(StoreFile(), std::ios::binary | std::ios::trunc) << filler; };
  const std::string refused = "The colour bar settings could not be saved: Cannot write file " +
                              StoreFile().string() + ": the settings store would grow past 256 KB";
  struct Close {
    const char* what;
    bool full;  // the store near its limit at the start
    bool said;
  } closes[] = {
      {"the first close", true, true},       {"the second", true, false}, {"the third", true, false},
      {"the store emptied", false, false},   {"full again", true, true},  {"and again", true, false},
  };
  for (const Close& c : closes) {
    SCOPED_TRACE(c.what);
    if (c.full) {
      fill();
    } else {
      fs::remove(StoreFile());
    }
    Start();
    SetMessageLanguage(kLanguageEnglish);
    ASSERT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
    ASSERT_TRUE(form_->close());
    if (c.said) {
      ASSERT_EQ(prompt_->Messages().size(), 1u);
      EXPECT_EQ(prompt_->Messages()[0].rfind(refused, 0), 0u) << prompt_->Messages()[0];
      EXPECT_NE(prompt_->Messages()[0].find(OnceNote(true)), std::string::npos) << prompt_->Messages()[0];
    } else {
      EXPECT_TRUE(prompt_->Messages().empty()) << ::testing::PrintToString(prompt_->Messages());
    }
    if (c.full) EXPECT_EQ(fs::file_size(StoreFile()), filler.size()) << "nothing written";
  }
}

// Several values (the recent files moving down one) are written in one go: all of
// them land, and a store that cannot be written keeps every old value.
TEST_F(SettingsStoreTest, SeveralValuesAreStoredTogetherOrNotAtAll) {
  ASSERT_TRUE(StoreUserSettings({{"Test/a", "1"}, {"Test/b", "two"}, {"Test/c", ""}}).ok());
  {
    const auto store = OpenUserSettings();
    EXPECT_EQ(store->value("Test/a").toString(), "1");
    EXPECT_EQ(store->value("Test/b").toString(), "two");
    EXPECT_TRUE(store->contains("Test/c"));
  }
  ASSERT_EQ(::chmod(StoreFile().c_str(), 0444), 0);
  EXPECT_FALSE(StoreUserSettings({{"Test/a", "9"}, {"Test/d", "4"}}).ok());
  const auto store = OpenUserSettings();
  EXPECT_EQ(store->value("Test/a").toString(), "1");
  EXPECT_FALSE(store->contains("Test/d"));
}

}  // namespace
}  // namespace tarv
