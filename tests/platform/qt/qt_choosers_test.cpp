// The Qt dialogs behind the choosers, driven while they run.
#include <gtest/gtest.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QColorDialog>
#include <QFile>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QRegularExpression>
#include <QHeaderView>
#include <QStyle>
#include <QTemporaryDir>
#include <QTreeView>
#include <QDir>
#include <QLocale>
#include <QTimer>
#include <functional>
#include <map>

#include "platform/qt/qt_color_chooser.h"
#include "platform/qt/qt_file_chooser.h"
#include "platform/ui_language.h"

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
      if (c.kind == FileDialogKind::Save) {
        EXPECT_EQ(d->testOption(QFileDialog::DontConfirmOverwrite), !HasOption(c.options, ofOverwritePrompt));
      }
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

// The program names its own file types in the listing's type column (a project is
// text, which the system would call "plain text document"); other files keep the
// system's name, and without a namer every file does.
TEST_F(QtFileChooserTest, TheListingNamesTheProgramsOwnTypes) {
  for (const char* name : {"survey.qkp", "LINE.QKP"}) {
    QFile f(dir_.filePath(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("3 0 0\r\n0 0 0 0 0 0 0\r\n");
  }
  auto typeColumn = [&] {
    std::map<QString, QString> types;
    WhenOpen<QFileDialog>([&](QFileDialog* d) {
      auto* view = d->findChild<QTreeView*>("treeView");
      ASSERT_NE(view, nullptr);
      QElapsedTimer waited;
      waited.start();
      QAbstractItemModel* shown = view->model();
      while (shown->rowCount(view->rootIndex()) < 4 && waited.elapsed() < 20000) {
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
    request.Filter = "All|*.*";
    chooser.Execute(request);
    return types;
  };
  const std::map<QString, QString> system = typeColumn();
  ASSERT_EQ(system.size(), 4u);
  Strings asked;
  QtFileChooser::SetTypeNamer([&](const std::string& extension) {
    asked.push_back(extension);
    return extension == ".qkp" ? std::string("Файл проекта") : std::string();
  });
  std::map<QString, QString> named = typeColumn();
  QtFileChooser::SetTypeNamer(nullptr);
  EXPECT_EQ(named["survey.qkp"].toStdString(), "Файл проекта");
  EXPECT_EQ(named["LINE.QKP"].toStdString(), "Файл проекта");
  EXPECT_EQ(named["b.txt"], system.at("b.txt"));
  EXPECT_EQ(named["a.lvl"], system.at("a.lvl"));
  EXPECT_NE(system.at("survey.qkp").toStdString(), "Файл проекта");
  for (const std::string& e : asked) EXPECT_EQ(QString::fromStdString(e), QString::fromStdString(e).toLower());
  EXPECT_EQ(typeColumn(), system) << "the namer is gone";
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

}  // namespace
}  // namespace tarv
