// Keeping a window's placement in the settings store.
#include "i18n/form_storage.h"

#include <stdexcept>

namespace tarv {
namespace {

// A missing number becomes an exception, which takes Restore to its rollback instead of leaving a
// half-applied placement.
int StoredInteger(PlacementStore& store, const std::string& name) {
  const std::optional<int> value = store.ReadInteger(name);
  if (!value) throw std::runtime_error("Invalid data type for '" + name + "'");
  return *value;
}

const char* StateText(TWindowState state) {
  switch (state) {
    case TWindowState::wsMinimized:
      return "Minimized";
    case TWindowState::wsMaximized:
      return "Maximized";
    case TWindowState::wsNormal:
      break;
  }
  // wsNormal and values outside the enumeration both end here.
  return "Normal";
}

}  // namespace

std::uint32_t RootKeyHandle(TMyHKeyType root) {
  switch (root) {
    case trHKEY_CLASSES_ROOT:
      return 0x80000000u;
    case trHKEY_LOCAL_MACHINE:
      return 0x80000002u;
    case trHKEY_USERS:
      return 0x80000003u;
    case trHKEY_CURRENT_CONFIG:
      return 0x80000005u;
    case trHKEY_DYN_DATA:
      return 0x80000006u;
    case trHKEY_CURRENT_USER:
      break;
  }
  // The default root and values outside the enumeration share this handle.
  return 0x80000001u;
}

TtrFormStorage::TtrFormStorage(PlacementWindow& form, PlacementStoreOpener open)
    : form_(form), open_(std::move(open)) {}

void TtrFormStorage::Restore() {
  if (!active_ || designing_) return;
  // The placement is read before the store is opened, so the handler below can put it back
  // whichever step fails.
  const int left = form_.Left(), top = form_.Top(), height = form_.Height(), width = form_.Width();
  const TWindowState state = form_.WindowState();
  try {
    std::unique_ptr<PlacementStore> store = open_(root_, subKey_);
    const std::string stored = store->ReadString("State").value_or(std::string());
    // A missing or empty state means no placement to apply, so the window is left untouched.
    if (stored.empty()) return;
    form_.SetTop(StoredInteger(*store, "Top"));
    form_.SetLeft(StoredInteger(*store, "Left"));
    form_.SetHeight(StoredInteger(*store, "Height"));
    form_.SetWidth(StoredInteger(*store, "Width"));
    // "Minimized", "Normal", "Maximized": the third letter tells them apart.
    if (stored.size() >= 3) {
      // "Minimized" has 'n' at index 2, "Normal" 'r' and "Maximized" 'x'. Other texts leave the
      // window state alone, though the bounds above have already been applied.
      if (stored[2] == 'n') form_.SetWindowState(TWindowState::wsMinimized);
      if (stored[2] == 'r') form_.SetWindowState(TWindowState::wsNormal);
      if (stored[2] == 'x') form_.SetWindowState(TWindowState::wsMaximized);
    }
  } catch (...) {
    form_.SetLeft(left);
    form_.SetTop(top);
    form_.SetHeight(height);
    form_.SetWidth(width);
    form_.SetWindowState(state);
  }
}

bool TtrFormStorage::Save() {
  // An inactive or designing storage reports success, because false is kept for a store that
  // failed.
  if (!active_ || designing_) return true;
  try {
    std::unique_ptr<PlacementStore> store = open_(root_, subKey_);
    const TWindowState state = form_.WindowState();
    store->WriteString("State", StateText(state));
    // A minimized or maximized window does not write its bounds, so those stored earlier for the
    // normal window stay in place.
    if (state == TWindowState::wsNormal) {
      store->WriteInteger("Top", form_.Top());
      store->WriteInteger("Left", form_.Left());
      store->WriteInteger("Height", form_.Height());
      store->WriteInteger("Width", form_.Width());
    }
    // Flushing inside the try turns a failure to keep the writes into false.
    store->Flush();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace tarv
