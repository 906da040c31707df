#pragma once
// The face of a picture button: its frame in one of 19 styles, for the pressed, hot
// and normal states, drawn as edges and one-pixel frames. The drawing goes to a
// canvas interface, so that tests read the calls a style makes.
#include "platform/color.h"
#include "platform/rect.h"

namespace tarv {

class WinPainter;

enum TabcButtonStyle {
  absAutoDetect,
  absNew,
  absWin31,
  absThin,
  absThinBlack,
  absThinGray,
  absThinHighlight,
  absMidHighlight,
  absThickHighlight,
  absFramed,
  absFramedBlack,
  absFramedRaised,
  absFramedHighlight,
  absFramedBlackHighlight,
  absRecessed,
  absRecessedBlack,
  absRecessedRaised,
  absRecessedHighlight,
  absRecessedBlackHighlight,
};

// The light frame's top-left colour.
inline constexpr TColor kLightFrameColor = 0xDEDEDE;

class TFaceCanvas {
 public:
  virtual ~TFaceCanvas() = default;
  virtual void FillRect(const TRect& r, TColor color) = 0;
  // DrawEdge with the BDR_ and BF_ values; with BF_ADJUST r comes back inside.
  virtual void DrawEdge(TRect& r, unsigned edge, unsigned flags) = 0;
  // A one-pixel frame: top and left, then bottom and right; r shrinks by 1.
  virtual void Frame3D(TRect& r, TColor topLeft, TColor bottomRight) = 0;
  // From (x0, y0) to (x1, y1), the end point left out.
  virtual void Line(int x0, int y0, int x1, int y1, TColor color) = 0;
  virtual void SetPixel(int x, int y, TColor color) = 0;
};

// The canvas on a painter of the Windows look.
class TWinFaceCanvas final : public TFaceCanvas {
 public:
  explicit TWinFaceCanvas(WinPainter& painter) : wp_(painter) {}
  void FillRect(const TRect& r, TColor color) override;
  void DrawEdge(TRect& r, unsigned edge, unsigned flags) override;
  void Frame3D(TRect& r, TColor topLeft, TColor bottomRight) override;
  void Line(int x0, int y0, int x1, int y1, TColor color) override;
  void SetPixel(int x, int y, TColor color) override;

 private:
  WinPainter& wp_;
};

struct TButtonFaceState {
  bool fill = true;          // the rectangle is filled with the colour first
  bool emphasised = false;   // the default or the focused button
  bool pressed = false;
  bool clippedCorners = true;
  bool hot = false;
  bool popup = false;        // no frame unless hot, pressed or emphasised
};

// Draws the face on r (pressed looks first, then hot, then normal).
void DrawButtonFace(TFaceCanvas& canvas, TRect r, TabcButtonStyle style, TColor color, const TButtonFaceState& s);

}  // namespace tarv
