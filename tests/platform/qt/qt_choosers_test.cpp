// The Qt dialogs behind the choosers, driven while they run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QMessageBox>
#include <QSettings>
#include <QFile>
#include <QFileInfo>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QHeaderView>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeView>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/file_chooser.h"
#include "platform/qt/qt_color_chooser.h"
#include "platform/qt/qt_file_chooser.h"
#include "platform/qt/user_settings.h"
#include "platform/ui_language.h"
#include "support/name_kinds.h"

namespace tarv {
namespace {

using Strings = std::vector<std::string>;

// Runs `step` on the modal dialog of type T once it is open.
template <typename T>
void WhenOpen(std::function<void(T*)> step) {
  QTimer::singleShot(0, [step] {
    auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    step(dialog);
  });
}

class QtFileChooserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    for (const char* name : {"a.lvl", "b.txt"}) {
      QFile f(dir_.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
  }
  FileDialogRequest Request() {
    FileDialogRequest r;
    r.Title = "Level file";
    r.Filter = "Level Files (*.lvl)|*.lvl|All Files (*.*)|*.*";
    r.InitialDir = dir_.path().toStdString();
    r.Options = OpenOptions({ofHideReadOnly, ofEnableSizing});
    return r;
  }
  QTemporaryDir dir_;
};

TEST_F(QtFileChooserTest, NonNativeDialogWithTheRequestsSettings) {
  QtFileChooser chooser;
  FileDialogRequest request = Request();
  request.FilterIndex = 2;
  request.DefaultExt = "lvl";
  WhenOpen<QFileDialog>([&](QFileDialog* d) {
    EXPECT_TRUE(d->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_TRUE(d->testOption(QFileDialog::HideNameFilterDetails));
    EXPECT_EQ(d->windowTitle(), "Level file");
    EXPECT_EQ(d->nameFilters(), QStringList({"Level Files (*.lvl) (*.lvl)", "All Files (*.*) (*)"}));
    // The patterns are hidden: the description shows as written.
    EXPECT_EQ(d->selectedNameFilter(), "All Files (*.*)");
    EXPECT_EQ(d->directory().absolutePath(), dir_.path());
    EXPECT_EQ(d->defaultSuffix(), "lvl");
    EXPECT_EQ(d->acceptMode(), QFileDialog::AcceptOpen);
    d->selectNameFilter("Level Files (*.lvl) (*.lvl)");
    d->selectFile(dir_.filePath("a.lvl"));
    static_cast<QDialog*>(d)->accept();
  });
  const FileDialogResult r = chooser.Execute(request);
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(r.Files, Strings{dir_.filePath("a.lvl").toStdString()});
  EXPECT_EQ(r.FilterIndex, 1);
}

TEST_F(QtFileChooserTest, CancelReturnsNothingAndReportsTheClose) {
  QtFileChooser chooser;
  FileDialogRequest request = Request();
  Strings log;
  request.Events.OnShow = [&] { log.push_back("show"); };
  request.Events.OnClose = [&] { log.push_back("close"); };
  WhenOpen<QFileDialog>([](QFileDialog* d) { d->reject(); });
  const FileDialogResult r = chooser.Execute(request);
  EXPECT_FALSE(r.Accepted);
  EXPECT_TRUE(r.Files.empty());
  EXPECT_EQ(r.FilterIndex, 1);
  EXPECT_EQ(log, (Strings{"show", "close"}));
}

// A save dialog over files of two kinds: the project's filter offers the project;
// the user picks the protocol's filter, and the dialog puts its extension in the
// name, which then names a file of another kind: the name goes. Typed back, Enter
// asks the rule's one question over the dialog (the toolkit asks none); No keeps
// the dialog open, Yes takes the name. A name that lands on a file of the kind the
// filter writes stays.
TEST_F(QtFileChooserTest, ASaveKeepsNoNameOfAnotherKindAndAsksOnceBeforeReplacing) {
  const auto write = [&](const char* name, const char* text) {
    QFile f(dir_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  };
  write("line.qkp", "project\n");
  write("line.txt", "instrument\n");
  write("old.qkp", "project\n");
  write("old.txt", "protocol\n");
  SetFileKindTeller([](const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    if (line == "project") return ToldFileKind{FileKind::Project, "a project"};
    if (line == "protocol") return ToldFileKind{FileKind::RudProtocol, "a protocol"};
    return ToldFileKind{FileKind::SyscalText, "an instrument's export"};
  });
  const std::string project = dir_.filePath("line.qkp").toStdString();
  const SurveyFilesSource source([&] { return SurveyFiles{project, project}; });
  FileDialogRequest request;
  request.Kind = FileDialogKind::Save;
  request.Filter = "Project|*.qkp|Protocol|*.txt";
  request.InitialDir = dir_.path().toStdString();
  request.FileName = "line.qkp";
  request.Writes.File = [](const std::string& chosen, int filter) {
    return std::filesystem::path(chosen).replace_extension(filter == 1 ? ".qkp" : ".txt").string();
  };
  request.Writes.ProjectFilter = 1;
  request.Writes.Kind = [](int filter) { return filter == 1 ? FileKind::Project : FileKind::RudProtocol; };
  std::vector<std::string> boxes;
  std::vector<QMessageBox::StandardButton> answers = {QMessageBox::No, QMessageBox::Yes};
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      boxes.push_back(box->text().toStdString());
      QAbstractButton* button = box->button(answers.empty() ? QMessageBox::No : answers.front());
      if (!answers.empty()) answers.erase(answers.begin());
      if (button != nullptr) button->click();
    }
  });
  answerer.start(10);
  QString shownFirst, afterPick, afterOwnKind;
  bool openAfterNo = false;
  WhenOpen<QFileDialog>([&](QFileDialog* d) {
    auto* name = d->findChild<QLineEdit*>("fileNameEdit");
    auto* types = d->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(types, nullptr);
    shownFirst = name->text();
    const auto pick = [&](int index) {
      types->setCurrentIndex(index);
      emit types->activated(index);
      emit types->textActivated(types->itemText(index));
    };
    pick(1);
    afterPick = name->text();
    d->selectFile("old.qkp");
    pick(0);
    pick(1);
    afterOwnKind = name->text();
    d->selectFile("line.txt");
    static_cast<QDialog*>(d)->accept();
    openAfterNo = d->isVisible();
    static_cast<QDialog*>(d)->accept();
  });
  const FileDialogResult r = QtFileChooser().Execute(request);
  SetFileKindTeller(nullptr);
  EXPECT_EQ(shownFirst, "line.qkp") << "the open project, offered by its own save";
  EXPECT_EQ(afterPick, "") << "line.txt, an instrument's export, is no protocol to offer";
  EXPECT_EQ(afterOwnKind, "old.txt") << "a protocol, kept under the protocol's filter";
  EXPECT_TRUE(openAfterNo);
  ASSERT_EQ(boxes.size(), 2u) << "one question a choice, none of the toolkit's";
  EXPECT_EQ(boxes[0].rfind(dir_.filePath("line.txt").toStdString() + "\n", 0), 0u) << boxes[0];
  EXPECT_NE(boxes[0].find("an instrument's export"), std::string::npos) << boxes[0];
  EXPECT_TRUE(r.Accepted);
  ASSERT_EQ(r.Files.size(), 1u);
  EXPECT_EQ(r.Files[0], dir_.filePath("line.txt").toStdString());
  EXPECT_EQ(r.FilterIndex, 2);
  EXPECT_TRUE(r.ReplaceAgreed) << "the writer asks no more";
}

// The dialog says the user agreed to replace the file it closes on: a Yes counts
// for that choice alone, not for a new name chosen after the program refused it.
TEST_F(QtFileChooserTest, TheYesToReplacingIsTheClosingChoicesAlone) {
  SetFileKindTeller([](const std::filesystem::path&) { return ToldFileKind{FileKind::SyscalText, "an export"}; });
  FileDialogRequest request;
  request.Kind = FileDialogKind::Save;
  request.Filter = "Protocol|*.txt";
  request.InitialDir = dir_.path().toStdString();
  request.Writes.Kind = SaveWrites::Always(FileKind::RudProtocol);
  int boxes = 0;
  QTimer answerer;
  QObject::connect(&answerer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      ++boxes;
      box->button(QMessageBox::Yes)->click();
    }
  });
  answerer.start(10);
  for (const bool refused : {true, false}) {
    SCOPED_TRACE(refused ? "refused, then a new name" : "taken");
    bool refuse = refused;
    request.Events.OnCanClose = [&refuse](bool& can) { can = !std::exchange(refuse, false); };
    boxes = 0;
    bool openAfterYes = false;
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
      d->selectFile("b.txt");
      static_cast<QDialog*>(d)->accept();
      openAfterYes = d->isVisible();
      if (openAfterYes) {
        d->selectFile("new.txt");
        static_cast<QDialog*>(d)->accept();
      }
    });
    const FileDialogResult r = QtFileChooser().Execute(request);
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(openAfterYes, refused);
    ASSERT_EQ(r.Files.size(), 1u);
    EXPECT_EQ(r.Files[0], dir_.filePath(refused ? "new.txt" : "b.txt").toStdString());
    EXPECT_EQ(r.ReplaceAgreed, !refused);
  }
  SetFileKindTeller(nullptr);
}

