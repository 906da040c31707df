/*
 * Runs a splash from its settings to the end of its window. ShowSplash has the factory make a
 * form, copies the settings and the chosen picture into it and shows it; the form's Shown and
 * Hiding signals then lead to FormShown and FormHiding, which run the animations and the handlers.
 * form_ ties these together: while it is set, a further ShowSplash makes no second form, and the
 * destructor's wait ends when it becomes null. The automatic showings respect the command-line
 * switch, but a direct ShowSplash does not look at it.
 */
#include "widgets/splash.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <stdexcept>

#include "widgets/edge_panel.h"
#include "widgets/splash_form.h"
#include "widgets/toolkit_errors.h"

namespace tarv {
namespace {

bool Incompatible(const TabcAnimateWin& a) {
  return a.Effect() == aweRoll || a.Effect() == aweSlide || a.Effect() == aweCenter;
}

}  // namespace

bool NoSplashSwitch(const QStringList& params) {
  for (const QString& p : params) {
    const QString lower = p.toLower();
    if (lower == QLatin1String("-ns") || lower == QLatin1String("/ns")) return true;
  }
  return false;
}

// The result can lack a graphic when neither picture has one; ShowSplash rules that out before it
// calls this.
const TPicture& ChooseSplashPicture(bool paletteDisplay, const TPicture& picture, const TPicture& pictureVGA) {
  if (paletteDisplay && pictureVGA.HasGraphic()) return pictureVGA;
  if (picture.HasGraphic()) return picture;
  return pictureVGA;
}

// A 300 x 200 graphic with a bevel of 5 on a 1920 x 1080 screen gives a 310 x 210 window at (1920
// - 310) / 2 = 805 and (1080 - 210) / 2 = 435. A graphic larger than the screen gets a negative
// origin and hangs over evenly on both sides.
QRect SplashBounds(QSize graphic, int bevelWidth, QSize screen) {
  const int w = graphic.width() + 2 * bevelWidth;
  const int h = graphic.height() + 2 * bevelWidth;
  return QRect((screen.width() - w) / 2, (screen.height() - h) / 2, w, h);
}

TabcSplash::TabcSplash(QObject* owner) : QObject(owner) {
  animate_show_.OnChange = [this] { CheckShapeCompat(); };
  animate_hide_.OnChange = [this] { CheckShapeCompat(); };
}

TabcSplash::~TabcSplash() {
  // With a duration of 0 a splash that is not modal has no running close timer, so the wait below
  // might not end.
  if (auto_show_on_destroy_ && duration_ != 0 && !Suppressed()) {
    // No error may leave a destructor: it is shown instead.
    GuardEntry(nullptr, [this] {
      ShowSplash();
      while (form_) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    });
  }
  if (form_) {
    disconnect(form_, nullptr, this, nullptr);
    delete form_;
  }
}

bool TabcSplash::Suppressed() const {
  return SplashServices().params && NoSplashSwitch(SplashServices().params());
}

void TabcSplash::SetAutoShow(bool on) {
  auto_show_ = on;
  if (on && loading_ && !Suppressed()) ShowSplash();
}

void TabcSplash::CheckShapeCompat() {
  // The later setting wins: an effect that does not go with a shape drops the shape here, while
  // SetShapeForm(true) changes the effect instead.
  if (!converting_ && (Incompatible(animate_show_) || Incompatible(animate_hide_))) shape_form_ = false;
}

void TabcSplash::SetShapeForm(bool on) {
  if (on) {
    // Both animations are made blends before the check looks at either.
    converting_ = true;
    for (TabcAnimateWin* a : {&animate_show_, &animate_hide_}) {
      if (Incompatible(*a)) a->SetEffect(aweBlend);
    }
    converting_ = false;
  }
  shape_form_ = on;
}

TabcsfSplash* TabcSplash::Form() const { return form_; }

void TabcSplash::ShowSplash() {
  // Checked ahead of the local bitmap, which therefore cannot stand in for a missing picture.
  if (!picture_.HasGraphic() && !picture_vga_.HasGraphic()) throw std::runtime_error("Picture required");
  if (form_) return;
  TabcForm* made = FormFactory().CreateFactoryForm(TabcsfSplash::staticMetaObject, this);
  auto* form = qobject_cast<TabcsfSplash*>(made);
  if (!form) {  // the splash form was unregistered: there is nothing to show
    delete made;
    return;
  }
  form_ = form;
  connect(form, &TabcsfSplash::Shown, this, &TabcSplash::FormShown);
  connect(form, &TabcsfSplash::Hiding, this, &TabcSplash::FormHiding);
  // Follows the form apart from form_, which FormHiding may already have cleared while the form
  // itself still exists; the catch block needs to know whether there is anything left to delete.
  const QPointer<TabcsfSplash> guard(form);
  try {
    form->setWindowFlag(Qt::WindowStaysOnTopHint, stay_on_top_);
    form->tmrClose().SetInterval(duration_);
    form->SetHideOnClick(hide_on_click_);
    // The panel's bevel starts at 1: a width of 0 is a panel without bevel.
    if (bevel_width_ == 0) {
      form->pnlSplash->SetBevelOuter(bvNone);
    } else {
      form->pnlSplash->SetBevelWidth(bevel_width_);
    }
    form->AlignControls();

    TPicture& image = form->imgSplash->Picture();
    const TSplashServices& services = SplashServices();
    if (allow_local_bmp_ && services.localBitmapPath) {
      const QString local = services.localBitmapPath();
      if (QFileInfo(local).isFile()) image.LoadFromFile(local.toStdString());
    }
    // A local bitmap that loaded takes precedence; the component's own pictures are used when it
    // gave no graphic.
    if (!image.HasGraphic()) {
      const bool palette = services.paletteDisplay && services.paletteDisplay();
      image.Assign(ChooseSplashPicture(palette, picture_, picture_vga_));
    }
    if (shape_form_) {
      // The tolerance goes in before the picture, so that the mask cut for the new picture already
      // uses it.
      form->abcShapeForm1->SetTolerance(shape_tolerance_);
      form->abcShapeForm1->SetPicture(image);
      form->abcShapeForm1->show();
    } else {
      form->pnlSplash->show();
    }
    const QSize screen = services.screenSize ? services.screenSize() : QSize();
    form->setGeometry(SplashBounds(QSize(image.Width(), image.Height()), bevel_width_, screen));
    // A blend starts from a clear window.
    if (animate_show_.AnimateFlags(false) & AW_BLEND) form->setWindowOpacity(0.0);

    if (show_modal_) {
      // Gives a modal splash a closing time even when Duration is 0.
      if (duration_ == 0) form->tmrClose().SetInterval(5000);
      form->ShowModal();
    } else {
      form->show();
    }
    // Shown is queued by the form, so for a splash that is not modal this is where FormShown and
    // its animation get to run before ShowSplash returns.
    QCoreApplication::processEvents();
  } catch (...) {
    // A splash that could not be shown is not left behind half made.
    if (guard) {
      disconnect(guard, nullptr, this, nullptr);
      delete guard;
    }
    form_ = nullptr;
    throw;
  }
}

void TabcSplash::HideSplash() {
  if (form_) form_->close();
}

void TabcSplash::FormShown() {
  // Held by a QPointer because the form may be destroyed during the animation; the later steps
  // test or pass it again.
  const QPointer<TabcsfSplash> form(qobject_cast<TabcsfSplash*>(sender()));
  if (!form) return;
  animate_show_.AnimateShowForm(form);
  if (form) form->setWindowOpacity(1.0);
  if (on_show_) GuardEntry(form, [this] { on_show_(this); });
}

void TabcSplash::FormHiding() {
  auto* form = qobject_cast<TabcsfSplash*>(sender());
  if (!form) return;
  animate_hide_.AnimateHideForm(form);
  if (on_hide_) GuardEntry(form, [this] { on_hide_(this); });
  // Cleared last, so Form() still gives the splash inside the OnHide handler. The comparison keeps
  // the pointer if it already belongs to another form.
  if (form_ == form) form_ = nullptr;
}

void TabcSplash::Assign(const TabcSplash& other) {
  bevel_width_ = other.bevel_width_;
  duration_ = other.duration_;
  hide_on_click_ = other.hide_on_click_;
  picture_.Assign(other.picture_);
  picture_vga_.Assign(other.picture_vga_);
  shape_form_ = other.shape_form_;
  shape_tolerance_ = other.shape_tolerance_;
  show_modal_ = other.show_modal_;
  stay_on_top_ = other.stay_on_top_;
  on_hide_ = other.on_hide_;
  on_show_ = other.on_show_;
  // The setter can show the splash at once during loading, with the pictures, duration and
  // handlers copied above.
  SetAutoShow(other.auto_show_);
  animate_show_.Assign(other.animate_show_);
  animate_hide_.Assign(other.animate_hide_);
  auto_show_on_destroy_ = other.auto_show_on_destroy_;
}

}  // namespace tarv
