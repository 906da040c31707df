/*
 * Checks how pictures and their graphics are registered, stored, copied and loaded. A stream
 * writes a picture as a length byte, the class name and the graphic's own bytes; on loading, the
 * name is looked up in the format registry to find the class that reads the rest. Most of the
 * stream tests therefore save or write bytes, load them into a second picture and compare. Failure
 * tests also check that the target keeps the graphic it had. Small drawings made by the helpers
 * supply known sizes and colours.
 */
#include "widgets/picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <string>

#include "platform/dib_codec.h"
#include "platform/file_io.h"
#include "support/language_guard.h"
#include "support/qt_fixtures.h"
#include "widgets/file_formats.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

// Three pixels wide and two high, which is where the width of 3 in later checks comes from.
QImage Strip() {
  // Red, green, blue, the bottom-left pixel magenta.
  return testing::FromRows({"RGB", "MRB"}, {{'R', Qt::red}, {'G', Qt::green}, {'B', Qt::blue}, {'M', Qt::magenta}});
}

// The rectangle starts at (2, 3) and not at the origin, so a test can tell the size of the drawn
// area from its far corner.
QPicture Drawing() {
  QPicture pic;
  QPainter p(&pic);
  p.fillRect(QRect(2, 3, 8, 5), Qt::darkCyan);
  // The recording has to be ended before the picture is copied or returned, otherwise its data is
  // not complete.
  p.end();
  return pic;
}

// The picture takes over the graphic; the caller's pointer is empty afterwards.
TPicture PictureOf(std::unique_ptr<TGraphic> graphic) {
  TPicture picture;
  picture.SetGraphic(std::move(graphic));
  return picture;
}

TEST(FileFormats, TheRegistryStartsWithItsFourKindsInOrder) {
  const TabcFileFormatsList list;
  const auto& f = list.Formats();
  ASSERT_EQ(f.size(), 4u);
  const char* ext[] = {"wmf", "emf", "ico", "bmp"};
  const char* desc[] = {"Metafiles", "Enhanced Metafiles", "Icons", "Bitmaps"};
  // Classes are compared by address. Both metafile extensions share one class, so the name alone
  // does not tell which extension a picture came from.
  const TGraphicClass* cls[] = {&TMetafile::StaticClass(), &TMetafile::StaticClass(), &TIcon::StaticClass(),
                                &TBitmap::StaticClass()};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(f[i].extension, ext[i]);
    EXPECT_EQ(f[i].description, desc[i]);
    EXPECT_EQ(f[i].graphicClass, cls[i]);
    EXPECT_EQ(f[i].descriptionResId, 0);
  }
}