TEST_F(QtFileChooserTest, ARefusedChoiceKeepsTheDialogOpen) {
  QtFileChooser chooser;
  FileDialogRequest request = Request();
  int asked = 0;
  request.Events.OnCanClose = [&](bool& can) { can = ++asked > 1; };
  WhenOpen<QFileDialog>([&](QFileDialog* d) {
    d->selectFile(dir_.filePath("a.lvl"));
    static_cast<QDialog*>(d)->accept();
    EXPECT_TRUE(d->isVisible());
    static_cast<QDialog*>(d)->accept();
  });
  const FileDialogResult r = chooser.Execute(request);
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(asked, 2);
}

TEST_F(QtFileChooserTest, ModesFollowKindAndOptions) {
  QtFileChooser chooser;
  struct Case {
    FileDialogKind kind;
    TOpenOptions options;
    QFileDialog::FileMode mode;
    QFileDialog::AcceptMode accept;
  };
  const Case cases[] = {
      {FileDialogKind::Open, OpenOptions({ofHideReadOnly}), QFileDialog::AnyFile, QFileDialog::AcceptOpen},
      {FileDialogKind::Open, OpenOptions({ofFileMustExist}), QFileDialog::ExistingFile, QFileDialog::AcceptOpen},
      {FileDialogKind::Open, OpenOptions({ofAllowMultiSelect}), QFileDialog::ExistingFiles, QFileDialog::AcceptOpen},
      {FileDialogKind::Save, OpenOptions({ofOverwritePrompt}), QFileDialog::AnyFile, QFileDialog::AcceptSave},
      {FileDialogKind::Save, OpenOptions({ofHideReadOnly}), QFileDialog::AnyFile, QFileDialog::AcceptSave},
  };
  for (const Case& c : cases) {
    FileDialogRequest request = Request();
    request.Kind = c.kind;
    request.Options = c.options;
    int asked = 0;
    request.Events.OnIncludeItem = [&](const std::string&, bool& in) {
      ++asked;
      in = false;
    };
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
      EXPECT_EQ(d->fileMode(), c.mode);
      EXPECT_EQ(d->acceptMode(), c.accept);
      // A save's question before a file is replaced is the rule's, never the toolkit's.
      if (c.kind == FileDialogKind::Save) EXPECT_TRUE(d->testOption(QFileDialog::DontConfirmOverwrite));
      d->reject();
    });
    chooser.Execute(request);
    // The listing is filtered only when the include notification is asked for.
    EXPECT_EQ(asked, 0);
  }
  FileDialogRequest request = Request();
  request.Options = OpenOptions({ofEnableIncludeNotify});
  request.Events.OnIncludeItem = [](const std::string&, bool&) {};
  WhenOpen<QFileDialog>([](QFileDialog* d) {
    EXPECT_NE(d->proxyModel(), nullptr);
    d->reject();
  });
  chooser.Execute(request);
}

