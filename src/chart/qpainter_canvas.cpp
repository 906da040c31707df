/*
 * Draws a chart's lines, shapes, text and pictures through a QPainter opened on a device, on an
 * internal buffer image, or lent by the caller. Begin opens or borrows the painter and marks the
 * cached state as unknown; End closes it or gives it back. Drawing methods bring pen, brush, font
 * and raster mode up to date through the Apply methods, which compare the canvas state with the
 * cache and touch the painter only on a difference. Code that sets the painter's pen directly must
 * therefore clear penValid. Thin lines and small ellipses on images take faster pixel paths.
 */
#include "chart/qpainter_canvas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPathStroker>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <utility>

#include "chart/chart_resources.h"
#include "chart/core/chart_bitmap.h"
#include "chart/core/chart_colors.h"
#include "chart/core/chart_exception.h"
#include "chart/geometry_clip.h"
#include "platform/qt/qt_color.h"
#include "platform/qt/transparent_image.h"
#include "platform/qt/win_painter.h"

namespace tarv::chart {
namespace {

// Far enough outside the target that a clipped line's cut end never shows, even
// under the widest pen.
constexpr int kClipMargin = 4096;
// 96 dots per inch over 0.0254 metres per inch is 3779.5, rounded up to a whole number for QImage.
constexpr int kDotsPerMetre96 = 3780;

// A function-local static, returned by reference so that the setter can assign through it; it
// starts as null, which means no pattern bitmaps.
LoadBrushPatternBitmapHook& PatternHook() {
  static LoadBrushPatternBitmapHook hook = nullptr;
  return hook;
}

// The length is passed along because a string_view need not end in a zero byte.
QString ToQString(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The rectangle must lie inside a 32-bit image, as nothing is checked here. The stride counts
// words, not bytes, so a 100-pixel-wide image gives 100 whatever the width of r. The view points
// into the image's own memory and is good only while the image keeps that buffer.
PixelView ViewOf(QImage& image, const QRect& r) {
  auto* base = reinterpret_cast<std::uint32_t*>(image.scanLine(r.top())) + r.left();
  return {base, r.width(), r.height(), static_cast<int>(image.bytesPerLine() / 4)};
}

// The pen is the source and the pixels already there are the destination, so a "Not" in the mode
// inverts whichever of the two it names.
QPainter::CompositionMode CompositionOf(TPenMode m) {
  switch (m) {
    case pmBlack: return QPainter::RasterOp_ClearDestination;
    case pmWhite: return QPainter::RasterOp_SetDestination;
    case pmNop: return QPainter::CompositionMode_Destination;
    case pmNot: return QPainter::RasterOp_NotDestination;
    case pmCopy: return QPainter::CompositionMode_SourceOver;
    case pmNotCopy: return QPainter::RasterOp_NotSource;
    case pmMergePenNot: return QPainter::RasterOp_SourceOrNotDestination;
    case pmMaskPenNot: return QPainter::RasterOp_SourceAndNotDestination;
    case pmMergeNotPen: return QPainter::RasterOp_NotSourceOrDestination;
    case pmMaskNotPen: return QPainter::RasterOp_NotSourceAndDestination;
    case pmMerge: return QPainter::RasterOp_SourceOrDestination;
    case pmNotMerge: return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMask: return QPainter::RasterOp_SourceAndDestination;
    case pmNotMask: return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmXor: return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor: return QPainter::RasterOp_NotSourceXorDestination;
  }
  // Reached only by a value outside the listed modes, which then draws as a plain copy.
  return QPainter::CompositionMode_SourceOver;
}

// On and off runs of the one-pixel styled pens, in pixels.
std::vector<int> DashRuns(const PenState& p) {
  // Small dots win over the style: one pixel on, then at least one off, so the period cannot
  // shrink to a solid line.
  if (p.smallDots) return {1, std::max(1, p.smallSpace)};
  switch (p.style) {
    case psDash: return {18, 6};
    case psDot: return {3, 3};
    case psDashDot: return {9, 6, 3, 6};
    case psDashDotDot: return {9, 3, 3, 3, 3, 3};
    // An empty list means an unbroken line. A clear pen also ends here, so callers have to rule it
    // out before they read the result as solid.
    default: return {};
  }
}

Qt::PenStyle QtStyle(TPenStyle s) {
  switch (s) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

Qt::BrushStyle HatchOf(TBrushStyle s) {
  switch (s) {
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    // Clear ends up here as well, so ApplyBrush picks NoBrush for it before asking for a hatch.
    default: return Qt::SolidPattern;
  }
}

// The entry of `kept` that `match` accepts, else one made by `make`, in place of
// the oldest once the list is full.
constexpr int kKeptStates = 8;
// With eight entries kept, the ninth new one overwrites slot 0, the tenth slot 1, and so on round.
// `next` is used only when the list is full, so it stays in range even after the list was cleared
// and refilled. The returned reference holds only until the next call, since adding an entry may
// move the others.
template <class Entry, class Match, class Make>
const Entry& KeptEntry(std::vector<Entry>& kept, int& next, Match&& match, Make&& make) {
  const auto it = std::find_if(kept.begin(), kept.end(), match);
  if (it != kept.end()) return *it;
  if (static_cast<int>(kept.size()) < kKeptStates) return kept.emplace_back(make());
  Entry& slot = kept[static_cast<std::size_t>(next)];
  slot = make();
  next = (next + 1) % kKeptStates;
  return slot;
}

// QRect::contains without the call.
bool InsideBox(const QRect& box, int x, int y) {
  return x >= box.left() && x <= box.right() && y >= box.top() && y <= box.bottom();
}

// Carries the copied pixels from CaptureBackground to BlendBack; callers see only the base type.
class QBlend : public TVuzBlend {
 public:
  QImage background;
};

}  // namespace

// With a null hook, pattern styles are built as a plain solid brush in the brush colour.
void SetLoadBrushPatternBitmap(LoadBrushPatternBitmapHook hook) { PatternHook() = hook; }

// Everything passes through RGB32, so transparency in the source image is lost here.
TPicture PictureFromImage(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  Bitmap32 bitmap(rgb.width(), rgb.height());
  const PixelView v = bitmap.View();
  // Both hold 0xAARRGGBB words; a row at a time.
  const auto rowBytes = static_cast<std::size_t>(rgb.width()) * sizeof(std::uint32_t);
  for (int y = 0; y < rgb.height(); ++y) std::memcpy(v.Row(y), rgb.constScanLine(y), rowBytes);
  return TPicture(std::move(bitmap));
}

// The QImage constructor only wraps the bitmap's memory; copy() gives the result pixels of its
// own, so it may outlive the picture. The stride is in words and QImage wants bytes, hence the
// factor 4.
QImage PictureImage(const TPicture& p) {
  const Bitmap32& b = p.Bitmap();
  const PixelView v = b.View();
  QImage image = QImage(reinterpret_cast<const uchar*>(v.data), v.width, v.height,
                        static_cast<qsizetype>(v.stride) * 4, QImage::Format_RGB32)
                     .copy();
  if (!p.Transparent()) return image;
  return BottomLeftTransparent(std::move(image));
}

// What was last handed to the painter, so that unchanged pens, brushes and fonts
// are not set again.
struct QPainterCanvas::Cache {
  bool penValid = false;  // the painter's pen is `pen`
  bool modeValid = false;  // the painter's composition mode is `mode`
  bool brushValid = false;  // the painter's brush and background follow these
  PenState pen;
  QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
  BrushState brush;
  int bkMode = 0;
  TColor bkColor = clNone;
  TColor textColor = clNone;
  // Kept beside the painter because FillRect passes it straight to fillRect.
  QBrush qbrush;
  // Pens and plain brushes made lately: series that switch between a few colours
  // point by point neither rebuild nor reallocate them. Both follow the palette.
  struct KeptPen {
    PenState state;
    QPen pen;
  };
  // Holds only styles below bsFirstPattern. Picture brushes and pattern bitmaps depend on more
  // than colour and style, so this key could not tell them apart.
  struct KeptBrush {
    TColor color;
    TBrushStyle style;
    QBrush brush;
  };
  std::vector<KeptPen> pens;
  std::vector<KeptBrush> brushes;
  int nextPen = 0, nextBrush = 0;
  // Colours are resolved through the palette when a pen or brush is made, so the made ones go
  // stale with it. The sprites can stay: their key holds the resolved colours, and a changed
  // colour simply asks for another sprite.
  void ForgetPaletteColours() {
    pens.clear();
    brushes.clear();
    penValid = brushValid = false;
  }
  bool fontValid = false;
  FontState font;
  QFont qfont;
  // Small ellipses (point symbols) drawn once per size and colours, then copied:
  // the painter's ellipse outline is slow for 100,000 symbols.
  struct SpriteKey {
    // penWidth holds the sprite's margin, not the raw pen width: 0 for a clear pen or one up to a
    // pixel wide, else the width. Pens of width 0 and 1 thus share a sprite.
    int w, h, penWidth;
    QRgb pen, brush;
    bool penClear, brushClear;
    friend bool operator==(const SpriteKey&, const SpriteKey&) = default;
  };
  struct SpriteHash {
    std::size_t operator()(const SpriteKey& k) const {
      // Sprite sides go up to 24 and fit in five bits, so the height takes bits 8 to 12 and the
      // width bits 20 to 24 without overlapping. Colliding keys are still told apart by
      // operator==.
      return (std::size_t{k.pen} * 1000003u) ^ (std::size_t{k.brush} * 10007u) ^
             (static_cast<std::size_t>(k.w) << 20) ^ (static_cast<std::size_t>(k.h) << 8) ^
             (static_cast<std::size_t>(k.penWidth) << 28) ^
             (k.penClear ? 1u : 0u) ^ (k.brushClear ? 2u : 0u);
    }
  };
  std::unordered_map<SpriteKey, QImage, SpriteHash> sprites;
  // The sprite copied last: a curve's points mostly share one.
  SpriteKey lastKey{};
  // Points into `sprites`, so emptying the map leaves it dangling until it is assigned again;
  // DrawEllipseSprite does both in one go.
  const QImage* lastSprite = nullptr;
};

QPainterCanvas::QPainterCanvas() : cache_(std::make_unique<Cache>()) {
  palette_ = QApplication::palette();
  visible_ = ComputeVisible();
}

QPainterCanvas::~QPainterCanvas() { End(); }

// Closes whatever was open first, even when it then returns false. On success the canvas has a
// painter without antialiasing and no clip but the mapping's.
bool QPainterCanvas::Begin(QPaintDevice* device) {
  End();
  if (!device) return false;
  // Qt lets only one painter work on a device at a time, so a device already being painted by the
  // shared painter has to be drawn through that one. The save is matched by the restore in End.
  if (shared_ && shared_->isActive() && shared_->device() == device) {
    painter_ = shared_;
    painter_->save();
  } else {
    ownPainter_ = std::make_unique<QPainter>();
    if (!ownPainter_->begin(device)) {
      ownPainter_.reset();
      return false;
    }
    painter_ = ownPainter_.get();
  }
  device_ = device;
  visible_ = ComputeVisible();
  win_ = std::make_unique<WinPainter>(*painter_, palette_);
  painter_->setRenderHint(QPainter::Antialiasing, false);
  // A new or borrowed painter holds none of the canvas's settings, so the first use of pen, mode,
  // brush and font must set them again. The kept pens, brushes and sprites remain usable.
  cache_->penValid = false;
  cache_->modeValid = false;
  cache_->brushValid = false;
  cache_->fontValid = false;
  hasClip_ = false;
  hasRemembered_ = false;
  baseClip_.reset();
  // The buffer is left unmapped, the same exception ComputeVisible makes; the two tests have to
  // agree. The clip is set after window and viewport, so it is read in window coordinates.
  if (mapping_ && device != &buffer_) {
    painter_->setWindow(mapping_->window);
    painter_->setViewport(mapping_->viewport);
    if (mapping_->clip) {
      QPainterPath clip;
      clip.addRect(QRectF(*mapping_->clip));
      baseClip_ = clip;
      SelectClip();
    }
  }
  return true;
}

// win_ draws through the painter, so it goes first. Calling this with nothing open does no harm,
// which is why Begin, PrepareFrame and the destructor can call it unconditionally.
void QPainterCanvas::End() {
  win_.reset();
  if (ownPainter_) {
    ownPainter_->end();
  } else if (painter_) {
    painter_->restore();  // a shared painter stays open
  }
  ownPainter_.reset();
  painter_ = nullptr;
  device_ = nullptr;
  visible_ = ComputeVisible();
}

QColor QPainterCanvas::Q(TColor c) const { return ToQColor(c, palette_, QColor(Qt::black)); }

// The casts of device_ to QImage elsewhere rest on this test. A pixmap reports another device type
// and gives false.
bool QPainterCanvas::OnImage() const {
  return device_ && device_->devType() == QInternal::Image;
}

// With antialiasing, edge pixels drawn twice would mix twice and come out darker or lighter than
// when drawn once.
bool QPainterCanvas::OverdrawIsExact() const {
  // Colours are opaque here; raster modes other than copying are the caller's.
  return painter_ && OnImage() && !(painter_->renderHints() & QPainter::Antialiasing);
}

// The visible box changes at once, but an open painter keeps its old window, viewport and clip:
// those are set in Begin, so the mapping belongs before it.
void QPainterCanvas::SetDeviceMapping(std::optional<DeviceMapping> mapping) {
  mapping_ = std::move(mapping);
  visible_ = ComputeVisible();
}

// For a device of 800 x 600 the box starts at -4096 and is 800 + 8192 = 8992 wide, so its last
// column is 4895. With no device the size counts as 0 and only the margins remain.
QRect QPainterCanvas::ComputeVisible() const {
  const bool mapped = mapping_ && device_ != &buffer_;
  const int w = mapped ? mapping_->window.width() : (device_ ? device_->width() : 0);
  const int h = mapped ? mapping_->window.height() : (device_ ? device_->height() : 0);
  return QRect(-kClipMargin, -kClipMargin, w + 2 * kClipMargin, h + 2 * kClipMargin);
}

// Refuses while a painter is open or when the given one is inactive. The former shared painter is
// set aside in a single slot and put back at once if Begin fails.
bool QPainterCanvas::BeginDrawingOn(QPainter& painter) {
  if (painter_ || !painter.isActive()) return false;
  redirectedFrom_ = shared_;
  shared_ = &painter;
  if (Begin(painter.device())) return true;
  shared_ = redirectedFrom_;
  redirectedFrom_ = nullptr;
  return false;
}

// Only for use after BeginDrawingOn returned true: without it the slot is null and the current
// shared painter would be forgotten. End runs first so that the lent painter is restored before it
// is let go.
void QPainterCanvas::EndDrawingOn() {
  End();
  shared_ = redirectedFrom_;
  redirectedFrom_ = nullptr;
}

// Returns the rectangle to draw in. Bounds from (10, 20) to (210, 120) give {0, 0, 200, 100} when
// buffered, as the buffer has its own origin, and the bounds themselves otherwise. The projection
// is prepared from the bounds in both cases. With no buffer and a null target no painter is
// opened.
TRect QPainterCanvas::PrepareFrame(QPaintDevice* target, const TView3DOptions* options, bool is3D,
                                   const TRect& bounds) {
  End();
  PrepareProjection(options, is3D, bounds);
  if (IsBuffered()) {
    const QSize size(std::max(1, bounds.Width()), std::max(1, bounds.Height()));
    // A buffer of the right size is used again with its old pixels still in it; only a new one is
    // filled with white. The size is at least 1 x 1 because a QImage with an empty side is null
    // and cannot be painted on.
    if (buffer_.size() != size) {
      buffer_ = QImage(size, QImage::Format_RGB32);
      buffer_.setDotsPerMeterX(kDotsPerMetre96);
      buffer_.setDotsPerMeterY(kDotsPerMetre96);
      buffer_.fill(Qt::white);
    }
    Begin(&buffer_);
    return {0, 0, bounds.Width(), bounds.Height()};
  }
  // A target that takes no painter (a printer that cannot start, a device another
  // painter holds) would get nothing while the pass reports success.
  if (target && !Begin(target)) throw ChartException("The chart could not draw on its target.");
  return bounds;
}

// The painter must be closed before the buffer is copied, and before dest gets a painter of its
// own. As buffered frames start at 0, 0, origin is what puts them back at their place. The dirty
// mark is cleared even without a dest, since the buffer itself is up to date.
void QPainterCanvas::FlushBuffer(QPaintDevice* dest, QPoint origin) {
  End();
  if (IsBuffered() && !buffer_.isNull()) {
    if (dest) {
      QPainter p(dest);
      p.drawImage(origin, buffer_);
    }
    ClearDirty();
  }
}

// False tells the caller that the buffer is stale or missing and the chart has to be drawn anew.
bool QPainterCanvas::RepaintFromBuffer(QPaintDevice* dest) {
  if (IsDirty() || buffer_.isNull() || !dest) return false;
  QPainter p(dest);
  p.drawImage(QPoint(0, 0), buffer_);
  return true;
}

// Copies whatever the buffer holds, even when it is dirty, unlike RepaintFromBuffer.
void QPainterCanvas::BlitBuffer(int x, int y, QPaintDevice* dest) {
  if (buffer_.isNull() || !dest) return;
  QPainter p(dest);
  p.drawImage(QPoint(x, y), buffer_);
}

// A painter still open on the buffer has to end before its image is replaced.
void QPainterCanvas::FreeBuffer() {
  if (device_ == &buffer_) End();
  buffer_ = QImage();
}

// Turning buffering off drops the image and marks the chart dirty, unless keepBitmap asks for the
// image to stay.
void QPainterCanvas::SetBuffered(bool v) {
  if (v == IsBuffered()) return;
  if (!v && !buffer_.isNull() && !keepBitmap) {
    FreeBuffer();
    MarkDirty();
  }
  buffered_ = v;
}

void QPainterCanvas::SetPalette(const QPalette& palette) {
  if (palette == palette_) return;
  palette_ = palette;
  cache_->ForgetPaletteColours();
}

// Code that sets the painter's mode directly must put the old one back, as the sprite and text
// drawing do; otherwise the cached mode is wrong and a needed change is skipped here.
void QPainterCanvas::SetMode(QPainter::CompositionMode mode) {
  Cache& c = *cache_;
  if (c.modeValid && c.mode == mode) return;
  painter_->setCompositionMode(mode);
  c.mode = mode;
  c.modeValid = true;
}

// The pen's raster operation is used only on images. Pictures, printers and the like get plain
// drawing over, as their paint engines may not support bitwise modes.
void QPainterCanvas::ApplyMode() {
  SetMode(OnImage() ? CompositionOf(Pen().mode) : QPainter::CompositionMode_SourceOver);
}

// The mode is applied even when the pen is unchanged, because fills, pictures and single pixels
// switch it to plain drawing in between.
void QPainterCanvas::ApplyPen() {
  Cache& c = *cache_;
  const PenState& p = Pen();
  if (!c.penValid || !(c.pen == p)) {
    painter_->setPen(KeptEntry(
                         c.pens, c.nextPen, [&](const Cache::KeptPen& k) { return k.state == p; },
                         [&] { return Cache::KeptPen{p, MakePen(p)}; })
                         .pen);
    c.pen = p;
    c.penValid = true;
  }
  ApplyMode();
}

// The width is at least 1. End styles count only for geometric pens; others keep Qt's default caps
// and joins.
QPen QPainterCanvas::MakePen(const PenState& p) const {
  if (p.style == psClear) return QPen(Qt::NoPen);
  QPen pen(Q(p.color), std::max(1, p.width), QtStyle(p.style));
  if (p.geometric) {
    switch (p.endStyle) {
      case esRound: pen.setCapStyle(Qt::RoundCap); pen.setJoinStyle(Qt::RoundJoin); break;
      case esSquare: pen.setCapStyle(Qt::SquareCap); pen.setJoinStyle(Qt::BevelJoin); break;
      case esFlat: pen.setCapStyle(Qt::FlatCap); pen.setJoinStyle(Qt::MiterJoin); break;
    }
  }
  // Comes last so that it replaces the width and dash style set above. Qt measures dashes in pen
  // widths, so at width 1 a smallSpace of 3 means one pixel on and three off.
  if (p.smallDots) {
    pen.setWidth(1);
    pen.setDashPattern({1, static_cast<qreal>(std::max(1, p.smallSpace))});
  }
  return pen;
}

// A non-empty picture comes before the style, then plain and hatched styles, then pattern bitmaps
// from the hook. The background is tracked apart from the brush, so that a change of brush alone
// does not set it again.
void QPainterCanvas::ApplyBrush() {
  Cache& c = *cache_;
  const BrushState& b = Brush();
  const bool backgroundSet = c.brushValid && c.bkMode == GetBkMode() && c.bkColor == GetBkColor();
  if (backgroundSet && c.brush == b && c.textColor == TextColor()) return;
  QBrush q;
  if (b.image && !b.image->Empty()) {
    q = QBrush(PictureImage(*b.image));
  } else if (b.style < bsFirstPattern) {
    // Solid, hatched or clear: the colour and style alone make it.
    q = KeptEntry(
            c.brushes, c.nextBrush,
            [&](const Cache::KeptBrush& k) { return k.color == b.color && k.style == b.style; },
            [&] {
              return Cache::KeptBrush{b.color, b.style,
                                      b.style == bsClear ? QBrush(Qt::NoBrush)
                                                         : QBrush(Q(b.color), HatchOf(b.style))};
            })
            .brush;
  } else {
    QImage pattern;
    // The hook gets the pattern's index counted from 0 at bsFirstPattern. If it fails or returns a
    // null image, the brush becomes solid.
    if (PatternHook() && PatternHook()(b.style - bsFirstPattern, pattern) && !pattern.isNull()) {
      // Set pixels take the colour; white ones are the background.
      QImage tinted = pattern.convertToFormat(QImage::Format_ARGB32);
      const QColor fore = Q(b.color);
      // The background colour is baked into the tinted pixels, so a changed background needs a new
      // brush even when colour and style are the same.
      const QColor back = GetBkMode() == OPAQUE ? Q(GetBkColor()) : QColor(Qt::transparent);
      for (int y = 0; y < tinted.height(); ++y) {
        for (int x = 0; x < tinted.width(); ++x) {
          const bool white = (tinted.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
          tinted.setPixelColor(x, y, white ? back : fore);
        }
      }
      q = QBrush(tinted);
    } else {
      q = QBrush(Q(b.color));
    }
  }
  painter_->setBrush(q);
  if (!backgroundSet) {
    painter_->setBackgroundMode(GetBkMode() == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
    painter_->setBackground(Q(GetBkColor()));
  }
  c.qbrush = q;
  c.brush = b;
  c.bkMode = GetBkMode();
  c.bkColor = GetBkColor();
  c.textColor = TextColor();
  c.brushValid = true;
}

// Also works with no painter open, for measuring text. The font then counts as set, and Begin
// clears fontValid so that the next painter receives it. Heights of -12 and 12 both give 12
// pixels; a pixel size, unlike a point size, does not vary with the device's resolution.
void QPainterCanvas::ApplyFont() {
  Cache& c = *cache_;
  if (c.fontValid && c.font == Font()) return;
  const FontState& f = Font();
  QFont q(QString::fromStdString(f.name));
  q.setPixelSize(std::max(1, std::abs(f.height)));
  q.setBold((f.style & fsBold) != 0);
  q.setItalic((f.style & fsItalic) != 0);
  q.setUnderline((f.style & fsUnderline) != 0);
  q.setStrikeOut((f.style & fsStrikeOut) != 0);
  q.setLetterSpacing(QFont::AbsoluteSpacing, f.interCharSize);
  q.setStyleStrategy(f.antialiased ? QFont::PreferAntialias : QFont::NoAntialias);
  q.setHintingPreference(QFont::PreferFullHinting);
  c.qfont = q;
  c.font = f;
  c.fontValid = true;
  if (painter_) painter_->setFont(q);
}

// Only images can be read back: on other devices, or outside the image, the result is clNone.
TColor QPainterCanvas::PixelColor(int x, int y) {
  if (!OnImage()) return clNone;
  const QImage& img = *static_cast<QImage*>(device_);
  if (!img.rect().contains(x, y)) return clNone;
  return ToTColor(img.pixelColor(x, y));
}

// A fill of one pixel ignores the pen, and the pen's raster mode is switched off for it as well.
void QPainterCanvas::PutPixel(int x, int y, TColor color) {
  if (!painter_) return;
  SetMode(QPainter::CompositionMode_SourceOver);
  painter_->fillRect(QRect(x, y, 1, 1), Q(color));
}

// Draws by one of four ways: wide geometric pens by Qt, thin solid ones as pixel runs on raster
// devices or through win_ elsewhere, and dashed ones pixel by pixel. A non-geometric pen goes the
// thin way whatever its width.
void QPainterCanvas::Segment(int x0, int y0, int x1, int y1) {
  const PenState& p = Pen();
  if (p.style == psClear || !painter_) return;
  const QRect& box = Visible();
  // Ends are clipped only when one lies outside, because rounding the cut ends back to whole
  // pixels can shift the line slightly. A line wholly outside draws nothing.
  if (!InsideBox(box, x0, y0) || !InsideBox(box, x1, y1)) {
    double a = x0, b = y0, c = x1, d = y1;
    const QRectF edges(QPointF(box.left(), box.top()), QPointF(box.right(), box.bottom()));
    if (!ClipSegment(a, b, c, d, edges)) return;
    x0 = Nearest(a);
    y0 = Nearest(b);
    x1 = Nearest(c);
    y1 = Nearest(d);
  }
  if (p.geometric && p.width >= 2 && !p.smallDots) {
    ApplyPen();
    painter_->drawLine(x0, y0, x1, y1);
    return;
  }
  const std::vector<int> runs = DashRuns(p);
  ApplyPen();  // the raster mode
  if (runs.empty()) {
    if (IsRasterDevice(*painter_)) {
      // The line's pixels as row or column runs: a few short lines, not a point each.
      QList<QLine>& pixels = runLines_;
      pixels.clear();
      AppendLineRuns(pixels, x0, y0, x1, y1);
      DrawLineRuns(pixels);
      return;
    }
    win_->MoveTo(x0, y0);
    win_->LineTo(x1, y1, Q(p.color));
    return;
  }
  // Styled one-pixel lines: the line's own pixels, masked by the runs.
  const QPolygon pixels = LinePixels(x0, y0, x1, y1);
  // With runs 9, 6, 3, 6 the period is 24. Pixel 40 gives k = 16; less 9 and 6 leaves 1, which
  // falls in the third run, an even index, and is drawn. Pixel 12 falls in the second run and is
  // left out. Counting starts anew with every call, at the segment's first pixel.
  int period = 0;
  for (int r : runs) period += r;
  QPolygon on;
  for (qsizetype i = 0; i < pixels.size(); ++i) {
    int k = static_cast<int>(i % period);
    bool draw = true;
    for (std::size_t j = 0; j < runs.size(); ++j) {
      if (k < runs[j]) {
        draw = j % 2 == 0;
        break;
      }
      k -= runs[j];
    }
    if (draw) on << pixels[i];
  }
  // The points need a solid one-pixel pen instead of the dashed one; clearing penValid makes the
  // next ApplyPen set the real pen again. The raster mode set above still holds.
  painter_->setPen(QPen(Q(p.color), 1));
  cache_->penValid = false;
  painter_->drawPoints(on);
}

void QPainterCanvas::MovePenTo(int x, int y) { position_ = {x, y}; }

// The position moves on even when nothing is drawn, for instance with a clear pen.
void QPainterCanvas::LineToPoint(int x, int y) {
  Segment(position_.x, position_.y, x, y);
  position_ = {x, y};
}

// Draws the collected runs and leaves the list empty for its next user.
void QPainterCanvas::DrawLineRuns(QList<QLine>& runs) {
  if (runs.isEmpty()) return;
  ApplyPen();  // the raster mode
  const PenState& p = Pen();
  // The canvas' own pen is that one-pixel pen already when it is a plain solid one.
  if (p.geometric || p.width > 1 || p.style != psSolid || p.smallDots) {
    QPen pen(Q(p.color), 1);
    // The square cap makes the line cover its last pixel, which a flat cap would leave out.
    pen.setCapStyle(Qt::SquareCap);
    painter_->setPen(pen);
    cache_->penValid = false;
  }
  // A run of one pixel is a point: the painter may drop a line of no length.
  QPolygon& points = runPoints_;
  points.clear();
  // The lines are moved together within the list itself; `kept` cannot overtake the entry being
  // read, so no unread run is overwritten.
  qsizetype kept = 0;
  for (const QLine& r : runs) {
    if (r.p1() == r.p2())
      points << r.p1();
    else
      runs[kept++] = r;
  }
  runs.resize(kept);
  if (!runs.isEmpty()) painter_->drawLines(runs);
  if (!points.isEmpty()) painter_->drawPoints(points);
  runs.clear();
  points.clear();
}

// Has to pick the very pens that Segment draws as runs on raster devices, or a polyline would look
// different from its single segments. A non-geometric solid pen of width 3 qualifies, a geometric
// one of width 2 does not.
bool QPainterCanvas::ThinSolidOnRaster() const {
  const PenState& p = Pen();
  return painter_ && p.style != psClear && !(p.geometric && p.width >= 2 && !p.smallDots) &&
         DashRuns(p).empty() && IsRasterDevice(*painter_);
}

// Segments inside the visible box are gathered and drawn together; one that needs clipping goes
// through Segment. What was gathered is drawn before that, as Segment clears the shared list and
// would lose it. The pen position ends on the last point, and stays put when there are no points.
void QPainterCanvas::Polyline(const TPoint* points, int count) {
  if (!ThinSolidOnRaster() || count < 3) {
    for (int i = 1; i < count; ++i) Segment(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
    if (count > 0) position_ = points[count - 1];
    return;
  }
  // A long curve costs one drawing call, not a pen change and a call per segment.
  const QRect box = Visible();
  // Segment below draws through the same list: it is empty whenever that is called.
  QList<QLine>& runs = runLines_;
  runs.clear();
  for (int i = 1; i < count; ++i) {
    const TPoint a = points[i - 1], b = points[i];
    if (InsideBox(box, a.x, a.y) && InsideBox(box, b.x, b.y)) {
      AppendLineRuns(runs, a.x, a.y, b.x, b.y);
    } else {
      DrawLineRuns(runs);
      Segment(a.x, a.y, b.x, b.y);
    }
  }
  DrawLineRuns(runs);
  position_ = points[count - 1];
}

// Clipping is done only when a point lies outside the box, which keeps huge coordinates from the
// rasteriser. It can leave fewer than two points, and then nothing is drawn. The pen position is
// not changed.
void QPainterCanvas::Polygon(const TPoint* points, int count) {
  if (!painter_ || count < 2) return;
  QPolygonF poly;
  poly.reserve(count);
  const QRect box = Visible();
  bool inside = true;
  for (int i = 0; i < count; ++i) {
    poly << QPointF(points[i].x, points[i].y);
    inside = inside && InsideBox(box, points[i].x, points[i].y);
  }
  if (!inside) poly = ClipPolygon(poly, QRectF(box));
  if (poly.size() < 2) return;
  ApplyBrush();
  ApplyPen();
  painter_->drawPolygon(poly, Qt::OddEvenFill);
}

// The fill is cut to the visible box and ignores the pen's raster mode; only the outline follows
// that.
void QPainterCanvas::FillRect(const TRect& rect) {
  if (!painter_ || Brush().style == bsClear) return;
  ApplyBrush();
  const QRect r = ToQRect(rect).intersected(Visible());
  if (r.isEmpty()) return;
  SetMode(QPainter::CompositionMode_SourceOver);
  painter_->fillRect(r, cache_->qbrush);
}

// Right and bottom are exclusive: a box of 0, 0, 10, 10 has its thin outline on columns and rows 0
// and 9. With a clear pen FillRect gets 0, 0, 9, 9 instead of the full box. The fill comes first
// so that the outline lies on top. A thin outline goes through Polyline, which keeps dashes and
// raster mode and leaves the pen position at the top left corner.
void QPainterCanvas::DrawRectangle(int left, int top, int right, int bottom) {
  if (!painter_) return;
  const TRect r = NormalizeRect({left, top, right, bottom});
  const PenState& p = Pen();
  if (p.style == psClear) {
    FillRect({r.Left, r.Top, r.Right - 1, r.Bottom - 1});
    return;
  }
  FillRect(r);
  const int w = std::max(1, p.width);
  if (w == 1) {
    const TPoint box[] = {{r.Left, r.Top}, {r.Right - 1, r.Top}, {r.Right - 1, r.Bottom - 1},
                          {r.Left, r.Bottom - 1}, {r.Left, r.Top}};
    Polyline(box, 5);
    return;
  }
  // Wide outlines lie inside the box.
  const QColor color = Q(p.color);
  // One frame per pixel of width, each a step further in, until they would cross: a box 10 x 10
  // with a pen of width 8 gets only five frames.
  for (int i = 0; i < w && r.Left + i < r.Right - i && r.Top + i < r.Bottom - i; ++i) {
    win_->FrameRect({r.Left + i, r.Top + i, r.Right - i, r.Bottom - i}, color);
  }
}

// Brush and pen are applied before the sprite is tried, because the sprite copies both from the
// painter and looks at its mode. The size is one less than the box since a one-pixel outline adds
// a pixel: a box 10 wide gives an ellipse 9 wide that covers 10 columns.
void QPainterCanvas::DrawEllipse(int left, int top, int right, int bottom) {
  if (!painter_) return;
  const TRect r = NormalizeRect({left, top, right, bottom});
  ApplyBrush();
  ApplyPen();
  if (DrawEllipseSprite(r)) return;
  if (Pen().style == psClear) {
    painter_->drawEllipse(QRectF(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  } else {
    painter_->drawEllipse(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1));
  }
}

namespace {

// The rasteriser fills a 4 x 4 ellipse to its box: a small circle point would
// read as a square. No ellipse reaches the corners of its box.
void ClearEllipseCorners(QImage& sprite) {
  // The bounds start inside out, so a sprite with no visible pixel ends with right below left and
  // is left alone by the test after the loops.
  int left = sprite.width(), top = sprite.height(), right = -1, bottom = -1;
  for (int y = 0; y < sprite.height(); ++y) {
    for (int x = 0; x < sprite.width(); ++x) {
      if (qAlpha(sprite.pixel(x, y)) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  // Shapes under three pixels wide or high keep their corners; clearing four corners of a 2 x 2
  // dot would erase it.
  if (right - left < 2 || bottom - top < 2) return;
  for (const QPoint c : {QPoint(left, top), QPoint(right, top), QPoint(left, bottom), QPoint(right, bottom)})
    sprite.setPixel(c, 0);
}

}  // namespace

// Returns false when the shape does not qualify, and the caller then draws the ellipse itself.
// Nothing has been drawn or changed by that point.
bool QPainterCanvas::DrawEllipseSprite(const TRect& r) {
  constexpr int kMaxSprite = 24;
  const int w = r.Width(), h = r.Height();
  if (w <= 0 || h <= 0 || w > kMaxSprite || h > kMaxSprite) return false;
  const PenState& p = Pen();
  const BrushState& b = Brush();
  const bool penClear = p.style == psClear;
  const bool brushClear = b.style == bsClear;
  // Plain pens and brushes only, copied over an untransformed painter onto an
  // image (a picture, an SVG file or a printer keeps its vector ellipse).
  if (!OnImage()) return false;
  // A wider outline (a selected point's frame) reaches past the box: the sprite
  // has a margin of the pen's width around it.
  constexpr int kMaxPenWidth = 2;
  if (!penClear && (p.style != psSolid || p.width > kMaxPenWidth || p.smallDots)) return false;
  if (!brushClear && (b.style != bsSolid || b.image)) return false;
  // Copy or over: the shape's pixels replace what lies beneath; other raster
  // operations are drawn as they are.
  const QPainter::CompositionMode mode = painter_->compositionMode();
  if (mode != QPainter::CompositionMode_SourceOver && mode != QPainter::CompositionMode_Source) return false;
  // A moved painter still copies the sprite pixel for pixel; scaling or rotating would resample
  // it.
  if (painter_->transform().type() > QTransform::TxTranslate) return false;
  if (painter_->renderHints() & QPainter::Antialiasing) return false;
  const int margin = penClear || p.width <= 1 ? 0 : p.width;
  const Cache::SpriteKey key{w, h, margin, penClear ? 0u : Q(p.color).rgba(),
                             brushClear ? 0u : Q(b.color).rgba(), penClear, brushClear};
  Cache& c = *cache_;
  if (c.lastSprite == nullptr || !(c.lastKey == key)) {
    auto& sprites = c.sprites;
    auto it = sprites.find(key);
    if (it == sprites.end()) {
      // Bounds the memory when sizes or colours vary endlessly: at 1024 sprites all are dropped
      // and those still in use are drawn again on demand.
      if (sprites.size() >= 1024) sprites.clear();
      // A box 7 x 7 with a pen of width 2 has a margin of 2 and gives a 12 x 12 sprite. The
      // ellipse sits at (2, 2) in it, and the copy starts 2 pixels left of and above the box to
      // make up for that.
      QImage sprite(w + 1 + 2 * margin, h + 1 + 2 * margin, QImage::Format_ARGB32_Premultiplied);
      sprite.fill(Qt::transparent);
      QPainter sp(&sprite);
      sp.setPen(painter_->pen());
      sp.setBrush(painter_->brush());
      if (penClear) {
        sp.drawEllipse(QRectF(0, 0, w - 1, h - 1));
      } else {
        sp.drawEllipse(QRect(margin, margin, w - 1, h - 1));
      }
      sp.end();
      ClearEllipseCorners(sprite);
      it = sprites.emplace(key, std::move(sprite)).first;
    }
    c.lastKey = key;
    c.lastSprite = &it->second;  // elements stay put as the map grows
  }
  // The mode is changed past the cache and put back afterwards, so the cached mode stays true.
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->drawImage(QPoint(r.Left - margin, r.Top - margin), *c.lastSprite);
  painter_->setCompositionMode(mode);
  return true;
}

// cw and ch are whole corner diameters and Qt takes radii: 10 becomes 5.
void QPainterCanvas::DrawRoundRect(int left, int top, int right, int bottom, int cw, int ch) {
  if (!painter_) return;
  const TRect r = NormalizeRect({left, top, right, bottom});
  ApplyBrush();
  ApplyPen();
  painter_->drawRoundedRect(QRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1), cw / 2.0, ch / 2.0);
}

namespace {

// Counter-clockwise span from the start ray to the end ray, in sixteenths of a degree.
void RayAngles(const TRect& r, int sx, int sy, int ex, int ey, int& start, int& span) {
  // The points give only directions from the box's centre and need not lie on the ellipse. y is
  // turned round because it grows downwards. In a box of 0, 0, 100, 100 a start at (100, 50) is 0
  // degrees and an end at (50, 0) is 90, a span of 1440. Swapped, the span is -90 + 360 = 270
  // degrees, or 4320. Two equal rays give the full ellipse.
  const double cx = (r.Left + r.Right) / 2.0;
  const double cy = (r.Top + r.Bottom) / 2.0;
  const double a0 = std::atan2(cy - sy, sx - cx) * 180 / 3.141592653589793;
  const double a1 = std::atan2(cy - ey, ex - cx) * 180 / 3.141592653589793;
  double s = a1 - a0;
  while (s <= 0) s += 360;
  start = Nearest(a0 * 16);
  span = Nearest(s * 16);
}

}  // namespace

// Leaves the brush alone, as an open arc has nothing to fill; DrawPie uses the same angles but
// fills and joins the ends to the centre.
void QPainterCanvas::DrawArc(int l, int t, int r, int b, int sx, int sy, int ex, int ey) {
  if (!painter_) return;
  const TRect n = NormalizeRect({l, t, r, b});
  int start = 0, span = 0;
  RayAngles(n, sx, sy, ex, ey, start, span);
  ApplyPen();
  painter_->drawArc(QRect(n.Left, n.Top, n.Width() - 1, n.Height() - 1), start, span);
}

void QPainterCanvas::DrawPie(int l, int t, int r, int b, int sx, int sy, int ex, int ey) {
  if (!painter_) return;
  const TRect n = NormalizeRect({l, t, r, b});
  int start = 0, span = 0;
  RayAngles(n, sx, sy, ex, ey, start, span);
  ApplyBrush();
  ApplyPen();
  painter_->drawPie(QRect(n.Left, n.Top, n.Width() - 1, n.Height() - 1), start, span);
}

// The picture is converted to a new QImage on every call, which costs a copy of its pixels.
void QPainterCanvas::DrawGraphic(int x, int y, const TPicture* graphic) {
  if (!painter_ || !graphic || graphic->Empty()) return;
  SetMode(QPainter::CompositionMode_SourceOver);
  painter_->drawImage(QPoint(x, y), PictureImage(*graphic));
}

void QPainterCanvas::StretchGraphic(const TRect& rect, const TPicture* graphic) {
  if (!painter_ || !graphic || graphic->Empty()) return;
  SetMode(QPainter::CompositionMode_SourceOver);
  painter_->drawImage(ToQRect(rect), PictureImage(*graphic));
}

// Needs no open painter. The height is that of a line in this font, whatever the text contains.
TExtent QPainterCanvas::TextExtent(std::string_view text) {
  ApplyFont();
  const QFontMetrics fm(cache_->qfont, MetricsDevice());
  return {fm.horizontalAdvance(ToQString(text)), fm.height()};
}

// Text is measured at 96 DPI whatever it is drawn on.
const QPaintDevice* QPainterCanvas::MetricsDevice() const {
  // Buffer and reference image carry the same resolution, so sizes do not change when buffering is
  // switched.
  if (!buffer_.isNull()) return &buffer_;
  static const QImage reference = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    i.setDotsPerMeterX(kDotsPerMetre96);
    i.setDotsPerMeterY(kDotsPerMetre96);
    return i;
  }();
  return &reference;
}

// The offset from the anchor point to the start of the baseline, kept relative so that callers can
// rotate about the anchor. It measures with the cached font, so ApplyFont has to run first.
// Halving is done in whole pixels: a text 15 wide starts 7 to the left.
QPointF QPainterCanvas::TextOrigin(int, int, const QString& text) const {
  const QFontMetrics fm(cache_->qfont, MetricsDevice());
  const int align = GetTextAlign();
  double dx = 0;
  // In the Windows values centre is 6 and right is 2, so centre contains the right bit and both
  // bits must be compared together. Likewise baseline contains the bottom bit and is tested before
  // it below.
  if ((align & 6) == TA_CENTER) {
    dx = -(fm.horizontalAdvance(text) / 2);
  } else if ((align & 6) == TA_RIGHT) {
    dx = -fm.horizontalAdvance(text);
  }
  double dy = fm.ascent();
  if ((align & TA_BASELINE) == TA_BASELINE) {
    dy = 0;
  } else if (align & TA_BOTTOM) {
    dy = -fm.descent();
  }
  return {dx, dy};
}

// ApplyFont runs before save, so the font outlasts the restore and the cache stays true about it.
// Pen, mode, background and transform set here are undone by the restore.
void QPainterCanvas::DrawText(int x, int y, std::string_view text, TColor color) {
  if (!painter_ || text.empty()) return;
  ApplyFont();
  const QString s = ToQString(text);
  const QPointF o = TextOrigin(x, y, s);
  painter_->save();
  painter_->setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_->setRenderHint(QPainter::TextAntialiasing, Font().antialiased);
  painter_->setPen(Q(color));
  painter_->setBackgroundMode(GetBkMode() == OPAQUE ? Qt::OpaqueMode : Qt::TransparentMode);
  painter_->setBackground(Q(GetBkColor()));
  painter_->translate(x, y);
  // The escapement is in tenths of a degree counter-clockwise while Qt turns clockwise: 900
  // becomes -90 and the text runs upwards. Moving to x, y first makes the text turn about its
  // anchor.
  if (Font().escapement != 0) painter_->rotate(-Font().escapement / 10.0);
  painter_->drawText(o, s);
  painter_->restore();
  cache_->penValid = false;
}

// Uses the same origin and rotation as DrawText, so outline, clip and plain text fall on the same
// place. It can run without a painter.
QPainterPath QPainterCanvas::TextPath(int x, int y, std::string_view text) {
  ApplyFont();
  const QString s = ToQString(text);
  const QPointF o = TextOrigin(x, y, s);
  QPainterPath path;
  path.addText(o, cache_->qfont, s);
  QTransform t;
  t.translate(x, y);
  if (Font().escapement != 0) t.rotate(-Font().escapement / 10.0);
  return t.map(path);
}

// With fill the letters get the brush and the outline; without it only the outline is drawn.
void QPainterCanvas::StrokeTextPath(int x, int y, std::string_view text, bool fill) {
  if (!painter_) return;
  const QPainterPath path = TextPath(x, y, text);
  ApplyBrush();
  ApplyPen();
  if (fill) {
    painter_->drawPath(path);
  } else {
    painter_->strokePath(path, painter_->pen());
  }
}

// The active clip: the canvas's own over the mapping's.
void QPainterCanvas::SelectClip() {
  if (!painter_) return;
  if (hasClip_) {
    // The intersection is worked out here, so the painter's own clip is replaced, not narrowed
    // further.
    painter_->setClipPath(baseClip_ ? baseClip_->intersected(clip_) : clip_, Qt::ReplaceClip);
  } else if (baseClip_) {
    painter_->setClipPath(*baseClip_, Qt::ReplaceClip);
  } else {
    painter_->setClipping(false);
  }
}

// Narrows the clip and remembers just one earlier state. After clips A, B and C, RemoveClip goes
// back to A and B together; a second call then removes the clip altogether.
void QPainterCanvas::SetClip(const QPainterPath& path) {
  remembered_ = clip_;
  hasRemembered_ = hasClip_;
  clip_ = hasClip_ ? clip_.intersected(path) : path;
  hasClip_ = true;
  SelectClip();
}

// The stroke lies half on either side of the outline, so a pen of width 4 widens the letters by 2.
void QPainterCanvas::ClipToTextPath(int x, int y, std::string_view text, bool widen) {
  QPainterPath path = TextPath(x, y, text);
  if (widen) {
    QPainterPathStroker stroker;
    stroker.setWidth(std::max(1, Pen().width));
    path = path.united(stroker.createStroke(path));
  }
  SetClip(path);
}

void QPainterCanvas::ClipToRect(const TRect& rect) {
  QPainterPath p;
  p.addRect(QRectF(ToQRect(NormalizeRect(rect))));
  SetClip(p);
}

void QPainterCanvas::ClipToRoundRect(const TRect& rect, int cornerSize) {
  QPainterPath p;
  p.addRoundedRect(QRectF(ToQRect(NormalizeRect(rect))), cornerSize / 2.0, cornerSize / 2.0);
  SetClip(p);
}

// An inverted ellipse inside the clip cuts a hole in it; any part of the ellipse beyond the clip
// becomes drawable instead. The fields are set here directly because SetClip would intersect with
// the old clip and lose that part.
void QPainterCanvas::ClipToEllipse(const TRect& rect, bool inverted) {
  QPainterPath e;
  e.addEllipse(QRectF(ToQRect(NormalizeRect(rect))));
  if (!inverted) {
    SetClip(e);
    return;
  }
  // Exclusive or with the clip (the whole target when there is none).
  QPainterPath base = clip_;
  if (!hasClip_) {
    base = QPainterPath();
    const QRect all = Visible();
    base.addRect(QRectF(all));
  }
  remembered_ = clip_;
  hasRemembered_ = hasClip_;
  clip_ = base.subtracted(e).united(e.subtracted(base));
  hasClip_ = true;
  SelectClip();
}

void QPainterCanvas::ClipToPolygon(const TPoint* points, int count) {
  QPolygonF poly;
  for (int i = 0; i < count; ++i) poly << QPointF(points[i].x, points[i].y);
  QPainterPath p;
  // Where the polygon overlaps itself an even number of times the clip is closed, the same rule
  // Polygon fills by.
  p.setFillRule(Qt::OddEvenFill);
  p.addPolygon(poly);
  p.closeSubpath();
  SetClip(p);
}

// Emptying the remembered state is what makes the next call without a SetClip in between remove
// the clip entirely. The mapping's clip stays in force either way.
void QPainterCanvas::RemoveClip() {
  clip_ = hasRemembered_ ? remembered_ : QPainterPath();
  hasClip_ = hasRemembered_;
  remembered_ = QPainterPath();
  hasRemembered_ = false;
  SelectClip();
}

// Returns an object in every case, but sets `valid` only when pixels were copied. The rectangle is
// cut to the image first, so that the stored rect and the pixels have the same size. The copy is
// separate from the image and does not follow later drawing.
std::unique_ptr<TVuzBlend> QPainterCanvas::CaptureBackground(const TRect& rect) {
  auto blend = std::make_unique<QBlend>();
  blend->rect = rect;
  if (OnImage()) {
    const QImage& img = *static_cast<QImage*>(device_);
    const QRect r = ToQRect(rect).intersected(img.rect());
    if (!r.isEmpty()) {
      blend->rect = ToTRect(r);
      blend->background = img.copy(r).convertToFormat(QImage::Format_RGB32);
      blend->valid = true;
    }
  }
  return blend;
}

// Does nothing for a blend of another type or off an image. It writes at the rectangle stored at
// capture, so the same image should still be open. BlendBitmaps receives the complement of
// percent: 30 is passed as 70.
void QPainterCanvas::BlendBack(TVuzBlend& blend, int percent) {
  auto* q = dynamic_cast<QBlend*>(&blend);
  if (!q || !OnImage()) return;
  QImage& img = *static_cast<QImage*>(device_);
  const QRect r = ToQRect(blend.rect);
  BlendBitmaps(ViewOf(q->background, q->background.rect()), ViewOf(img, r), {0, 0}, 100 - percent);
}

// Lets the application's style draw a 13 x 13 check box or radio button, so it looks like the
// other controls. It is a plain function and goes straight to the painter, past the canvas's pen
// and brush.
void DrawCheckBoxGlyph(int x, int y, QPainterCanvas& canvas, bool ticked, bool checkBoxStyle) {
  QPainter* p = canvas.Painter();
  if (!p) return;
  QStyleOptionButton option;
  option.rect = QRect(x, y, 13, 13);
  option.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
  QApplication::style()->drawPrimitive(
      checkBoxStyle ? QStyle::PE_IndicatorCheckBox : QStyle::PE_IndicatorRadioButton, &option, p);
}

// Width over height in millimetres, so 200 x 100 gives 2. A device that reports no height gives 0,
// which callers must not divide by.
double DeviceAspectRatio(const QPaintDevice& device) {
  const int h = device.heightMM();
  return h == 0 ? 0 : static_cast<double>(device.widthMM()) / h;
}

// Draws nothing when no bitmap was loaded. Unlike DrawGraphic it leaves the painter's mode alone,
// so the raster mode in force applies to the bitmap too.
void DrawResourceBitmap(QPainterCanvas& canvas, const std::string& className,
                        const std::string& parentClassName, int x, int y) {
  QImage image;
  LoadBitmapForClass(className, parentClassName, image);
  if (image.isNull() || !canvas.Painter()) return;
  canvas.Painter()->drawImage(QPoint(x, y), image);
}

}  // namespace tarv::chart
