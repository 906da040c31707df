/*
 * Lets a test run ordinary QPainter code and then inspect what was drawn. The device reports its
 * size and resolution and hands the painter its own engine; the engine follows the pen and
 * transform, and stores each primitive in device coordinates in a list for its kind. Each list
 * keeps drawing order, but the order between kinds is not kept. Nothing clears the lists, so a
 * second painter on the same device appends to them.
 */
#pragma once
// A paint device that records what a painter draws on it: texts with their
// positions, lines, polygons, rectangles and points. Drawing tests check the
// primitives a pass emits without reading pixels.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QTextItem>

#include <string>
#include <vector>

namespace tarv::testing {

struct RecordedText {
  QPointF at;
  std::string text;
  QColor color;
  double height = 0;  // the font's pixel height on the device
};

class RecordingPaintEngine : public QPaintEngine {
 public:
  // Claiming every feature keeps QPainter from emulating parts of the drawing itself. Coordinates
  // therefore arrive untransformed, and each draw method must apply transform_.
  RecordingPaintEngine() : QPaintEngine(QPaintEngine::AllFeatures) {}
  bool begin(QPaintDevice*) override { return true; }
  bool end() override { return true; }
  void updateState(const QPaintEngineState& state) override {
    // A state value is meaningful only when its dirty flag is set, so the last pen and transform
    // are kept here between updates.
    if (state.state() & QPaintEngine::DirtyPen) pen_ = state.pen();
    if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
  }
  // Pixmaps and images share one list, which holds only the target rectangles.
  void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override {
    images.push_back(transform_.mapRect(r));
  }
  void drawImage(const QRectF& r, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {
    images.push_back(transform_.mapRect(r));
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    const QFont f = item.font();
    // pixelSize() is -1 for a font sized in points, which is then converted through the
    // resolution: 12 pt at 300 dpi is 12 * 300 / 72 = 50 pixels. m22 then applies the vertical
    // scale, so a painter scaled by 2 records 100.
    const double size = f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF() * dpi_ / 72.0;
    texts.push_back({transform_.map(p), item.text().toStdString(), pen_.color(), size * transform_.m22()});
  }
  void SetDpi(int dpi) { dpi_ = dpi; }
  void drawLines(const QLineF* lines, int count) override {
    // The parameter hides the member of the same name, hence `this->`.
    for (int i = 0; i < count; ++i) this->lines.push_back(transform_.map(lines[i]));
  }
  void drawLines(const QLine* lines, int count) override {
    for (int i = 0; i < count; ++i) this->lines.push_back(transform_.map(QLineF(lines[i])));
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
    std::vector<QPointF> p;
    for (int i = 0; i < count; ++i) p.push_back(transform_.map(points[i]));
    polygons.push_back(std::move(p));
  }
  void drawPolygon(const QPoint* points, int count, PolygonDrawMode) override {
    std::vector<QPointF> p;
    for (int i = 0; i < count; ++i) p.push_back(transform_.map(QPointF(points[i])));
    polygons.push_back(std::move(p));
  }
  void drawRects(const QRectF* rects, int count) override {
    // mapRect gives an upright bounding box, so under a rotation the record is larger than the
    // rectangle drawn.
    for (int i = 0; i < count; ++i) this->rects.push_back(transform_.mapRect(rects[i]));
  }
  void drawRects(const QRect* rects, int count) override {
    for (int i = 0; i < count; ++i) this->rects.push_back(transform_.mapRect(QRectF(rects[i])));
  }
  // Points are only counted; their positions are dropped.
  void drawPoints(const QPointF*, int count) override { points += count; }
  void drawPoints(const QPoint*, int count) override { points += count; }
  void drawEllipse(const QRectF& r) override { ellipses.push_back(transform_.mapRect(r)); }
  void drawPath(const QPainterPath& path) override {
    // The path is mapped before its box is taken; only that box is kept, not the outline.
    paths.push_back(transform_.map(path).boundingRect());
  }
  Type type() const override { return QPaintEngine::User; }

  std::vector<RecordedText> texts;
  std::vector<QLineF> lines;
  std::vector<std::vector<QPointF>> polygons;
  std::vector<QRectF> rects, ellipses, images, paths;
  long long points = 0;

 private:
  QPen pen_;
  QTransform transform_;
  int dpi_ = 96;
};

class RecordingPaintDevice : public QPaintDevice {
 public:
  // `dpi`: the device's resolution, a printer's for a printed page.
  RecordingPaintDevice(int width, int height, int dpi = 96) : width_(width), height_(height), dpi_(dpi) {
    // The engine needs the same resolution that metric() reports, or text heights would not match
    // the device.
    engine_.SetDpi(dpi);
  }
  QPaintEngine* paintEngine() const override { return &engine_; }
  RecordingPaintEngine& Engine() { return engine_; }

 protected:
  int metric(PaintDeviceMetric m) const override {
    switch (m) {
      case PdmWidth: return width_;
      case PdmHeight: return height_;
      case PdmDpiX:
      case PdmDpiY:
      case PdmPhysicalDpiX:
      case PdmPhysicalDpiY: return dpi_;
      case PdmDepth: return 32;
      // An inch is 25.4 mm, written as 254 / 10 to stay in integers: 960 pixels at 96 dpi give 254
      // mm. Fractions are cut off, and dpi_ must not be 0.
      case PdmWidthMM: return width_ * 254 / (10 * dpi_);
      case PdmHeightMM: return height_ * 254 / (10 * dpi_);
      case PdmNumColors: return 0x7FFFFFFF;
      case PdmDevicePixelRatio: return 1;
      // Qt divides this metric by the same scale, which brings the ratio back to 1.
      case PdmDevicePixelRatioScaled: return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
      default: return 0;
    }
  }

 private:
  int width_, height_, dpi_;
  // Mutable because paintEngine() is const yet must return a pointer through which the painter
  // changes the engine.
  mutable RecordingPaintEngine engine_;
};

}  // namespace tarv::testing
