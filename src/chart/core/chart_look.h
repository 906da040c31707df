#pragma once
// The look of every chart element: pens, brushes, fonts, gradients and shadows.
// Each object tells its owner about a change through the notification it was made
// with; a setter given the current value stores nothing and tells nothing.
// Sub-objects (a brush's image; a font's outline, shadow and gradient) are made on
// first read and share their parent's notification. The Is...Stored predicates say
// whether a stored chart writes the value (it differs from its default).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "chart/core/chart_bitmap.h"
#include "platform/rect.h"
#include "platform/color.h"

namespace tarv::chart {

using tarv::TColor;

class TVuzCanvas;
class TCanvas3D;
struct TPoint;

class TPersistent {
 public:
  TPersistent() = default;
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;
  virtual ~TPersistent() = default;
};

// Called with the object that changed.
using TNotifyEvent = std::function<void(TPersistent& sender)>;

// Base of the look objects: the owner notification and the store-if-changed idiom.
class TLookObject : public TPersistent {
 public:
  const TNotifyEvent& OnChange() const { return onChange_; }
  void SetOnChange(TNotifyEvent onChange) { onChange_ = std::move(onChange); }

 protected:
  explicit TLookObject(TNotifyEvent onChange) : onChange_(std::move(onChange)) {}
  void Changed() {
    if (onChange_) onChange_(*this);
  }
  template <class T, class U>
  void Store(T& field, const U& value) {
    if (field == value) return;
    field = value;
    Changed();
  }
  // Runs `set` without notifying: construction sets its defaults this way.
  template <class F>
  void Quietly(F set) {
    TNotifyEvent keep = std::move(onChange_);
    onChange_ = {};
    set();
    onChange_ = std::move(keep);
  }

 private:
  TNotifyEvent onChange_;
};

// ---- Pens.

enum TPenStyle : std::uint8_t { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
// The 16 two-operand raster operations, in the platform's order.
enum TPenMode : std::uint8_t {
  pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
  pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TPenEndStyle : std::uint8_t { esRound, esSquare, esFlat };

// The platform pen: black, width 1, solid, copy.
class TPen : public TLookObject {
 public:
  explicit TPen(TNotifyEvent onChange = {}) : TLookObject(std::move(onChange)) {}
  TColor Color() const { return color_; }
  TPenMode Mode() const { return mode_; }
  TPenStyle Style() const { return style_; }
  int Width() const { return width_; }
  void SetColor(TColor c) { Store(color_, c); }
  void SetMode(TPenMode m) { Store(mode_, m); }
  void SetStyle(TPenStyle s) { Store(style_, s); }
  void SetWidth(int w) { Store(width_, w); }
  // Colour, width, style and mode.
  void AssignPen(const TPen& other);

 private:
  TColor color_ = clBlack;
  TPenMode mode_ = pmCopy;
  TPenStyle style_ = psSolid;
  int width_ = 1;
};

class TChartPen : public TPen {
 public:
  explicit TChartPen(TNotifyEvent onChange = {}) : TPen(std::move(onChange)) {}
  TPenEndStyle EndStyle() const { return endStyle_; }
  bool SmallDots() const { return smallDots_; }
  int SmallSpace() const { return smallSpace_; }
  bool Visible() const { return visible_; }
  void SetEndStyle(TPenEndStyle e) { Store(endStyle_, e); }
  void SetSmallDots(bool v) { Store(smallDots_, v); }
  void SetSmallSpace(int v) { Store(smallSpace_, v); }
  void SetVisible(bool v) { Store(visible_, v); }
  void HidePen() { SetVisible(false); }
  void ShowPen() { SetVisible(true); }
  // From a chart pen: Visible, SmallDots, SmallSpace, EndStyle, then the platform
  // attributes; from a plain pen only those.
  void Assign(const TPen& other);

  bool DefaultVisible() const { return defaultVisible_; }
  TPenEndStyle DefaultEndStyle() const { return defaultEndStyle_; }
  bool IsVisibleStored() const { return visible_ != defaultVisible_; }
  bool IsEndStyleStored() const { return endStyle_ != defaultEndStyle_; }

 protected:
  // Construction of the variants: a default that is also the value.
  void InitVisible(bool v) { visible_ = defaultVisible_ = v; }
  void InitEndStyle(TPenEndStyle e) { endStyle_ = defaultEndStyle_ = e; }

