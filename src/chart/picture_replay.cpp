#include "chart/picture_replay.h"

#include <QPaintDevice>
#include <QPaintEngine>
#include <algorithm>
#include <cmath>
#include <limits>

namespace tarv::chart {

namespace {

bool SameState(const PictureReplay::State& a, const PictureReplay::State& b) {
  return a.pen == b.pen && a.brush == b.brush && a.brushOrigin == b.brushOrigin &&
         a.background == b.background && a.backgroundMode == b.backgroundMode &&
         a.transform == b.transform && a.hints == b.hints && a.opacity == b.opacity &&
         a.composition == b.composition;
}

}  // namespace

// A paint engine that keeps the calls a picture plays into it.
class ReplayRecorder : public QPaintEngine, public QPaintDevice {
 public:
  explicit ReplayRecorder(PictureReplay& out) : QPaintEngine(AllFeatures), out_(out) {}

  bool Failed() const { return failed_; }

  // QPaintDevice.
  QPaintEngine* paintEngine() const override { return const_cast<ReplayRecorder*>(this); }
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth:
      case PdmHeight:
      case PdmWidthMM:
      case PdmHeightMM:
        return std::numeric_limits<int>::max() / 4;
      case PdmNumColors:
        return std::numeric_limits<int>::max();
      case PdmDepth:
        return 32;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY:
        return 96;
      case PdmDevicePixelRatio:
        return 1;
      case PdmDevicePixelRatioScaled:
        return static_cast<int>(devicePixelRatioFScale());
      default:
        return 0;
    }
  }

  // QPaintEngine.
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  Type type() const override { return User; }
  void updateState(const QPaintEngineState& s) override {
    const DirtyFlags f = s.state();
    if (f & DirtyPen) cur_.pen = s.pen();
    if (f & DirtyBrush) cur_.brush = s.brush();
    if (f & DirtyBrushOrigin) cur_.brushOrigin = s.brushOrigin();
    if (f & DirtyBackground) cur_.background = s.backgroundBrush();
    if (f & DirtyBackgroundMode) cur_.backgroundMode = s.backgroundMode();
    if (f & DirtyTransform) cur_.transform = s.transform();
    if (f & DirtyHints) cur_.hints = s.renderHints();
    if (f & DirtyOpacity) cur_.opacity = s.opacity();
    if (f & DirtyCompositionMode) cur_.composition = s.compositionMode();
    // Clipping is not replayed: such pictures are played as they are.
    if ((f & (DirtyClipRegion | DirtyClipPath)) && s.clipOperation() != Qt::NoClip) failed_ = true;
    if ((f & DirtyClipEnabled) && s.isClipEnabled()) failed_ = true;
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    PictureReplay::Call& c = Add(mode == PolylineMode ? PictureReplay::Kind::Polyline : PictureReplay::Kind::Polygon);
    c.fill = mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill;
    c.points = QPolygonF(QList<QPointF>(points, points + count));
  }
  void drawRects(const QRectF* rects, int count) override {
    PictureReplay::Call& c = Add(PictureReplay::Kind::Rects);
    for (int i = 0; i < count; ++i) c.points << rects[i].topLeft() << QPointF(rects[i].width(), rects[i].height());
  }
  void drawLines(const QLineF* lines, int count) override {
    PictureReplay::Call& c = Add(PictureReplay::Kind::Lines);
    for (int i = 0; i < count; ++i) c.points << lines[i].p1() << lines[i].p2();
  }
  void drawPoints(const QPointF* points, int count) override {
    Add(PictureReplay::Kind::Points).points = QList<QPointF>(points, points + count);
  }
  void drawEllipse(const QRectF& r) override {
    Add(PictureReplay::Kind::Ellipse).points << r.topLeft() << QPointF(r.width(), r.height());
  }
  void drawPath(const QPainterPath& path) override { Add(PictureReplay::Kind::Path).path = path; }
  void drawTextItem(const QPointF&, const QTextItem&) override { failed_ = true; }
  void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { failed_ = true; }
  void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    failed_ = true;
  }
  void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override { failed_ = true; }

 private:
  PictureReplay::Call& Add(PictureReplay::Kind kind) {
    if (out_.states_.empty() || !SameState(out_.states_.back(), cur_)) out_.states_.push_back(cur_);
    PictureReplay::Call c;
    c.kind = kind;
    c.state = static_cast<int>(out_.states_.size()) - 1;
    out_.calls_.push_back(std::move(c));
    return out_.calls_.back();
  }

  PictureReplay& out_;
  PictureReplay::State cur_;
  bool failed_ = false;
};

