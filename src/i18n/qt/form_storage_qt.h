#pragma once
// The form storage on a Qt window, kept in the settings store: the current user's
// keys in the user's store, the local machine's in the system store, and every
// other root as a group of the user's store named after it. A sub-key's "\" parts
// become groups.
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "i18n/form_storage.h"

namespace tarv {

// Opens the settings key; a store that cannot be written raises when it is flushed.
std::unique_ptr<PlacementStore> OpenSettingsPlacementStore(TMyHKeyType root, const std::string& subKey);

class QtPlacementWindow : public PlacementWindow {
 public:
  explicit QtPlacementWindow(QWidget* window) : window_(window) {}
  int Left() const override;
  int Top() const override;
  int Width() const override;
  int Height() const override;
  TWindowState WindowState() const override;
  void SetLeft(int left) override;
  void SetTop(int top) override;
  void SetWidth(int width) override;
  void SetHeight(int height) override;
  void SetWindowState(TWindowState state) override;

 private:
  QPointer<QWidget> window_;
};

// Owned by its window (a top-level widget; anything else raises
// std::invalid_argument): restores in Loaded, saves when the window destroys it.
class QtFormStorage : public QObject {
 public:
  explicit QtFormStorage(QWidget* form);
  ~QtFormStorage() override;

  TtrFormStorage& Storage() { return storage_; }
  // The window has been built: its stored placement, if any, replaces the designed one.
  void Loaded() { storage_.Restore(); }

 private:
  QtPlacementWindow window_;
  TtrFormStorage storage_;
};

}  // namespace tarv
