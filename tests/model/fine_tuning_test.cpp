/*
 * Checks the manual choice of receiver lengths and spacings: building the configuration for a
 * cable, ticking spacings, counting quadruples, producing protocol rows, and the texts and colours
 * of the grid. The Ref functions rebuild the same configuration by plain loops, and the fast build
 * must match them entry by entry on awkward cables. Each entry belongs to one receiver length and
 * keeps parallel lists, so one index names a spacing, its factor, its tick and its counts.
 * Building comes first, ticks select what is counted and generated, and totals move only with
 * calls that recount.
 */
#include "model/fine_tuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "model/geometry.h"
#include "model/number_text.h"
#include "model/protocol_generation.h"
#include "model/value_lists.h"
#include "support/survey_fixtures.h"

namespace tarv {
namespace {

// ---- The configuration built the literal way: every quadruple walked, spacings
// found by a scan of the list, exchange passes to sort, counts at the spacing.
struct RefQuad {
  // Indices into the cable; b is -1 when there is only one source electrode. The flag after tells
  // whether the receivers lie beyond the source or before it.
  int a, b, m, n;
  bool after;
};

// Lists the quadruples of source a for receiver length s: kind 0 has a single source A, kind 1 a
// source dipole of length s, kind 2 a receiver pair centred between A and B. A remote electrode
// may serve as a source but not as a receiver.
std::vector<RefQuad> RefQuadruples(const elecarray& e, int kind, int s, int a, bool after, bool before) {
  const int last = static_cast<int>(e.size()) - 1;
  std::vector<RefQuad> out;
  // The bounds are tested before the electrodes are read, because the loops below pass m + s
  // beyond the end and n - s below 0.
  auto receiverOk = [&](int m, int n) {
    return m >= 0 && n >= 0 && m <= last && n <= last && !e[static_cast<std::size_t>(m)].remote &&
           !e[static_cast<std::size_t>(n)].remote;
  };
  if (kind == 2) {
    // B mirrors A about the receivers: a = 0, s = 1, m = 2 gives n = 3 and b = 5. The side flags
    // are ignored, so kind 2 always reports after.
    for (int m = a + s; m <= last; ++m) {
      const int n = m + s, b = n + (m - a);
      if (b <= last && receiverOk(m, n)) out.push_back({a, b, m, n, true});
    }
    return out;
  }
  const int b = kind == 1 ? a + s : -1;
  if (kind == 1 && b > last) return out;
  // The gap is measured from the nearer source electrode and is at least s. With a = 4, s = 2 in
  // kind 1, b is 6, the first pair after is 8, 10 and the first before is 0, 2.
  const int near = kind == 1 ? b : a;
  if (after)
    for (int m = near + s; m <= last; ++m)
      if (receiverOk(m, m + s)) out.push_back({a, b, m, m + s, true});
  if (before)
    for (int n = a - s; n >= 0; --n)
      if (receiverOk(n - s, n)) out.push_back({a, b, n - s, n, false});
  return out;
}

// Spacings come from electrode numbers, not coordinates. Kind 1 measures between the two dipole
// centres, the others from A to the receiver centre: A = 1, M = 2, N = 3 gives 1.5.
double RefSpacing(const elecarray& e, int kind, const RefQuad& q) {
  auto num = [&](int i) { return e[static_cast<std::size_t>(i)].label; };
  const double receiver = (num(q.m) + num(q.n)) / 2;
  if (kind == 1) return std::fabs((num(q.a) + num(q.b)) / 2 - receiver);
  return std::fabs(num(q.a) - receiver);
}

// Uses distances in electrode numbers, so the factor holds for a spacing of 1. Kind 0 has no B and
// drops its two terms; A to M = 3 and A to N = 4 give 24 pi.
double RefFactor(const elecarray& e, int kind, const RefQuad& q) {
  auto d = [&](int i, int j) { return std::fabs(e[static_cast<std::size_t>(i)].label - e[static_cast<std::size_t>(j)].label); };
  const double pi2 = 2 * std::numbers::pi;
  if (kind == 0) return std::fabs(pi2 / (1 / d(q.a, q.m) - 1 / d(q.a, q.n)));
  return std::fabs(pi2 / (1 / d(q.a, q.m) - 1 / d(q.a, q.n) - 1 / d(q.b, q.m) + 1 / d(q.b, q.n)));
}

ardata RefBuild(const elecarray& e, int kind, bool zude64, int direction) {
  ardata out;
  const int n = static_cast<int>(e.size());
  // Direction 0 means both sides, 1 after only, 2 before only; kind 2 has no sides and goes
  // entirely into the forward counts.
  const bool after = kind == 2 || direction != 2, before = kind != 2 && direction != 1;
  // A source and two receivers at steps of s need 2s + 1 electrodes, hence the limit: 24
  // electrodes allow s up to 11.
  for (int s = 1; s <= (n - 1) / 2; ++s) {
    if (zude64 && s % 2 == 0) continue;
    mnconfig c;
    c.MnLength = s;
    for (int a = 0; a < n; ++a) {
      for (const RefQuad& q : RefQuadruples(e, kind, s, a, after, before)) {
        // The search adds a spacing it does not find, so the size has to be read before the call
        // to notice a new one.
        const std::size_t before_size = c.Spacings.size();
        const auto i = static_cast<std::size_t>(IndexOfValueAbs(c.Spacings, RefSpacing(e, kind, q), 1e-12));
        if (c.Spacings.size() > before_size) {
          // The factor comes from the first quadruple that opens the spacing; later ones within
          // the tolerance only raise the count, which makes the walking order part of the result.
          c.UnitFactors.push_back(RefFactor(e, kind, q));
          c.ForwardCounts.push_back(0);
          if (kind != 2) c.ReverseCounts.push_back(0);
        }
        ++(q.after ? c.ForwardCounts : c.ReverseCounts)[i];
      }
    }
    // A length with no valid quadruple leaves no entry, so an entry's position need not be its
    // length minus 1.
    if (c.Spacings.empty()) continue;
    // Every swap moves the spacing, factor and counts together, otherwise an index would pair one
    // spacing with another's counts. Kind 2 has no reverse counts to swap.
    for (bool swapped = true; swapped;) {
      swapped = false;
      for (std::size_t i = 0; i + 1 < c.Spacings.size(); ++i) {
        if (c.Spacings[i] > c.Spacings[i + 1]) {
          std::swap(c.Spacings[i], c.Spacings[i + 1]);
          std::swap(c.UnitFactors[i], c.UnitFactors[i + 1]);
          std::swap(c.ForwardCounts[i], c.ForwardCounts[i + 1]);
          if (kind != 2) std::swap(c.ReverseCounts[i], c.ReverseCounts[i + 1]);
          swapped = true;
        }
      }
    }
    c.Use.assign(c.Spacings.size(), 0);
    // Only the source dipole steps by its own length; the other kinds keep the initial step of
    // mnconfig.
    if (kind == 1) c.SourceStep = s;
    out.push_back(c);
  }
  return out;
}

// Counts with each entry's step, over the sides of `direction`, at the index of the
// spacing found by a scan.
void RefCount(const elecarray& e, int kind, int direction, ardata& config) {
  const bool after = kind == 2 || direction != 2, before = kind != 2 && direction != 1;
  for (auto& c : config) {
    std::fill(c.ForwardCounts.begin(), c.ForwardCounts.end(), 0);
    std::fill(c.ReverseCounts.begin(), c.ReverseCounts.end(), 0);
    // Unlike RefBuild, which visits every source, this walks only each SourceStep-th one, and it
    // leaves the spacing list as it is.
    for (int a = 0; a < static_cast<int>(e.size()); a += c.SourceStep) {
      for (const RefQuad& q : RefQuadruples(e, kind, c.MnLength, a, after, before)) {
        const double v = RefSpacing(e, kind, q);
        for (std::size_t i = 0; i < c.Spacings.size(); ++i) {
          // The first spacing within the tolerance takes the quadruple, and the break stops it
          // from being counted again at a close neighbour.
          if (std::fabs(c.Spacings[i] - v) < 1e-12) {
            ++(q.after ? c.ForwardCounts : c.ReverseCounts)[i];
            break;
          }
        }
      }
    }
  }
}

void ExpectSameConfiguration(const ardata& got, const ardata& want, const std::string& what) {
  // The sizes must match before the loop indexes both arrays; a failure here leaves this helper
  // only, and the calling test goes on.
  ASSERT_EQ(got.size(), want.size()) << what;
  for (std::size_t x = 0; x < got.size(); ++x) {
    const mnconfig &g = got[x], &w = want[x];
    EXPECT_EQ(g.MnLength, w.MnLength) << what;
    EXPECT_EQ(g.SourceStep, w.SourceStep) << what;
    // Spacings and factors go through SameBits, with no tolerance, so the fast build has to pick
    // the same representative quadruple as the walk.
    EXPECT_TRUE(testing::SameBits(g.Spacings, w.Spacings)) << what << " entry " << x;
    EXPECT_TRUE(testing::SameBits(g.UnitFactors, w.UnitFactors)) << what << " entry " << x;
    EXPECT_EQ(g.Use, w.Use) << what;
    EXPECT_EQ(g.ForwardCounts, w.ForwardCounts) << what << " entry " << x;
    EXPECT_EQ(g.ReverseCounts, w.ReverseCounts) << what << " entry " << x;
  }
}

// Electrodes lie 5 m apart but are numbered in steps of 1, so a test that confused coordinates
// with numbers would be off by a factor of 5.
elecarray Numbered(int count, double first = 1) {
  elecarray e = testing::Line(count, 5);
  for (int i = 0; i < count; ++i) e[static_cast<std::size_t>(i)].label = first + i;
  return e;
}

// Cables the fast build must agree on: gaps in the numbering, remote electrodes at
// both ends, numbers that differ by less than the tolerance, and random numbers.
std::vector<std::pair<std::string, elecarray>> Cables() {
  std::vector<std::pair<std::string, elecarray>> out;
  out.emplace_back("24 numbered 1..24", Numbered(24));
  elecarray gaps = Numbered(19);
  // Numbers run 1 to 7 and go on from 11; the half added below also gives spacings off the regular
  // grid.
  for (std::size_t i = 7; i < gaps.size(); ++i) gaps[i].label += 3;
  gaps[12].label += 0.5;
  out.emplace_back("gaps", gaps);
  elecarray remote = Numbered(20, -1);
  for (std::size_t i : {0u, 1u, 18u, 19u}) remote[i].remote = 1;
  // A remote electrode in the middle removes receiver pairs inside the cable, not just at its
  // ends.
  remote[9].remote = 1;
  out.emplace_back("remote", remote);
  elecarray near = Numbered(15);
  near[4].label += 4e-13;   // spacings within the tolerance of others
  near[9].label += 3e-12;   // just outside it
  near[11].label -= 9e-13;
  out.emplace_back("near values", near);
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> step(0.2, 3.0);
  elecarray random = Numbered(23);
  double v = 10;
  for (auto& r : random) {
    // Steps are rounded to quarters between 0.25 and 3, so the numbers rise strictly and many
    // spacings coincide exactly.
    v += std::round(step(rng) * 4) / 4;
    r.label = v;
  }
  random[5].remote = 1;
  out.emplace_back("random", random);
  return out;
}

TEST(FineTuningBuild, AgreesWithTheLiteralWalk) {
  for (const auto& [name, cable] : Cables()) {
    for (int kind = 0; kind <= 2; ++kind) {
      for (int direction = 0; direction <= 2; ++direction) {
        for (bool zude64 : {false, true}) {
          FineTuning config;
          config.BuildConfigurations(cable, kind, zude64, direction);
          ardata want = RefBuild(cable, kind, zude64, direction);
          // RefBuild counts every source, but kind 1 starts with a step equal to its length, so
          // its counts are redone with that step. The others start at step 1 and already agree.
          if (kind == 1) RefCount(cable, kind, direction, want);
          const std::string what = name + " kind " + std::to_string(kind) + " side " +
                                   std::to_string(direction) + (zude64 ? " ZUDe64" : "");
          ExpectSameConfiguration(config.Configurations(), want, what);
          EXPECT_EQ(config.ArrayKind(), kind);
          EXPECT_EQ(config.Zude64Mode(), zude64);
          // Totals cover ticked spacings only, and a new build has none.
          EXPECT_EQ(config.StatusText(), "0/0/0") << what;
        }
      }
    }
  }
}

TEST(FineTuningBuild, RecountAgreesWithTheLiteralWalk) {
  for (const auto& [name, cable] : Cables()) {
    for (int kind = 0; kind <= 2; ++kind) {
      FineTuning config;
      config.BuildConfigurations(cable, kind, false, 0);
      ardata want = RefBuild(cable, kind, false, 0);
      // Tick every other spacing and vary the steps.
      for (int x = 0; x < static_cast<int>(config.Configurations().size()); ++x) {
        const mnconfig& e = config.Configurations()[static_cast<std::size_t>(x)];
        for (int i = 0; i < static_cast<int>(e.Spacings.size()); i += 2) {
          // The same tick goes into the reference, which otherwise knows nothing of the calls made
          // on config.
          config.UseChanged(cable, x, i, true, 0);
          want[static_cast<std::size_t>(x)].Use[static_cast<std::size_t>(i)] = 1;
        }
      }
      // Returning to both sides at the end shows that counts dropped for a single side come back.
      // The steps used are 3, 4 and 2.
      for (int direction : {1, 2, 0}) {
        const int step = direction + 2;
        config.DirectionChanged(cable, 0, step, direction);
        // Only the entry that was named gets the new step; the comparison over all entries would
        // expose a change in any other.
        want[0].SourceStep = step;
        RefCount(cable, kind, direction, want);
        ExpectSameConfiguration(config.Configurations(), want, name + " recount");
        std::int64_t f = 0, r = 0;
        for (const auto& e : want) {
          for (std::size_t i = 0; i < e.Spacings.size(); ++i) {
            if (!e.Use[i]) continue;
            f += e.ForwardCounts[i];
            // Kind 2 leaves the reverse counts empty, so they must not be indexed.
            if (!e.ReverseCounts.empty()) r += e.ReverseCounts[i];
          }
        }
        EXPECT_EQ(config.ForwardTotal(), f);
        EXPECT_EQ(config.ReverseTotal(), r);
        EXPECT_EQ(config.StatusText(), std::to_string(f) + "/" + std::to_string(r) + "/" + std::to_string(f + r));
      }
    }
  }
}

TEST(FineTuningBuild, ReceiverLengthsOfA24ElectrodeCable) {
  const elecarray cable = Numbered(24);
  struct Case {
    // With 24 electrodes the widest index span is 23. Kind 0 needs 2s of it, giving 11; kinds 1
    // and 2 need 3s, giving 7.
    int kind;
    bool zude64;
    std::vector<int> lengths;
  } cases[] = {
      {0, false, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}},
      {0, true, {1, 3, 5, 7, 9, 11}},
      {1, false, {1, 2, 3, 4, 5, 6, 7}},  // B = A + s and a gap of s leave no room beyond 7
      {2, false, {1, 2, 3, 4, 5, 6, 7}},
  };
  for (const auto& c : cases) {
    FineTuning config;
    config.BuildConfigurations(cable, c.kind, c.zude64, 0);
    std::vector<int> got;
    for (const auto& e : config.Configurations()) got.push_back(e.MnLength);
    EXPECT_EQ(got, c.lengths) << c.kind << " " << c.zude64;
  }
  // Two electrodes cannot hold a source and a separate receiver pair.
  for (int n : {0, 1, 2}) {
    FineTuning config;
    config.BuildConfigurations(Numbered(n), 0, false, 0);
    EXPECT_TRUE(config.Configurations().empty()) << n;
  }
  FineTuning config;
  EXPECT_THROW(config.BuildConfigurations(cable, 3, false, 0), std::out_of_range);
  EXPECT_THROW(config.BuildConfigurations(cable, 0, false, 3), std::out_of_range);
  // The rejected calls must leave no half-built entries behind.
  EXPECT_TRUE(config.Configurations().empty());
}

// A cable of 24 and a profile of some of its electrodes, generated through the frame.
class FineTuningRowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model.Electrodes = Numbered(24);
    apr p;
    for (int i = 0; i < 24; ++i) p.electrodes.push_back(i);
    model.Profiles.push_back(p);
    FindProfileOrigins(model);
    params.switchMode.CurrentList = {0.001, 0.01, 0.1};
    params.maxCurrentIndex = 2;
    // Generation reads the ticks through this pointer to the fixture's own object, so later
    // changes to config are seen without setting it again.
    params.manual = &config;
    params.checks.reciprocity = false;
  }
  MeasurementTable Rows(const ManualRowRequest& request) const {
    MeasurementTable rows;
    config.BuildRows(request, rows);
    return rows;
  }
  // The profile is passed as a span, so each test keeps the vector in a named local for as long as
  // the request is in use.
  ManualRowRequest Request(int order, std::span<const std::int32_t> profile) const {
    return {order, 2, 0, model.Electrodes, profile};
  }

  SurveyModel model;
  GenerationParams params;
  FineTuning config;
  ScriptedPrompt prompt;
};