// As on the platform the program was made for, "SURVEY.QKP" is listed under "*.qkp".
TEST_F(QtFileChooserTest, FiltersMatchWithoutRegardToCase) {
  for (const char* name : {"SURVEY.QKP", "lower.qkp", "Mixed.QkP"}) {
    QFile f(dir_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QtFileChooser chooser;
  FileDialogRequest request = Request();
  request.Filter = "Файл проекта|*.qkp|Текст|*.TXT";
  QStringList listed;
  WhenOpen<QFileDialog>([&](QFileDialog* d) {
    auto* files = d->findChild<QFileSystemModel*>();
    ASSERT_NE(files, nullptr);
    const QModelIndex folder = files->index(dir_.path());
    // The listing is read on another thread and may come in parts (the parent folder
    // first); a listing that never completes fails below.
    QElapsedTimer waited;
    waited.start();
    while (files->rowCount(folder) < 3 && waited.elapsed() < 20000) {
      QEventLoop loaded;
      QObject::connect(files, &QFileSystemModel::directoryLoaded, &loaded, &QEventLoop::quit);
      QObject::connect(files, &QFileSystemModel::rowsInserted, &loaded, &QEventLoop::quit);
      QTimer::singleShot(200, &loaded, &QEventLoop::quit);
      loaded.exec();
    }
    for (int r = 0; r < files->rowCount(folder); ++r) listed << files->fileName(files->index(r, 0, folder));
    d->reject();
  });
  chooser.Execute(request);
  listed.sort();
  EXPECT_EQ(listed, QStringList({"Mixed.QkP", "SURVEY.QKP", "lower.qkp"}));
}

// The listing speaks the program's language: a folder's type, the sizes and the
// dates (no month names of the machine's locale), in both languages.
TEST_F(QtFileChooserTest, TheListingSpeaksTheProgramsLanguage) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  {
    QFile f(dir_.filePath("b.txt"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(3000, 'x'));
  }
  // Small files, whose sizes are counted in bytes: the noun agrees with the number.
  const int small[] = {1, 2, 5, 11, 21, 22, 101, 112};
  for (int n : small) {
    QFile f(dir_.filePath(QStringLiteral("s%1.txt").arg(n)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(n, 'x'));
  }
  const QRegularExpression latin(QStringLiteral("[A-Za-z]"));
  const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
  const struct {
    int language;
    const char* folder;
    const QRegularExpression& foreign;
  } cases[] = {{kLanguageRussian, "Папка", latin}, {kLanguageEnglish, "Folder", cyrillic}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.folder);
    SetUiLanguage(c.language);
    const QLocale before;
    std::map<QString, QStringList> rows;
    bool defaultWhileOpen = false;
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
      defaultWhileOpen = QLocale().language() == (c.language == kLanguageRussian ? QLocale::Russian : QLocale::English);
      auto* view = d->findChild<QTreeView*>("treeView");
      ASSERT_NE(view, nullptr);
      QElapsedTimer waited;
      waited.start();
      QAbstractItemModel* shown = view->model();
      while (shown->rowCount(view->rootIndex()) < 10 && waited.elapsed() < 20000) {
        QEventLoop loaded;
        QTimer::singleShot(100, &loaded, &QEventLoop::quit);
        loaded.exec();
      }
      for (int r = 0; r < shown->rowCount(view->rootIndex()); ++r) {
        QStringList cells;
        for (int col = 0; col < 4; ++col) cells << shown->index(r, col, view->rootIndex()).data().toString();
        rows[cells[0]] = cells;
      }
      d->reject();
    });
    QtFileChooser chooser;
    FileDialogRequest request = Request();
    request.Filter = "All|*.*";
    chooser.Execute(request);
    EXPECT_TRUE(defaultWhileOpen);
    EXPECT_EQ(QLocale(), before) << "the program's locale comes back";
    ASSERT_TRUE(rows.count("sub") && rows.count("b.txt")) << rows.size();
    EXPECT_EQ(rows["sub"][2].toStdString(), c.folder);
    for (const QString& name : {QStringLiteral("sub"), QStringLiteral("b.txt")}) {
      EXPECT_FALSE(rows[name][3].isEmpty());
      EXPECT_FALSE(rows[name][3].contains(c.foreign)) << rows[name][3].toStdString();
    }
    const char* russian[] = {"1 байт", "2 байта", "5 байт", "11 байт", "21 байт", "22 байта", "101 байт", "112 байт"};
    const char* english[] = {"1 byte", "2 bytes", "5 bytes", "11 bytes", "21 bytes", "22 bytes", "101 bytes", "112 bytes"};
    for (std::size_t i = 0; i < std::size(small); ++i) {
      EXPECT_EQ(rows[QStringLiteral("s%1.txt").arg(small[i])][1].toStdString(),
                c.language == kLanguageRussian ? russian[i] : english[i]);
    }
    EXPECT_FALSE(rows["b.txt"][1].isEmpty());
    EXPECT_FALSE(rows["b.txt"][1].contains(c.foreign)) << rows["b.txt"][1].toStdString();
  }
  SetUiLanguage(kLanguageRussian);
}

