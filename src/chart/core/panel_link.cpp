/*
 * Keeps a panel's listeners and passes each event to them in the order they were added; mouse
 * input is first packed into an event and then takes the same route.
 */
#include "chart/core/panel_link.h"

#include <algorithm>

#include "chart/core/chart_utility.h"

namespace tarv::chart {

void TChartPanelLink::AddListener(std::shared_ptr<IChartEventListener> listener) {
  if (listener) AddUniqueToList(listeners_, listener);
}

// Matches by address; a pointer that is not in the list changes nothing.
void TChartPanelLink::DetachListener(const IChartEventListener* listener) {
  std::erase_if(listeners_, [&](const auto& l) { return l.get() == listener; });
}

TVuzEvent& TChartPanelLink::BroadcastEvent(TVuzEvent& event) {
  if (destroying_) return event;
  event.Sender = this;
  // StopMouse is read only for mouse events and only after a listener returns, so the first
  // listener gets the event in any case.
  const bool mouse = dynamic_cast<TVuzMouseEvent*>(&event) != nullptr;
  // A listener may detach itself (or others) while it is told.
  const TVuzEventListeners listeners = listeners_;
  for (const auto& listener : listeners) {
    listener->ChartEvent(event);
    if (mouse && StopMouse) break;
  }
  return event;
}

bool TChartPanelLink::BroadcastMouseEvent(TVuzMouseEvent::Kind kind, TMouseButton button,
                                          TShiftState shift, int x, int y) {
  if (listeners_.empty()) return false;
  TVuzMouseEvent event;
  event.kind = kind;
  event.Button = button;
  event.Shift = shift;
  event.X = x;
  event.Y = y;
  BroadcastEvent(event);
  return true;
}

}  // namespace tarv::chart
