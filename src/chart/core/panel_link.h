#pragma once
// What the parts of a chart and the code that listens to it see of the panel they
// belong to: its canvas, its repaint request with the one store-if-changed idiom,
// whether it prints, and the events it broadcasts to its listeners.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "chart/core/canvas.h"

namespace tarv::chart {

class TChartPanelLink;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// Keys and buttons held.
using TShiftState = unsigned;
inline constexpr TShiftState ssShift = 0x01;
inline constexpr TShiftState ssAlt = 0x02;
inline constexpr TShiftState ssCtrl = 0x04;
inline constexpr TShiftState ssLeft = 0x08;
inline constexpr TShiftState ssRight = 0x10;
inline constexpr TShiftState ssMiddle = 0x20;
inline constexpr TShiftState ssDouble = 0x40;

class TVuzEvent {
 public:
  virtual ~TVuzEvent() = default;
  TChartPanelLink* Sender = nullptr;  // set by the broadcast
};

class TVuzMouseEvent : public TVuzEvent {
 public:
  enum Kind : std::uint8_t { Down = 0, Up = 1, Move = 2 };
  Kind kind = Down;
  TMouseButton Button = mbLeft;
  TShiftState Shift = 0;
  int X = 0;  // client pixels
  int Y = 0;
};

// View3D changed.
class TVuzView3DEvent : public TVuzEvent {};

class IChartEventListener {
 public:
  virtual ~IChartEventListener() = default;
  virtual void ChartEvent(TVuzEvent& event) = 0;
};

// The list holds its listeners until they are detached or the list goes.
using TVuzEventListeners = std::vector<std::shared_ptr<IChartEventListener>>;

class TChartPanelLink {
 public:
  virtual ~TChartPanelLink() = default;

  virtual TCanvas3D& ChartCanvas() = 0;
  // A repaint of the whole chart at the next paint; nothing while repainting is off.
  virtual void Invalidate() = 0;

  // The store-if-changed idiom of every property of the panel and its parts: the
  // value is stored and the panel invalidated only when it differs.
  template <class T, class U>
  bool Change(T& field, const U& value) {
    if (field == value) return false;
    field = value;
    Invalidate();
    return true;
  }
  bool ChangeInteger(int& field, int value) { return Change(field, value); }
  bool ChangeBoolean(bool& field, bool value) { return Change(field, value); }
  bool ChangeString(std::string& field, const std::string& value) { return Change(field, value); }
  bool ChangeDouble(double& field, double value) { return Change(field, value); }

  // While set, the panel colour and the bevels are left out (printouts are white).
  bool IsPrinting() const { return isPrinting_; }
  // Set by whoever draws the chart for a page other than the printer's (a preview).
  void SetIsPrinting(bool printing) { isPrinting_ = printing; }

  // Set by a listener or a tool to stop the mouse event in progress.
  bool StopMouse = false;

  const TVuzEventListeners& EventListeners() const { return listeners_; }
  // Registers a listener once.
  void AddListener(std::shared_ptr<IChartEventListener> listener);
  void DetachListener(const IChartEventListener* listener);
  // Every listener in order; a mouse event stops at the first that sets StopMouse.
  // Nothing while the panel is being destroyed.
  TVuzEvent& BroadcastEvent(TVuzEvent& event);
  // Builds and sends the event only when there is a listener; true when it did.
  bool BroadcastMouseEvent(TVuzMouseEvent::Kind kind, TMouseButton button, TShiftState shift, int x,
                           int y);

 protected:
  bool isPrinting_ = false;
  bool destroying_ = false;

 private:
  TVuzEventListeners listeners_;
};

}  // namespace tarv::chart
