/*
 * Saves and restores a window's place, size and state through QSettings. The form storage opens a
 * store for a root and sub-key, and each value name is put under the group built from these two.
 * Geometry passes through QtPlacementWindow, which reads and sets the live widget. Reads go
 * straight to the settings object, but writes to the user's store wait in a list until Flush hands
 * them over, so a value written there without a Flush is lost.
 */
#include "i18n/qt/form_storage_qt.h"

#include <QSettings>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/qt/user_settings.h"

namespace tarv {
namespace {

// Current user and local machine need no prefix, because the choice of store already tells them
// apart. The other roots share the user's store, and their group name keeps equal sub-keys from
// colliding.
const char* RootGroup(TMyHKeyType root) {
  switch (root) {
    case trHKEY_CLASSES_ROOT:
      return "HKEY_CLASSES_ROOT";
    case trHKEY_USERS:
      return "HKEY_USERS";
    case trHKEY_CURRENT_CONFIG:
      return "HKEY_CURRENT_CONFIG";
    case trHKEY_DYN_DATA:
      return "HKEY_DYN_DATA";
    case trHKEY_CURRENT_USER:
    case trHKEY_LOCAL_MACHINE:
      break;
  }
  return "";
}

class SettingsPlacementStore : public PlacementStore {
 public:
  SettingsPlacementStore(TMyHKeyType root, const std::string& subKey) : user_(root != trHKEY_LOCAL_MACHINE) {
    // The user's store through its checks (an empty stand-in when a file of it is
    // refused); the system's is the administrator's.
    settings_ = user_ ? OpenUserSettings()
                      : std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::SystemScope,
                                                    QString::fromLatin1(kOrganizationName),
                                                    QString::fromLatin1(kApplicationName));
    group_ = QString::fromLatin1(RootGroup(root));
    // Empty parts are dropped, so leading, doubled and trailing backslashes change nothing:
    // trHKEY_USERS with "\Software\\App\" gives "HKEY_USERS/Software/App", and trHKEY_CURRENT_USER
    // gives "Software/App".
    for (const QString& part : QString::fromStdString(subKey).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
      group_ += (group_.isEmpty() ? QString() : QStringLiteral("/")) + part;
    }
  }
  std::optional<std::string> ReadString(const std::string& name) override {
    const QVariant v = settings_->value(Key(name));
    // An absent key comes back as an invalid QVariant, which keeps it distinct from a stored empty
    // text.
    if (!v.isValid()) return std::nullopt;
    return v.toString().toStdString();
  }
  std::optional<int> ReadInteger(const std::string& name) override {
    const QVariant v = settings_->value(Key(name));
    bool ok = false;
    const int value = v.toInt(&ok);
    // A text such as "12" still reads as 12. One that is no number counts as absent, so the caller
    // sees a single kind of miss.
    if (!v.isValid() || !ok) return std::nullopt;
    return value;
  }
  void WriteString(const std::string& name, const std::string& value) override {
    Write(name, QString::fromStdString(value));
  }
  void WriteInteger(const std::string& name, int value) override { Write(name, value); }
  void Flush() override {
    if (user_) {
      // The user's store takes them through its checks, all in one write.
      if (const Status s = StoreUserSettings(pending_); !s.ok()) throw std::runtime_error(s.message());
      // Reached only after a successful store. When it throws, the list keeps its values and a
      // later Flush hands them over again.
      pending_.clear();
      return;
    }
    settings_->sync();
    // setValue reports nothing by itself, so a refusal by the system store shows only in the
    // status after sync.
    if (settings_->status() != QSettings::NoError) throw std::runtime_error("the settings store refused the values");
  }

 private:
  QString Key(const std::string& name) const {
    const QString key = QString::fromStdString(name);
    return group_.isEmpty() ? key : group_ + QStringLiteral("/") + key;
  }
  void Write(const std::string& name, const QVariant& value) {
    if (user_) {
      // Entries are appended, not merged: a name written twice is in the list twice, in the order
      // of writing.
      pending_.emplace_back(Key(name), value);
    } else {
      settings_->setValue(Key(name), value);
    }
  }

  bool user_;
  QString group_;
  std::unique_ptr<QSettings> settings_;
  std::vector<std::pair<QString, QVariant>> pending_;
};

}  // namespace

std::unique_ptr<PlacementStore> OpenSettingsPlacementStore(TMyHKeyType root, const std::string& subKey) {
  return std::make_unique<SettingsPlacementStore>(root, subKey);
}

// x() and move() both count the window frame, while width() and resize() both leave it out, so
// values read here can be set back unchanged. Once the window is gone these read 0.
int QtPlacementWindow::Left() const { return window_ ? window_->x() : 0; }
int QtPlacementWindow::Top() const { return window_ ? window_->y() : 0; }
int QtPlacementWindow::Width() const { return window_ ? window_->width() : 0; }
int QtPlacementWindow::Height() const { return window_ ? window_->height() : 0; }

TWindowState QtPlacementWindow::WindowState() const {
  if (!window_) return TWindowState::wsNormal;
  const Qt::WindowStates s = window_->windowState();
  // Qt can hold both flags at once; a minimized window that was maximized reports as minimized.
  if (s & Qt::WindowMinimized) return TWindowState::wsMinimized;
  if (s & Qt::WindowMaximized) return TWindowState::wsMaximized;
  return TWindowState::wsNormal;
}

void QtPlacementWindow::SetLeft(int left) {
  if (window_) window_->move(left, window_->y());
}
void QtPlacementWindow::SetTop(int top) {
  if (window_) window_->move(window_->x(), top);
}
void QtPlacementWindow::SetWidth(int width) {
  if (window_) window_->resize(width, window_->height());
}
void QtPlacementWindow::SetHeight(int height) {
  if (window_) window_->resize(window_->width(), height);
}

void QtPlacementWindow::SetWindowState(TWindowState state) {
  if (!window_) return;
  // Both bits are cleared first, so at most one of them is set afterwards and wsNormal leaves
  // neither. Other flags, such as full screen, stay as they are.
  Qt::WindowStates s = window_->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized);
  if (state == TWindowState::wsMinimized) s |= Qt::WindowMinimized;
  if (state == TWindowState::wsMaximized) s |= Qt::WindowMaximized;
  window_->setWindowState(s);
}

namespace {

// Runs inside the base class initializer, so a null or embedded widget raises before a member is
// built or a parent is set.
QWidget* RequireForm(QWidget* form) {
  if (!form || !form->isWindow()) throw std::invalid_argument("TtrFormStorage must be owned by a form");
  return form;
}

}  // namespace

// Being a child of the form ties the save to the form's end: a QWidget deletes its children while
// QPointers to it are still set, so the destructor can still read the geometry.
QtFormStorage::QtFormStorage(QWidget* form)
    : QObject(RequireForm(form)), window_(form), storage_(window_, OpenSettingsPlacementStore) {}

// A placement the store refuses is lost quietly: the window is going anyway.
QtFormStorage::~QtFormStorage() { (void)storage_.Save(); }

}  // namespace tarv
