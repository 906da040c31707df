#pragma once
// Parts a chart panel owns besides its look: the state of a zoom or panning drag,
// the zoom settings, and the picture behind the panel.
#include <memory>

#include "chart/core/chart_look.h"
#include "chart/core/panel_link.h"

namespace tarv::chart {

// A drag from (X0, Y0) to (X1, Y1), in the panel's pixels.
class TZoomPanning : public TPersistent {
 public:
  bool Active = false;
  int X0 = 0, Y0 = 0, X1 = 0, Y1 = 0;
  // Both corners at the point; the drag is active.
  void StartAt(int x, int y);
  // X0 <= X1 and Y0 <= Y1.
  void OrderCorners();
};

class TVuzZoomPen : public TChartPen {
 public:
  explicit TVuzZoomPen(TNotifyEvent onChange = {});
};

class TVuzZoomBrush : public TChartBrush {
 public:
  explicit TVuzZoomBrush(TNotifyEvent onChange = {});
};

enum TVuzZoomDirection { tzdHorizontal, tzdVertical, tzdBoth };

// The zoom settings, and the zoom drag in progress.
class TVuzZoom : public TZoomPanning {
 public:
  bool Allow = true;
  bool Animated = false;
  int AnimatedSteps = 8;
  TVuzZoomDirection Direction = tzdBoth;
  TShiftState KeyShift = 0;
  int MinimumPixels = 16;
  TMouseButton MouseButton = mbLeft;
  bool UpLeftZooms = false;

  // Made on first read: white, clear (brush); white (pen).
  TVuzZoomBrush& Brush();
  TVuzZoomPen& Pen();
  bool HasBrush() const { return brush_ != nullptr; }
  bool HasPen() const { return pen_ != nullptr; }
  // None drops the object (the next read makes a default one); else a copy.
  void SetBrush(const TChartBrush* brush);
  void SetPen(const TChartPen* pen);
  // Everything but MinimumPixels and UpLeftZooms (and the drag).
  void Assign(const TVuzZoom& other);

 private:
  std::unique_ptr<TVuzZoomBrush> brush_;
  std::unique_ptr<TVuzZoomPen> pen_;
};

enum TVuzBackImageMode { pbmStretch, pbmTile, pbmCenter, pbmCustom };

// The picture behind a panel (or, Inside, on its back wall). A change of any of its
// values tells the panel.
class TBackImage : public TLookObject {
 public:
  explicit TBackImage(TNotifyEvent onChange = {}) : TLookObject(std::move(onChange)) {}
  bool Inside() const { return inside_; }
  int Left() const { return left_; }
  int Top() const { return top_; }
  TVuzBackImageMode Mode() const { return mode_; }
  void SetInside(bool v) { Store(inside_, v); }
  void SetLeft(int v) { Store(left_, v); }
  void SetTop(int v) { Store(top_, v); }
  void SetMode(TVuzBackImageMode v) { Store(mode_, v); }

  const TPicture& Picture() const { return picture_; }
  void SetPicture(const TPicture& picture);
  bool HasGraphic() const { return !picture_.Empty(); }
  // Only a picture that holds a graphic is transparent.
  bool Transparent() const { return HasGraphic() && picture_.Transparent(); }
  void SetTransparent(bool v);
  // The four values, then the picture.
  void Assign(const TBackImage& other);

 private:
  bool inside_ = false;
  int left_ = 0;
  int top_ = 0;
  TVuzBackImageMode mode_ = pbmStretch;
  TPicture picture_;
};

}  // namespace tarv::chart
