/*
 * Implements copying, defaults and on-demand sub-objects for pens, brushes, shadows, gradients and
 * fonts. Assign methods work mostly through the setters, so the target's owner is notified once
 * per value that differs and may see a half-copied object in between. Notifications and stored
 * defaults stay with the target and are not copied. Constructors set their defaults silently, so
 * an owner is not called back while its parts are being built.
 */
#include "chart/core/chart_look.h"

#include <cstdlib>

#include "chart/core/chart_geometry.h"
#include "chart/core/chart_texts.h"

namespace tarv::chart {

void TPen::AssignPen(const TPen& other) {
  SetColor(other.Color());
  SetWidth(other.Width());
  SetStyle(other.Style());
  SetMode(other.Mode());
}

void TChartPen::Assign(const TPen& other) {
  // The cast looks at the actual object, so a chart pen passed as TPen still hands over its chart
  // attributes. A plain pen leaves them untouched here.
  if (const auto* chart = dynamic_cast<const TChartPen*>(&other)) {
    SetVisible(chart->Visible());
    SetSmallDots(chart->SmallDots());
    SetSmallSpace(chart->SmallSpace());
    SetEndStyle(chart->EndStyle());
  }
  AssignPen(other);
}

TChartHiddenPen::TChartHiddenPen(TNotifyEvent onChange) : TChartPen(std::move(onChange)) {
  // Sets the value and its default together, so a hidden pen counts as unchanged and
  // IsVisibleStored stays false.
  InitVisible(false);
}

TDottedGrayPen::TDottedGrayPen(TNotifyEvent onChange) : TChartPen(std::move(onChange)) {
  Quietly([this] {
    SetColor(clGray);
    SetStyle(psDot);
  });
}

TDarkGrayPen::TDarkGrayPen(TNotifyEvent onChange) : TChartPen(std::move(onChange)) {
  Quietly([this] { SetColor(clGray); });
}

TWhitePen::TWhitePen(TNotifyEvent onChange) : TChartPen(std::move(onChange)) {
  Quietly([this] { SetColor(clWhite); });
}

TChartBrush::TChartBrush(TNotifyEvent onChange, TColor color) : TBrush(std::move(onChange)) {
  InitColor(color);
}

TChartBrush::~TChartBrush() = default;

// The picture carries no notification, so edits through this reference go unreported. Passing the
// same picture to SetImage afterwards reports them without copying.
TPicture& TChartBrush::Image() {
  if (!image_) image_ = std::make_unique<TPicture>();
  return *image_;
}

void TChartBrush::SetImage(const TPicture* picture) {
  if (!picture) {
    image_.reset();
  } else if (picture != image_.get()) {
    Image() = *picture;
  }
  Changed();
}

void TChartBrush::Assign(const TChartBrush& other) {
  // SetImage notifies even when nothing differs, so assigning a brush to itself stops here.
  if (&other == this) return;
  // Reads the pointer instead of calling Image(), which would create a picture; a brush without
  // one passes null and clears the target's.
  SetImage(other.image_.get());
  SetColor(other.Color());
  SetStyle(other.Style());
}

TVuzShadow::TVuzShadow(TNotifyEvent onChange) : TLookObject(std::move(onChange)) {}

void TVuzShadow::Assign(const TVuzShadow& other) {
  SetColor(other.color_);
  SetHorizSize(other.horizSize_);
  SetVertSize(other.vertSize_);
  SetSmooth(other.smooth_);
  SetTransparency(other.transparency_);
}

// Changes only what the stored-predicates compare with; the current colour and sizes stay as they
// are, and nobody is notified.
void TVuzShadow::SetDefaults(TColor color, int size) {
  defaultColor_ = color;
  defaultSize_ = size;
}

void TCustomVuzGradient::SetMidColor(TColor c) {
  if (c == clNone) {
    if (!hasMiddle_) return;
    hasMiddle_ = false;
    Changed();
    return;
  }
  // The flag is tested too: if the middle is off, giving the stored colour again must still switch
  // it on.
  if (hasMiddle_ && midColor_ == c) return;
  hasMiddle_ = true;
  midColor_ = c;
  Changed();
}

// The stored colour starts as clNone, so on a fresh gradient HasMiddle becomes true while
// GetMidColor still returns clNone.
void TCustomVuzGradient::EnableMidColor() {
  if (hasMiddle_) return;
  hasMiddle_ = true;
  Changed();
}

void TCustomVuzGradient::Assign(const TCustomVuzGradient& other) {
  SetBalance(other.balance_);
  SetDirection(other.direction_);
  SetEndColor(other.endColor_);
  // Colour and flag are stored separately because SetMidColor(clNone) would lose the colour
  // remembered by a gradient whose middle is off.
  Store(midColor_, other.midColor_);
  SetStartColor(other.startColor_);
  SetRadialX(other.radialX_);
  SetRadialY(other.radialY_);
  SetVisible(other.visible_);
  Store(hasMiddle_, other.hasMiddle_);
}

void TVuzFontGradient::AssignFontGradient(const TVuzFontGradient& other) {
  Assign(other);
  SetOutline(other.outline_);
}

const std::string& DefaultChartFontName() {
  static const std::string name = Text(EngineText::DefaultFontName);
  return name;
}

int DefaultChartFontSize() {
  static const int size = [] {
    // atoi gives 0 for text that is not a number, so such text, like a negative size, falls back
    // to 8.
    const int v = std::atoi(Text(EngineText::DefaultFontSize).c_str());
    return v > 0 ? v : 8;
  }();
  return size;
}

// The minus turns the negative pixel height into positive points: at 96 pixels per inch, -11 gives
// 8.25, rounded to 8, and SetSize(8) gives -11 again.
int TFont::Size() const { return -MulDiv(height_, 72, pixelsPerInch_); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, pixelsPerInch_, 72)); }

