/*
 * Checks a factory that maps a form class to the class to create in its place, and the modal
 * showing of a form. Entries go by the class name without its namespace and in any letter case, so
 * the small forms declared here include two whose names differ only in case. Registering fills an
 * entry, and both lookup and creation read it. Each factory test builds its own factory, so no
 * registration carries over to the next.
 */
#include "widgets/form_factory.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTimer>
#include <stdexcept>

namespace tarv {
namespace testing_forms {

// Q_OBJECT gives the class a staticMetaObject of its own, which is what the factory takes to
// identify it. QMetaObject can construct only through constructors marked Q_INVOKABLE, so the
// forms the factory makes need that mark.
class TBaseForm : public TabcForm {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TBaseForm(QObject* owner = nullptr) : TabcForm(owner) {}
};

class TDerivedForm : public TBaseForm {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TDerivedForm(QObject* owner = nullptr) : TBaseForm(owner) {}
};

class TOtherForm : public TabcForm {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TOtherForm(QObject* owner = nullptr) : TabcForm(owner) {}
};

// The same name as the base in another letter case, in another namespace.
namespace other {
class TBASEFORM : public TabcForm {
  Q_OBJECT
 public:
  Q_INVOKABLE explicit TBASEFORM(QObject* owner = nullptr) : TabcForm(owner) {}
};
}  // namespace other

}  // namespace testing_forms

namespace {

using namespace testing_forms;

TEST(FormFactory, ClassNamesLeaveTheirNamespaceOut) {
  // Qt's own class name includes the namespaces, as in tarv::testing_forms::TDerivedForm, so
  // everything up to the last "::" has to go.
  EXPECT_EQ(TabcForm::ClassNameOf(TDerivedForm::staticMetaObject), "TDerivedForm");
  EXPECT_EQ(TabcForm::ClassNameOf(other::TBASEFORM::staticMetaObject), "TBASEFORM");
}

TEST(FormFactory, TheSecondRegistrationOfABaseIsKept) {
  TabcFormFactory factory;
  EXPECT_EQ(factory.FindFormClass(TBaseForm::staticMetaObject), nullptr);
  factory.RegisterFormClass(TBaseForm::staticMetaObject);
  EXPECT_EQ(factory.FindFormClass(TBaseForm::staticMetaObject), &TBaseForm::staticMetaObject);
  factory.RegisterFormReplacement(TBaseForm::staticMetaObject, TDerivedForm::staticMetaObject);
  EXPECT_EQ(factory.FindFormClass(TBaseForm::staticMetaObject), &TDerivedForm::staticMetaObject);
  // A name in another letter case finds the entry.
  EXPECT_EQ(factory.FindFormClass(other::TBASEFORM::staticMetaObject), &TDerivedForm::staticMetaObject);
  // Unregistering goes by the same key as lookup, so the class of the other namespace removes the
  // entry made for TBaseForm.
  factory.UnregisterFormClass(other::TBASEFORM::staticMetaObject);
  EXPECT_EQ(factory.FindFormClass(TBaseForm::staticMetaObject), nullptr);
  factory.UnregisterFormClass(TBaseForm::staticMetaObject);  // nothing to do
}

TEST(FormFactory, AClassThatDoesNotInheritIsRefusedAndChangesNothing) {
  TabcFormFactory factory;
  factory.RegisterFormClass(TBaseForm::staticMetaObject);
  const std::pair<const QMetaObject*, const char*> cases[] = {
      {&TOtherForm::staticMetaObject, "Form Factory error: TOtherForm does not inherit from TBaseForm"},
      {&TabcForm::staticMetaObject, "Form Factory error: TabcForm does not inherit from TBaseForm"},
  };
  // One case is a sibling of the base, the other its ancestor: being related is not enough, the
  // replacement has to descend from the base. The lookup after each exception shows that the old
  // entry survives.
  for (const auto& [replacement, message] : cases) {
    try {
      factory.RegisterFormReplacement(TBaseForm::staticMetaObject, *replacement);
      ADD_FAILURE() << message;
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), message);
    }
    EXPECT_EQ(factory.FindFormClass(TBaseForm::staticMetaObject), &TBaseForm::staticMetaObject);
  }
}

TEST(FormFactory, MakesTheRegisteredClassOwnedByTheComponent) {
  TabcFormFactory factory;
  auto owner = std::make_unique<QObject>();
  EXPECT_EQ(factory.CreateFactoryForm(TBaseForm::staticMetaObject, owner.get()), nullptr);  // never registered
  factory.RegisterFormReplacement(TBaseForm::staticMetaObject, TDerivedForm::staticMetaObject);
  QPointer<TabcForm> form = factory.CreateFactoryForm(TBaseForm::staticMetaObject, owner.get());
  ASSERT_TRUE(form);
  EXPECT_NE(qobject_cast<TDerivedForm*>(form.data()), nullptr);
  EXPECT_EQ(form->Owner(), owner.get());
  owner.reset();
  EXPECT_TRUE(form.isNull());  // went with its owner
}

TEST(FormFactory, ShowModalReturnsTheResultWhenTheFormHides) {
  TBaseForm form;
  // ShowModal does not return until the form hides, so the checks are queued beforehand and run
  // from inside it. The result is set before hide, since hiding is what lets ShowModal return it.
  QTimer::singleShot(0, &form, [&form] {
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowModality(), Qt::ApplicationModal);
    form.SetModalResult(2);
    form.hide();
  });
  EXPECT_EQ(form.ShowModal(), 2);
  EXPECT_EQ(form.windowModality(), Qt::NonModal);
}

}  // namespace
}  // namespace tarv

#include "form_factory_test.moc"