TEST_F(FineTuningRowsTest, NothingTickedNoRowsAndTheHeaderTicksAll) {
  config.BuildConfigurations(model.Electrodes, kManualPoleDipole, false, 0);
  const std::vector<std::int32_t> profile = model.Profiles[0].electrodes;
  EXPECT_TRUE(Rows(Request(0, profile)).empty());
  // Entry 0 is receiver length 1; the header sets ticks for that entry alone.
  config.SetAllUse(0, true);
  for (auto u : config.Configurations()[0].Use) EXPECT_EQ(u, 1);
  for (auto u : config.Configurations()[1].Use) EXPECT_EQ(u, 0);
  EXPECT_EQ(config.StatusText(), "0/0/0") << "no recount from the header";
  // SetAllUse does not touch the totals, so they have to be counted explicitly. The first source
  // has 22 receiver pairs after it, the next 21, down to 1, which adds up to 253.
  config.CountQuadrupoles(model.Electrodes, 0);
  // MN 1 over 24 electrodes: every (A, M) with M >= A + 1, M + 1 <= 23, on both sides.
  EXPECT_EQ(config.StatusText(), "253/253/506");
  EXPECT_EQ(Rows(Request(0, profile)).size(), 506u);
  config.SetAllUse(0, false);
  EXPECT_TRUE(Rows(Request(0, profile)).empty());
  // The header click recounts; a bad side leaves the ticks and totals as they were.
  config.AllUseChanged(model.Electrodes, 0, true, 0);
  EXPECT_EQ(config.StatusText(), "253/253/506");
  // The ticks are unchanged, yet the reverse total falls to 0: the side given with the call
  // decides what is counted.
  config.AllUseChanged(model.Electrodes, 0, true, 1);
  EXPECT_EQ(config.StatusText(), "253/0/253");
  // Asks for unticking with a side that does not exist; the checks below show it was refused
  // before any tick was cleared.
  EXPECT_THROW(config.AllUseChanged(model.Electrodes, 0, false, 3), std::out_of_range);
  EXPECT_EQ(config.Configurations()[0].Use[0], 1);
  EXPECT_EQ(config.StatusText(), "253/0/253");
  config.AllUseChanged(model.Electrodes, 0, false, 0);
  EXPECT_EQ(config.StatusText(), "0/0/0");
}

