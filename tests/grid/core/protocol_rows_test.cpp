// The protocol grid's row index against the grid core's own sorts: after a fill and
// any number of sorts, the grid's permutation since the fill tells which table row
// each grid row shows, without reading a cell.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "grid/core/cell_store.h"
#include "model/protocol_table.h"
#include "support/survey_fixtures.h"

namespace tarv::grid {
namespace {

// Fills a grid from a random table, sorts it four times and checks after each sort that the index
// leads every grid row to the table row whose texts it shows. The generator has a fixed seed.
TEST(ProtocolGridRows, IndexFollowsTheGridsSorts) {
  const std::vector<double> currents = {0.001, 0.01, 0.1};
  elecarray e = testing::Line(30, 5);
  for (std::size_t i = 0; i < e.size(); ++i) e[i].label = static_cast<double>(i);
  MeasurementTable rows;
  std::mt19937 rng(3);
  std::uniform_int_distribution<int> pos(0, 25);
  std::uniform_real_distribution<double> value(1, 500);
  for (int k = 0; k < 60; ++k) {
    const int b = pos(rng);
    MeasurementRow r = testing::Quad(-1, b, b + 1 + k % 3, b + 2 + k % 3);
    // Just three different currents for 60 rows, so a sort by current meets many ties, and the
    // index must follow whatever order the grid gives them.
    r[col::Current] = k % 3;
    r[col::K] = value(rng);
    r[col::U] = k % 5 == 0 ? MissingValue : value(rng);
    rows.push_back(r);
  }
  const ProtocolCellContext ctx{e, currents, 100};

  CellStore s;
  s.SetColCount(pcol::Count);
  // Grid row 0 is not a table row: table row k, counted from 0, is written to grid row k + 1.
  s.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const auto texts = ProtocolRowTexts(rows[k], k, ctx);
    for (int c = 0; c < pcol::Count; ++c) s.SetCell(c, static_cast<int>(k) + 1, texts[static_cast<std::size_t>(c)]);
  }
  ProtocolRowIndex index;
  index.Reset(rows.size());
  struct Sort {
    int column;
    TSortDirection direction;
  } sorts[] = {{pcol::K, sdAscending}, {pcol::B, sdDescending}, {pcol::U, sdAscending}, {pcol::Current, sdDescending}};
  for (const auto& sort : sorts) {
    s.SortSettings.Column = sort.column;
    s.SortSettings.Direction = sort.direction;
    s.SortRows();
    // The permutation covers all sorts since the fill, not just the last one. The index therefore
    // goes back to its starting order before it is applied, or the earlier sorts would count
    // twice.
    index.Reset(rows.size());
    index.ApplyGridPermutation(s.RowPermutation());
    for (int p = 1; p <= static_cast<int>(rows.size()); ++p) {
      const std::int32_t t = index.TableRowOf(p);
      // Stops the test on a negative result, because t is used as an index into rows below.
      ASSERT_GE(t, 0);
      EXPECT_EQ(index.GridRowOf(t), p);
      // Columns before pcol::A are left out of the comparison.
      for (int c = pcol::A; c < pcol::Count; ++c) {
        EXPECT_EQ(s.GetCell(c, p), ProtocolCellText(rows[static_cast<std::size_t>(t)], static_cast<std::size_t>(t), c, ctx))
            << "sort by " << sort.column << ", grid row " << p << ", column " << c;
      }
    }
  }
}

}  // namespace
}  // namespace tarv::grid
