#pragma once
// Declaring the stored properties of an object an owner holds (a pen, an axis, the
// owner itself) under a common path, reached through two accessors: `peek` gives
// the object when it exists (none: nothing is written), `make` gives it for a read
// value, making it when the owner makes such objects on first use (none: the value
// is read and dropped).
#include <functional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "chart/stored_property_decl.h"

namespace tarv::chart::stored {

template <class O>
using Reach = std::function<O*(QObject&)>;

// The owner itself, as the object.
template <class T>
Reach<T> Self() {
  return [](QObject& o) { return dynamic_cast<T*>(&o); };
}

// Enumeration names in value order.
using Names = std::span<const char* const>;

inline NativeValue IdentOf(Names names, int value, const std::string& name) {
  if (value < 0 || value >= static_cast<int>(names.size())) WrongValue(name);
  return NativeIdent{names[static_cast<std::size_t>(value)]};
}

// An identifier of `names`, or its number as older charts may keep it.
inline int IdentFromNative(Names names, const NativeValue& value, const std::string& name) {
  if (const NativeIdent* id = std::get_if<NativeIdent>(&value)) {
    for (std::size_t i = 0; i < names.size(); ++i)
      if (id->name == names[i]) return static_cast<int>(i);
    WrongValue(name);
  }
  const int i = FromNative<int>(value, name);
  if (i < 0 || i >= static_cast<int>(names.size())) WrongValue(name);
  return i;
}

template <class O>
class SubObject {
 public:
  SubObject(std::vector<TStoredProperty>& out, std::string path, Reach<O> peek, Reach<O> make = {})
      : out_(out), path_(std::move(path)), peek_(std::move(peek)), make_(make ? std::move(make) : peek_) {}

  std::string NameOf(const std::string& name) const {
    if (name.empty()) return path_;
    return path_.empty() ? name : path_ + "." + name;
  }
  const Reach<O>& Peek() const { return peek_; }
  const Reach<O>& Make() const { return make_; }
  std::vector<TStoredProperty>& Out() { return out_; }

  // The general form: `get` gives the value to write or none; `set` takes a read one.
  TStoredProperty& Add(const std::string& name, TStoredType type, std::optional<NativeValue> def,
                       std::function<std::optional<NativeValue>(O&)> get,
                       std::function<void(O&, const NativeValue&, const std::string&)> set,
                       std::function<std::optional<NativeValue>(O&)> raw = {}) {
    const std::string full = NameOf(name);
    TStoredWrite write = def ? TStoredWrite::WhenNotDefault : TStoredWrite::WhenSet;
    TStoredProperty p{full, type, std::move(def), write, {}, {}, {}, {}};
    p.get = [peek = peek_, get = std::move(get)](QObject& o) -> std::optional<NativeValue> {
      O* x = peek(o);
      if (!x) return std::nullopt;
      return get(*x);
    };
    p.set = [make = make_, set = std::move(set), full](QObject& o, const NativeValue& v, TStoredReading&) {
      if (O* x = make(o)) set(*x, v, full);
    };
    if (raw) {
      p.value = [peek = peek_, raw = std::move(raw)](QObject& o) -> std::optional<NativeValue> {
        O* x = peek(o);
        if (!x) return std::nullopt;
        return raw(*x);
      };
    }
    out_.push_back(std::move(p));
    return out_.back();
  }

  // The accessors of a value (see StoredFn).
  template <class V>
  using Getter = StoredGet<O, V>;
  template <class V>
  using Setter = StoredSet<O, V>;
  using When = StoredTest<O>;

  // A value written when it differs from `def`.
  template <class V>
  void Value(const std::string& name, V def, Getter<V> get, Setter<V> set) {
    Add(name, TypeOf<V>(), ToNative(def),
        [def, get](O& x) -> std::optional<NativeValue> {
          const V v = get(x);
          if (v == def) return std::nullopt;
          return ToNative(v);
        },
        [set](O& x, const NativeValue& v, const std::string& n) { set(x, FromNative<V>(v, n)); },
        [get](O& x) -> std::optional<NativeValue> { return ToNative(get(x)); });
  }
  // A value written when `stored` holds.
  template <class V>
  void ValueWhen(const std::string& name, When stored, Getter<V> get, Setter<V> set) {
    Add(name, TypeOf<V>(), std::nullopt,
        [stored, get](O& x) -> std::optional<NativeValue> {
          if (!stored(x)) return std::nullopt;
          return ToNative(get(x));
        },
        [set](O& x, const NativeValue& v, const std::string& n) { set(x, FromNative<V>(v, n)); },
        [get](O& x) -> std::optional<NativeValue> { return ToNative(get(x)); });
  }
  // A colour: written as a number, read also as an identifier ("clRed").
  void Color(const std::string& name, TColor def, Getter<TColor> get, Setter<TColor> set) {
    AddColor(name, ToNative(def), [def, get](O& x) { return get(x) != def; }, get, set);
  }
  TStoredProperty& ColorWhen(const std::string& name, When stored, Getter<TColor> get, Setter<TColor> set) {
    return AddColor(name, std::nullopt, stored, get, set);
  }
  // An enumeration written as its identifier when it differs from `def`.
  template <class E>
  void Enum(const std::string& name, Names names, E def, Getter<E> get, Setter<E> set) {
    AddEnum<E>(name, names, IdentOf(names, static_cast<int>(def), name), [def, get](O& x) { return get(x) != def; },
               get, set);
  }
  template <class E>
  TStoredProperty& EnumWhen(const std::string& name, Names names, When stored, Getter<E> get, Setter<E> set) {
    return AddEnum<E>(name, names, std::nullopt, stored, get, set);
  }

