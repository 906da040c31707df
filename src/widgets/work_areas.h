#pragma once
// The work areas of the monitors (the screen less task bars), as the tool windows
// keep themselves on them: with several monitors the one nearest to a rectangle or
// point, otherwise the primary one.
#include <vector>

#include "platform/rect.h"

namespace tarv {

struct TPoint {
  int X = 0;
  int Y = 0;
  friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

struct TMonitorInfo {
  TRect monitor;  // the whole monitor
  TRect work;     // its work area
};

class TWorkAreas {
 public:
  TWorkAreas() = default;
  // The first monitor is the primary one.
  explicit TWorkAreas(std::vector<TMonitorInfo> monitors) : monitors_(std::move(monitors)) {}

  bool HasSeveralMonitors() const { return monitors_.size() > 1; }
  // The primary monitor's work area; (0, 0, 0, 0) without a monitor.
  TRect PrimaryWorkArea() const;
  // The monitor with the largest overlap, or when none overlaps the nearest one.
  TRect WorkAreaOfRect(const TRect& r) const;
  TRect WorkAreaOfPoint(const TPoint& p) const;
  const std::vector<TMonitorInfo>& Monitors() const { return monitors_; }

 private:
  std::vector<TMonitorInfo> monitors_;
};

bool Intersects(const TRect& a, const TRect& b);

}  // namespace tarv
