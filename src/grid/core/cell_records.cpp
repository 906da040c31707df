/*
 * Turns a rectangle of grid cells into a byte stream of tagged, named records and puts such a
 * stream back into a grid. WriteCellRecords emits a header record, then for each cell with text or
 * properties a cell record, followed where needed by property, graphic and list or picture
 * records. DecodeCellRecords reads them in that same order into plain structures, and
 * ReadCellRecords applies those to the grid. The flags HasProp and HasGraphic and the cell type
 * are what tell the reader which record comes next, so writer and reader must change together. A
 * malformed stream throws EExtGridError during decoding, before the grid is changed.
 */
#include "grid/core/cell_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "grid/core/clipboard_text.h"
#include "grid/core/text_routines.h"
#include "platform/color_names.h"

namespace tarv::grid {

// ---- Extended floats

void EncodeExtended(double value, unsigned char out[10]) {
  // The layout is a 64-bit mantissa with an explicit integer bit, then 15 exponent bits and a sign
  // bit, all low byte first. For 1.0, frexp gives 0.5 and e = 1, so the mantissa is 2^63, the
  // exponent 16383, and the bytes are seven 00, then 80 FF 3F. Zero keeps both parts at 0.
  std::uint64_t mantissa = 0;
  unsigned exponent = 0;
  // signbit rather than a comparison with 0, so that negative zero keeps its sign.
  const bool negative = std::signbit(value);
  if (std::isnan(value)) {
    // Every NaN is written with this one mantissa; its payload is lost. A bit below the integer
    // bit must be set, or DecodeExtended would take the value for an infinity.
    exponent = 0x7FFF;
    mantissa = 0xC000000000000000ull;
  } else if (std::isinf(value)) {
    exponent = 0x7FFF;
    mantissa = 0x8000000000000000ull;
  } else if (value != 0) {
    int e = 0;
    // frexp gives [0.5, 1): the integer bit stands for 2^(e - 1); subnormals come
    // out normalised too.
    const double frac = std::frexp(std::fabs(value), &e);
    // frac is below 1 and has at most 53 significant bits, so scaling by 2^64 is exact and still
    // fits 64 bits.
    mantissa = static_cast<std::uint64_t>(std::ldexp(frac, 64));
    exponent = static_cast<unsigned>(e - 1 + 16383);
  }
  // Shifting instead of copying memory keeps the byte order independent of the machine.
  for (int i = 0; i < 8; ++i) out[i] = static_cast<unsigned char>(mantissa >> (8 * i));
  const unsigned top = exponent | (negative ? 0x8000u : 0u);
  out[8] = static_cast<unsigned char>(top & 0xFF);
  out[9] = static_cast<unsigned char>(top >> 8);
}

double DecodeExtended(const unsigned char in[10]) {
  // The mantissa is read as an integer, so its binary point lies 63 places too far right; the
  // scaling below takes that back. With exponent 16383 and mantissa 2^63 the result is 2^63 *
  // 2^-63 = 1.0.
  std::uint64_t mantissa = 0;
  for (int i = 0; i < 8; ++i) mantissa |= std::uint64_t{in[i]} << (8 * i);
  const unsigned top = in[8] | (unsigned{in[9]} << 8);
  const bool negative = (top & 0x8000u) != 0;
  const int exponent = static_cast<int>(top & 0x7FFFu);
  double value = 0;
  if (exponent == 0x7FFF) {
    // The shift drops the integer bit, so only the 63 fraction bits decide between infinity and
    // NaN.
    value = (mantissa << 1) == 0 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
  } else if (mantissa != 0) {
    // Exponent 0 marks denormal values, which share the scale of exponent 1. The cast rounds a
    // 64-bit mantissa to the 53 bits of a double, so values not written by EncodeExtended may lose
    // precision.
    value = std::ldexp(static_cast<double>(mantissa), (exponent == 0 ? 1 : exponent) - 16383 - 63);
  }
  return negative ? -value : value;
}

namespace {

// ---- Names of the enumerations

constexpr std::array<std::string_view, 8> kBrushStyles = {
    "bsSolid", "bsClear", "bsHorizontal", "bsVertical", "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"};
// In all these tables the position is the enumeration's numeric value: the writer indexes by it
// and the reader casts the found index back. Reordering or inserting a name changes the meaning of
// a value without any compile error.
constexpr std::array<std::string_view, 3> kAlignments = {"taLeftJustify", "taRightJustify", "taCenter"};
constexpr std::array<std::string_view, 3> kVAlignments = {"vtaTop", "vtaCenter", "vtaBottom"};
constexpr std::array<std::string_view, 4> kFontStyles = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};
// The last two slots have no name. IndexOfIdent skips empty entries, so an empty identifier in a
// stream cannot select them.
constexpr std::array<std::string_view, 32> kEditors = {
    "edNormal", "edSpinEdit", "edComboEdit", "edComboList", "edEditBtn", "edCheckBox", "edDateEdit",
    "edDateEditUpDown", "edTimeEdit", "edButton", "edDataCheckBox", "edNumeric", "edPositiveNumeric",
    "edFloat", "edCapital", "edMixedCase", "edPassword", "edUnitEditBtn", "edLowerCase", "edUpperCase",
    "edFloatSpinEdit", "edTimeSpinEdit", "edDateSpinEdit", "edNumericEditBtn", "edFloatEditBtn",
    "edCustom", "edRichEdit", "edUniEdit", "edUniComboEdit", "edUniComboList", "", ""};
constexpr std::array<std::string_view, 22> kCellTypes = {
    "ctBitmap", "ctIcon", "ctNone", "ctImageList", "ctCheckBox", "ctDataCheckBox", "ctRotated", "ctDataImage",
    "ctNode", "ctRadio", "ctEmpty", "ctImages", "ctPicture", "ctFilePicture", "ctValue", "ctProgress",
    "ctComment", "ctButton", "ctBitButton", "ctVirtCheckBox", "ctProgressPie", "ctSummary"};
constexpr std::array<std::string_view, 6> kCellVAligns = {"vaTop", "vaBottom", "vaCenter", "vaUnderText", "vaAboveText", "vaFull"};
constexpr std::array<std::string_view, 6> kCellHAligns = {"haLeft", "haRight", "haCenter", "haBeforeText", "haAfterText", "haFull"};

template <std::size_t N>
int IndexOfIdent(const std::array<std::string_view, N>& names, std::string_view ident) {
  // A linear, case-sensitive search. A name that is not in the table throws instead of falling
  // back to a default; defaults apply only to properties that are absent, in Props::Enum.
  for (std::size_t i = 0; i < N; ++i) {
    if (!names[i].empty() && names[i] == ident) return static_cast<int>(i);
  }
  throw EExtGridError("Invalid property value " + std::string(ident));
}

// ---- Writing

enum Tag : unsigned char {
  // These numbers are the bytes in the stream, so they are fixed. ReadValue rejects those that are
  // not listed, such as 14 or 19.
  vaNull = 0, vaList = 1, vaInt8 = 2, vaInt16 = 3, vaInt32 = 4, vaExtended = 5, vaString = 6,
  vaIdent = 7, vaFalse = 8, vaTrue = 9, vaBinary = 10, vaSet = 11, vaLString = 12, vaNil = 13,
  vaWString = 18, vaUTF8String = 20
};

// Appends records to a string owned by the caller, which must outlive the writer. A record is
// Begin, any number of named values, then End; nothing checks this order. Each value is a
// length-prefixed name, a tag byte and the data that the tag calls for.
class RecordWriter {
 public:
  explicit RecordWriter(std::string& out) : out_(out) {}

