// The export dialog driven by its controls: a scripted file chooser, a fake mailer
// on PATH and a fake native writer stand in for the user and the platform.
#include "chart_editors/export_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "chart/chart.h"
#include "chart/chart_line_series.h"
#include "chart_editors/chart_mail.h"
#include "chart_editors/export_formats.h"
#include "editor_fixtures.h"
#include "platform/file_io.h"
#include "platform/qt/radio_group.h"
#include "support/qt_fixtures.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

// Binary mode keeps "\r\n" and the native bytes as they are on disk. A file that can't be opened
// gives an empty string, so a missing export shows up as a failed comparison and not as an
// exception.
std::string ExportFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// An environment variable set for the scope, restored afterwards.
class EnvScope {
 public:
  // The old value is read while the members are built, before the new one is written. had_ is kept
  // because qgetenv returns an empty array both for an unset variable and for one set to nothing.
  // name_ holds the bare pointer, so the name must outlive the scope; the callers pass literals.
  // ForgetMapiAvailable runs after the change so that an earlier answer about the mailer isn't
  // used under the new PATH.
  EnvScope(const char* name, const QByteArray& value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name)) {
    qputenv(name, value);
    ForgetMapiAvailable();
  }
  // A variable that was unset before is unset again, not left empty. Scopes on the same variable
  // have to end in reverse order, or an inner value would be put back last.
  ~EnvScope() {
    if (had_) qputenv(name_, old_); else qunsetenv(name_);
    ForgetMapiAvailable();
  }
 private:
  const char* name_;
  QByteArray old_;
  bool had_;
};

// Each test starts with a 400 by 250 chart holding one series "S" with the points (0, 5, "a") and
// (1, 7). The second point has no label, which the text export checks rely on.
class ExportDialog : public editor_test::EditorScripts {
 protected:
  ExportDialog() {
    chart.resize(400, 250);
    series = chart.AddSeriesOfClass<TLineSeries>();
    series->SetTitle("S");
    series->AddXYValue(0, 5, "a");
    series->AddXYValue(1, 7);
    // The lengths of this output are what the file size test expects. Binary is 4 bytes, plus 4
    // for "DATA"; text is 15 + 5 = 20 bytes, with a 15-byte data line between when asked for.
    // Changing a string here changes those numbers.
    form.WriteNative = [this](TCustomVuzPanel& panel, bool includeData, bool asText) {
      ++nativeCalls;
      EXPECT_EQ(&panel, &chart);
      std::string s = asText ? "object Chart1\r\n" : std::string("\x60\x30\x57\x01", 4);
      if (includeData) s += asText ? "  Data = {00}\r\n" : "DATA";
      if (asText) s += "end\r\n";
      return s;
    };
    form.SetTag(&chart);
  }
  ~ExportDialog() override { form.hide(); }

