#include "chart/clipped_svg.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QSvgGenerator>
#include <QTextItem>
#include <cmath>
#include <optional>

#include "chart/geometry_clip.h"

namespace tarv::chart {

namespace {

// The clip's rectangle when the clip is one: a single closed polygon on the four
// corners of its bounding box.
std::optional<QRectF> AsRectangle(const QPainterPath& path) {
  const QList<QPolygonF> polygons = path.toFillPolygons();
  if (polygons.size() != 1) return std::nullopt;
  QPolygonF corners = polygons.front();
  if (corners.size() > 1 && corners.front() == corners.back()) corners.removeLast();
  if (corners.size() != 4) return std::nullopt;
  const QRectF box = path.boundingRect();
  for (const QPointF& c : corners) {
    if ((c.x() != box.left() && c.x() != box.right()) || (c.y() != box.top() && c.y() != box.bottom()))
      return std::nullopt;
  }
  return box;
}

// A generator that lends its engine, to read what the generators' engines draw.
class SvgEngineProbe : public QSvgGenerator {
 public:
  const QPaintEngine* Engine() const { return paintEngine(); }
};

QPainterPath PolygonPath(const QPolygonF& polygon, Qt::FillRule rule) {
  QPainterPath path;
  path.addPolygon(polygon);
  path.closeSubpath();
  path.setFillRule(rule);
  return path;
}

}  // namespace

class ClippedSvgEngine : public QPaintEngine {
 public:
  explicit ClippedSvgEngine(QSvgGenerator& svg) : svg_(svg) {
    // What the generator's own engine draws itself, QPainter leaves to it here too.
    const SvgEngineProbe probe;
    if (const QPaintEngine* own = probe.Engine()) {
      for (unsigned bit = 1; bit != 0 && bit <= static_cast<unsigned>(AllFeatures); bit <<= 1) {
        const auto feature = static_cast<PaintEngineFeature>(bit);
        if (own->hasFeature(feature)) gccaps |= feature;
      }
    }
  }

  bool begin(QPaintDevice*) override {
    clipKnown_ = false;
    return inner_.begin(&svg_);
  }
  bool end() override { return inner_.end(); }
  // The pictures' replay writes SVG in the file's own units: it must know this is one.
  Type type() const override { return SVG; }

  void updateState(const QPaintEngineState& s) override {
    const DirtyFlags f = s.state();
    if (f & DirtyPen) inner_.setPen(s.pen());
    if (f & DirtyBrush) inner_.setBrush(s.brush());
    if (f & DirtyBrushOrigin) inner_.setBrushOrigin(s.brushOrigin());
    if (f & DirtyBackground) inner_.setBackground(s.backgroundBrush());
    if (f & DirtyBackgroundMode) inner_.setBackgroundMode(s.backgroundMode());
    if (f & DirtyFont) inner_.setFont(s.font());
    if (f & DirtyTransform) inner_.setTransform(s.transform());
    if (f & DirtyHints) {
      inner_.setRenderHints(inner_.renderHints(), false);
      inner_.setRenderHints(s.renderHints(), true);
    }
    if (f & DirtyCompositionMode) inner_.setCompositionMode(s.compositionMode());
    if (f & DirtyOpacity) inner_.setOpacity(s.opacity());
    // The clip in drawing coordinates changes with either.
    if (f & (DirtyTransform | DirtyClipPath | DirtyClipRegion | DirtyClipEnabled)) clipKnown_ = false;
  }

  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    const QPolygonF polygon(QList<QPointF>(points, points + count));
    if (mode == PolylineMode) {
      DrawLine(polygon);
      return;
    }
    const Qt::FillRule rule = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
    const QRectF reach = Reach(polygon.boundingRect());
    if (Inside(reach)) {
      inner_.drawPolygon(polygon, rule);
      return;
    }
    const Clip& clip = CurrentClip();
    if (!clip.box.intersects(reach)) return;
    const QPainterPath shape = PolygonPath(polygon, rule);
    if (clip.rectangle)
      FillPolygon(ClipPolygon(polygon, clip.box), rule);
    else
      FillPath(shape);
    StrokeCut(shape);
  }

