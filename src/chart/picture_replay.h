#pragma once
// A recorded picture taken apart once into plain drawing calls, so that drawing it
// again (stretched to a new rectangle at every zoom) skips the picture's stream
// decoding: three times faster for the thousands of filled polygons of a section.
// Pictures with text, images or clipping are not taken apart; they are played as
// they are.
#include <QBrush>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPicture>
#include <QPolygonF>
#include <QTransform>
#include <functional>
#include <vector>

namespace tarv::chart {

class PictureReplay {
 public:
  // Takes the picture apart; an empty or unsupported picture leaves the replay unusable.
  void Build(const QPicture& picture);
  // The same for drawing done straight onto the recording device, with no picture
  // stream to write and decode in between.
  void Build(const std::function<void(QPaintDevice&)>& draw);
  void Clear();
  bool Usable() const { return usable_; }
  // Draws the calls under the painter's transform, as drawPicture(0, 0, picture) does.
  void Play(QPainter& painter) const;

  // The painter state a call is drawn with.
  struct State {
    QPen pen;
    QBrush brush;
    QPointF brushOrigin;
    QBrush background;
    Qt::BGMode backgroundMode = Qt::TransparentMode;
    QTransform transform;
    QPainter::RenderHints hints;
    qreal opacity = 1;
    QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
  };
  enum class Kind { Polygon, Polyline, Rects, Lines, Points, Ellipse, Path };
  struct Call {
    Kind kind = Kind::Polygon;
    int state = 0;  // index into the states
    Qt::FillRule fill = Qt::OddEvenFill;
    QPolygonF points;  // rects and ellipses: pairs of corners; lines: pairs of ends
    QPainterPath path;
  };

 private:
  friend class ReplayRecorder;
  std::vector<State> states_;
  std::vector<Call> calls_;
  bool usable_ = false;
};

}  // namespace tarv::chart