  // The fake mailer, on the fixture's PATH: records its arguments and whether the
  // attachment was there when it ran, then ends with `code`.
  void FakeMailer(int code) {
    // The script tests "$4" because the attachment's path is the fourth argument, after --subject,
    // the subject and --attach. PATH holds just the bin folder, so the script gets by with what
    // the shell has built in. The first arg() fills every %1 and the second fills %2; the %s of
    // printf is no place marker and stays.
    const QString script = bin.path() + "/xdg-email";
    QFile f(script);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1/args'\n"
                           "[ -f \"$4\" ] && printf 'there\\n' >> '%1/args'\nexit %2\n")
                .arg(bin.path())
                .arg(code)
                .toUtf8());
    f.close();
    // Without the execute bit the script could not be run as a program.
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ForgetMapiAvailable();
  }
  // One argument a line, then "there" when the attachment existed.
  std::vector<std::string> MailerArgs() {
    // No file yet gives an empty list, so a test can poll this before the mailer has run. The file
    // may also be read half written, which is why callers wait for the full number of lines. Empty
    // lines are dropped, so the last newline adds no entry, but an empty argument would vanish as
    // well.
    QFile f(bin.path() + "/args");
    if (!f.open(QIODevice::ReadOnly)) return {};
    std::vector<std::string> lines;
    for (const QByteArray& line : f.readAll().split('\n')) {
      if (!line.isEmpty()) lines.push_back(line.toStdString());
    }
    return lines;
  }

  template <class T>
  T& C(const char* name) { return Control<T>(form, name); }
  void Page(int index) { C<QTabWidget>("PageControl1").setCurrentIndex(index); }
  void Show() {
    // A failed ASSERT returns from Show alone: the test is marked as failed but carries on with
    // its next line.
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  }
  std::string Path(const char* name) { return (dir.path() + "/" + name).toStdString(); }
  bool Enabled(const char* button) { return C<QPushButton>(button).isEnabled(); }

  // The order of these members matters. path reads bin.path() when it is built, so bin comes
  // first, and form is given the address of chart, so it is declared later and destroyed earlier.
  QTemporaryDir dir;
  QTemporaryDir bin;
  // Only the fake mailer, when a test writes one, is on PATH.
  EnvScope path{"PATH", bin.path().toUtf8()};
  TChart chart;
  TLineSeries* series;
  TVuzExportForm form;
  int nativeCalls = 0;
};

TEST_F(ExportDialog, KeepsTheAspectRatioOnlyWhenChecked) {
  Show();
  auto& w = C<QSpinBox>("UDWidth");
  auto& h = C<QSpinBox>("UDHeight");
  EXPECT_EQ(w.value(), 400);
  EXPECT_EQ(h.value(), 250);
  // The ratio is 400 / 250 = 1.6, so 300 gives 187.5, shown as 188. Going back to 400 must give
  // 250 again: a ratio taken from the rounded pair 300 and 188 would give 250.67, shown as 251.
  // Thus the ratio has to stay that of the chart and not follow the rounded boxes.
  w.setValue(300);
  EXPECT_EQ(h.value(), 188);  // 187.5 to even
  w.setValue(400);
  EXPECT_EQ(h.value(), 250);
  // The link works in the other direction too: 125 * 1.6 = 200.
  h.setValue(125);
  EXPECT_EQ(w.value(), 200);
  C<QCheckBox>("CBAspect").setChecked(false);
  w.setValue(333);
  EXPECT_EQ(h.value(), 125);
  h.setValue(99);
  EXPECT_EQ(w.value(), 333);
}

TEST_F(ExportDialog, MetafileShowsSizeAndBitmapItsOptions) {
  Show();
  auto& list = C<QListWidget>("LBFormat");
  ASSERT_EQ(list.count(), 2);
  EXPECT_EQ(list.item(0)->text(), "as Metafile");
  EXPECT_EQ(list.item(1)->text(), "as Bitmap");
  EXPECT_EQ(list.currentRow(), 0);
  auto& options = C<QTabWidget>("PageOptions");
  // The metafile has no options of its own, so the first tab is hidden and the size tab is the
  // current one. Choosing the bitmap shows the first tab and also brings it to the front.
  EXPECT_FALSE(options.isTabVisible(0));
  EXPECT_EQ(options.currentWidget()->objectName(), "TabSize");
  list.setCurrentRow(1);
  EXPECT_TRUE(options.isTabVisible(0));
  EXPECT_EQ(options.currentIndex(), 0);
  auto* bmpOptions = options.widget(0)->findChild<QWidget*>("TBMPOptions");
  ASSERT_NE(bmpOptions, nullptr);
  EXPECT_TRUE(bmpOptions->isVisible());
  list.setCurrentRow(0);
  EXPECT_FALSE(bmpOptions->isVisible());
  // The filters are joined in list order, so a filter's number in the save dialog, counted from 1,
  // is the list row plus one.
  EXPECT_EQ(form.PictureFilter(), form.FormatList()[0]->DialogFilter() + "|" + form.FormatList()[1]->DialogFilter());
}

