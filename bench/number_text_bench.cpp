// Parsing and formatting of a data text: 100,000 lines of 4 to 20 numbers.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "model/number_text.h"
#include "platform/long_real.h"
#include "platform/text_lines.h"

namespace {

// Makes one random text, which is then split into numbers in one benchmark and, once split,
// formatted again in another; a third converts a few fixed strings. The seed is constant, so
// repeated runs of the same build work on the same text.
std::string MakeDataText() {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> count(4, 20);
  std::uniform_int_distribution<int> kind(0, 3);
  std::uniform_real_distribution<double> value(-1000, 1000);
  std::string text;
  for (int line = 0; line < 100000; ++line) {
    int n = count(rng);
    for (int i = 0; i < n; ++i) {
      // Every third gap is a tab: a line of five numbers has spaces before the second, third and
      // fifth and a tab before the fourth.
      if (i > 0) text.push_back(i % 3 == 0 ? '\t' : ' ');
      switch (kind(rng)) {
        case 0: text += std::to_string(static_cast<int>(value(rng))); break;
        case 1: text += tarv::FloatToStrDigits(value(rng), 3, 0); break;
        case 2: tarv::AppendLongReal(text, value(rng)); break;
        default: text += tarv::FloatToStrDigits(value(rng) / 1000, 2, 1); break;
      }
    }
    text += "\r\n";
  }
  return text;
}

const std::string& DataText() {
  // Built on the first call and shared afterwards; callers fetch it before their timed loop.
  static const std::string text = MakeDataText();
  return text;
}

void BM_ParseDataText(benchmark::State& state) {
  const std::string& text = DataText();
  tarv::arofdoubleM values;
  std::size_t total = 0;
  for (auto _ : state) {
    tarv::LineReader reader(text);
    std::string_view line;
    while (reader.Next(line)) {
      tarv::SplitFloats(line, 0, values);
      total += values.size();
    }
  }
  benchmark::DoNotOptimize(total);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseDataText)->Unit(benchmark::kMillisecond);

void BM_FormatDataText(benchmark::State& state) {
  const std::string& text = DataText();
  std::vector<tarv::arofdoubleM> rows;
  tarv::LineReader reader(text);
  std::string_view line;
  // Splitting happens outside the timed loop, leaving only the formatting to be measured.
  while (reader.Next(line)) {
    rows.emplace_back();
    tarv::SplitFloats(line, 0, rows.back());
  }
  std::size_t bytes = 0;
  for (auto _ : state) {
    std::string out;
    // The input's length serves as an estimate that spares regrowth; a longer output still fits,
    // as the string grows.
    out.reserve(text.size());
    for (const auto& row : rows) {
      for (std::size_t i = 0; i < row.size(); ++i) {
        if (i > 0) out.push_back(' ');
        tarv::AppendFloatDigits(out, row[i], 3, 1);
      }
      out += "\r\n";
    }
    // The rate counts output bytes, not input; the rows never change, so the last pass's size
    // holds for all passes.
    bytes = out.size();
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_FormatDataText)->Unit(benchmark::kMillisecond);

void BM_StrToFloatChecked(benchmark::State& state) {
  const char* texts[] = {"1.50000000000000E+0000", "-2,5", "12345.678", "0.001", "*", "7"};
  double sum = 0;
  for (auto _ : state) {
    for (const char* t : texts) sum += tarv::StrToFloatChecked(t);
  }
  benchmark::DoNotOptimize(sum);
  // The 6 is the length of texts and must change with it.
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 6));
}
BENCHMARK(BM_StrToFloatChecked);

}  // namespace

BENCHMARK_MAIN();
