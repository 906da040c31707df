// Translation files of 10,000 entries: loading, saving and merging them, and
// building the string index of 10,000 free strings.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "fake_host.h"
#include "i18n/translator.h"
#include "platform/cp1251.h"
#include "platform/file_io.h"

namespace {

using tarv::StringList;
using tarv::testing::Entry;
using tarv::testing::FakeWindow;

// Times a translator's file and index work at one fixed size, so the figures can be compared with
// one another. The file and stream benchmarks each build their own LargeWindow before the timed
// loop, then save, load or merge through its translator; the index benchmark fills the strings
// section of an empty window instead. Files go to the temporary directory and are removed once the
// loop ends.
constexpr int kEntries = 10000;

// A window with 10,000 labels and a caption entry for each.
struct LargeWindow {
  LargeWindow() {
    for (int i = 0; i < kEntries; ++i) window.AddControl("Label" + std::to_string(i));
    t = tarv::LoadStoredTranslator(window, nullptr);
    StringList captions;
    for (int i = 0; i < kEntries; ++i) {
      const std::string n = std::to_string(i);
      captions.push_back(Entry({"Label" + n, "Метка номер " + n, "Label number " + n}));
    }
    *t->GetSectionList(tarv::stCaptions) = captions;
  }
  // Declared before t so that it is destroyed after it: the translator is created from this
  // window.
  FakeWindow window;
  std::unique_ptr<tarv::TtrLang> t;
};

// The process id in the name keeps two runs at the same time from writing to each other's files.
std::filesystem::path Scratch(const char* name) {
  return std::filesystem::temp_directory_path() / (std::string("tarv_bench_") + std::to_string(::getpid()) + name);
}

void BM_SaveAllFile(benchmark::State& state) {
  LargeWindow w;
  const auto path = Scratch("_save.lng");
  for (auto _ : state) {
    // Each pass then creates the file afresh. The removal is part of the measured time; on the
    // first pass there may be nothing to remove, which is no error.
    std::filesystem::remove(path);
    w.t->SaveAllFile(path, "~!@#");
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_SaveAllFile)->Unit(benchmark::kMillisecond);

void BM_LoadAllFile(benchmark::State& state) {
  LargeWindow w;
  const auto path = Scratch("_load.lng");
  w.t->SaveAllFile(path, "~!@#");
  for (auto _ : state) w.t->LoadAllFile(path, true);
  std::filesystem::remove(path);
}
BENCHMARK(BM_LoadAllFile)->Unit(benchmark::kMillisecond);

// Half the file's keys are new, the other half replace entries; the file's
// languages come in the other order.
void BM_MergeAllFromFile(benchmark::State& state) {
  LargeWindow w;
  std::string text = "[Language names - for internal use only!]\r\nLanguage_1=Language N2\r\n"
                     "Language_2=Language N1\r\n[Captions]\r\n";
  // Runs from 5000 to 14999: Label5000 to Label9999 are already in the window, Label10000 to
  // Label14999 are not.
  for (int i = kEntries / 2; i < kEntries + kEntries / 2; ++i) {
    const std::string n = std::to_string(i);
    text += "TForm2.Label" + n + "=Caption " + n + "~!@#Подпись " + n + "~!@#\r\n";
  }
  const auto path = Scratch("_merge.lng");
  if (!tarv::WriteFileAtomic(path, tarv::Utf8ToCp1251(text)).ok()) state.SkipWithError("cannot write");
  // The merge changes this list, so each pass starts from a copy; otherwise the second pass would
  // find no new keys.
  const StringList original = *w.t->GetSectionList(tarv::stCaptions);
  for (auto _ : state) {
    state.PauseTiming();
    *w.t->GetSectionList(tarv::stCaptions) = original;
    state.ResumeTiming();
    w.t->LoadAllFromFile(path);
  }
  std::filesystem::remove(path);
}
BENCHMARK(BM_MergeAllFromFile)->Unit(benchmark::kMillisecond);

void BM_MergeAllStream(benchmark::State& state) {
  LargeWindow w;
  std::string stream;
  w.t->SaveAllStream(stream, "~!@#");
  for (auto _ : state) w.t->MergeAllStream(stream);
}
BENCHMARK(BM_MergeAllStream)->Unit(benchmark::kMillisecond);

void BM_BuildStringIndex(benchmark::State& state) {
  FakeWindow window;
  auto t = tarv::LoadStoredTranslator(window, nullptr);
  StringList strings;
  // 7919 shares no factor with 10000, so each number from 0 to 9999 comes up exactly once: i = 1
  // gives Key7919, 2 gives Key5838, 3 gives KEY3757. The largest product, about 79 million, fits
  // an int.
  for (int i = 0; i < kEntries; ++i) {
    // Keys in no order, differing in letter case here and there.
    const std::string n = std::to_string((i * 7919) % kEntries);
    strings.push_back(Entry({(i % 3 ? "Key" : "KEY") + n, "Текст " + n, "Text " + n}));
  }
  *t->GetSectionList(tarv::stStrings) = strings;
  t->SetHandleResourceStrings(true);
  for (auto _ : state) t->RebuildStringIndexes();
}
BENCHMARK(BM_BuildStringIndex)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