TEST_F(ExportDialog, DataPageControlsAndDelimiters) {
  Show();
  Page(2);
  auto& seriesBox = C<QComboBox>("CBSeries");
  ASSERT_EQ(seriesBox.count(), 2);
  EXPECT_EQ(seriesBox.itemText(0), "(all)");
  EXPECT_EQ(seriesBox.itemText(1), "S");
  EXPECT_EQ(seriesBox.currentIndex(), 0);
  auto& rg = C<TRadioGroup>("RGText");
  auto& delim = C<QComboBox>("CBDelim");
  auto& custom = C<QLineEdit>("ECustom");
  EXPECT_EQ(rg.ItemIndex(), 0);
  EXPECT_EQ(delim.currentIndex(), 1);  // Tab
  EXPECT_FALSE(custom.isEnabled());
  // Entry 4 is the custom delimiter. Its edit box is enabled when two conditions hold together:
  // the text format is chosen and the combo stands on this entry.
  delim.setCurrentIndex(4);
  EXPECT_TRUE(custom.isEnabled());
  rg.SetItemIndex(1);
  EXPECT_FALSE(delim.isEnabled());
  EXPECT_FALSE(custom.isEnabled());
  // The combo kept entry 4 while it was disabled, so returning to text enables the custom box
  // again with no further choice.
  rg.SetItemIndex(0);
  EXPECT_TRUE(delim.isEnabled());
  EXPECT_TRUE(custom.isEnabled());
  delim.setCurrentIndex(3);
  EXPECT_FALSE(custom.isEnabled());

  // What each delimiter writes, through the save dialog.
  struct Case {
    int delim;
    const char* custom;
    int filterIndex;
    const char* line;
  };
  // For text the filter number is the delimiter's index plus one, so tab, index 1, is filter 2. An
  // empty custom delimiter writes a space, the same line as index 0.
  const Case cases[] = {{0, "", 1, "0 a 5"}, {1, "", 2, "0\ta\t5"}, {2, "", 3, "0,a,5"},
                        {3, "", 4, "0;a;5"}, {4, "|", 5, "0|a|5"}, {4, "", 5, "0 a 5"}};
  // With the index on, a row is index, label, value: "0", "a", "5" for the first point. With the
  // header off that row opens the file, where the comparison below looks for it.
  C<QCheckBox>("CBIndex").setChecked(true);
  C<QCheckBox>("CBHeader").setChecked(false);
  // The file written before is replaced after the question every save asks.
  files.SetPrompt(&prompt);
  bool written = false;
  for (const Case& c : cases) {
    delim.setCurrentIndex(c.delim);
    custom.setText(QString::fromLatin1(c.custom));
    EXPECT_EQ(form.DataFilterIndex(), c.filterIndex);
    files.AnswerFile(Path("d.txt"));
    // The first save finds no file and asks nothing, so a Yes is queued from the second save on.
    if (written) prompt.AnswerYes();
    QTest::mouseClick(&C<QPushButton>("BSave"), Qt::LeftButton);
    written = true;
    ASSERT_FALSE(files.requests().empty());
    EXPECT_EQ(files.requests().back().FilterIndex, c.filterIndex);
    EXPECT_EQ(files.requests().back().Filter, TVuzExportFormBase::DataFilter());
    // rfind with position 0 can match at the start of the file alone, which makes it a prefix
    // test. The "\r\n" in the pattern makes sure that nothing follows the value on that line.
    EXPECT_EQ(ExportFileBytes(Path("d.txt")).rfind(std::string(c.line) + "\r\n", 0), 0u) << c.line;
  }
  // The formats after text follow its five delimiter filters: items 1, 2 and 3 are filters 6, 7
  // and 8.
  for (const int i : {1, 2, 3}) {
    rg.SetItemIndex(i);
    EXPECT_EQ(form.DataFilterIndex(), 5 + i);
  }
}

