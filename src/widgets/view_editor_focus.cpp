#include "widgets/view_editor_focus.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "platform/qt/qt_focus.h"

namespace tarv {
namespace {

class OpenEditorFocus : public QObject {
 public:
  explicit OpenEditorFocus(QAbstractItemView& view) : QObject(&view), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &view_ && event->type() == QEvent::FocusIn) {
      if (QWidget* editor = OpenEditor()) editor->setFocus(Qt::OtherFocusReason);
    }
    return false;
  }

 private:
  // The editor open on the current cell: the view knows it until the edit ends
  // (an ending gives the view the keyboard before it hides its editor). One
  // scrolled out of sight keeps its edit as the wheel leaves it: Enter or Tab
  // stores it, Esc drops it, and nothing else ends it behind the user's back.
  QWidget* OpenEditor() const {
    const QModelIndex current = view_.currentIndex();
    QWidget* editor = current.isValid() ? view_.indexWidget(current) : nullptr;
    return editor && editor->isVisible() && editor->focusPolicy() != Qt::NoFocus ? editor : nullptr;
  }

  QAbstractItemView& view_;
};

}  // namespace

void KeepKeysInOpenEditor(QAbstractItemView& view) { view.installEventFilter(new OpenEditorFocus(view)); }

bool EndEditOnFocusLoss(QAbstractItemView& view, QWidget& editor, const QEvent& event, std::function<void()> end) {
  if (event.type() != QEvent::FocusOut) return false;
  const auto reason = static_cast<const QFocusEvent&>(event).reason();
  QWidget* now = QApplication::focusWidget();
  if (WithinWidget(now, &editor) || !KeyboardLeftEdit(reason, now, &view)) return true;
  const QPointer<QAbstractItemView> v(&view);
  const QPointer<QWidget> e(&editor);
  QTimer::singleShot(0, &view, [v, e, end = std::move(end)] {
    // Still the open editor of the view's current cell, and the keyboard still
    // elsewhere.
    if (!v || !e || !e->isVisible() || v->indexWidget(v->currentIndex()) != e ||
        !KeyboardLeftEdit(Qt::OtherFocusReason, QApplication::focusWidget(), v))
      return;
    end();
  });
  return true;
}

}  // namespace tarv
