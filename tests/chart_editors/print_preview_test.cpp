// The print dialog on the pseudosection, as the program opens it, with a fake A4
// printer or none: its margins, proportional switch, detail, orientation, texts and
// printing.
#include "chart_editors/print_preview.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QGroupBox>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QSpinBox>
#include <QTest>
#include <functional>
#include <optional>

#include "chart/core/panel_layout.h"
#include "editor_fixtures.h"
#include "platform/file_chooser.h"
#include "platform/file_io.h"
#include "platform/qt/radio_group.h"
#include "platform/scope_guard.h"
#include "platform/ui_language.h"
#include "printer_fakes.h"
#include "section_fixture.h"
#include "support/qt_fixtures.h"
#include "widgets/toolkit_errors.h"

namespace tarv::chart {
namespace {

using editor_test::Control;
using editor_test::FakePrinter;
using editor_test::PrinterScope;

// Each test queues its checks as a lambda and then opens the modal dialog, so the lambda runs
// while the opening call is still waiting. What is checked after Open is what the dialog left
// behind on the section or the printer.
class PrintPreviewForm : public editor_test::EditorScripts {
 protected:
  // The program's way in, with the test acting on the form while it is shown.
  void Open(const std::function<void(QDialog&)>& act) {
    // The action must be queued first, because the next call does not return until the dialog is
    // closed.
    dialogs.Then(act);
    PreviewPseudoSection(nullptr, *section);
  }
  static int Margin(QDialog& d, const char* upDown) { return Control<QSpinBox>(d, upDown).value(); }
  // Left, top, right, bottom: the same order as the fields of a TRect, so the two can be compared
  // side by side.
  static std::vector<int> Margins(QDialog& d) {
    return {Margin(d, "UDLeftMa"), Margin(d, "UDTopMa"), Margin(d, "UDRightMa"), Margin(d, "UDBotMa")};
  }
  // Typed into the edit and entered.
  static void Type(QDialog& d, const char* upDown, const char* text) {
    auto& spin = Control<QSpinBox>(d, upDown);
    // With the old number selected the typed keys replace it; otherwise they would be inserted
    // into it.
    spin.selectAll();
    QTest::keyClicks(&spin, text);
    // Makes the spin box take the typed text at once, without Enter or a loss of focus.
    spin.interpretText();
  }
  static bool Checked(QDialog& d, const char* name) { return Control<QCheckBox>(d, name).isChecked(); }
  // Looks the control up as a plain QWidget, so it serves buttons, groups and sliders alike. Qt
  // also reports a control as disabled when one of its parents is.
  static bool Enabled(QDialog& d, const char* name) { return Control<QWidget>(d, name).isEnabled(); }

