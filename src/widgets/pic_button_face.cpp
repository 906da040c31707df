#include "widgets/pic_button_face.h"

#include "platform/qt/win_painter.h"

namespace tarv {

void TWinFaceCanvas::FillRect(const TRect& r, TColor color) { wp_.FillRect(r, wp_.Color(color)); }
void TWinFaceCanvas::DrawEdge(TRect& r, unsigned edge, unsigned flags) { wp_.DrawEdge(r, edge, flags); }
void TWinFaceCanvas::Frame3D(TRect& r, TColor topLeft, TColor bottomRight) {
  wp_.Frame3D(r, wp_.Color(topLeft), wp_.Color(bottomRight), 1);
}
void TWinFaceCanvas::Line(int x0, int y0, int x1, int y1, TColor color) {
  wp_.MoveTo(x0, y0);
  wp_.LineTo(x1, y1, wp_.Color(color));
}
void TWinFaceCanvas::SetPixel(int x, int y, TColor color) { wp_.SetPixel(x, y, wp_.Color(color)); }

void DrawButtonFace(TFaceCanvas& c, TRect r, TabcButtonStyle style, TColor color, const TButtonFaceState& s) {
  if (s.fill) c.FillRect(r, color);
  if (s.popup && !(s.hot || s.pressed || s.emphasised)) return;

  constexpr unsigned A = BF_RECT | BF_ADJUST;
  constexpr unsigned B = BF_RECT | BF_ADJUST | BF_SOFT;
  constexpr unsigned RO = BDR_RAISEDOUTER;
  constexpr unsigned SO = BDR_SUNKENOUTER;
  constexpr unsigned RI = BDR_RAISEDINNER;
  constexpr unsigned SI = BDR_SUNKENINNER;
  auto edge = [&](unsigned e, unsigned flags) { c.DrawEdge(r, e, flags); };
  auto light = [&] { c.Frame3D(r, kLightFrameColor, clBtnShadow); };
  auto dark = [&] { c.Frame3D(r, clBtnShadow, kLightFrameColor); };
  auto inset = [&](bool recessed) {
    if (recessed) r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  };
  auto shadowLine = [&] {
    c.Line(r.Left - 1, r.Bottom - 1, r.Right, r.Bottom - 1, clBtnShadow);
    r.Bottom -= 1;
  };
  auto win31First = [&] {
    const TRect given = r;
    edge(RO, A | BF_FLAT | BF_MONO);
    if (s.clippedCorners) {
      c.SetPixel(given.Left, given.Top, color);
      c.SetPixel(given.Right - 1, given.Top, color);
      c.SetPixel(given.Left, given.Bottom - 1, color);
      c.SetPixel(given.Right - 1, given.Bottom - 1, color);
    }
    if (s.emphasised) edge(RO, A | BF_FLAT | BF_MONO);
  };
  const bool pressed = s.pressed;
  const bool hot = !pressed && s.hot;

  switch (style) {
    case absAutoDetect:  // every system here has the new-style controls
    case absNew:
      if (pressed) {
        if (s.emphasised) {
          edge(RO, A | BF_MONO);
          edge(RO, A | BF_FLAT);
        } else {
          edge(EDGE_SUNKEN, B);
        }
      } else {
        if (s.emphasised) edge(RO, A | BF_MONO);
        edge(RO, B);
        edge(RI, BF_RIGHT | BF_BOTTOM | BF_ADJUST | BF_SOFT);
      }
      break;
    case absWin31:
      win31First();
      if (pressed) {
        edge(SI, BF_LEFT | BF_TOP | BF_ADJUST | BF_SOFT);
      } else {
        edge(RI, A);
        edge(RI, A);
      }
      break;
    case absThin:
      edge(pressed ? SO : RI, A);
      break;
    case absThinBlack:
      edge(pressed ? SO : RO, B);
      break;
    case absThinGray:
      if (pressed) {
        dark();
      } else {
        light();
      }
      break;
    case absThinHighlight:
      if (pressed) {
        edge(SO, B);
      } else if (hot) {
        edge(RO, B);
      } else {
        edge(RI, A);
      }
      break;
    case absMidHighlight:
      if (pressed) {
        edge(SO, B);
        dark();
      } else if (hot) {
        edge(RO, B);
        light();
      } else {
        edge(RI, A);
      }
      break;
    case absThickHighlight:
      if (pressed) {
        edge(SO, B);
        dark();
      } else if (hot) {
        shadowLine();
        edge(RO, B);
        light();
      } else {
        edge(RI, A);
        shadowLine();
      }
      break;
    case absFramed:
    case absRecessed:
      if (pressed) {
        edge(SO, A);
        edge(SO, A);
      } else {
        edge(SO, A);
        inset(style == absRecessed);
        edge(RI, A);
      }
      break;
    case absFramedBlack:
    case absRecessedBlack:
      if (pressed) {
        edge(SO, B);
        edge(SO, B);
      } else {
        edge(SO, B);
        inset(style == absRecessedBlack);
        edge(RO, B);
      }
      break;
    case absFramedRaised:
    case absRecessedRaised:
      if (pressed) {
        edge(SO, A);
        edge(SO, A);
      } else {
        edge(SO, B);
        inset(style == absRecessedRaised);
        edge(RO, B);
        light();
      }
      break;
    case absFramedHighlight:
    case absRecessedHighlight:
      if (pressed) {
        edge(SO, A);
        edge(SO, A);
      } else {
        edge(SO, A);
        inset(style == absRecessedHighlight);
        edge(RI, A);
        if (hot) light();
      }
      break;
    case absFramedBlackHighlight:
    case absRecessedBlackHighlight:
      if (pressed) {
        edge(SO, B);
        edge(SO, B);
      } else {
        edge(SO, B);
        inset(style == absRecessedBlackHighlight);
        edge(RO, B);
        if (hot) light();
      }
      break;
  }
}

}  // namespace tarv