  void Begin(std::string_view className) {
    out_ += "TPF0";
    ShortText(className);
    // The zero is the length of an empty object name, which RecordReader::Next reads and drops.
    out_ += '\0';
  }
  // The first zero is an empty property name and ends the properties; the second says that no
  // owned objects follow. Next checks for both.
  void End() { out_.append(2, '\0'); }

  void Int(std::string_view name, std::int64_t v) {
    ShortText(name);
    // Picks the narrowest form that holds the value: 127 takes one data byte, while 200 is past
    // the signed byte range and goes out as vaInt16 with bytes C8 00. The reader accepts all three
    // widths for any integer property.
    if (v >= -128 && v <= 127) {
      out_ += static_cast<char>(vaInt8);
      out_ += static_cast<char>(static_cast<std::int8_t>(v));
    } else if (v >= -32768 && v <= 32767) {
      out_ += static_cast<char>(vaInt16);
      Le(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)), 2);
    } else {
      out_ += static_cast<char>(vaInt32);
      Le(static_cast<std::uint32_t>(static_cast<std::int32_t>(v)), 4);
    }
  }
  void Bool(std::string_view name, bool v) {
    ShortText(name);
    // The tag itself is the value; no data byte follows.
    out_ += static_cast<char>(v ? vaTrue : vaFalse);
  }
  void Ident(std::string_view name, std::string_view ident) {
    ShortText(name);
    out_ += static_cast<char>(vaIdent);
    ShortText(ident);
  }
  void Color(std::string_view name, TColor c) {
    // A colour with a known name is stored as an identifier, any other as its number. Props::Color
    // takes both forms.
    if (auto ident = ColorToIdent(c)) {
      Ident(name, *ident);
    } else {
      Int(name, static_cast<std::int32_t>(c));
    }
  }
  void Set(std::string_view name, unsigned bits, const std::array<std::string_view, 4>& names) {
    ShortText(name);
    out_ += static_cast<char>(vaSet);
    // Bit i stands for names[i], so bits = 5 with the font styles writes fsBold and fsUnderline.
    // The empty name after the loop ends the set.
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (bits & (1u << i)) ShortText(names[i]);
    }
    out_ += '\0';
  }
  void Float(std::string_view name, double v) {
    // Zero is left out because Props::Float returns 0 for a missing property. Negative zero
    // compares equal and is dropped as well, so its sign does not survive.
    if (v == 0) return;
    ShortText(name);
    out_ += static_cast<char>(vaExtended);
    unsigned char buf[10];
    EncodeExtended(v, buf);
    out_.append(reinterpret_cast<const char*>(buf), 10);
  }
  // An empty text is left out.
  void Text(std::string_view name, std::string_view utf8) {
    if (utf8.empty()) return;
    ShortText(name);
    const std::u16string wide = Utf8ToWide(utf8);
    // Takes UTF-8 only when it is strictly shorter than two bytes per UTF-16 unit. Three ASCII
    // letters are 3 bytes against 6 and go the short way; a single two-byte letter is 2 against 2
    // and goes wide, as do texts made up of three-byte characters.
    if (utf8.size() < 2 * wide.size()) {
      AnsiOrUtf8(utf8);
    } else {
      out_ += static_cast<char>(vaWString);
      // The count is in UTF-16 units, not bytes; the reader takes two bytes for each.
      Le(wide.size(), 4);
      for (char16_t u : wide) Le(u, 2);
    }
  }
  void Binary(std::string_view name, std::string_view bytes) {
    ShortText(name);
    out_ += static_cast<char>(vaBinary);
    Le(bytes.size(), 4);
    out_ += bytes;
  }
  void Lines(std::string_view name, const StringList& lines) {
    ShortText(name);
    out_ += static_cast<char>(vaList);
    // Each line carries its own tag but no name. An empty line is still a vaString tag with length
    // 0, so it cannot be mistaken for the zero byte that ends the list.
    for (const std::string& line : lines) AnsiOrUtf8(line);
    out_ += '\0';
  }

 private:
  // ASCII as a short or long string, anything else as UTF-8.
  void AnsiOrUtf8(std::string_view s) {
    if (std::all_of(s.begin(), s.end(), [](char ch) { return static_cast<unsigned char>(ch) < 0x80; })) {
      AnsiString(s);
      return;
    }
    out_ += static_cast<char>(vaUTF8String);
    Le(s.size(), 4);
    out_ += s;
  }
  void AnsiString(std::string_view s) {
    // vaString has a one-byte length, so 255 bytes is its limit; longer text needs the four-byte
    // length of vaLString.
    if (s.size() < 256) {
      out_ += static_cast<char>(vaString);
      out_ += static_cast<char>(s.size());
    } else {
      out_ += static_cast<char>(vaLString);
      Le(s.size(), 4);
    }
    out_ += s;
  }
  void ShortText(std::string_view s) {
    out_ += static_cast<char>(s.size());
    out_ += s;
  }
  void Le(std::uint64_t v, int bytes) {
    // Writes the lowest `bytes` bytes of v, low byte first. Callers pass signed values through the
    // unsigned type of the same width, so -200 as two bytes becomes 38 FF.
    for (int i = 0; i < bytes; ++i) out_ += static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  std::string& out_;
};

