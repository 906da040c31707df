// Extended items on a Qt window: any Q_PROPERTY by name, its text converted to
// the property's type.
#include <gtest/gtest.h>

#include <QDoubleSpinBox>
#include <QFrame>
#include <QLabel>
#include <QWidget>

#include "i18n/qt/qt_host.h"

namespace tarv {
namespace {

// A window with three named children and a translator working on it. The parts refer to one
// another, so the order of the members matters: they are destroyed from the last to the first, the
// translator before the host and the host before the window. The children belong to the window.
struct ExtendedQtWindow {
  ExtendedQtWindow() {
    window.setObjectName("Form5");
    frame = new QFrame(&window);
    frame->setObjectName("Frame1");
    label = new QLabel("x", &window);
    label->setObjectName("Label1");
    spin = new QDoubleSpinBox(&window);
    spin->setObjectName("Spin1");
    t = LoadStoredTranslator(host, nullptr);
  }
  QWidget window;
  QFrame* frame = nullptr;
  QLabel* label = nullptr;
  QDoubleSpinBox* spin = nullptr;
  QtTranslatorHost host{&window, "TForm5"};
  std::unique_ptr<TtrLang> t;
};

TEST(ExtendedQt, PropertiesOfEveryTypeTakeTheirTexts) {
  // An identifier is the object's name and the property's name joined by a point. Enumerators go
  // by name, and flags as names separated by commas. 3000000000 is a number but does not fit an
  // int, so it is refused like "abc".
  const struct {
    const char* identifier;
    const char* text;
    bool written;
  } cases[] = {
      {"Frame1.frameShape", "Box", true},     {"Frame1.frameShape", "Round", false},
      {"Frame1.lineWidth", "3", true},        {"Frame1.lineWidth", "abc", false},
      {"Frame1.lineWidth", "3000000000", false}, {"Frame1.enabled", "false", true},
      {"Frame1.enabled", "Maybe", false},     {"Label1.alignment", "AlignRight,AlignBottom", true},
      {"Label1.alignment", "AlignNowhere", false}, {"Label1.toolTip", "Tip", true},
      {"Spin1.value", "2.5", true},           {"Spin1.value", "two", false},
      {"Frame1.noSuchProperty", "1", false},
  };
  for (const auto& c : cases) {
    ExtendedQtWindow w;
    EXPECT_EQ(w.t->SetExtendedPropertyText(c.identifier, c.text), c.written) << c.identifier << ' ' << c.text;
    // True while each property still has the value Qt gives a new widget. The accepted texts
    // differ from these values, so a written text has to make this false, and a refused one must
    // leave it true.
    const bool defaults = w.frame->frameShape() == QFrame::NoFrame && w.frame->lineWidth() == 1 &&
                          w.frame->isEnabled() && w.label->alignment() == (Qt::AlignLeft | Qt::AlignVCenter) &&
                          w.label->toolTip().isEmpty() && w.spin->value() == 0.0;
    EXPECT_EQ(defaults, !c.written) << c.identifier << ' ' << c.text;
  }
  // The loop shows that something changed; here the accepted texts go to one window and the values
  // themselves are compared. "False" is taken as well as "false" above.
  ExtendedQtWindow w;
  w.t->SetExtendedPropertyText("Frame1.frameShape", "Box");
  w.t->SetExtendedPropertyText("Frame1.lineWidth", "3");
  w.t->SetExtendedPropertyText("Frame1.enabled", "False");
  w.t->SetExtendedPropertyText("Label1.alignment", "AlignRight,AlignBottom");
  w.t->SetExtendedPropertyText("Label1.toolTip", "Tip");
  w.t->SetExtendedPropertyText("Spin1.value", "2.5");
  EXPECT_EQ(w.frame->frameShape(), QFrame::Box);
  EXPECT_EQ(w.frame->lineWidth(), 3);
  EXPECT_FALSE(w.frame->isEnabled());
  EXPECT_EQ(w.label->alignment(), Qt::AlignRight | Qt::AlignBottom);
  EXPECT_EQ(w.label->toolTip(), "Tip");
  EXPECT_EQ(w.spin->value(), 2.5);
}

TEST(ExtendedQt, ValuesReadBackAsTheTextsTheyTake) {
  ExtendedQtWindow w;
  w.frame->setFrameShape(QFrame::Box);
  w.frame->setLineWidth(3);
  w.frame->setEnabled(false);
  w.label->setToolTip("Tip");
  const std::pair<const char*, const char*> exact[] = {{"Frame1.frameShape", "Box"}, {"Frame1.lineWidth", "3"},
                                                       {"Frame1.enabled", "False"}, {"Label1.toolTip", "Tip"}};
  for (const auto& [identifier, text] : exact) EXPECT_EQ(w.t->GetExtendedPropertyText(identifier), text) << identifier;
  // An unknown property gives no value at all, which differs from a property whose text is empty.
  EXPECT_FALSE(w.t->GetExtendedPropertyText("Frame1.noSuchProperty"));

  // Flags and numbers in the locale's format go back unchanged.
  w.label->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  w.spin->setValue(2.5);
  // A second window with default values takes the texts read from the first. This checks the way
  // there and back without fixing how flags or decimals are spelled.
  ExtendedQtWindow other;
  for (const char* identifier : {"Label1.alignment", "Spin1.value"}) {
    const std::optional<std::string> text = w.t->GetExtendedPropertyText(identifier);
    // Stops the test here if there is no text, as the next line dereferences it.
    ASSERT_TRUE(text) << identifier;
    EXPECT_TRUE(other.t->SetExtendedPropertyText(identifier, *text)) << identifier << ' ' << *text;
  }
  EXPECT_EQ(other.label->alignment(), Qt::AlignRight | Qt::AlignBottom);
  EXPECT_EQ(other.spin->value(), 2.5);
}

TEST(ExtendedQt, AnItemFollowsTheLanguage) {
  ExtendedQtWindow w;
  TtrExtendedItem& item = w.t->ExtendedTranslations().Add();
  item.Identifier = "Frame1.enabled";
  item.PropertyType = tkEnumeration;
  // One text per language, each closed by \1: "True" for language 1 and "False" for language 2.
  item.Values = "True\1False\1";
  w.t->SetActiveLanguage(2);
  EXPECT_FALSE(w.frame->isEnabled());
  // Going back writes language 1's text again, so the frame is enabled by the item's own value.
  w.t->SetActiveLanguage(1);
  EXPECT_TRUE(w.frame->isEnabled());
}

}  // namespace
}  // namespace tarv