// The program names file types in the listing's type column: its own (a project is
// text, which the system would call "plain text document") and, through the filter
// the dialog shows, other programs' texts (a .dat under a Res2dInv filter); the name
// follows the filter the user picks. Files the namer leaves keep the system's name,
// and without a namer every file does.
TEST_F(QtFileChooserTest, TheListingNamesTypesByTheFilterShown) {
  for (const char* name : {"survey.qkp", "LINE.QKP", "line.dat"}) {
    QFile f(dir_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("3 0 0\r\n0 0 0 0 0 0 0\r\n");
  }
  // The type column of every entry listed under `filter` shown first as its item
  // `index`, then under the item `picked` when the user picks one (0: none).
  auto typeColumn = [&](const char* filter, int index, int picked) {
    std::map<QString, QString> types;
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
      auto* view = d->findChild<QTreeView*>("treeView");
      ASSERT_NE(view, nullptr);
      if (picked > 0) {
        auto* box = d->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(box, nullptr);
        box->setCurrentIndex(picked - 1);
        emit box->activated(picked - 1);
        emit box->textActivated(box->itemText(picked - 1));
      }
      QElapsedTimer waited;
      waited.start();
      QAbstractItemModel* shown = view->model();
      while (shown->rowCount(view->rootIndex()) < (picked == 2 || index == 2 ? 1 : 5) && waited.elapsed() < 20000) {
        QEventLoop loaded;
        QTimer::singleShot(100, &loaded, &QEventLoop::quit);
        loaded.exec();
      }
      for (int r = 0; r < shown->rowCount(view->rootIndex()); ++r)
        types[shown->index(r, 0, view->rootIndex()).data().toString()] = shown->index(r, 2, view->rootIndex()).data().toString();
      d->reject();
    });
    QtFileChooser chooser;
    FileDialogRequest request = Request();
    request.Filter = filter;
    request.FilterIndex = index;
    chooser.Execute(request);
    return types;
  };
  const char* const filters = "All|*.*|Res2dInv file|*.dat";
  const std::map<QString, QString> system = typeColumn(filters, 1, 0);
  ASSERT_EQ(system.size(), 5u);
  std::vector<std::pair<std::string, std::string>> asked;
  QtFileChooser::SetTypeNamer([&](const std::string& path, const FileFilter& filter) {
    EXPECT_TRUE(std::filesystem::path(path).is_absolute()) << path;
    const std::string extension = QFileInfo(QString::fromStdString(path)).suffix().toLower().prepend('.').toStdString();
    asked.emplace_back(extension, filter.Description);
    if (extension == ".qkp") return std::string("Файл проекта");
    return filter.Patterns == Strings{"*.dat"} ? filter.Description : std::string();
  });
  std::map<QString, QString> named = typeColumn(filters, 1, 0);
  EXPECT_EQ(named["survey.qkp"].toStdString(), "Файл проекта");
  EXPECT_EQ(named["LINE.QKP"].toStdString(), "Файл проекта");
  EXPECT_EQ(named["line.dat"], system.at("line.dat"));
  EXPECT_EQ(named["a.lvl"], system.at("a.lvl"));
  EXPECT_NE(system.at("survey.qkp").toStdString(), "Файл проекта");
  for (const auto& [extension, filter] : asked) EXPECT_EQ(filter, "All") << "the filter shown";
  // Opened on the Res2dInv filter, and switched to it from the one of every file.
  EXPECT_EQ(typeColumn(filters, 2, 0)["line.dat"].toStdString(), "Res2dInv file");
  EXPECT_EQ(typeColumn(filters, 1, 2)["line.dat"].toStdString(), "Res2dInv file") << "the filter picked";
  QtFileChooser::SetTypeNamer(nullptr);
  EXPECT_EQ(typeColumn(filters, 1, 0), system) << "the namer is gone";
}

