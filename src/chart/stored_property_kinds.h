#pragma once
// Declarations whose default is not one value for every class: a series or a
// function keeps what its own class's constructor leaves (bars show their marks,
// point series their pointer), and enumerations stored by their identifiers.
#include <array>
#include <string>

#include "chart/stored_property_decl.h"

namespace tarv::chart::stored {

// An object of the same class as `o` as its constructor leaves it, kept for the
// life of the process; none for a class the series, function and tool registries
// do not know.
QObject* FreshOfClass(QObject& o);

// A property written when it differs from the value of a fresh object of the class.
template <class T, class V>
TStoredProperty StoredLikeClass(std::string name, StoredGet<T, V> get, StoredSet<T, V> set) {
  TStoredProperty p = Stored<T, V>(std::move(name), V{}, get, std::move(set), TStoredWrite::WhenSet);
  p.defaultValue.reset();
  p.get = [get](QObject& o) -> std::optional<NativeValue> {
    const V v = get(dynamic_cast<T&>(o));
    if (T* fresh = dynamic_cast<T*>(FreshOfClass(o)); fresh && get(*fresh) == v)
      return std::nullopt;
    return ToNative(v);
  };
  return p;
}

// An enumeration by its identifiers ("aTopAxis"); `fixed` gives one default for
// every class, otherwise the class's fresh object does; Always writes every time.
template <class T, class E, std::size_t N>
TStoredProperty StoredEnum(std::string name, const std::array<const char*, N>& names, StoredGet<T, E> get,
                           StoredSet<T, E> set,
                           std::optional<E> fixed = std::nullopt,
                           TStoredWrite write = TStoredWrite::WhenNotDefault) {
  TStoredProperty p{name, TStoredType::Ident, std::nullopt, write, {}, {}, {}, {}};
  if (fixed) p.defaultValue = NativeIdent{names[static_cast<std::size_t>(*fixed)]};
  p.get = [names, get, fixed, write](QObject& o) -> std::optional<NativeValue> {
    const E v = get(dynamic_cast<T&>(o));
    const auto index = static_cast<std::size_t>(v);
    if (index >= N) return std::nullopt;
    if (write != TStoredWrite::Always) {
      if (fixed && *fixed == v) return std::nullopt;
      if (!fixed)
        if (T* fresh = dynamic_cast<T*>(FreshOfClass(o)); fresh && get(*fresh) == v) return std::nullopt;
    }
    return NativeIdent{names[index]};
  };
  p.value = [names, get](QObject& o) -> std::optional<NativeValue> {
    const auto index = static_cast<std::size_t>(get(dynamic_cast<T&>(o)));
    if (index >= N) return std::nullopt;
    return NativeIdent{names[index]};
  };
  p.set = [names, set, name](QObject& o, const NativeValue& value, TStoredReading&) {
    if (const NativeIdent* id = std::get_if<NativeIdent>(&value))
      for (std::size_t i = 0; i < N; ++i)
        if (id->name == names[i]) return set(dynamic_cast<T&>(o), static_cast<E>(i));
    WrongValue(name);
  };
  return p;
}

// A percent (transparencies): 0 to 100, else the stored value is wrong.
inline int Percent(int v, const std::string& name) {
  if (v < 0 || v > 100) WrongValue(name);
  return v;
}

// A colour as the colour streams write it: a number read as a name or a number.
template <class T>
TStoredProperty StoredColor(std::string name, TColor def, StoredGet<T, TColor> get, StoredSet<T, TColor> set) {
  TStoredProperty p = Stored<T, TColor>(std::move(name), def, std::move(get), set);
  p.set = [set, name = p.name](QObject& o, const NativeValue& value, TStoredReading&) {
    set(dynamic_cast<T&>(o), ColorFromNative(value, name));
  };
  return p;
}

// The classes of series and of their functions, and of the chart tools, each with
// the properties its class adds.
void AddSeriesStoredClasses(std::vector<StoredClass>& out);
void AddToolStoredClasses(std::vector<StoredClass>& out);

}  // namespace tarv::chart::stored
