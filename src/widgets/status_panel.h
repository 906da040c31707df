#pragma once
// A panel of a status bar whose text changes often (the pointer's position): a new
// text of the same width repaints the panel alone. A plain label asks the whole
// window to lay itself out again on every text, since any text may change its size.
#include <QBasicTimer>
#include <QLabel>

namespace tarv {

class StatusPanel : public QLabel {
 public:
  // minWidth: the panel's designed least width; it grows with a wider text.
  StatusPanel(QWidget* parent, int minWidth);

  // Shows the text; the window is laid out again only when the panel's width
  // changes with it.
  void SetPanelText(const QString& text);
  // Any status bar label: a StatusPanel by its own rule, another by setText.
  static void Show(QLabel* panel, const QString& text);

  // A text that follows the pointer (its position over a chart): shown at once
  // after a quiet spell, and otherwise at most once an interval, the latest one. A
  // pointer moving over the window repaints the panel a few times a second, not
  // on every move; the last position is always the one left shown. Four times a
  // second is as fast as a changing number reads, and each repaint costs a round
  // trip to the display: at ten a second they were a third of a moving pointer's
  // processor time.
  static constexpr int kPointerIntervalMs = 250;
  void SetPointerText(const QString& text);
  static void ShowPointer(QLabel* panel, const QString& text);
  // The text shown, or the pointer's text waiting for its turn.
  static QString LatestText(const QLabel* panel);

  // The width the bar's layout gives the panel for its text.
  int NaturalWidth() const;
  // Whether the panel's size is held, so a text change asks for no layout.
  bool Held() const { return held_; }

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  void Hold();
  void Release();
  // Whether the text, its glyphs however placed, stays within the least width.
  bool WithinLeastWidth(const QString& text) const;

  int minWidth_;
  // Measures the text: the panel's own size hint counts its held size as the least.
  QLabel* probe_;
  // The probe's width for no text (margins, frame), -1 until measured for the font.
  mutable int emptyWidth_ = -1;
  // The last text measured by NaturalWidth, its format and width (-1: none).
  mutable QString measuredText_;
  mutable Qt::TextFormat measuredFormat_ = Qt::AutoText;
  mutable int measuredWidth_ = -1;
  bool held_ = false;
  bool releasePending_ = false;
  // The pointer's interval: a basic timer, whose ticks are no command for the
  // window's activity watch.
  QBasicTimer pointerTimer_;
  QString pendingPointerText_;
  QString pointerBase_;  // the text shown when the waiting one came
  bool pointerTextPending_ = false;
};

}  // namespace tarv
