#pragma once
// What the translator sees of a window: the window itself, the components it owns
// (found by name) and their named properties. The Qt layer implements it over
// widgets; tests implement it with plain objects.
//
// Objects returned by a host stay valid until the next call of Components().
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/extended_items.h"

namespace tarv {

class TtrCustomLang;
class HostObject;
class HostFont;
class HostStrings;
class HostCollection;

// Raised by a host for a list index out of range: the translator discards it where
// it discards list errors and lets it through elsewhere.
class EListError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class PropertyKind { String, Class, Other };

// A published property of an object.
class HostProperty {
 public:
  virtual ~HostProperty() = default;
  // The name as the object spells it.
  virtual std::string Name() const = 0;
  virtual PropertyKind Kind() const = 0;
  // Type name of a class-typed property ("TFont", "TStrings"); empty otherwise.
  virtual std::string TypeName() const { return {}; }
  virtual bool Readable() const { return true; }
  virtual bool Writable() const { return true; }
  // String properties.
  virtual std::string Text() const { return {}; }
  virtual void SetText(const std::string& text) { (void)text; }
  // Class-typed properties: the object held, or null.
  virtual HostObject* Object() const { return nullptr; }

  // What the extended items write into. String properties are tkString,
  // class-typed ones tkClass; a host tells the other kinds (a Boolean is an
  // enumeration of False and True).
  virtual TTypeKind TypeKind() const {
    return Kind() == PropertyKind::String ? tkString : Kind() == PropertyKind::Class ? tkClass : tkUnknown;
  }
  // Typed writes; false, nothing changed, for a value the property refuses (an
  // enumerator or a set element it lacks, a number out of its range).
  virtual bool SetOrdinal(std::int64_t value) { (void)value; return false; }
  virtual bool SetEnumName(std::string_view name) { (void)name; return false; }
  virtual bool SetFloat(double value) { (void)value; return false; }
  // Element names separated by commas, without brackets.
  virtual bool SetSetText(std::string_view elements) { (void)elements; return false; }
  // The value as the extended items keep it (decimal numbers, an enumerator's name,
  // set elements separated by commas); none for a kind the host does not read.
  virtual std::optional<std::string> ValueText() const {
    return Kind() == PropertyKind::String ? std::optional<std::string>(Text()) : std::nullopt;
  }
};

class HostObject {
 public:
  virtual ~HostObject() = default;
  // The component name; empty for objects that are no components.
  virtual std::string Name() const { return {}; }
  virtual std::string ClassName() const = 0;
  // The published property of that name (ASCII case ignored), or null.
  virtual HostProperty* FindProperty(std::string_view name) = 0;
  // The same among properties of every kind, for the extended items.
  virtual HostProperty* FindTypedProperty(std::string_view name) { return FindProperty(name); }
  // Every published property, in declaration order: what gathering walks for string
  // lists, other strings and collections. Valid as long as FindProperty's results.
  virtual std::vector<HostProperty*> Properties() { return {}; }

  // A visual control; such a control may run an action that owns its caption and
  // hint, and may take its parent's font.
  virtual bool IsControl() const { return false; }
  virtual bool HasAction() const { return false; }
  virtual bool ParentFont() const { return false; }
  // List controls keep a selected line, memos a word-wrap switch.
  virtual bool IsListControl() const { return false; }
  virtual int ItemIndex() const { return -1; }
  virtual void SetItemIndex(int index) { (void)index; }
  virtual bool IsMemo() const { return false; }
  virtual bool WordWrap() const { return false; }
  virtual void SetWordWrap(bool on) { (void)on; }

  // What the object is, when it is one of the kinds the translator writes into.
  virtual HostFont* AsFont() { return nullptr; }
  virtual HostStrings* AsStrings() { return nullptr; }
  virtual HostCollection* AsCollection() { return nullptr; }
};

class HostFont : public HostObject {
 public:
  std::string ClassName() const override { return "TFont"; }
  HostProperty* FindProperty(std::string_view) override { return nullptr; }
  HostFont* AsFont() override { return this; }
  virtual std::string FaceName() const = 0;
  virtual void SetFaceName(const std::string& name) = 0;
  virtual int Charset() const = 0;
  virtual void SetCharset(int charset) = 0;
};

// A list of lines (the items of a combo box, the lines of a memo).
class HostStrings : public HostObject {
 public:
  std::string ClassName() const override { return "TStrings"; }
  HostProperty* FindProperty(std::string_view) override { return nullptr; }
  HostStrings* AsStrings() override { return this; }
  virtual int Count() const = 0;
  virtual std::string Get(int index) const = 0;
  virtual void Put(int index, const std::string& line) = 0;
  virtual void Add(const std::string& line) = 0;
  virtual void Delete(int index) = 0;
  // A sorted list files every line it gets; switching sorting on sorts it.
  virtual bool Sorted() const { return false; }
  virtual void SetSorted(bool on) { (void)on; }
};

class HostCollection : public HostObject {
 public:
  std::string ClassName() const override { return "TCollection"; }
  HostProperty* FindProperty(std::string_view) override { return nullptr; }
  HostCollection* AsCollection() override { return this; }
  virtual int Count() const = 0;
  // The item at a valid index.
  virtual HostObject* Item(int index) = 0;
};

// The window a translator belongs to.
class TranslatorHost {
 public:
  virtual ~TranslatorHost() = default;
  // The window itself; its class name ("TForm2") keys its own entries.
  virtual HostObject& Owner() = 0;
  // A form (as opposed to a data module): its own entries stand first in their sections.
  virtual bool OwnerIsForm() const { return true; }
  // The components the window owns, in ownership order.
  virtual std::vector<HostObject*> Components() = 0;

  // The translator the window carries (one at most).
  virtual TtrCustomLang* Translator() const = 0;
  virtual void SetTranslator(TtrCustomLang* translator) = 0;

  // The window is being edited in a designer rather than running.
  virtual bool Designing() const { return false; }

  // The screen cursor: 0 is the default cursor.
  virtual int ScreenCursor() const { return 0; }
  virtual void SetScreenCursor(int cursor) { (void)cursor; }
};

}  // namespace tarv