 private:
  TPenEndStyle endStyle_ = esRound;
  bool smallDots_ = false;
  int smallSpace_ = 0;
  bool visible_ = true;
  bool defaultVisible_ = true;
  TPenEndStyle defaultEndStyle_ = esRound;
};

class TChartHiddenPen : public TChartPen {
 public:
  explicit TChartHiddenPen(TNotifyEvent onChange = {});
};

class TDottedGrayPen : public TChartPen {
 public:
  explicit TDottedGrayPen(TNotifyEvent onChange = {});
};

class TDarkGrayPen : public TChartPen {
 public:
  explicit TDarkGrayPen(TNotifyEvent onChange = {});
};

class TWhitePen : public TChartPen {
 public:
  explicit TWhitePen(TNotifyEvent onChange = {});
};

// ---- Brushes.

// 0 solid, 1 clear, 2..7 the hatches; 8 and above a pattern bitmap (number style - 8).
using TBrushStyle = int;
inline constexpr TBrushStyle bsSolid = 0;
inline constexpr TBrushStyle bsClear = 1;
inline constexpr TBrushStyle bsHorizontal = 2;
inline constexpr TBrushStyle bsVertical = 3;
inline constexpr TBrushStyle bsFDiagonal = 4;
inline constexpr TBrushStyle bsBDiagonal = 5;
inline constexpr TBrushStyle bsCross = 6;
inline constexpr TBrushStyle bsDiagCross = 7;
inline constexpr TBrushStyle bsFirstPattern = 8;

// A picture: its pixels (empty when it holds none). A transparent picture leaves
// out the pixels of its bottom-left pixel's colour when drawn.
class TPicture {
 public:
  TPicture() = default;
  explicit TPicture(Bitmap32 bitmap) : bitmap_(std::move(bitmap)) {}
  bool Empty() const { return bitmap_.Empty(); }
  int Width() const { return bitmap_.Width(); }
  int Height() const { return bitmap_.Height(); }
  const Bitmap32& Bitmap() const { return bitmap_; }
  void SetBitmap(Bitmap32 bitmap) { bitmap_ = std::move(bitmap); }
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool v) { transparent_ = v; }
  friend bool operator==(const TPicture&, const TPicture&) = default;

 private:
  Bitmap32 bitmap_;
  bool transparent_ = false;
};

// The platform brush: white, solid.
class TBrush : public TLookObject {
 public:
  explicit TBrush(TNotifyEvent onChange = {}) : TLookObject(std::move(onChange)) {}
  TColor Color() const { return color_; }
  TBrushStyle Style() const { return style_; }
  void SetColor(TColor c) { Store(color_, c); }
  void SetStyle(TBrushStyle s) { Store(style_, s); }

 protected:
  void InitColor(TColor c) { color_ = c; }

 private:
  TColor color_ = clWhite;
  TBrushStyle style_ = bsSolid;
};

// Colour clDefault: the owner's colour applies unless one is given.
class TChartBrush : public TBrush {
 public:
  explicit TChartBrush(TNotifyEvent onChange = {}, TColor color = clDefault);
  ~TChartBrush() override;
  // Made empty on first read.
  TPicture& Image();
  bool HasImage() const { return image_ && !image_->Empty(); }
  // None drops the image; a picture is copied in. Notifies either way.
  void SetImage(const TPicture* picture);
  // Image (as SetImage), then colour and style.
  void Assign(const TChartBrush& other);

 private:
  std::unique_ptr<TPicture> image_;
};

// ---- Shadows.

class TVuzShadow : public TLookObject {
 public:
  explicit TVuzShadow(TNotifyEvent onChange = {});
  TColor Color() const { return color_; }
  int HorizSize() const { return horizSize_; }
  bool Smooth() const { return smooth_; }
  int Transparency() const { return transparency_; }
  int VertSize() const { return vertSize_; }
  void SetColor(TColor c) { Store(color_, c); }
  void SetHorizSize(int v) { Store(horizSize_, v); }
  void SetSmooth(bool v) { Store(smooth_, v); }
  void SetTransparency(int v) { Store(transparency_, v); }
  void SetVertSize(int v) { Store(vertSize_, v); }
  void SetBothSizes(int v) {
    SetHorizSize(v);
    SetVertSize(v);
  }
  int GetMaxSize() const { return horizSize_ > vertSize_ ? horizSize_ : vertSize_; }
  // Drawn only with a colour and a size.
  bool Shows() const { return color_ != clNone && (horizSize_ != 0 || vertSize_ != 0); }
  // Colour, both sizes, Smooth and Transparency.
  void Assign(const TVuzShadow& other);