std::string JoinInts(const std::vector<int>& values) {
  std::string s;
  // {64, 20} becomes "64,20" and an empty vector an empty string; ParseInts is the inverse.
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i) s += ',';
    s += std::to_string(values[i]);
  }
  return s;
}

// Decides whether a graphic goes into the stream at all. The result is written as HasGraphic and
// also controls the call of WriteGraphic; if the two differed, the reader would look for a record
// that is not there.
bool CarriedGraphic(const TCellGraphic& g, const TCellPictureCodec* codec) {
  switch (g.CellType) {
    case ctEmpty:
      return false;
    case ctRadio:
    case ctImages:
      return g.CellCreated;
    case ctBitmap:
    case ctIcon:
    case ctPicture:
    case ctFilePicture:
    case ctBitButton:
      // Only the painting layer can turn its pictures into bytes.
      return g.CellCreated && codec != nullptr;
    default:
      return true;
  }
}

// The dotted names are plain strings that DecodeCellRecords looks up letter for letter. A name
// changed on one side only raises no error: the reader takes the property as missing and uses its
// default.
void WriteProps(RecordWriter& w, const TCellProperties& p, bool hasGraphic) {
  w.Begin("TGridCellPropIO");
  w.Bool("CellProperties.IsBaseCell", p.IsBaseCell);
  w.Int("CellProperties.CellSpanX", p.CellSpanX);
  w.Int("CellProperties.CellSpanY", p.CellSpanY);
  w.Int("CellProperties.OwnerCol", p.OwnerCol);
  w.Int("CellProperties.OwnerRow", p.OwnerRow);
  w.Ident("CellProperties.Alignment", kAlignments[p.Alignment]);
  w.Color("CellProperties.BorderColor", p.BorderColor);
  w.Int("CellProperties.BorderWidth", p.BorderWidth);
  w.Color("CellProperties.BrushColor", p.BrushColor());
  w.Color("CellProperties.BrushColorTo", p.BrushColorTo());
  w.Ident("CellProperties.BrushStyle", kBrushStyles[p.BrushStyle]);
  w.Color("CellProperties.FontColor", p.FontColor);
  w.Text("CellProperties.FontName", p.FontName);
  w.Int("CellProperties.FontSize", p.FontSize);
  w.Set("CellProperties.FontStyle", p.FontStyle, kFontStyles);
  w.Ident("CellProperties.Editor", kEditors[p.Editor]);
  w.Bool("CellProperties.ReadOnly", p.ReadOnly);
  w.Ident("CellProperties.VAlignment", kVAlignments[p.VAlignment()]);
  w.Bool("CellProperties.WordWrap", p.WordWrap());
  w.Int("CellProperties.NodeLevel", p.NodeLevel);
  w.Bool("HasGraphic", hasGraphic);
  w.End();
}

