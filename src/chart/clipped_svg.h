#pragma once
// An SVG file drawn as the screen clips it. Qt's SVG generator (6.4) writes no
// clipping: what a drawing pass clips away on the screen (a zoomed section's picture
// beyond the plot, series points beyond the axes) comes out in the file over the
// axes, the plot's frame and the colour bar. A pass drawn on this device instead of
// the generator hands the generator only what the painter's clip lets through: the
// geometry is cut to the clip, so every viewer shows it as the screen does.
//
//   pass ─ QPainter(ClippedSvgDevice) ─ ClippedSvgEngine: states copied, each
//   drawing cut to the painter's clip ─ QPainter(QSvgGenerator) ─ the file
//
// What lies wholly inside the clip goes to the generator as it was drawn. Of the
// rest, a fill is cut to the clip (as a polygon under a rectangle, else as a path),
// and a pen's stroke becomes the area it covers inside the clip, so that no line
// reaches past the clip's edge. Glyphs are not cut: a text partly inside the clip
// is kept whole. An image is cut to the clip's bounding box.
#include <QPaintDevice>
#include <memory>

class QSvgGenerator;

namespace tarv::chart {

class ClippedSvgEngine;

class ClippedSvgDevice : public QPaintDevice {
 public:
  // Draws into `svg`, whose size, view box and resolution are set already.
  explicit ClippedSvgDevice(QSvgGenerator& svg);
  ~ClippedSvgDevice() override;
  ClippedSvgDevice(const ClippedSvgDevice&) = delete;
  ClippedSvgDevice& operator=(const ClippedSvgDevice&) = delete;

  QPaintEngine* paintEngine() const override;

 protected:
  int metric(PaintDeviceMetric metric) const override;

 private:
  QSvgGenerator& svg_;
  std::unique_ptr<ClippedSvgEngine> engine_;
};

}  // namespace tarv::chart
