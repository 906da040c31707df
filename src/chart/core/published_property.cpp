/*
 * Finds a property of an object by name at run time, through one list of named binders shared by
 * the whole program. The list starts with the colour properties of pens, brushes, fonts, shadows
 * and gradients, and RegisterPublishedProperty appends to it. A lookup walks it backwards and
 * returns the first property that a binder of that name yields for the instance.
 */
#include "chart/core/published_property.h"

#include <vector>

namespace tarv::chart {
namespace {

struct Entry {
  std::string name;
  TPropertyBinder bind;
};

// Case is folded for A to Z only, so the result does not depend on the locale.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The list is built on first use, so a registration made during static initialization already
// finds the built-in entries ahead of it.
std::vector<Entry>& Registry() {
  static std::vector<Entry> entries = [] {
    std::vector<Entry> e;
    auto color = [](std::int64_t v) { return static_cast<TColor>(v); };
    using G = TCustomVuzGradient;
    // A name may occur more than once; the binder decides whether an entry fits the object.
    e.push_back(
        {"Color", PropertyOf<TPen>([](TPen& p) { return p.Color(); },
                                   [=](TPen& p, std::int64_t v) { p.SetColor(color(v)); })});
    e.push_back(
        {"Color", PropertyOf<TBrush>([](TBrush& b) { return b.Color(); },
                                     [=](TBrush& b, std::int64_t v) { b.SetColor(color(v)); })});
    e.push_back(
        {"Color", PropertyOf<TFont>([](TFont& f) { return f.Color(); },
                                    [=](TFont& f, std::int64_t v) { f.SetColor(color(v)); })});
    e.push_back({"Color", PropertyOf<TVuzShadow>(
                              [](TVuzShadow& s) { return s.Color(); },
                              [=](TVuzShadow& s, std::int64_t v) { s.SetColor(color(v)); })});
    e.push_back(
        {"StartColor", PropertyOf<G>([](G& g) { return g.StartColor(); },
                                     [=](G& g, std::int64_t v) { g.SetStartColor(color(v)); })});
    e.push_back(
        {"MidColor", PropertyOf<G>([](G& g) { return g.GetMidColor(); },
                                   [=](G& g, std::int64_t v) { g.SetMidColor(color(v)); })});
    e.push_back(
        {"EndColor", PropertyOf<G>([](G& g) { return g.EndColor(); },
                                   [=](G& g, std::int64_t v) { g.SetEndColor(color(v)); })});
    return e;
  }();
  return entries;
}

}  // namespace

std::optional<TPublishedProperty> FindPublishedProperty(TPersistent& instance,
                                                        std::string_view name) {
  // Later registrations (of derived classes) go first.
  const std::vector<Entry>& entries = Registry();
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!SameName(it->name, name)) continue;
    // An empty result moves the search on to the next entry of that name. The built-in Color
    // entries are tried in the order shadow, font, brush, pen.
    if (auto property = it->bind(instance)) return property;
  }
  return std::nullopt;
}

// Must not be called from inside a binder: growing the vector could invalidate the iterators of
// the lookup in progress.
void RegisterPublishedProperty(std::string name, TPropertyBinder bind) {
  Registry().push_back({std::move(name), std::move(bind)});
}

}  // namespace tarv::chart