void WritePicture(RecordWriter& w, const TCellGraphic& g, const TCellPictureCodec& codec) {
  // Icons have their own handle; the other four picture kinds share CellBitmap. Without a handle
  // the data is empty, but the record is still written because the reader expects one for each
  // picture type. ReadCellRecords does not decode empty data.
  const void* handle = (g.CellType == ctIcon ? g.CellIcon : g.CellBitmap).get();
  const std::string data = handle ? codec.Encode(g.CellType, handle) : std::string();
  switch (g.CellType) {
    case ctIcon:
      w.Begin("TGridIconIO");
      w.Binary("Icon", data);
      break;
    case ctPicture:
      w.Begin("TGridPicIO");
      w.Binary("Picture", data);
      break;
    case ctFilePicture:
      w.Begin("TGridFilePicIO");
      // The bytes from the codec are stored as text for this type, so the reader must fetch them
      // with Text, not Binary.
      w.Text("Picture.Filename", data);
      break;
    default:
      w.Begin("TGridBMPIO");
      w.Binary("Bitmap", data);
      break;
  }
  w.End();
}

void WriteGraphic(RecordWriter& w, const TCellGraphic& g, const TCellPictureCodec* codec) {
  w.Begin("TGridGraphicIO");
  w.Ident("CellGraphic.CellType", kCellTypes[g.CellType]);
  w.Ident("CellGraphic.CellVAlign", kCellVAligns[g.CellVAlign]);
  w.Ident("CellGraphic.CellHAlign", kCellHAligns[g.CellHAlign]);
  w.Int("CellGraphic.CellIndex", g.CellIndex);
  w.Bool("CellGraphic.CellTransparent", g.CellTransparent);
  w.Bool("CellGraphic.CellCreated", g.CellCreated);
  w.Bool("CellGraphic.CellBoolean", g.CellBoolean);
  w.Int("CellGraphic.CellAngle", g.CellAngle);
  w.Float("CellGraphic.CellValue", g.CellValue);
  w.Int("CellGraphic.CellErrFrom", g.CellErrFrom);
  w.Int("CellGraphic.CellErrLen", g.CellErrLen);
  w.Text("CellGraphic.CellText", g.CellText);
  w.End();
  // These two types are always followed by a list record, even an empty one, because the reader
  // asks for it by cell type alone.
  if (g.CellType == ctRadio || g.CellType == ctImages) {
    w.Begin("TGridSLIO");
    if (g.CellType == ctRadio) {
      w.Lines("Strings", g.RadioTexts);
    } else {
      // The indices travel as a single line holding their StrValue text; without a list that line
      // is empty. ApplyProps reads only the first line back.
      w.Lines("Strings", {g.ImageIndices ? g.ImageIndices->StrValue() : std::string()});
    }
    w.End();
  }
  // The dereference relies on CarriedGraphic, which admits picture types only when there is a
  // codec.
  if (IsPictureGraphic(g.CellType)) WritePicture(w, g, *codec);
}

}  // namespace

bool IsPictureGraphic(TCellType type) {
  // Must name the same types as the codec case in CarriedGraphic and the picture cases in
  // DecodeCellRecords. A type added only here would be written with a picture record that the
  // reader does not expect.
  return type == ctBitmap || type == ctIcon || type == ctPicture || type == ctFilePicture || type == ctBitButton;
}

std::string WriteCellRecords(const CellStore& grid, const TGridRect& rect, std::int32_t id,
                             const TCellPictureCodec* codec, const std::function<void(int)>& onFileProgress) {
  std::string out;
  RecordWriter w(out);
  // Both ends of the rectangle are inclusive, hence the + 1.
  const int cols = rect.Right - rect.Left + 1;
  const int rows = rect.Bottom - rect.Top + 1;
  std::vector<int> widths, heights;
  for (int c = rect.Left; c <= rect.Right; ++c) widths.push_back(grid.ColWidths(c));
  for (int r = rect.Top; r <= rect.Bottom; ++r) heights.push_back(grid.RowHeights(r));
  // Compares sizes only. Without fixed cells the target is the scrollable part: in a grid of 10
  // rows with 1 fixed row, 9 rows count as full. The reader clears and resizes its grid when this
  // flag is set.
  const bool full = grid.IncludeFixedCells
                        ? rows == grid.RowCount() && cols == grid.ColCount()
                        : rows == grid.RowCount() - grid.FixedRows() && cols == grid.ColCount() - grid.FixedCols();
  w.Begin("TGridPropIO");
  w.Int("ColCount", cols);
  w.Int("RowCount", rows);
  w.Text("ColWidths", JoinInts(widths));
  w.Text("RowHeights", JoinInts(heights));
  w.Bool("FullGrid", full);
  w.Int("ID", id);
  w.End();
  int lastProgress = -1;
  for (int r = rect.Top; r <= rect.Bottom; ++r) {
    for (int c = rect.Left; c <= rect.Right; ++c) {
      // c is a display position, while text and properties are stored under the real column. The
      // record below keeps the display offset, so the reader maps columns by the order of its own
      // grid.
      const int real = grid.DisplayToRealColumn(c);
      const std::string text = grid.GetCell(real, r);
      const TCellProperties* props = grid.GetRawCellProperties(real, r);
      // A cell with neither text nor properties leaves no trace, so on reading its target is
      // simply not visited.
      if (text.empty() && !props) continue;
      w.Begin("TGridCellIO");
      // Positions are relative to the rectangle: with Left = 2, column 5 is written as 3.
      w.Int("Col", c - rect.Left);
      w.Int("Row", r - rect.Top);
      w.Text("Cell", text);
      w.Bool("HasProp", props != nullptr);
      w.End();
      if (!props) continue;
      const TCellGraphic* g = props->GraphicObject();
      const bool hasGraphic = g && CarriedGraphic(*g, codec);
      WriteProps(w, *props, hasGraphic);
      if (hasGraphic) WriteGraphic(w, *g, codec);
    }
    if (onFileProgress) {
      // The first row gives 0 and the last 100; five rows report 0, 25, 50, 75, 100. For a single
      // row max keeps the divisor at 1 and the only report is 0.
      const int progress = static_cast<int>(
          std::lround(100.0 * (r - rect.Top) / std::max(1, rect.Bottom - rect.Top)));
      // In tall rectangles several rows round to the same percentage; each figure is reported
      // once.
      if (progress != lastProgress) {
        lastProgress = progress;
        onFileProgress(progress);
      }
    }
  }
  return out;
}

