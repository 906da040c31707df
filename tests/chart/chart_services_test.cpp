/*
 * Pins down the services around the chart: system colours and number and date formats taken from
 * Qt, cursors, stored editor options, data export and the translation hook. Several tests work on
 * state shared by the whole process, namely the colour table, the number locale and the hook, so
 * they save or reset what they change before they end. The editor options live in a settings store
 * that the fixture moves to a test location and empties around each test.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCursor>
#include <QGuiApplication>
#include <QClipboard>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPalette>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <filesystem>
#include <sys/stat.h>
#include <fstream>
#include <sstream>

#include "chart/chart_cursors.h"
#include "chart/chart_platform.h"
#include "chart/chart_resources.h"
#include "chart/core/chart_colors.h"
#include "chart/core/chart_utility.h"
#include "chart/core/date_format.h"
#include "chart/core/number_format.h"
#include "chart/editor_options.h"
#include "chart/export_data.h"
#include "platform/qt/qt_color.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

TEST(ChartPlatform, SystemColoursComeFromThePalette) {
  const SystemColorTable saved = SystemColors();
  const QPalette p = testing::FixedPalette();
  UseSystemColors(p);
  EXPECT_EQ(ColorToRGB(clBtnFace), RGBColor(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(ColorToRGB(clWindow), clWhite);
  EXPECT_EQ(ColorToRGB(clHighlight), RGBColor(0x0A, 0x24, 0x6A));
  // 0x0000FF is red on both sides.
  EXPECT_EQ(ToQColor(0x0000FF, p), QColor(255, 0, 0));
  SetSystemColors(saved);
}

TEST(ChartPlatform, LocaleGivesTheShownSeparatorsAndDatePatterns) {
  const NumberLocale saved = EngineNumberLocale();
  UseLocaleNumberFormat(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(EngineNumberLocale().decimalSeparator, ",");
  EXPECT_EQ(EngineNumberLocale().thousandSeparator, ".");
  // The pattern is written with comma and point whatever the locale; the output takes the locale's
  // own, so 1234.5 becomes 1.234,5. The ### places are optional, which is why no zeros follow.
  EXPECT_EQ(FormatFloat("#,##0.###", 1234.5), "1.234,5");
  UseLocaleNumberFormat(QLocale(QLocale::English, QLocale::UnitedStates));
  // In the engine's patterns n is the minute and m the month, so an n has to turn up in the time
  // pattern and must not turn up in the date pattern.
  EXPECT_EQ(EngineNumberLocale().shortTimeFormat.find('n') != std::string::npos, true);
  EXPECT_EQ(EngineNumberLocale().shortDateFormat.find('n'), std::string::npos);
  SetEngineNumberLocale(saved);
}

TEST(ChartPlatform, LocaleGivesDateNamesAndTwelveHourTimes) {
  const NumberLocale saved = EngineNumberLocale();
  UseLocaleNumberFormat(QLocale(QLocale::English, QLocale::UnitedStates));
  const NumberLocale& us = EngineNumberLocale();
  EXPECT_EQ(us.shortTimeFormat, "h:nn ampm");  // Qt's "h:mm AP"
  EXPECT_EQ(us.longTimeFormat.find('t'), std::string::npos);  // no time zone
  EXPECT_EQ(us.timeAMString, "AM");
  // The fraction is the part of the day gone by: 0.75 of 24 hours is 18:00, which the US locale
  // shows as 6:00 PM.
  const double evening = EncodeDate(2005, 3, 20) + 0.75;
  EXPECT_EQ(FormatDateTime("t", evening), "6:00 PM");
  EXPECT_EQ(FormatDateTime("ddd", evening), "Sun");
  UseLocaleNumberFormat(QLocale(QLocale::German, QLocale::Germany));
  EXPECT_EQ(FormatDateTime("dddd, d. mmmm yyyy", evening), "Sonntag, 20. M\xC3\xA4rz 2005");
  EXPECT_EQ(FormatDateTime("t", evening), "18:00");
  EXPECT_EQ(EngineNumberLocale().dateSeparator, ".");
  SetEngineNumberLocale(saved);
}

TEST(ChartCursors, EngineNumbersMapToQtCursors) {
  // The last entry, 12345, is a number without a cursor of its own and must fall back to the
  // arrow.
  struct Case {
    int cursor;
    Qt::CursorShape shape;
  } cases[] = {{crDefault, Qt::ArrowCursor}, {crArrow, Qt::ArrowCursor}, {crCross, Qt::CrossCursor},
               {crIBeam, Qt::IBeamCursor},   {crHandPoint, Qt::PointingHandCursor},
               {crSizeWE, Qt::SizeHorCursor}, {crSizeNS, Qt::SizeVerCursor}, {12345, Qt::ArrowCursor}};
  for (const Case& c : cases) EXPECT_EQ(ChartCursor(c.cursor).shape(), c.shape) << c.cursor;
  // The engine's hand is a picture of the program's own.
  const QCursor hand = ChartCursor(crVuzHand);
  EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
  EXPECT_EQ(hand.pixmap().size(), QSize(16, 16));
}

class EditorOptions : public ::testing::Test {
 protected:
  // Test mode has to come first: where QSettings takes its path from QStandardPaths, clearing
  // before it would empty the user's real settings.
  void SetUp() override { QStandardPaths::setTestModeEnabled(true); Clear(); }
  void TearDown() override { Clear(); }
  static void Clear() {
    QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvane Software", "Halvero Pro").clear();
  }
};

TEST_F(EditorOptions, MissingValuesGiveTheDefaultAndWrittenOnesComeBack) {
  EXPECT_TRUE(ReadEditorOptionBool("TreeMode", true));
  EXPECT_FALSE(ReadEditorOptionBool("TreeMode", false));
  EXPECT_EQ(ReadEditorOptionInt("Height", 300), 300);
  // A stored false must beat the default true, which a reader that took false for missing would
  // get wrong.
  WriteEditorOptionBool("TreeMode", false);
  EXPECT_FALSE(ReadEditorOptionBool("TreeMode", true));
  // The temporary object writes its change out when it is destroyed at the end of the statement,
  // so the read below finds it.
  QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvane Software", "Halvero Pro")
      .setValue("Editor/Height", 455);
  EXPECT_EQ(ReadEditorOptionInt("Height", 300), 455);
  QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvane Software", "Halvero Pro")
      .setValue("Editor/Height", "tall");
  EXPECT_EQ(ReadEditorOptionInt("Height", 300), 300);
}

// A pipe among the store's files would hold the editor until a writer came (its
// own file, or the organisation's read beneath it), a pipe or a folder in the
// lock's place its close for ever: after the start, when the program's check has
// passed, such a store is left alone and the editor takes its defaults.
TEST_F(EditorOptions, AStoreWhoseFilesAreNoFilesIsLeftAloneAndTheDefaultsServe) {
  namespace fs = std::filesystem;
  const fs::path own =
      QSettings(QSettings::NativeFormat, QSettings::UserScope, "Orvane Software", "Halvero Pro").fileName().toStdString();
  // The program's file lies in a folder named after the organisation; the organisation's own file
  // lies beside that folder, hence two steps up.
  const fs::path organization = own.parent_path().parent_path() / "Orvane Software.conf";
  const struct {
    const char* what;
    fs::path path;
    bool folder;
  } cases[] = {{"its file, a pipe", own, false},
               {"its lock, a pipe", own.string() + ".lock", false},
               {"its lock, a folder", own.string() + ".lock", true},
               {"the organisation's file, a pipe", organization, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A real 455 is stored first, so that a later 300 shows the store was not read, rather than
    // that it was empty.
    WriteEditorOptionInt("Height", 455);
    ASSERT_EQ(ReadEditorOptionInt("Height", 300), 455);
    fs::remove(c.path);
    if (c.folder) {
      fs::create_directory(c.path);
    } else {
      ASSERT_EQ(::mkfifo(c.path.c_str(), 0600), 0);
    }
    EXPECT_EQ(ReadEditorOptionInt("Height", 300), 300);
    EXPECT_TRUE(ReadEditorOptionBool("RememberSize", true));
    WriteEditorOptionInt("Width", 640);
    EXPECT_EQ(fs::is_directory(c.path), c.folder);
    EXPECT_EQ(fs::is_fifo(c.path), !c.folder);
    // The obstacle must be gone before the store is opened again, by the read below and by Clear,
    // which uses QSettings directly and could block on a pipe.
    fs::remove(c.path);
    EXPECT_EQ(ReadEditorOptionInt("Width", 300), 300) << "written into a store left alone";
    Clear();
  }
}

// Overrides the text alone; the stream, file and clipboard output inherited from the base class
// must all come from it.
class Rows : public TVuzExportData {
 public:
  std::string AsText() const override { return "x\ty\r\n1\t2"; }
};

TEST(ExportData, TextGoesToStreamFileAndClipboard) {
  EXPECT_EQ(TVuzExportData().AsText(), "");
  Rows rows;
  std::ostringstream out;
  rows.WriteToStream(out);
  EXPECT_EQ(out.str(), "x\ty\r\n1\t2");
  QTemporaryDir dir;
  const std::filesystem::path file = dir.filePath("rows.txt").toStdString();
  {
    // The old content is longer than the new, so a write that did not cut the file would leave a
    // tail. The block closes this stream before the export opens the file.
    std::ofstream old(file);
    old << "an older and much longer content";
  }
  ASSERT_TRUE(rows.WriteToFile(file).ok());
  std::ifstream in(file, std::ios::binary);
  std::string back((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(back, "x\ty\r\n1\t2");
  const Status bad = rows.WriteToFile(dir.filePath("missing/rows.txt").toStdString());
  EXPECT_FALSE(bad.ok());
  EXPECT_FALSE(bad.message().empty());
  rows.CopyToClipboard();
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("x\ty\r\n1\t2"));
}

TEST(ChartResources, AMissingBitmapLeavesTheImageAlone) {
  QImage image(3, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  LoadBitmapForClass("TNoSuchSeries", "TNoSuchParent", image);
  EXPECT_EQ(image.size(), QSize(3, 3));
  EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::red));
}

// The hook is a plain function pointer and cannot capture anything, so its calls are recorded in
// globals. The test below needs lastControl to be null still when it begins.
QList<QWidget*> lastSkip;
QWidget* lastControl = nullptr;
void RecordingHook(QWidget* control, const QList<QWidget*>& skip) {
  lastControl = control;
  lastSkip = skip;
}

TEST(ChartResources, TranslateHookIsCalledOnlyWhenSet) {
  QLabel label("Series");
  SetChartTranslateHook(nullptr);
  TranslateChartDialog(&label);
  EXPECT_EQ(lastControl, nullptr);
  SetChartTranslateHook(&RecordingHook);
  QCheckBox box;
  CallChartTranslateHook(&label, {&box});
  EXPECT_EQ(lastControl, &label);
  ASSERT_EQ(lastSkip.size(), 1);
  EXPECT_EQ(lastSkip[0], &box);
  // This call passes no skip list, so the entry left by the previous call has to be replaced by an
  // empty list.
  TranslateChartDialog(&box);
  EXPECT_EQ(lastControl, &box);
  EXPECT_TRUE(lastSkip.isEmpty());
  SetChartTranslateHook(nullptr);
}

TEST(ChartResources, EnableControlListSkipsEmptyEntries) {
  QCheckBox a, b;
  // The null entry is stepped over, and b behind it must still be reached.
  EnableControlList(false, {&a, nullptr, &b});
  EXPECT_FALSE(a.isEnabled());
  EXPECT_FALSE(b.isEnabled());
  EnableControlList(true, {&a});
  EXPECT_TRUE(a.isEnabled());
}

}  // namespace
}  // namespace tarv::chart