  void drawRects(const QRectF* rects, int count) override {
    for (int i = 0; i < count; ++i) {
      const QRectF r = rects[i].normalized();
      if (Inside(Reach(r))) {
        inner_.drawRect(rects[i]);
        continue;
      }
      const Clip& clip = CurrentClip();
      if (!clip.box.intersects(Reach(r))) continue;
      QPainterPath shape;
      shape.addRect(r);
      if (clip.rectangle)
        FillPolygon(QPolygonF(r.intersected(clip.box)), Qt::OddEvenFill);
      else
        FillPath(shape);
      StrokeCut(shape);
    }
  }

  void drawLines(const QLineF* lines, int count) override {
    for (int i = 0; i < count; ++i) DrawLine(QPolygonF{lines[i].p1(), lines[i].p2()});
  }

  void drawPoints(const QPointF* points, int count) override {
    const Clip& clip = CurrentClip();
    QPolygonF kept;
    for (int i = 0; i < count; ++i) {
      if (!clip.on || (clip.rectangle ? clip.box.contains(points[i]) : clip.path.contains(points[i])))
        kept << points[i];
    }
    if (!kept.isEmpty()) inner_.drawPoints(kept);
  }

  void drawEllipse(const QRectF& r) override {
    if (Inside(Reach(r.normalized()))) {
      inner_.drawEllipse(r);
      return;
    }
    QPainterPath path;
    path.addEllipse(r);
    drawPath(path);
  }

  void drawPath(const QPainterPath& path) override {
    const QRectF reach = Reach(path.controlPointRect());
    if (Inside(reach)) {
      inner_.drawPath(path);
      return;
    }
    if (!CurrentClip().box.intersects(reach)) return;
    FillPath(path);
    StrokeCut(path);
  }

  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    // Glyphs are not cut: a text wholly outside the clip is left out, any other kept.
    const Clip& clip = CurrentClip();
    const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
    if (clip.on && !clip.box.intersects(box)) return;
    inner_.drawTextItem(p, item);
  }

  void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
    QRectF target = r, from = source;
    if (Crop(target, from)) inner_.drawPixmap(target, pixmap, from);
  }

  void drawImage(const QRectF& r, const QImage& image, const QRectF& source,
                 Qt::ImageConversionFlags flags) override {
    QRectF target = r, from = source;
    if (Crop(target, from)) inner_.drawImage(target, image, from, flags);
  }

  void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& offset) override {
    const Clip& clip = CurrentClip();
    if (!clip.on) {
      inner_.drawTiledPixmap(r, pixmap, offset);
      return;
    }
    const QRectF cut = r.intersected(clip.box);
    if (cut.isEmpty()) return;
    // The tiles stay where they were: the offset moves with the cut's corner.
    inner_.drawTiledPixmap(cut, pixmap, offset + (cut.topLeft() - r.topLeft()));
  }

 private:
  struct Clip {
    bool on = false;
    bool rectangle = false;
    QRectF box;         // the clip's bounding box (the clip itself when a rectangle)
    QPainterPath path;  // the clip in drawing coordinates
  };

  const Clip& CurrentClip() {
    if (clipKnown_) return clip_;
    clipKnown_ = true;
    clip_ = Clip{};
    const QPainter* p = painter();
    if (p == nullptr || !p->hasClipping()) return clip_;
    clip_.on = true;
    clip_.path = p->clipPath();
    clip_.box = clip_.path.boundingRect();
    const std::optional<QRectF> rectangle = AsRectangle(clip_.path);
    clip_.rectangle = rectangle.has_value();
    if (rectangle) clip_.box = *rectangle;
    return clip_;
  }

  // Half a pen's width in drawing coordinates: how far its stroke reaches beyond
  // the geometry.
  double HalfPenOf(const QPen& pen) const {
    const double width = std::max<double>(1, pen.widthF());
    if (!pen.isCosmetic()) return width / 2;
    const double scale = std::sqrt(std::abs(inner_.transform().determinant()));
    return scale > 0 ? width / 2 / scale : width / 2;
  }

  // Where a drawing of `r` reaches with the current pen.
  QRectF Reach(const QRectF& r) const {
    const double h = inner_.pen().style() == Qt::NoPen ? 0 : HalfPenOf(inner_.pen());
    return r.adjusted(-h, -h, h, h);
  }

  // Whether all of `r` lies within the clip (or there is none).
  bool Inside(const QRectF& r) {
    const Clip& clip = CurrentClip();
    return !clip.on || (clip.rectangle ? clip.box.contains(r) : clip.path.contains(r));
  }

  // An open line cut to the clip.
  void DrawLine(const QPolygonF& line) {
    const QRectF reach = Reach(line.boundingRect());
    if (Inside(reach)) {
      if (line.size() == 2)
        inner_.drawLine(line[0], line[1]);
      else
        inner_.drawPolyline(line);
      return;
    }
    if (!CurrentClip().box.intersects(reach)) return;
    QPainterPath path;
    path.addPolygon(line);
    StrokeCut(path);
  }

  // A fill already cut, without the pen.
  void FillPolygon(const QPolygonF& polygon, Qt::FillRule rule) {
    if (polygon.size() < 3 || inner_.brush().style() == Qt::NoBrush) return;
    const QPen pen = inner_.pen();
    inner_.setPen(Qt::NoPen);
    inner_.drawPolygon(polygon, rule);
    inner_.setPen(pen);
  }

  // The brush's part of `shape` inside the clip, without the pen.
  void FillPath(const QPainterPath& shape) {
    if (inner_.brush().style() == Qt::NoBrush) return;
    const QPainterPath inside = shape.intersected(CurrentClip().path);
    if (inside.isEmpty()) return;
    const QPen pen = inner_.pen();
    inner_.setPen(Qt::NoPen);
    inner_.drawPath(inside);
    inner_.setPen(pen);
  }

  // The pen's stroke of `outline` cut to the clip as the area it covers: a line cut
  // where it crosses the clip's edge covers nothing beyond it, as on the screen.
  void StrokeCut(const QPainterPath& outline) {
    const QPen pen = inner_.pen();
    if (pen.style() == Qt::NoPen) return;
    QPainterPathStroker stroker(pen);
    stroker.setWidth(2 * HalfPenOf(pen));
    const QPainterPath area = stroker.createStroke(outline).intersected(CurrentClip().path);
    if (area.isEmpty()) return;
    const QBrush brush = inner_.brush();
    inner_.setPen(Qt::NoPen);
    inner_.setBrush(pen.brush());
    inner_.drawPath(area);
    inner_.setBrush(brush);
    inner_.setPen(pen);
  }

  // An image's target cut to the clip's box, its source cut in proportion; false
  // when nothing is left.
  bool Crop(QRectF& target, QRectF& source) {
    const Clip& clip = CurrentClip();
    if (!clip.on) return true;
    const QRectF cut = target.normalized().intersected(clip.box);
    if (cut.isEmpty()) return false;
    if (cut == target.normalized()) return true;
    const double sx = source.width() / target.width(), sy = source.height() / target.height();
    source = QRectF(source.left() + (cut.left() - target.left()) * sx, source.top() + (cut.top() - target.top()) * sy,
                    cut.width() * sx, cut.height() * sy)
                 .normalized();
    target = cut;
    return true;
  }

  QSvgGenerator& svg_;
  QPainter inner_;
  Clip clip_;
  bool clipKnown_ = false;
};

