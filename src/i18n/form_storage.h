#pragma once
// The form storage keeps its window's position, size and state in the settings
// store: saved when it is destroyed, restored once the window is loaded. The
// window and the opened key are reached through small interfaces, so the rules
// run without a window system.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace tarv {

enum TMyHKeyType {
  trHKEY_CURRENT_USER,
  trHKEY_CLASSES_ROOT,
  trHKEY_LOCAL_MACHINE,
  trHKEY_USERS,
  trHKEY_CURRENT_CONFIG,
  trHKEY_DYN_DATA
};
// The predefined root key handle of a root (80000001h for trHKEY_CURRENT_USER).
std::uint32_t RootKeyHandle(TMyHKeyType root);

enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

// The window whose placement is kept (pixels).
class PlacementWindow {
 public:
  virtual ~PlacementWindow() = default;
  virtual int Left() const = 0;
  virtual int Top() const = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  virtual TWindowState WindowState() const = 0;
  virtual void SetLeft(int left) = 0;
  virtual void SetTop(int top) = 0;
  virtual void SetWidth(int width) = 0;
  virtual void SetHeight(int height) = 0;
  virtual void SetWindowState(TWindowState state) = 0;
};

// An opened key. Reads give none for a missing value; failures of the store raise.
class PlacementStore {
 public:
  virtual ~PlacementStore() = default;
  virtual std::optional<std::string> ReadString(const std::string& name) = 0;
  virtual std::optional<int> ReadInteger(const std::string& name) = 0;
  virtual void WriteString(const std::string& name, const std::string& value) = 0;
  virtual void WriteInteger(const std::string& name, int value) = 0;
  // Makes the writes lasting; raises when they could not be kept.
  virtual void Flush() {}
};

// Opens (creating when missing) `subKey` under a root; raises when it cannot.
using PlacementStoreOpener = std::function<std::unique_ptr<PlacementStore>(TMyHKeyType root, const std::string& subKey)>;

class TtrFormStorage {
 public:
  TtrFormStorage(PlacementWindow& form, PlacementStoreOpener open);

  bool Active() const { return active_; }
  void SetActive(bool on) { active_ = on; }
  TMyHKeyType RegRootKey() const { return root_; }
  void SetRegRootKey(TMyHKeyType root) { root_ = root; }
  std::uint32_t RootKey() const { return RootKeyHandle(root_); }
  const std::string& SubKey() const { return subKey_; }
  void SetSubKey(std::string subKey) { subKey_ = std::move(subKey); }
  bool Designing() const { return designing_; }
  void SetDesigning(bool on) { designing_ = on; }

  // After loading: the stored placement, or the window as designed when any part of
  // it cannot be read.
  void Restore();
  // On destruction: the state, and the position and size of a normal window. False
  // when the store refused it (the caller, a destructor, stays silent).
  bool Save();

 private:
  PlacementWindow& form_;
  PlacementStoreOpener open_;
  bool active_ = true;
  TMyHKeyType root_ = trHKEY_CURRENT_USER;
  std::string subKey_;
  bool designing_ = false;
};

}  // namespace tarv
