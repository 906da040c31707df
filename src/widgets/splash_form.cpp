/*
 * Builds the splash window and decides when it closes. The constructor creates a shape control and
 * a bevelled panel holding the image, both hidden until the caller shows one of them. Showing the
 * form starts the close timer and queues Shown; the timer, a left press or an outside call then
 * ends in close(), and closeEvent emits Hiding while the window is still there, so that a hiding
 * animation can run. The services supply the timer, arguments, bitmap path and screen facts, and
 * can be replaced through the reference SplashServices returns.
 */
#include "widgets/splash_form.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <algorithm>

#include "platform/qt/qt_color.h"
#include "widgets/component_graphics.h"
#include "widgets/edge_panel.h"
#include "widgets/shape_form.h"

namespace tarv {
namespace {

constexpr int kSplashWidth = 581;
constexpr int kSplashHeight = 401;

QString LocalBitmapPath() {
  // The executable's name with its extension, if any, replaced.
  const QFileInfo exe(QCoreApplication::applicationFilePath());
  const QString name = exe.fileName();
  // Just the last extension goes: "demo.1.exe" gives "demo.1.bmp" and "demo" gives "demo.bmp". A
  // dot at position 0 is not taken for an extension, so ".demo" gives ".demo.bmp".
  const qsizetype dot = name.lastIndexOf(u'.');
  return exe.absolutePath() + u'/' + (dot > 0 ? name.left(dot) : name) + QStringLiteral(".bmp");
}

QSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the size is invalid, and the form's constructor then skips the centring.
  return screen ? screen->geometry().size() : QSize();
}

// The module registers its form when it starts, so that a program can put its
// own descendant in its place before the first splash shows.
[[maybe_unused]] const bool kSplashFormRegistered = [] {
  FormFactory().RegisterFormClass(TabcsfSplash::staticMetaObject);
  return true;
}();

}  // namespace

TSplashServices& SplashServices() {
  static TSplashServices services{
      NewQtTimer, [] { return QCoreApplication::arguments().mid(1); }, LocalBitmapPath, ScreenSize, IsPaletteDisplay};
  return services;
}

TImage::TImage(QWidget* parent) : QWidget(parent) {
  picture_.SetOnChange([this] { update(); });
}

void TImage::paintEvent(QPaintEvent*) {
  if (!picture_.Graphic()) return;
  QPainter p(this);
  picture_.Graphic()->Draw(p, 0, 0);
}

TabcsfSplash::TabcsfSplash(QObject* owner) : TabcForm(owner) {
  setObjectName(QStringLiteral("abcsfSplash"));
  setWindowFlags(Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  // Closing also deletes the form, so whoever keeps a pointer to it past a close needs one that
  // notices, such as QPointer.
  setAttribute(Qt::WA_DeleteOnClose);
  QFont f(QStringLiteral("MS Sans Serif"));
  f.setPixelSize(11);
  setFont(f);
  resize(kSplashWidth, kSplashHeight);
  if (const QSize screen = SplashServices().screenSize ? SplashServices().screenSize() : QSize(); screen.isValid()) {
    move((screen.width() - width()) / 2, (screen.height() - height()) / 2);
  }

  abcShapeForm1 = new TabcShapeForm(this);
  abcShapeForm1->setObjectName(QStringLiteral("abcShapeForm1"));
  abcShapeForm1->setGeometry(0, 0, kSplashWidth, kSplashHeight);
  abcShapeForm1->hide();
  pnlSplash = new TabcCustomEdgePanel(this);
  pnlSplash->setObjectName(QStringLiteral("pnlSplash"));
  pnlSplash->SetBevelWidth(3);
  pnlSplash->hide();
  imgSplash = new TImage(pnlSplash);
  imgSplash->setObjectName(QStringLiteral("imgSplash"));
  close_timer_ = SplashServices().newTimer();
  close_timer_->SetInterval(100);
  // The timer stays off until showEvent; the interval above holds only until the caller sets its
  // own.
  close_timer_->SetEnabled(false);
  close_timer_->OnTimer = [this] { close(); };
  for (QWidget* w : {static_cast<QWidget*>(abcShapeForm1), static_cast<QWidget*>(pnlSplash),
                     static_cast<QWidget*>(imgSplash)}) {
    // These children cover the form and would receive the presses themselves; the filter lets a
    // press on any of them count as one on the splash.
    w->installEventFilter(this);
  }
  AlignControls();
  // Needed before a picture is set: without it the shape control would ignore the request for a
  // mask.
  abcShapeForm1->Loaded();
}

TabcsfSplash::~TabcsfSplash() = default;

void TabcsfSplash::AlignControls() {
  pnlSplash->setGeometry(rect());
  const int bevel = pnlSplash->BevelWidth();
  // With just an outer bevel of 5 the inset is 5, so a form 310 wide leaves the image 300, undoing
  // the 2 * 5 that SplashBounds added.
  const int inset = (pnlSplash->BevelOuter() != bvNone ? bevel : 0) + pnlSplash->BorderWidth() +
                    (pnlSplash->BevelInner() != bvNone ? bevel : 0);
  imgSplash->setGeometry(inset, inset, std::max(0, width() - 2 * inset), std::max(0, height() - 2 * inset));
}

void TabcsfSplash::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), ToQColor(clBtnFace, palette()));
}

void TabcsfSplash::showEvent(QShowEvent* event) {
  TabcForm::showEvent(event);
  // A show that comes from the window system, such as a restore after minimizing, neither restarts
  // the timer nor announces the splash again.
  if (event->spontaneous()) return;
  // The timer runs from the showing on: a splash need not become active.
  close_timer_->SetEnabled(close_timer_->Interval() != 0);
  QMetaObject::invokeMethod(this, &TabcsfSplash::Shown, Qt::QueuedConnection);
}

void TabcsfSplash::closeEvent(QCloseEvent* event) {
  // Hiding is emitted once even if close comes again during the hiding animation, and the timer is
  // stopped first so that it cannot fire meanwhile.
  if (!closing_) {
    closing_ = true;
    close_timer_->SetEnabled(false);
    emit Hiding();
  }
  event->accept();
}

void TabcsfSplash::resizeEvent(QResizeEvent* event) {
  TabcForm::resizeEvent(event);
  AlignControls();
}

bool TabcsfSplash::PressCloses(QEvent* event) {
  // Qt reports the second press of a double click as its own event type, so both types count as
  // presses.
  if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::MouseButtonDblClick) return false;
  if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton) return false;
  // The whole splash is its caption: a press closes it, or does nothing at all.
  if (hide_on_click_) close();
  return true;
}

void TabcsfSplash::mousePressEvent(QMouseEvent* event) {
  if (!PressCloses(event)) TabcForm::mousePressEvent(event);
}

bool TabcsfSplash::eventFilter(QObject* watched, QEvent* event) {
  if (PressCloses(event)) return true;
  return TabcForm::eventFilter(watched, event);
}

}  // namespace tarv
