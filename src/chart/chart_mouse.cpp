// The chart's answer to the mouse: what a press hits, zooming to a dragged
// rectangle and undoing it, scrolling the axes by dragging, and the wheel. A zoom
// drag only moves the overlay rectangle; the chart is drawn again when the axes
// change.
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "chart/chart_axis_panel.h"
#include "chart/core/axis_math.h"

namespace tarv::chart {

// One switch shared by all charts, returned by reference so that a caller can assign to it. While
// it is false, wheelEvent still accepts the event but scrolls nothing.
bool& ChartWheelScroll() {
  static bool scroll = true;
  return scroll;
}

// Runs an event handler and tells whether it took the press. StopMouse is set before the call, so
// a handler that does nothing about it counts as having handled the press; it must clear StopMouse
// to let a zoom or scroll follow.
template <class F>
bool TCustomAxisPanel::Fire(F fire) {
  StopMouse = true;
  fire();
  return StopMouse;
}

// ---- What a press hits.

TChartClickedPart TCustomAxisPanel::FindClickedPart(int x, int y, bool onlyListened) {
  // The order of the tests is the priority where parts overlap. The legend is asked twice: a hit
  // with true beats the series, a hit with false counts only after series and axes have missed.
  TChartClickedPart part;
  int item = LegendItemAt(x, y, true);
  if (item >= 0) {
    part.Part = cpLegend;
    part.PointIndex = item;
    return part;
  }
  // Walked from the back, so of two overlapping series the later one in the list wins. Each series
  // tests its points before its marks, and both before any earlier series is asked.
  for (auto it = series_.rbegin(); it != series_.rend(); ++it) {
    PanelSeries* s = *it;
    if (!s->Active()) continue;
    // A series nobody listens to is passed over, marks included, so the press can reach what lies
    // beneath and start a zoom there. A popup request lifts this filter, since the menu needs the
    // series whether or not it has handlers.
    if (onlyListened && !PopupRequested && !s->HasClickHandlers() && !OnClickSeries) continue;
    const int index = s->Clicked(x, y);
    if (index >= 0) {
      part = {cpSeries, index, s, nullptr};
      return part;
    }
    if (s->MarksVisible()) {
      const int mark = s->ClickedMark(x, y);
      if (mark >= 0) {
        part = {cpSeriesMarks, mark, s, nullptr};
        return part;
      }
    }
  }
  for (TChartAxisCore* axis : axisList_) {
    if (axis->HitTest(x, y)) {
      part.Part = cpAxis;
      part.AAxis = axis;
      return part;
    }
  }
  item = LegendItemAt(x, y, false);
  if (item >= 0) {
    part.Part = cpLegend;
    part.PointIndex = item;
    return part;
  }
  const TChartClickedPartStyle title = TitleAt(x, y);
  if (title != cpNone) {
    part.Part = title;
    return part;
  }
  const TRect& r = ChartRectangle;
  // The right and bottom edges are outside. Without an active series the rectangle is not reported
  // at all.
  if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom && CountActiveSeries() > 0) {
    part.Part = cpChartRect;
  }
  return part;
}

void TCustomAxisPanel::ToolsMouseEvent(TChartMouseEvent kind, TMouseButton button,
                                       TShiftState shift, int x, int y) {
  // A tool may add or remove tools: walk a copy, skipping those that left.
  std::vector<TVuzCustomTool*> tools;
  for (int i = 0; i < tools_.Count(); ++i) tools.push_back(tools_.GetTool(i));
  for (TVuzCustomTool* tool : tools) {
    // The membership test comes first because a tool that left may already be destroyed; only its
    // pointer value is compared. A tool added during the walk does not get this event.
    if (tools_.IndexOf(tool) < 0 || !tool->Active()) continue;
    tool->ChartMouseEvent(kind, button, shift, x, y);
    if (StopMouse) break;
  }
}

// ---- Press, move, release.

bool TCustomAxisPanel::UsesAxesForMouse() const {
  bool anyActive = false;
  for (const PanelSeries* s : series_) {
    if (!s->Active()) continue;
    anyActive = true;
    if (s->UsesAxes()) return true;
  }
  // A chart with no active series still answers zoom and scroll. The result is false only when
  // there are active series and none of them uses the axes.
  return !anyActive;
}

