#pragma once
// Presses, moves and releases on a chart panel as its widget handlers give them:
// each event starts with StopMouse clear.
#include "chart/chart_axis_panel.h"

namespace tarv::chart::testing {

struct PanelMouse {
  TCustomAxisPanel& panel;
  void Down(int x, int y, TMouseButton b = mbLeft) {
    panel.StopMouse = false;
    panel.MouseDown(b, b == mbLeft ? ssLeft : ssRight, x, y);
  }
  void Move(int x, int y) {
    panel.StopMouse = false;
    panel.MouseMove(ssLeft, x, y);
  }
  void Up(int x, int y, TMouseButton b = mbLeft) {
    panel.StopMouse = false;
    panel.MouseUp(b, b == mbLeft ? ssLeft : ssRight, x, y);
  }
};

}  // namespace tarv::chart::testing