// At the dialog's first size the detail view shows the size, type and date of each
// entry whole (no text cut to "115… кБ"), and every column inside the view, in
// either language.
TEST_F(QtFileChooserTest, TheDetailColumnsShowTheirTextsWholeAtTheFirstSize) {
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  {
    QFile f(dir_.filePath("big.qkp"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(118000, 'x'));
  }
  // More entries than the view's height: its scroll bar takes a part of its width.
  for (int k = 0; k < 30; ++k) {
    QFile f(dir_.filePath(QStringLiteral("line%1.qkp").arg(k)));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  for (int language : {kLanguageRussian, kLanguageEnglish}) {
    SCOPED_TRACE(language);
    SetUiLanguage(language);
    QStringList cut;
    int columns = 0, viewWidth = 0, rows = 0;
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
      auto* view = d->findChild<QTreeView*>("treeView");
      ASSERT_NE(view, nullptr);
      d->setViewMode(QFileDialog::Detail);
      QAbstractItemModel* shown = view->model();
      const int margin = 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1);
      // The texts each column cuts, once the listing and its fitting are done.
      const auto measure = [&] {
        cut.clear();
        rows = shown->rowCount(view->rootIndex());
        for (int r = 0; r < rows; ++r) {
          for (int col = 1; col <= 3; ++col) {
            const QString text = shown->index(r, col, view->rootIndex()).data().toString();
            if (view->fontMetrics().horizontalAdvance(text) + margin > view->header()->sectionSize(col))
              cut << text;
          }
        }
        columns = view->header()->length();
        viewWidth = view->viewport()->width();
        return rows >= 34 && cut.isEmpty() && columns <= viewWidth;
      };
      QElapsedTimer waited;
      waited.start();
      while (!measure() && waited.elapsed() < 20000) {
        QEventLoop loaded;
        QTimer::singleShot(100, &loaded, &QEventLoop::quit);
        loaded.exec();
      }
      d->reject();
    });
    QtFileChooser chooser;
    FileDialogRequest request = Request();
    request.Filter = "All|*.*";
    chooser.Execute(request);
    EXPECT_GE(rows, 34);
    EXPECT_TRUE(cut.isEmpty()) << cut.join(" | ").toStdString();
    EXPECT_LE(columns, viewWidth);
  }
  SetUiLanguage(kLanguageRussian);
}

