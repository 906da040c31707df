/*
 * Checks the file format of raw recordings from both sides, and the naming and creation of the
 * files that hold them. EncodeRawRecord builds one record as bytes and ParseRawRecords reads a
 * whole run of them back, in the current or the older layout. RawRecordPath finds a free name,
 * which RawRecordFile then creates and appends records to. The bytes are little-endian doubles
 * throughout, counts and indices included.
 */
#include "instruments/raw_record.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>

#include "le_doubles.h"
#include "platform/file_io.h"
#include "support/temp_dir.h"

namespace tarv {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

namespace fs = std::filesystem;
using testing::LeDoubles;

class RawFolder : public ::testing::Test {
 protected:
  void Touch(const std::string& name) { std::ofstream(dir / name) << "x"; }
  testing::TempDir temp;  // unique to this test and this run
  // Must stay declared after `temp`: members are initialised in the order of declaration, and this
  // one calls temp.path().
  const fs::path dir = temp.path();
};

TEST(RawRecord, WriterLayoutIsHeaderThenVoltageCurrentPairs) {
  RawRecordHeader h{3, 0, 5, 6, 2, 7};
  // The header takes six values but seven are written: the number of pairs, 2, goes in before the
  // frequency index 7. A header is thus 7 x 8 = 56 bytes, and each pair adds 16.
  const std::string bytes = EncodeRawRecord(h, {1.5, -2.5}, {0.25, -0.25});
  EXPECT_EQ(bytes, LeDoubles({3, 0, 5, 6, 2, 2, 7, 1.5, 0.25, -2.5, -0.25}));
}

TEST(RawRecord, ReadsBackWhatTheRegistrationWrote) {
  arofdoubleM v, c;
  for (int i = 0; i < 300; ++i) {
    v.push_back(0.001 * i - 0.1);
    c.push_back(i % 7 == 0 ? -2.0 : 2.0);
  }
  // The second record swaps the two series, so a reader that mixed up voltage and current, or lost
  // its place after the first record, would be noticed.
  const std::string bytes =
      EncodeRawRecord({1, 2, 3, 4, 0, 7}, v, c) + EncodeRawRecord({0, 9, 10, 11, 16, 15}, c, v);
  std::vector<RawRecord> records;
  ASSERT_TRUE(ParseRawRecords(bytes, records));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].a, 1);
  EXPECT_EQ(records[0].n, 4);
  EXPECT_EQ(records[0].currentIndex, 0);
  EXPECT_EQ(records[0].frequencyIndex, 7);
  EXPECT_FALSE(records[0].olderLayout);
  EXPECT_EQ(records[0].dt, 5e-5);
  EXPECT_EQ(records[0].voltage, v);
  EXPECT_EQ(records[0].current, c);
  EXPECT_EQ(records[1].a, 0);
  EXPECT_EQ(records[1].currentIndex, 16);
  EXPECT_EQ(records[1].frequencyIndex, 15);
  EXPECT_EQ(records[1].voltage, c);
}

TEST(RawRecord, OlderLayoutCarriesASamplingCodeAnd19968Pairs) {
  // The sixth number is a sampling code here and not a count, so the number of pairs has to be a
  // constant. Each step of the code doubles the interval: code 3 gives 8 x 5e-5 = 4e-4 s.
  for (int code : {0, 3, 6}) {
    std::string bytes = LeDoubles({1, 2, 3, 4, 1, static_cast<double>(code), 7});
    for (std::size_t i = 0; i < kOlderLayoutPairs; ++i) bytes += LeDoubles({0.5, -1.0});
    std::vector<RawRecord> records;
    ASSERT_TRUE(ParseRawRecords(bytes, records)) << code;
    ASSERT_EQ(records.size(), 1u);
    EXPECT_TRUE(records[0].olderLayout);
    EXPECT_EQ(records[0].dt, 5e-5 * (1 << code));
    EXPECT_EQ(records[0].voltage.size(), kOlderLayoutPairs);
    EXPECT_EQ(records[0].current.back(), -1.0);
  }
}

TEST(RawRecord, FileEndingInsideARecordGivesNoRecords) {
  const std::string whole =
      EncodeRawRecord({1, 2, 3, 4, 0, 7}, arofdoubleM(50, 1.0), arofdoubleM(50, 2.0));
  struct Case {
    const char* what;
    std::string bytes;
  };
  // In the first case a complete record comes before the cut one, and still nothing is delivered.
  // The second has 13 doubles, 104 bytes, just enough not to pass as a short tail, but its 300
  // pairs would need 4800 bytes after the header.
  const Case cases[] = {
      {"samples cut", whole + whole.substr(0, whole.size() - 8)},
      {"header only", whole + LeDoubles({1, 2, 3, 4, 0, 300, 7, 1, 2, 3, 4, 5, 6})},
      {"older layout cut", LeDoubles({1, 2, 3, 4, 0, 2, 7}) + std::string(16 * 100, '\0')},
  };
  for (const Case& c : cases) {
    std::vector<RawRecord> records(3);
    const Status s = ParseRawRecords(c.bytes, records);
    EXPECT_FALSE(s) << c.what;
    EXPECT_EQ(s.message(), kRawReadPastEnd) << c.what;
    EXPECT_EQ(records.size(), 3u) << c.what;  // untouched
  }
}