  std::unique_ptr<TPseudoSection2d> section = editor_test::MakeSectionFixture(600, 400);
  FakePrinter printer = FakePrinter::A4();
  // Declared after the printer it refers to, so it is destroyed before it.
  PrinterScope scope{printer};
  // Margins that keep the section's shape on a landscape A4 page.
  const TRect proportional = ProportionalMargins(600, 400, 7016, 4961, 1);
};

TEST_F(PrintPreviewForm, WithAnA4PrinterTheSectionGetsProportionalMarginsOnLandscape) {
  // The section is 3:2. Across 70 % of 7016 dots it is 4911 wide and so 3274 high, about 66 % of
  // 4961, which leaves roughly 17 % above and below.
  ASSERT_EQ(proportional.Left, 15);
  ASSERT_EQ(proportional.Top, proportional.Bottom);
  Open([&](QDialog& d) {
    EXPECT_EQ(d.objectName(), "TChartPreview");
    // The cast is not checked at run time; it relies on Open showing a TChartPreview and nothing
    // else.
    auto& form = static_cast<TChartPreview&>(d);
    EXPECT_EQ(form.PreviewPanel().Panel(), section.get());
    EXPECT_EQ(form.PreviewPanel().objectName(), "VuzPreviewPanel1");
    EXPECT_EQ(Margins(d), (std::vector<int>{15, proportional.Top, 15, proportional.Bottom}));
    EXPECT_TRUE(Checked(d, "CBProp"));
    EXPECT_FALSE(Enabled(d, "BReset"));
    EXPECT_EQ(printer.orientation, poLandscape);
    // Item 0 is portrait and item 1 landscape.
    EXPECT_EQ(Control<TRadioGroup>(d, "Orientation").ItemIndex(), 1);
    EXPECT_EQ(Control<QComboBox>(d, "CBPrinters").currentText(), "A4");
    EXPECT_EQ(Control<QSlider>(d, "Resolution").value(), 100);
    for (const char* name : {"BPrint", "BSetupPrinter", "Orientation", "CBProp", "Resolution", "GBMargins"})
      EXPECT_TRUE(Enabled(d, name)) << name;
    // These are the margins that BReset brings back.
    EXPECT_EQ(form.ShownMargins, proportional);
    testing::SaveScreenshot(d.grab().toImage(), "chart_editors_print_preview");
  });
  // Checked after closing: the margins set on opening stay on the section.
  EXPECT_EQ(section->PrintMargins, proportional);
  EXPECT_TRUE(section->PrintProportional);
}

TEST_F(PrintPreviewForm, WithoutAPrinterTheSectionFillsThePaperAndPrintingIsOff) {
  FakePrinter none;
  // Takes the place of the fixture's printer for this test only. A default FakePrinter has no
  // names to list, hence the empty printer box below.
  PrinterScope noPrinter(none);
  Open([&](QDialog& d) {
    EXPECT_EQ(Margins(d), (std::vector<int>{0, 0, 0, 0}));
    // The switch stays checked although the margins are all zero, so its state alone does not tell
    // that the section's shape is kept.
    EXPECT_TRUE(Checked(d, "CBProp"));
    for (const char* name : {"BPrint", "BSetupPrinter", "Orientation"}) EXPECT_FALSE(Enabled(d, name)) << name;
    EXPECT_EQ(Control<QComboBox>(d, "CBPrinters").count(), 0);
  });
  EXPECT_EQ(section->PrintMargins, (TRect{0, 0, 0, 0}));
}

TEST_F(PrintPreviewForm, OppositeMarginsThatReachAHundredAreRefused) {
  Open([&](QDialog& d) {
    Type(d, "UDBotMa", "40");
    EXPECT_EQ(section->PrintMargins.Bottom, 40);
    // Read after the bottom margin was typed, as this is the value the refused entry must fall
    // back to.
    const int top = section->PrintMargins.Top;
    // 40 + 60 makes 100 and would leave the chart no height, so both the editor and the section go
    // back to the old top. 59 makes 99 and is accepted.
    Type(d, "UDTopMa", "60");
    EXPECT_EQ(Margin(d, "UDTopMa"), top);
    EXPECT_EQ(section->PrintMargins.Top, top);
    Type(d, "UDTopMa", "59");
    EXPECT_EQ(Margin(d, "UDTopMa"), 59);
    EXPECT_EQ(section->PrintMargins.Top, 59);
    // The arrows go by fives.
    QTest::keyClick(&Control<QSpinBox>(d, "UDLeftMa"), Qt::Key_Up);
    // The left margin was still 15, as only top and bottom were typed, and one step makes it 20.
    EXPECT_EQ(section->PrintMargins.Left, 20);
  });
}

TEST_F(PrintPreviewForm, ATypedMarginEndsProportionalAndResetBringsBackTheShownMargins) {
  Open([&](QDialog& d) {
    Type(d, "UDLeftMa", "30");
    EXPECT_EQ(section->PrintMargins.Left, 30);
    // Typing one margin breaks the fixed shape, so the switch goes off in the form and on the
    // section together.
    EXPECT_FALSE(Checked(d, "CBProp"));
    EXPECT_FALSE(section->PrintProportional);
    EXPECT_TRUE(Enabled(d, "BReset"));
    Control<QPushButton>(d, "BReset").click();
    EXPECT_EQ(section->PrintMargins, proportional);
    EXPECT_EQ(Margins(d), (std::vector<int>{15, proportional.Top, 15, proportional.Bottom}));
    EXPECT_FALSE(Enabled(d, "BReset"));
    // Checking it again computes the margins anew.
    Type(d, "UDRightMa", "5");
    // The typed margin has just unchecked the box, so this click checks it.
    Control<QCheckBox>(d, "CBProp").click();
    EXPECT_TRUE(section->PrintProportional);
    EXPECT_EQ(Margins(d), (std::vector<int>{15, proportional.Top, 15, proportional.Bottom}));
  });
}

TEST_F(PrintPreviewForm, ADragOnThePaperFillsTheEditorsAndEndsProportional) {
  Open([&](QDialog& d) {
    auto& preview = static_cast<TChartPreview&>(d).PreviewPanel();
    preview.grab();  // a pass: the paper and the margins rectangle
    const TRect m = preview.MarginsRect();
    // Half-way down keeps the press clear of the corners, where a drag would move two margins at
    // once.
    const int y = (m.Top + m.Bottom) / 2;
    QTest::mousePress(&preview, Qt::LeftButton, {}, QPoint(m.Left, y));
    QTest::mouseMove(&preview, QPoint(m.Left + 20, y));
    QTest::mouseRelease(&preview, Qt::LeftButton, {}, QPoint(m.Left + 20, y));
    // Only the direction is checked, since the percentage for 20 pixels depends on how large the
    // paper is drawn. The unchanged top margin shows that the left line alone was caught.
    EXPECT_GT(Margin(d, "UDLeftMa"), 15);
    EXPECT_EQ(Margin(d, "UDLeftMa"), section->PrintMargins.Left);
    EXPECT_EQ(Margin(d, "UDTopMa"), proportional.Top);
    EXPECT_FALSE(Checked(d, "CBProp"));
    EXPECT_FALSE(section->PrintProportional);
  });
}

TEST_F(PrintPreviewForm, MoreDetailLastsOnTheChartAndPortraitOnlyUntilTheNextOpening) {
  Open([&](QDialog& d) {
    Control<QSlider>(d, "Resolution").setValue(0);
    // The slider runs against the detail: its low end gives a reduction of -100, which prints the
    // chart with more detail, not less.
    EXPECT_EQ(section->PrintReduction, -100);
    Control<TRadioGroup>(d, "Orientation").Items()[0]->click();
    EXPECT_EQ(printer.orientation, poPortrait);
    // The proportional margins follow the page: now left and right are the equal pair.
    EXPECT_EQ(section->PrintMargins, ProportionalMargins(600, 400, 4961, 7016, 1));
    Control<QPushButton>(d, "BClose").click();
  });
  // Closing leaves the printer in portrait, so the landscape found at the second opening was set
  // by that opening.
  EXPECT_EQ(printer.orientation, poPortrait);
  Open([&](QDialog& d) {
    // The slider starts from the reduction kept on the section, not from a fixed default.
    EXPECT_EQ(Control<QSlider>(d, "Resolution").value(), 0);
    EXPECT_EQ(printer.orientation, poLandscape);
  });
}

TEST_F(PrintPreviewForm, SmoothAndViewMarginsGoToThePreview) {
  Open([&](QDialog& d) {
    auto& preview = static_cast<TChartPreview&>(d).PreviewPanel();
    EXPECT_FALSE(Checked(d, "CheckBox1"));
    // The boxes act on the preview at once, while the dialog is still open.
    Control<QCheckBox>(d, "CheckBox1").click();
    EXPECT_TRUE(preview.AsBitmap());
    EXPECT_TRUE(Checked(d, "ShowMargins"));
    Control<QCheckBox>(d, "ShowMargins").click();
    EXPECT_FALSE(preview.Margins().Visible());
  });
}

TEST_F(PrintPreviewForm, PrintPrintsTheSectionAndAFailureIsShownWithTheCursorBack) {
  std::vector<std::string> reported;
  // The reporter writes into a local vector, so the previous one must be put back before this test
  // returns.
  const TErrorReporter previous =
      SetErrorReporter([&](QWidget*, const std::string& message) { reported.push_back(message); });
  // At 30 dots per inch an A4 page is only about 351 by 248 pixels, which keeps the pixel count at
  // the end short.
  FakePrinter small = FakePrinter::A4(30);
  PrinterScope smallPrinter(small);
  Open([&](QDialog& d) {
    Control<QPushButton>(d, "BPrint").click();
    EXPECT_EQ(small.begun, 1);
    EXPECT_EQ(small.ended, 1);
    EXPECT_EQ(small.title, "PseudoSection2d1");
    // The second job fails as it begins, so the page examined below must still be the one from the
    // first.
    small.beginFails = true;
    // The failure arrives at the reporter as text and does not leave the click as an exception.
    Control<QPushButton>(d, "BPrint").click();
    EXPECT_EQ(small.aborted, 1);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    Control<QPushButton>(d, "BSetupPrinter").click();
    EXPECT_EQ(small.setups, 1);
  });
  SetErrorReporter(previous);
  // Comparing the whole vector also proves that the successful job reported nothing and the failed
  // one reported once.
  EXPECT_EQ(reported, (std::vector<std::string>{"The printer A4 could not start printing."}));
  // The section on the page, in its page rectangle.
  const TRect r = PrinterRectFromMargins(section->PrintMargins, small.page.width(), small.page.height());
  int inked = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) inked += (small.page.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
  // A third of the rectangle has to be other than white: a blank page or a chart drawn far too
  // small would fall short.
  EXPECT_GT(inked, r.Width() * r.Height() / 3);
}

// Qt's own printer: whatever is installed, a PDF file is offered last and prints
// the section on a paper page, in its own proportions; a cancelled file choice
// prints nothing, and the file the survey was read from is not printed over
// unasked (No keeps the dialog open).
TEST_F(PrintPreviewForm, QtsPrinterOffersAPdfFileAndPrintsThePageAsOnPaper) {
  SetPrinterService(nullptr);
  // Puts the fixture's printer back on every way out, including the early return of a failed
  // ASSERT.
  const Finally back([&] { SetPrinterService(&printer); });
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string pdf = (dir.path() + "/section.pdf").toStdString();
  const std::string survey = (dir.path() + "/section.dat").toStdString();
  // The survey must exist on disk, both to be asked about and to show afterwards that it was left
  // alone.
  ASSERT_TRUE(WriteFileAtomic(survey, "the survey's data").ok());
  const SurveyFilesSource source([&] { return SurveyFiles{survey, {}}; });
  files.SetPrompt(&prompt);
  prompt.AnswerNo();
  // The first click on BPrint uses two answers: the survey's own path, refused by the No above,
  // and then the cancel. The second click gets the PDF path.
  files.AnswerFile(survey).AnswerCancel().AnswerFile(pdf);
  Open([&](QDialog& d) {
    auto& printers = Control<QComboBox>(d, "CBPrinters");
    ASSERT_GE(printers.count(), 1);
    const int last = printers.count() - 1;
    EXPECT_EQ(printers.itemText(last).toStdString(), PdfPrinterName());
    printers.setCurrentIndex(last);
    // QComboBox sends activated only for a user's choice, not for setCurrentIndex, so the test
    // sends it itself.
    emit printers.activated(last);
    for (const char* name : {"BPrint", "BSetupPrinter", "Orientation"}) EXPECT_TRUE(Enabled(d, name)) << name;
    EXPECT_EQ(Control<TRadioGroup>(d, "Orientation").ItemIndex(), 1);
    // The page is paper's (A4 landscape), and the section keeps its shape on it.
    const QSize page = Printer().PageSize();
    EXPECT_NEAR(static_cast<double>(page.width()) / page.height(), 297.0 / 210.0, 0.02);
    EXPECT_TRUE(Checked(d, "CBProp"));
    EXPECT_EQ(section->PrintMargins, ProportionalMargins(600, 400, page.width(), page.height(), 1));
    EXPECT_GT(section->PrintMargins.Left, 0) << "not stretched over the page";
    Control<QPushButton>(d, "BPrint").click();  // the file choice cancelled
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(pdf)));
    Control<QPushButton>(d, "BPrint").click();
  });
  EXPECT_TRUE(files.AllAnswersUsed());
  // One question for two clicks: the PDF file does not exist yet and is written without asking.
  ASSERT_EQ(prompt.asked().size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests that the
  // question begins with the survey's path on a line of its own.
  EXPECT_EQ(prompt.asked()[0].text.rfind(survey + "\n", 0), 0u) << prompt.asked()[0].text;
  std::string kept;
  ASSERT_TRUE(ReadWholeFile(survey, kept).ok());
  EXPECT_EQ(kept, "the survey's data");
  // Three answers but two requests, because No returns to the same open dialog instead of starting
  // another.
  ASSERT_EQ(files.requests().size(), 2u);
  EXPECT_EQ(files.requests()[0].Kind, FileDialogKind::Save);
  EXPECT_NE(files.requests()[0].Filter.find("*.pdf"), std::string::npos);
  QFile written(QString::fromStdString(pdf));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  // A header alone would pass the check above, so the size has to show that a page with content
  // was written.
  EXPECT_GT(bytes.size(), 2000);
}

// The lowest line of text in `r` of an image (the bottom axis labels of the
// section): the band of rows with ink above the lowest inked row, and the first
// glyph's columns in it.
struct TextLine {
  // With both ends inclusive, the defaults stand for an empty line: -1 - 0 + 1 gives a height of
  // 0, and the glyph's width likewise.
  int top = 0, bottom = -1;  // rows, inclusive
  int glyphLeft = 0, glyphRight = -1;
  int Height() const { return bottom - top + 1; }
  int GlyphWidth() const { return glyphRight - glyphLeft + 1; }
};

// Scans upwards from the bottom row. With ink in rows 90 to 97, the first inked row sets bottom to
// 97, the first clear one above is 89, so top is 90 and the height 8. In a blank area both sizes
// come out as 0, and callers must check that before dividing. The rectangle has to lie inside the
// image.
TextLine LowestTextLine(const QImage& image, const QRect& r) {
  // The grey limit leaves out white paper and the palest edges of smoothed letters.
  const auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 160; };
  const auto rowInked = [&](int y) {
    for (int x = r.left(); x <= r.right(); ++x)
      if (inked(x, y)) return true;
    return false;
  };
  TextLine line;
  int y = r.bottom();
  while (y >= r.top() && !rowInked(y)) --y;
  line.bottom = y;
  while (y >= r.top() && rowInked(y)) --y;
  line.top = y + 1;
  // Looks only at the rows of the line just found, so ink higher up cannot widen the glyph.
  const auto columnInked = [&](int x) {
    for (int row = line.top; row <= line.bottom; ++row)
      if (inked(x, row)) return true;
    return false;
  };
  int x = r.left();
  while (x <= r.right() && !columnInked(x)) ++x;
  line.glyphLeft = x;
  while (x <= r.right() && columnInked(x)) ++x;
  // The glyph ends before the first clear column, so two characters that touch are measured as
  // one.
  line.glyphRight = x - 1;
  return line;
}

