#pragma once
// The published properties of chart objects that the editors' sample buttons bind
// by name: an ordinal value read and written through the object's own setter, so a
// change notifies as any other. Classes register theirs; the look objects' colours
// are registered from the start.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "chart/core/chart_look.h"

namespace tarv::chart {

struct TPublishedProperty {
  std::function<std::int64_t()> get;
  std::function<void(std::int64_t)> set;
};

// The property `name` (letter case ignored) of `instance`; empty when its class
// publishes none of that name.
std::optional<TPublishedProperty> FindPublishedProperty(TPersistent& instance,
                                                        std::string_view name);

using TPropertyBinder = std::function<std::optional<TPublishedProperty>(TPersistent&)>;

// The property of a T (or of a class derived from it) through `get` and `set`.
template <class T, class Get, class Set>
TPropertyBinder PropertyOf(Get get, Set set) {
  return [get, set](TPersistent& p) -> std::optional<TPublishedProperty> {
    T* t = dynamic_cast<T*>(&p);
    if (!t) return std::nullopt;
    return TPublishedProperty{[t, get] { return static_cast<std::int64_t>(get(*t)); },
                              [t, set](std::int64_t v) { set(*t, v); }};
  };
}

// Makes `name` reachable; a later registration of a name goes before earlier ones.
void RegisterPublishedProperty(std::string name, TPropertyBinder bind);

}  // namespace tarv::chart