bool TCustomAxisPanel::StartZoomOrScroll(TMouseButton button, TShiftState shift, int x, int y) {
  if (!UsesAxesForMouse()) return false;
  TVuzZoom& zoom = Zoom();
  bool started = false;
  // All keys of KeyShift must be down; extra keys do not matter, and an empty KeyShift accepts any
  // state. Zoom is tested before scrolling, so when both use the same button, scrolling starts
  // only if zoom is not allowed or its keys are not held.
  if (zoom.Allow && button == zoom.MouseButton && (shift & zoom.KeyShift) == zoom.KeyShift) {
    const TRect& r = ChartRectangle;
    zoom.StartAt(x, y);
    // A zoom limited to one direction spans the whole rectangle in the other, so only the free
    // pair of edges follows the mouse.
    if (zoom.Direction == tzdVertical) {
      zoom.X0 = r.Left;
      zoom.X1 = r.Right;
    } else if (zoom.Direction == tzdHorizontal) {
      zoom.Y0 = r.Top;
      zoom.Y1 = r.Bottom;
    }
    DrawZoomRectangle();
    started = true;
  } else if (AllowPanning != pmNone && button == ScrollMouseButton) {
    PanState().StartAt(x, y);
    // Limits kept from an earlier drag would make the first step jump; ScrollAxisByPixels records
    // them anew for each axis.
    scrollAnchors_.clear();
    started = true;
  }
  if (started) SetChartCursor(SavedCursor);
  return started;
}

void TCustomAxisPanel::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
  // A second button pressed during a zoom or scroll drag is ignored, so it cannot restart the drag
  // or open a menu.
  if (StopMouse || Zoom().Active || PanState().Active) return;
  StopMouse = false;
  ToolsMouseEvent(cmeDown, button, shift, x, y);
  // Must be set before FindClickedPart, which reads it to decide whether series without handlers
  // count.
  PopupRequested = (shift & ssShift) && button == mbRight;
  bool handled = false;
  if (!StopMouse) {
    const TChartClickedPart part = FindClickedPart(x, y, true);
    switch (part.Part) {
      case cpLegend: {
        // Shift with the left button flips every series listed in the legend, whichever item was
        // hit. A linked series is given the resulting state, not flipped itself.
        if ((shift & ssShift) && button == mbLeft) {
          for (PanelSeries* s : series_) {
            if (!s->ShowInLegend()) continue;
            s->SetActive(!s->Active());
            if (PanelSeries* linked = s->LinkedPanelSeries()) linked->SetActive(s->Active());
          }
        }
        if (PopupRequested) {
          StopMouse = true;
          ShowLegendPopup();
          handled = true;
          break;
        }
        if (button == mbLeft) {
          handled = LegendItemClick(part.PointIndex, shift, x, y);
        } else if (button == mbRight) {
          // The series shown at that place of the legend.
          PanelSeries* s = LegendItemSeries(part.PointIndex);
          if (s && !s->IsLocked()) EditLegendSeries(*s);
        }
        if (OnClickLegend) {
          handled = Fire([&] { OnClickLegend(*this, button, shift, x, y); });
        }
        // A press on the legend never goes on to StartZoomOrScroll, so no drag can begin there.
        break;
      }
      case cpAxis:
        if (PopupRequested) {
          // The press that opens a menu is the menu's alone: no click event, no
          // zoom or scroll follows it.
          ClickedAxis = part.AAxis;
          StopMouse = true;
          ShowAxisPopup();
          handled = true;
          break;
        }
        if (OnClickAxis) {
          handled = Fire([&] { OnClickAxis(*this, *part.AAxis, button, shift, x, y); }) || handled;
        }
        if (!handled) handled = StartZoomOrScroll(button, shift, x, y);
        break;
      case cpSeries: {
        if (PopupRequested) {
          // The menu's press changes nothing through the click events.
          ClickedSeries = part.ASeries;
          // Leaves the whole method, so a locked series gets neither a menu nor the background
          // event. StopMouse is still false at this point.
          if (part.ASeries->IsLocked()) return;
          StopMouse = true;
          ShowSeriesPopup();
          handled = true;
          break;
        }
        // The reverse of Fire: StopMouse starts false, so the press counts as handled only if it
        // is true when SeriesClick returns.
        StopMouse = false;
        part.ASeries->SeriesClick(part.PointIndex, button, shift, x, y);
        handled = StopMouse;
        if (OnClickSeries) {
          // The chart's event fires even when the series has already handled the press. Fire
          // stands left of the || so that it is not short-circuited, and the earlier verdict is
          // kept if the handler clears StopMouse.
          handled = Fire([&] {
            OnClickSeries(*this, *part.ASeries, part.PointIndex, button, shift, x, y);
          }) || handled;
        }
        if (!handled) handled = StartZoomOrScroll(button, shift, x, y);
        break;
      }
      case cpTitle:
      case cpSubTitle:
      case cpFoot:
      case cpSubFoot:
        if (OnClickTitle) {
          handled = Fire([&] { OnClickTitle(*this, part.Part, button, shift, x, y); });
        }
        if (!handled) handled = StartZoomOrScroll(button, shift, x, y);
        break;
      case cpChartRect:
        if (OnClickBackground) {
          handled = Fire([&] { OnClickBackground(*this, button, shift, x, y); });
        }
        if (!handled) handled = StartZoomOrScroll(button, shift, x, y);
        break;
      // Marks start neither a zoom nor a scroll; like a press that hit nothing, they go on to the
      // background event below.
      case cpSeriesMarks:
      case cpNone:
        break;
    }
    if (!handled && OnClickBackground) {
      Fire([&] { OnClickBackground(*this, button, shift, x, y); });
    }
  }
  // MouseDown and MouseMove both return early while StopMouse is true, so it must not outlive the
  // press.
  StopMouse = false;
}