// What the printer puts on paper: the section's axis labels as high as a normal
// 8 to 12 point font on a landscape page, and in their screen shape on any page,
// however far the margins make the page rectangle differ from the section's shape
// (the chart is laid out in that shape, its texts are not stretched).
// The page is painted by the print pass into an image of the printer's resolution;
// Qt's own printer writes the same page into a PDF file of paper size.
TEST_F(PrintPreviewForm, ThePrintedLabelsAreReadableAndKeepTheirScreenShape) {
  // Taken before any dialog opens, as the screen shape that every printed page is compared with.
  const QImage screen = section->grab().toImage();
  const TextLine shown = LowestTextLine(screen, screen.rect());
  // A glyph of very few pixels would make the ratio below too coarse to compare, and a height of 0
  // would divide by zero.
  ASSERT_GT(shown.Height(), 4);
  ASSERT_GT(shown.GlyphWidth(), 2);
  const double screenShape = static_cast<double>(shown.GlyphWidth()) / shown.Height();

  constexpr int kDpi = 300;
  struct Case {
    const char* name;
    TPrinterOrientation orientation;
    std::optional<TRect> margins;  // none: proportional
    bool sectionsShape;            // the page rectangle about the section's shape
  };
  // 15 % all round on landscape leaves 2456 by 1736 dots, a ratio of 1.41 and close to the
  // section's 1.5. The wide strip leaves about 3157 by 744, or 4.2, and portrait about 0.71, so
  // those two are not held to the point sizes.
  const Case cases[] = {
      {"landscape, proportional", poLandscape, std::nullopt, true},
      {"landscape, 15 % all round", poLandscape, TRect{15, 15, 15, 15}, true},
      {"landscape, a wide strip", poLandscape, TRect{5, 35, 5, 35}, false},
      {"portrait, 15 % all round", poPortrait, TRect{15, 15, 15, 15}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakePrinter paper = FakePrinter::A4(kDpi);
    // A new printer for each case, so that its job count starts from zero.
    PrinterScope onPaper(paper);
    Open([&](QDialog& d) {
      // The dialog opens in landscape, so only portrait needs a click.
      if (c.orientation == poPortrait) Control<TRadioGroup>(d, "Orientation").Items()[0]->click();
      if (c.margins) {
        const TRect m = *c.margins;
        // Each value is checked against the opposite margin still in place, and a pair reaching
        // 100 would be refused. The largest pair here is 35 and 35, so the order of typing does
        // not matter.
        Type(d, "UDLeftMa", std::to_string(m.Left).c_str());
        Type(d, "UDRightMa", std::to_string(m.Right).c_str());
        Type(d, "UDTopMa", std::to_string(m.Top).c_str());
        Type(d, "UDBotMa", std::to_string(m.Bottom).c_str());
        EXPECT_FALSE(Checked(d, "CBProp"));
        EXPECT_EQ(section->PrintMargins, m);
      }
      Control<QPushButton>(d, "BPrint").click();
    });
    ASSERT_EQ(paper.ended, 1);
    // Uses the margins left on the section, which in the first case are the ones computed by the
    // dialog.
    const TRect r = PrinterRectFromMargins(section->PrintMargins, paper.page.width(), paper.page.height());
    const TextLine printed = LowestTextLine(paper.page, QRect(r.Left, r.Top, r.Width(), r.Height()));
    ASSERT_GT(printed.Height(), 0);
    // A digit is about 0.7 of the font's size.
    const double points = printed.Height() / 0.7 / kDpi * 72;
    // At 300 dpi a digit 24 rows high gives 8.2 points and one of 34 rows gives 11.7, so the
    // accepted heights lie in about that range.
    if (c.sectionsShape) {
      EXPECT_GE(points, 8) << printed.Height() << " pixels at " << kDpi << " dpi";
      EXPECT_LE(points, 12) << printed.Height() << " pixels at " << kDpi << " dpi";
    }
    const double shape = static_cast<double>(printed.GlyphWidth()) / printed.Height();
    // The tolerance is relative, 15 % of the screen's ratio, because both glyphs are measured in
    // whole pixels.
    EXPECT_NEAR(shape, screenShape, 0.15 * screenShape) << "as on the screen, neither squashed nor stretched";
    // The loop variable is a reference into the array, so subtracting the array's start gives the
    // case's index for the file name. A copy would break this.
    testing::SaveScreenshot(paper.page.scaled(paper.page.size() / 4), QString("printed_page_%1").arg(&c - cases));
  }

  // The same page through Qt's printer into a PDF file: an A4 landscape sheet.
  SetPrinterService(nullptr);
  // The printer of the last case has gone out of scope by now; this returns to the fixture's own.
  const Finally back([&] { SetPrinterService(&printer); });
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string pdf = (dir.path() + "/labels.pdf").toStdString();
  files.AnswerFile(pdf);
  Open([&](QDialog& d) {
    auto& printers = Control<QComboBox>(d, "CBPrinters");
    const int last = printers.count() - 1;
    printers.setCurrentIndex(last);
    emit printers.activated(last);
    Control<QPushButton>(d, "BPrint").click();
  });
  QFile written(QString::fromStdString(pdf));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  const QByteArray bytes = written.readAll();
  const QRegularExpressionMatch box =
      QRegularExpression(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])").match(QString::fromLatin1(bytes));
  ASSERT_TRUE(box.hasMatch());
  // 297 mm is about 842 points and 210 mm about 595; two points are allowed for rounding.
  EXPECT_NEAR(box.captured(1).toDouble(), 297 / 25.4 * 72, 2) << "A4 across, in points";
  EXPECT_NEAR(box.captured(2).toDouble(), 210 / 25.4 * 72, 2);
}