TEST(QtColorChooserTest, StartsOnTheColourWithTheCustomColoursAndReadsThemBack) {
  QtColorChooser chooser;
  TCustomColors custom;
  for (int i = 0; i < kCustomColorCount; ++i) custom[static_cast<std::size_t>(i)] = RGBColor(i, 2 * i, 3 * i);
  WhenOpen<QColorDialog>([](QColorDialog* d) {
    EXPECT_EQ(d->currentColor(), QColor(10, 20, 30));
    EXPECT_TRUE(d->testOption(QColorDialog::DontUseNativeDialog));
    for (int i = 0; i < kCustomColorCount; ++i) EXPECT_EQ(QColorDialog::customColor(i), QColor(i, 2 * i, 3 * i));
    QColorDialog::setCustomColor(5, QColor(200, 100, 50));
    d->setCurrentColor(QColor(1, 2, 3));
    static_cast<QDialog*>(d)->accept();
  });
  const ColorDialogResult r = chooser.Execute(RGBColor(10, 20, 30), custom);
  EXPECT_TRUE(r.Accepted);
  EXPECT_EQ(r.Color, RGBColor(1, 2, 3));
  TCustomColors expected = custom;
  expected[5] = RGBColor(200, 100, 50);
  EXPECT_EQ(r.CustomColors, expected);

  WhenOpen<QColorDialog>([](QColorDialog* d) { d->reject(); });
  const ColorDialogResult cancelled = chooser.Execute(clRed, custom);
  EXPECT_FALSE(cancelled.Accepted);
  EXPECT_EQ(cancelled.Color, clRed);
}

// ---------------------------------------------------------------------------
// The toolkit's own store, which its file and colour dialogs read and write.

namespace fs = std::filesystem;

// Watches a file of the store made something else while the dialogs run on the
// main thread. Each time the main thread waits on a pipe for the other end (its
// wait channel says so), the wait is counted and the other end opened, so that it
// goes on. A lock that is no file (a link to nothing too) holds a writer for ever:
// still there a minute on, it is taken away and counted too.
class StoreFileWatch {
 public:
  explicit StoreFileWatch(fs::path path) : path_(std::move(path)), thread_([this] { Run(); }) {}
  ~StoreFileWatch() {
    stop_ = true;
    thread_.join();
    for (int fd : readEnds_) ::close(fd);
  }
  int held() const { return held_; }

 private:
  void Run() {
    const std::string wchan = "/proc/self/task/" + std::to_string(::getpid()) + "/wchan";
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool rescued = false;
    while (!stop_) {
      std::ifstream in(wchan);
      std::string waiting;
      in >> waiting;
      std::error_code ec;
      const fs::file_status st = fs::symlink_status(path_, ec);
      if (waiting == "wait_for_partner" && fs::is_fifo(st)) {
        ++held_;
        // A reader goes on to the pipe's end; a writer may write, into a read end
        // kept open.
        if (const int w = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC); w >= 0) ::close(w);
        if (const int r = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); r >= 0) readEnds_.push_back(r);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
      } else if (!rescued && std::chrono::steady_clock::now() > end && fs::exists(st) && !fs::is_regular_file(st)) {
        rescued = fs::remove(path_, ec);
        if (rescued) ++held_;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  }
  fs::path path_;
  std::atomic<bool> stop_{false};
  std::atomic<int> held_{0};
  std::vector<int> readEnds_;
  std::thread thread_;
};

// Answers the modal windows as they open while it lives: a message box is read and
// closed, and a dialog of type T gets `step` once.
template <typename T>
class ModalAnswers {
 public:
  explicit ModalAnswers(std::function<void(T*)> step) : step_(std::move(step)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        boxes.push_back(box->text().toStdString());
        box->accept();
      } else if (auto* dialog = qobject_cast<T*>(modal); dialog && modal != answered_ && dialog->isVisible()) {
        // From the dialog's own event loop, which a close must end.
        answered_ = modal;
        QTimer::singleShot(0, dialog, [this, dialog] { step_(dialog); });
      }
    });
    timer_.start(10);
  }
  std::vector<std::string> boxes;

 private:
  std::function<void(T*)> step_;
  QWidget* answered_ = nullptr;
  QTimer timer_;
};

class DialogStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    before_ = QString::fromStdString(ToolkitStoreFolder().string());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    SetUiLanguage(kLanguageRussian);
  }
  void TearDown() override {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, before_);
    SetUiLanguage(kLanguageRussian);
  }
  fs::path Folder() const { return folder_.path().toStdString(); }

  QTemporaryDir folder_;
  QString before_;
};

// Every kind of name the checks refuse, at the store and at its lock.
struct RefusedStoreFile {
  std::string what;
  const char* name;
  testing::NameKindCase kind;
};
std::vector<RefusedStoreFile> RefusedStoreFiles() {
  std::vector<RefusedStoreFile> out;
  for (const char* name : {"QtProject.conf", "QtProject.conf.lock"}) {
    for (const testing::NameKindCase& kind : testing::RefusedNameKinds())
      out.push_back({std::string(name) + ", " + kind.what, name, kind});
  }
  return out;
}

TEST_F(DialogStoreTest, AStoreFileThatIsNoRegularFileIsNamedWithTheReasonOnce) {
  for (const RefusedStoreFile& c : RefusedStoreFiles()) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    const fs::path path = fs::path(folder.path().toStdString()) / c.name;
    {
      const ToolkitDialogStore absent;
      EXPECT_FALSE(absent.Refused());
      EXPECT_EQ(absent.Notice(), "");
    }
    testing::MakeNameKind(path, c.kind.kind);
    const ToolkitDialogStore store;
    ASSERT_TRUE(store.Refused());
    const std::string problem = "Хранилище настроек диалогов выбора файлов и цветов " + path.string() + ": " +
                                c.kind.russian + ". Оно не открыто:";
    EXPECT_EQ(store.Problem().rfind(problem, 0), 0u) << store.Problem();
    EXPECT_EQ(store.Notice(), store.Problem());
    // Told once: the next dialog that meets it says nothing.
    EXPECT_EQ(ToolkitDialogStore().Notice(), "");
    EXPECT_EQ(ToolkitDialogStore().Problem(), store.Problem());
    // Meanwhile the toolkit's stores are elsewhere, and come back after.
    std::string during;
    store.Within([&] { during = ToolkitStoreFolder().string(); });
    EXPECT_NE(during, folder.path().toStdString());
    EXPECT_EQ(ToolkitStoreFolder().string(), folder.path().toStdString());
    EXPECT_TRUE(testing::StillAsMade(path, c.kind.kind));
  }
  SetUiLanguage(kLanguageEnglish);
  QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
  fs::create_directory(Folder() / "QtProject.conf.lock");
  EXPECT_EQ(ToolkitDialogStore().Problem(), "The file and colour dialogs' settings store " +
                                                (Folder() / "QtProject.conf.lock").string() +
                                                ": it is a folder. It was not opened: the dialogs' folders and "
                                                "custom colours are not kept in this session.");
}

