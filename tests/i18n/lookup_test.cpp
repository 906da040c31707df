// Looking texts up by identifier, the string indexes behind it, and the program's
// resource strings.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "fake_host.h"
#include "i18n/resource_strings.h"
#include "i18n/string_index.h"
#include "i18n/translator.h"
#include "platform/cp1251.h"

namespace tarv {
namespace {

using testing::Entry;
using testing::ErrorMessage;
using testing::FakeWindow;

// ---- The index collections

// Counts the updates a sort brackets.
class CountingIndex : public TtrStringsCollection {
 public:
  int updates = 0;

 protected:
  void Update() override { ++updates; }
};

// Appends an item and fills it in place through the reference Add returns. The new item simply
// goes in where Add puts it, so the callers sort the index before they search it. Texts are
// numbered from 1 in the lookups: with {"Метка", "Label"} language 2 is "Label".
void AddItem(TtrStringsCollection& index, std::string key, StringList texts) {
  TtrStringsCollectionItem& item = index.Add();
  item.SetKey(std::move(key));
  item.Texts = std::move(texts);
}

// The lookups miss in different ways: FindByKey gives an empty text, FindByText hands the searched
// text back, and IndexOfKey gives -1. With nothing to sort, Resort does not call Update at all.
TEST(StringIndex, AnEmptyIndexFindsNothing) {
  CountingIndex index;
  index.Resort();
  EXPECT_EQ(index.updates, 0);
  EXPECT_EQ(index.FindByKey("Key", 1), "");
  // Sort id 0 orders by key; a language number orders by that language's texts, which is the order
  // FindByText searches.
  index.SetSortId(1);
  EXPECT_EQ(index.FindByText("Текст", 2), "Текст");
  EXPECT_EQ(index.IndexOfKey("Key"), -1);
}

// The bisection ended before comparing the only item of a one-item index.
TEST(StringIndex, AOneItemIndexFindsItsItem) {
  CountingIndex index;
  AddItem(index, "Label1", {"Метка", "Label"});
  index.Resort();
  EXPECT_EQ(index.updates, 1);  // bracketed all the same
  EXPECT_EQ(index.UpdateCount(), 0);
  EXPECT_EQ(index.FindByKey("LABEL1", 2), "Label");
  EXPECT_EQ(index.FindByKey("Label2", 2), "");
  // An order by key is no order by text, so the index is sorted again after the sort id changes
  // and before the search by text.
  index.SetSortId(1);
  index.Resort();
  EXPECT_EQ(index.FindByText("Метка", 2), "Label");
  EXPECT_EQ(index.FindByText("метка", 2), "метка");  // texts compare exactly
}

TEST(StringIndex, KeysSortWithTheLetterCaseOfBothAlphabetsIgnored) {
  TtrStringsCollection index;
  for (const char* key : {"Яблоко", "banana", "Apple", "яблоко", "БАНАН", "apple", "Cherry", "ёж", "Ёлка"}) {
    // The texts carry the key's own spelling, so a result shows which item was hit: "банан" comes
    // back as "en БАНАН".
    AddItem(index, key, {std::string("ru ") + key, std::string("en ") + key});
  }
  index.Resort();
  StringList keys;
  for (int i = 0; i < index.Count(); ++i) keys.push_back(index.Items(i).Key());
  // Equal keys stand together; Latin before Cyrillic.
  ASSERT_EQ(keys.size(), 9u);
  EXPECT_TRUE(SameTextAscii(keys[0], "apple") && SameTextAscii(keys[1], "apple"));
  EXPECT_EQ(keys[2], "banana");
  EXPECT_EQ(keys[3], "Cherry");
  EXPECT_EQ(keys[4], "ёж");  // by code point: Ё before А, Ж before Л
  EXPECT_EQ(keys[5], "Ёлка");
  EXPECT_EQ(keys[6], "БАНАН");
  // The two spellings of this key compare as equal, so either may come first; folding the case
  // before comparing keeps the check independent of that. The same holds for the two apples at the
  // front.
  EXPECT_EQ(UpperCaseUtf8(keys[7]), "ЯБЛОКО");
  EXPECT_EQ(UpperCaseUtf8(keys[8]), "ЯБЛОКО");
  // Of equal keys the first position is returned: 0 out of 0 and 1 here, 7 out of 7 and 8 below.
  EXPECT_EQ(index.IndexOfKey("APPLE"), 0);
  EXPECT_EQ(index.IndexOfKey("ЯБЛОКО"), 7);
  EXPECT_EQ(index.FindByKey("банан", 2), "en БАНАН");
  EXPECT_EQ(index.FindByKey("CHERRY", 1), "ru Cherry");
  // A near miss: it would stand just before "Cherry", so the bisection ends beside an item that
  // must not be taken for a match.
  EXPECT_EQ(index.FindByKey("cherries", 1), "");
}

// The bisection against a plain search, over many sizes and keys that repeat.
TEST(StringIndex, EveryKeyIsFoundAtEverySize) {
  // A fixed seed gives the same keys on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int size = 1; size <= 40; ++size) {
    TtrStringsCollection byKey;
    TtrStringsCollection byText;
    for (int i = 0; i < size; ++i) {
      // With 25 possible keys, sizes above 25 are certain to hold duplicates, while the small
      // sizes leave many keys absent; both cases are needed below.
      const std::string key = "k" + std::to_string(random() % 25);
      // Both texts derive from the key, so duplicates are alike and it does not matter which of
      // them the bisection lands on.
      AddItem(byKey, key, {"t" + key, "e" + key});
      AddItem(byText, key, {"t" + key, "e" + key});
    }
    byKey.Resort();
    byText.SetSortId(1);
    byText.Resort();
    for (int k = 0; k < 25; ++k) {
      const std::string key = "k" + std::to_string(k);
      // Presence decides what both lookups have to return. If k7 is absent, the search by key
      // gives "" and the search by text gives back "tk7".
      const bool present = byKey.IndexOfKey(key) >= 0;
      EXPECT_EQ(byKey.FindByKey(key, 2), present ? "e" + key : "") << size << ' ' << key;
      EXPECT_EQ(byText.FindByText("t" + key, 2), present ? "e" + key : "t" + key) << size << ' ' << key;
    }
    for (int i = 1; i < size; ++i) {
      // Neighbours may be equal because keys repeat, so the order is checked as "not greater"
      // rather than "less".
      EXPECT_LE(byKey.Items(i - 1).FoldedKey(), byKey.Items(i).FoldedKey());
      EXPECT_LE(byText.Items(i - 1).Text(1), byText.Items(i).Text(1));
    }
  }
}

// The sort gives the order of the plain recursive form, without its depth.
TEST(StringIndex, SortingKeepsTheOrderOfTheRecursiveForm) {
  // The id is the position at which the item was added. It tells items with equal keys apart,
  // which the key alone cannot do.
  struct Item {
    int key;
    int id;
  };
  // Derives from the collection to reach its items, so that the reference sort works on the same
  // kind of storage as the sort under test.
  class Collection : public TtrSortCollection<Item> {
   public:
    void Add(int key) { items_.push_back(std::make_unique<Item>(Item{key, Count()})); }
    std::vector<int> Ids() const {
      std::vector<int> ids;
      for (const auto& i : items_) ids.push_back(i->id);
      return ids;
    }
    // The form that recurses into the left part and loops over the right one.
    void Reference(int L, int R) {
      // Partitions the range around its middle item, recurses into L..J and then goes round again
      // with I..R. It reads a pivot before checking the range, so it must not be called for an
      // empty one.
      int I = 0;
      do {
        I = L;
        int J = R;
        // Points to the item, not to its slot: the swaps move the owning pointers between slots,
        // and the pivot has to stay the same item throughout the pass.
        const Item* pivot = items_[static_cast<std::size_t>((L + R) >> 1)].get();
        do {
          while (items_[static_cast<std::size_t>(I)]->key < pivot->key) ++I;
          while (items_[static_cast<std::size_t>(J)]->key > pivot->key) --J;
          // Equality counts too: when both indexes meet on one slot, the swap changes nothing but
          // moves them past each other, which ends the loop. Items equal to the pivot stop both
          // scans and are swapped as well, so the order of ties depends on these exact steps.
          if (I <= J) {
            std::swap(items_[static_cast<std::size_t>(I)], items_[static_cast<std::size_t>(J)]);
            ++I;
            --J;
          }
        } while (I <= J);
        if (L < J) Reference(L, J);
        L = I;
      } while (I < R);
    }
  };
  // Ties return 0, which leaves their order to the sort alone; the third parameter is not used.
  auto compare = [](const Item& a, const Item& b, const void*) { return a.key < b.key ? -1 : (a.key > b.key ? 1 : 0); };
  std::mt19937 random(11);
  for (int round = 0; round < 50; ++round) {
    Collection sorted;
    Collection reference;
    // At least one item, as Reference needs. With 20 different keys, a round of more than 20 items
    // has ties.
    const int n = 1 + static_cast<int>(random() % 300);
    for (int i = 0; i < n; ++i) {
      const int key = static_cast<int>(random() % 20);
      sorted.Add(key);
      reference.Add(key);
    }
    sorted.Sort(compare, nullptr);
    reference.Reference(0, n - 1);
    // Comparing ids instead of keys makes the order of equal items count: two correct but
    // different sorts would fail here.
    EXPECT_EQ(sorted.Ids(), reference.Ids()) << n;
  }
  // A long run of equal and of ordered keys sorts without deep calls.
  Collection large;
  // Each third item, starting with the first, gets key 5 and the others ascend: 5, 1, 2, 5, 4, 5,
  // 5, 7. Key 0 never occurs, so the smallest is 1.
  for (int i = 0; i < 200000; ++i) large.Add(i % 3 == 0 ? 5 : i);
  large.Sort(compare, nullptr);
  EXPECT_EQ(large.Items(0).key, 1);
}

TEST(StringIndex, BuiltFromTheStringsOfATranslator) {
  FakeWindow window;
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(window, nullptr);
  // Given out of order and with mixed letter case; the index has to come out as Alpha, beta, Zeta.
  // The second entry is written by hand with a single text and no closing \1.
  t->SetSectionList(stStrings, {Entry({"Zeta", "Зета", "Zeta"}), "Alpha\1Альфа", Entry({"beta", "Бета", ""})});
  const TtrStringsCollection& index = t->StringsIndex();
  ASSERT_EQ(index.Count(), 3);
  EXPECT_EQ(index.Items(0).Key(), "Alpha");
  // The language without a text is filled up with an empty one.
  EXPECT_EQ(index.Items(0).Texts, (StringList{"Альфа", ""}));
  EXPECT_EQ(index.Items(2).Key(), "Zeta");
  EXPECT_EQ(index.SortId(), 0);
  EXPECT_EQ(index.Owner(), t.get());
}

TEST(StringIndex, TheResourceLanguageIndexIsChecked) {
  FakeWindow window;
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(window, nullptr);
  EXPECT_EQ(ErrorMessage([&] { t->SetResourceLanguageIndex(3); }),
            "3 - is not a valid property value!\rValue must be within [1..2]!");
  EXPECT_EQ(ErrorMessage([&] { t->SetResourceLanguageIndex(0); }),
            "0 - is not a valid property value!\rValue must be within [1..2]!");
  // The refused values changed nothing.
  EXPECT_EQ(t->ResourceLanguageIndex(), 1);
  t->SetResourceLanguageIndex(2);
  // The index of resource strings is sorted by the texts of the resource language, so changing
  // that language changes its sort id too.
  EXPECT_EQ(t->ResourceStringsIndex().SortId(), 2);
  // Between BeginLoading and Loaded the range is not checked, and 7 is kept as it is.
  TtrLang loading(nullptr);
  loading.BeginLoading();
  loading.SetResourceLanguageIndex(7);
  EXPECT_EQ(loading.ResourceLanguageIndex(), 7);
}

// ---- Looking up

TEST(Lookup, StringsByIdentifierInAnyCase) {
  FakeWindow window;
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(window, nullptr);
  t->SetSectionList(stStrings, {Entry({"Label1", "Метка", "Label"}), Entry({"Only", "Один", ""})});
  const StringList& strings = *t->GetSectionList(stStrings);
  EXPECT_EQ(t->LookupString(strings, "label1", false), "Метка");
  t->SetActiveLanguage(2);
  EXPECT_EQ(t->LookupString(strings, "LABEL1", false), "Label");
  // The last argument decides about an empty text: false returns it as it is, true falls back to
  // the text of language 1. An unknown identifier still gives "".
  EXPECT_EQ(t->LookupString(strings, "only", false), "");
  EXPECT_EQ(t->LookupString(strings, "only", true), "Один");
  EXPECT_EQ(t->LookupString(strings, "x", true), "");
  // From here a failed lookup raises an error naming the identifier as it was passed.
  t->SetDoRaiseExceptions(true);
  EXPECT_EQ(ErrorMessage([&] { t->LookupString(strings, "x", false); }), "String identifier \"x\" not found!");
  // Lent by a dispatcher's other translators: none is linked, so nothing is found.
  t->SetOptions(loUseExtUDStrings);
  EXPECT_EQ(t->LookupString(strings, "label1", true), "");
}

TEST(Lookup, OtherListsByTheirEntries) {
  FakeWindow window;
  std::unique_ptr<TtrLang> t = LoadStoredTranslator(window, nullptr);
  // A reference to the translator's own list, so the assignment below changes what the translator
  // holds.
  StringList& dialogs = *t->GetSectionList(stDlgsCaptions);
  dialogs = {Entry({"Warning", "Внимание", "Warning"}), "Text\1первая\r\nCancel\1вторая\1", Entry({"Cancel", "Отмена"})};
  EXPECT_EQ(t->LookupString(dialogs, "WARNING", false), "Внимание");
  t->SetActiveLanguage(2);
  // A text line that starts like an entry is no entry.
  EXPECT_EQ(t->LookupString(dialogs, "cancel", false), "");
  // This is the check that tells the two apart: taking the text line for an entry would give
  // "вторая". The real entry has no text for language 2, so its first text is used.
  EXPECT_EQ(t->LookupString(dialogs, "cancel", true), "Отмена");
  t->SetDoRaiseExceptions(true);
  EXPECT_EQ(ErrorMessage([&] { t->LookupString(dialogs, "Retry", false); }), "String identifier \"Retry\" not found!");
  // Lookups in this list now go elsewhere: the entry is present and exceptions are on, yet the
  // result is a plain empty text.
  t->SetOptions(loUseExtCommonStrings);
  EXPECT_EQ(t->LookupString(dialogs, "Warning", false), "");
}

// ---- Resource strings

struct ResourceWindow {
  // Goes through the steps of loading: the properties and strings are set between BeginLoading and
  // Loaded. With handle set, the translator becomes the one for resource strings, unless another
  // already is.
  explicit ResourceWindow(bool handle = true) {
    t = std::make_unique<TtrLang>(&window);
    t->BeginLoading();
    SetStoredProperties(*t);
    t->SetHandleResourceStrings(handle);
    *t->GetSectionList(stStrings) = {Entry({"S1", "Файл не найден", "File not found"}),
                                     Entry({"S2", "Готово", ""}), Entry({"S3", "Ошибка %s: %d%%", "Error %s: %d%%"})};
    t->Loaded();
  }
  // Declared before the translator, which holds its address, so it is destroyed after it.
  FakeWindow window;
  std::unique_ptr<TtrLang> t;
};

TEST(ResourceStrings, TheFirstHandlingTranslatorTranslatesThem) {
  SetResourceString(101, "Файл не найден");
  SetResourceString(102, "Готово");
  SetResourceString(103, "Ошибка %s: %d%%");
  SetResourceString(104, "Другое");
  EXPECT_EQ(ResourceStringTranslator(), nullptr);
  {
    ResourceWindow w;
    ASSERT_EQ(ResourceStringTranslator(), w.t.get());
    ResourceWindow second;  // the first one stays
    EXPECT_EQ(ResourceStringTranslator(), w.t.get());

    // The active language is the resource language: unchanged.
    EXPECT_EQ(TranslatedLoadStr(101), "Файл не найден");
    w.t->SetActiveLanguage(2);
    // The resource's own text is the search key: it is found among the texts of the resource
    // language, and the same item's text in the active language is returned.
    EXPECT_EQ(TranslatedLoadStr(101), "File not found");
    EXPECT_EQ(TranslatedLoadResString(ResStringRec("Файл не найден")), "File not found");
    EXPECT_EQ(TranslatedLoadStr(102), "Готово");  // no translation
    EXPECT_EQ(TranslatedLoadStr(104), "Другое");  // unknown text
    EXPECT_EQ(TranslatedLoadStr(999), "");         // no such string
    // The format is translated first and filled afterwards: "Error %s: %d%%" takes x and 5, and %%
    // becomes a single percent sign.
    EXPECT_EQ(TranslatedFmtLoadStr(103, {"x", "5"}), "Error x: 5%");

    // Sorted by the English texts, the resource strings are English already.
    w.t->SetResourceLanguageIndex(2);
    EXPECT_EQ(TranslatedLoadResString(ResStringRec("File not found")), "File not found");
    w.t->SetActiveLanguage(1);
    // The direction is now reversed: English text is looked up and Russian comes out.
    EXPECT_EQ(TranslatedLoadResString(ResStringRec("File not found")), "Файл не найден");
  }
  // Both windows are gone, and the destroyed translator is no longer registered; loading falls
  // back to the plain resource text.
  EXPECT_EQ(ResourceStringTranslator(), nullptr);
  EXPECT_EQ(TranslatedLoadStr(101), "Файл не найден");
  ResourceWindow quiet(false);
  EXPECT_EQ(ResourceStringTranslator(), nullptr);
}

// ---- Entries

TEST(Entries, SetEntryTextPutsOneLanguagesText) {
  FakeWindow window;
  TtrLang t(&window);
  // Each \1 closes a text, and a language is reachable if the texts before it are closed.
  // "Key\1a\1" takes language 2 at its end and gives "Key\1a\1x", without a closing \1; "Key\1a"
  // has no closed text and stays unchanged. The key is matched in any letter case.
  const struct {
    const char* entry;
    int language;
    const char* expected;
  } cases[] = {
      {"Key\1a\1b\1", 2, "Key\1a\1x\1"}, {"Key\1a\1b\1", 1, "Key\1x\1b\1"}, {"Key\1a\1", 2, "Key\1a\1x"},
      {"Key\1a", 2, "Key\1a"},           {"key\1a\1b\1", 3, "key\1a\1b\1x"},
  };
  for (const auto& c : cases) {
    StringList list = {c.entry, "Key\1second\1"};
    t.SetEntryText(list, "x", c.language, "KEY");
    EXPECT_EQ(list[0], c.expected) << c.entry << ' ' << c.language;
    EXPECT_EQ(list[1], "Key\1second\1");  // the first entry of the key only
  }
  // Without an entry of that key nothing is added.
  StringList other = {"Other\1a\1"};
  t.SetEntryText(other, "x", 1, "Key");
  EXPECT_EQ(other, (StringList{"Other\1a\1"}));
  t.SetSectionList(stStrings, {Entry({"Hello", "Привет"})});
  t.SetListEntryText(*t.GetSectionList(stStrings), "Hallo", 1, "hello");
  // The change made through the list shows in the next lookup, and the key keeps its spelling in
  // the entry.
  EXPECT_EQ(t.LookupString(*t.GetSectionList(stStrings), "Hello", false), "Hallo");
}

}  // namespace
}  // namespace tarv
