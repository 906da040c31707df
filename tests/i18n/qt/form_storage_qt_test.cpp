// The form storage on a Qt window: the placement goes to the settings store when
// the window goes, and comes back when the next one is loaded.
#include <gtest/gtest.h>

#include <QSettings>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

#include "i18n/qt/form_storage_qt.h"
#include "i18n/qt/test_mode_qt.h"
#include "platform/qt/user_settings.h"

namespace tarv {
namespace {

// The system store in a folder of the test's own.
class QtFormStorageTest : public ::testing::Test {
 protected:
  // QSettings::setPath affects settings objects made after the call, so the redirect has to stand
  // before a test builds its first form. The system scope alone is moved here; the user scope
  // keeps its usual place.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.path());
  }
  QTemporaryDir dir;
};

// The caller owns the window and merely borrows the storage: no test deletes the pointer written
// to *storage, and it must not be used once its form is gone. The 40, 50, 320, 240 set here is the
// designed placement that later checks compare against.
std::unique_ptr<QWidget> FormWithStorage(TMyHKeyType root, const std::string& subKey, QtFormStorage** storage) {
  auto form = std::make_unique<QWidget>();
  form->setGeometry(40, 50, 320, 240);
  *storage = new QtFormStorage(form.get());
  (*storage)->Storage().SetRegRootKey(root);
  (*storage)->Storage().SetSubKey(subKey);
  return form;
}

TEST_F(QtFormStorageTest, ThePlacementOfAClosedWindowReturnsWithTheNextOne) {
  // The three roots share one subkey and must not overwrite each other. As checked below, the
  // current-user root lands in the user store under the plain path, HKEY_USERS in the same store
  // under a prefix with its name, and the local-machine root in the system store.
  for (TMyHKeyType root : {trHKEY_CURRENT_USER, trHKEY_LOCAL_MACHINE, trHKEY_USERS}) {
    QtFormStorage* storage = nullptr;
    auto form = FormWithStorage(root, "Software\\Tarv\\Placement", &storage);
    // This differs in all four numbers from the designed placement, so finding it again proves a
    // restore and not a leftover default.
    form->setGeometry(70, 80, 410, 330);
    // Destroying the window is what saves, as nothing else here asks for it.
    form.reset();

    auto next = FormWithStorage(root, "Software\\Tarv\\Placement", &storage);
    // The pointer now belongs to the second form. Making the storage does not restore anything
    // yet; Loaded does.
    storage->Loaded();
    EXPECT_EQ(next->geometry(), QRect(70, 80, 410, 330)) << root;
    EXPECT_EQ(next->windowState(), Qt::WindowNoState);
  }
  QSettings user(QSettings::NativeFormat, QSettings::UserScope, QString::fromLatin1(kOrganizationName),
                 QString::fromLatin1(kApplicationName));
  EXPECT_EQ(user.value("Software/Tarv/Placement/State").toString(), "Normal");
  EXPECT_EQ(user.value("HKEY_USERS/Software/Tarv/Placement/Width").toInt(), 410);
  QSettings system(QSettings::NativeFormat, QSettings::SystemScope, QString::fromLatin1(kOrganizationName),
                   QString::fromLatin1(kApplicationName));
  EXPECT_EQ(system.value("Software/Tarv/Placement/Left").toInt(), 70);
}

TEST_F(QtFormStorageTest, AMaximizedWindowComesBackMaximizedOverItsNormalPlacement) {
  QtFormStorage* storage = nullptr;
  auto form = FormWithStorage(trHKEY_LOCAL_MACHINE, "Maximized", &storage);
  form.reset();  // normal: 40, 50, 320, 240
  form = FormWithStorage(trHKEY_LOCAL_MACHINE, "Maximized", &storage);
  form->setWindowState(Qt::WindowMaximized);
  form.reset();

  auto next = FormWithStorage(trHKEY_LOCAL_MACHINE, "Maximized", &storage);
  // A placement found nowhere in the store, so the 40, 50, 320, 240 seen after leaving the
  // maximized state must come from there.
  next->setGeometry(1, 2, 30, 40);
  storage->Loaded();
  EXPECT_TRUE(next->windowState() & Qt::WindowMaximized);
  next->setWindowState(Qt::WindowNoState);
  EXPECT_EQ(next->geometry(), QRect(40, 50, 320, 240));
}

TEST_F(QtFormStorageTest, NothingStoredLeavesTheWindowAsDesigned) {
  QtFormStorage* storage = nullptr;
  auto form = FormWithStorage(trHKEY_CURRENT_USER, "Never\\Saved", &storage);
  storage->Loaded();
  EXPECT_EQ(form->geometry(), QRect(40, 50, 320, 240));
  // The form goes out of scope next, which in the tests above is the moment of saving, so the
  // storage is made inactive first.
  storage->Storage().SetActive(false);
}

TEST_F(QtFormStorageTest, OnlyAWindowOwnsOne) {
  QWidget form;
  QWidget* child = new QWidget(&form);
  // Braces are needed: with parentheses this statement would declare a variable named child
  // instead of constructing a storage from it.
  EXPECT_THROW(QtFormStorage{child}, std::invalid_argument);
  EXPECT_THROW(QtFormStorage{nullptr}, std::invalid_argument);
}

TEST(ScreenTestMode, ExpandWidthMeasuresInTheScreenFont) {
  const TextMeasurer measure = ScreenTextMeasurer();
  EXPECT_GT(measure("ABC"), 0);
  const std::string wide = ExpandWidthText("Сет измерений", 100, '*', measure);
  EXPECT_GE(measure(wide), 2 * measure("Сет измерений"));
  std::string letters = wide;
  // Removing single bytes is fine in UTF-8, where an ASCII '*' never occurs inside a Cyrillic
  // letter. What is left shows that the text is put in capitals as well as padded.
  std::erase(letters, '*');
  EXPECT_EQ(letters, "СЕТ ИЗМЕРЕНИЙ");
}

}  // namespace
}  // namespace tarv