TEST(FileFormats, ClassNamesAreFoundExactlyAndTheLastAddedWins) {
  TabcFileFormatsList list;
  const std::pair<const char*, const TGraphicClass*> cases[] = {
      {"TIcon", &TIcon::StaticClass()},         {"ticon", nullptr}, {"TICON", nullptr},
      {"TBitmap", &TBitmap::StaticClass()},     {"TMetafile", &TMetafile::StaticClass()},
      {"TFoo", nullptr},                        {"", nullptr},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(list.FindClassName(name), expected) << name;

  // Static, because the list hands back the address of this very object. Its name equals that of a
  // built-in class, so the lookup has to choose between the two, and the later entry wins.
  static const TGraphicClass other{"TBitmap", [] { return std::unique_ptr<TGraphic>(std::make_unique<TIcon>()); }};
  list.Add("DIB", "Device independent bitmaps", other, 7);
  // Add() was given "DIB": extensions are stored in lower case.
  EXPECT_EQ(list.Formats().back().extension, "dib");
  EXPECT_EQ(list.Formats().back().descriptionResId, 7);
  EXPECT_EQ(list.FindClassName("TBitmap"), &other);
  EXPECT_EQ(FileFormatsList().FindClassName("TBitmap"), &TBitmap::StaticClass());  // the process's is apart
}

TEST(PictureStream, AnEmptyPictureIsOneZeroByteAndLoadingItEmptiesTheTarget) {
  TSmallPictureStream stream;
  stream.Save(TPicture());
  // The zero is the length byte of an absent class name, and nothing follows it. The string is
  // built with a count because a plain literal would end at the zero.
  EXPECT_EQ(stream.Memory(), std::string(1, '\0'));
  EXPECT_EQ(stream.Capacity(), 16u);

  TPicture target = PictureOf(std::make_unique<TBitmap>(Strip()));
  int changes = 0;
  target.SetOnChange([&] { ++changes; });
  // Load() starts at the beginning by itself, so nothing has to rewind the stream after Save().
  stream.Load(target);
  EXPECT_EQ(target.Graphic(), nullptr);
  EXPECT_EQ(changes, 1);
}

TEST(PictureStream, EveryKindComesBackThroughItsName) {
  std::vector<TPicture> pictures;
  pictures.push_back(PictureOf(std::make_unique<TBitmap>(Strip())));
  pictures.push_back(PictureOf(std::make_unique<TIcon>(Strip())));
  pictures.push_back(PictureOf(std::make_unique<TMetafile>(Drawing())));
  pictures.push_back(PictureOf(std::make_unique<TBitmap>()));  // an empty graphic keeps its kind
  for (const TPicture& original : pictures) {
    const std::string name = original.Graphic()->ClassName();
    SCOPED_TRACE(name);
    TSmallPictureStream stream;
    stream.Save(original);
    // Stops the test before substr() is given a start beyond the end, which would throw.
    ASSERT_GE(stream.Size(), 1 + name.size());
    // For "TBitmap" byte 0 is 7, bytes 1 to 7 are the name and the graphic's data begins at byte
    // 8.
    EXPECT_EQ(static_cast<unsigned char>(stream.Memory()[0]), name.size());
    EXPECT_EQ(stream.Memory().substr(1, name.size()), name);
    EXPECT_EQ(stream.Memory().substr(1 + name.size()), original.Graphic()->SaveToBytes());

    TPicture back;
    stream.Load(back);
    ASSERT_NE(back.Graphic(), nullptr);
    EXPECT_EQ(back.Graphic()->ClassName(), name);
    EXPECT_EQ(back.Width(), original.Width());
    EXPECT_EQ(back.Height(), original.Height());
    // Loading must use up the whole stream, as the data carries no length of its own.
    EXPECT_EQ(stream.Position(), stream.Size());
    // The two images share their pixels until the painters write to them, so each drawing lands in
    // its own copy. The canvas has room for the 8 x 5 drawing at (1, 1).
    QImage a = testing::Canvas(12, 10, Qt::white), b = a;
    QPainter pa(&a), pb(&b);
    original.Graphic()->Draw(pa, 1, 1);
    back.Graphic()->Draw(pb, 1, 1);
    pa.end();
    pb.end();
    EXPECT_EQ(a, b);
  }
}

TEST(PictureStream, AClassMissingFromTheRegistryFailsNamingIt) {
  TSmallPictureStream stream;
  // One length byte and four letters make the 5 given to the string; the name is well formed and
  // just not registered.
  stream.Write(std::string("\x04TFoo", 5) + "data");
  TPicture target = PictureOf(std::make_unique<TBitmap>(Strip()));
  try {
    stream.Load(target);
    FAIL() << "no error";
  } catch (const EClassNotFound& e) {
    EXPECT_STREQ(e.what(),
                 "Graphic Class \"TFoo\" needs to be registered with the abcFileFormatsList in unit abcgreg");
  }
  EXPECT_EQ(target.Width(), 3);  // unchanged
}

TEST(PictureStream, DataThatCannotBeReadLeavesThePictureAsItWas) {
  struct Case {
    std::string bytes;
    std::string message;
  };
  // The counts are explicit because the icon's data ends in a zero byte that a plain literal would
  // lose. The cases fail at successive stages: no length byte, a name of 7 with 4 letters present,
  // then complete names whose data is too short or unreadable. In the bitmap case 1 + 7 + 2 = 10
  // leaves 2 bytes of data.
  const std::vector<Case> cases = {
      {"", "Stream read error"},
      {std::string("\x07TBit", 5), "Stream read error"},
      {std::string("\x07TBitmapBM", 10), "Bitmap image is not valid: the file holds 2 bytes, its header needs 14"},
      {std::string("\x05TIcon\x01\x00", 8), "Icon image is not valid: the file holds 2 bytes, its header needs 6"},
      {std::string("\x09TMetafilenot a picture", 23),
       "Metafile is not valid: its data has no readable header or a wrong checksum"},
  };
  for (const Case& c : cases) {
    TSmallPictureStream stream;
    stream.Write(c.bytes);
    TPicture target = PictureOf(std::make_unique<TBitmap>(Strip()));
    try {
      stream.Load(target);
      ADD_FAILURE() << "no error for " << c.message;
    } catch (const std::exception& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // Checking the kind first keeps the next line from using a null bitmap, and shows that the old
    // graphic was not swapped for a half-read one.
    ASSERT_NE(target.Bitmap(), nullptr);
    EXPECT_EQ(target.Bitmap()->Image(), Strip());
  }
}

TEST(PictureStream, SavingAgainEndsTheStreamWithTheNewPicture) {
  // A shorter picture saved over a longer one: the tail of the old one must not
  // become part of the new one's data.
  TSmallPictureStream stream;
  stream.Save(PictureOf(std::make_unique<TBitmap>(QImage(40, 40, QImage::Format_RGB32))));
  const TPicture drawing = PictureOf(std::make_unique<TMetafile>(Drawing()));
  stream.Save(drawing);
  // One length byte, the nine letters of "TMetafile" and the data; any byte left over from the
  // larger bitmap would make the size differ.
  EXPECT_EQ(stream.Size(), 1 + 9 + drawing.Graphic()->SaveToBytes().size());
  TPicture back;
  stream.Load(back);
  EXPECT_EQ(back.Width(), 8);
}

TEST(PictureStream, LongClassNamesAreCutTo63Characters) {
  class Long final : public TGraphic {
   public:
    const TGraphicClass& Class() const override {
      // The class record keeps a pointer into this string, so the string must be made first and
      // last as long as the record.
      static const std::string name(80, 'L');
      static const TGraphicClass cls{name.c_str(), [] { return std::unique_ptr<TGraphic>(std::make_unique<Long>()); }};
      return cls;
    }
    bool Empty() const override { return true; }
    int Width() const override { return 0; }
    int Height() const override { return 0; }
    void Draw(QPainter&, int, int) const override {}
    // A single known byte marks where the name ends and the data begins.
    std::string SaveToBytes() const override { return "x"; }
    void LoadFromBytes(std::string_view) override {}
    std::unique_ptr<TGraphic> Clone() const override { return std::make_unique<Long>(); }
  };
  TSmallPictureStream stream;
  stream.Save(PictureOf(std::make_unique<Long>()));
  // The length byte says 63 and not 80, so it agrees with the shortened name and a reader finds
  // the data at the right place.
  EXPECT_EQ(stream.Memory(), char(63) + std::string(63, 'L') + "x");
}

TEST(PictureStream, CapacityGrowsToTheNextStepThatHoldsTheBytes) {
  // Up to 48 the capacity goes in steps of 16, then 49 jumps to 128. Past 128 the cases repeat
  // this: 129 gives 144, and 177, which is 49 more than 128, gives 256.
  const std::pair<std::size_t, std::size_t> cases[] = {{0, 0},    {1, 16},   {16, 16},  {17, 32},  {48, 48},
                                                       {49, 128}, {113, 128}, {129, 144}, {177, 256}};
  for (const auto& [n, capacity] : cases) EXPECT_EQ(TSmallPictureStream::GrowCapacity(n), capacity) << n;
  for (std::size_t n = 0; n < 5000; ++n) ASSERT_GE(TSmallPictureStream::GrowCapacity(n), n) << n;

  TSmallPictureStream stream;
  stream.Write("abc");
  EXPECT_EQ(stream.Capacity(), 16u);
  stream.Write(std::string(20, 'x'));
  // The second write is added to the first, and the capacity follows the total of 3 + 20 bytes,
  // not the 20 just written.
  EXPECT_EQ(stream.Capacity(), TSmallPictureStream::GrowCapacity(23));
  EXPECT_EQ(stream.Size(), 23u);
}

TEST(Graphics, ABitmapsTransparentColourIsItsBottomLeftPixelUnlessFixed) {
  TBitmap bitmap(Strip());
  EXPECT_EQ(bitmap.TransparentMode(), tmAuto);
  EXPECT_EQ(bitmap.TransparentColor(), clFuchsia);
  // Setting a colour also switches the mode to fixed, so the corner pixel no longer counts.
  bitmap.SetTransparentColor(clGreen);
  EXPECT_EQ(bitmap.TransparentMode(), tmFixed);
  EXPECT_EQ(bitmap.TransparentColor(), clGreen);
  // Without an image there is no corner pixel to read.
  EXPECT_EQ(TBitmap().TransparentColor(), clDefault);
}

TEST(Graphics, AMetafileCoversTheAreaOfItsDrawing) {
  const TMetafile meta(Drawing());
  EXPECT_EQ(meta.Width(), 8);
  EXPECT_EQ(meta.Height(), 5);
  QImage img = testing::Canvas(10, 7);
  QPainter p(&img);
  meta.Draw(p, 1, 1);
  p.end();
  // Drawing at (1, 1) puts the ink exactly there, so the drawing's own offset of (2, 3) is taken
  // off. The 10 x 7 canvas leaves one free pixel on every side to show a shift.
  EXPECT_EQ(testing::InkBox(img), QRect(1, 1, 8, 5));
  EXPECT_TRUE(TMetafile().Empty());
}

TEST(Graphics, AnIconShowsItsFirstReadableImageAndKeepsTheWholeFile) {
  // A PNG entry that cannot be read, then a PNG that can.
  QImage png(4, 2, QImage::Format_ARGB32);
  png.fill(qRgba(10, 20, 30, 128));
  QByteArray pngBytes;
  QBuffer buffer(&pngBytes);
  buffer.open(QIODevice::WriteOnly);
  png.save(&buffer, "PNG");
  // The signature is right and the content is not, so the entry is recognised as a PNG and fails
  // only when decoded.
  const std::string bad = std::string("\x89PNG\r\n\x1A\n", 8) + "broken";
  const std::string good = pngBytes.toStdString();
  // The header is three little-endian 16-bit numbers: 0, type 1 for icons, and 2 entries.
  std::string file("\0\0\1\0\2\0", 6);
  // Builds a 16-byte directory entry with the size at byte 8 and the offset at byte 12, lowest
  // byte first; the other fields stay zero.
  auto entry = [](std::size_t size, std::size_t offset) {
    std::string e(16, '\0');
    for (int i = 0; i < 4; ++i) e[8 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) e[12 + i] = static_cast<char>((offset >> (8 * i)) & 0xFF);
    return e;
  };
  // The image data starts after the header and two entries, at 6 + 2 * 16 = 38. The second image
  // follows the 14 bytes of the broken one, so it starts at 52.
  file += entry(bad.size(), 38) + entry(good.size(), 38 + bad.size()) + bad + good;
  TIcon icon;
  icon.LoadFromBytes(file);
  EXPECT_EQ(icon.Width(), 4);
  EXPECT_EQ(icon.Image().pixel(0, 0), qRgba(10, 20, 30, 128));
  EXPECT_EQ(icon.SaveToBytes(), file);
}

TEST(Pictures, CopiesHoldTheirOwnGraphic) {
  TPicture a = PictureOf(std::make_unique<TBitmap>(Strip()));
  TPicture b(a);
  // Empties a's bitmap in place. Were the graphic shared, b would lose its width too. HasGraphic()
  // goes by the content, so a counts as having none.
  a.Bitmap()->SetImage(QImage());
  EXPECT_EQ(b.Width(), 3);
  EXPECT_TRUE(b.HasGraphic());
  EXPECT_FALSE(a.HasGraphic());
}

TEST(Pictures, LoadFromFileTakesBitmapsAndIconsByExtension) {
  QTemporaryDir dir;
  // The upper-case extension checks that case does not matter when the kind is chosen.
  const std::string bmp = dir.filePath("splash.BMP").toStdString();
  const std::string ico = dir.filePath("app.ico").toStdString();
  ASSERT_TRUE(WriteFileAtomic(bmp, WriteBmp(DibFromImage(Strip()))).ok());
  ASSERT_TRUE(WriteFileAtomic(ico, WriteIcon(DibFromImage(Strip()))).ok());
  TPicture picture;
  picture.LoadFromFile(bmp);
  ASSERT_NE(picture.Bitmap(), nullptr);
  EXPECT_EQ(picture.Bitmap()->Image(), Strip());
  picture.LoadFromFile(ico);
  EXPECT_EQ(picture.Graphic()->ClassName(), "TIcon");

  struct Case {
    std::string path;
    std::string message;
  };
  const std::string missing = dir.filePath("none.bmp").toStdString();
  // The first two files do not exist either, yet the message is about the extension, so that is
  // checked before the file is opened. A name without a dot shows empty brackets.
  const std::vector<Case> cases = {
      {dir.filePath("x.png").toStdString(), "Unknown picture file extension (.png)"},
      {dir.filePath("noext").toStdString(), "Unknown picture file extension ()"},
      {missing, "Cannot open file " + missing + ": there is no such file or folder"},
  };
  // The messages are compared word for word, so the language has to be fixed first.
  testing::MessageLanguageScope english(kLanguageEnglish);
  for (const Case& c : cases) {
    try {
      picture.LoadFromFile(c.path);
      ADD_FAILURE() << c.path;
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(picture.Graphic()->ClassName(), "TIcon");  // unchanged
  }
}

}  // namespace
}  // namespace tarv
