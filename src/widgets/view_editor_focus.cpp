#include "widgets/view_editor_focus.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QObject>
#include <QRect>
#include <QWidget>

namespace tarv {
namespace {

class OpenEditorFocus : public QObject {
 public:
  explicit OpenEditorFocus(QAbstractItemView& view) : QObject(&view), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &view_ && event->type() == QEvent::FocusIn) {
      if (QWidget* editor = ShownEditor()) editor->setFocus(Qt::OtherFocusReason);
    }
    return false;
  }

 private:
  // The editor open on the current cell: the view knows it until the edit ends
  // (an ending gives the view the keyboard before it hides its editor). One
  // scrolled out of sight stays shown beyond the viewport's edge: keys typed there
  // would land unseen, so the view keeps them.
  QWidget* ShownEditor() const {
    const QModelIndex current = view_.currentIndex();
    QWidget* editor = current.isValid() ? view_.indexWidget(current) : nullptr;
    if (!editor || !editor->isVisible() || editor->focusPolicy() == Qt::NoFocus) return nullptr;
    return editor->geometry().intersects(view_.viewport()->rect()) ? editor : nullptr;
  }

  QAbstractItemView& view_;
};

}  // namespace

void KeepKeysInOpenEditor(QAbstractItemView& view) { view.installEventFilter(new OpenEditorFocus(view)); }

}  // namespace tarv