// ---- Reading

namespace {

// One decoded value. ReadValue fills only the member that fits the tag, and since slots are reused
// the others may still hold data of an earlier record. Check the tag before using a member, as the
// accessors of Props do.
struct Value {
  Tag tag = vaNull;
  std::int64_t integer = 0;
  double real = 0;
  std::string text;     // strings and identifiers (UTF-8), binary blocks
  StringList items;     // set members, list lines
};

// Names point into the stream, which outlives the record.
struct Record {
  std::string_view className;
  std::vector<std::pair<std::string_view, Value>> props;
  std::size_t used = 0;  // props in use; the rest are kept for their room
};

[[noreturn]] void Bad(const std::string& what) { throw EExtGridError("Invalid cell stream: " + what); }

// Walks the stream from front to back. The bytes are not copied, so they must stay alive as long
// as the reader and any Record it has filled.
class RecordReader {
 public:
  explicit RecordReader(std::string_view bytes) : b_(bytes) {}
  bool AtEnd() const { return pos_ >= b_.size(); }

  // Reads the next record into `rec`, reusing its room.
  void Next(Record& rec) {
    if (Take(4) != "TPF0") Bad("record signature missing");
    rec.className = ShortView();
    rec.used = 0;
    ShortView();  // object name
    while (true) {
      // An empty name ends the property list; it is the first of the two zero bytes from
      // RecordWriter::End.
      const std::string_view name = ShortView();
      if (name.empty()) break;
      // Slots grow only when a record has more properties than any before it in this Record.
      // Everything past `used` is stale, so loops must stop there and not at props.size().
      if (rec.used == rec.props.size()) rec.props.emplace_back();
      auto& slot = rec.props[rec.used++];
      slot.first = name;
      ReadValue(Byte(), slot.second);
    }
    if (Byte() != 0) Bad("owned objects are not expected");
  }

 private:
  std::string_view Take(std::size_t n) {
    // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + n could for a huge
    // length. All reads go through this check.
    if (n > b_.size() - pos_) Bad("stream ends early");
    const std::string_view s = b_.substr(pos_, n);
    pos_ += n;
    return s;
  }
  unsigned char Byte() { return static_cast<unsigned char>(Take(1)[0]); }
  std::uint64_t Le(int n) {
    const std::string_view s = Take(static_cast<std::size_t>(n));
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= std::uint64_t{static_cast<unsigned char>(s[static_cast<std::size_t>(i)])} << (8 * i);
    return v;
  }
  // Reads a length byte and then that many bytes; used for names, identifiers, set members and
  // short strings.
  std::string_view ShortView() { return Take(Byte()); }

  void ReadValue(unsigned char tag, Value& v) {
    v.tag = static_cast<Tag>(tag);
    // Items are appended below, so leftovers of the slot's previous use must go first.
    v.items.clear();
    switch (tag) {
      // The cast through the signed type of the same width restores the sign: byte FF becomes -1,
      // not 255.
      case vaInt8: v.integer = static_cast<std::int8_t>(Byte()); break;
      case vaInt16: v.integer = static_cast<std::int16_t>(Le(2)); break;
      case vaInt32: v.integer = static_cast<std::int32_t>(Le(4)); break;
      case vaExtended: {
        const std::string_view s = Take(10);
        v.real = DecodeExtended(reinterpret_cast<const unsigned char*>(s.data()));
        break;
      }
      case vaString:
      case vaIdent: v.text = ShortView(); break;
      case vaLString:
      case vaUTF8String: v.text = Take(Le(4)); break;
      case vaBinary: v.text = Take(Le(4)); break;
      case vaWString: {
        const std::uint64_t n = Le(4);
        // Checked before the string is allocated, so a false length cannot request gigabytes.
        // Halving the remaining bytes avoids multiplying n.
        if (n > (b_.size() - pos_) / 2) Bad("stream ends early");
        std::u16string wide(n, u'\0');
        for (char16_t& u : wide) u = static_cast<char16_t>(Le(2));
        v.text = WideToUtf8(wide);
        break;
      }
      case vaFalse:
      case vaTrue:
      case vaNil:
      case vaNull: break;
      case vaSet:
        while (true) {
          const std::string_view item = ShortView();
          if (item.empty()) break;
          v.items.emplace_back(item);
        }
        break;
      case vaList:
        while (true) {
          const unsigned char t = Byte();
          if (t == vaNull) break;
          // Only strings are allowed in a list, which also limits the recursion below to one
          // level.
          if (t != vaString && t != vaLString && t != vaUTF8String && t != vaWString) Bad("list item is no string");
          Value line;
          ReadValue(t, line);
          v.items.push_back(std::move(line.text));
        }
        break;
      default: Bad("unknown value tag " + std::to_string(tag));
    }
  }

