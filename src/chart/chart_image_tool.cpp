/*
 * Places a picture on the chart by data values and paints it at each chart pass. The setters
 * replace the content and raise version_; ChartEvent then computes ImageRect, lets a handler
 * adjust it and calls DrawImage, which compares version_ and the target rectangle with those of
 * earlier passes to decide whether the stretched copy can be reused. Mouse events are tested
 * against the ImageRect left by the last pass, so they follow what was drawn.
 */
#include "chart/chart_image_tool.h"

#include <QPainter>
#include <QPaintEngine>
#include <algorithm>
#include <cstdlib>

#include "chart/chart_axis_panel.h"
#include "chart/core/chart_texts.h"
#include "chart/qpainter_canvas.h"

namespace tarv::chart {

TChartImageTool::TChartImageTool(QObject *parent) : TVuzCustomToolSeries(parent) {}

std::string TChartImageTool::Description() const { return Text(GalleryText::Image); }

const QPicture &TChartImageTool::Picture() const {
  // The recording is kept in the mutable picture_, so later calls return it without running the
  // drawing again.
  if (picture_.isNull() && draw_) {
    QPicture recorded;
    recorded.setBoundingRect(bounds_);
    draw_(recorded);
    // Set again after the drawing, so the picture ends up with bounds_ whatever rectangle the
    // recording left in it.
    recorded.setBoundingRect(bounds_);
    picture_ = recorded;
  }
  return picture_;
}

// The drawing is stored and may run again later, for instance from Picture(), so whatever it
// captures has to stay valid until the content is replaced or the tool is gone.
void TChartImageTool::SetPicture(const QRect &bounds, std::function<void(QPaintDevice &)> draw) {
  picture_ = QPicture();
  draw_ = std::move(draw);
  bounds_ = bounds;
  if (draw_) replay_.Build(draw_);
  else replay_.Clear();
  image_ = QImage();
  // The stretched copy is not cleared here; the new number makes DrawImage treat it as outdated.
  ++version_;
  Repaint();
}

void TChartImageTool::SetPicture(const QPicture &picture) {
  picture_ = picture;
  draw_ = nullptr;
  replay_.Build(picture_);
  image_ = QImage();
  ++version_;
  Repaint();
}

void TChartImageTool::SetImage(const QImage &image) {
  image_ = image;
  picture_ = QPicture();
  draw_ = nullptr;
  replay_.Clear();
  ++version_;
  Repaint();
}

void TChartImageTool::SetSeries(PanelSeries *series) {
  // The content is unchanged, so version_ stays; a new extent shows up in DrawImage as a different
  // rectangle.
  TVuzCustomToolSeries::SetSeries(series);
  Repaint();
}

TRect TChartImageTool::CalcImageRect() const {
  TRect r{0, 0, 0, 0};
  const TChartAxisCore *h = HorizontalAxis();
  const TChartAxisCore *v = VerticalAxis();
  // Without both axes the result is an empty rectangle at the origin, which no mouse position can
  // hit.
  if (!h || !v) return r;
  if (const PanelSeries *s = Series()) {
    r.Left = h->ValueToPixel(s->MinXValue());
    r.Right = h->ValueToPixel(s->MaxXValue());
    // A flip is expressed by the order of the sides alone: 100..400 becomes Left 400 and Right
    // 100, and the mapping in DrawImage then mirrors the picture.
    if (FlipHorizontal) std::swap(r.Left, r.Right);
    r.Top = v->ValueToPixel(s->MaxYValue());
    r.Bottom = v->ValueToPixel(s->MinYValue());
    if (FlipVertical) std::swap(r.Top, r.Bottom);
  } else {
    r.Left = h->ValueToPixel(h->Minimum());
    r.Right = h->ValueToPixel(h->Maximum());
    r.Top = v->ValueToPixel(v->Maximum());
    r.Bottom = v->ValueToPixel(v->Minimum());
  }
  return r;
}

// Without a series the tool's own axes convert (the conversion is otherwise open).
double TChartImageTool::ScreenToXValue(int x) const {
  const TChartAxisCore *h = HorizontalAxis();
  return h ? h->PixelToValue(x) : 0;
}

double TChartImageTool::ScreenToYValue(int y) const {
  const TChartAxisCore *v = VerticalAxis();
  return v ? v->PixelToValue(y) : 0;
}

void TChartImageTool::DrawImage(TCustomAxisPanel &chart) {
  QPainterCanvas &canvas = chart.Canvas();
  const bool is3D = chart.View3D();
  const int depth = is3D ? chart.DepthX3D : 0;
  std::unique_ptr<TVuzBlend> blend;
  // A flipped ImageRect has its sides in reverse order, so the blend is given an ordered copy.
  const TRect normal{std::min(ImageRect.Left, ImageRect.Right), std::min(ImageRect.Top, ImageRect.Bottom),
                     std::max(ImageRect.Left, ImageRect.Right), std::max(ImageRect.Top, ImageRect.Bottom)};
  if (ImageTransparency > 0) blend = canvas.StartTransparency(normal, ImageTransparency);
  const bool clip = chart.ClippingAllowed();
  if (clip) canvas.ClipToCube(chart.ChartRectangle, 0, depth);
  // The picture lies on the back wall in 3-D.
  const TRect target = is3D ? canvas.ProjectRect(ImageRect, depth) : ImageRect;
  if (QPainter *p = canvas.Painter()) {
    // A picture given by its drawing uses bounds_ directly; asking Picture() for its size would
    // force the recording.
    const QRectF source = draw_ ? QRectF(bounds_)
                          : !picture_.isNull() ? QRectF(picture_.boundingRect())
                                               : QRectF(image_.rect());
    // Keeps the scale below from dividing by zero, and also covers a tool with no content, whose
    // null image has an empty rectangle.
    if (source.width() > 0 && source.height() > 0) {
      const int x0 = std::min(target.Left, target.Right), y0 = std::min(target.Top, target.Bottom);
      // Points pass through these steps from the last to the first: source origin to zero, scale,
      // then move to the target. A source 200 wide on Left 400 and Right 100 scales by -1.5, so 0
      // lands on 400 and 200 on 100. With dx = 100 they land on 300 and 0, inside the cache image.
      auto mapping = [&](int dx, int dy) {
        QTransform t;
        t.translate(target.Left - dx, target.Top - dy);
        t.scale((target.Right - target.Left) / source.width(), (target.Bottom - target.Top) / source.height());
        t.translate(-source.left(), -source.top());
        return t;
      };
      auto play = [&](QPainter &q) {
        if (replay_.Usable())
          replay_.Play(q);
        else if (!Picture().isNull())
          q.drawPicture(0, 0, Picture());
        else
          q.drawImage(source, image_);
      };
      const QSize size(std::abs(target.Right - target.Left), std::abs(target.Bottom - target.Top));
      const bool raster = p->paintEngine() && p->paintEngine()->type() == QPaintEngine::Raster;
      // Compared before the last values are overwritten. The first pass at a rectangle draws
      // directly, the second builds the copy, and from the third on the copy is only painted.
      const bool same = lastVersion_ == version_ && lastRect_ == target;
      lastVersion_ = version_;
      lastRect_ = target;
      // On screen a picture drawn twice at one rectangle is kept stretched until
      // the picture or its rectangle changes (a zoom draws it directly once);
      // printers and SVG get the vectors every time.
      if (raster && !size.isEmpty() && same) {
        if (cacheVersion_ != version_ || cacheRect_ != target || cache_.isNull()) {
          cache_ = QImage(size, QImage::Format_ARGB32_Premultiplied);
          // A new QImage has undefined pixels, so parts the picture leaves open would show garbage
          // without this.
          cache_.fill(Qt::transparent);
          QPainter q(&cache_);
          q.setTransform(mapping(x0, y0));
          play(q);
          q.end();
          cacheVersion_ = version_;
          cacheRect_ = target;
        }
        p->drawImage(QPoint(x0, y0), cache_);
      } else {
        p->save();
        // Combined with the painter's current transform instead of replacing it, so a scaling
        // already set for the device still applies.
        p->setTransform(mapping(0, 0), true);
        play(*p);
        p->restore();
      }
    }
  }
  // Closed in the reverse order of opening, and outside the painter check, so both end even when
  // nothing was drawn.
  if (clip) canvas.RemoveClip();
  if (blend) canvas.FinishTransparency(std::move(blend));
}

void TChartImageTool::ChartEvent(TChartToolEvent stage) {
  // Exactly one of the two stages passes, so the picture is painted either beneath or above the
  // series, not twice.
  if (stage != (DrawAfterSeries() ? cteAfterDrawSeries : cteBeforeDrawSeries)) return;
  auto *chart = dynamic_cast<TCustomAxisPanel *>(ParentChart());
  if (!chart) return;
  // Computed anew for each pass, so a handler's change to ImageRect holds for this drawing and its
  // mouse tests, while a value set at other times is overwritten.
  ImageRect = CalcImageRect();
  if (OnBeforeDrawImage) OnBeforeDrawImage(*this);
  DrawImage(*chart);
}

void TChartImageTool::ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift,
                                      int x, int y) {
  // The sides may be reversed by a flip, hence min and max below; for 100..400 the positions 101
  // to 399 count as inside.
  const TRect &r = ImageRect;
  // Edges excluded.
  if (!(std::min(r.Left, r.Right) < x && x < std::max(r.Left, r.Right) &&
        std::min(r.Top, r.Bottom) < y && y < std::max(r.Top, r.Bottom)))
    return;
  if (kind == cmeDown && OnImageMouseDown) OnImageMouseDown(*this, button, shift, x, y);
  if (kind == cmeMove && OnImageMouseMove) OnImageMouseMove(*this, button, shift, x, y);
}

}  // namespace tarv::chart
