// A question asked while a press is handled: its modal window takes the press's
// release, which the control pressed then never gets.
#pragma once

#include <QObject>
#include <QPointer>

class QMouseEvent;
class QWidget;

namespace tarv {

// Notes a window shown modally over the one that was modal (or none) when the
// watch began, as long as the watch lives.
class QuestionWatch final : public QObject {
 public:
  QuestionWatch();
  ~QuestionWatch() override;
  QuestionWatch(const QuestionWatch&) = delete;
  QuestionWatch& operator=(const QuestionWatch&) = delete;

  bool Asked() const { return asked_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPointer<QWidget> before_;
  bool asked_ = false;
};

// The release a question took from `press`, posted to `receiver`: the click goes on
// once the press has landed.
void GiveTakenRelease(QObject* receiver, const QMouseEvent& press);

}  // namespace tarv