TEST_F(ExportDialog, TheSaveDialogsFilterChoosesTheDataFormat) {
  Show();
  Page(2);
  C<QComboBox>("CBDelim").setCurrentIndex(2);
  // The second argument is the filter the user picks in the chooser. The dialog stood on text with
  // a comma, filter 3; 7 - 5 = 2 moves the radio group to item 2, which writes an HTML table.
  files.AnswerFile(Path("t.htm"), 7);
  QTest::mouseClick(&C<QPushButton>("BSave"), Qt::LeftButton);
  EXPECT_EQ(C<TRadioGroup>("RGText").ItemIndex(), 2);
  EXPECT_EQ(ExportFileBytes(Path("t.htm")).rfind("<table", 0), 0u);
  // Filter 2 (tab delimited) gives text with the combo's delimiter, a comma.
  files.AnswerFile(Path("t.txt"), 2);
  QTest::mouseClick(&C<QPushButton>("BSave"), Qt::LeftButton);
  EXPECT_EQ(C<TRadioGroup>("RGText").ItemIndex(), 0);
  EXPECT_EQ(C<QComboBox>("CBDelim").currentIndex(), 2);
  EXPECT_NE(ExportFileBytes(Path("t.txt")).find("a,5"), std::string::npos);
}

TEST_F(ExportDialog, XmlDeclarationOnlyWithHeaderAndLabelsOnlyWhenAsked) {
  Show();
  Page(2);
  C<TRadioGroup>("RGText").SetItemIndex(1);
  QTest::mouseClick(&C<QPushButton>("BCopy"), Qt::LeftButton);
  EXPECT_TRUE(QApplication::clipboard()->text().startsWith("<?xml"));
  C<QCheckBox>("CBHeader").setChecked(false);
  QTest::mouseClick(&C<QPushButton>("BCopy"), Qt::LeftButton);
  EXPECT_FALSE(QApplication::clipboard()->text().contains("<?xml"));
  C<TRadioGroup>("RGText").SetItemIndex(0);
  QTest::mouseClick(&C<QPushButton>("BCopy"), Qt::LeftButton);
  // The header is still off from the step above. The second point has no label, so its line begins
  // with the tab. With the labels turned off the whole column goes, tab included, and not just its
  // text.
  EXPECT_EQ(QApplication::clipboard()->text(), "a\t5\r\n\t7\r\n\r\n");
  C<QCheckBox>("CBLabels").setChecked(false);
  QTest::mouseClick(&C<QPushButton>("BCopy"), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), "5\r\n7\r\n\r\n");
}

TEST_F(ExportDialog, ButtonStatesOnEachPage) {
  // The mailer is in place before the dialog is shown, which is what lets BSend be enabled here.
  FakeMailer(0);
  Show();
  EXPECT_TRUE(Enabled("BCopy"));
  EXPECT_TRUE(Enabled("BSave"));
  EXPECT_TRUE(Enabled("BSend"));
  Page(2);
  // Item 3 is the .xls format, which can be saved and sent but not copied as text. The binary
  // native format below is treated likewise, while the text one can be copied.
  C<TRadioGroup>("RGText").SetItemIndex(3);
  EXPECT_FALSE(Enabled("BCopy"));
  EXPECT_TRUE(Enabled("BSave"));
  EXPECT_TRUE(Enabled("BSend"));
  Page(1);
  C<QComboBox>("CBNativeFormat").setCurrentIndex(0);
  EXPECT_FALSE(Enabled("BCopy"));
  EXPECT_TRUE(Enabled("BSave"));
  C<QComboBox>("CBNativeFormat").setCurrentIndex(1);
  EXPECT_TRUE(Enabled("BCopy"));
  QTest::mouseClick(&C<QPushButton>("BCopy"), Qt::LeftButton);
  EXPECT_EQ(QApplication::clipboard()->text(), "object Chart1\r\n  Data = {00}\r\nend\r\n");
}