  // An owner that shows its shadow by default sets the sizes and these together.
  void SetDefaults(TColor color, int size);
  TColor DefaultColor() const { return defaultColor_; }
  int DefaultSize() const { return defaultSize_; }
  bool IsColorStored() const { return color_ != defaultColor_; }
  bool IsHorizSizeStored() const { return horizSize_ != defaultSize_; }
  bool IsVertSizeStored() const { return vertSize_ != defaultSize_; }

  // Drawing: the shadow of a rectangle or an ellipse, at depth 0 or at z.
  void PaintRect(TCanvas3D& canvas, const TRect& rect) { DrawRectAtZ(canvas, rect, 0); }
  void DrawRectAtZ(TCanvas3D& canvas, const TRect& rect, int z);
  void DrawEllipseAtZ(TCanvas3D& canvas, const TRect& rect, int z);

 private:
  TColor color_ = clSilver;
  int horizSize_ = 0;
  bool smooth_ = true;
  int transparency_ = 0;
  int vertSize_ = 0;
  TColor defaultColor_ = clSilver;
  int defaultSize_ = 0;
};

// ---- Gradients.

enum TGradientDirection : std::uint8_t {
  gdTopBottom, gdBottomTop, gdLeftRight, gdRightLeft, gdFromCenter, gdFromTopLeft,
  gdFromBottomLeft, gdRadial, gdDiagonalUp, gdDiagonalDown
};

class TCustomVuzGradient : public TLookObject {
 public:
  explicit TCustomVuzGradient(TNotifyEvent onChange = {}) : TLookObject(std::move(onChange)) {}
  int Balance() const { return balance_; }
  TGradientDirection Direction() const { return direction_; }
  TColor EndColor() const { return endColor_; }
  // The middle colour while it is on, else clNone.
  TColor GetMidColor() const { return hasMiddle_ ? midColor_ : clNone; }
  int RadialX() const { return radialX_; }
  int RadialY() const { return radialY_; }
  TColor StartColor() const { return startColor_; }
  bool Visible() const { return visible_; }
  bool HasMiddle() const { return hasMiddle_; }

  void SetBalance(int v) { Store(balance_, v); }
  void SetDirection(TGradientDirection d) { Store(direction_, d); }
  void SetEndColor(TColor c) { Store(endColor_, c); }
  void SetRadialX(int v) { Store(radialX_, v); }
  void SetRadialY(int v) { Store(radialY_, v); }
  void SetStartColor(TColor c) { Store(startColor_, c); }
  void SetVisible(bool v) { Store(visible_, v); }
  // clNone switches the middle off and keeps the stored colour; any other colour
  // switches it on with that colour.
  void SetMidColor(TColor c);
  // Switches the middle on with the stored colour.
  void EnableMidColor();
  // Every field, the middle flag included.
  void Assign(const TCustomVuzGradient& other);

  // Drawing; the Visible flag is the caller's business.
  void FillRect(TVuzCanvas& canvas, const TRect& rect, int cornerRadius = 0);
  // Start colour in the centre, end colour in the corners, clipped to the rectangle.
  void FillRadial(TVuzCanvas& canvas, const TRect& rect);
  void FillPolygon(TVuzCanvas& canvas, const TPoint (&points)[4]);
  void FillQuadAtZ(TCanvas3D& canvas, const TPoint (&points)[4], int z);

 private:
  int balance_ = 50;
  TGradientDirection direction_ = gdTopBottom;
  TColor endColor_ = clYellow;
  TColor midColor_ = clNone;
  int radialX_ = 0;
  int radialY_ = 0;
  TColor startColor_ = clWhite;
  bool visible_ = false;
  bool hasMiddle_ = false;
};

class TVuzGradient : public TCustomVuzGradient {
 public:
  using TCustomVuzGradient::TCustomVuzGradient;
};

// Outline: the gradient fills the widened outline of the characters.
class TVuzFontGradient : public TVuzGradient {
 public:
  using TVuzGradient::TVuzGradient;
  bool Outline() const { return outline_; }
  void SetOutline(bool v) { Store(outline_, v); }
  void AssignFontGradient(const TVuzFontGradient& other);

