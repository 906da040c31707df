/*
 * Describes how pens, brushes, shadows, gradients, fonts and shapes are stored as lists of named
 * properties, each with a way to get the value, a way to set it and a test of whether it is worth
 * writing. The Store functions fill the list through a SubObject and build on one another: a shape
 * stores its pen, brush, font, gradient and shadow, and a font stores its own gradient, pen and
 * shadow. The Add functions turn an output list, a path and a lookup callback into a SubObject for
 * the matching Store function. Look-dependent defaults come from the caller's look or else from
 * the object's class.
 */
#include <algorithm>
#include <cstring>
#include <iterator>

#include "chart/core/axis_parts.h"
#include "chart/core/panel_parts.h"
#include "chart/core/series_marks.h"
#include "chart/stored_sub_object.h"

namespace tarv::chart::stored {

namespace {

// The name tables below go to the enum helpers without a list of values, so a name's position is
// its only link to the enum. Inserting or moving a name changes what already stored charts mean;
// it has to change together with the enum.
constexpr const char* kPenStyles[] = {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                                      "psInsideFrame"};
constexpr const char* kPenModes[] = {"pmBlack",      "pmWhite",       "pmNop",       "pmNot",
                                     "pmCopy",       "pmNotCopy",     "pmMergePenNot", "pmMaskPenNot",
                                     "pmMergeNotPen", "pmMaskNotPen", "pmMerge",     "pmNotMerge",
                                     "pmMask",       "pmNotMask",     "pmXor",       "pmNotXor"};
constexpr const char* kEndStyles[] = {"esRound", "esSquare", "esFlat"};
constexpr const char* kLineModes[] = {"lmLine", "lmCylinder", "lmRectangle"};
// StoreBrush uses this table just for style numbers from 0 up to bsFirstPattern, so it needs a
// name for each number in that range.
constexpr const char* kBrushStyles[] = {"bsSolid", "bsClear",     "bsHorizontal", "bsVertical",
                                        "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"};
constexpr const char* kDirections[] = {"gdTopBottom",    "gdBottomTop",      "gdLeftRight", "gdRightLeft",
                                       "gdFromCenter",   "gdFromTopLeft",    "gdFromBottomLeft",
                                       "gdRadial",       "gdDiagonalUp",     "gdDiagonalDown"};
constexpr const char* kPitches[] = {"fpDefault", "fpVariable", "fpFixed"};
constexpr const char* kBevels[] = {"bvNone", "bvLowered", "bvRaised"};
constexpr const char* kShapeStyles[] = {"fosRectangle", "fosRoundRectangle"};
constexpr const char* kTextFormats[] = {"ttfNormal", "ttfHtml"};

// The defaults a pen's class starts with.
TPenLook ClassPenLook(const TChartPen& pen) {
  // Begins with TPenLook's own initial values and overrides just the members in which a class
  // differs. A pen of none of the classes below keeps the plain look.
  TPenLook look;
  // dynamic_cast also matches descendants, and the first match wins, so a class derived from
  // another one in this chain has to be tested before its base.
  if (dynamic_cast<const TDottedGrayPen*>(&pen)) {
    look.color = clGray;
    look.style = psDot;
  } else if (dynamic_cast<const TDarkGrayPen*>(&pen)) {
    // Same gray as the dotted pen, but the style stays at the plain default.
    look.color = clGray;
  } else if (dynamic_cast<const TWhitePen*>(&pen) || dynamic_cast<const TVuzZoomPen*>(&pen)) {
    look.color = clWhite;
  } else if (dynamic_cast<const TChartAxisPen*>(&pen)) {
    // When StorePen gets no look, an axis pen of width 2 counts as unchanged and is left out,
    // while one of width 1 is written.
    look.width = 2;
  }
  return look;
}

// The zoom brush starts white and clear; other brushes use TBrushLook's own initial values.
TBrushLook ClassBrushLook(const TChartBrush& brush) {
  if (dynamic_cast<const TVuzZoomBrush*>(&brush)) return {clWhite, bsClear};
  return {};
}

// The members of a font style in bit order: bold 1, italic 2, underline 4, strike-out 8.
constexpr const char* kFontStyles[] = {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"};

// Tests the bits in table order, so the names come out in bit order whatever way the style was put
// together. Style 5 (1 + 4) gives fsBold and fsUnderline; style 0 gives an empty set.
NativeValue FontStyleSet(TFontStyles style) {
  NativeSet set;
  for (std::size_t bit = 0; bit < std::size(kFontStyles); ++bit)
    if (style & (1u << bit)) set.names.emplace_back(kFontStyles[bit]);
  return set;
}

// Reads back what FontStyleSet makes, or the older number form. The names fsItalic and fsStrikeOut
// give 2 | 8 = 10. A repeated name changes nothing, since its bit is merely set again, and an
// empty set gives 0.
TFontStyles FontStyleFromNative(const NativeValue& value, const std::string& name) {
  if (const NativeSet* set = std::get_if<NativeSet>(&value)) {
    unsigned style = 0;
    for (const std::string& member : set->names) {
      const auto* at = std::find_if(std::begin(kFontStyles), std::end(kFontStyles),
                                    [&](const char* n) { return member == n; });
      // The next line relies on WrongValue not returning: without a match the distance would be 4,
      // and a bit outside the four styles would be set.
      if (at == std::end(kFontStyles)) WrongValue(name);
      style |= 1u << (at - std::begin(kFontStyles));
    }
    return static_cast<TFontStyles>(style);
  }
  const int bits = FromNative<int>(value, name);
  // Four style bits give 0 to 15, so a larger number would carry bits that have no name and would
  // be lost when the style is written as a set.
  if (bits < 0 || bits > 15) WrongValue(name);
  return static_cast<TFontStyles>(bits);
}

// A character set as a number or, in charts of other programs, by its name.
int CharsetFromNative(const NativeValue& value, const std::string& name) {
  // Used for reading alone. StoreFont writes the character set as a number, so a chart that came
  // with GREEK_CHARSET is written with 161.
  static const std::pair<const char*, int> kCharsets[] = {
      {"ANSI_CHARSET", 0},        {"DEFAULT_CHARSET", 1},   {"SYMBOL_CHARSET", 2},   {"MAC_CHARSET", 77},
      {"SHIFTJIS_CHARSET", 128},  {"HANGEUL_CHARSET", 129}, {"JOHAB_CHARSET", 130},  {"GB2312_CHARSET", 134},
      {"CHINESEBIG5_CHARSET", 136}, {"GREEK_CHARSET", 161}, {"TURKISH_CHARSET", 162}, {"VIETNAMESE_CHARSET", 163},
      {"HEBREW_CHARSET", 177},    {"ARABIC_CHARSET", 178},  {"BALTIC_CHARSET", 186}, {"RUSSIAN_CHARSET", 204},
      {"THAI_CHARSET", 222},      {"EASTEUROPE_CHARSET", 238}, {"OEM_CHARSET", 255}};
  // An identifier has to match a name in the table exactly; an unknown one is refused rather than
  // replaced by a default set.
  if (const NativeIdent* id = std::get_if<NativeIdent>(&value)) {
    for (const auto& [ident, charset] : kCharsets)
      if (id->name == ident) return charset;
    WrongValue(name);
  }
  const int charset = FromNative<int>(value, name);
  // A character set is one byte, hence 0 to 255. Numbers missing from the table above are still
  // accepted within that range.
  if (charset < 0 || charset > 255) WrongValue(name);
  return charset;
}

// A marks gradient starts with its own direction and colours, so StoreGradient treats these as
// unchanged when it gets no look.
TGradientLook ClassGradientLook(const TCustomVuzGradient& gradient) {
  if (dynamic_cast<const TSeriesMarksGradient*>(&gradient)) return {gdRightLeft, clSilver, clWhite};
  return {};
}

// A brush's picture: width and height (32 bits each, little-endian), then the
// pixels row by row, 4 bytes each.
constexpr int kMaxPictureSide = 1 << 14;

// Takes the bytes by shifting, lowest first, so the result doesn't depend on the machine's byte
// order: 0x01020304 is appended as 04 03 02 01.
void PutInt(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The inverse of PutInt. It doesn't check the length, so the caller has to make sure that four
// bytes exist from position at onwards.
std::uint32_t GetInt(const std::string& in, std::size_t at) {
  std::uint32_t v = 0;
  // The cast to unsigned char has to come first. Where char is signed, byte 0x80 would otherwise
  // widen to 0xFFFFFF80 and overwrite the higher bytes of the result.
  for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
  return v;
}

// The result is 8 + 4 * width * height bytes long, so a picture 2 wide and 3 high takes 32.
// PictureFromBytes checks exactly this length, so a change of layout has to be made in both.
std::string PictureBytes(const TPicture& picture) {
  std::string out;
  const Bitmap32& b = picture.Bitmap();
  PutInt(out, static_cast<std::uint32_t>(b.Width()));
  PutInt(out, static_cast<std::uint32_t>(b.Height()));
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) PutInt(out, b.Pixel(x, y));
  return out;
}

// Rebuilds a picture from the layout of PictureBytes. The checks run before the bitmap is made, so
// a damaged header can't cause a huge allocation or a read past the end of the bytes.
TPicture PictureFromBytes(const std::string& bytes, const std::string& name) {
  // Both header numbers are read next, at positions 0 and 4, which needs eight bytes.
  if (bytes.size() < 8) WrongValue(name);
  const std::uint32_t w = GetInt(bytes, 0), h = GetInt(bytes, 4);
  // Each side must be 1 to 16384, and the length must fit exactly, so both cut-off data and
  // trailing bytes are refused. The sides are tested before the product is formed, and size_t{4}
  // keeps the multiplication in size_t; the largest accepted picture is 8 + 4 * 2^28 bytes.
  if (w == 0 || h == 0 || w > kMaxPictureSide || h > kMaxPictureSide ||
      bytes.size() != 8 + std::size_t{4} * w * h)
    WrongValue(name);
  Bitmap32 bitmap(static_cast<int>(w), static_cast<int>(h));
  // Pixels begin after the header. The position moves on by four with each x, in the same row
  // order in which PictureBytes wrote them.
  std::size_t at = 8;
  for (int y = 0; y < static_cast<int>(h); ++y)
    for (int x = 0; x < static_cast<int>(w); ++x, at += 4) bitmap.SetPixel(x, y, GetInt(bytes, at));
  return TPicture(std::move(bitmap));
}

}  // namespace

NativeValue PictureValue(const TPicture& picture) { return NativeBinary{PictureBytes(picture)}; }

// The inverse of PictureValue. A value of another kind, such as a number or a name, is refused
// before its bytes are touched.
TPicture PictureFromValue(const NativeValue& value, const std::string& name) {
  const NativeBinary* bytes = std::get_if<NativeBinary>(&value);
  if (!bytes) WrongValue(name);
  return PictureFromBytes(bytes->bytes, name);
}

// Adds the properties of a pen. Colour, style and width are tested against a look, mode and the
// small-dot settings against fixed defaults, and for end style and visibility the pen itself says
// whether they are stored.
void StorePen(SubObject<TChartPen> pen, std::optional<TPenLook> look) {
  // A look given by the caller replaces the class's look as a whole, not member by member. It is
  // captured by copy because the tests run later, when the table is used and this call's argument
  // is gone.
  const auto lookOf = [look](const TChartPen& p) { return look ? *look : ClassPenLook(p); };
  // For example, without a given look a white TWhitePen writes no Color, while a plain pen set to
  // white does if white isn't TPenLook's own colour.
  pen.ColorWhen("Color", [lookOf](TChartPen& p) { return p.Color() != lookOf(p).color; },
                [](TChartPen& p) { return p.Color(); }, [](TChartPen& p, TColor v) { p.SetColor(v); });
  pen.Enum<TPenMode>("Mode", kPenModes, pmCopy, [](TChartPen& p) { return p.Mode(); },
                     [](TChartPen& p, TPenMode v) { p.SetMode(v); });
  pen.EnumWhen<TPenStyle>("Style", kPenStyles, [lookOf](TChartPen& p) { return p.Style() != lookOf(p).style; },
                          [](TChartPen& p) { return p.Style(); }, [](TChartPen& p, TPenStyle v) { p.SetStyle(v); });
  pen.ValueWhen<int>("Width", [lookOf](TChartPen& p) { return p.Width() != lookOf(p).width; },
                     [](TChartPen& p) { return p.Width(); }, [](TChartPen& p, int v) { p.SetWidth(v); });
  pen.EnumWhen<TPenEndStyle>("EndStyle", kEndStyles, [](TChartPen& p) { return p.IsEndStyleStored(); },
                             [](TChartPen& p) { return p.EndStyle(); },
                             [](TChartPen& p, TPenEndStyle v) { p.SetEndStyle(v); });
  pen.Value<bool>("SmallDots", false, [](TChartPen& p) { return p.SmallDots(); },
                  [](TChartPen& p, bool v) { p.SetSmallDots(v); });
  pen.Value<int>("SmallSpace", 0, [](TChartPen& p) { return p.SmallSpace(); },
                 [](TChartPen& p, int v) { p.SetSmallSpace(v); });
  pen.ValueWhen<bool>("Visible", [](TChartPen& p) { return p.IsVisibleStored(); },
                      [](TChartPen& p) { return p.Visible(); }, [](TChartPen& p, bool v) { p.SetVisible(v); });
  // The axis line's and the grid's own settings.
  auto axisPen = pen.Sub<TChartAxisPen>("", [](TChartPen& p) { return dynamic_cast<TChartAxisPen*>(&p); });
  // The table is built without a pen at hand, so the class can't be tested now. The lookup does it
  // for the actual pen and yields null for one that isn't a TChartAxisPen.
  axisPen.Enum<TPenLineMode>("LineMode", kLineModes, lmLine, [](TChartAxisPen& p) { return p.LineMode(); },
                             [](TChartAxisPen& p, TPenLineMode v) { p.SetLineMode(v); });
  auto grid = pen.Sub<TAxisGridPen>("", [](TChartPen& p) { return dynamic_cast<TAxisGridPen*>(&p); });
  // Reached by the same kind of cast, so ZPosition belongs to grid pens alone; the pen itself
  // decides whether it is stored.
  grid.ValueWhen<double>("ZPosition", [](TAxisGridPen& p) { return p.IsZPositionStored(); },
                         [](TAxisGridPen& p) { return p.ZPosition(); },
                         [](TAxisGridPen& p, double v) { p.SetZPosition(v); });
}

void StoreBrush(SubObject<TChartBrush> brush, std::optional<TBrushLook> look) {
  // Works as in StorePen: the caller's look if there is one, otherwise the look of the brush's
  // class.
  const auto lookOf = [look](const TChartBrush& b) { return look ? *look : ClassBrushLook(b); };
  brush.ColorWhen("Color", [lookOf](TChartBrush& b) { return b.Color() != lookOf(b).color; },
                  [](TChartBrush& b) { return b.Color(); }, [](TChartBrush& b, TColor v) { b.SetColor(v); });
  // The hatches by name; pattern styles beyond them by number.
  const auto styleValue = [](TChartBrush& b) -> std::optional<NativeValue> {
    // The upper bound keeps the index inside kBrushStyles. A style from bsFirstPattern on has no
    // name there and is stored as a plain number, so both forms can turn up under "Style".
    if (b.Style() >= 0 && b.Style() < bsFirstPattern) return IdentOf(kBrushStyles, b.Style(), "");
    return ToNative(b.Style());
  };
  // Uses Add because the value can be a name or a number. The first callback returns nothing when
  // the style equals the look's, while styleValue, passed last, gives the value without that test.
  brush.Add("Style", TStoredType::Ident, std::nullopt,
            [lookOf, styleValue](TChartBrush& b) -> std::optional<NativeValue> {
              if (b.Style() == lookOf(b).style) return std::nullopt;
              return styleValue(b);
            },
            [](TChartBrush& b, const NativeValue& v, const std::string& n) {
              // Mirrors the two forms that styleValue produces: an identifier is looked up in the
              // table, and whatever else is there is read as a number.
              if (std::holds_alternative<NativeIdent>(v)) return b.SetStyle(IdentFromNative(kBrushStyles, v, n));
              const int style = FromNative<int>(v, n);
              // Negative numbers are refused, but there is no upper limit here. Numbers that also
              // have a name are accepted as well.
              if (style < 0) WrongValue(n);
              b.SetStyle(style);
            },
            styleValue);
  brush.Add("Image", TStoredType::Binary, std::nullopt,
            [](TChartBrush& b) -> std::optional<NativeValue> {
              // Without this test a brush that has no image would still write a binary value, if
              // only its size header.
              if (!b.HasImage()) return std::nullopt;
              return PictureValue(b.Image());
            },
            [](TChartBrush& b, const NativeValue& v, const std::string& n) {
              // The picture is local to this setter and passed by address, so SetImage has to take
              // what it needs before it returns.
              const TPicture picture = PictureFromValue(v, n);
              b.SetImage(&picture);
            });
}

// No look is needed here: the shadow itself tells whether its colour and sizes are stored, and the
// other two values have fixed defaults, smooth on and transparency 0.
void StoreShadow(SubObject<TVuzShadow> shadow) {
  shadow.ColorWhen("Color", [](TVuzShadow& s) { return s.IsColorStored(); }, [](TVuzShadow& s) { return s.Color(); },
                   [](TVuzShadow& s, TColor v) { s.SetColor(v); });
  shadow.ValueWhen<int>("HorizSize", [](TVuzShadow& s) { return s.IsHorizSizeStored(); },
                        [](TVuzShadow& s) { return s.HorizSize(); }, [](TVuzShadow& s, int v) { s.SetHorizSize(v); });
  shadow.Value<bool>("Smooth", true, [](TVuzShadow& s) { return s.Smooth(); },
                     [](TVuzShadow& s, bool v) { s.SetSmooth(v); });
  shadow.Value<int>("Transparency", 0, [](TVuzShadow& s) { return s.Transparency(); },
                    [](TVuzShadow& s, int v) { s.SetTransparency(v); });
  shadow.ValueWhen<int>("VertSize", [](TVuzShadow& s) { return s.IsVertSizeStored(); },
                        [](TVuzShadow& s) { return s.VertSize(); }, [](TVuzShadow& s, int v) { s.SetVertSize(v); });
}

// Direction, EndColor and StartColor follow the look; the remaining values have the same default
// for each gradient class, such as 50 for Balance.
void StoreGradient(SubObject<TCustomVuzGradient> gradient, std::optional<TGradientLook> look) {
  using G = TCustomVuzGradient;
  const auto lookOf = [look](const G& g) { return look ? *look : ClassGradientLook(g); };
  gradient.Value<int>("Balance", 50, [](G& g) { return g.Balance(); }, [](G& g, int v) { g.SetBalance(v); });
  // With no look given, a TSeriesMarksGradient leaves out gdRightLeft as its own default, whereas
  // the same direction on another gradient is compared with TGradientLook's initial one.
  gradient.EnumWhen<TGradientDirection>(
      "Direction", kDirections, [lookOf](G& g) { return g.Direction() != lookOf(g).direction; },
      [](G& g) { return g.Direction(); }, [](G& g, TGradientDirection v) { g.SetDirection(v); });
  gradient.ColorWhen("EndColor", [lookOf](G& g) { return g.EndColor() != lookOf(g).endColor; },
                     [](G& g) { return g.EndColor(); }, [](G& g, TColor v) { g.SetEndColor(v); });
  gradient.Color("MidColor", clNone, [](G& g) { return g.GetMidColor(); }, [](G& g, TColor v) { g.SetMidColor(v); });
  gradient.Value<int>("RadialX", 0, [](G& g) { return g.RadialX(); }, [](G& g, int v) { g.SetRadialX(v); });
  gradient.Value<int>("RadialY", 0, [](G& g) { return g.RadialY(); }, [](G& g, int v) { g.SetRadialY(v); });
  gradient.ColorWhen("StartColor", [lookOf](G& g) { return g.StartColor() != lookOf(g).startColor; },
                     [](G& g) { return g.StartColor(); }, [](G& g, TColor v) { g.SetStartColor(v); });
  gradient.Value<bool>("Visible", false, [](G& g) { return g.Visible(); }, [](G& g, bool v) { g.SetVisible(v); });
}

void StoreFont(SubObject<TVuzFont> font) {
  using F = TVuzFont;
  // Uses Add rather than Value<int> because reading goes through CharsetFromNative, which takes
  // names too. The default 1 is DEFAULT_CHARSET there; it is given as the default and tested again
  // in the getter, so the two have to stay equal.
  font.Add("Charset", TStoredType::Int, ToNative(1),
           [](F& f) -> std::optional<NativeValue> {
             if (f.Charset() == 1) return std::nullopt;
             return ToNative(f.Charset());
           },
           [](F& f, const NativeValue& v, const std::string& n) { f.SetCharset(CharsetFromNative(v, n)); });
  // Colour, height, name and style ask the font whether they are stored, as the shadow does for
  // its colour and sizes.
  font.ColorWhen("Color", [](F& f) { return f.IsColorStored(); }, [](F& f) { return f.Color(); },
                 [](F& f, TColor v) { f.SetColor(v); });
  font.ValueWhen<int>("Height", [](F& f) { return f.IsHeightStored(); }, [](F& f) { return f.Height(); },
                      [](F& f, int v) { f.SetHeight(v); });
  font.ValueWhen<std::string>("Name", [](F& f) { return f.IsNameStored(); }, [](F& f) { return f.Name(); },
                              [](F& f, const std::string& v) { f.SetName(v); });
  font.Enum<TFontPitch>("Pitch", kPitches, fpDefault, [](F& f) { return f.Pitch(); },
                        [](F& f, TFontPitch v) { f.SetPitch(v); });
  // The style as a set of names; charts written before keep its bits as a number.
  font.Add("Style", TStoredType::Set, std::nullopt,
           [](F& f) -> std::optional<NativeValue> {
             if (!f.IsStyleStored()) return std::nullopt;
             return FontStyleSet(f.Style());
           },
           [](F& f, const NativeValue& v, const std::string& n) { f.SetStyle(FontStyleFromNative(v, n)); },
           [](F& f) -> std::optional<NativeValue> { return FontStyleSet(f.Style()); });
  font.Value<int>("InterCharSize", 0, [](F& f) { return f.InterCharSize(); },
                  [](F& f, int v) { f.SetInterCharSize(v); });
  // The sub-objects are made by the first value read for them, never by a write.
  auto gradient = font.Sub<TVuzFontGradient>(
      "Gradient", [](F& f) { return const_cast<TVuzFontGradient*>(f.GradientIfAny()); },
      [](F& f) { return &f.Gradient(); });
  // StoreGradient works on the base class, so the font's gradient is handed on as its base.
  // Outline exists just in the derived class and is therefore added separately below.
  StoreGradient(gradient.Sub<TCustomVuzGradient>("", [](TVuzFontGradient& g) { return &g; }));
  gradient.Value<bool>("Outline", false, [](TVuzFontGradient& g) { return g.Outline(); },
                       [](TVuzFontGradient& g, bool v) { g.SetOutline(v); });
  // Two lookups: the first finds the pen without making it, so writing a font leaves it unchanged;
  // the second goes through OutLine(), which supplies a pen for a value being read. The const_cast
  // is needed because the setters change the object that the first one finds.
  StorePen(font.Sub<TChartPen>("OutLine", [](F& f) { return const_cast<TChartHiddenPen*>(f.OutLineIfAny()); },
                               [](F& f) { return &f.OutLine(); }));
  StoreShadow(font.Sub<TVuzShadow>("Shadow", [](F& f) { return const_cast<TVuzShadow*>(f.ShadowIfAny()); },
                                   [](F& f) { return &f.Shadow(); }));
}

// Adds a shape's own values and then those of its parts. The look carries what differs between
// users of shapes: the defaults for visibility, colour and gradient, and the name of the frame
// pen.
void StoreShape(SubObject<TVuzCustomShape> shape, TShapeLook look) {
  using S = TVuzCustomShape;
  // Without a visibility in the look no Visible entry is made here. The series marks rely on this,
  // as they declare Marks.Visible themselves and would otherwise have two entries of one name.
  if (look.visible) {
    shape.Value<bool>("Visible", *look.visible, [](S& s) { return s.Visible(); },
                      [](S& s, bool v) { s.SetVisible(v); });
  }
  shape.Enum<TBevelCut>("Bevel", kBevels, bvNone, [](S& s) { return s.Bevel(); },
                        [](S& s, TBevelCut v) { s.SetBevel(v); });
  shape.Value<int>("BevelWidth", 2, [](S& s) { return s.BevelWidth(); }, [](S& s, int v) { s.SetBevelWidth(v); });
  // As with Visible, no colour in the look means no Color entry.
  if (look.color)
    shape.Color("Color", *look.color, [](S& s) { return s.Color(); }, [](S& s, TColor v) { s.SetColor(v); });
  shape.Enum<TChartObjectShapeStyle>("ShapeStyle", kShapeStyles, fosRectangle, [](S& s) { return s.ShapeStyle(); },
                                     [](S& s, TChartObjectShapeStyle v) { s.SetShapeStyle(v); });
  shape.Enum<TTextFormat>("TextFormat", kTextFormats, ttfNormal, [](S& s) { return s.TextFormat(); },
                          [](S& s, TTextFormat v) { s.SetTextFormat(v); });
  shape.ValueWhen<bool>("Transparent", [](S& s) { return s.IsTransparentStored(); },
                        [](S& s) { return s.Transparent(); }, [](S& s, bool v) { s.SetTransparent(v); });
  shape.Value<int>("Transparency", 0, [](S& s) { return s.Transparency(); },
                   [](S& s, int v) { s.SetTransparency(v); });
  // The name of the frame pen comes from the look, so shapes can publish the same pen under
  // different names.
  StorePen(shape.Sub<TChartPen>(look.framePen, [](S& s) { return &s.Pen(); }));
  StoreBrush(shape.Sub<TChartBrush>("Brush", [](S& s) { return &s.Brush(); }));
  StoreFont(shape.Sub<TVuzFont>("Font", [](S& s) { return &s.Font(); }));
  // When values are written, Gradient() is called just where HasGradient says there is one. The
  // second lookup calls it without asking, so that a value being read has a gradient to go to.
  StoreGradient(shape.Sub<TCustomVuzGradient>(
                    "Gradient", [](S& s) -> TCustomVuzGradient* { return s.HasGradient() ? &s.Gradient() : nullptr; },
                    [](S& s) -> TCustomVuzGradient* { return &s.Gradient(); }),
                look.gradient);
  // A shape whose shadow was dropped stores and reads none.
  StoreShadow(shape.Sub<TVuzShadow>("Shadow", [](S& s) { return s.Shadow(); }));
  // The legacy shadow of older charts: a colour and one size for both directions.
  shape.Add("ShadowColor", TStoredType::Ident, std::nullopt, [](S&) { return std::optional<NativeValue>(); },
            [](S& s, const NativeValue& v, const std::string& n) {
              // Sets the shape's present shadow, so the value is written later as the shadow's own
              // colour. Without a shadow the value is dropped before it is even converted, so a
              // wrong one isn't reported.
              if (TVuzShadow* shadow = s.Shadow()) shadow->SetColor(ColorFromNative(v, n));
            })
      .write = TStoredWrite::Never;
  // Add hands back the new entry, whose write mode is then set to Never. Such an entry stays
  // findable by name for reading, while StoredMarksItemValues, for one, skips it.
  shape.Add("ShadowSize", TStoredType::Int, std::nullopt, [](S&) { return std::optional<NativeValue>(); },
            [](S& s, const NativeValue& v, const std::string& n) {
              if (TVuzShadow* shadow = s.Shadow()) shadow->SetBothSizes(FromNative<int>(v, n));
            })
      .write = TStoredWrite::Never;
}

// Starts a pen's properties under the given path. The callback is kept and finds the pen in
// whatever owner is passed later, so it must not depend on one particular object.
void AddPen(std::vector<TStoredProperty>& out, const std::string& path, std::function<TChartPen*(QObject&)> of,
            std::optional<TPenLook> look) {
  StorePen(SubObject<TChartPen>(out, path, std::move(of)), look);
}

void AddBrush(std::vector<TStoredProperty>& out, const std::string& path, std::function<TChartBrush*(QObject&)> of,
              std::optional<TBrushLook> look) {
  StoreBrush(SubObject<TChartBrush>(out, path, std::move(of)), look);
}

// Takes no look, since StoreFont asks the font itself or uses fixed defaults.
void AddFont(std::vector<TStoredProperty>& out, const std::string& path, std::function<TVuzFont*(QObject&)> of) {
  StoreFont(SubObject<TVuzFont>(out, path, std::move(of)));
}

// Unlike AddPen and AddBrush it takes a second callback, which supplies the gradient when a value
// is read and the first one finds none.
void AddGradient(std::vector<TStoredProperty>& out, const std::string& path,
                 std::function<TCustomVuzGradient*(QObject&)> of, std::function<TCustomVuzGradient*(QObject&)> make,
                 std::optional<TGradientLook> look) {
  StoreGradient(SubObject<TCustomVuzGradient>(out, path, std::move(of), std::move(make)), look);
}

void AddShadow(std::vector<TStoredProperty>& out, const std::string& path, std::function<TVuzShadow*(QObject&)> of) {
  StoreShadow(SubObject<TVuzShadow>(out, path, std::move(of)));
}

void AddShape(std::vector<TStoredProperty>& out, const std::string& path,
              std::function<TVuzCustomShape*(QObject&)> of, TShapeLook look) {
  StoreShape(SubObject<TVuzCustomShape>(out, path, std::move(of)), look);
}

}  // namespace tarv::chart::stored
