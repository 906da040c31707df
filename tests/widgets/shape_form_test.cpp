/*
 * Checks a component that lays a picture over its owner form, sizes the form to it and cuts the
 * form's window to the opaque pixels. Picture, tolerance and enabled state lead to the form's
 * mask, which the tests compare as an area, and the cutting waits for Loaded. Presses in the drag
 * area go to the system move service; the fixture swaps in one that records the window, so no real
 * move begins.
 */
#include "widgets/shape_form.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <memory>

#include "support/qt_fixtures.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

const QColor kGreen(0, 128, 0);

// A w x h picture of green (the transparent colour) with a red block.
TPicture ShapePicture(int w, int h, QRect block) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(kGreen);
  QPainter p(&img);
  // The block has to leave the bottom-left pixel green, because that pixel gives the colour to
  // cut.
  p.fillRect(block, Qt::red);
  p.end();
  TPicture picture;
  picture.SetGraphic(std::make_unique<TBitmap>(img));
  return picture;
}

// The same pixels, however the region is cut into rectangles.
::testing::AssertionResult SameArea(const QRegion& a, const QRegion& b) {
  // The xor holds the pixels that lie in just one of the regions, so empty means equal areas even
  // when the rectangle counts differ.
  if (a.xored(b).isEmpty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "regions differ; bounds " << a.boundingRect().x() << ","
                                       << a.boundingRect().y() << " " << a.boundingRect().width() << "x"
                                       << a.boundingRect().height() << ", " << a.rectCount() << " rectangles";
}

class ShapeForm : public ::testing::Test {
 protected:
  ShapeForm() : saved_move_(SystemMoveService()) {
    SystemMoveService() = [this](QWindow* w) {
      moves_.push_back(w);
      return true;
    };
    form_ = std::make_unique<QWidget>();
    form_->setPalette(testing::FixedPalette());
    form_->resize(300, 200);
    shape_ = new TabcShapeForm(form_.get());
    shape_->setObjectName("abcShapeForm1");
  }
  ~ShapeForm() override {
    // The form goes first and takes shape_ with it. The replaced service captures this fixture, so
    // it stays in place until the form can no longer call it.
    form_.reset();
    SystemMoveService() = saved_move_;
  }
  void Press(QWidget* w, QPoint p, Qt::MouseButton b = Qt::LeftButton) {
    QTest::mousePress(w, b, {}, p);
    QTest::mouseRelease(w, b, {}, p);
  }

  TSystemMove saved_move_;
  std::vector<QWindow*> moves_;
  std::unique_ptr<QWidget> form_;
  TabcShapeForm* shape_;
};

// Both a null owner and a widget inside another window are refused. The last check shows that the
// refused shape did not stay behind as a child.
TEST(ShapeFormOwner, MustBeAForm) {
  QWidget window;
  auto* child = new QWidget(&window);
  for (QWidget* owner : {static_cast<QWidget*>(nullptr), child}) {
    try {
      TabcShapeForm shape(owner);
      ADD_FAILURE() << "accepted";
    } catch (const EComponentError& e) {
      EXPECT_STREQ(e.what(), "This component must be owned by a TForm");
    }
  }
  EXPECT_EQ(window.findChildren<TabcShapeForm*>().size(), 0);
}

TEST_F(ShapeForm, StartsWithTheDeclaredDefaultsOverTheWholeForm) {
  EXPECT_EQ(shape_->Tolerance(), 1052688);
  EXPECT_FALSE(shape_->DragAnywhere());
  EXPECT_EQ(shape_->DragControl(), nullptr);
  EXPECT_TRUE(shape_->Enabled());
  EXPECT_EQ(shape_->geometry(), form_->rect());
  // Qt holds back resize events while a widget is hidden, so the form is shown before the resize
  // that the shape has to follow.
  form_->show();
  form_->resize(120, 90);
  EXPECT_EQ(shape_->geometry(), QRect(0, 0, 120, 90));
}

TEST_F(ShapeForm, ThePictureSizesTheFormAndCutsItsTransparentPixels) {
  shape_->Loaded();
  form_->show();
  shape_->SetPicture(ShapePicture(581, 401, QRect(10, 20, 30, 40)));
  EXPECT_EQ(form_->size(), QSize(581, 401));
  EXPECT_EQ(shape_->geometry(), QRect(0, 0, 581, 401));
  EXPECT_TRUE(SameArea(form_->mask(), QRegion(10, 20, 30, 40)));

  shape_->SetEnabled(false);  // the whole window again
  EXPECT_TRUE(form_->mask().isEmpty());
  shape_->SetEnabled(true);
  EXPECT_TRUE(SameArea(form_->mask(), QRegion(10, 20, 30, 40)));

  // A tolerance that takes red as well leaves no pixel: the whole window.
  shape_->SetTolerance(RGBColor(255, 128, 0));
  // Around green (0, 128, 0) the band becomes 0 to 255 in red, 0 to 255 in green and exactly 0 in
  // blue, so red (255, 0, 0) falls inside it as well.
  EXPECT_TRUE(form_->mask().isEmpty());

  const QImage shot = testing::RenderWidget(*shape_, Qt::white);
  testing::SaveScreenshot(shot, "shape_form");
  // The shape still paints the whole picture: x 10 is the block's first column, and x 9 beside it
  // shows the transparent green.
  EXPECT_EQ(shot.pixelColor(10, 20), QColor(Qt::red));
  EXPECT_EQ(shot.pixelColor(9, 20), kGreen);
}

TEST_F(ShapeForm, NothingIsCutBeforeTheFormHasLoaded) {
  shape_->SetPicture(ShapePicture(50, 40, QRect(1, 1, 5, 5)));
  EXPECT_EQ(form_->size(), QSize(50, 40));  // sized all the same
  EXPECT_TRUE(form_->mask().isEmpty());
  shape_->Loaded();
  EXPECT_TRUE(SameArea(form_->mask(), QRegion(1, 1, 5, 5)));
  // An empty picture leaves the form's size and gives the whole window.
  shape_->SetPicture(TPicture());
  EXPECT_EQ(form_->size(), QSize(50, 40));
  EXPECT_TRUE(form_->mask().isEmpty());
}

// The drag area is either everything or one control: setting a control, even the same one again,
// switches DragAnywhere off. Only the left button starts a move.
TEST_F(ShapeForm, OnlyAPressInTheDragAreaMovesTheForm) {
  auto* handle = new QPushButton("Drag", form_.get());
  handle->setObjectName("DragHandle");
  handle->setGeometry(100, 100, 40, 20);
  int clicks = 0;
  shape_->SetOnClick([&](QObject*) { ++clicks; });
  shape_->Loaded();
  form_->show();

  Press(shape_, QPoint(5, 5));  // no drag area yet: an ordinary click
  EXPECT_TRUE(moves_.empty());
  EXPECT_EQ(clicks, 1);

  shape_->SetDragAnywhere(true);
  Press(shape_, QPoint(5, 5));
  Press(form_.get(), QPoint(6, 6));
  EXPECT_EQ(moves_, (std::vector<QWindow*>{form_->windowHandle(), form_->windowHandle()}));
  EXPECT_EQ(clicks, 1);  // the press became the window's move

  moves_.clear();
  shape_->SetDragControl(form_->findChild<QPushButton*>("DragHandle"));
  EXPECT_FALSE(shape_->DragAnywhere());
  Press(shape_, QPoint(5, 5));
  Press(handle, QPoint(3, 3), Qt::RightButton);
  EXPECT_TRUE(moves_.empty());
  Press(handle, QPoint(3, 3));
  EXPECT_EQ(moves_.size(), 1u);

  shape_->SetDragAnywhere(true);
  shape_->SetDragControl(handle);  // set again: DragAnywhere goes again
  EXPECT_FALSE(shape_->DragAnywhere());
  shape_->SetDragControl(nullptr);
  Press(handle, QPoint(3, 3));
  // Still the one move from before, since neither a control nor DragAnywhere is set now.
  EXPECT_EQ(moves_.size(), 1u);
}

TEST_F(ShapeForm, AssignCopiesDragToleranceAndPicture) {
  // Declared before the shape, so the shape is destroyed first. The other way round the form would
  // delete a child that lives on the stack.
  QWidget otherForm;
  TabcShapeForm other(&otherForm);
  other.SetDragAnywhere(true);
  other.SetTolerance(clGreen);
  other.SetPicture(ShapePicture(20, 10, QRect(0, 0, 3, 3)));
  shape_->Assign(other);
  EXPECT_TRUE(shape_->DragAnywhere());
  EXPECT_EQ(shape_->Tolerance(), clGreen);
  EXPECT_EQ(shape_->Picture().Width(), 20);
  EXPECT_EQ(form_->size(), QSize(20, 10));
}

}  // namespace
}  // namespace tarv
