#include "files/import_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "files/csv_import.h"
#include "files/instrument_text_import.h"
#include "files/res2dinv_import.h"
#include "files_fixture.h"
#include "support/number_reference.h"
#include "support/same_draft.h"
#include "support/test_data.h"

namespace tarv {
namespace {

// The records an importer hands over load exactly as the text it writes: the same
// answer and message, and the same survey bit for bit.
class ImportedRecords : public testing::FilesTest {
 public:
  std::size_t rows = 0;  // of the last survey loaded

  void ExpectSameAsText(const ImportedText& text) {
    ASSERT_TRUE(text.records.has_value());
    auto load = [&](SurveyDraft& d, bool fromRecords) {
      if (text.ipWindows) d.model.IPWindows = *text.ipWindows;
      ReaderCall call{dir / "data.txt", d, model, prompt, settings};
      return fromRecords ? LoadColumnRecords(call, *text.records, call.file)
                       : LoadColumnTextBytes(call, text.columnText, call.file);
    };
    SurveyDraft parsed = StartDraft(model, controls, false);
    SurveyDraft handed = StartDraft(model, controls, false);
    const ReadResult r = load(parsed, false);
    const ReadResult w = load(handed, true);
    ASSERT_TRUE(r.loaded()) << r.message;
    EXPECT_EQ(r.status, w.status);
    EXPECT_EQ(r.message, w.message);
    EXPECT_TRUE(testing::SameDraft(parsed, handed)) << text.columnText;
    rows = parsed.model.Measurements.size();
  }
};

TEST_F(ImportedRecords, LoadAsTheirText) {
  using Converter = ReadResult (*)(std::string_view, const std::filesystem::path&, ImportedText&);
  const auto data = ::testing::TestDataDir() / "files";
  struct Case {
    const char* what;
    Converter convert;
    std::string bytes;
  } cases[] = {
      {"Syscal fixture", ConvertSyscalText, ReadFile(data / "survey_syscal.txt")},
      {"ABEM fixture", ConvertAbemText, ReadFile(data / "survey_abem.txt")},
      {"time-window fixture", ConvertTimeWindowText, ReadFile(data / "survey_tqip.dat")},
      {"general array with relief", ConvertRes2dInvText, ReadFile(data / "survey_general.dat")},
      {"Wenner-Schlumberger with relief", ConvertRes2dInvText, ReadFile(data / "survey_wenner.dat")},
      {"Syscal: comma-separated lines, a remote electrode, absent values",
       ConvertSyscalText,
       "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M M1 Dev Sp\n"
       "0,5,10,15,250,100,12,14,2,-3\n"
       "0 99999 10 15 x 100 12 14 2 -3\n"
       "-0 5 10 15 250 0 12 14 150 4\n"},
      {"Res2dInv: windows of an IP kind not recognised",
       ConvertRes2dInvText,
       "line\n1.0\n1\n2\n0\n11\nunknown\nunit\n0.1,0.2 0.1 0.1 0.1 0.1 0.1\n"
       "0 1 100 5 6 7\n1 1 101 5 6 7\n"},
      {"Res2dInv: flat relief of the last section",
       ConvertRes2dInvText, "line\n1.0\n3\n2\n0\n0\n0 1 1 50\n2 1 2 60\n0\n0\n1\n0,0,0,4\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ImportedText text;
    ASSERT_TRUE(c.convert(c.bytes, "data.txt", text).loaded());
    ExpectSameAsText(text);
  }
  ImportedText csv;
  ASSERT_TRUE(ConvertCsv(ReadFile(data / "survey.csv"), csv));
  ExpectSameAsText(csv);
}

std::string Shortest(double v) {
  char buf[40];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// Values at the ends of the double range, subnormals, and values whose fifteenth
// digit rounds up into one more place, as the currents of a Syscal text: the text the
// converter writes holds each as a number that reads back as it (to fifteen digits,
// the largest exactly), none as absent, and so does the project written from it.
TEST_F(ImportedRecords, EdgesOfTheNumberRangeComeBack) {
  using limits = std::numeric_limits<double>;
  std::vector<double> edges = {limits::max(), std::nextafter(limits::max(), 0.0), 1.797693134862315e308,
                               1e308,         limits::min(),                      limits::denorm_min(),
                               1e-310,        9.99999999999995e22,                std::nextafter(9.99999999999995e22, 0.0),
                               1.000000000000005e-5, 0.5, 2.0 / 3};
  const std::size_t n = edges.size();
  for (std::size_t i = 0; i < n; ++i) edges.push_back(-edges[i]);
  std::string syscal = "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M Dev\n";
  for (std::size_t i = 0; i < edges.size(); ++i) syscal += std::to_string(i) + " 100 200 300 1 " + Shortest(edges[i]) + " 0 0\n";
  ImportedText text;
  ASSERT_TRUE(ConvertSyscalText(syscal, "edges.txt", text).loaded());
  ExpectSameAsText(text);
  ASSERT_TRUE(LoadText(text.columnText).loaded());
  ASSERT_EQ(model.Measurements.size(), edges.size());
  // Within half a unit of the fifteenth digit, and the doubles' own rounding.
  const auto close = [](double back, double v, double digits) {
    const double ulp = std::fabs(std::nextafter(v, 0.0) - v);
    return back == v || std::fabs(back - v) <= std::fabs(v) * 5 * std::pow(10.0, -digits) + 2 * ulp;
  };
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const double back = model.Measurements[i][col::CurrentRead];
    EXPECT_TRUE(close(back, edges[i], 15)) << Shortest(edges[i]) << " read back as " << Shortest(back);
    if (std::fabs(edges[i]) > 1.797693134862315e308) EXPECT_EQ(back, edges[i]);
  }
  FileContext ctx = Context();
  ASSERT_TRUE(SaveCommand(ctx, dir / "edges.qkp", 1).done);
  const MeasurementTable read = model.Measurements;
  model = SurveyModel();
  ASSERT_TRUE(OpenCommand(ctx, dir / "edges.qkp", 1).done) << ::testing::PrintToString(prompt.Messages());
  ASSERT_EQ(model.Measurements.size(), edges.size());
  for (std::size_t i = 0; i < edges.size(); ++i) {
    // The project keeps four digits from the first one that counts.
    const double back = model.Measurements[i][col::CurrentRead];
    EXPECT_TRUE(close(back, read[i][col::CurrentRead], 4)) << Shortest(edges[i]) << " came back from the project as " << Shortest(back);
  }
}

// Blanks at the end of a line give the reader one more, empty word when there are
// two or more of them: a line short by one word then still makes a record.
TEST_F(ImportedRecords, TrailingBlanksAsTheReaderSplitsThem) {
  for (int blanks : {0, 1, 2, 3}) {
    SCOPED_TRACE(blanks);
    ImportedText text;
    ColumnTextWriter w(text);
    w.Header("c1 c2 p1 p2 res");
    for (int k = 0; k < 3; ++k) {
      for (double x : {0.0, 5.0, 10.0, 15.0}) {
        w.Position(x + k);
        w.Blank();
      }
      if (k == 0) w.LongReal(2.5);  // a whole line; the others lack their value
      for (int b = 1; b < blanks; ++b) w.Blank();
      w.EndLine();
    }
    ExpectSameAsText(text);
    EXPECT_EQ(rows, blanks >= 2 ? 3u : 1u);
  }
}

// Positions are written as to_chars writes the shortest text that reads back as
// them: on grids of halves, quarters, tenths and thousandths, and for any value.
TEST(ExactPosition, SameAsToChars) {
  std::vector<double> values = {0.5, -0.5, 1.25, 0.1, 0.3, 1e-5, 123456.789, 4503599627370495.5,
                                1e300, -0.0, 2.675, 1.005};
  std::mt19937_64 rng(19);
  for (int i = 0; i < 100000; ++i) {
    const double k = static_cast<double>(static_cast<std::int64_t>(rng() % 2000001) - 1000000);
    values.push_back(k / (1 << (rng() % 5)));
    values.push_back(k / std::pow(10.0, static_cast<double>(rng() % 5)));
    values.push_back(std::bit_cast<double>(rng()));
  }
  for (double v : values) {
    std::string text;
    AppendExactPosition(text, v);
    ASSERT_EQ(text, testing::ReferenceExactPosition(v)) << v;
  }
}

// The fields of every line of up to 6 characters from blanks, tabs, separators and
// text, split at one or two separators, are those of the split by find_first_of;
// three separators take that split itself.
TEST(SplitFields, SameAsSplitBySearch) {
  auto reference = [](std::string_view line, std::string_view separators) {
    std::vector<std::string> fields;
    for (;;) {
      const std::size_t end = line.find_first_of(separators);
      std::string_view field = line.substr(0, end);
      const std::size_t first = field.find_first_not_of(" \t");
      fields.emplace_back(first == std::string_view::npos
                              ? std::string_view()
                              : field.substr(first, field.find_last_not_of(" \t") - first + 1));
      if (end == std::string_view::npos) return fields;
      line.remove_prefix(end + 1);
    }
  };
  constexpr std::string_view kChars = " \t,;a1";
  const std::string_view separatorSets[] = {"\t,", ";\t", ",", "\t", ",;\t"};
  std::vector<std::string_view> words;
  for (std::size_t length = 0; length <= 6; ++length) {
    std::size_t count = 1;
    for (std::size_t k = 0; k < length; ++k) count *= kChars.size();
    for (std::size_t code = 0; code < count; ++code) {
      std::string line;
      for (std::size_t c = code, k = 0; k < length; ++k, c /= kChars.size()) line += kChars[c % kChars.size()];
      for (std::string_view separators : separatorSets) {
        SplitFields(line, separators, words);
        const std::vector<std::string> expected = reference(line, separators);
        ASSERT_EQ(std::vector<std::string>(words.begin(), words.end()), expected)
            << "'" << line << "' at '" << separators << "'";
      }
    }
  }
}

}  // namespace
}  // namespace tarv