TEST_F(FineTuningRowsTest, DipoleDipoleStepIsTheDipoleLength) {
  config.BuildConfigurations(model.Electrodes, kManualDipoleDipole, false, 0);
  const mnconfig& mn2 = config.Configurations()[1];
  ASSERT_EQ(mn2.MnLength, 2);
  EXPECT_EQ(mn2.SourceStep, 2);
  config.SetAllUse(1, true);
  const std::vector<std::int32_t> profile = model.Profiles[0].electrodes;
  std::set<double> sources;
  for (const auto& r : Rows(Request(1, profile))) {
    sources.insert(r[col::A]);
    EXPECT_EQ(r[col::B] - r[col::A], 2);
    EXPECT_EQ(r[col::ArrayCode], 3);
  }
  EXPECT_EQ(*sources.begin(), 1);  // index 0, position 1
  // Positions in these rows count from 1, so sources 1, 3, 5 are even offsets from the start, in
  // line with a step of 2.
  for (double a : sources) EXPECT_EQ(static_cast<int>(a - 1) % 2, 0) << a;
  // The step box changes the shown dipole-dipole entry only.
  config.StepChanged(model.Electrodes, 1, 3, 0);
  EXPECT_EQ(config.Configurations()[1].SourceStep, 3);
  EXPECT_EQ(config.Configurations()[0].SourceStep, 1);
  // This 3 is the entry's own starting step, equal to its receiver length, and not a result of the
  // call above.
  EXPECT_EQ(config.Configurations()[2].SourceStep, 3);
}

