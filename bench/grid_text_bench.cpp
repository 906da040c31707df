// Grid text rules over 100,000 cells: wildcard filters with ten stars, number kinds
// and number cleaning.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "grid/core/filter_match.h"
#include "grid/core/text_values.h"

namespace {

constexpr int kTexts = 100000;

// The texts are built once, at the first call, and live until the program ends, so the reference
// stays valid and both pattern benchmarks search the same strings. Callers fetch them before their
// timed loop, which keeps the building out of the figures.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937 rng(27);
    std::uniform_int_distribution<int> letter(0, 25);
    std::vector<std::string> v(kTexts);
    for (std::string& t : v) {
      // Each text is 100 letters from a to z, with no capitals, digits or spaces.
      for (int i = 0; i < 100; ++i) t.push_back(static_cast<char>('a' + letter(rng)));
    }
    return v;
  }();
  return texts;
}

const std::vector<std::string>& NumberTexts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937 rng(28);
    std::uniform_int_distribution<int> kind(0, 4);
    std::uniform_real_distribution<double> value(-1e6, 1e6);
    std::vector<std::string> v(kTexts);
    for (std::string& t : v) {
      const double x = value(rng);
      // Five equally likely shapes. For x = -1234.5 they are "-1234", "-1234.500000",
      // "(-1234.500000)", "USD -1234" and "n/a -1234.500000"; the casts drop the fraction.
      switch (kind(rng)) {
        case 0: t = std::to_string(static_cast<long long>(x)); break;
        case 1: t = std::to_string(x); break;
        case 2: t = "(" + std::to_string(x) + ")"; break;
        case 3: t = "USD " + std::to_string(static_cast<long long>(x)); break;
        default: t = "n/a " + std::to_string(x); break;
      }
    }
    return v;
  }();
  return texts;
}

// Runs one pattern over all the texts per iteration. Items are counted as texts, so the reported
// rate is matches tried per second.
void MatchAll(benchmark::State& state, const char* pattern) {
  const auto& texts = Texts();
  for (auto _ : state) {
    int matches = 0;
    for (const std::string& t : texts) matches += tarv::grid::MatchPattern(pattern, t);
    benchmark::DoNotOptimize(matches);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}

// Mostly matching: every star finds its letter early.
void BM_MatchPatternTenStars(benchmark::State& state) {
  MatchAll(state, "*e*t*a*o*i*n*s*h*r*d*");
}
BENCHMARK(BM_MatchPatternTenStars)->Unit(benchmark::kMillisecond);

// Never matching: the last letter is absent, every star has many places to try.
void BM_MatchPatternTenStarsNoMatch(benchmark::State& state) {
  // No star follows the A, so a text would have to end in it, and the generator produces
  // lower-case letters only.
  MatchAll(state, "*a*b*c*d*e*f*g*h*i*j*A");
}
BENCHMARK(BM_MatchPatternTenStarsNoMatch)->Unit(benchmark::kMillisecond);

void BM_NumberKind(benchmark::State& state) {
  const auto& texts = NumberTexts();
  for (auto _ : state) {
    int integers = 0;
    // The comparison binds tighter than +=, so each text adds 1 if it is an integer and 0
    // otherwise.
    for (const std::string& t : texts) integers += tarv::grid::NumberKind(t) == tarv::grid::nkInteger;
    benchmark::DoNotOptimize(integers);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_NumberKind)->Unit(benchmark::kMillisecond);

void BM_CleanNumberText(benchmark::State& state) {
  const auto& texts = NumberTexts();
  for (auto _ : state) {
    std::size_t bytes = 0;
    // Adding up the sizes makes use of every cleaned string, and handing the sum to DoNotOptimize
    // keeps the compiler from dropping the work.
    for (const std::string& t : texts) bytes += tarv::grid::CleanNumberText(t).size();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetItemsProcessed(state.iterations() * kTexts);
}
BENCHMARK(BM_CleanNumberText)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
