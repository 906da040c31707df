#pragma once
// The outer size of a top-level window, for placing it beside others.
#include <QSize>
#include <QWidget>

namespace tarv {

// A window's size with its frame; while the platform has not told the frame (before
// the first show), with room for a caption and edges.
QSize WindowFrameSize(const QWidget& window);

}  // namespace tarv