void TCustomAxisPanel::MouseMove(TShiftState shift, int x, int y) {
  // A move has no button of its own; tools get mbLeft here whatever is held down.
  ToolsMouseEvent(cmeMove, mbLeft, shift, x, y);
  if (StopMouse) return;
  TVuzZoom& zoom = Zoom();
  TZoomPanning& pan = PanState();
  const TRect& r = ChartRectangle;
  if (zoom.Active) {
    // The locked direction keeps its far edge, so moving the mouse only along it changes neither
    // corner and draws nothing.
    const int cx = zoom.Direction == tzdVertical ? r.Right : x;
    const int cy = zoom.Direction == tzdHorizontal ? r.Bottom : y;
    if (cx != zoom.X1 || cy != zoom.Y1) {
      zoom.X1 = cx;
      zoom.Y1 = cy;
      DrawZoomRectangle();
    }
  } else if (pan.Active) {
    // Leaving the rectangle ends the scroll for good: coming back does not resume it, and the
    // limits reached so far stay.
    if (x < r.Left || x >= r.Right || y < r.Top || y >= r.Bottom) {
      pan.Active = false;
      return;
    }
    if (x == pan.X1 && y == pan.Y1) return;
    // Saved once, before the first change, and shared with ZoomAxesTo. After several drags and
    // zooms, RestoreZoom therefore goes back to the limits before the first of them.
    if (scalesNotSaved_) {
      SavedScales = SaveAxisScales();
      scalesNotSaved_ = false;
    }
    // The scroll is measured from the drag's start (X0, Y0), while X1 and Y1 hold the last
    // position and only tell whether that direction moved.
    const bool h = x != pan.X1 && ScrollDirection(true, pan.X0, x);
    const bool v = y != pan.Y1 && ScrollDirection(false, pan.Y0, y);
    pan.X1 = x;
    pan.Y1 = y;
    if (h || v) {
      if (OnScroll) OnScroll(*this);
      Invalidate();
    }
  } else if (!ClaimsCursor(x, y)) {
    SetChartCursor(SavedCursor);
  }
}

void TCustomAxisPanel::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
  TVuzZoom& zoom = Zoom();
  // Releasing another button leaves the zoom drag running, though it does end a scroll drag below.
  if (zoom.Active && button == zoom.MouseButton) {
    zoom.Active = false;
    DrawZoomRectangle();
    const TRect& r = ChartRectangle;
    zoom.X1 = zoom.Direction == tzdVertical ? r.Right : x;
    zoom.Y1 = zoom.Direction == tzdHorizontal ? r.Bottom : y;
    // The drag must exceed MinimumPixels in each free direction; a locked one always passes. With
    // a minimum of 16, a drag from 100 to 116 is dropped and one to 117 counts.
    const bool wide = zoom.Direction == tzdVertical || std::abs(zoom.X1 - zoom.X0) > zoom.MinimumPixels;
    const bool high =
        zoom.Direction == tzdHorizontal || std::abs(zoom.Y1 - zoom.Y0) > zoom.MinimumPixels;
    if (wide && high) {
      // Forward means rightwards, or downwards for a vertical zoom. A backward drag undoes the
      // zoom unless UpLeftZooms is set.
      const bool forward = zoom.Direction == tzdVertical ? zoom.Y1 > zoom.Y0 : zoom.X1 > zoom.X0;
      if (zoom.UpLeftZooms || forward) {
        ZoomToRectangle();
      } else {
        RestoreZoom();
      }
      Invalidate();
    }
  }
  PanState().Active = false;
  scrollAnchors_.clear();
  ToolsMouseEvent(cmeUp, button, shift, x, y);
}