// The preview opens over most of the screen, so that the page shows the section's
// labels at a readable size and in their screen shape.
TEST_F(PrintPreviewForm, OpensLargeEnoughToReadTheLabelsOnThePage) {
  const QSize designed(502, 392);
  // The expected size is nine tenths of the screen, rounded down: 1024 by 768 gives 921 by 691. On
  // the 500 by 380 screen that would be 450 by 342, less than the designed size, which itself does
  // not fit, so the whole screen is taken. An empty screen rectangle gives the designed size.
  const struct {
    QRect screen;
    QSize expected;
  } sizes[] = {
      {QRect(0, 0, 1024, 768), QSize(921, 691)},
      {QRect(1920, 0, 1920, 1040), QSize(1728, 936)},
      {QRect(0, 0, 640, 480), QSize(576, 432)},
      {QRect(0, 0, 500, 380), QSize(500, 380)},  // a tiny screen: as much as there is
      {QRect(), designed},
  };
  for (const auto& c : sizes) EXPECT_EQ(PreviewFormSize(designed, c.screen), c.expected) << c.screen.width();

  const QImage screen = section->grab().toImage();
  const TextLine shown = LowestTextLine(screen, screen.rect());
  Open([&](QDialog& d) {
    const QRect free = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(d.size(), PreviewFormSize(designed, free));
    // Lets waiting resize and layout events finish, so that the page is grabbed at its final size.
    QApplication::processEvents();
    auto& preview = static_cast<TChartPreview&>(d).PreviewPanel();
    const QImage page = preview.grab().toImage();
    const TRect m = preview.MarginsRect();
    // Two pixels are cut off on each side so that ink along the rectangle's edge is not taken for
    // the lowest line of text.
    const TextLine previewed = LowestTextLine(page, QRect(m.Left + 2, m.Top + 2, m.Width() - 4, m.Height() - 4));
    // Whole-number arithmetic: labels 10 pixels high on the screen must be at least 6 here.
    EXPECT_GE(previewed.Height(), shown.Height() * 6 / 10) << "readable: " << previewed.Height() << " pixels";
    const double shape = static_cast<double>(previewed.GlyphWidth()) / previewed.Height();
    const double screenShape = static_cast<double>(shown.GlyphWidth()) / shown.Height();
    // The tolerance is wider than for the printed page: on a glyph 5 pixels high a single pixel
    // already changes the ratio by about a fifth.
    EXPECT_NEAR(shape, screenShape, 0.25 * screenShape);
    testing::SaveScreenshot(d.grab().toImage(), "print_preview_opened");
  });
}

