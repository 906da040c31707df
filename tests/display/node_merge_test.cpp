/*
 * Checks how points become section nodes: a point close enough to an existing node is averaged
 * into it, and other points add a node until the limit is reached. AddMergedNodes returns one
 * entry per point, a node index from 0 or -1 for a point not plotted, while FNodes is read from
 * slot 1. Worked cases come first, then limits and errors, and a random comparison with a plain
 * merge.
 */
#include "display/node_merge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <stdexcept>
#include <vector>

#include "reference_section.h"
#include "test_support.h"

namespace tarv {
namespace {

PseudoSectionData Empty(Prompt* prompt = nullptr) {
  return PseudoSectionData(prompt, testing::NoColorFile());
}

TEST(AddMergedNodes, CoincidingPointsShareANode) {
  // Each merge averages the node's current value with the new one, so 1, 3, 9 gives 2 and then
  // 5.5, not the mean 4.33. The geometric form gives sqrt(100 * 400) = 200, but falls back to the
  // plain mean when a value is not positive.
  struct Case {
    const char* what;
    std::vector<SectionPoint> points;
    bool geometric;
    std::vector<std::int32_t> nodes;
    std::vector<double> values;
  } cases[] = {
      {"within 1e-5: geometric mean",
       {{10, 5, 100}, {10 + 5e-6, 5 - 5e-6, 400}},
       true,
       {0, 0},
       {200}},
      {"within 1e-5: arithmetic mean",
       {{10, 5, 100}, {10 + 5e-6, 5 - 5e-6, 400}},
       false,
       {0, 0},
       {250}},
      {"1e-4 apart", {{10, 5, 100}, {10 + 1e-4, 5, 400}}, true, {0, 1}, {100, 400}},
      {"exactly 1e-5 apart is apart", {{0, 0, 1}, {0, 1e-5, 2}}, true, {0, 1}, {1, 2}},
      {"running pairwise mean", {{1, 1, 1}, {1, 1, 3}, {1, 1, 9}}, false, {0, 0, 0}, {5.5}},
      {"a value <= 0 averages plainly",
       {{1, 1, 4}, {1, 1, -4}, {2, 2, 0}, {2, 2, 9}},
       true,
       {0, 0, 1, 1},
       {0, 4.5}},
      {"missing values are not plotted", {{1, 1, MissingValue}, {1, 1, 3}}, true, {-1, 0}, {3}},
      // A value that is no number neither makes a node nor spoils the node it meets.
      {"values that are no numbers are not plotted",
       {{1, 1, 4}, {1, 1, std::nan("")}, {1, 1, HUGE_VAL}, {1, 1, -HUGE_VAL}, {2, 2, HUGE_VAL}},
       true,
       {0, -1, -1, -1, -1},
       {4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto s = Empty();
    EXPECT_EQ(AddMergedNodes(s, c.points, c.geometric), c.nodes);
    ASSERT_EQ(s.NodeCount(), static_cast<std::int32_t>(c.values.size()));
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      // Returned index i lives in slot i + 1.
      EXPECT_DOUBLE_EQ(s.FNodes[i + 1].z, c.values[i]) << i;
      EXPECT_FALSE(std::isnan(s.FNodes[i + 1].z));
    }
  }
}

TEST(AddMergedNodes, NodeKeepsItsFirstLabelAndPosition) {
  auto s = Empty();
  // The second point is 9e-6 away, so it merges and changes z to 56.25, yet label and x stay those
  // of the first.
  const std::vector<SectionPoint> p = {{3, 4, 12.5}, {3 + 9e-6, 4, 100}};
  AddMergedNodes(s, p, false);
  EXPECT_EQ(s.FNodes[1].Label, "12.5");
  EXPECT_EQ(s.FNodes[1].x, 3);
}

TEST(AddMergedNodes, TheFirstNodeInNodeOrderWins) {
  // Two nodes 1.5e-5 apart; a point between them is within 1e-5 of both.
  for (bool leftFirst : {true, false}) {
    SCOPED_TRACE(leftFirst);
    auto s = Empty();
    // The third point is 0.8e-5 from the left node and 0.7e-5 from the right. With the left node
    // first, the farther one still takes it: (1 + 3) / 2 = 2.
    std::vector<SectionPoint> p = {{0, 0, 1}, {1.5e-5, 0, 2}};
    if (!leftFirst) std::swap(p[0], p[1]);
    p.push_back({0.8e-5, 0, 3});
    const auto nodes = AddMergedNodes(s, p, false);
    EXPECT_EQ(nodes[2], 0);
    EXPECT_DOUBLE_EQ(s.FNodes[1].z, ((leftFirst ? 1 : 2) + 3) / 2.0);
  }
}

TEST(AddMergedNodes, ExistingNodesTakePartToo) {
  auto s = Empty();
  s.AddNode(false, 7, 7, 10);
  const std::vector<SectionPoint> p = {{7, 7 + 1e-6, 30}, {8, 8, 1}};
  EXPECT_EQ(AddMergedNodes(s, p, false), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(s.FNodes[1].z, 20);
}

TEST(AddMergedNodes, PointsBeyondTheNodeLimitAreNotPlotted) {
  // Declared before the section, which receives its address, so it is destroyed after it.
  ScriptedPrompt prompt;
  auto s = Empty(&prompt);
  std::vector<SectionPoint> p;
  for (int i = 0; i < PseudoSectionData::kMaxNodes + 5; ++i) p.push_back({i * 1.0, 0, 1});
  p.push_back({3.0, 1e-6, 5});  // coincides with node 3: still merges
  p.push_back({4000.0, 0, 5});  // the position of a dropped point: still not plotted
  const auto nodes = AddMergedNodes(s, p, false);
  EXPECT_EQ(s.NodeCount(), 4000);
  EXPECT_EQ(nodes[3999], 3999);
  for (int i = 4000; i < 4005; ++i) EXPECT_EQ(nodes[i], -1) << i;
  EXPECT_EQ(nodes[4005], 3);
  EXPECT_EQ(nodes[4006], -1);
  EXPECT_EQ(s.FNodes[4].z, 3);
  // 4005 positions: the dropped point's position and the merged one count once.
  ASSERT_EQ(prompt.Messages().size(), 1u);
  EXPECT_NE(prompt.Messages()[0].find("4005"), std::string::npos) << prompt.Messages()[0];
  // Filling the same points again (a redraw) says nothing more.
  s.FNextNode = 1;
  AddMergedNodes(s, p, false);
  EXPECT_EQ(prompt.Messages().size(), 1u);
}

TEST(AddMergedNodes, ABrokenNodeCountIsAnError) {
  auto s = Empty();
  s.AddNode(false, 0, 0, 1);
  s.FNextNode = 50;  // beyond the stored nodes
  // The count is checked even when there are no points to add. Below, 0 fails as well, since slots
  // start at 1.
  EXPECT_THROW(AddMergedNodes(s, {}, false), std::out_of_range);
  const std::vector<SectionPoint> p = {{0, 0, 2}};
  EXPECT_THROW(AddMergedNodes(s, p, false), std::out_of_range);
  s.FNextNode = 0;
  EXPECT_THROW(AddMergedNodes(s, p, false), std::out_of_range);
}

TEST(AddMergedNodes, SameNodesAsComparingWithEveryNode) {
  std::mt19937 rng(41);
  // Coordinates on a 3e-6 lattice: many pairs within, at and beyond the tolerance.
  std::uniform_int_distribution<int> cell(0, 60);
  // Some values are zero or less, so geometric rounds also reach the plain mean.
  std::uniform_real_distribution<double> value(-5, 50);
  for (int round = 0; round < 20; ++round) {
    std::vector<SectionPoint> p;
    // Three lattice steps are 9e-6 and within the tolerance, four are 1.2e-5 and beyond it. The
    // two bases give x different rounding and both signs.
    const double base = round % 2 ? 1000.0 : -3.0;
    for (int i = 0; i < 400; ++i) {
      p.push_back({base + cell(rng) * 3e-6, cell(rng) * 3e-6, value(rng)});
    }
    for (bool geometric : {true, false}) {
      auto fast = Empty();
      auto plain = Empty();
      ASSERT_EQ(AddMergedNodes(fast, p, geometric), reference::MergeNodes(plain, p, geometric));
      ASSERT_EQ(fast.NodeCount(), plain.NodeCount());
      // Exact equality is intended: the running mean depends on merge order, so both sides must
      // merge the same points in the same order.
      for (std::int32_t j = 1; j <= fast.NodeCount(); ++j)
        ASSERT_EQ(fast.FNodes[j].z, plain.FNodes[j].z);
    }
  }
}

TEST(MergesGeometrically, ByParameter) {
  for (int parameter = 0; parameter <= 8; ++parameter) {
    const bool geometric = parameter == 0 || parameter == 1 || parameter == 2 || parameter == 8;
    EXPECT_EQ(MergesGeometrically(parameter), geometric) << parameter;
  }
}

}  // namespace
}  // namespace tarv
