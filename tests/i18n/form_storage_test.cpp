// The form storage: what it writes when its window goes, and what it restores.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>

#include "i18n/form_storage.h"

namespace tarv {
namespace {

// Logs the name of each setter as it is called, so tests can check the order of restoring as well
// as the final values.
struct FakePlacementWindow : PlacementWindow {
  int Left() const override { return left; }
  int Top() const override { return top; }
  int Width() const override { return width; }
  int Height() const override { return height; }
  TWindowState WindowState() const override { return state; }
  void SetLeft(int v) override { left = v, calls.push_back("Left"); }
  void SetTop(int v) override { top = v, calls.push_back("Top"); }
  void SetWidth(int v) override { width = v, calls.push_back("Width"); }
  void SetHeight(int v) override { height = v, calls.push_back("Height"); }
  void SetWindowState(TWindowState s) override { state = s, calls.push_back("State"); }

  // Four different values, so a mix-up between two of them would show. The restoring tests expect
  // exactly these when nothing may change.
  int left = 10, top = 20, width = 300, height = 200;
  TWindowState state = TWindowState::wsNormal;
  std::vector<std::string> calls;
};

// The keys of a store by root and sub-key, each a map of values.
struct FakeRegistry {
  struct Key {
    std::map<std::string, std::string> strings;
    std::map<std::string, int> integers;
  };
  class Opened : public PlacementStore {
   public:
    // Refers to the key inside the registry's map. Map entries do not move when others are added,
    // so the reference holds while further keys are opened.
    Opened(FakeRegistry& r, Key& k) : r_(r), k_(k) {}
    std::optional<std::string> ReadString(const std::string& name) override {
      // Affects string reads alone; integers can still be read, so a failing store is noticed when
      // the state is read.
      if (r_.failReads) throw std::runtime_error("registry error");
      auto i = k_.strings.find(name);
      // A missing value gives nullopt, while a stored empty string is returned as such; the tests
      // treat these as two cases.
      return i == k_.strings.end() ? std::nullopt : std::optional(i->second);
    }
    std::optional<int> ReadInteger(const std::string& name) override {
      auto i = k_.integers.find(name);
      return i == k_.integers.end() ? std::nullopt : std::optional(i->second);
    }
    void WriteString(const std::string& name, const std::string& value) override {
      if (r_.failWrites) throw std::runtime_error("access denied");
      k_.strings[name] = value;
    }
    // Not subject to failWrites: a refused save is simulated by the string write.
    void WriteInteger(const std::string& name, int value) override { k_.integers[name] = value; }

   private:
    FakeRegistry& r_;
    Key& k_;
  };
  // The returned function captures this registry, which must therefore outlive each storage that
  // uses it.
  PlacementStoreOpener Opener() {
    return [this](TMyHKeyType root, const std::string& subKey) -> std::unique_ptr<PlacementStore> {
      // Indexing creates the key if it is missing, so opening succeeds for any root and sub-key,
      // and a new key simply has no values.
      return std::make_unique<Opened>(*this, keys[{root, subKey}]);
    };
  }
  Key& At(TMyHKeyType root, const std::string& subKey) { return keys[{root, subKey}]; }

