/*
 * Checks how pictures are loaded, found and drawn, from single pictures up to the renderer of HTML
 * cell text. The helpers build the input: a GIF assembled byte by byte, one-colour PNG files in a
 * temporary directory, and white images with a set resolution. Most tests load such input, draw it
 * onto a white image and read single pixels just inside and just outside the expected edge. The
 * cache is searched by the ID that LoadFromSource leaves on a picture, the container by item name.
 * The last test joins these parts, letting the renderer load a picture into the cache while it
 * draws.
 */
#include "grid/html_pictures.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>

#include "grid/html_canvas.h"
#include "grid/theme_style.h"
#include "support/qt_fixtures.h"

namespace tarv::grid {
namespace {

// A 2 x 1 GIF with a white and black colour table and three 1 x 1 frames: white at
// (0, 0), black at (1, 0), black at (0, 0).
QByteArray ThreeFrameGif() {
  QByteArray g("GIF89a");
  // The explicit lengths are needed because these blocks contain zero bytes: an append without a
  // length would stop at the first one. A changed block needs its count changed too.
  g.append("\x02\x00\x01\x00\x80\x00\x00", 7);
  g.append("\xFF\xFF\xFF\x00\x00\x00", 6);
  const struct {
    char left;
    const char* lzw;  // one pixel of colour 0 or 1
  } frames[] = {{0, "\x02\x02\x44\x01\x00"}, {1, "\x02\x02\x4C\x01\x00"}, {0, "\x02\x02\x4C\x01\x00"}};
  for (const auto& f : frames) {
    g.append("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);
    g.append('\x2C');
    // A single char is appended as one byte even when it is 0, so frames at column 0 keep their
    // full length.
    g.append(f.left);
    g.append("\x00\x00\x00\x01\x00\x01\x00\x00", 8);
    g.append(f.lzw, 5);
  }
  g.append('\x3B');
  return g;
}

// Writes a one-colour PNG and returns its full path. The file lasts only as long as dir, so the
// directory must outlive each use of the path. Saving under a name already used replaces the file,
// which the file picture test relies on.
QString WritePng(const QTemporaryDir& dir, const char* name, int w, int h, QColor color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  const QString path = dir.filePath(name);
  // An ASSERT would not compile here, since it returns without a value from a function that must
  // return a QString.
  EXPECT_TRUE(image.save(path, "PNG"));
  return path;
}

// Qt stores resolution in dots per metre, so the DPI is divided by 0.0254 and rounded: 96 becomes
// 3780 and 192 becomes 7559.
QImage WhiteImage(int w, int h, int dpi = 96) {
  QImage image(w, h, QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  image.fill(Qt::white);
  return image;
}

TEST(HtmlPicture, AnimatedGifShowsTheChosenFrame) {
  THTMLPicture p;
  int changes = 0;
  int frameChanges = 0;
  p.OnChange = [&](THTMLPicture&) { ++changes; };
  p.OnFrameChange = [&](THTMLPicture&) { ++frameChanges; };
  p.LoadFromStream(ThreeFrameGif());
  EXPECT_FALSE(p.Empty());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(p.FrameCount(), 3);
  EXPECT_EQ(p.ScreenWidth(), 2);
  EXPECT_EQ(p.ScreenHeight(), 1);
  // The first frame covers only (0, 0). Nothing has painted (1, 0) yet, so the check only rules
  // out the black that the second frame brings.
  EXPECT_NE(p.Image().pixelColor(1, 0), QColor(Qt::black));

  // Frames count from 1: frame 2 is the one at column 1, as FrameLeft confirms below. Counted from
  // 0 it would be the third, whose left is 0.
  p.SetFrame(2);
  EXPECT_EQ(frameChanges, 1);
  EXPECT_EQ(p.FrameLeft(), 1);
  EXPECT_EQ(p.FrameTop(), 0);
  EXPECT_EQ(p.FrameWidth(), 1);
  EXPECT_EQ(p.FrameHeight(), 1);
  EXPECT_EQ(p.Image().pixelColor(1, 0), QColor(Qt::black));
  EXPECT_EQ(p.SaveToStream(), ThreeFrameGif());  // the stored bytes stay whole
}

TEST(HtmlPicture, LoadingErrors) {
  THTMLPicture p;
  // The error is caught by hand because its exact text is checked, not only its type.
  try {
    p.LoadFromStream(QByteArray("not a picture at all"));
    ADD_FAILURE() << "no error";
  } catch (const EHTMLPictureError& e) {
    EXPECT_STREQ(e.what(), "Could not load image. Invalid format");
  }
  EXPECT_TRUE(p.Empty());

  // A truncated GIF neither crashes nor counts as a picture.
  const QByteArray gif = ThreeFrameGif();
  // The cuts fall at different depths: 5 inside the signature, 12 before the colour table, 20 just
  // after the 19 bytes of header and table, 30 inside the first frame before its pixel data.
  for (int n : {5, 12, 20, 30}) {
    THTMLPicture cut;
    EXPECT_THROW(cut.LoadFromStream(gif.left(n)), EHTMLPictureError);
    EXPECT_TRUE(cut.Empty());
  }

  QTemporaryDir dir;
  QFile bad(dir.filePath("bad.png"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("garbage");
  bad.close();
  THTMLPicture fromFile;
  // Unlike LoadFromStream, LoadFromFile reports neither unreadable nor missing files by throwing;
  // the caller has to look at Empty().
  EXPECT_NO_THROW(fromFile.LoadFromFile(dir.filePath("bad.png").toStdString()));
  EXPECT_TRUE(fromFile.Empty());
  EXPECT_NO_THROW(fromFile.LoadFromFile(dir.filePath("missing.png").toStdString()));
  EXPECT_TRUE(fromFile.Empty());
}

TEST(HtmlPicture, SourcesOfFilesAndResources) {
  QTemporaryDir dir;
  const QString path = WritePng(dir, "Wide.png", 96, 10, Qt::red);
  for (const char* prefix : {"file://", "FILE://", "File://"}) {
    SCOPED_TRACE(prefix);
    THTMLPicture p;
    p.LoadFromSource(prefix + path.toStdString());
    EXPECT_FALSE(p.Empty());
    EXPECT_EQ(p.Width(), 96);
    EXPECT_EQ(p.Height(), 10);
    // The prefix is matched in any case, but the ID keeps the source exactly as it was passed.
    EXPECT_EQ(p.ID(), prefix + path.toStdString());
  }
  for (const char* source : {"RES://grid/ESGCHK05.png", "res://esgchk05.PNG"}) {
    SCOPED_TRACE(source);
    THTMLPicture p;
    p.LoadFromSource(source);
    EXPECT_FALSE(p.Empty());
    EXPECT_GT(p.Width(), 0);
  }
  // Remote sources are never fetched; the first one keeps the picture busy.
  THTMLPicture remote;
  remote.LoadFromSource("http://example.org/a.png");
  EXPECT_TRUE(remote.Empty());
  EXPECT_TRUE(remote.Busy());
  EXPECT_EQ(remote.ID(), "");
  // With asynchronous loading off, the same source still gives an empty picture, but its ID is set
  // at once instead of staying blank.
  THTMLPicture sync;
  sync.SetAsynchronous(false);
  sync.LoadFromSource("http://example.org/a.png");
  EXPECT_TRUE(sync.Empty());
  EXPECT_EQ(sync.ID(), "http://example.org/a.png");
}

TEST(HtmlPicture, NaturalSizeFollowsTheDeviceDpi) {
  QTemporaryDir dir;
  THTMLPicture p;
  p.LoadFromFile(WritePng(dir, "w.png", 96, 10, Qt::red).toStdString());
  EXPECT_EQ(p.Width(), 96);
  QImage target = WhiteImage(300, 40, 192);
  {
    QPainter painter(&target);
    // Without Stretch the rectangle gives only the position. At 192 DPI the 96 x 10 picture
    // doubles to 192 x 20 pixels, far beyond the 10 x 10 rectangle, so (191, 19) is its last red
    // pixel.
    p.Draw(painter, QRect(0, 0, 10, 10));
  }
  EXPECT_EQ(target.pixelColor(191, 19), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(192, 5), QColor(Qt::white));
  EXPECT_EQ(target.pixelColor(5, 20), QColor(Qt::white));

  p.Stretch = true;
  QImage stretched = WhiteImage(300, 40);
  {
    QPainter painter(&stretched);
    // Stretched, the picture fills the rectangle exactly: 20 pixels from 10 end at 29, and 30 is
    // white again.
    p.Draw(painter, QRect(10, 10, 20, 20));
  }
  EXPECT_EQ(stretched.pixelColor(29, 29), QColor(Qt::red));
  EXPECT_EQ(stretched.pixelColor(30, 15), QColor(Qt::white));
}

TEST(HtmlPictureCache, FindsTheFirstPictureOfAnId) {
  QTemporaryDir dir;
  const std::string a = "file://" + WritePng(dir, "a.png", 4, 4, Qt::red).toStdString();
  const std::string b = "file://" + WritePng(dir, "b.png", 8, 8, Qt::blue).toStdString();
  THTMLPictureCache cache;
  EXPECT_EQ(cache.FindPicture(a), nullptr);
  THTMLPicture* first = cache.AddPicture();
  first->LoadFromSource(a);
  THTMLPicture* second = cache.AddPicture();
  second->LoadFromSource(a);
  THTMLPicture* third = cache.AddPicture();
  third->LoadFromSource(b);
  EXPECT_EQ(cache.FindPicture(a), first);
  EXPECT_EQ(cache.FindPicture(b), third);
  // A picture loaded from another source gives its old ID to the next holder.
  first->LoadFromSource(b);
  EXPECT_EQ(cache.FindPicture(a), second);
  // Both first and third now hold b. The search follows the order of adding, so first wins
  // although it was loaded later.
  EXPECT_EQ(cache.FindPicture(b), first);
  EXPECT_EQ(cache.Count(), 3);
}

TEST(PictureContainer, FindsByUpperCasedName) {
  QTemporaryDir dir;
  TPictureContainer container;
  TPictureItem& other = container.Items().Add();
  // This reference is used again after two more items are added, so the collection must not move
  // its items when it grows.
  other.SetName("other");
  TPictureItem& logo = container.Items().Add();
  logo.SetName("logo");
  logo.Tag = 7;
  logo.Picture().LoadFromFile(WritePng(dir, "l.png", 5, 3, Qt::green).toStdString());
  TPictureItem& again = container.Items().Add();
  again.SetName("Logo");
  // Item names are upper-cased for the comparison, so both "logo" and "Logo" match; the earlier
  // item wins.
  EXPECT_EQ(container.FindPicture("LOGO"), &logo.Picture());
  EXPECT_EQ(container.FindPicture("logo"), nullptr);  // callers pass upper case
  EXPECT_EQ(container.FindPicture("NONE"), nullptr);
  // Renaming the item at index 0 puts a match ahead of logo, so the lookup must follow the current
  // names.
  other.SetName("LOGO");
  EXPECT_EQ(container.FindPicture("LOGO"), &other.Picture());

  TPictureContainer copy;
  copy.SetItems(container.Items());
  ASSERT_EQ(copy.Items().Count(), 3);
  EXPECT_EQ(copy.Items().Items(1).Name(), "logo");
  EXPECT_EQ(copy.Items().Items(1).Tag, 7);
  EXPECT_EQ(copy.Items().Items(1).Picture().Width(), 5);
  // The copy owns a picture of its own rather than sharing the one in the source container.
  EXPECT_NE(&copy.Items().Items(1).Picture(), &logo.Picture());
}

TEST(FilePicture, SizeErrorsAndStretchedDrawing) {
  QTemporaryDir dir;
  const QString path = WritePng(dir, "cell.png", 30, 20, Qt::blue);
  TFilePicture f;
  f.SetFilename(path.toStdString());
  EXPECT_EQ(f.Width(), 30);
  EXPECT_EQ(f.Height(), 20);
  QImage target = WhiteImage(100, 100);
  {
    QPainter painter(&target);
    // A file picture fills the rectangle without any Stretch setting: 60 x 50 from (10, 10) ends
    // at (69, 59).
    f.Draw(painter, QRect(10, 10, 60, 50));
  }
  EXPECT_EQ(target.pixelColor(10, 10), QColor(Qt::blue));
  EXPECT_EQ(target.pixelColor(69, 59), QColor(Qt::blue));
  EXPECT_EQ(target.pixelColor(70, 30), QColor(Qt::white));

  // The picture follows the file when it changes.
  WritePng(dir, "cell.png", 30, 20, Qt::red);
  {
    QFile touched(path);
    ASSERT_TRUE(touched.open(QIODevice::ReadWrite));
    // The new file has the same name and size, and both writes may fall within one tick of the
    // file clock. Moving the time 10 seconds ahead makes the change certain to show.
    touched.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
  }
  {
    QPainter painter(&target);
    f.Draw(painter, QRect(10, 10, 60, 50));
  }
  EXPECT_EQ(target.pixelColor(40, 40), QColor(Qt::red));

  TFilePicture copy;
  copy.Assign(f);
  EXPECT_EQ(copy.Filename(), f.Filename());
  EXPECT_EQ(copy.Width(), 30);

  QFile bad(dir.filePath("bad.png"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("garbage");
  bad.close();
  TFilePicture unreadable;
  // Here a bad or missing file does throw, in contrast to THTMLPicture::LoadFromFile.
  EXPECT_THROW(unreadable.SetFilename(dir.filePath("bad.png").toStdString()), EHTMLPictureError);
  EXPECT_THROW(unreadable.SetFilename(dir.filePath("missing.png").toStdString()), EHTMLPictureError);
}

// The renderer on a real painter: text, a picture from the cache at 192 DPI and a
// checked check box.
TEST(HtmlCanvas, DrawsRunsPicturesAndControls) {
  QTemporaryDir dir;
  const QString path = WritePng(dir, "p.png", 96, 8, Qt::red);
  QImage target = WhiteImage(400, 80, 192);
  QWidget host;
  ThemeStyle theme(host);
  THTMLPictureCache cache;
  {
    QPainter painter(&target);
    // The measurer is given the target image, so the canvas works at its 192 DPI rather than the
    // screen's.
    QtHtmlMeasurer measurer(testing::FixedFont(), &target);
    QtHtmlCanvas canvas(painter, measurer, &theme, host.palette());
    canvas.Font.Name = "DejaVu Sans";
    canvas.Font.Color = clBlack;
    EXPECT_EQ(canvas.PixelsPerInch, 192);
    std::string anchor;
    int xSize = 0;
    int ySize = 0;
    TRect controlRect;
    std::string id, value, type;
    const std::string text = "<IMG SRC=\"file://" + path.toStdString() +
                             "\"><CONTROL TYPE=\"CHECK\" ID=\"c\" VALUE=\"true\"><BR>A&B";
    DrawHtmlCellText(canvas, text, {0, 0, 400, 80}, nullptr, 0, 0, 1, false, false, true, true, false, clBlue,
                     clGray, anchor, xSize, ySize, controlRect, id, value, type, &cache, nullptr, nullptr);
    // The width is that of the first line, the wider of the two: 96 pixels doubled, plus 16 for
    // the box.
    EXPECT_EQ(xSize, 192 + 16);  // the picture at twice its size, then the box
    // The cache started empty, so drawing itself added the picture.
    EXPECT_EQ(cache.Count(), 1);
  }
  EXPECT_EQ(target.pixelColor(10, 5), QColor(Qt::red));
  EXPECT_EQ(target.pixelColor(192, 5), QColor(Qt::red));
  int dark = 0;
  for (int y = 16; y < 80; ++y) {
    // Stopping at x = 100 keeps the check box, which follows the 192-pixel picture, out of the
    // count.
    for (int x = 0; x < 100; ++x) dark += target.pixelColor(x, y).lightness() < 128;
  }
  EXPECT_GT(dark, 20);  // the text of the second line
  testing::SaveScreenshot(target, "html_canvas");
}

}  // namespace
}  // namespace tarv::grid
