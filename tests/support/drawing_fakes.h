#pragma once
// A panel that draws onto a recording canvas (a 2-D frame of 400 x 300 pixels)
// and counts its repaints, and readers of the recorded primitives.
#include <ostream>
#include <vector>

#include "chart/core/panel_link.h"
#include "chart/core/recording_canvas.h"

namespace tarv::chart::testing {

class RecordingPanel : public TChartPanelLink {
 public:
  RecordingPanel() { canvas.PrepareFrame(nullptr, false, {0, 0, 400, 300}); }
  TCanvas3D& ChartCanvas() override { return canvas; }
  void Invalidate() override { ++invalidations; }
  RecordingCanvas canvas;
  int invalidations = 0;
};

// A recording canvas that says it draws true 3-D solids and logs the balls it
// is asked for.
class TrueDepthCanvas : public RecordingCanvas {
 public:
  struct Sphere {
    int x, y, z;
    double radius;
    friend bool operator==(const Sphere&, const Sphere&) = default;
  };
  bool IsAccelerated() const override { return true; }
  void DrawSphere(int x, int y, int z, double radius) override { spheres.push_back({x, y, z, radius}); }
  std::vector<Sphere> spheres;
};

struct Segment {
  TPoint a, b;
  friend bool operator==(const Segment&, const Segment&) = default;
};
inline void PrintTo(const Segment& s, std::ostream* os) {
  *os << '(' << s.a.x << ',' << s.a.y << ")-(" << s.b.x << ',' << s.b.y << ')';
}

// The recorded lines in order.
inline std::vector<Segment> Segments(const RecordingCanvas& canvas) {
  std::vector<Segment> out;
  for (const DrawOp& op : canvas.OfKind(DrawKind::Line)) out.push_back({op.points.at(0), op.points.at(1)});
  return out;
}

}  // namespace tarv::chart::testing