TEST_F(FineTuningRowsTest, PoleDipoleStepChangesEveryEntryAndRecounts) {
  config.BuildConfigurations(model.Electrodes, kManualPoleDipole, false, 0);
  config.UseChanged(model.Electrodes, 0, 0, true, 0);
  const std::string before = config.StatusText();
  // For spacing 1.5 every source gives 22/22/44; with every third source it is 8/7/15, since the
  // pair needs two free electrodes on its side.
  config.StepChanged(model.Electrodes, 0, 3, 0);
  for (const auto& e : config.Configurations()) EXPECT_EQ(e.SourceStep, 3);
  EXPECT_NE(config.StatusText(), before);
  // A step of 0 is raised to 1, which restores the first totals.
  config.StepChanged(model.Electrodes, 0, 0, 0);
  for (const auto& e : config.Configurations()) EXPECT_EQ(e.SourceStep, 1) << "never below 1";
  EXPECT_EQ(config.StatusText(), before);
}

TEST_F(FineTuningRowsTest, PageOrderDecidesTheSides) {
  // Built and ticked once for both sides; the order in each request then picks the sides, so the
  // configuration itself does not limit the rows.
  config.BuildConfigurations(model.Electrodes, kManualDipoleDipole, false, kBothSides);
  for (int x = 0; x < 3; ++x) config.SetAllUse(x, true);
  const std::vector<std::int32_t> profile = model.Profiles[0].electrodes;
  const MeasurementTable after = Rows(Request(kAfterSource, profile));  // "ABMN"
  ASSERT_FALSE(after.empty());
  for (const auto& r : after) {
    EXPECT_EQ(r[col::ArrayCode], 3);
    EXPECT_GT(r[col::M], r[col::B]);
  }
  const MeasurementTable before = Rows(Request(kBeforeSource, profile));
  for (const auto& r : before) EXPECT_EQ(r[col::ArrayCode], 4);
  EXPECT_EQ(Rows(Request(kBothSides, profile)).size(), after.size() + before.size());
  // Per source, after-side rows come before before-side rows.
  const MeasurementTable both = Rows(Request(kBothSides, profile));
  for (std::size_t i = 1; i < both.size(); ++i) {
    // N - M stands for the receiver length. Without it, the change from one entry to the next with
    // the same source would look like a wrong order of sides.
    const bool sameEntry = both[i][col::N] - both[i][col::M] == both[i - 1][col::N] - both[i - 1][col::M];
    if (both[i][col::A] == both[i - 1][col::A] && sameEntry) {
      EXPECT_FALSE(both[i - 1][col::ArrayCode] == 4 && both[i][col::ArrayCode] == 3) << i;
    }
  }
}

