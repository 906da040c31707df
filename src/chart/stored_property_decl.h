#pragma once
// The building blocks of the stored-property tables, shared by the files that
// declare them (one per area of the chart).
#include <QObject>
#include <functional>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "chart/chart.h"
#include "chart/core/chart_look.h"
#include "chart/core/framed_shape.h"
#include "chart/stored_properties.h"
#include "platform/color_names.h"

namespace tarv::chart::stored {

[[noreturn]] inline void WrongValue(const std::string& what) {
  throw StoredPropertyError("Wrong value of stored property " + what);
}

// ---- Values of the declared types.

template <class V>
constexpr TStoredType TypeOf() {
  if constexpr (std::is_same_v<V, bool>) return TStoredType::Bool;
  else if constexpr (std::is_integral_v<V>) return TStoredType::Int;
  else if constexpr (std::is_same_v<V, double>) return TStoredType::Double;
  else if constexpr (std::is_same_v<V, std::string>) return TStoredType::String;
  else return TStoredType::List;
}

template <class V>
NativeValue ToNative(const V& v) {
  if constexpr (std::is_same_v<V, bool> || std::is_same_v<V, double> || std::is_same_v<V, std::string>)
    return v;
  else if constexpr (std::is_integral_v<V>) return static_cast<std::int64_t>(v);
  else {
    NativeList list;
    for (const auto& item : v) list.items.emplace_back(item);
    return list;
  }
}

template <class V>
V FromNative(const NativeValue& value, const std::string& name) {
  if constexpr (std::is_same_v<V, bool>) {
    if (const bool* b = std::get_if<bool>(&value)) return *b;
  } else if constexpr (std::is_integral_v<V>) {
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
      if (*i >= std::numeric_limits<V>::min() && *i <= std::numeric_limits<V>::max()) return static_cast<V>(*i);
    }
  } else if constexpr (std::is_same_v<V, double>) {
    if (const double* d = std::get_if<double>(&value)) return *d;
    if (const auto* i = std::get_if<std::int64_t>(&value)) return static_cast<double>(*i);
  } else if constexpr (std::is_same_v<V, std::string>) {
    if (const std::string* s = std::get_if<std::string>(&value)) return *s;
  } else {
    if (const NativeList* list = std::get_if<NativeList>(&value)) {
      V out;
      for (const auto& item : list->items) {
        using Item = typename V::value_type;
        const Item* v = std::get_if<Item>(&item);
        if (!v) WrongValue(name);
        out.push_back(*v);
      }
      return out;
    }
  }
  WrongValue(name);
}

// A colour as an identifier ("clRed") or a number.
inline TColor ColorFromNative(const NativeValue& value, const std::string& name) {
  if (const NativeIdent* id = std::get_if<NativeIdent>(&value)) {
    if (const auto c = IdentToColor(id->name)) return *c;
    WrongValue(name);
  }
  return FromNative<TColor>(value, name);
}

// ---- Declarations.

// An accessor of a declaration: the lambda kept in place, with one small function
// calling it. Declarations are taken as functions of (T, V), not of each call
// site's lambdas, and copying one copies bytes: the hundreds of declarations
// compile no std::function of their own, only the few per value type that wrap
// them. The lambdas capture little (a look, a list accessor, an index).
template <class Sig>
class StoredFn;
template <class R, class... A>
class StoredFn<R(A...)> {
 public:
  template <class F>
  StoredFn(F f) {
    static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= sizeof(data_) && alignof(F) <= alignof(void*));
    ::new (static_cast<void*>(data_)) F(f);
    call_ = [](const unsigned char* d, A... a) -> R {
      return static_cast<R>((*std::launder(reinterpret_cast<const F*>(d)))(std::forward<A>(a)...));
    };
  }
  R operator()(A... a) const { return call_(data_, std::forward<A>(a)...); }

 private:
  alignas(void*) unsigned char data_[16];
  R (*call_)(const unsigned char*, A...);
};

template <class T, class V>
using StoredGet = std::type_identity_t<StoredFn<V(T&)>>;
template <class T, class V>
using StoredSet = std::type_identity_t<StoredFn<void(T&, V)>>;
template <class T>
using StoredTest = std::type_identity_t<StoredFn<bool(T&)>>;