TEST_F(PrintPreviewForm, ChoosingAPrinterTakesItsOrientationAndItsPage) {
  // The first name equals the English caption of the print button, to catch a translation that
  // also reaches the list of printers.
  printer.names = {"Print", "A4 second"};
  editor_test::RussianChartScope russian;
  Open([&](QDialog& d) {
    auto& list = Control<QComboBox>(d, "CBPrinters");
    EXPECT_EQ(list.itemText(0), "Print");  // a name, not the caption "Печать"
    EXPECT_EQ(Control<QPushButton>(d, "BPrint").text().remove('&'), QStringLiteral("Печать"));
    printer.orientation = poPortrait;      // the next printer's
    list.setFocus();
    // A key press counts as the user's choice and makes the box send activated, so nothing has to
    // be emitted by hand here.
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(printer.index, 1);
    EXPECT_EQ(Control<TRadioGroup>(d, "Orientation").ItemIndex(), 0);
    // The margins are computed again for the portrait page, width and height exchanged.
    EXPECT_EQ(section->PrintMargins, ProportionalMargins(600, 400, 4961, 7016, 1));
  });
}

// A chart of several pages: the opener's navigator at the foot of the left column
// prints them.
class PagesNavigator : public TPreviewNavigator {
 public:
  using TPreviewNavigator::TPreviewNavigator;
  // The chart is only remembered for the test to compare; the navigator does not own it.
  void SetChart(TCustomVuzPanel* c) override { chart = c; }
  int PageCount() const override { return pages; }
  void PrintPages() override { ++printed; }
  TCustomVuzPanel* chart = nullptr;
  // With more than one page BPrint goes to PrintPages; with a single page the form prints through
  // the preview instead.
  int pages = 2;
  int printed = 0;
};