TEST_F(FineTuningRowsTest, RowsNameElectrodesOfTheActiveProfile) {
  // The profile holds cable electrodes 6..17 only, listed out of order.
  std::vector<std::int32_t> listed;
  for (int i = 17; i >= 6; --i) listed.push_back(i);
  // The configuration below is built for all 24 electrodes, but rows may use only the twelve
  // listed here, whatever their order in the list.
  model.Profiles[0].electrodes = listed;
  config.BuildConfigurations(model.Electrodes, kManualPoleDipole, false, 0);
  config.SetAllUse(0, true);
  // Entries 0 and 2 are receiver lengths 1 and 3, the two values of s walked for the expected set.
  config.SetAllUse(2, true);
  params.poleDipoleManual = true;
  const GenerationResult r = CreateNewProtocol(model, params, prompt);
  ASSERT_TRUE(r.generated);
  ASSERT_FALSE(model.Measurements.empty());
  // Every row measures with the quadruple the dialog named, on the profile.
  std::set<std::vector<double>> got;
  for (const auto& row : model.Measurements) {
    for (int c : {col::B, col::M, col::N}) {
      EXPECT_GE(row[c], 6);
      EXPECT_LE(row[c], 17);
    }
    // In the finished protocol the single source electrode stands in column B and A is -1, while
    // BuildRows alone names the source in A.
    EXPECT_EQ(row[col::A], -1);
    got.insert({row[col::B], row[col::M], row[col::N]});
  }
  std::set<std::vector<double>> want;
  // Walks both sides of each source within 6 to 17. Length 1 gives 55 quadruples a side and length
  // 3 gives 21, 152 in total.
  for (double s : {1, 3}) {
    for (double a = 6; a <= 17; ++a) {
      for (double m = a + s; m + s <= 17; ++m) want.insert({a, m, m + s});
      for (double n = a - s; n - s >= 6; --n) want.insert({a, n - s, n});
    }
  }
  // The set swallows repeats, so its size equals the row count only if every quadruple occurs
  // once.
  EXPECT_EQ(got.size(), model.Measurements.size()) << "no quadruple twice";
  EXPECT_EQ(got, want);
}