void PictureReplay::Clear() {
  states_.clear();
  calls_.clear();
  usable_ = false;
}

void PictureReplay::Build(const QPicture& picture) {
  Clear();
  if (picture.isNull()) return;
  Build([&picture](QPaintDevice& device) {
    QPainter p(&device);
    p.drawPicture(0, 0, picture);
  });
}

void PictureReplay::Build(const std::function<void(QPaintDevice&)>& draw) {
  Clear();
  ReplayRecorder recorder(*this);
  draw(recorder);
  usable_ = !recorder.Failed() && !calls_.empty();
  if (!usable_) Clear();
}

// How many of the device's pixels one screen pixel covers: more than one on a
// printer's fine raster, where a line one device pixel wide is a line no one sees.
double DevicePixelsPerScreenPixel(const QPainter& painter) {
  const QPaintDevice* device = painter.device();
  if (device == nullptr || device->logicalDpiX() <= 0) return 1;
  return std::max(1.0, device->logicalDpiX() / 96.0);
}

namespace {

// An SVG file leaves the width of a cosmetic pen and the smoothing of edges to the
// viewer: most viewers ignore the non-scaling stroke written for such a pen and
// stretch a line of one screen pixel by the picture's scale into nothing, and smooth
// the edges of polygons that meet into light seams. There the calls go in the
// file's own units, with no transform left for a viewer to apply to a pen.
bool DrawsInFileUnits(const QPainter& painter) {
  const QPaintEngine* engine = painter.paintEngine();
  return engine != nullptr && engine->type() == QPaintEngine::SVG;
}

// A pen drawn under `t` as it would be drawn under no transform.
QPen PenInDeviceUnits(QPen pen, const QTransform& t) {
  if (pen.style() == Qt::NoPen) return pen;
  if (pen.isCosmetic()) {
    pen.setCosmetic(false);
    pen.setWidthF(std::max<qreal>(1, pen.widthF()));
  } else {
    pen.setWidthF(pen.widthF() * std::sqrt(std::abs(t.determinant())));
  }
  return pen;
}

}  // namespace