void TFont::SetPixelsPerInch(int v) {
  if (v <= 0 || v == pixelsPerInch_) return;
  // The size must be read while the old resolution still applies. Going from 96 to 120, -11 reads
  // as 8 points and becomes -13. The height is written directly, so no notification is sent.
  const int size = Size();
  pixelsPerInch_ = v;
  height_ = -MulDiv(size, pixelsPerInch_, 72);
}

void TFont::AssignFont(const TFont& other) {
  SetCharset(other.charset_);
  SetColor(other.color_);
  // Passes points rather than pixels because the target keeps its own pixels per inch: -13 at 120
  // becomes -11 at 96.
  SetSize(other.Size());
  SetName(other.name_);
  SetStyle(other.style_);
  SetPitch(other.pitch_);
}

TVuzFont::TVuzFont(TNotifyEvent onChange) : TFont(std::move(onChange)) {
  Quietly([this] {
    SetName(DefaultChartFontName());
    SetSize(DefaultChartFontSize());
  });
}

TVuzFont::~TVuzFont() = default;

TVuzFontGradient& TVuzFont::Gradient() {
  // The sub-object receives a copy of the notification as it is now; a later SetOnChange on the
  // font does not reach it. When it changes, it is itself the sender, not the font.
  if (!gradient_) gradient_ = std::make_unique<TVuzFontGradient>(OnChange());
  return *gradient_;
}

TChartHiddenPen& TVuzFont::OutLine() {
  if (!outline_) outline_ = std::make_unique<TChartHiddenPen>(OnChange());
  return *outline_;
}

TVuzShadow& TVuzFont::Shadow() {
  if (!shadow_) shadow_ = std::make_unique<TVuzShadow>(OnChange());
  return *shadow_;
}

void TVuzFont::SetGradient(const TVuzFontGradient* g) {
  if (!g) {
    // Dropping the gradient ends the life of references obtained from Gradient() or
    // GradientIfAny().
    gradient_.reset();
  } else if (g != gradient_.get()) {
    Gradient().AssignFontGradient(*g);
  }
}

void TVuzFont::SetOutLine(const TChartPen* p) {
  if (!p) {
    outline_.reset();
  } else if (p != outline_.get()) {
    // Copies Visible as well, so a visible pen makes the outline visible although its default
    // remains hidden.
    OutLine().Assign(*p);
  }
}

void TVuzFont::SetShadow(const TVuzShadow* s) {
  if (!s) {
    shadow_.reset();
  } else if (s != shadow_.get()) {
    Shadow().Assign(*s);
  }
}

// Sub-objects the other font never made are passed as null and dropped here. The last canvas, the
// stored defaults and the pixels per inch remain the target's own.
void TVuzFont::Assign(const TVuzFont& other) {
  if (&other == this) return;
  SetGradient(other.gradient_.get());
  SetInterCharSize(other.interCharSize_);
  SetOutLine(other.outline_.get());
  SetShadow(other.shadow_.get());
  AssignFont(other);
}

}  // namespace tarv::chart