TEST_F(ExportDialog, WithoutTheMailerSendIsDisabledEverywhere) {
  Show();
  for (const int page : {0, 1, 2}) {
    Page(page);
    EXPECT_FALSE(Enabled("BSend")) << page;
    EXPECT_TRUE(Enabled("BSave")) << page;
  }
}

TEST_F(ExportDialog, PictureFormatFollowsTheTypedExtension) {
  Show();
  ASSERT_EQ(C<QListWidget>("LBFormat").currentRow(), 0);
  // Two answers are queued and each click takes one. The .bmp typed first holds for that save
  // alone: .png matches neither format, so the second file is SVG, the format of the row still
  // selected.
  files.AnswerFile(Path("x.bmp")).AnswerFile(Path("x.png"));
  QTest::mouseClick(&C<QPushButton>("BSave"), Qt::LeftButton);
  QTest::mouseClick(&C<QPushButton>("BSave"), Qt::LeftButton);
  ASSERT_EQ(files.requests().size(), 2u);
  EXPECT_EQ(files.requests()[0].DefaultExt, "svg");
  EXPECT_EQ(files.requests()[0].FilterIndex, 1);
  EXPECT_TRUE(HasOption(files.requests()[0].Options, ofOverwritePrompt));
  EXPECT_EQ(ExportFileBytes(Path("x.bmp")).substr(0, 2), "BM");
  EXPECT_NE(ExportFileBytes(Path("x.png")).find("<svg"), std::string::npos);
  EXPECT_TRUE(prompt.Messages().empty());
}

TEST_F(ExportDialog, NativeSaveWritesVuzAndAsksBeforeReplacingIt) {
  Show();
  Page(1);
  files.AnswerFile(Path("x.txt"));
  QTest::mouseClick(&C<QPushButton>("BSave"), Qt::LeftButton);
  EXPECT_EQ(files.requests().back().DefaultExt, "vuz");
  EXPECT_EQ(files.requests().back().Filter, "Halvero files (*.vuz)|*.vuz");
  EXPECT_FALSE(std::filesystem::exists(Path("x.txt")));
  EXPECT_EQ(ExportFileBytes(Path("x.vuz")), std::string("\x60\x30\x57\x01", 4) + "DATA");
  // x.vuz exists now: typing x.txt again asks about x.vuz, and No keeps the file.
  C<QCheckBox>("CBNativeData").setChecked(false);
  files.SetPrompt(&prompt);
  // After No the file chooser comes up again, so a second answer, Cancel, is needed to end the
  // save.
  files.AnswerFile(Path("x.txt")).AnswerCancel();
  prompt.AnswerNo();
  QTest::mouseClick(&C<QPushButton>("BSave"), Qt::LeftButton);
  ASSERT_EQ(prompt.asked().size(), 1u);
  EXPECT_EQ(prompt.asked()[0].kind, ScriptedPrompt::Kind::YesNo);
  EXPECT_EQ(prompt.asked()[0].text.rfind(Path("x.vuz") + "\n", 0), 0u) << prompt.asked()[0].text;
  EXPECT_NE(prompt.asked()[0].text.find("(Halvero files)"), std::string::npos) << prompt.asked()[0].text;
  EXPECT_EQ(ExportFileBytes(Path("x.vuz")), std::string("\x60\x30\x57\x01", 4) + "DATA");
  files.AnswerFile(Path("x.txt"));
  prompt.AnswerYes();
  QTest::mouseClick(&C<QPushButton>("BSave"), Qt::LeftButton);
  // The typed name and the name written differ, but the user is asked once, about the file that
  // will be replaced.
  EXPECT_EQ(prompt.asked().size(), 2u) << "one question a save";
  EXPECT_EQ(ExportFileBytes(Path("x.vuz")), std::string("\x60\x30\x57\x01", 4));
}

