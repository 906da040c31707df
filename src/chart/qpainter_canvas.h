#pragma once
// The chart canvas on QPainter: buffered into one reused QImage (RGB32, 96 DPI) that
// is copied to the destination in one step, or straight onto any QPaintDevice (a
// picture, an SVG generator, a printer). The Windows-look conventions (fills without
// the right and bottom edge, lines without their end pixel, no antialiasing) come
// from the Win-look painter; lines and polygons are clipped to the target grown by a
// margin before QPainter sees them, so far-off coordinates neither overflow its
// fixed-point raster nor change what shows.
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <memory>
#include <optional>

#include "chart/core/canvas.h"

class QPainter;
class QPaintDevice;

namespace tarv {
class WinPainter;
}

namespace tarv::chart {

// Loads pattern bitmap n (brush style n + 8): its set pixels take the brush colour.
// No hook: such brushes fill solid.
using LoadBrushPatternBitmapHook = bool (*)(int n, QImage& pattern);
void SetLoadBrushPatternBitmap(LoadBrushPatternBitmapHook hook);

// Pictures and Qt images both ways. A transparent picture leaves out the colour of
// its bottom-left pixel; an image becomes an opaque picture of its pixels.
QImage PictureImage(const TPicture& picture);
TPicture PictureFromImage(const QImage& image);

// Drawing onto a device through a mapping, as a printout does: the logical window
// (0, 0, w, h) onto the device's viewport, and a clip in logical units under every
// clip of the pass.
struct DeviceMapping {
  QRect window;
  QRect viewport;
  std::optional<QRect> clip;
};

class QPainterCanvas : public TCanvas3D {
 public:
  QPainterCanvas();
  ~QPainterCanvas() override;

  // Starts a pass: buffered, the buffer sized to bounds is the target and the
  // drawing rectangle is (0, 0, width, height); otherwise `target` with bounds (a
  // ChartException when it takes no painter).
  TRect PrepareFrame(QPaintDevice* target, const TView3DOptions* options, bool is3D,
                     const TRect& bounds);
  // Ends the pass; buffered, copies the buffer to `dest` at origin and clears the
  // dirty flag.
  void FlushBuffer(QPaintDevice* dest, QPoint origin = {});
  // A clean buffer is copied to dest (true: nothing to draw).
  bool RepaintFromBuffer(QPaintDevice* dest);
  void BlitBuffer(int x, int y, QPaintDevice* dest);
  void FreeBuffer();
  // Switching buffering off frees the buffer unless KeepBitmap is set.
  void SetBuffered(bool v) override;
  bool keepBitmap = false;
  const QImage& Buffer() const { return buffer_; }
  // The painter of the pass in progress (null between passes).
  QPainter* Painter() const { return painter_; }
  // Passes onto this painter's device draw with it instead of opening a painter of
  // their own, and leave it open and as they found it: the pages of one print job.
  // Null: every pass opens and ends its own.
  void SetSharedPainter(QPainter* painter) { shared_ = painter; }
  // Outside a pass: the canvas draws with `painter` (on its device, in its
  // coordinates) until EndDrawingOn, which leaves the painter open and as found.
  // False, and nothing changes, while a pass is in progress or the painter is not
  // active.
  bool BeginDrawingOn(QPainter& painter);
  void EndDrawingOn();
  // System colours of drawing come from this palette.
  void SetPalette(const QPalette& palette);
  // For the unbuffered passes that follow; none draws in device pixels.
  void SetDeviceMapping(std::optional<DeviceMapping> mapping);