ClippedSvgDevice::ClippedSvgDevice(QSvgGenerator& svg)
    : svg_(svg), engine_(std::make_unique<ClippedSvgEngine>(svg)) {}

ClippedSvgDevice::~ClippedSvgDevice() = default;

QPaintEngine* ClippedSvgDevice::paintEngine() const { return engine_.get(); }

int ClippedSvgDevice::metric(PaintDeviceMetric metric) const {
  // The generator's own: texts are measured as they are written.
  switch (metric) {
    case PdmWidth: return svg_.width();
    case PdmHeight: return svg_.height();
    case PdmWidthMM: return svg_.widthMM();
    case PdmHeightMM: return svg_.heightMM();
    case PdmNumColors: return svg_.colorCount();
    case PdmDepth: return svg_.depth();
    case PdmDpiX: return svg_.logicalDpiX();
    case PdmDpiY: return svg_.logicalDpiY();
    case PdmPhysicalDpiX: return svg_.physicalDpiX();
    case PdmPhysicalDpiY: return svg_.physicalDpiY();
    case PdmDevicePixelRatio: return static_cast<int>(svg_.devicePixelRatio());
    case PdmDevicePixelRatioScaled: return static_cast<int>(svg_.devicePixelRatio() * devicePixelRatioFScale());
  }
  return QPaintDevice::metric(metric);
}

}  // namespace tarv::chart