TEST_F(FineTuningRowsTest, OpeningTheDialogFromTheThreePages) {
  ManualBoxes boxes;
  // Without a cable the dialog does not open and the box stays unticked.
  EXPECT_FALSE(PrepareFineTuning(config, kManualPoleDipole, boxes, {}, 0));
  EXPECT_FALSE(boxes.poleDipole);
  ASSERT_TRUE(PrepareFineTuning(config, kManualPoleDipole, boxes, model.Electrodes, 0));
  EXPECT_TRUE(boxes.poleDipole);
  // This tick is the marker for the next calls: it survives if the configuration is kept and
  // disappears if it is rebuilt.
  config.UseChanged(model.Electrodes, 2, 1, true, 0);
  // Again from the same page: the ticks stay.
  ASSERT_TRUE(PrepareFineTuning(config, kManualPoleDipole, boxes, model.Electrodes, 0));
  EXPECT_EQ(config.Configurations()[2].Use[1], 1);
  // The dipole-dipole page rebuilds, unticks the pole-dipole box, and the ticks are gone.
  boxes.sounding = true;
  // The last argument is the switch mode; 2 turns on the variant with odd receiver lengths only,
  // as Zude64Mode confirms below.
  ASSERT_TRUE(PrepareFineTuning(config, kManualDipoleDipole, boxes, model.Electrodes, 2));
  EXPECT_FALSE(boxes.poleDipole);
  EXPECT_TRUE(boxes.dipoleDipole);
  EXPECT_FALSE(boxes.sounding);
  EXPECT_EQ(config.ArrayKind(), kManualDipoleDipole);
  EXPECT_TRUE(config.Zude64Mode());
  for (const auto& e : config.Configurations())
    for (auto u : e.Use) EXPECT_EQ(u, 0);
  // Its box unticked by hand: the next press rebuilds.
  config.SetAllUse(0, true);
  // The array kind has not changed, so the cleared box alone has to force the rebuild.
  boxes.dipoleDipole = false;
  ASSERT_TRUE(PrepareFineTuning(config, kManualDipoleDipole, boxes, model.Electrodes, 2));
  EXPECT_EQ(config.Configurations()[0].Use[0], 0);
}

