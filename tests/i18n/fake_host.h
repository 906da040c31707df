/*
 * Gives the translator an in-memory form to work on, whose state tests set up and inspect through
 * public fields. A FakeWindow holds the form object and its components; each FakeObject owns its
 * properties and, through Own, the fonts, lists and collections that class properties point at
 * without owning them. The property setters all end in FakeProperty::SetText, which runs the write
 * hook and counts the write, whereas a test that assigns the value field directly bypasses both.
 * Lists and collections raise EListError for a bad index, and lists also note the conditions under
 * which they were changed.
 */
#pragma once
// A window of plain objects for the translator: components with named properties,
// fonts, line lists and collections, each recording what was written to it.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "i18n/host.h"
#include "platform/string_list.h"

namespace tarv::testing {

// Keeps any value as text and refuses, by returning false, typed values that do not fit. The
// object pointer is for class properties and is not owned.
class FakeProperty : public HostProperty {
 public:
  FakeProperty(std::string name, PropertyKind kind, std::string typeName = {}, HostObject* object = nullptr)
      : name_(std::move(name)), kind_(kind), typeName_(std::move(typeName)), object_(object) {}
  std::string Name() const override { return name_; }
  // Lets FindProperty compare names without the copy that Name returns.
  const std::string& NameRef() const { return name_; }
  PropertyKind Kind() const override { return kind_; }
  std::string TypeName() const override { return typeName_; }
  bool Readable() const override { return readable; }
  bool Writable() const override { return writable; }
  std::string Text() const override { return value; }
  void SetText(const std::string& text) override {
    // The hook runs before anything changes, so if it throws, both the value and the write count
    // stay as they were.
    if (onWrite) onWrite(text);
    value = text;
    ++writes;
  }
  HostObject* Object() const override { return object_; }
  void SetObject(HostObject* object) { object_ = object; }

  // Typed properties keep their value as text: the decimal number, the
  // enumerator, the set's element names.
  TTypeKind TypeKind() const override { return typeKind ? *typeKind : HostProperty::TypeKind(); }
  bool SetOrdinal(std::int64_t v) override {
    // A tkInteger property holds 32 bits, so 3000000000 is refused without a write. Other kinds
    // accept the full 64-bit range.
    if (typeKind == tkInteger && (v < INT32_MIN || v > INT32_MAX)) return false;
    SetText(std::to_string(v));
    return true;
  }
  // Matches without regard to ASCII case but stores the declared spelling: with the names False
  // and True, "true" is kept as "True". An unknown name writes nothing.
  bool SetEnumName(std::string_view name) override {
    for (const std::string& n : names) {
      if (SameTextAscii(n, name)) {
        SetText(n);
        return true;
      }
    }
    return false;
  }
  bool SetFloat(double v) override {
    SetText(std::to_string(v));
    return true;
  }
  // Checks the whole list before writing, so one unknown element refuses the set and leaves the
  // old value. Unlike SetEnumName, the comparison is case-sensitive, and the text is stored as it
  // was given.
  bool SetSetText(std::string_view elements) override {
    for (const std::string& e : ParseCommaText(elements)) {
      if (std::find(names.begin(), names.end(), e) == names.end()) return false;
    }
    SetText(std::string(elements));
    return true;
  }
  std::optional<std::string> ValueText() const override {
    return typeKind ? std::optional<std::string>(value) : HostProperty::ValueText();
  }
  // Empty unless AddTyped created the property. While it is empty, TypeKind and ValueText fall
  // back to the HostProperty implementations.
  std::optional<TTypeKind> typeKind;
  // Enumerators or set elements.
  StringList names;

  std::string value;
  // Counts completed SetText calls, including those made by the typed setters; a write whose hook
  // threw is not counted.
  int writes = 0;
  bool readable = true;
  bool writable = true;
  // Runs before a write; may throw to stand for a failing write.
  std::function<void(const std::string&)> onWrite;

