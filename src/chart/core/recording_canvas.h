#pragma once
// A canvas that draws nothing and logs every 2-D primitive after projection, in
// pixel coordinates, with the pen, brush and font in force: the drawing tests look
// at the log. Text is measured by an injectable metrics object (fixed-width by
// default), so layouts are the same on every machine.
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chart/core/canvas.h"

namespace tarv::chart {

class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual TExtent Extent(std::string_view text, const FontState& font) const = 0;
};

// Every character (UTF-8 code point) charWidth wide; one line lineHeight high.
class FixedWidthMetrics : public TextMetrics {
 public:
  explicit FixedWidthMetrics(int charWidth = 7, int lineHeight = 13)
      : charWidth_(charWidth), lineHeight_(lineHeight) {}
  TExtent Extent(std::string_view text, const FontState& font) const override;

 private:
  int charWidth_;
  int lineHeight_;
};

enum class DrawKind {
  Pixel, Arc, Pie, Graphic, StretchGraphic, Ellipse, FillRect, Line, Rectangle, RoundRect,
  Polyline, Polygon, Text, TextPath, ClipRect, ClipRoundRect, ClipEllipse, ClipPolygon,
  ClipTextPath, RemoveClip, Blend
};

struct DrawOp {
  DrawKind kind = DrawKind::Pixel;
  std::vector<TPoint> points;  // lines: from, to; arcs and pies: start, end rays
  TRect rect;                  // boxes, clips, pictures, blends
  std::string text;
  TColor color = clNone;       // pixels, text
  int value = 0;               // corner size, blend percent, text alignment
  bool flag = false;           // inverted ellipse clip, widened or filled text path
  PenState pen;
  BrushState brush;
  FontState font;
};

// One line per operation, for reading a log: "FillRect 0,0,10,10".
std::string Describe(const DrawOp& op);

class RecordingCanvas : public TCanvas3D {
 public:
  explicit RecordingCanvas(std::unique_ptr<TextMetrics> metrics = nullptr);

  const std::vector<DrawOp>& Log() const { return log_; }
  void ClearLog() { log_.clear(); }
  std::vector<DrawOp> OfKind(DrawKind kind) const;
  // The clips intersected to make the active clip (empty: none).
  const std::vector<DrawOp>& ActiveClip() const { return clip_; }

  // A pass over `bounds` (no target: the log is the output).
  TRect PrepareFrame(const TView3DOptions* options, bool is3D, const TRect& bounds);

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

 protected:
  TExtent TextExtent(std::string_view text) override;
  void DrawText(int x, int y, std::string_view text, TColor color) override;
  void StrokeTextPath(int x, int y, std::string_view text, bool fill) override;
  void ClipToTextPath(int x, int y, std::string_view text, bool widen) override;
  std::unique_ptr<TVuzBlend> CaptureBackground(const TRect& rect) override;
  void BlendBack(TVuzBlend& blend, int percent) override;

 private:
  DrawOp& Add(DrawKind kind);
  void Clip(DrawOp op);

  std::unique_ptr<TextMetrics> metrics_;
  std::vector<DrawOp> log_;
  std::vector<DrawOp> clip_;
  std::vector<DrawOp> remembered_;
  bool hasRemembered_ = false;
  std::map<std::pair<int, int>, TColor> pixels_;
  TPoint position_;
};

}  // namespace tarv::chart