void PictureReplay::Play(QPainter& painter) const {
  if (!usable_) return;
  const QTransform base = painter.transform();
  const double fine = DevicePixelsPerScreenPixel(painter);
  const bool fileUnits = DrawsInFileUnits(painter);
  painter.save();
  if (fileUnits) painter.setTransform(QTransform());
  const State* last = nullptr;
  QTransform full = base;  // the call's transform, where the calls are mapped here
  // On a fine raster, or in a file a viewer smooths, a cosmetic pen is as wide as on
  // the screen, and a filled polygon without an outline gets one of its own colour:
  // the smoothed edges would otherwise leave hairline seams between polygons that meet.
  const double outline = fileUnits ? 1 : fine;
  const auto penFor = [&](const State& s) {
    if (outline <= 1 && !fileUnits) return s.pen;
    QPen pen = s.pen;
    if (pen.style() == Qt::NoPen) {
      if (s.brush.style() != Qt::SolidPattern) return pen;
      pen = QPen(s.brush.color(), outline, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
      pen.setCosmetic(!fileUnits);
      return pen;
    }
    if (fileUnits) return PenInDeviceUnits(pen, full);
    if (pen.isCosmetic()) pen.setWidthF(std::max<qreal>(1, pen.widthF()) * fine);
    return pen;
  };
  const auto brushFor = [&](const State& s) {
    QBrush brush = s.brush;
    const Qt::BrushStyle style = brush.style();
    if (fileUnits && style != Qt::NoBrush && style != Qt::SolidPattern) brush.setTransform(brush.transform() * full);
    return brush;
  };
  QPolygonF mapped;
  const auto points = [&](const QPolygonF& p) -> const QPolygonF& { return fileUnits ? (mapped = full.map(p)) : p; };
  // Rectangles and ellipses stay what they are under a stretch or a flip; turned,
  // they become outlines.
  const auto upright = [&] { return !fileUnits || full.type() <= QTransform::TxScale; };
  const auto rectAt = [&](const QPointF& corner, const QPointF& size) {
    const QRectF r(corner, QSizeF(size.x(), size.y()));
    return fileUnits ? full.mapRect(r) : r;
  };
  std::vector<QRectF> rects;
  std::vector<QLineF> lines;
  for (const Call& c : calls_) {
    const State& s = states_[static_cast<std::size_t>(c.state)];
    if (&s != last) {
      const bool moved = !last || last->transform != s.transform;
      if (moved) full = s.transform * base;
      // Only what changed is set: a brush per polygon is the common case.
      if (!last || last->pen != s.pen || last->brush != s.brush || (fileUnits && moved)) painter.setPen(penFor(s));
      if (!last || last->brush != s.brush || (fileUnits && moved)) painter.setBrush(brushFor(s));
      if (!last || last->brushOrigin != s.brushOrigin || (fileUnits && moved))
        painter.setBrushOrigin(fileUnits ? full.map(s.brushOrigin) : s.brushOrigin);
      if (!last || last->background != s.background) painter.setBackground(s.background);
      if (!last || last->backgroundMode != s.backgroundMode) painter.setBackgroundMode(s.backgroundMode);
      if (moved && !fileUnits) painter.setTransform(full);
      if (!last || last->hints != s.hints) {
        painter.setRenderHints(painter.renderHints(), false);
        painter.setRenderHints(s.hints, true);
      }
      if (!last || last->opacity != s.opacity) painter.setOpacity(s.opacity);
      if (!last || last->composition != s.composition) painter.setCompositionMode(s.composition);
      last = &s;
    }
    switch (c.kind) {
      case Kind::Polygon: {
        const QPolygonF& p = points(c.points);
        painter.drawPolygon(p.constData(), static_cast<int>(p.size()), c.fill);
        break;
      }
      case Kind::Polyline: {
        const QPolygonF& p = points(c.points);
        painter.drawPolyline(p.constData(), static_cast<int>(p.size()));
        break;
      }
      case Kind::Rects:
        rects.clear();
        for (qsizetype i = 0; i + 1 < c.points.size(); i += 2) {
          if (upright()) {
            rects.push_back(rectAt(c.points[i], c.points[i + 1]));
          } else {
            painter.drawPolygon(full.map(QPolygonF(QRectF(c.points[i], QSizeF(c.points[i + 1].x(), c.points[i + 1].y())))));
          }
        }
        if (!rects.empty()) painter.drawRects(rects.data(), static_cast<int>(rects.size()));
        break;
      case Kind::Lines: {
        lines.clear();
        const QPolygonF& p = points(c.points);
        for (qsizetype i = 0; i + 1 < p.size(); i += 2) lines.emplace_back(p[i], p[i + 1]);
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        break;
      }
      case Kind::Points: {
        const QPolygonF& p = points(c.points);
        painter.drawPoints(p.constData(), static_cast<int>(p.size()));
        break;
      }
      case Kind::Ellipse:
        if (upright()) {
          painter.drawEllipse(rectAt(c.points[0], c.points[1]));
        } else {
          QPainterPath ellipse;
          ellipse.addEllipse(QRectF(c.points[0], QSizeF(c.points[1].x(), c.points[1].y())));
          painter.drawPath(full.map(ellipse));
        }
        break;
      case Kind::Path:
        painter.drawPath(fileUnits ? full.map(c.path) : c.path);
        break;
    }
  }
  painter.restore();
}

}  // namespace tarv::chart