// A property of a T of value type V through `get` (T& -> V) and `set` (T&, V).
template <class T, class V>
TStoredProperty Stored(std::string name, V def, StoredGet<T, V> get, StoredSet<T, V> set,
                       TStoredWrite write = TStoredWrite::WhenNotDefault) {
  TStoredProperty p{name, TypeOf<V>(), ToNative(def), write, {}, {}, {}, {}};
  p.get = [get, write, def](QObject& o) -> std::optional<NativeValue> {
    const V v = get(dynamic_cast<T&>(o));
    if (write == TStoredWrite::WhenNotDefault && v == def) return std::nullopt;
    return ToNative(v);
  };
  p.set = [set, name](QObject& o, const NativeValue& value, TStoredReading&) {
    set(dynamic_cast<T&>(o), FromNative<V>(value, name));
  };
  p.value = [get](QObject& o) -> std::optional<NativeValue> { return ToNative(get(dynamic_cast<T&>(o))); };
  return p;
}

// A property written only when `stored` holds.
template <class T, class V>
TStoredProperty StoredWhen(std::string name, StoredTest<T> stored, StoredGet<T, V> get, StoredSet<T, V> set) {
  TStoredProperty p = Stored<T, V>(std::move(name), V{}, get, std::move(set), TStoredWrite::WhenSet);
  p.defaultValue.reset();
  p.get = [stored, get](QObject& o) -> std::optional<NativeValue> {
    T& t = dynamic_cast<T&>(o);
    if (!stored(t)) return std::nullopt;
    return ToNative(get(t));
  };
  return p;
}

// A property of older stored charts: read, never written.
template <class T>
TStoredProperty Legacy(std::string name, TStoredType type,
                       std::type_identity_t<StoredFn<void(T&, const NativeValue&, const std::string&)>> read) {
  TStoredProperty p{name, type, std::nullopt, TStoredWrite::Never, {}, {}, {}, {}};
  p.get = [](QObject&) -> std::optional<NativeValue> { return std::nullopt; };
  p.set = [read, name](QObject& o, const NativeValue& value, TStoredReading&) {
    read(dynamic_cast<T&>(o), value, name);
  };
  return p;
}

struct StoredClass {
  bool (*applies)(QObject&);
  std::vector<TStoredProperty> properties;
};

template <class T>
bool IsA(QObject& o) {
  return dynamic_cast<T*>(&o) != nullptr;
}

// The defaults of a pen or brush whose owner gives it others than its class does.
struct TPenLook {
  TColor color = clBlack;
  TPenStyle style = psSolid;
  int width = 1;
};
struct TBrushLook {
  TColor color = clDefault;
  TBrushStyle style = bsSolid;
};
struct TGradientLook {
  TGradientDirection direction = gdTopBottom;
  TColor startColor = clWhite;
  TColor endColor = clYellow;
};
// What a framed shape's owner changes of its stored defaults. `visible` or `color`
// none: the owner declares that property itself.
struct TShapeLook {
  std::optional<bool> visible = true;
  std::optional<TColor> color = clWhite;
  const char* framePen = "Frame";
  std::optional<TGradientLook> gradient = std::nullopt;
};

// ---- The look objects many classes own: each adds the object's stored
// properties under `path` ("Pen", "LeftAxis.Grid"), reached through `of`
// (none: the owner has no such object now, nothing is stored or read). Pens,
// brushes and gradients without `look` take the defaults of their class.
void AddPen(std::vector<TStoredProperty>& out, const std::string& path, std::function<TChartPen*(QObject&)> of,
            std::optional<TPenLook> look = std::nullopt);
void AddBrush(std::vector<TStoredProperty>& out, const std::string& path, std::function<TChartBrush*(QObject&)> of,
              std::optional<TBrushLook> look = std::nullopt);
void AddFont(std::vector<TStoredProperty>& out, const std::string& path, std::function<TVuzFont*(QObject&)> of);
// `make` (when given) makes the gradient of an owner that makes it on first use,
// while `of` gives it only when it exists.
void AddGradient(std::vector<TStoredProperty>& out, const std::string& path,
                 std::function<TCustomVuzGradient*(QObject&)> of,
                 std::function<TCustomVuzGradient*(QObject&)> make = {},
                 std::optional<TGradientLook> look = std::nullopt);
void AddShadow(std::vector<TStoredProperty>& out, const std::string& path, std::function<TVuzShadow*(QObject&)> of);
// A framed shape (titles, legend, marks): "Visible", its pen "Frame", brush, font,
// gradient (made by the first value read for it), shadow and own settings, and
// the legacy "ShadowColor" and "ShadowSize".
void AddShape(std::vector<TStoredProperty>& out, const std::string& path,
              std::function<TVuzCustomShape*(QObject&)> of, TShapeLook look = {});

}  // namespace tarv::chart::stored