  TColor PixelColor(int x, int y) override;
  void PutPixel(int x, int y, TColor color) override;
  void DrawArc(int left, int top, int right, int bottom, int startX, int startY, int endX,
               int endY) override;
  void DrawPie(int left, int top, int right, int bottom, int startX, int startY, int endX,
               int endY) override;
  void DrawGraphic(int x, int y, const TPicture* graphic) override;
  void StretchGraphic(const TRect& rect, const TPicture* graphic) override;
  void DrawEllipse(int left, int top, int right, int bottom) override;
  void FillRect(const TRect& rect) override;
  void MovePenTo(int x, int y) override;
  void LineToPoint(int x, int y) override;
  void DrawRectangle(int left, int top, int right, int bottom) override;
  void DrawRoundRect(int left, int top, int right, int bottom, int cornerWidth,
                     int cornerHeight) override;
  void Polyline(const TPoint* points, int count) override;
  void Polygon(const TPoint* points, int count) override;
  void ClipToRect(const TRect& rect) override;
  void ClipToRoundRect(const TRect& rect, int cornerSize) override;
  void ClipToEllipse(const TRect& rect, bool inverted) override;
  void ClipToPolygon(const TPoint* points, int count) override;
  void RemoveClip() override;
  bool OverdrawIsExact() const override;

 protected:
  TExtent TextExtent(std::string_view text) override;
  void DrawText(int x, int y, std::string_view text, TColor color) override;
  void StrokeTextPath(int x, int y, std::string_view text, bool fill) override;
  void ClipToTextPath(int x, int y, std::string_view text, bool widen) override;
  std::unique_ptr<TVuzBlend> CaptureBackground(const TRect& rect) override;
  void BlendBack(TVuzBlend& blend, int percent) override;

 private:
  struct Cache;
  bool Begin(QPaintDevice* device);
  void End();
  QColor Q(TColor c) const;
  bool OnImage() const;
  // A small ellipse copied from a sprite drawn once; false when it must be drawn.
  bool DrawEllipseSprite(const TRect& r);
  void ApplyPen();
  QPen MakePen(const PenState& p) const;
  // The painter's composition mode, set only when it changes.
  void SetMode(QPainter::CompositionMode mode);
  // One-pixel pen lines in the pen's colour and raster mode; the list is emptied.
  void DrawLineRuns(QList<QLine>& runs);
  // A solid one-pixel pen on an image: lines may go out as pixel runs.
  bool ThinSolidOnRaster() const;
  void ApplyBrush();
  void ApplyMode();
  void ApplyFont();
  // The target grown by the clipping margin, worked out when the target or the
  // mapping changes.
  const QRect& Visible() const { return visible_; }
  QRect ComputeVisible() const;
  void Segment(int x0, int y0, int x1, int y1);
  QPainterPath TextPath(int x, int y, std::string_view text);
  QPointF TextOrigin(int x, int y, const QString& text) const;
  void SetClip(const QPainterPath& path);
  void SelectClip();
  const QPaintDevice* MetricsDevice() const;

  QImage buffer_;
  std::unique_ptr<QPainter> ownPainter_;
  QPainter* painter_ = nullptr;  // ownPainter_, or shared_ for its device
  QPainter* shared_ = nullptr;
  QPainter* redirectedFrom_ = nullptr;  // shared_ before BeginDrawingOn
  std::unique_ptr<WinPainter> win_;
  std::unique_ptr<Cache> cache_;
  QPaintDevice* device_ = nullptr;
  QPalette palette_;
  TPoint position_;
  bool hasClip_ = false;
  QPainterPath clip_;
  bool hasRemembered_ = false;
  QPainterPath remembered_;
  QList<QLine> runLines_;  // reused by every line drawn as pixel runs
  QPolygon runPoints_;
  std::optional<DeviceMapping> mapping_;
  QRect visible_;
  std::optional<QPainterPath> baseClip_;  // the mapping's clip: under every other
};

// The platform's 13 x 13 check box (or radio button) glyph at (x, y).
void DrawCheckBoxGlyph(int x, int y, QPainterCanvas& canvas, bool ticked, bool checkBoxStyle);

// Width over height of the canvas's device in millimetres; 0 for a height of 0.
double DeviceAspectRatio(const QPaintDevice& device);

// The bitmap of a class (else of its parent class) drawn at (x, y).
void DrawResourceBitmap(QPainterCanvas& canvas, const std::string& className,
                        const std::string& parentClassName, int x, int y);

}  // namespace tarv::chart
