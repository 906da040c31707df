#include "widgets/view_editor_focus.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTest>
#include <QVBoxLayout>

namespace tarv {
namespace {

// A list in every cell, as the dialogs' current cells edit: the focus going
// elsewhere ends no edit.
class ListDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* c = new QComboBox(parent);
    c->addItems({QStringLiteral("0.50"), QStringLiteral("1.00"), QStringLiteral("2.00")});
    return c;
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusOut) return false;
    return QStyledItemDelegate::eventFilter(watched, event);
  }
};

class Table : public QTableWidget {
 public:
  using QTableWidget::QTableWidget;
  bool Editing() const { return state() == EditingState; }
};

class ViewEditorFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    auto* layout = new QVBoxLayout(&dialog_);
    table_ = new Table(40, 8, &dialog_);
    table_->setItemDelegate(new ListDelegate(table_));
    for (int r = 0; r < 40; ++r)
      for (int c = 0; c < 8; ++c) table_->setItem(r, c, new QTableWidgetItem(QStringLiteral("1.00")));
    layout->addWidget(table_);
    button_ = new QPushButton(QStringLiteral("Ok"), &dialog_);
    layout->addWidget(button_);
    dialog_.resize(360, 300);
    KeepKeysInOpenEditor(*table_);
    dialog_.show();
    dialog_.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog_));
  }

  QComboBox* OpenAt(int row, int column) {
    table_->setCurrentCell(row, column);
    table_->edit(table_->model()->index(row, column));
    QApplication::processEvents();  // the editor is shown with the view's next layout
    auto* editor = qobject_cast<QComboBox*>(QApplication::focusWidget());
    EXPECT_NE(editor, nullptr);
    return editor;
  }

  QDialog dialog_;
  Table* table_ = nullptr;
  QPushButton* button_ = nullptr;
};

// Where a scroll bar is clicked, as a share of its length: its far arrow, its trough.
struct BarClick {
  const char* what;
  Qt::Orientation bar;
  double along;
};
const BarClick kBarClicks[] = {
    {"the vertical bar's down arrow", Qt::Vertical, 0.98},
    {"the vertical bar's trough", Qt::Vertical, 0.8},
    {"the horizontal bar's trough", Qt::Horizontal, 0.8},
    {"the horizontal bar's right arrow", Qt::Horizontal, 0.98},
};

void ClickBar(QAbstractItemView& view, const BarClick& c) {
  QScrollBar* bar = c.bar == Qt::Vertical ? view.verticalScrollBar() : view.horizontalScrollBar();
  ASSERT_TRUE(bar->isVisible()) << c.what;
  const QPoint at = c.bar == Qt::Vertical ? QPoint(bar->width() / 2, static_cast<int>(bar->height() * c.along))
                                          : QPoint(static_cast<int>(bar->width() * c.along), bar->height() / 2);
  QTest::mouseClick(bar, Qt::LeftButton, {}, at);
  QApplication::processEvents();
}

// The key typed after a click on a scroll bar lands in the list still open on its
// cell: it shows the item the key names, and the view's current cell stays.
TEST_F(ViewEditorFocus, AKeyAfterAScrollBarClickLandsInTheOpenEditor) {
  for (const BarClick& c : kBarClicks) {
    SCOPED_TRACE(c.what);
    QComboBox* editor = OpenAt(1, 1);
    ASSERT_NE(editor, nullptr);
    ClickBar(*table_, c);
    EXPECT_EQ(QApplication::focusWidget(), editor);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_2);
    EXPECT_EQ(editor->currentText(), QStringLiteral("2.00"));
    EXPECT_TRUE(table_->Editing());
    EXPECT_EQ(table_->currentRow(), 1);
    EXPECT_EQ(table_->currentColumn(), 1);
    EXPECT_EQ(table_->item(1, 1)->text(), QStringLiteral("1.00")) << "nothing stored";
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_FALSE(table_->Editing());
    table_->scrollToTop();
    table_->horizontalScrollBar()->setValue(0);
  }
}

// The focus coming back to the view from another control goes on in the editor,
// and so does a scroll bar's click with the editor's cell out of sight: Enter there
// stores the list's item, as it would in sight. With no editor open, or once an edit
// ends, the view keeps the keyboard.
TEST_F(ViewEditorFocus, TheViewTakesTheKeyboardOnlyWithoutAnOpenEditor) {
  for (const Qt::Key ending : {Qt::Key_Escape, Qt::Key_Return}) {
    SCOPED_TRACE(ending == Qt::Key_Escape ? "Esc" : "Enter");
    QComboBox* open = OpenAt(3, 2);
    ASSERT_NE(open, nullptr);
    QTest::keyClick(open, ending);
    QApplication::processEvents();  // the toolkit ends a list's edit on Enter later
    EXPECT_FALSE(table_->Editing());
    EXPECT_EQ(QApplication::focusWidget(), table_);
  }
  QComboBox* editor = OpenAt(2, 0);
  ASSERT_NE(editor, nullptr);
  button_->setFocus(Qt::MouseFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), button_);
  table_->setFocus(Qt::MouseFocusReason);
  EXPECT_EQ(QApplication::focusWidget(), editor);

  table_->scrollToBottom();
  QApplication::processEvents();
  ASSERT_FALSE(editor->geometry().intersects(table_->viewport()->rect()));
  button_->setFocus(Qt::MouseFocusReason);
  ClickBar(*table_, kBarClicks[1]);
  ASSERT_EQ(QApplication::focusWidget(), editor);
  QTest::keyClick(editor, Qt::Key_2);
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_FALSE(table_->Editing());
  EXPECT_EQ(table_->item(2, 0)->text(), QStringLiteral("2.00"));

  table_->scrollToTop();
  QApplication::processEvents();
  button_->setFocus(Qt::MouseFocusReason);
  ClickBar(*table_, kBarClicks[0]);
  EXPECT_EQ(QApplication::focusWidget(), table_);
}

}  // namespace
}  // namespace tarv
