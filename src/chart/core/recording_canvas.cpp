/*
 * Turns drawing calls into DrawOps appended to log_, so that a test can compare what would have
 * been drawn. Most primitives go through Add, which copies the current pen, brush, font and text
 * alignment, and then fill in their own geometry. The clip calls build their op by hand and pass
 * it to Clip, which also keeps the list of active clips. A pen position for lines and a sparse map
 * of written pixels are carried from call to call.
 */
#include "chart/core/recording_canvas.h"

#include <sstream>

namespace tarv::chart {
namespace {

const char* KindName(DrawKind k) {
  switch (k) {
    case DrawKind::Pixel: return "Pixel";
    case DrawKind::Arc: return "Arc";
    case DrawKind::Pie: return "Pie";
    case DrawKind::Graphic: return "Graphic";
    case DrawKind::StretchGraphic: return "StretchGraphic";
    case DrawKind::Ellipse: return "Ellipse";
    case DrawKind::FillRect: return "FillRect";
    case DrawKind::Line: return "Line";
    case DrawKind::Rectangle: return "Rectangle";
    case DrawKind::RoundRect: return "RoundRect";
    case DrawKind::Polyline: return "Polyline";
    case DrawKind::Polygon: return "Polygon";
    case DrawKind::Text: return "Text";
    case DrawKind::TextPath: return "TextPath";
    case DrawKind::ClipRect: return "ClipRect";
    case DrawKind::ClipRoundRect: return "ClipRoundRect";
    case DrawKind::ClipEllipse: return "ClipEllipse";
    case DrawKind::ClipPolygon: return "ClipPolygon";
    case DrawKind::ClipTextPath: return "ClipTextPath";
    case DrawKind::RemoveClip: return "RemoveClip";
    case DrawKind::Blend: return "Blend";
  }
  return "?";
}

// The kinds whose rect is filled in. Describe prints the box for these alone, so a new kind with a
// box has to be added here or its box is missing from the text.
bool HasRect(DrawKind k) {
  switch (k) {
    case DrawKind::Arc: case DrawKind::Pie: case DrawKind::Graphic: case DrawKind::StretchGraphic:
    case DrawKind::Ellipse: case DrawKind::FillRect: case DrawKind::Rectangle:
    case DrawKind::RoundRect: case DrawKind::ClipRect: case DrawKind::ClipRoundRect:
    case DrawKind::ClipEllipse: case DrawKind::Blend:
      return true;
    default:
      return false;
  }
}

}  // namespace

TExtent FixedWidthMetrics::Extent(std::string_view text, const FontState&) const {
  int chars = 0;
  for (unsigned char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped: é is C3 A9, counts once and
    // measures 7 by 13 with the default sizes.
    if ((c & 0xC0) != 0x80) ++chars;  // count code points, not bytes
  }
  return {chars * charWidth_, lineHeight_};
}

std::string Describe(const DrawOp& op) {
  std::ostringstream s;
  s << KindName(op.kind);
  if (HasRect(op.kind)) {
    s << ' ' << op.rect.Left << ',' << op.rect.Top << ',' << op.rect.Right << ',' << op.rect.Bottom;
  }
  for (const TPoint& p : op.points) s << ' ' << p.x << ',' << p.y;
  if (!op.text.empty()) s << " \"" << op.text << '"';
  return s.str();
}

RecordingCanvas::RecordingCanvas(std::unique_ptr<TextMetrics> metrics)
    : metrics_(metrics ? std::move(metrics) : std::make_unique<FixedWidthMetrics>()) {}

std::vector<DrawOp> RecordingCanvas::OfKind(DrawKind kind) const {
  std::vector<DrawOp> out;
  for (const DrawOp& op : log_) {
    if (op.kind == kind) out.push_back(op);
  }
  return out;
}

TRect RecordingCanvas::PrepareFrame(const TView3DOptions* options, bool is3D, const TRect& bounds) {
  PrepareProjection(options, is3D, bounds);
  return {0, 0, bounds.Width(), bounds.Height()};
}

// Takes a snapshot of the drawing state, so a later change of pen or font doesn't alter ops
// already logged. The reference points into log_ and holds only until the next append; callers
// fill the op in at once.
DrawOp& RecordingCanvas::Add(DrawKind kind) {
  DrawOp op;
  op.kind = kind;
  op.pen = Pen();
  op.brush = Brush();
  op.font = Font();
  op.value = GetTextAlign();
  log_.push_back(std::move(op));
  return log_.back();
}

// Knows only what PutPixel wrote: a point covered by FillRect alone still reads as white, and
// ClearLog leaves the map as it is.
TColor RecordingCanvas::PixelColor(int x, int y) {
  const auto it = pixels_.find({x, y});
  return it == pixels_.end() ? clWhite : it->second;
}

void RecordingCanvas::PutPixel(int x, int y, TColor color) {
  pixels_[{x, y}] = color;
  DrawOp& op = Add(DrawKind::Pixel);
  op.points = {{x, y}};
  op.color = color;
}

void RecordingCanvas::DrawArc(int l, int t, int r, int b, int sx, int sy, int ex, int ey) {
  DrawOp& op = Add(DrawKind::Arc);
  op.rect = {l, t, r, b};
  op.points = {{sx, sy}, {ex, ey}};
}

void RecordingCanvas::DrawPie(int l, int t, int r, int b, int sx, int sy, int ex, int ey) {
  DrawOp& op = Add(DrawKind::Pie);
  op.rect = {l, t, r, b};
  op.points = {{sx, sy}, {ex, ey}};
}

void RecordingCanvas::DrawGraphic(int x, int y, const TPicture* graphic) {
  // An empty picture leaves no entry here, whereas StretchGraphic takes its size from rect and
  // skips only a null one.
  if (!graphic || graphic->Empty()) return;
  Add(DrawKind::Graphic).rect = {x, y, x + graphic->Width(), y + graphic->Height()};
}

void RecordingCanvas::StretchGraphic(const TRect& rect, const TPicture* graphic) {
  if (!graphic) return;
  Add(DrawKind::StretchGraphic).rect = rect;
}

void RecordingCanvas::DrawEllipse(int l, int t, int r, int b) { Add(DrawKind::Ellipse).rect = {l, t, r, b}; }

void RecordingCanvas::FillRect(const TRect& rect) { Add(DrawKind::FillRect).rect = rect; }

void RecordingCanvas::MovePenTo(int x, int y) { position_ = {x, y}; }

void RecordingCanvas::LineToPoint(int x, int y) {
  // The start has to be read before position_ moves on: lines from 0,0 to 5,5 and on to 9,5 log
  // the pairs 0,0 5,5 and 5,5 9,5.
  Add(DrawKind::Line).points = {position_, {x, y}};
  position_ = {x, y};
}

void RecordingCanvas::DrawRectangle(int l, int t, int r, int b) {
  Add(DrawKind::Rectangle).rect = {l, t, r, b};
}

void RecordingCanvas::DrawRoundRect(int l, int t, int r, int b, int cw, int ch) {
  DrawOp& op = Add(DrawKind::RoundRect);
  op.rect = {l, t, r, b};
  op.points = {{cw, ch}};
}

void RecordingCanvas::Polyline(const TPoint* points, int count) {
  Add(DrawKind::Polyline).points.assign(points, points + std::max(0, count));
  // A LineToPoint that follows starts at the last vertex; Polygon leaves the position alone.
  if (count > 0) position_ = points[count - 1];
}

void RecordingCanvas::Polygon(const TPoint* points, int count) {
  Add(DrawKind::Polygon).points.assign(points, points + std::max(0, count));
}

// Adds op to the active clips and logs it. The list as it was is saved first, one level deep, for
// RemoveClip. Clip ops bypass Add, so their pen and brush stay at the defaults.
void RecordingCanvas::Clip(DrawOp op) {
  remembered_ = clip_;
  hasRemembered_ = !clip_.empty();
  clip_.push_back(op);
  log_.push_back(std::move(op));
}

void RecordingCanvas::ClipToRect(const TRect& rect) {
  DrawOp op;
  op.kind = DrawKind::ClipRect;
  op.rect = rect;
  Clip(std::move(op));
}

void RecordingCanvas::ClipToRoundRect(const TRect& rect, int cornerSize) {
  DrawOp op;
  op.kind = DrawKind::ClipRoundRect;
  op.rect = rect;
  op.value = cornerSize;
  Clip(std::move(op));
}

void RecordingCanvas::ClipToEllipse(const TRect& rect, bool inverted) {
  DrawOp op;
  op.kind = DrawKind::ClipEllipse;
  op.rect = rect;
  op.flag = inverted;
  Clip(std::move(op));
}

void RecordingCanvas::ClipToPolygon(const TPoint* points, int count) {
  DrawOp op;
  op.kind = DrawKind::ClipPolygon;
  op.points.assign(points, points + std::max(0, count));
  Clip(std::move(op));
}

void RecordingCanvas::ClipToTextPath(int x, int y, std::string_view text, bool widen) {
  DrawOp op;
  op.kind = DrawKind::ClipTextPath;
  op.points = {{x, y}};
  op.text = std::string(text);
  op.flag = widen;
  // Clip takes no snapshot of the state as Add does, and the outline of the text depends on the
  // font, so it is stored here.
  op.font = Font();
  Clip(std::move(op));
}

// Goes back to the clips in force before the latest one, and only once: after clips A, B and C the
// first call leaves A and B, and a second call, with nothing remembered, leaves none. The call is
// logged even if no clip was active.
void RecordingCanvas::RemoveClip() {
  clip_ = hasRemembered_ ? remembered_ : std::vector<DrawOp>{};
  remembered_.clear();
  hasRemembered_ = false;
  Add(DrawKind::RemoveClip);
}

TExtent RecordingCanvas::TextExtent(std::string_view text) { return metrics_->Extent(text, Font()); }

void RecordingCanvas::DrawText(int x, int y, std::string_view text, TColor color) {
  DrawOp& op = Add(DrawKind::Text);
  op.points = {{x, y}};
  op.text = std::string(text);
  op.color = color;
}

void RecordingCanvas::StrokeTextPath(int x, int y, std::string_view text, bool fill) {
  DrawOp& op = Add(DrawKind::TextPath);
  op.points = {{x, y}};
  op.text = std::string(text);
  op.flag = fill;
}

// Reads no pixels and logs nothing; the blend only carries the rectangle to BlendBack, which logs
// the Blend op.
std::unique_ptr<TVuzBlend> RecordingCanvas::CaptureBackground(const TRect& rect) {
  auto blend = std::make_unique<TVuzBlend>();
  blend->rect = rect;
  blend->valid = true;
  return blend;
}

void RecordingCanvas::BlendBack(TVuzBlend& blend, int percent) {
  DrawOp& op = Add(DrawKind::Blend);
  op.rect = blend.rect;
  op.value = percent;
}

}  // namespace tarv::chart