  std::string_view b_;
  std::size_t pos_ = 0;
};

// Property access of one decoded record, by name.
class Props {
 public:
  explicit Props(const Record& rec) : rec_(rec) {}
  const Value* Find(std::string_view name) const {
    // If a name occurs twice, the first one counts.
    for (std::size_t i = 0; i < rec_.used; ++i) {
      if (rec_.props[i].first == name) return &rec_.props[i].second;
    }
    return nullptr;
  }
  std::int32_t Int(std::string_view name, std::int32_t def = 0) const {
    const Value* v = Find(name);
    if (!v) return def;
    if (v->tag != vaInt8 && v->tag != vaInt16 && v->tag != vaInt32) Bad(std::string(name) + " is no integer");
    return static_cast<std::int32_t>(v->integer);
  }
  bool Bool(std::string_view name, bool def = false) const {
    const Value* v = Find(name);
    if (!v) return def;
    if (v->tag != vaTrue && v->tag != vaFalse) Bad(std::string(name) + " is no Boolean");
    return v->tag == vaTrue;
  }
  std::string Text(std::string_view name) const {
    const Value* v = Find(name);
    if (!v) return {};
    if (v->tag != vaString && v->tag != vaLString && v->tag != vaUTF8String && v->tag != vaWString) {
      Bad(std::string(name) + " is no string");
    }
    return v->text;
  }
  double Float(std::string_view name) const {
    const Value* v = Find(name);
    if (!v) return 0;
    if (v->tag != vaExtended) Bad(std::string(name) + " is no number");
    return v->real;
  }
  TColor Color(std::string_view name, TColor def) const {
    const Value* v = Find(name);
    if (!v) return def;
    if (v->tag == vaIdent) {
      if (auto c = IdentToColor(v->text)) return *c;
      Bad("unknown colour " + v->text);
    }
    // Int looks the property up again and rejects it if it is not an integer.
    return static_cast<TColor>(Int(name));
  }
  template <std::size_t N>
  int Enum(std::string_view name, const std::array<std::string_view, N>& names, int def) const {
    const Value* v = Find(name);
    if (!v) return def;
    if (v->tag != vaIdent) Bad(std::string(name) + " is no identifier");
    return IndexOfIdent(names, v->text);
  }
  unsigned Set(std::string_view name, const std::array<std::string_view, 4>& names) const {
    const Value* v = Find(name);
    if (!v) return 0;
    if (v->tag != vaSet) Bad(std::string(name) + " is no set");
    unsigned bits = 0;
    // fsBold and fsUnderline give 1 | 4 = 5; a repeated member changes nothing.
    for (const std::string& item : v->items) bits |= 1u << IndexOfIdent(names, item);
    return bits;
  }
  std::string Binary(std::string_view name) const {
    const Value* v = Find(name);
    if (!v) return {};
    if (v->tag != vaBinary) Bad(std::string(name) + " is no byte block");
    return v->text;
  }
  StringList Lines(std::string_view name) const {
    const Value* v = Find(name);
    if (!v) return {};
    if (v->tag != vaList) Bad(std::string(name) + " is no list");
    return v->items;
  }

 private:
  const Record& rec_;
};

std::vector<int> ParseInts(const std::string& text, const char* what) {
  std::vector<int> out;
  if (text.empty()) return out;
  std::size_t pos = 0;
  // For "64,20" the first comma is at 2 and pos moves to 3; then no comma is found, min gives 5,
  // and pos = 6 ends the loop. With <=, a trailing comma yields one more, empty item instead of
  // being ignored.
  while (pos <= text.size()) {
    const std::size_t comma = std::min(text.find(',', pos), text.size());
    std::int32_t v = 0;
    if (!TryStrToInt(std::string_view(text).substr(pos, comma - pos), v)) Bad(std::string(what) + " list");
    out.push_back(v);
    pos = comma + 1;
  }
  return out;
}

const Record& Expect(RecordReader& reader, Record& rec, std::string_view className) {
  // Overwrites rec and returns that same object, so the result is valid only until the next read
  // into it.
  reader.Next(rec);
  if (rec.className != className) {
    Bad("expected " + std::string(className) + ", found " + std::string(rec.className));
  }
  return rec;
}

}  // namespace