TEST_F(PrintPreviewForm, ANavigatorOfSeveralPagesPrintsThemAndAPageChangeRedrawsThePage) {
  // Built directly and not through Open, because the navigator's factory and the tag have to be
  // set before the form is shown.
  TChartPreview form;
  PagesNavigator* navigator = nullptr;
  // The form calls this to create the navigator under the parent it chooses. The assignment keeps
  // a pointer for the test, null until that has happened.
  form.NavigatorClass = [&](QWidget* parent) { return navigator = new PagesNavigator(parent); };
  form.SetTag(section.get());
  dialogs.Then([&](QDialog& d) {
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(form.Navigator(), navigator);
    EXPECT_EQ(navigator->chart, section.get());
    EXPECT_TRUE(Control<QWidget>(d, "Panel2").isAncestorOf(navigator));
    Control<QPushButton>(d, "BPrint").click();
    EXPECT_EQ(navigator->printed, 1);
    // The navigator replaced the ordinary print job and did not add to it.
    EXPECT_EQ(printer.begun, 0);
    navigator->pages = 1;
    Control<QPushButton>(d, "BPrint").click();
    EXPECT_EQ(navigator->printed, 1);
    EXPECT_EQ(printer.begun, 1);
    int passes = 0;
    form.PreviewPanel().OnAfterDraw = [&](TCustomVuzPanelExtended&) { ++passes; };
    form.PreviewPanel().grab();
    navigator->OnPageChanged();
    form.PreviewPanel().grab();
    // One pass for each grab: the page change makes the drawn page stale, so the second grab has
    // to draw it again.
    EXPECT_EQ(passes, 2);
  });
  RunModalDialog(form);
}

