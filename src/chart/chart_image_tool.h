#pragma once
// A picture stretched over a rectangle of the chart given by data values: the
// extent of its series' points, or without a series the ranges of its axes.
// The picture is a recorded QPicture (vector output stays vector on printers and
// SVG) or an image; a rectangle whose Left exceeds Right (Top, Bottom) flips it.
#include <QImage>
#include <QPicture>
#include <functional>
#include <string>

#include "chart/chart_tools.h"
#include "chart/picture_replay.h"

namespace tarv::chart {

class TCustomAxisPanel;

class TChartImageTool : public TVuzCustomToolSeries {
 public:
  explicit TChartImageTool(QObject *parent = nullptr);
  std::string Description() const override;
  static const char *EditorClassName() { return "TChartImageToolEditor"; }

  // A picture given by its drawing is recorded here on first use.
  const QPicture &Picture() const;
  const QImage &Image() const { return image_; }
  // Either one: setting one empties the other; each change repaints.
  void SetPicture(const QPicture &picture);
  // A picture given by its drawing (vectors within `bounds`): the screen stretches the
  // drawing calls, and no picture stream is written until one is asked for.
  void SetPicture(const QRect &bounds, std::function<void(QPaintDevice &)> draw);
  void SetImage(const QImage &image);
  void SetSeries(PanelSeries *series) override;

  bool FlipVertical = false;
  bool FlipHorizontal = false;
  TRect ImageRect{0, 0, 0, 0};
  int ImageTransparency = 0;
  std::function<void(TChartImageTool &)> OnBeforeDrawImage;
  std::function<void(TChartImageTool &, TMouseButton, TShiftState, int, int)> OnImageMouseDown,
      OnImageMouseMove;

  // The picture rectangle for the current axes.
  TRect CalcImageRect() const;
  // Pixel to value through the series' axes, or the tool's own without one.
  double ScreenToXValue(int x) const;
  double ScreenToYValue(int y) const;

  void ChartEvent(TChartToolEvent stage) override;
  void ChartMouseEvent(TChartMouseEvent kind, TMouseButton button, TShiftState shift, int x,
                       int y) override;

 private:
  void DrawImage(TCustomAxisPanel &chart);
  mutable QPicture picture_;
  std::function<void(QPaintDevice &)> draw_;  // the picture's drawing, when given so
  QRect bounds_;
  // The picture taken apart for fast stretching.
  PictureReplay replay_;
  QImage image_;
  // The stretched picture of the last screen pass.
  QImage cache_;
  TRect cacheRect_{0, 0, 0, 0};
  unsigned version_ = 0, cacheVersion_ = ~0u, lastVersion_ = ~0u;
  TRect lastRect_{0, 0, 0, 0};
};

}  // namespace tarv::chart