 private:
  std::string name_;
  PropertyKind kind_;
  std::string typeName_;
  HostObject* object_;
};

class FakeObject : public HostObject {
 public:
  explicit FakeObject(std::string name = {}, std::string className = "TObject")
      : name_(std::move(name)), className_(std::move(className)) {}

  std::string Name() const override { return name_; }
  std::string ClassName() const override { return className_; }
  // Ignores ASCII case and returns the first match, or null. A second property added under the
  // same name could not be reached this way, though Properties would still list it.
  HostProperty* FindProperty(std::string_view name) override {
    for (auto& p : properties_) {
      if (p->NameRef().size() == name.size() && SameTextAscii(p->NameRef(), name)) return p.get();
    }
    return nullptr;
  }
  std::vector<HostProperty*> Properties() override {
    std::vector<HostProperty*> out;
    out.reserve(properties_.size());
    for (auto& p : properties_) out.push_back(p.get());
    return out;
  }
  bool IsControl() const override { return control; }
  bool HasAction() const override { return action; }
  bool ParentFont() const override { return parentFont; }
  bool IsListControl() const override { return listControl; }
  int ItemIndex() const override { return itemIndex; }
  void SetItemIndex(int index) override { itemIndex = index; }
  bool IsMemo() const override { return memo; }
  bool WordWrap() const override { return wordWrap; }
  void SetWordWrap(bool on) override { wordWrap = on; }

  // The returned reference stays valid when more properties are added, because each property is
  // allocated separately and the vector holds just the pointers.
  FakeProperty& AddString(const std::string& name, const std::string& value = {}) {
    auto& p = Add(std::make_unique<FakeProperty>(name, PropertyKind::String));
    p.value = value;
    return p;
  }
  FakeProperty& AddTyped(const std::string& name, TTypeKind kind, const std::string& value, StringList names = {}) {
    auto& p = Add(std::make_unique<FakeProperty>(name, PropertyKind::Other));
    p.typeKind = kind;
    p.value = value;
    p.names = std::move(names);
    return p;
  }
  // Stores the bare pointer, so the object must live as long as the property is used; passing the
  // result of Own ensures that.
  FakeProperty& AddObject(const std::string& name, const std::string& typeName, HostObject* object) {
    return Add(std::make_unique<FakeProperty>(name, PropertyKind::Class, typeName, object));
  }
  // An object this one owns (a font, a list, a collection, an item).
  template <typename T, typename... Args>
  T& Own(Args&&... args) {
    owned_.push_back(std::make_unique<T>(std::forward<Args>(args)...));
    return static_cast<T&>(*owned_.back());
  }
  // Throws for an unknown name, so a misspelt property in a test fails with a message instead of
  // dereferencing null.
  FakeProperty& Property(const std::string& name) {
    auto* p = static_cast<FakeProperty*>(FindProperty(name));
    if (!p) throw std::logic_error("no property " + name);
    return *p;
  }
  // Gives direct access to the stored text. Assigning through it skips the write hook and the
  // counter, which suits setting up a state before the translator runs.
  std::string& Text(const std::string& name) { return Property(name).value; }

  bool control = false;
  bool action = false;
  bool parentFont = false;
  bool listControl = false;
  int itemIndex = -1;
  bool memo = false;
  bool wordWrap = false;