// Each of the dialog's saves asks before it replaces a file, the file the open
// survey was read from or any other: the file it would write (the native save puts
// ".vuz" in place of the extension typed) is asked about, No keeps the dialog open
// and the file as it was.
TEST_F(ExportDialog, EverySaveAsksBeforeItReplacesAFile) {
  Show();
  files.SetPrompt(&prompt);
  struct Case {
    const char* name;
    int page;
    const char* readFrom;  // the survey's file, "" for none
    const char* typed;
    const char* written;
  };
  const Case cases[] = {
      {"picture over the survey's file", 0, "s.dat", "s.dat", "s.dat"},
      {"picture over another kind", 0, "", "notes.txt", "notes.txt"},
      {"data over a text file", 2, "", "notes.csv", "notes.csv"},
      {"native file over the survey's file", 1, "s.vuz", "s.txt", "s.vuz"},
      {"data over the survey's file", 2, "s.txt", "s.txt", "s.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string written = Path(c.written);
    ASSERT_TRUE(WriteFileAtomic(written, "the survey's data").ok());
    const std::string readFrom = *c.readFrom ? Path(c.readFrom) : std::string();
    // The lambda refers to readFrom, so readFrom is declared first and outlives the source. Both
    // are made anew for each case.
    const SurveyFilesSource source([&] { return SurveyFiles{readFrom, {}}; });
    Page(c.page);
    // The prompt is shared by all the cases, so each compares with the count before its own click.
    const std::size_t asked = prompt.asked().size();
    files.AnswerFile(Path(c.typed)).AnswerCancel();
    prompt.AnswerNo();
    QTest::mouseClick(&C<QPushButton>("BSave"), Qt::LeftButton);
    ASSERT_EQ(prompt.asked().size(), asked + 1);
    EXPECT_EQ(prompt.asked().back().text.rfind(written + "\n", 0), 0u) << prompt.asked().back().text;
    EXPECT_EQ(ExportFileBytes(written), "the survey's data");
    // The Cancel must have been used up as well, which shows that the chooser returned after No.
    EXPECT_TRUE(files.AllAnswersUsed());
  }
  // An earlier picture is asked about too; Yes replaces it (the typed extension
  // picks the format).
  ASSERT_TRUE(WriteFileAtomic(Path("p.bmp"), "an earlier picture").ok());
  // The last case left the data page open, and a save there would write text.
  Page(0);
  const std::size_t asked = prompt.asked().size();
  files.AnswerFile(Path("p.bmp"));
  prompt.AnswerYes();
  QTest::mouseClick(&C<QPushButton>("BSave"), Qt::LeftButton);
  ASSERT_EQ(prompt.asked().size(), asked + 1);
  EXPECT_EQ(prompt.asked().back().text.rfind(Path("p.bmp") + "\n", 0), 0u) << prompt.asked().back().text;
  EXPECT_EQ(ExportFileBytes(Path("p.bmp")).substr(0, 2), "BM");
}

TEST_F(ExportDialog, FileSizeFollowsTheNativeChoices) {
  Show();
  Page(1);
  auto& size = C<QLabel>("LabelSize");
  EXPECT_EQ(size.text(), "?");
  QTest::mouseClick(&C<QCheckBox>("CBFileSize"), Qt::LeftButton);
  // 4 bytes plus the 4 of "DATA". Each later change of format or data is measured again while the
  // box is checked: 4 bytes without data, then 20 for the text form without its data line.
  EXPECT_EQ(size.text(), "8 bytes");
  QTest::mouseClick(&C<QCheckBox>("CBNativeData"), Qt::LeftButton);
  EXPECT_EQ(size.text(), "4 bytes");
  C<QComboBox>("CBNativeFormat").setCurrentIndex(1);
  EXPECT_EQ(size.text(), "20 bytes");
  QTest::mouseClick(&C<QCheckBox>("CBFileSize"), Qt::LeftButton);
  EXPECT_EQ(size.text(), "?");
  form.ClearFileSize();
  EXPECT_FALSE(C<QCheckBox>("CBFileSize").isChecked());
}

TEST_F(ExportDialog, SendingMailsAFileFromAFolderOfItsOwnThatStays) {
  FakeMailer(0);
  QTemporaryDir tmp;
  // Declared after tmp, so TMPDIR is restored before the folder it names is removed.
  EnvScope tmpdir("TMPDIR", tmp.path().toUtf8());
  Show();
  Page(2);
  C<TRadioGroup>("RGText").SetItemIndex(3);
  QTest::mouseClick(&C<QPushButton>("BSend"), Qt::LeftButton);
  // Five lines are the four arguments and "there". The click doesn't wait for the mailer, so the
  // result has to be polled.
  QTRY_COMPARE_WITH_TIMEOUT(MailerArgs().size(), 5u, 20000);
  EXPECT_TRUE(prompt.Messages().empty());
  const std::vector<std::string> args = MailerArgs();
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0], "--subject");
  EXPECT_EQ(args[1], "Halvero");
  EXPECT_EQ(args[2], "--attach");
  const std::filesystem::path first = args[3];
  EXPECT_EQ(first.filename(), "Halvero.xls");
  // Two levels up is TMPDIR itself: the attachment lies in a folder made for it and not directly
  // among the temporary files.
  EXPECT_EQ(first.parent_path().parent_path(), tmp.path().toStdString());
  EXPECT_EQ(args[4], "there");
  // Kept after the mailer returned; a second sending gets a folder of its own.
  EXPECT_TRUE(std::filesystem::exists(first));
  // Otherwise the second wait would be met at once by the lines of the first run.
  QFile::remove(bin.path() + "/args");
  QTest::mouseClick(&C<QPushButton>("BSend"), Qt::LeftButton);
  QTRY_COMPARE_WITH_TIMEOUT(MailerArgs().size(), 5u, 20000);
  EXPECT_NE(std::filesystem::path(MailerArgs()[3]).parent_path(), first.parent_path());
  EXPECT_TRUE(std::filesystem::exists(first));
}

