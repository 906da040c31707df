#pragma once
// What every settings object of the grid shares: where the grid would repaint, the
// object calls its change callback instead.
#include <functional>
#include <utility>

namespace tarv::grid {

class TGridSettings {
 public:
  std::function<void()> OnChange;

 protected:
  void Changed() const {
    if (OnChange) OnChange();
  }
};

// Settings whose every published field repaints when written through Set; writing
// a field directly stores it without a repaint (as loading a form does).
template <typename Derived>
class TRepaintingSettings : public TGridSettings {
 public:
  template <typename T, typename V>
  void Set(T Derived::*field, V&& value) {
    static_cast<Derived&>(*this).*field = std::forward<V>(value);
    Changed();
  }
};

}  // namespace tarv::grid