TEST(FineTuningGrid, RowTextsAndColours) {
  const elecarray cable = Numbered(24);
  FineTuning config;
  config.BuildConfigurations(cable, kManualPoleDipole, false, 0);
  const mnconfig& mn1 = config.Configurations()[0];
  const int i = config.IndexOfSpacingIn(0, 3.5);
  ASSERT_GE(i, 0);
  // Electrode spacing in metres, resistivity and current in amperes, in that order.
  FineTuningCellInputs in{5, 100, 0.01};
  // Column 1 is the spacing in metres, 3.5 x 5 = 17.5; column 5 is the expected voltage, about
  // 2.65 mV; column 6 adds both sides' counts.
  const auto t = FineTuningRowTexts(config, 0, i, in);
  EXPECT_EQ(t[0], std::to_string(i + 1));
  EXPECT_EQ(t[1], "17.5");
  // K = 2 pi / (1/3 - 1/4) = 24 pi for a spacing of 1; U = 1000 * 100 * 0.01 / (5 * 24 pi).
  EXPECT_DOUBLE_EQ(mn1.UnitFactors[static_cast<std::size_t>(i)], 24 * std::numbers::pi);
  EXPECT_EQ(t[5], FloatToStrDigits(1000.0 / (120 * std::numbers::pi), 1, 1));
  EXPECT_EQ(t[6], std::to_string(mn1.ForwardCounts[static_cast<std::size_t>(i)] + mn1.ReverseCounts[static_cast<std::size_t>(i)]));
  // A missing input turns the cells that depend on it into "*" rather than a number.
  EXPECT_EQ(FineTuningRowTexts(config, 0, i, {MissingValue, 100, 0.01})[1], "*");
  EXPECT_EQ(FineTuningRowTexts(config, 0, i, {5, MissingValue, 0.01})[5], "*");
  EXPECT_THROW(FineTuningRowTexts(config, 0, static_cast<int>(mn1.Spacings.size()), in), std::out_of_range);
  // The entries for 24 electrodes are 0 to 10, so 11 is the first past the end.
  EXPECT_THROW(FineTuningRowTexts(config, 11, 0, in), std::out_of_range);

  struct Colour {
    const char* text;
    TColor colour;
  } colours[] = {{"0.50", clRed}, {"1.0", clDefault}, {"2000", clDefault}, {"2000.1", clRed}, {"*", clDefault}, {"", clDefault}};
  // The limits themselves are allowed: 2000 keeps the default colour and 2000.1 is red. Text that
  // is no number is never marked.
  for (const auto& c : colours) EXPECT_EQ(FineTuningVoltageColour(c.text, 1, 2000), c.colour) << c.text;
  // A resistivity that gives 0.5 mV at this spacing: red below a minimum of 1 mV.
  const std::string half = FineTuningRowTexts(config, 0, i, {5, 6 * std::numbers::pi, 0.01})[5];
  EXPECT_EQ(half, "0.50");
  EXPECT_EQ(FineTuningVoltageColour(half, 1, 2000), clRed);
  EXPECT_EQ(FineTuningVoltageColour(half, 0.5, 2000), clDefault);

  // Sounding counts have no reverse side.
  FineTuning ves;
  ves.BuildConfigurations(cable, kManualSounding, false, 0);
  const mnconfig& v1 = ves.Configurations()[0];
  EXPECT_TRUE(v1.ReverseCounts.empty());
  // With the reverse list empty, the count cell must show the forward count by itself.
  EXPECT_EQ(FineTuningRowTexts(ves, 0, 0, in)[6], std::to_string(v1.ForwardCounts[0]));
}

