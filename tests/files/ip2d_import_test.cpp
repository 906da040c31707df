#include "files/ip2d_import.h"

#include <gtest/gtest.h>

#include <cmath>

#include "files_fixture.h"

namespace tarv {
namespace {

using Ip2dImport = testing::FilesTest;

TEST(Ip2dWindows, WindowsKeepTheirCentresAndReachHalfwayToTheirNeighbours) {
  struct Case {
    std::vector<double> centres;
    arofcomplexM windows;  // (width, centre)
  } cases[] = {
      {{0.15, 0.25, 0.35}, {{0.1, 0.15}, {0.1, 0.25}, {0.1, 0.35}}},
      {{0.2, 0.6, 1.2}, {{0.4, 0.2}, {0.5, 0.6}, {0.6, 1.2}}},
      {{0.5}, {{0.5, 0.5}}},
      {{}, {}},
  };
  for (const Case& c : cases) {
    const arofcomplexM w = WindowsFromCentres(c.centres);
    ASSERT_EQ(w.size(), c.windows.size());
    for (std::size_t k = 0; k < w.size(); ++k) {
      EXPECT_NEAR(w[k].re, c.windows[k].re, 1e-12) << k;
      EXPECT_NEAR(w[k].im, c.windows[k].im, 1e-12) << k;
    }
  }
}

// A 2-D IP file as the IP inversion program takes it: window values are
// chargeability times the signed resistance over 100, "*" where there is none.
TEST_F(Ip2dImport, WindowValuesAreTurnedBackByTheResistance) {
  const std::string file =
      "times 0.2 0.6 1.2 \r\n"
      "C1  C2  P1  P2  res weight eta_a wm1 wm2 wm3 \r\n"
      // In these orders K < 0: the sound readings' R are negative.
      "0 5 10 15 -2 1 3 -0.1 -0.06 * \r\n"
      "* 5 10 15 -4 0.5 * * * * \r\n"
      "topo^\r\n0 100\r\n15 101.5\r\n";
  FileContext ctx = Context();
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("ip.ip2", file), 2).done) << ::testing::PrintToString(prompt.Messages());
  ASSERT_EQ(model.Measurements.size(), 2u);
  ASSERT_EQ(model.IPWindows.size(), 3u);
  EXPECT_NEAR(model.IPWindows[1].im, 0.6, 1e-12);
  for (const MeasurementRow& r : model.Measurements) {
    if (r[col::A] >= 0) {
      EXPECT_EQ(r[col::UI], 2);
      EXPECT_EQ(r[col::Eta], 3) << "the chargeability as written";
      EXPECT_NEAR(r[col::IPFirst], 5, 1e-12);
      EXPECT_NEAR(r[col::IPFirst + 1], 3, 1e-12);
      EXPECT_EQ(r[col::IPFirst + 2], MissingValue);
    } else {
      EXPECT_EQ(r[col::UI], 4);
      EXPECT_EQ(r[col::Eta], MissingValue);
      EXPECT_EQ(r[col::Weight], 0.5);
    }
  }
  EXPECT_NE(model.Electrodes[0].elevation, model.Electrodes[3].elevation) << "the relief is read";

  // A times line without the electrodes' header is refused; the survey stays.
  const FileCommandResult refused =
      OpenCommand(ctx, WriteFile("cut.ip2", "times 0.15\r\nres weight eta_a wm1\r\n2 1 3 0.06\r\n"), 2);
  EXPECT_FALSE(refused.done);
  EXPECT_NE(refused.message.find("cut.ip2: line 2: the header names no electrode position column"), std::string::npos)
      << refused.message;
  EXPECT_EQ(model.Measurements.size(), 2u);

  // Without the times line the file is column text.
  ASSERT_TRUE(OpenCommand(ctx, WriteFile("plain.ip2", "c1 c2 p1 p2 res\n0 5 10 15 -2\n"), 2).done);
  ASSERT_EQ(model.Measurements.size(), 1u);
  EXPECT_EQ(model.Measurements[0][col::UI], 2);
}

}  // namespace
}  // namespace tarv