  std::map<std::pair<TMyHKeyType, std::string>, Key> keys;
  bool failReads = false;
  bool failWrites = false;
};

TEST(FormStorage, RootKeysAreThePredefinedHandles) {
  EXPECT_EQ(RootKeyHandle(trHKEY_CURRENT_USER), 0x80000001u);
  EXPECT_EQ(RootKeyHandle(trHKEY_CLASSES_ROOT), 0x80000000u);
  EXPECT_EQ(RootKeyHandle(trHKEY_LOCAL_MACHINE), 0x80000002u);
  EXPECT_EQ(RootKeyHandle(trHKEY_USERS), 0x80000003u);
  EXPECT_EQ(RootKeyHandle(trHKEY_CURRENT_CONFIG), 0x80000005u);
  EXPECT_EQ(RootKeyHandle(trHKEY_DYN_DATA), 0x80000006u);
}

TEST(FormStorage, ANormalWindowSavesItsPlacementAMaximizedOneOnlyItsState) {
  FakeRegistry r;
  FakePlacementWindow w;
  TtrFormStorage s(w, r.Opener());
  s.SetSubKey("Software\\Tarv\\Form2");
  ASSERT_TRUE(s.Save());
  // The reference stays good over the later saves, which write into this same map entry.
  FakeRegistry::Key& key = r.At(trHKEY_CURRENT_USER, "Software\\Tarv\\Form2");
  EXPECT_EQ(key.strings["State"], "Normal");
  // Comparing the whole map also shows that no other integers were written.
  EXPECT_EQ(key.integers, (std::map<std::string, int>{{"Height", 200}, {"Left", 10}, {"Top", 20}, {"Width", 300}}));

  w.state = TWindowState::wsMaximized;
  // Moves the window away from the saved 10, so that saving the position while maximized would be
  // visible in the key.
  w.left = 0;
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(key.strings["State"], "Maximized");
  EXPECT_EQ(key.integers["Left"], 10) << "the normal placement stays";
  w.state = TWindowState::wsMinimized;
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(key.strings["State"], "Minimized");

  s.SetRegRootKey(trHKEY_LOCAL_MACHINE);
  // An inactive storage reports success and writes nothing. At creates the key when asked, so the
  // check looks for missing values and not for a missing key.
  s.SetActive(false);
  ASSERT_TRUE(s.Save());
  EXPECT_TRUE(r.At(trHKEY_LOCAL_MACHINE, "Software\\Tarv\\Form2").strings.empty());
  s.SetActive(true);
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(r.At(trHKEY_LOCAL_MACHINE, "Software\\Tarv\\Form2").strings["State"], "Minimized");
}

// Both ways of failing, a write that throws and an opener that throws, have to end as a false
// result without an exception leaving Save.
TEST(FormStorage, ARefusedSaveIsReportedToTheCallerOnly) {
  FakeRegistry r;
  r.failWrites = true;
  FakePlacementWindow w;
  TtrFormStorage s(w, r.Opener());
  EXPECT_FALSE(s.Save());
  TtrFormStorage unopened(w, [](TMyHKeyType, const std::string&) -> std::unique_ptr<PlacementStore> {
    throw std::runtime_error("cannot open");
  });
  EXPECT_FALSE(unopened.Save());
}

TEST(FormStorage, MaximizedRestoresPositionAndSizeThenMaximizes) {
  FakeRegistry r;
  // The empty sub-key under the current user is what a storage uses before SetSubKey or
  // SetRegRootKey is called, as the temporary one below does.
  FakeRegistry::Key& key = r.At(trHKEY_CURRENT_USER, "");
  key.strings["State"] = "Maximized";
  key.integers = {{"Top", 1}, {"Left", 2}, {"Height", 3}, {"Width", 4}};
  FakePlacementWindow w;
  TtrFormStorage(w, r.Opener()).Restore();
  // The state has to come last, after the four placement values have been set on the window.
  EXPECT_EQ(w.calls, (std::vector<std::string>{"Top", "Left", "Height", "Width", "State"}));
  EXPECT_EQ(std::tie(w.top, w.left, w.height, w.width), std::make_tuple(1, 2, 3, 4));
  EXPECT_EQ(w.state, TWindowState::wsMaximized);
}

TEST(FormStorage, RestoringLeavesTheDesignedWindowWhenSomethingIsMissing) {
  const struct {
    const char* what;
    // With nullopt the State value is not written at all, which differs from storing an empty
    // string; both leave the window as designed.
    std::optional<std::string> state;
    bool dropWidth;  // the last value read: the others were set already
    bool failReads;
    bool active;
    // Tells which placement to expect. A state text such as "Odd" still counts as a change: the
    // placement is restored and the window ends up normal.
    bool changes;
    TWindowState expected;
  } cases[] = {
      {"no state", std::nullopt, false, false, true, false, TWindowState::wsNormal},
      {"empty state", std::string(), false, false, true, false, TWindowState::wsNormal},
      {"no width", std::string("Normal"), true, false, true, false, TWindowState::wsNormal},
      {"store fails", std::string("Normal"), false, true, true, false, TWindowState::wsNormal},
      {"inactive", std::string("Minimized"), false, false, false, false, TWindowState::wsNormal},
      {"minimized", std::string("Minimized"), false, false, true, true, TWindowState::wsMinimized},
      {"other text", std::string("Odd"), false, false, true, true, TWindowState::wsNormal},
  };
  for (const auto& c : cases) {
    FakeRegistry r;
    r.failReads = c.failReads;
    FakeRegistry::Key& key = r.At(trHKEY_CURRENT_USER, "k");
    if (c.state) key.strings["State"] = *c.state;
    key.integers = {{"Top", 1}, {"Left", 2}, {"Height", 3}, {"Width", 4}};
    // Top, Left and Height remain stored, yet the window must end with all four designed values
    // and not a mixture.
    if (c.dropWidth) key.integers.erase("Width");
    FakePlacementWindow w;
    TtrFormStorage s(w, r.Opener());
    s.SetSubKey("k");
    s.SetActive(c.active);
    s.Restore();
    // The order is top, left, height, width, so the designed window reads 20, 10, 200, 300 and the
    // stored one 1, 2, 3, 4.
    EXPECT_EQ(std::tie(w.top, w.left, w.height, w.width),
              c.changes ? std::make_tuple(1, 2, 3, 4) : std::make_tuple(20, 10, 200, 300))
        << c.what;
    EXPECT_EQ(w.state, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace tarv