TEST_F(ExportDialog, MailerAndTempFolderFailuresAreShown) {
  FakeMailer(3);
  Show();
  QTest::mouseClick(&C<QPushButton>("BSend"), Qt::LeftButton);
  // Told when the mailer has ended, as a failure.
  QTRY_VERIFY_WITH_TIMEOUT(!prompt.Messages().empty(), 20000);
  EXPECT_EQ(prompt.Messages(), std::vector<std::string>{"Can not email Halvero. Mapi Error: 3"});
  EXPECT_EQ(prompt.asked().back().icon, ScriptedPrompt::Asked::Icon::Error);
  {
    // The folder named here is never made. The message is checked without waiting, as this failure
    // has to be reported before the click returns, unlike the mailer's exit code above.
    EnvScope tmpdir("TMPDIR", dir.path().toUtf8() + "/missing");
    QTest::mouseClick(&C<QPushButton>("BSend"), Qt::LeftButton);
  }
  EXPECT_EQ(prompt.Messages().back(), "Can not find Temp folder");
  // A null override cursor means that no busy cursor was left behind by the failed sendings.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The mail program may stay open as long as the user writes: the dialog goes on
// while the mailer runs, and hears of it again when it ends.
TEST_F(ExportDialog, TheDialogGoesOnWhileTheMailerRuns) {
  // Waits for the test's word (a file), for a minute at most.
  const QString script = bin.path() + "/xdg-email";
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script sets its own PATH because sleep is not built into every shell and the fixture's
    // PATH has none. The limit is 1200 * 0.05 s = 60 s. "went" is written if the word came,
    // "ended" in either case, so the two tell a real go-ahead from a timeout.
    f.write(QStringLiteral("#!/bin/sh\nPATH=/usr/bin:/bin\n: > '%1/running'\ni=0\n"
                           "while [ ! -f '%1/go' ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
                           "[ -f '%1/go' ] && : > '%1/went'\n: > '%1/ended'\nexit 0\n")
                .arg(bin.path())
                .toUtf8());
    f.close();
    f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  ForgetMapiAvailable();
  Show();
  QTest::mouseClick(&C<QPushButton>("BSend"), Qt::LeftButton);
  // Back from the click with the mailer still waiting for its word.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bin.path() + "/running"), 20000);
  EXPECT_FALSE(QFile::exists(bin.path() + "/ended")) << "the click waited for the mailer";
  EXPECT_TRUE(form.isVisible());
  QFile go(bin.path() + "/go");
  ASSERT_TRUE(go.open(QIODevice::WriteOnly));
  go.close();
  // Waiting for "went" and not "ended" means that a script which merely ran out of time doesn't
  // pass.
  QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(bin.path() + "/went"), 20000);
  // The message after << is evaluated on failure alone, when the list has at least one entry, so
  // the index is valid.
  EXPECT_TRUE(prompt.Messages().empty()) << prompt.Messages()[0];
}