TEST_F(DialogStoreTest, EveryDialogRunsAndClosesBesideAStoreThatWouldHoldIt) {
  for (const RefusedStoreFile& c : RefusedStoreFiles()) {
    SCOPED_TRACE(c.what);
    QTemporaryDir folder;
    const fs::path home = folder.path().toStdString();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    const fs::path path = home / c.name;
    testing::MakeNameKind(path, c.kind.kind);
    StoreFileWatch watch(path);
    std::vector<std::string> boxes;

    // Open, cancelled: the notice first, then the dialog.
    {
      ModalAnswers<QFileDialog> answers([](QFileDialog* d) { d->reject(); });
      FileDialogRequest request;
      request.InitialDir = home.string();
      EXPECT_FALSE(QtFileChooser().Execute(request).Accepted);
      boxes.insert(boxes.end(), answers.boxes.begin(), answers.boxes.end());
    }
    // Save, accepted: the name chosen comes back.
    {
      const fs::path chosen = home / "out.txt";
      ModalAnswers<QFileDialog> answers([&](QFileDialog* d) {
        // Typed into the name field, which has the keyboard.
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        name->setText(QString::fromStdString(chosen.string()));
        static_cast<QDialog*>(d)->accept();
      });
      FileDialogRequest request;
      request.Kind = FileDialogKind::Save;
      request.InitialDir = home.string();
      const FileDialogResult r = QtFileChooser().Execute(request);
      EXPECT_TRUE(r.Accepted);
      EXPECT_EQ(r.Files, Strings{chosen.string()});
      boxes.insert(boxes.end(), answers.boxes.begin(), answers.boxes.end());
    }
    // A colour, accepted with a custom colour changed.
    {
      ModalAnswers<QColorDialog> answers([](QColorDialog* d) {
        QColorDialog::setCustomColor(3, QColor(9, 8, 7));
        d->setCurrentColor(QColor(1, 2, 3));
        static_cast<QDialog*>(d)->accept();
      });
      const ColorDialogResult r = QtColorChooser().Execute(clRed, TCustomColors{});
      EXPECT_TRUE(r.Accepted);
      EXPECT_EQ(r.Color, RGBColor(1, 2, 3));
      EXPECT_EQ(r.CustomColors[3], RGBColor(9, 8, 7));
      boxes.insert(boxes.end(), answers.boxes.begin(), answers.boxes.end());
    }
    EXPECT_EQ(watch.held(), 0) << "a dialog waited on " << path;
    EXPECT_TRUE(testing::StillAsMade(path, c.kind.kind));
    EXPECT_EQ(boxes.size(), 1u) << "the notice, before the first dialog only";
    if (!boxes.empty()) {
      EXPECT_NE(boxes[0].find(path.string() + ": " + c.kind.russian), std::string::npos) << boxes[0];
    }
    if (std::string(c.name) != "QtProject.conf") {
      EXPECT_FALSE(fs::exists(home / "QtProject.conf")) << "the store the user keeps was not written";
    }
    EXPECT_EQ(ToolkitStoreFolder(), home);
  }
}

TEST_F(DialogStoreTest, AStoreOfRegularFilesIsTheDialogsOwn) {
  // Nothing yet, a store and a lock left by a process that ended long ago.
  for (const bool left : {false, true}) {
    SCOPED_TRACE(left ? "a store and a lock left" : "nothing yet");
    QTemporaryDir folder;
    const fs::path home = folder.path().toStdString();
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    if (left) {
      for (const char* name : {"QtProject.conf", "QtProject.conf.lock"})
        testing::MakeNameKind(home / name, testing::NameKind::Regular);
    }
    QElapsedTimer clock;
    clock.start();
    ModalAnswers<QFileDialog> answers([](QFileDialog* d) { d->reject(); });
    FileDialogRequest request;
    request.InitialDir = home.string();
    QtFileChooser().Execute(request);
    EXPECT_TRUE(answers.boxes.empty());
    // The toolkit waits for a lock it finds taken, up to half a minute.
    EXPECT_LT(clock.elapsed(), 20000);
    // The dialog kept its folder in the user's store, as it does in any program.
    EXPECT_TRUE(fs::is_regular_file(home / "QtProject.conf"));
    EXPECT_FALSE(fs::exists(home / "QtProject.conf.lock"));
  }
}

// A session's stand-in store is made in the user's temporary folder, or in /tmp when
// TMPDIR names none: the toolkit's own choice would then be the file system's root.
TEST(StandInFolderTest, MadeInTheTemporaryFolderOrInTmp) {
  const char* saved = std::getenv("TMPDIR");
  const std::string savedValue = saved != nullptr ? saved : "";
  QTemporaryDir own;
  ASSERT_TRUE(own.isValid());
  const fs::path tmp = own.path().toStdString();
  const struct {
    const char* what;
    std::optional<std::string> value;
    std::vector<fs::path> folders;
  } cases[] = {
      {"unset", std::nullopt, {"/tmp"}},
      {"a folder", tmp.string(), {tmp, "/tmp"}},
      {"a missing folder", (tmp / "missing").string(), {"/tmp"}},
      {"a file", (tmp / "file").string(), {"/tmp"}},
      {"a relative name", "tmp", {"/tmp"}},
      {"empty", "", {"/tmp"}},
      {"/tmp", "/tmp", {"/tmp"}},
  };
  std::ofstream(tmp / "file") << "x";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.value) {
      ::setenv("TMPDIR", c.value->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    EXPECT_EQ(TemporaryFolders(), c.folders);
    const StandInFolder standIn;
    ASSERT_TRUE(standIn.Made());
    const fs::path made = standIn.Path().toStdString();
    EXPECT_EQ(made.parent_path(), c.folders.front());
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_EQ(made.filename().string().rfind("TarvProtocol-", 0), 0u) << made;
  }
  if (saved != nullptr) {
    ::setenv("TMPDIR", savedValue.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
}

}  // namespace
}  // namespace tarv