// ---- Zoom.

void TCustomAxisPanel::ZoomToRectangle() {
  TVuzZoom& zoom = Zoom();
  // Pixels grow downwards, so once the corners are ordered Y1 gives the minimum of the vertical
  // axes and Y0 the maximum, while X0 and X1 give those of the horizontal ones.
  zoom.OrderCorners();
  ZoomAxesTo(LeftAxis().PixelToValue(zoom.Y1), LeftAxis().PixelToValue(zoom.Y0),
             RightAxis().PixelToValue(zoom.Y1), RightAxis().PixelToValue(zoom.Y0),
             TopAxis().PixelToValue(zoom.X0), TopAxis().PixelToValue(zoom.X1),
             BottomAxis().PixelToValue(zoom.X0), BottomAxis().PixelToValue(zoom.X1));
}

void TCustomAxisPanel::ZoomAxesTo(double leftMin, double leftMax, double rightMin,
                                  double rightMax, double topMin, double topMax, double bottomMin,
                                  double bottomMax) {
  if (BeforeZoomHook) {
    // Cleared before the hook so that an earlier refusal does not carry over. A refusal returns
    // before the scales are saved or any axis changes.
    ZoomCancel = false;
    BeforeZoomHook(*this);
    if (ZoomCancel) return;
  }
  if (scalesNotSaved_) {
    SavedScales = SaveAxisScales();
    scalesNotSaved_ = false;
  }
  struct Target {
    TChartAxisCore& axis;
    double min, max;
  };
  Target targets[] = {{LeftAxis(), leftMin, leftMax},
                      {RightAxis(), rightMin, rightMax},
                      {TopAxis(), topMin, topMax},
                      {BottomAxis(), bottomMin, bottomMax}};
  if (Zoom().Animated) {
    // Each step covers a third of the distance still left: a maximum going from 100 to 40 passes
    // 80, then about 66.7. The steps never quite arrive, so the last one is left to the exact
    // assignment after the loop.
    for (int step = 1; step < Zoom().AnimatedSteps; ++step) {
      for (Target& t : targets) {
        const double max = t.axis.Maximum() - (t.axis.Maximum() - t.max) / 3;
        const double min = t.axis.Minimum() + (t.min - t.axis.Minimum()) / 3;
        t.axis.SetMinMax(min, max);
      }
      // Draws at once; a deferred update would merge the steps into one picture.
      repaint();
    }
  }
  for (Target& t : targets) t.axis.SetMinMax(t.min, t.max);
  IsZoomed = true;
  if (OnZoom) OnZoom(*this);
}

void TCustomAxisPanel::RestoreZoom() {
  // Setting the flag again makes the next zoom or scroll save afresh. With nothing saved the axes
  // stay as they are, but the undo is still notified.
  if (!scalesNotSaved_) {
    RestoreAxisScales(SavedScales);
    scalesNotSaved_ = true;
  }
  NotifyUndoZoom();
}

TAllAxisSavedScales TCustomAxisPanel::SaveAxisScales() const {
  // One entry per axis at the same index, depth axes included, because RestoreAxisScales matches
  // entries to axes by position.
  TAllAxisSavedScales all(axisList_.size());
  for (std::size_t i = 0; i < axisList_.size(); ++i) {
    const TChartAxisCore* a = axisList_[i];
    if (a->IsDepthAxis()) continue;
    all[i] = {true, a->Automatic(), a->AutomaticMinimum(), a->AutomaticMaximum(), a->Minimum(),
              a->Maximum()};
  }
  return all;
}

void TCustomAxisPanel::RestoreAxisScales(TAllAxisSavedScales& saved) {
  // The number of axes may have changed since the save; entries or axes beyond the shorter list
  // are left alone.
  const std::size_t n = std::min(saved.size(), axisList_.size());
  for (std::size_t i = 0; i < n; ++i) {
    const TAxisSavedScales& s = saved[i];
    TChartAxisCore* a = axisList_[i];
    if (!s.saved || a->IsDepthAxis()) continue;
    a->SetAutomatic(s.Auto);
    a->SetAutomaticMinimum(s.AutoMin);
    a->SetAutomaticMaximum(s.AutoMax);
    a->StoreMinimum(s.Min);
    a->StoreMaximum(s.Max);
  }
  saved.clear();
}