TEST_F(ExportDialog, WithoutAPanelTheListIsEmpty) {
  TVuzExportForm empty;
  empty.show();
  EXPECT_EQ(Control<QListWidget>(empty, "LBFormat").count(), 0);
  EXPECT_TRUE(Control<QPushButton>(empty, "BSave").isEnabled());
  // With no panel there is nothing to copy; the click just has to come back without a crash.
  QTest::mouseClick(&Control<QPushButton>(empty, "BCopy"), Qt::LeftButton);
  empty.hide();
}

TEST_F(ExportDialog, BaseFormHasNoDataPageAndNoWriterNoNativePage) {
  TVuzExportFormBase base;
  // The writer is cleared before the panel is given, and the native page is then hidden. The
  // picture page doesn't depend on it and still lists both formats.
  base.WriteNative = nullptr;
  base.SetTag(&chart);
  base.show();
  auto& pages = Control<QTabWidget>(base, "PageControl1");
  EXPECT_TRUE(pages.isTabVisible(0));
  EXPECT_FALSE(pages.isTabVisible(1));
  EXPECT_FALSE(pages.isTabVisible(2));
  EXPECT_EQ(Control<QListWidget>(base, "LBFormat").count(), 2);
  base.hide();
}

TEST_F(ExportDialog, ScreenshotsOfThePagesInBothLanguages) {
  FakeMailer(0);
  for (const bool russian : {false, true}) {
    // Held by pointer because the English pass needs no scope. It is declared before the dialog,
    // so the dialog is built and destroyed while the Russian texts are in force.
    std::unique_ptr<editor_test::RussianChartScope> scope;
    if (russian) scope = std::make_unique<editor_test::RussianChartScope>();
    TVuzExportForm d;
    // The copied writer still refers to the fixture and checks for its chart, so this dialog has
    // to be given the same chart.
    d.WriteNative = form.WriteNative;
    d.SetTag(&chart);
    d.show();
    auto& pages = Control<QTabWidget>(d, "PageControl1");
    EXPECT_EQ(pages.tabText(0), russian ? "Рисунок" : "Picture");
    EXPECT_EQ(Control<QComboBox>(d, "CBSeries").itemText(0), russian ? QString::fromStdString(Text(EngineText::AllCaption)) : "(all)");
    for (int page = 0; page < 3; ++page) {
      pages.setCurrentIndex(page);
      tarv::testing::SaveScreenshot(d.grab().toImage(), QStringLiteral("chart_editors_export_dialog_%1_%2")
                                                            .arg(page)
                                                            .arg(russian ? "russian" : "english"));
    }
    d.hide();
  }
}

}  // namespace
}  // namespace tarv::chart
