#pragma once
// Lines and polygons cut to a rectangle on doubles, for the painter back ends that
// must not hand far-off coordinates to QPainter and for devices that draw no clip.
// A rectangle's edges belong to it: a point on right() or bottom() is inside.
#include <QPolygonF>
#include <QRectF>

namespace tarv::chart {

// Cohen-Sutherland: the segment moved onto its part inside `box`; false when it
// misses the box.
bool ClipSegment(double& x0, double& y0, double& x1, double& y1, const QRectF& box);

// Sutherland-Hodgman: the part of a filled polygon inside `box`, empty when none.
// A concave polygon cut in two keeps both parts, joined along the box's edge.
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& box);

}  // namespace tarv::chart