// ---- Scroll.

bool TCustomAxisPanel::ScrollDirection(bool horizontal, int from, int to) {
  const TPanningMode mode = horizontal ? pmHorizontal : pmVertical;
  if (AllowPanning != mode && AllowPanning != pmBoth) return false;
  bool any = false;
  for (TChartAxisCore* axis : axisList_) {
    if (axis->IsDepthAxis() || axis->Horizontal() != horizontal) continue;
    // The call stands left of the || so that every matching axis scrolls, not just the first one
    // that succeeds.
    any = ScrollAxisByPixels(*axis, from, to) || any;
  }
  return any;
}

bool TCustomAxisPanel::ScrollAxisByPixels(TChartAxisCore& axis, int from, int to) {
  if (from == to) {
    // Back where the drag started: the limits it started with, exactly.
    for (const ScrollAnchor& a : scrollAnchors_) {
      if (a.axis != &axis) continue;
      double min = a.min, max = a.max;
      bool allow = true;
      if (OnAllowScroll) OnAllowScroll(axis, min, max, allow);
      if (allow) axis.SetMinMax(min, max);
      return allow;
    }
    // No anchor means this axis has not been scrolled in this drag, so there is nothing to put
    // back.
    return false;
  }
  // The limits when the drag started: each step moves by the whole drag so far, so
  // the same mouse position gives the same limits.
  auto anchor = std::find_if(scrollAnchors_.begin(), scrollAnchors_.end(),
                             [&](const ScrollAnchor& a) { return a.axis == &axis; });
  if (anchor == scrollAnchors_.end()) {
    scrollAnchors_.push_back({&axis, axis.Minimum(), axis.Maximum()});
    // push_back may move the storage, so the iterator is taken again.
    anchor = scrollAnchors_.end() - 1;
  }
  const double vFrom = axis.PixelToValue(from);
  const double vTo = axis.PixelToValue(to);
  double min = 0, max = 0;
  if (!axis.Logarithmic()) {
    // Both values are read with the current limits, but a linear shift depends only on the width
    // of the range, which a scroll keeps. With 0 to 100 across 500 pixels, dragging 50 pixels
    // right gives d = -10 and limits of -10 to 90, on this step and on a repeat.
    const double d = vFrom - vTo;
    min = anchor->min + d;
    max = anchor->max + d;
  } else if (axis.SignedLogActive()) {
    const double c = axis.SignedLogConstant();
    const double d = AxisSignedLog(vFrom, c) - AxisSignedLog(vTo, c);
    min = AxisSignedLogInverse(AxisSignedLog(anchor->min, c) + d, c);
    max = AxisSignedLogInverse(AxisSignedLog(anchor->max, c) + d, c);
  } else {
    // Adding in logarithms multiplies both limits by the same factor: 1 to 1000, dragged from
    // value 100 to value 10, becomes 10 to 10000. The limits and both values must be above zero.
    const double d = std::log(vFrom) - std::log(vTo);
    min = std::exp(std::log(anchor->min) + d);
    max = std::exp(std::log(anchor->max) + d);
  }
  bool allow = true;
  // The handler can refuse through allow. The anchor stays even then, so later moves are still
  // measured from the start of the drag.
  if (OnAllowScroll) OnAllowScroll(axis, min, max, allow);
  if (allow) axis.SetMinMax(min, max);
  return allow;
}

void TCustomAxisPanel::WheelScroll(bool down) {
  for (TChartAxisCore* axis : axisList_) {
    if (axis->IsDepthAxis() || axis->Horizontal()) continue;
    // One notch moves a vertical axis by 3% of its range: 6 for limits 0 to 200, positive for down
    // and negative for up.
    const double offset = (axis->Maximum() - axis->Minimum()) * 3 * 0.01;
    axis->ScrollBy(down ? offset : -offset, false);
  }
}

void TCustomAxisPanel::wheelEvent(QWheelEvent* event) {
  event->accept();
  if (!ChartWheelScroll()) return;
  // Qt reports 120 for one notch, and fine wheels or touchpads send less, so the remainder is
  // carried over. Three events of -50 add up to -150: one scroll down, with -30 kept for the next
  // event.
  wheelRest_ += event->angleDelta().y();
  while (wheelRest_ <= -120) {
    wheelRest_ += 120;
    WheelScroll(true);
  }
  while (wheelRest_ >= 120) {
    wheelRest_ -= 120;
    WheelScroll(false);
  }
}

}  // namespace tarv::chart
