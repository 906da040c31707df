#pragma once
// A hint window that shows its text through the grid's mini-HTML renderer: cell
// hints, size hints while sizing, scroll hints.
#include <QWidget>
#include <string>

#include "grid/core/grid_types.h"
#include "grid/html_canvas.h"
#include "platform/color.h"
#include "platform/rect.h"

namespace tarv::grid {

class THTMLHintWindow : public QWidget {
  Q_OBJECT

 public:
  // Lives as long as `owner`; measures in fonts made from `base`.
  THTMLHintWindow(QWidget* owner, const QFont& base);

  TFont Font;
  TColor Color = clInfoBk;

  // The size the hint takes within `maxWidth`, as a rectangle from (0, 0).
  TRect CalcHintRect(int maxWidth, const std::string& hint);
  // Shows the hint at the rectangle's top-left (screen coordinates), 16 wider and
  // 4 higher than its text, kept 2 pixels inside the screen; the activation stays.
  void ActivateHint(const TRect& rect, const std::string& hint);
  void ReleaseHandle() { hide(); }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  int TextWidth() const { return textWidth_; }
  int TextHeight() const { return textHeight_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QtHtmlMeasurer measurer_;
  std::string text_;
  int textWidth_ = 0;
  int textHeight_ = 0;
};

}  // namespace tarv::grid
