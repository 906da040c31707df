/*
 * Opens the brush dialog through EditChartBrush and checks the edited brush from inside a scripted
 * step, since the dialog changes the brush while it is still open. The fixture queues the step
 * first, then makes the modal call, and the step has to close the dialog for the call to return.
 * Row numbers in the style list equal style values: the named platform styles fill rows 0 to 7 and
 * the patterns follow from row 8. The later tests leave the dialog aside and check the pattern
 * bitmaps themselves, then how a canvas tiles one of them in the brush colour.
 */
#include "chart_editors/brush_dialog.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <optional>
#include <set>

#include "chart/qpainter_canvas.h"
#include "chart_editors/core/editor_rules.h"
#include "editor_fixtures.h"
#include "support/qt_fixtures.h"
#include "support/temp_dir.h"
#include "widgets/picture.h"
#include "widgets/toolkit_errors.h"

namespace tarv::chart {
namespace {

using editor_test::Control;

using CountedBrush = editor_test::Counted<TChartBrush>;

// Pattern k as a brush holds it.
TPicture PatternPictureOf(int k) {
  TPicture p = PictureFromImage(TBrushDialog::PatternBitmap(k)->Image());
  p.SetTransparent(true);
  return p;
}

class BrushDialog : public editor_test::EditorScripts {
 protected:
  // EditChartBrush on the brush, through the given step.
  bool Edit(ScriptedDialogs::Step step) {
    // The step has to be queued before the modal call below, because that call returns only once
    // the step has closed the dialog. Its result is true after an accepted dialog and false after
    // a cancelled one.
    dialogs.Then(std::move(step));
    return EditChartBrush(nullptr, counted.look);
  }
  static void ClickRow(QDialog& d, int row) {
    auto& list = Control<QListWidget>(d, "LStyle");
    // visualItemRect gives viewport coordinates, so the click goes to the viewport and not to the
    // list widget.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(row)).center());
  }
  CountedBrush counted;
};

TEST_F(BrushDialog, AClearBrushOpensOnNoneWithTheColourButtonDisabledUntilCross) {
  counted.look.SetStyle(bsClear);
  Edit([&](QDialog& d) {
    auto& list = Control<QListWidget>(d, "LStyle");
    auto& color = Control<TButtonColor>(d, "BColor");
    ASSERT_EQ(list.count(), 43);
    // Row 1 is bsClear, whose text is "None"; a clear brush paints no colour, so the colour button
    // stays disabled until another style is picked.
    EXPECT_EQ(list.currentRow(), 1);
    EXPECT_EQ(list.currentItem()->text(), "None");
    EXPECT_EQ(color.text(), "&Color...");
    EXPECT_FALSE(color.isEnabled());
    ClickRow(d, bsCross);
    EXPECT_EQ(counted.look.Style(), bsCross);
    EXPECT_TRUE(color.isEnabled());
    d.accept();
  });
}

TEST_F(BrushDialog, APatternItemSetsItsStyleAndBitmapAndAPlatformStyleDropsIt) {
  EXPECT_TRUE(Edit([&](QDialog& d) {
    auto& list = Control<QListWidget>(d, "LStyle");
    // Row 8 is the first pattern row; pattern rows carry no text.
    EXPECT_TRUE(list.item(8)->text().isEmpty());
    ClickRow(d, 8);
    EXPECT_EQ(counted.look.Style(), 8);
    ASSERT_TRUE(counted.look.HasImage());
    // Pattern numbers are zero-based and start at row 8, so row 8 gives pattern 0 and the last of
    // the 43 rows, row 42, gives pattern 42 - 8 = 34.
    EXPECT_EQ(counted.look.Image(), PatternPictureOf(0));
    EXPECT_EQ(Control<QPushButton>(d, "Button1").text(), "Clea&r");
    ClickRow(d, 42);
    EXPECT_EQ(counted.look.Style(), 42);
    EXPECT_EQ(counted.look.Image(), PatternPictureOf(34));
    // A platform style has no bitmap, so choosing one drops the pattern's image and the image
    // button turns from clearing back to browsing.
    ClickRow(d, bsSolid);
    EXPECT_EQ(counted.look.Style(), bsSolid);
    EXPECT_FALSE(counted.look.HasImage());
    EXPECT_EQ(Control<QPushButton>(d, "Button1").text(), "B&rowse...");
    QTest::mouseClick(&Control<QPushButton>(d, "Button2"), Qt::LeftButton);
  }));
  EXPECT_EQ(counted.look.Style(), bsSolid);
}

TEST_F(BrushDialog, ABrushWithAPictureOpensWithNoItemSelected) {
  // A picture that came from none of the listed styles matches no row, hence the current row of -1
  // below.
  const TPicture picture(Bitmap32(4, 4, 0xFF00FF00u));
  counted.look.SetImage(&picture);
  Edit([&](QDialog& d) {
    EXPECT_EQ(Control<QListWidget>(d, "LStyle").currentRow(), -1);
    EXPECT_EQ(Control<QPushButton>(d, "Button1").text(), "Clea&r");
    d.accept();
  });
}

TEST_F(BrushDialog, CancelAndTheTitleBarRestoreStyleColourAndPicture) {
  const TPicture picture(Bitmap32(2, 2, 0xFF0000FFu));
  // Both ways of leaving without accepting run from the same starting brush, which is set up
  // afresh in each pass: first the Cancel button, then the window's close.
  for (const bool titleBar : {false, true}) {
    counted.look.SetStyle(bsDiagCross);
    counted.look.SetColor(clRed);
    counted.look.SetImage(&picture);
    // Queued before the dialog opens, because the click on BColor asks for a colour.
    colors.AnswerColor(clLime);
    EXPECT_FALSE(Edit([&](QDialog& d) {
      // The three actions move style, colour and picture away from their starting values: row 9
      // replaces the picture with a pattern, and bsHorizontal then removes that one. The restore
      // is therefore tested on a brush that differs in all three.
      ClickRow(d, 9);
      Control<TButtonColor>(d, "BColor").click();
      ClickRow(d, bsHorizontal);
      EXPECT_EQ(counted.look.Color(), clLime);
      EXPECT_FALSE(counted.look.HasImage());
      if (titleBar) {
        d.close();
      } else {
        QTest::mouseClick(&Control<QPushButton>(d, "Button3"), Qt::LeftButton);
      }
    }));
    EXPECT_EQ(counted.look.Style(), bsDiagCross) << titleBar;
    EXPECT_EQ(counted.look.Color(), clRed) << titleBar;
    ASSERT_TRUE(counted.look.HasImage()) << titleBar;
    EXPECT_EQ(counted.look.Image(), picture) << titleBar;
  }
}

TEST_F(BrushDialog, TheImageButtonLoadsAPictureFileAndClearsItAgain) {
  tarv::testing::TempDir dir;
  // The 3 by 2 size and the uneven colour identify the file once loaded: 10, 20, 30 is 0A, 14, 1E
  // in hexadecimal, which with full alpha gives the pixel 0xFF0A141E.
  QImage file(3, 2, QImage::Format_RGB32);
  file.fill(QColor(10, 20, 30));
  const std::string path = (dir.path() / "p.png").string();
  ASSERT_TRUE(file.save(QString::fromStdString(path)));
  // Two answers serve three clicks: the first click loads the file, the second clears the picture
  // without asking, and the third gets the cancel. That is why two requests are counted at the
  // end.
  files.AnswerFile(path).AnswerCancel();
  counted.look.SetStyle(bsCross);
  Edit([&](QDialog& d) {
    auto& image = Control<QPushButton>(d, "Button1");
    EXPECT_TRUE(d.rect().contains(Control<QGroupBox>(d, "GroupBox2").geometry()));
    image.click();
    ASSERT_TRUE(counted.look.HasImage());
    EXPECT_EQ(counted.look.Image().Width(), 3);
    EXPECT_EQ(counted.look.Image().Bitmap().Pixel(0, 0), 0xFF0A141Eu);
    // Loading a picture leaves the style and the selected row as they were, unlike opening the
    // dialog on a brush that already has a picture.
    EXPECT_EQ(Control<QListWidget>(d, "LStyle").currentRow(), bsCross);
    EXPECT_EQ(image.text(), "Clea&r");
    image.click();
    EXPECT_FALSE(counted.look.HasImage());
    EXPECT_EQ(image.text(), "B&rowse...");
    image.click();  // the file dialog cancelled: nothing
    EXPECT_FALSE(counted.look.HasImage());
    d.accept();
  });
  ASSERT_EQ(files.requests().size(), 2u);
  EXPECT_EQ(files.requests()[0].Kind, FileDialogKind::Open);
}

TEST_F(BrushDialog, APictureFileThatCannotBeReadIsReportedAndChangesNothing) {
  tarv::testing::TempDir dir;
  const std::string path = dir.Write("bad.png", "not a picture").string();
  files.AnswerFile(path);
  std::string reported;
  // The reporter captures a local string by reference, so the previous one has to be put back
  // before this test returns; otherwise a later report would write to a dead object.
  TErrorReporter previous =
      SetErrorReporter([&](QWidget*, const std::string& message) { reported = message; });
  Edit([&](QDialog& d) {
    Control<QPushButton>(d, "Button1").click();
    d.accept();
  });
  SetErrorReporter(previous);
  EXPECT_NE(reported.find("bad.png"), std::string::npos);
  EXPECT_FALSE(counted.look.HasImage());
}

TEST_F(BrushDialog, ShowsItsTextsInEnglishAndInRussian) {
  counted.look.SetStyle(10);
  counted.look.SetColor(clNavy);
  QImage english, russian;
  Edit([&](QDialog& d) {
    EXPECT_EQ(d.windowTitle(), "Pattern Color Editor");
    english = d.grab().toImage();
    d.reject();
  });
  {
    // The Russian texts apply while this object lives, so the second dialog is opened inside the
    // block.
    editor_test::RussianChartScope russianTexts;
    Edit([&](QDialog& d) {
      EXPECT_EQ(d.windowTitle(), QStringLiteral("Редактор цвета узора"));
      EXPECT_EQ(Control<QListWidget>(d, "LStyle").item(1)->text(), QStringLiteral("Нет"));
      EXPECT_EQ(Control<QPushButton>(d, "Button3").text(), QStringLiteral("Отмена"));
      EXPECT_EQ(Control<QPushButton>(d, "Button1").text(), QStringLiteral("&Обзор..."));
      russian = d.grab().toImage();
      d.reject();
    });
  }
  tarv::testing::SaveScreenshot(english, "chart_editors_brush_dialog");
  tarv::testing::SaveScreenshot(russian, "chart_editors_brush_dialog_russian");
}

// Every style's name shows whole in the list, beside its sample and inside the
// list's scroll bar, in either language; the buttons and the image group stay
// right of the list and inside the dialog.
TEST_F(BrushDialog, EveryStyleNameShowsWholeInEitherLanguage) {
  for (bool russian : {false, true}) {
    SCOPED_TRACE(russian ? "Russian" : "English");
    // An optional lets the language scope start in the second pass alone and end with that pass.
    std::optional<editor_test::RussianChartScope> texts;
    if (russian) texts.emplace();
    Edit([&](QDialog& d) {
      auto& list = Control<QListWidget>(d, "LStyle");
      ASSERT_EQ(list.count(), 43);
      EXPECT_EQ(list.item(bsBDiagonal)->text(), russian ? QStringLiteral("Обратная диагональ") : "Back Diagonal");
      for (int i = 0; i < list.count(); ++i) {
        const QString text = list.item(i)->text();
        if (text.isEmpty()) continue;
        const QRect item = list.visualItemRect(list.item(i));
        // The name is taken to start 22 pixels into the item, after the sample. A name 120 pixels
        // wide in an item at 0 thus needs a viewport of at least 142, and the viewport's width
        // already leaves out the scroll bar.
        EXPECT_LE(item.left() + 22 + list.fontMetrics().horizontalAdvance(text), list.viewport()->width())
            << text.toStdString();
      }
      for (const char* name : {"BColor", "Button2", "Button3", "GroupBox2"}) {
        const QWidget& w = Control<QWidget>(d, name);
        // QRect's right() is the last pixel inside the rectangle, so a strictly greater x means no
        // overlap with the list.
        EXPECT_GT(w.x(), list.geometry().right()) << name;
        EXPECT_LE(w.geometry().right(), d.width()) << name;
      }
      d.reject();
    });
  }
}

// ---- Pattern bitmaps.

TEST(PatternBitmaps, FortyNineOfTheirSizesAndPalettesAllDifferentWithWhiteTransparent) {
  std::set<std::vector<QRgb>> seen;
  for (int k = 0; k < kPatternBitmapCount; ++k) {
    TBitmap bitmap;
    LoadBrushPatternBitmap(k, bitmap);
    // Sizes are looked up by a one-based number, while bitmaps are loaded by a zero-based one.
    const PatternBitmapSpec spec = PatternBitmapSize(k + 1);
    const QImage& image = bitmap.Image();
    EXPECT_EQ(image.width(), spec.width) << k;
    EXPECT_EQ(image.height(), spec.height) << k;
    EXPECT_EQ(image.colorCount(), spec.colors) << k;
    EXPECT_EQ(bitmap.TransparentMode(), tmFixed);
    EXPECT_EQ(bitmap.TransparentColor(), clWhite);
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(rgb.pixel(0, rgb.height() - 1) & 0xFFFFFFu, 0xFFFFFFu) << k;
    std::vector<QRgb> pixels;
    int ink = 0;
    for (int y = 0; y < rgb.height(); ++y) {
      for (int x = 0; x < rgb.width(); ++x) {
        pixels.push_back(rgb.pixel(x, y));
        ink += (rgb.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu;
      }
    }
    EXPECT_GT(ink, 0) << k;
    // insert reports false when an equal pixel sequence is already in the set, which exposes two
    // identical patterns.
    EXPECT_TRUE(seen.insert(pixels).second) << "pattern " << k << " repeats another";
  }
}

TEST(PatternBitmaps, APatternBeyondTheLastIsAMissingResource) {
  TBitmap bitmap;
  EXPECT_THROW(LoadBrushPatternBitmap(49, bitmap), EResNotFound);
  EXPECT_THROW(LoadBrushPatternBitmap(-1, bitmap), EResNotFound);
  try {
    // Loaded once more because EXPECT_THROW discards the exception and its message is needed here.
    // The name in it is one-based: index 49 asks for BBitmap50.
    LoadBrushPatternBitmap(49, bitmap);
  } catch (const EResNotFound& e) {
    EXPECT_STREQ(e.what(), "Resource BBitmap50 not found");
  }
  QImage image;
  // The image variant signals a missing pattern by its result instead of throwing, and leaves the
  // image null.
  EXPECT_FALSE(LoadBrushPatternImage(49, image));
  EXPECT_TRUE(image.isNull());
}

TEST(PatternBitmaps, TheCanvasPaintsAPatternBrushInTheBrushColourOverWhatIsThere) {
  // 24 by 16 holds three by two copies of the 8 by 8 pattern, so the repeat is tested in both
  // directions.
  QImage target = tarv::testing::Canvas(24, 16, QColor(0x33, 0x33, 0x33));
  QPainterCanvas canvas;
  canvas.SetBuffered(false);
  canvas.PrepareFrame(&target, nullptr, false, {0, 0, 24, 16});
  TChartBrush brush;
  brush.SetStyle(bsFirstPattern);
  canvas.SetPen(PenState{clBlack, psClear});
  canvas.UseBrush(brush, clRed);
  canvas.FillRect({0, 0, 24, 16});
  canvas.FlushBuffer(nullptr);

  const QImage pattern = TBrushDialog::PatternBitmap(0)->Image().convertToFormat(QImage::Format_RGB32);
  int red = 0;
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 24; ++x) {
      // Tiling starts at the target's origin: pixel (10, 9) takes pattern pixel (2, 1). A
      // non-white pattern pixel paints red, and a white one lets the grey background through.
      const bool set = (pattern.pixel(x % 8, y % 8) & 0xFFFFFFu) != 0xFFFFFFu;
      const QColor expected = set ? QColor(Qt::red) : QColor(0x33, 0x33, 0x33);
      ASSERT_EQ(target.pixelColor(x, y), expected) << x << "," << y;
      red += set;
    }
  }
  // Guards against a blank pattern, for which an untouched target would pass the loop.
  EXPECT_GT(red, 0);
}

}  // namespace
}  // namespace tarv::chart