TEST_F(PrintPreviewForm, WithoutAChartItsControlsAreOffAndAChartInTheTagIsShown) {
  TChartPreview form;
  dialogs.Then([&](QDialog& d) {
    for (const char* name : {"CBProp", "Resolution", "GBMargins", "BPrint"}) EXPECT_FALSE(Enabled(d, name)) << name;
    // Setting up the printer needs no chart, so this button depends on the printer alone.
    EXPECT_TRUE(Enabled(d, "BSetupPrinter"));
  });
  RunModalDialog(form);
  // Set between two runs of the same form, so the chart must be taken from the tag at each showing
  // and not just the first.
  form.SetTag(section.get());
  dialogs.Then([&](QDialog& d) {
    EXPECT_EQ(form.PreviewPanel().Panel(), section.get());
    for (const char* name : {"CBProp", "Resolution", "GBMargins", "BPrint"}) EXPECT_TRUE(Enabled(d, name)) << name;
  });
  RunModalDialog(form);
}

TEST_F(PrintPreviewForm, ShowsItsTextsInEnglishAndInRussian) {
  // Kept outside the lambdas so that the screenshots can be saved after both dialogs have closed.
  QImage english, russian;
  Open([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Tarv Print Preview");
    EXPECT_EQ(Control<QPushButton>(d, "BPrint").text(), "&Print");
    EXPECT_EQ(Control<QCheckBox>(d, "CBProp").text(), "Proport&ional");
    EXPECT_EQ(Control<TRadioGroup>(d, "Orientation").title(), "Orien&tation:");
    english = d.grab().toImage();
  });
  {
    // The braces around it end the Russian texts before the rest of the test runs.
    editor_test::RussianChartScope russianTexts;
    Open([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Просмотр печати Tarv"));
      EXPECT_EQ(Control<QPushButton>(d, "BClose").text(), QStringLiteral("Закрыть"));
      EXPECT_EQ(Control<QGroupBox>(d, "GBMargins").title(), QStringLiteral("Поля (%)"));
      // The ampersand marks the shortcut letter; it is removed so that its place in the word does
      // not matter.
      EXPECT_EQ(Control<TRadioGroup>(d, "Orientation").Items()[1]->text().remove('&'),
                QStringLiteral("Альбомная"));
      EXPECT_EQ(Control<QCheckBox>(d, "CBProp").text().remove('&'), QStringLiteral("Пропорционально"));
      EXPECT_EQ(Control<QCheckBox>(d, "CheckBox1").text().remove('&'), QStringLiteral("Сглаживание"));
      EXPECT_EQ(Control<QPushButton>(d, "BReset").text().remove('&'), QStringLiteral("Сбросить поля"));
      for (const QLabel* label : d.findChildren<QLabel*>()) {
        // Three Latin letters in a row betray a label left untranslated, while short marks such as
        // "A4" pass.
        EXPECT_FALSE(label->text().contains(QRegularExpression("[A-Za-z]{3}"))) << label->text().toStdString();
      }
      russian = d.grab().toImage();
    });
  }
  testing::SaveScreenshot(english, "chart_editors_print_preview_english");
  testing::SaveScreenshot(russian, "chart_editors_print_preview_russian");
}

}  // namespace
}  // namespace tarv::chart