TCellRecordStream DecodeCellRecords(std::string_view bytes) {
  TCellRecordStream s;
  RecordReader reader(bytes);
  {
    Record head;
    const Record& rec = Expect(reader, head, "TGridPropIO");
    const Props p(rec);
    TCellRecordHeader& h = s.Header;
    h.ColCount = p.Int("ColCount");
    h.RowCount = p.Int("RowCount");
    h.ColWidths = ParseInts(p.Text("ColWidths"), "ColWidths");
    h.RowHeights = ParseInts(p.Text("RowHeights"), "RowHeights");
    h.FullGrid = p.Bool("FullGrid");
    h.ID = p.Int("ID");
    // After this check the width and height lists can be indexed up to the counts without further
    // tests, which ReadCellRecords relies on.
    if (h.ColCount < 1 || h.RowCount < 1 || static_cast<std::size_t>(h.ColCount) != h.ColWidths.size() ||
        static_cast<std::size_t>(h.RowCount) != h.RowHeights.size()) {
      Bad("header counts do not match its widths and heights");
    }
  }
  // One Record per nesting level, so that reading an inner record does not overwrite the outer one
  // still seen through its Props. They live outside the loop to keep their allocated room from
  // cell to cell.
  Record cellRec, propRec, graphicRec, listRec;
  while (!reader.AtEnd()) {
    const Record& rec = Expect(reader, cellRec, "TGridCellIO");
    const Props p(rec);
    TCellRecord cell;
    cell.Col = p.Int("Col");
    cell.Row = p.Int("Row");
    cell.Cell = p.Text("Cell");
    if (p.Bool("HasProp")) {
      const Record& pr = Expect(reader, propRec, "TGridCellPropIO");
      const Props q(pr);
      cell.Props = std::make_unique<TRecordedProperties>();
      TRecordedProperties& r = *cell.Props;
      // Here a missing property does not mean false or 0: the cell counts as a base cell with
      // spans of -1.
      r.IsBaseCell = q.Bool("CellProperties.IsBaseCell", true);
      r.CellSpanX = q.Int("CellProperties.CellSpanX", -1);
      r.CellSpanY = q.Int("CellProperties.CellSpanY", -1);
      r.OwnerCol = q.Int("CellProperties.OwnerCol");
      r.OwnerRow = q.Int("CellProperties.OwnerRow");
      r.Alignment = static_cast<TAlignment>(q.Enum("CellProperties.Alignment", kAlignments, 0));
      r.BorderColor = q.Color("CellProperties.BorderColor", 0);
      r.BorderWidth = q.Int("CellProperties.BorderWidth");
      r.BrushColor = q.Color("CellProperties.BrushColor", clNone);
      r.BrushColorTo = q.Color("CellProperties.BrushColorTo", clNone);
      r.BrushStyle = static_cast<TBrushStyle>(q.Enum("CellProperties.BrushStyle", kBrushStyles, 0));
      r.FontColor = q.Color("CellProperties.FontColor", clNone);
      r.FontName = q.Text("CellProperties.FontName");
      r.FontSize = q.Int("CellProperties.FontSize");
      r.FontStyle = static_cast<TFontStyles>(q.Set("CellProperties.FontStyle", kFontStyles));
      r.Editor = static_cast<TEditorType>(q.Enum("CellProperties.Editor", kEditors, 0));
      r.ReadOnly = q.Bool("CellProperties.ReadOnly");
      r.VAlignment = static_cast<TVAlignment>(q.Enum("CellProperties.VAlignment", kVAlignments, 0));
      r.WordWrap = q.Bool("CellProperties.WordWrap");
      r.NodeLevel = q.Int("CellProperties.NodeLevel");
      if (q.Bool("HasGraphic")) {
        const Record& gr = Expect(reader, graphicRec, "TGridGraphicIO");
        const Props g(gr);
        cell.Graphic = std::make_unique<TRecordedGraphic>();
        TRecordedGraphic& x = *cell.Graphic;
        x.CellType = static_cast<TCellType>(g.Enum("CellGraphic.CellType", kCellTypes, ctNone));
        x.CellVAlign = static_cast<TCellVAlign>(g.Enum("CellGraphic.CellVAlign", kCellVAligns, 0));
        x.CellHAlign = static_cast<TCellHAlign>(g.Enum("CellGraphic.CellHAlign", kCellHAligns, 0));
        x.CellIndex = g.Int("CellGraphic.CellIndex");
        x.CellTransparent = g.Bool("CellGraphic.CellTransparent");
        x.CellCreated = g.Bool("CellGraphic.CellCreated");
        x.CellBoolean = g.Bool("CellGraphic.CellBoolean");
        x.CellAngle = g.Int("CellGraphic.CellAngle");
        x.CellValue = g.Float("CellGraphic.CellValue");
        x.CellErrFrom = g.Int("CellGraphic.CellErrFrom");
        x.CellErrLen = g.Int("CellGraphic.CellErrLen");
        x.CellText = g.Text("CellGraphic.CellText");
        // Must ask for exactly the record that WriteGraphic and WritePicture emit for the type;
        // otherwise the next Expect meets the wrong class name and throws.
        switch (x.CellType) {
          case ctRadio:
          case ctImages: {
            const Record& sl = Expect(reader, listRec, "TGridSLIO");
            x.Strings = Props(sl).Lines("Strings");
            break;
          }
          case ctIcon:
            x.Picture = Props(Expect(reader, listRec, "TGridIconIO")).Binary("Icon");
            break;
          case ctPicture:
            x.Picture = Props(Expect(reader, listRec, "TGridPicIO")).Binary("Picture");
            break;
          case ctFilePicture:
            x.Picture = Props(Expect(reader, listRec, "TGridFilePicIO")).Text("Picture.Filename");
            break;
          case ctBitmap:
          case ctBitButton:
            x.Picture = Props(Expect(reader, listRec, "TGridBMPIO")).Binary("Bitmap");
            break;
          default:
            break;
        }
      }
    }
    s.Cells.push_back(std::move(cell));
  }
  return s;
}