 private:
  FakeProperty& Add(std::unique_ptr<FakeProperty> p) {
    properties_.push_back(std::move(p));
    return *properties_.back();
  }
  std::string name_;
  std::string className_;
  std::vector<std::unique_ptr<FakeProperty>> properties_;
  std::vector<std::unique_ptr<HostObject>> owned_;
};

class FakeFont : public HostFont {
 public:
  std::string FaceName() const override { return face; }
  // Counts each call, even one that sets the name the font already has, so needless writes show
  // up.
  void SetFaceName(const std::string& name) override {
    face = name;
    ++faceWrites;
  }
  int Charset() const override { return charset; }
  void SetCharset(int c) override { charset = c; }
  std::string face = "MS Sans Serif";
  int charset = 1;
  int faceWrites = 0;
};

// A line list that records how it was changed. Each change calls Touch first, so a list set to
// fail throws before any line, counter or selection is altered.
class FakeStrings : public HostStrings {
 public:
  int Count() const override { return static_cast<int>(lines.size()); }
  std::string Get(int i) const override { return lines.at(Checked(i)); }
  // Replaces the line in place without sorting again, even when the list is sorted; Add and
  // SetSorted do sort.
  void Put(int i, const std::string& line) override {
    Touch();
    lines.at(Checked(i)) = line;
    LoseSelection();
    ++puts;
  }
  // Leaves the owner's selection alone, unlike Put and Delete.
  void Add(const std::string& line) override {
    Touch();
    lines.push_back(line);
    if (sorted) std::sort(lines.begin(), lines.end());
    ++adds;
  }
  void Delete(int i) override {
    Touch();
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(Checked(i)));
    LoseSelection();
    ++deletes;
  }
  bool Sorted() const override { return sorted; }
  // Turning sorting on reorders the lines at once; turning it off keeps the order they have by
  // then.
  void SetSorted(bool on) override {
    sorted = on;
    if (on) std::sort(lines.begin(), lines.end());
  }

  StringList lines;
  bool sorted = false;
  int puts = 0;
  int adds = 0;
  int deletes = 0;
  // Whether the list was sorted, and its owner wrapping, while a line changed.
  bool sortedWhileChanging = false;
  // Not owned, and set by AddList. While it is null, neither selection nor word wrap is tracked.
  FakeObject* owner = nullptr;
  bool wrappedWhileChanging = false;
  // Every change raises this list error.
  bool failWithListError = false;

 private:
  std::size_t Checked(int i) const {
    // The test for a negative index comes before the conversion, which would turn -1 into a huge
    // unsigned number.
    if (i < 0 || i >= Count()) throw EListError("List index out of bounds");
    return static_cast<std::size_t>(i);
  }
  // A list control forgets its selected line when its lines are replaced or removed.
  void LoseSelection() {
    if (owner && owner->listControl) owner->itemIndex = -1;
  }
  void Touch() {
    if (failWithListError) throw EListError("List index out of bounds");
    // Both flags stay set once raised: a single change made while sorted or wrapping is enough,
    // however the list stands afterwards.
    sortedWhileChanging = sortedWhileChanging || sorted;
    if (owner) wrappedWhileChanging = wrappedWhileChanging || owner->wordWrap;
  }
};

class FakeCollection : public HostCollection {
 public:
  int Count() const override { return static_cast<int>(items.size()); }
  HostObject* Item(int index) override {
    if (index < 0 || index >= Count()) throw EListError("List index out of bounds");
    return items[static_cast<std::size_t>(index)].get();
  }
  // Items have no name and are reached by index. The reference stays valid as the collection
  // grows.
  FakeObject& AddItem() {
    items.push_back(std::make_unique<FakeObject>(std::string(), "TCollectionItem"));
    return *items.back();
  }
  std::vector<std::unique_ptr<FakeObject>> items;
};

// A form: its own caption, hint and font, and components added in order.
class FakeWindow : public TranslatorHost {
 public:
  explicit FakeWindow(std::string className = "TForm2", std::string name = "Form2")
      : owner_(std::move(name), std::move(className)) {
    owner_.control = true;
    owner_.AddString("Caption");
    owner_.AddString("Hint");
    // The form's font is a member of the window, not an object held by Own as the controls' fonts
    // are.
    owner_.AddObject("Font", "TFont", &ownerFont);
  }