namespace tarv::chart {
namespace {

// A printer failure speaks the program's language, the printer named as it is.
TEST(PrinterFailureTexts, FollowTheProgramsLanguage) {
  // The language is shared by the whole program, so it is saved here and restored in the last
  // line. The checks between are EXPECTs, which do not return early, so that line is reached even
  // when one fails.
  const int saved = UiLanguage();
  struct Case {
    PrinterFailure failure;
    const char* russian;
    const char* english;
  };
  // The last text names no printer, although the loop passes a name for it as well.
  for (const Case& c : {Case{PrinterFailure::NoPageSize, "Принтер A4 не сообщает размер страницы.",
                             "The printer A4 gives no page size."},
                        Case{PrinterFailure::CannotStart, "Принтер A4 не смог начать печать.",
                             "The printer A4 could not start printing."},
                        Case{PrinterFailure::Stopped, "Принтер прекратил печать.", "The printer stopped printing."}}) {
    // The language is switched between two calls with the same arguments, so the text has to be
    // chosen at each call and not kept from the first.
    SetUiLanguage(kLanguageRussian);
    EXPECT_EQ(PrinterFailureText(c.failure, "A4"), c.russian);
    SetUiLanguage(kLanguageEnglish);
    EXPECT_EQ(PrinterFailureText(c.failure, "A4"), c.english);
  }
  // The PDF printer's name too.
  SetUiLanguage(kLanguageRussian);
  EXPECT_EQ(PdfPrinterName(), "Файл PDF");
  SetUiLanguage(kLanguageEnglish);
  EXPECT_EQ(PdfPrinterName(), "PDF file");
  SetUiLanguage(saved);
}

}  // namespace
}  // namespace tarv::chart