namespace {

// Expects rec.Props to be set. The recorded base-cell flag, spans and owner are not applied; only
// appearance, editing and graphic settings are.
void ApplyProps(CellStore& grid, int col, int row, const TCellRecord& rec, const std::shared_ptr<void>& picture) {
  const TRecordedProperties& r = *rec.Props;
  TCellProperties& p = grid.GetCellProperties(col, row);
  p.Alignment = r.Alignment;
  p.BorderColor = r.BorderColor;
  p.BorderWidth = r.BorderWidth;
  p.SetBrushColor(r.BrushColor);
  p.SetBrushColorTo(r.BrushColorTo);
  p.BrushStyle = r.BrushStyle;
  p.FontColor = r.FontColor;
  p.FontName = r.FontName;
  p.FontSize = r.FontSize;
  p.FontStyle = r.FontStyle;
  p.Editor = r.Editor;
  p.ReadOnly = r.ReadOnly;
  p.SetVAlignment(r.VAlignment);
  p.SetWordWrap(r.WordWrap);
  p.NodeLevel = r.NodeLevel;
  // CreateCellGraphic is called only for a cell that came with a graphic.
  if (!rec.Graphic) return;
  const TRecordedGraphic& x = *rec.Graphic;
  TCellGraphic& g = grid.CreateCellGraphic(col, row);
  g.CellType = x.CellType;
  g.CellVAlign = x.CellVAlign;
  g.CellHAlign = x.CellHAlign;
  g.CellIndex = x.CellIndex;
  g.CellTransparent = x.CellTransparent;
  g.CellCreated = x.CellCreated;
  g.CellBoolean = x.CellBoolean;
  g.CellAngle = x.CellAngle;
  g.CellValue = x.CellValue;
  g.CellErrFrom = static_cast<std::int16_t>(x.CellErrFrom);
  g.CellErrLen = static_cast<std::int16_t>(x.CellErrLen);
  g.CellText = x.CellText;
  if (x.CellType == ctRadio) g.RadioTexts = x.Strings;
  if (x.CellType == ctImages) {
    g.ImageIndices = std::make_unique<TIntList>(col, row);
    if (!x.Strings.empty()) g.ImageIndices->SetStrValue(x.Strings.front());
  }
  (x.CellType == ctIcon ? g.CellIcon : g.CellBitmap) = picture;
}

}  // namespace

TCellRecordHeader ReadCellRecords(CellStore& grid, TGridCoord point, std::string_view bytes,
                                  const TCellPictureCodec* codec) {
  TCellRecordStream s = DecodeCellRecords(bytes);
  const TCellRecordHeader& h = s.Header;
  // Pictures are decoded before the grid changes: one that does not decode spoils
  // the stream like any other bad record.
  std::vector<std::shared_ptr<void>> pictures(s.Cells.size());
  // Without a codec the pointers stay null, and picture cells are applied with no picture.
  if (codec) {
    for (std::size_t i = 0; i < s.Cells.size(); ++i) {
      const TRecordedGraphic* x = s.Cells[i].Graphic.get();
      if (!x || !IsPictureGraphic(x->CellType) || x->Picture.empty()) continue;
      pictures[i] = codec->Decode(x->CellType, x->Picture);
      if (!pictures[i]) Bad("a cell picture does not decode");
    }
  }
  // Stays in scope to the end of the function, so all grid changes below happen under it. It comes
  // after the decoding, whose errors therefore leave the grid untouched.
  TGridUpdateLock lock(grid);
  if (h.FullGrid) {
    grid.ClearAll();
    // The new size must be in place before the widths and heights, and before the bounds test in
    // the cell loop.
    grid.SetRowCount(h.RowCount);
    grid.SetColCount(h.ColCount);
    for (int i = 0; i < h.ColCount; ++i) grid.SetColWidths(i, h.ColWidths[static_cast<std::size_t>(i)]);
    for (int i = 0; i < h.RowCount; ++i) grid.SetRowHeights(i, h.RowHeights[static_cast<std::size_t>(i)]);
  }
  TGridCoord origin{0, 0};
  const bool always = grid.Navigation.AllowClipboardAlways;
  for (std::size_t i = 0; i < s.Cells.size(); ++i) {
    const TCellRecord& rec = s.Cells[i];
    // For a partial block the first recorded cell lands on `point` and the others keep their
    // distance to it. If it has Col 1 and point.X is 5, a cell with Col 3 goes to 3 + 5 - 1 = 7. A
    // full grid keeps origin 0, so its positions are only shifted by `point`.
    if (i == 0 && !h.FullGrid) origin = {rec.Col, rec.Row};
    // 64-bit arithmetic, since the column comes from the stream and the sum could overflow an int.
    // The narrowing casts below are sound because the range test comes first.
    const std::int64_t col = std::int64_t{rec.Col} + point.X - origin.X;
    const std::int64_t row = std::int64_t{rec.Row} + point.Y - origin.Y;
    // Cells that fall outside the grid are dropped one by one; the grid does not grow to take
    // them.
    if (col < 0 || row < 0 || col >= grid.ColCount() || row >= grid.RowCount()) continue;
    const int real = grid.DisplayToRealColumn(static_cast<int>(col));
    const int r = static_cast<int>(row);
    // A cell that may not be written keeps both its text and its properties.
    if (!always && !ClipboardWritable(grid, real, r)) continue;
    grid.SetCell(real, r, rec.Cell);
    // A cell recorded without properties changes only the text of its target.
    if (rec.Props) ApplyProps(grid, real, r, rec, pictures[i]);
  }
  return h;
}

}  // namespace tarv::grid