  HostObject& Owner() override { return owner_; }
  FakeObject& window() { return owner_; }
  // Lists the components in the order they were added, without the form itself, and counts the
  // call so a test can see how often the translator walks them.
  std::vector<HostObject*> Components() override {
    ++componentsCalls;
    std::vector<HostObject*> out;
    out.reserve(components_.size());
    for (auto& c : components_) out.push_back(c.get());
    return out;
  }
  TtrCustomLang* Translator() const override { return translator_; }
  void SetTranslator(TtrCustomLang* t) override { translator_ = t; }
  bool Designing() const override { return designing; }
  int ScreenCursor() const override { return cursor; }
  void SetScreenCursor(int c) override {
    cursor = c;
    // Keeps every cursor set, in order, so a test can check that a temporary cursor was put back
    // and not just the final state.
    cursorChanges.push_back(c);
  }

  // A bare component.
  FakeObject& Add(const std::string& name, const std::string& className = "TComponent") {
    components_.push_back(std::make_unique<FakeObject>(name, className));
    return *components_.back();
  }
  // A control with a caption, a hint and its own font.
  FakeObject& AddControl(const std::string& name, const std::string& caption = {},
                         const std::string& className = "TLabel") {
    FakeObject& c = Add(name, className);
    c.control = true;
    c.AddString("Caption", caption);
    c.AddString("Hint");
    c.AddObject("Font", "TFont", &c.Own<FakeFont>());
    return c;
  }
  // The component must have a Font property that holds a FakeFont, as AddControl gives it. On a
  // component from the bare Add, the lookup throws.
  FakeFont& FontOf(FakeObject& c) { return static_cast<FakeFont&>(*c.Property("Font").Object()); }
  // A list control with items (the combo box of a form).
  FakeStrings& AddList(const std::string& name, StringList lines, int itemIndex = -1,
                       const std::string& property = "Items") {
    FakeObject& c = Add(name, "TComboBox");
    c.control = true;
    // The property name decides the kind of control: "Items" makes a list control, "Lines" a memo,
    // and any other name neither.
    c.listControl = property == "Items";
    c.memo = property == "Lines";
    c.itemIndex = itemIndex;
    auto& list = c.Own<FakeStrings>();
    list.lines = std::move(lines);
    // This link lets the list clear the control's selection and notice whether it wraps while
    // lines change.
    list.owner = &c;
    c.AddObject(property, "TStrings", &list);
    return list;
  }
  FakeCollection& AddCollection(FakeObject& c, const std::string& property, int items,
                                const std::string& itemProperty = "Text") {
    auto& coll = c.Own<FakeCollection>();
    // Each item gets one empty string property, named by itemProperty; further ones are added by
    // the test.
    for (int i = 0; i < items; ++i) coll.AddItem().AddString(itemProperty);
    c.AddObject(property, "TCollection", &coll);
    return coll;
  }
  // Destroys each component with exactly this name, so references to it become invalid. The
  // translator is not told; a test that needs that calls Notification itself.
  void Remove(const std::string& name) {
    std::erase_if(components_, [&](const auto& c) { return c->Name() == name; });
  }
  // Compares case-sensitively, unlike FindProperty, and throws if there is no such component.
  FakeObject& Component(const std::string& name) {
    for (auto& c : components_) {
      if (c->Name() == name) return *c;
    }
    throw std::logic_error("no component " + name);
  }

  FakeFont ownerFont;
  bool designing = false;
  int cursor = 0;
  std::vector<int> cursorChanges;
  int componentsCalls = 0;

 private:
  FakeObject owner_;
  std::vector<std::unique_ptr<FakeObject>> components_;
  TtrCustomLang* translator_ = nullptr;
};

// The message of what `f` raises.
inline std::string ErrorMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::exception& e) {
    // Returns a copy, since the exception and its text end with this block. Something thrown that
    // is not a std::exception passes through to the caller.
    return e.what();
  }
  return "(nothing raised)";
}

// An entry from its fields, each followed by the 01h delimiter.
inline std::string Entry(std::initializer_list<std::string> fields) {
  // The last field is delimited too, so {"a", "b"} gives a, 01h, b, 01h, and an empty field still
  // contributes its delimiter and keeps the later ones in position.
  std::string out;
  for (const std::string& f : fields) {
    out += f;
    out += '\x01';
  }
  return out;
}

}  // namespace tarv::testing