 private:
  bool outline_ = false;
};

// ---- Fonts.

enum TFontStyle : std::uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
enum TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };
using TFontStyles = std::uint8_t;

// The chart's default font, read once from the engine texts "Arial" and "8".
const std::string& DefaultChartFontName();
int DefaultChartFontSize();

// The platform font. Height is negative for a character height in pixels (the
// size in points at the font's pixels per inch).
class TFont : public TLookObject {
 public:
  explicit TFont(TNotifyEvent onChange = {}) : TLookObject(std::move(onChange)) {}
  int Charset() const { return charset_; }
  TColor Color() const { return color_; }
  int Height() const { return height_; }
  const std::string& Name() const { return name_; }
  int Size() const;
  TFontStyles Style() const { return style_; }
  int PixelsPerInch() const { return pixelsPerInch_; }
  TFontPitch Pitch() const { return pitch_; }
  void SetPitch(TFontPitch v) { Store(pitch_, v); }
  void SetCharset(int v) { Store(charset_, v); }
  void SetColor(TColor c) { Store(color_, c); }
  void SetHeight(int v) { Store(height_, v); }
  void SetName(const std::string& v) { Store(name_, v); }
  void SetSize(int points);
  void SetStyle(TFontStyles v) { Store(style_, v); }
  // The height keeps its size in points.
  void SetPixelsPerInch(int v);
  // Charset, colour, height (as a size), name, style and pitch.
  void AssignFont(const TFont& other);

 private:
  int charset_ = 1;
  TColor color_ = clBlack;
  int height_ = -11;  // 8 points at 96 pixels per inch
  std::string name_ = "Arial";
  TFontStyles style_ = 0;
  int pixelsPerInch_ = 96;
  TFontPitch pitch_ = fpDefault;
};

class TVuzFont : public TFont {
 public:
  explicit TVuzFont(TNotifyEvent onChange = {});
  ~TVuzFont() override;

  // Made on first read with the font's notification.
  TVuzFontGradient& Gradient();
  TChartHiddenPen& OutLine();
  TVuzShadow& Shadow();
  // Null while not made.
  const TVuzFontGradient* GradientIfAny() const { return gradient_.get(); }
  const TChartHiddenPen* OutLineIfAny() const { return outline_.get(); }
  const TVuzShadow* ShadowIfAny() const { return shadow_.get(); }
  // None drops the sub-object; anything else is copied in.
  void SetGradient(const TVuzFontGradient* g);
  void SetOutLine(const TChartPen* p);
  void SetShadow(const TVuzShadow* s);

  int InterCharSize() const { return interCharSize_; }
  void SetInterCharSize(int v) { Store(interCharSize_, v); }

  // Gradient, InterCharSize, outline and shadow, then the platform attributes.
  void Assign(const TVuzFont& other);

  TColor DefaultColor() const { return defaultColor_; }
  TFontStyles DefaultStyle() const { return defaultStyle_; }
  // Owners whose font starts in another colour or style give it here: value and
  // stored default together, without a notification.
  void InitDefaults(TColor color, TFontStyles style) {
    Quietly([&] {
      SetColor(color);
      SetStyle(style);
    });
    defaultColor_ = color;
    defaultStyle_ = style;
  }
  bool IsColorStored() const { return Color() != defaultColor_; }
  bool IsHeightStored() const { return Size() != DefaultChartFontSize(); }
  bool IsNameStored() const { return Name() != DefaultChartFontName(); }
  bool IsStyleStored() const { return Style() != defaultStyle_; }

  // The canvas that last selected the font.
  TVuzCanvas* LastCanvas() const { return lastCanvas_; }
  void SetLastCanvas(TVuzCanvas* c) { lastCanvas_ = c; }

 private:
  std::unique_ptr<TVuzFontGradient> gradient_;
  int interCharSize_ = 0;
  std::unique_ptr<TChartHiddenPen> outline_;
  std::unique_ptr<TVuzShadow> shadow_;
  TVuzCanvas* lastCanvas_ = nullptr;
  TColor defaultColor_ = clBlack;
  TFontStyles defaultStyle_ = 0;
};

}  // namespace tarv::chart