TEST(FineTuningGrid, NeighbourEntriesAndTickedRanges) {
  const elecarray cable = Numbered(24);
  FineTuning config;
  config.BuildConfigurations(cable, kManualPoleDipole, false, 0);
  // Pole-dipole spacings are k + s/2 for k >= s: MN 1 holds 1.5, 2.5 ...; MN 2 holds
  // 3, 4 ...; MN 3 holds 4.5, 5.5 ...
  const int in3 = config.IndexOfSpacingIn(2, 4.5);
  ASSERT_GE(in3, 0);
  // Length 2 holds whole spacings only, so the neighbour searches below have to skip this entry to
  // get from length 1 to length 3.
  EXPECT_EQ(config.IndexOfSpacingIn(1, 4.5), -1);
  const int in1 = config.IndexOfSpacingIn(0, 4.5);
  config.UseChanged(cable, 0, in1, true, 0);
  // The flag present says that some earlier entry holds the same spacing, and use says whether it
  // is ticked there.
  NeighbourUse prev = PreviousEntryUse(config, 2, in3);
  EXPECT_TRUE(prev.present);
  EXPECT_TRUE(prev.use);
  const NeighbourUse next = NextEntryUse(config, 0, in1);
  EXPECT_TRUE(next.present) << "MN 3 holds 4.5, two entries on";
  EXPECT_FALSE(next.use);
  // Entry 0 has nothing before it, so the answer is absent, not an error.
  EXPECT_FALSE(PreviousEntryUse(config, 0, 0).present);
  EXPECT_EQ(config.IndexOfSpacingIn(0, 4.5 * (1 + 5e-13)), in1) << "relative tolerance";
  EXPECT_EQ(config.IndexOfSpacingIn(0, 4.5 * (1 + 3e-12)), -1);
  EXPECT_EQ(config.IndexOfSpacingIn(0, MissingValue), -1);
  EXPECT_EQ(config.IndexOfSpacingIn(11, 4.5), -1);

  // Together with 4.5 in entry 0 this leaves 6 ticked in entry 1 and 9 in entry 3, one side of
  // entry 2 each.
  config.UseChanged(cable, 1, config.IndexOfSpacingIn(1, 6), true, 0);
  config.UseChanged(cable, 3, config.IndexOfSpacingIn(3, 9), true, 0);
  // The range spans the lowest and highest ticked spacing over all earlier entries, here 4.5 from
  // one and 6 from the other.
  const SpacingRange before = TickedBefore(config, 2);
  EXPECT_EQ(before.low, 4.5);
  EXPECT_EQ(before.high, 6);
  EXPECT_TRUE(before.Contains(4.5));
  EXPECT_FALSE(before.Contains(6.5));
  const SpacingRange after = TickedAfter(config, 2);
  // A single ticked spacing gives a range whose two ends are equal.
  EXPECT_EQ(after.low, 9);
  EXPECT_EQ(after.high, 9);
  // With no ticked entry on that side the range contains nothing; the same holds after the last
  // entry, 10.
  EXPECT_FALSE(TickedBefore(config, 0).Contains(4.5));
  EXPECT_FALSE(TickedAfter(config, 10).Contains(9));

  // Three rows from row 5 cover 5 to 7 in the use column, and the spacing column runs one row
  // higher, 4 to 6.
  const SelectionGuide g = FineTuningSelectionGuide(5, 3);
  EXPECT_EQ(g.useFirst, 5);
  EXPECT_EQ(g.useLast, 7);
  EXPECT_EQ(g.spacingFirst, 4);
  EXPECT_EQ(g.spacingLast, 6);
}

TEST(FineTuningGrid, RemoteElectrodesAreSourcesOnly) {
  elecarray cable = Numbered(12);
  cable[0].remote = 1;
  cable[11].remote = 1;
  FineTuning config;
  config.BuildConfigurations(cable, kManualPoleDipole, false, 0);
  // Ticks everything, so a remote receiver has the best chance to appear if the build let one
  // through.
  for (int x = 0; x < static_cast<int>(config.Configurations().size()); ++x) config.SetAllUse(x, true);
  std::vector<std::int32_t> all;
  for (int i = 0; i < 12; ++i) all.push_back(i);
  MeasurementTable rows;
  config.BuildRows({0, 0, 0, cable, all}, rows);
  bool remoteSource = false;
  for (const auto& r : rows) {
    // Rows name electrodes by position from 1, so the remote ones at index 0 and 11 appear as 1
    // and 12.
    for (int c : {col::M, col::N}) EXPECT_TRUE(r[c] != 1 && r[c] != 12) << "remote receiver";
    remoteSource = remoteSource || r[col::A] == 1 || r[col::A] == 12;
  }
  // Also fails when no rows were built at all, so the loop above cannot pass by being empty.
  EXPECT_TRUE(remoteSource);
}

}  // namespace
}  // namespace tarv