  // A sub-object of this one.
  template <class S>
  SubObject<S> Sub(const std::string& name, std::function<S*(O&)> peek, std::function<S*(O&)> make = {}) const {
    if (!make) make = peek;
    Reach<S> p = [outer = peek_, peek](QObject& o) -> S* {
      O* x = outer(o);
      return x ? peek(*x) : nullptr;
    };
    Reach<S> m = [outer = make_, make](QObject& o) -> S* {
      O* x = outer(o);
      return x ? make(*x) : nullptr;
    };
    return SubObject<S>(out_, NameOf(name), std::move(p), std::move(m));
  }

 private:
  // With a default the value is written when it differs from it (`stored` tells).
  template <class Stored>
  TStoredProperty& AddColor(const std::string& name, std::optional<NativeValue> def, Stored stored,
                            Getter<TColor> get, Setter<TColor> set) {
    return Add(name, TStoredType::Int, std::move(def),
               [stored, get](O& x) -> std::optional<NativeValue> {
                 if (!stored(x)) return std::nullopt;
                 return ToNative(get(x));
               },
               [set](O& x, const NativeValue& v, const std::string& n) { set(x, ColorFromNative(v, n)); },
               [get](O& x) -> std::optional<NativeValue> { return ToNative(get(x)); });
  }
  template <class E, class Stored>
  TStoredProperty& AddEnum(const std::string& name, Names names, std::optional<NativeValue> def, Stored stored,
                           Getter<E> get, Setter<E> set) {
    return Add(name, TStoredType::Ident, std::move(def),
               [names, stored, get](O& x) -> std::optional<NativeValue> {
                 if (!stored(x)) return std::nullopt;
                 return IdentOf(names, static_cast<int>(get(x)), "");
               },
               [names, set](O& x, const NativeValue& v, const std::string& n) {
                 set(x, static_cast<E>(IdentFromNative(names, v, n)));
               },
               [names, get](O& x) -> std::optional<NativeValue> {
                 const int v = static_cast<int>(get(x));
                 if (v < 0 || v >= static_cast<int>(names.size())) return std::nullopt;
                 return NativeIdent{names[static_cast<std::size_t>(v)]};
               });
  }

  std::vector<TStoredProperty>& out_;
  std::string path_;
  Reach<O> peek_;
  Reach<O> make_;
};

// The look objects declared on a sub-object (see AddPen and the others).
void StorePen(SubObject<TChartPen> pen, std::optional<TPenLook> look = std::nullopt);
void StoreBrush(SubObject<TChartBrush> brush, std::optional<TBrushLook> look = std::nullopt);
void StoreFont(SubObject<TVuzFont> font);
void StoreGradient(SubObject<TCustomVuzGradient> gradient, std::optional<TGradientLook> look = std::nullopt);
void StoreShadow(SubObject<TVuzShadow> shadow);
void StoreShape(SubObject<TVuzCustomShape> shape, TShapeLook look = {});

// Objects of a collection stored as one list of "index.name=value" texts, each
// object through `table`; `at` gives the object of an index, none refuses it.
void AddIndexedEntries(NativeList& list, int index, QObject& object, const std::vector<TStoredProperty>& table);
void ReadIndexedEntries(const NativeValue& value, const std::string& name, const std::vector<TStoredProperty>& table,
                        const std::function<QObject*(int)>& at, TStoredReading& reading);

// The chart's panel, view, zoom, paging, titles, legend, walls and axes.
void AddChartStoredProperties(std::vector<TStoredProperty>& out);

// A picture as a stored binary block; a block that is no picture raises.
NativeValue PictureValue(const TPicture& picture);
TPicture PictureFromValue(const NativeValue& value, const std::string& name);

// A sub-object of a concrete class seen as its look base.
template <class Base, class O>
SubObject<Base> As(const SubObject<O>& o, const std::string& name, std::function<Base*(O&)> peek,
                   std::function<Base*(O&)> make = {}) {
  return o.template Sub<Base>(name, std::move(peek), std::move(make));
}

}  // namespace tarv::chart::stored