TEST(RawRecord, BadSampleCountIsAnError) {
  // The count has to be checked while it is still a double: converting NaN, infinity or 1e300 to
  // an integer is undefined in C++. The 200 bytes added keep the data above the 100 below which a
  // tail is ignored.
  for (double n : {-3.0, 7.5, 1e300, kNaN, kInf}) {
    std::string bytes = LeDoubles({1, 2, 3, 4, 0, n, 7}) + std::string(200, '\0');
    std::vector<RawRecord> records;
    EXPECT_FALSE(ParseRawRecords(bytes, records)) << n;
  }
}

TEST(RawRecord, FewerThan100TrailingBytesAreNotARecord) {
  const std::string whole =
      EncodeRawRecord({1, 2, 3, 4, 0, 7}, arofdoubleM(10, 1.0), arofdoubleM(10, 2.0));
  // A tail of 56 bytes is as long as a whole header, yet it is skipped without an error; 99 is the
  // longest tail treated so.
  for (std::size_t tail : {0u, 56u, 99u}) {
    std::vector<RawRecord> records;
    ASSERT_TRUE(ParseRawRecords(whole + std::string(tail, '\x01'), records)) << tail;
    EXPECT_EQ(records.size(), 1u) << tail;
  }
  std::vector<RawRecord> records;
  ASSERT_TRUE(ParseRawRecords(std::string(99, '\0'), records));
  EXPECT_TRUE(records.empty());
}

TEST_F(RawFolder, NameRuleTakesTheFirstFreeName) {
  EXPECT_EQ(RawRecordPath(dir, "Out.bin"), dir / "Out.bin");
  Touch("Out.bin");
  EXPECT_EQ(RawRecordPath(dir, "Out.bin"), dir / "Out_1.bin");
  Touch("Out_1.bin");
  EXPECT_EQ(RawRecordPath(dir, "Out.bin"), dir / "Out_2.bin");
  // A name without extension gets ".bin" only on the numbered candidates.
  Touch("run");
  EXPECT_EQ(RawRecordPath(dir, "run"), dir / "run_1.bin");
  EXPECT_EQ(RawRecordPath(dir, "data.v2.bin"), dir / "data.v2.bin");
}

TEST_F(RawFolder, NoNameWhenAllFiftyAreTaken) {
  Touch("Out.bin");
  // With the plain name and numbers 1 to 49 taken, 50 is the last candidate. Once that is taken
  // too there is no name, and the caller has to handle nullopt.
  for (int k = 1; k <= 49; ++k) Touch("Out_" + std::to_string(k) + ".bin");
  EXPECT_EQ(RawRecordPath(dir, "Out.bin"), dir / "Out_50.bin");
  Touch("Out_50.bin");
  EXPECT_EQ(RawRecordPath(dir, "Out.bin"), std::nullopt);
}

TEST_F(RawFolder, FileIsCreatedNewAndWrittenWholeRecordsAtATime) {
  RawRecordFile file;
  ASSERT_TRUE(file.Create(dir / "Out.bin"));
  EXPECT_TRUE(file.IsOpen());
  const std::string record = EncodeRawRecord({1, 2, 3, 4, 0, 7}, {1, 2}, {3, 4});
  ASSERT_TRUE(file.Append(record));
  ASSERT_TRUE(file.Append(record));
  ASSERT_TRUE(file.Close());
  EXPECT_FALSE(file.IsOpen());
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir / "Out.bin", bytes));
  EXPECT_EQ(bytes, record + record);

  // An existing file is never replaced.
  RawRecordFile again;
  // Finding a free name and creating the file are separate steps, so a file may appear in between.
  // Create then has to fail without truncating it, and the object stays closed and refuses Append.
  const Status s = again.Create(dir / "Out.bin");
  EXPECT_FALSE(s);
  EXPECT_FALSE(again.IsOpen());
  ASSERT_TRUE(ReadWholeFile(dir / "Out.bin", bytes));
  EXPECT_EQ(bytes, record + record);
  EXPECT_FALSE(again.Append(record));
}

}  // namespace
}  // namespace tarv
