/*
 * Turns blocks of cells into bytes and back, and checks both the layout of the bytes and what
 * arrives. WriteCellRecords takes a rectangle of a source store, DecodeCellRecords exposes the
 * records without a grid, and ReadCellRecords applies them to a target from a given cell on. The
 * error tests depend on one rule: a stream is read whole before the target is touched, so a bad
 * one throws EExtGridError and leaves the target as it was. Pictures are opaque handles that cross
 * only through a codec, here one whose pictures are plain strings.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "grid/core/cell_records.h"
#include "store_fixtures.h"

namespace tarv::grid {
namespace {

// Gives a store its size and turns editing on. Sources and targets share it, so where a later
// target refuses text, the cell's own ReadOnly is the reason.
void EditableGrid(CellStore& s, int cols, int rows) {
  s.SetColCount(cols);
  s.SetRowCount(rows);
  s.Options |= goEditing;
}

// Position just after the first record's end (two zero bytes after its properties).
std::string OneCellStream(std::string_view text, int col = 1, int row = 1) {
  CellStore s;
  EditableGrid(s, 3, 3);
  s.SetCell(col, row, text);
  return WriteCellRecords(s, {col, row, col, row}, 7);
}

TEST(CellRecords, OneCellStreamStartsWithTheHeaderRecordAndReadsBack) {
  const std::string bytes = OneCellStream("ab");
  // Guards the fixed offsets below: 4 bytes of signature, 1 for the length 11, 11 for the class
  // name and 1 for an empty name make 17, so the properties start at byte 17.
  ASSERT_GT(bytes.size(), 17u);
  EXPECT_EQ(bytes.substr(0, 4), "TPF0");
  EXPECT_EQ(static_cast<unsigned char>(bytes[4]), 11);
  EXPECT_EQ(bytes.substr(5, 11), "TGridPropIO");
  EXPECT_EQ(bytes[16], '\0');
  // "Cell" holding "ab" as a short string.
  EXPECT_NE(bytes.find(std::string("\x04" "Cell\x06\x02" "ab", 9)), std::string::npos);
  const TCellRecordStream s = DecodeCellRecords(bytes);
  EXPECT_EQ(s.Header.ColCount, 1);
  EXPECT_EQ(s.Header.RowCount, 1);
  EXPECT_EQ(s.Header.ID, 7);
  ASSERT_EQ(s.Cells.size(), 1u);
  EXPECT_EQ(s.Cells[0].Cell, "ab");

  CellStore target;
  EditableGrid(target, 4, 4);
  ReadCellRecords(target, {2, 3}, bytes);
  EXPECT_EQ(target.GetCell(2, 3), "ab");
  // Written again, the cell gives the same bytes.
  EXPECT_EQ(WriteCellRecords(target, {2, 3, 2, 3}, 7), bytes);
}

TEST(CellRecords, StringFormsFollowTheText) {
  struct Case {
    const char* text;
    unsigned char tag;
  };
  // The form is chosen by size. The Cyrillic word takes 6 bytes both as UTF-8 and as 3 two-byte
  // units, a tie that goes to the wide form, tag 18. The mixed text takes 5 bytes against 8, so
  // UTF-8 with tag 20 wins.
  const Case cases[] = {
      {"plain ascii", 6},
      {"Жук", 18},          // Cyrillic only: UTF-8 is not shorter than twice the units
      {"ab Ж", 20},         // mixed: UTF-8 is shorter
  };
  for (const Case& c : cases) {
    const std::string bytes = OneCellStream(c.text);
    // A property is its name's length, the name, then the value's type tag, so the tag is 1 + 4 =
    // 5 bytes on. The literal is split because C is a hex digit and would otherwise join the
    // escape.
    const std::size_t at = bytes.find("\x04" "Cell");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(static_cast<unsigned char>(bytes[at + 5]), c.tag) << c.text;
    EXPECT_EQ(DecodeCellRecords(bytes).Cells.at(0).Cell, c.text);
  }
  // A short string has a one-byte length, at most 255, so 300 characters need the long form, tag
  // 12.
  const std::string longText(300, 'q');
  const std::string bytes = OneCellStream(longText);
  EXPECT_EQ(static_cast<unsigned char>(bytes[bytes.find("\x04" "Cell") + 5]), 12);
  EXPECT_EQ(DecodeCellRecords(bytes).Cells.at(0).Cell, longText);
}

TEST(CellRecords, FarRowsSurviveAndSmallPlacesKeepSmallTags) {
  CellStore s;
  EditableGrid(s, 3, 40002);
  s.SetCell(1, 5, "near");
  s.SetCell(2, 40000, "far");
  const std::string bytes = WriteCellRecords(s, {1, 1, 2, 40001}, 1);
  const TCellRecordStream d = DecodeCellRecords(bytes);
  // Empty cells give no record, and places count from the block's corner: 40000 - 1 = 39999.
  ASSERT_EQ(d.Cells.size(), 2u);
  EXPECT_EQ(d.Cells[1].Row, 39999);
  // The far row does not fit in 16 signed bits and gets tag 4, a 32-bit value; the near one, 5 - 1
  // = 4, fits in a single byte after tag 2.
  EXPECT_NE(bytes.find(std::string("\x03" "Row\x04", 5)), std::string::npos);
  EXPECT_NE(bytes.find(std::string("\x03" "Row\x02\x04", 6)), std::string::npos);

  CellStore target;
  EditableGrid(target, 3, 40002);
  // The target cell is where the first record lands, not the block's corner: "near" has Row 4 and
  // goes to row 5, so "far" goes to 5 + 39999 - 4 = 40000.
  ReadCellRecords(target, {1, 5}, bytes);
  EXPECT_EQ(target.GetCell(1, 5), "near");
  EXPECT_EQ(target.GetCell(2, 40000), "far");
}

TEST(CellRecords, PropertiesAndGraphicsTravel) {
  CellStore s;
  EditableGrid(s, 3, 3);
  s.SetCell(1, 1, "x");
  TCellProperties& p = s.GetCellProperties(1, 1);
  p.SetBrushColor(clRed);
  p.FontColor = 0x123456;
  p.FontStyle = fsBold | fsUnderline;
  p.FontName = "Arial";
  p.Alignment = taCenter;
  p.Editor = edComboList;
  s.AddCellCheckBox(2, 1, true, false);
  TCellGraphic& radio = s.CreateCellGraphic(1, 2);
  radio.CellType = ctRadio;
  radio.CellCreated = true;
  radio.RadioTexts = {"one", "два"};
  radio.CellValue = 2.5;
  const std::string bytes = WriteCellRecords(s, {1, 1, 2, 2}, 3);
  EXPECT_NE(bytes.find("\x05" "clRed"), std::string::npos);  // a named colour as identifier

  CellStore t;
  EditableGrid(t, 3, 3);
  ReadCellRecords(t, {1, 1}, bytes);
  const TCellProperties* q = t.GetRawCellProperties(1, 1);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->BrushColor(), clRed);
  EXPECT_EQ(q->FontColor, 0x123456);
  EXPECT_EQ(q->FontStyle, fsBold | fsUnderline);
  EXPECT_EQ(q->FontName, "Arial");
  EXPECT_EQ(q->Alignment, taCenter);
  EXPECT_EQ(q->Editor, edComboList);
  bool state = false;
  EXPECT_TRUE(t.GetCheckBoxState(2, 1, state));
  EXPECT_TRUE(state);
  const TCellGraphic* g = t.GetCellGraphic(1, 2);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->CellType, ctRadio);
  EXPECT_EQ(g->RadioTexts, (StringList{"one", "два"}));
  EXPECT_EQ(g->CellValue, 2.5);
}

TEST(CellRecords, BadStreamsChangeNothing) {
  const std::string good = OneCellStream("ab");
  std::string countsOff = good;
  // ColCount 1 -> 2 while ColWidths lists one width.
  const std::size_t at = countsOff.find(std::string("\x08" "ColCount\x02\x01", 11));
  ASSERT_NE(at, std::string::npos);
  // One length byte, eight letters and a tag come first, so byte 10 of the match is the count
  // itself.
  countsOff[at + 10] = '\x02';
  const std::string cases[] = {good.substr(0, good.size() - 3), good.substr(0, 10), "TPF1", countsOff,
                               good + "junk"};
  for (const std::string& bad : cases) {
    CellStore t;
    EditableGrid(t, 3, 3);
    t.SetCell(1, 1, "keep");
    EXPECT_THROW(ReadCellRecords(t, {1, 1}, bad), EExtGridError);
    EXPECT_EQ(t.GetCell(1, 1), "keep");
  }
}

TEST(CellRecords, FullGridResizesOnlyAfterAWholeReadAndReadOnlyCellsStay) {
  CellStore src;
  EditableGrid(src, 2, 2);
  src.SetCell(0, 0, "h");
  src.SetCell(1, 1, "v");
  src.SetColWidths(1, 99);
  // The rectangle covers the whole 2 by 2 source, which marks the stream as a full grid; reading
  // it then resizes the target instead of only filling cells.
  const std::string bytes = WriteCellRecords(src, {0, 0, 1, 1}, 1);
  EXPECT_TRUE(DecodeCellRecords(bytes).Header.FullGrid);

  CellStore t;
  EditableGrid(t, 5, 6);
  t.SetCell(4, 5, "gone");
  // Only the last byte is missing, so the failure shows at the very end of the stream, when a
  // reader that applied cells as it went would already have shrunk the 5 by 6 grid.
  EXPECT_THROW(ReadCellRecords(t, {0, 0}, bytes.substr(0, bytes.size() - 1)), EExtGridError);
  EXPECT_EQ(t.ColCount(), 5);
  EXPECT_EQ(t.GetCell(4, 5), "gone");
  ReadCellRecords(t, {0, 0}, bytes);
  EXPECT_EQ(t.ColCount(), 2);
  EXPECT_EQ(t.RowCount(), 2);
  EXPECT_EQ(t.ColWidths(1), 99);
  EXPECT_EQ(t.GetCell(1, 1), "v");

  // A read-only target keeps its text unless AllowClipboardAlways.
  const std::string one = OneCellStream("new");
  CellStore r;
  EditableGrid(r, 3, 3);
  r.SetCell(1, 1, "old");
  r.GetCellProperties(1, 1).ReadOnly = true;
  ReadCellRecords(r, {1, 1}, one);
  EXPECT_EQ(r.GetCell(1, 1), "old");
  r.Navigation.AllowClipboardAlways = true;
  ReadCellRecords(r, {1, 1}, one);
  EXPECT_EQ(r.GetCell(1, 1), "new");
}

TEST(CellRecords, ExtendedFloatsRoundTrip) {
  const double values[] = {0.0, 1.0, -2.5, 1e300, 5e-324, 3.141592653589793, -0.0,
                           std::numeric_limits<double>::infinity()};
  for (double v : values) {
    unsigned char b[10];
    EncodeExtended(v, b);
    const double back = DecodeExtended(b);
    EXPECT_EQ(back, v);
    // Comparison alone cannot tell -0.0 from 0.0, so the sign is checked separately.
    EXPECT_EQ(std::signbit(back), std::signbit(v));
  }
  unsigned char one[10];
  EncodeExtended(1.0, one);
  // Little-endian: eight mantissa bytes whose top bit is the explicit leading 1, then the exponent
  // 0x3FFF, which is the bias 16383 and stands for 2 to the power 0.
  const unsigned char expected[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
  EXPECT_EQ(std::string(reinterpret_cast<char*>(one), 10), std::string(reinterpret_cast<const char*>(expected), 10));
  unsigned char nan[10];
  EncodeExtended(std::nan(""), nan);
  EXPECT_TRUE(std::isnan(DecodeExtended(nan)));
}

}  // namespace
}  // namespace tarv::grid

namespace tarv::grid {
namespace {

// Handles are strings; "bad" bytes do not decode.
class StringPictureCodec : public TCellPictureCodec {
 public:
  std::string Encode(TCellType, const void* picture) const override {
    return *static_cast<const std::string*>(picture);
  }
  std::shared_ptr<void> Decode(TCellType, std::string_view data) const override {
    // A null handle is how a codec reports unusable data; ReadCellRecords turns it into
    // EExtGridError.
    if (data == "bad") return nullptr;
    return std::make_shared<std::string>(data);
  }
};

std::string PictureOf(const std::shared_ptr<void>& handle) {
  return handle ? *static_cast<const std::string*>(handle.get()) : std::string("<none>");
}

TEST(CellRecords, PictureGraphicsTravelThroughTheCodec) {
  struct Case {
    TCellType type;
    const char* record;
    const char* payload;
  };
  const Case cases[] = {
      {ctBitmap, "TGridBMPIO", "bitmap bytes"},
      {ctBitButton, "TGridBMPIO", "glyph"},
      {ctIcon, "TGridIconIO", "icon"},
      {ctPicture, "TGridPicIO", "png"},
      {ctFilePicture, "TGridFilePicIO", "/pictures/a.png"},
  };
  const StringPictureCodec codec;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.record);
    CellStore s;
    EditableGrid(s, 3, 3);
    TCellGraphic& g = s.CreateCellGraphic(1, 1);
    g.CellType = c.type;
    g.CellCreated = true;
    g.CellIndex = 4;
    (c.type == ctIcon ? g.CellIcon : g.CellBitmap) = std::make_shared<std::string>(c.payload);
    // An application's own picture (CellCreated false) stays behind.
    TCellGraphic& theirs = s.CreateCellGraphic(2, 1);
    theirs.CellType = c.type;
    theirs.CellBitmap = theirs.CellIcon = std::make_shared<std::string>("theirs");

    // Without a codec no picture travels.
    const std::string plain = WriteCellRecords(s, {1, 1, 2, 1}, 1);
    EXPECT_EQ(plain.find(c.record), std::string::npos);
    const std::string bytes = WriteCellRecords(s, {1, 1, 2, 1}, 1, &codec);
    EXPECT_NE(bytes.find(c.record), std::string::npos);
    EXPECT_EQ(bytes.find("theirs"), std::string::npos);

    CellStore t;
    EditableGrid(t, 3, 3);
    ReadCellRecords(t, {1, 2}, bytes, &codec);
    const TCellGraphic* got = t.GetCellGraphic(1, 2);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->CellType, c.type);
    EXPECT_EQ(got->CellIndex, 4);
    EXPECT_EQ(PictureOf(c.type == ctIcon ? got->CellIcon : got->CellBitmap), c.payload);
    EXPECT_EQ(t.GetCellGraphic(2, 2), nullptr);
    // The pasted cell's graphic copies on as the original's did.
    const auto graphicPart = [&](const CellStore& grid, int row) {
      const std::string all = WriteCellRecords(grid, {1, row, 1, row}, 1, &codec);
      return all.substr(all.find("TGridGraphicIO"));
    };
    // The match also shows that the pasted graphic has CellCreated set, as a graphic without it
    // would stay behind when written again.
    EXPECT_EQ(graphicPart(t, 2), graphicPart(s, 1));

    // Without a codec the graphic arrives without its picture.
    CellStore u;
    EditableGrid(u, 3, 3);
    ReadCellRecords(u, {1, 1}, bytes);
    const TCellGraphic* bare = u.GetCellGraphic(1, 1);
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->CellType, c.type);
    EXPECT_EQ(bare->CellBitmap, nullptr);
    EXPECT_EQ(bare->CellIcon, nullptr);
  }
}

TEST(CellRecords, PictureThatDoesNotDecodeChangesNothing) {
  const StringPictureCodec codec;
  CellStore s;
  EditableGrid(s, 3, 3);
  // This record precedes the picture and is aimed at (1, 1), on top of "keep", so a reader that
  // applied cells before decoding the picture would be caught.
  s.SetCell(0, 0, "first");
  TCellGraphic& g = s.CreateCellGraphic(1, 1);
  g.CellType = ctPicture;
  g.CellCreated = true;
  g.CellBitmap = std::make_shared<std::string>("bad");
  const std::string bytes = WriteCellRecords(s, {0, 0, 1, 1}, 1, &codec);
  CellStore t;
  EditableGrid(t, 3, 3);
  t.SetCell(1, 1, "keep");
  EXPECT_THROW(ReadCellRecords(t, {1, 1}, bytes, &codec), EExtGridError);
  EXPECT_EQ(t.GetCell(1, 1), "keep");
  EXPECT_EQ(t.GetCellGraphic(2, 2), nullptr);
  // A byte block where text is due, and text where a block is due, are bad streams.
  std::string swapped = bytes;
  const std::size_t at = swapped.find(std::string("\x07" "Picture\x0a", 9));
  ASSERT_NE(at, std::string::npos);
  // Byte 8 follows the length and the seven letters, and is the tag: 10 marks a byte block, 6 a
  // short string.
  swapped[at + 8] = '\x06';
  EXPECT_THROW(DecodeCellRecords(swapped), EExtGridError);
}

TEST(CellRecords, WritingReportsTheRowsDoneOncePerPercentage) {
  CellStore s;
  EditableGrid(s, 2, 402);
  std::vector<int> heard;
  // Rows 1 to 401 are 401 rows but give 101 calls: the callback runs when the percentage changes,
  // first with 0 and finally with 100.
  WriteCellRecords(s, {0, 1, 1, 401}, 1, nullptr, [&](int p) { heard.push_back(p); });
  ASSERT_EQ(heard.size(), 101u);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(heard[static_cast<std::size_t>(i)], i);
  heard.clear();
  // A single row reports 0 and nothing more, so a listener cannot count on hearing 100.
  WriteCellRecords(s, {0, 1, 1, 1}, 1, nullptr, [&](int p) { heard.push_back(p); });
  EXPECT_EQ(heard, (std::vector<int>{0}));
}

}  // namespace
}  // namespace tarv::grid
