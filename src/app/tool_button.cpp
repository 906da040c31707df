/*
 * Creates a toolbar button owned by its parent, taking the icon from the parent's style; the
 * parent must not be null.
 */
#include "app/tool_button.h"

#include <QToolButton>
#include <QWidget>

namespace tarv {

QToolButton* NewToolButton(QWidget* parent, const char* name, const char* hint, QStyle::StandardPixmap icon) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setToolTip(QString::fromUtf8(hint));
  b->setIcon(parent->style()->standardIcon(icon));
  b->setMinimumHeight(27);
  return b;
}

}  // namespace tarv
