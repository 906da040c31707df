#include "files/writer_checks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/inversion_export.h"
#include "files/ip1d_export.h"
#include "files_fixture.h"
#include "model/geometry.h"
#include "model/number_text.h"
#include "support/language_guard.h"

namespace tarv {
namespace writer_checks_test {
namespace {

using Quad = std::array<int, 4>;  // electrode indices, -1 none

// Electrodes by place and the rows measured on them.
struct Layout {
  std::string name;
  elecarray electrodes;
  std::vector<Quad> rows;
};

elecrec At(double x, double y, double depth) {
  elecrec e;
  e.x = x;
  e.y = y;
  e.SetDepth(depth);
  return e;
}

// A grid of nx by ny electrodes `step` apart: arrays along x, along y (whose four
// electrodes share one x) and across.
Layout Grid(int nx, int ny, double step) {
  Layout l{"grid " + std::to_string(nx) + "x" + std::to_string(ny), {}, {}};
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i < nx; ++i) l.electrodes.push_back(At(step * i, step * j, 0));
  }
  const auto at = [&](int i, int j) { return i + nx * j; };
  for (int j = 0; j < ny; ++j) {
    for (int i = 0; i + 3 < nx; ++i) {
      l.rows.push_back({at(i, j), at(i + 1, j), at(i + 2, j), at(i + 3, j)});
      l.rows.push_back({-1, at(i, j), at(i + 2, j), at(i + 3, j)});
    }
  }
  for (int i = 0; i < nx; ++i) {
    for (int j = 0; j + 3 < ny; ++j) l.rows.push_back({at(i, j), at(i, j + 1), at(i, j + 2), at(i, j + 3)});
    if (ny > 1) l.rows.push_back({-1, at(i, 0), -1, at(i, ny - 1)});
  }
  if (nx > 3 && ny > 3) {
    l.rows.push_back({at(0, 0), at(3, 3), at(1, 1), at(2, 2)});
    l.rows.push_back({at(0, 3), at(1, 2), at(3, 0), at(2, 1)});
  }
  return l;
}

// Two boreholes `gap` apart with n electrodes each: pairs within one hole (one x in
// a file of the line), pairs across, and pole-pole readings from hole to hole.
Layout CrossHole(int n, double gap) {
  Layout l{"cross-hole " + std::to_string(n), {}, {}};
  for (int h = 0; h < 2; ++h) {
    for (int k = 0; k < n; ++k) l.electrodes.push_back(At(h * gap, 0, 1.0 + 1.5 * k));
  }
  for (int k = 0; k + 1 < n; ++k) {
    l.rows.push_back({k, k + 1, n + k, n + k + 1});
    l.rows.push_back({k, n + k, k + 1, n + k + 1});
    l.rows.push_back({-1, k, -1, n + k + 1});
  }
  return l;
}

// A surface line bent off x at random, with receivers placed across it at times
// (M and N at one x), a reading of one electrode as both M and N, and pole
// receivers of a current pair.
Layout CrookedLine(int n, unsigned seed) {
  Layout l{"crooked line, seed " + std::to_string(seed), {}, {}};
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> off(-3, 3);
  for (int k = 0; k < n; ++k) l.electrodes.push_back(At(2.5 * k, random() % 3 == 0 ? off(random) : 0, 0));
  std::uniform_int_distribution<int> pick(0, n - 4);
  for (int r = 0; r < 3 * n; ++r) {
    const int k = pick(random);
    switch (random() % 5) {
      case 0:
        l.rows.push_back({-1, k, k + 2, k + 3});
        break;
      case 1: {
        // A receiver across the line: a new electrode beside M.
        l.electrodes.push_back(At(l.electrodes[static_cast<std::size_t>(k + 2)].x, 4, 0));
        l.rows.push_back({k, k + 1, k + 2, static_cast<int>(l.electrodes.size()) - 1});
        break;
      }
      case 2:
        l.rows.push_back({k, k + 1, k + 3, k + 3});
        break;
      case 3:
        l.rows.push_back({k, k + 1, k + 3, -1});  // a pole receiver
        break;
      default:
        l.rows.push_back({k, k + 1, k + 2, k + 3});
    }
  }
  return l;
}

// K as an inversion program takes it from the places of a file: x along the line
// and the depth where the file gives one, each current electrode mirrored at the
// surface. Infinite or undefined: NaN.
double FileK(const std::vector<double>& x, const std::vector<double>& depth, const Quad& roles) {
  const auto g = [&](int c, int p, bool image) {
    if (roles[c] < 0 || roles[p] < 0) return 0.0;
    const double dx = x[c] - x[p];
    const double dz = image ? depth[c] + depth[p] : depth[c] - depth[p];
    return 1 / std::hypot(dx, dz);
  };
  double direct = 0, all = 0;
  const int pairs[4][3] = {{0, 2, 1}, {0, 3, -1}, {1, 2, -1}, {1, 3, 1}};
  for (const auto& p : pairs) {
    direct += p[2] * g(p[0], p[1], false);
    all += p[2] * (g(p[0], p[1], false) + g(p[0], p[1], true));
  }
  if (!std::isfinite(all) || direct == 0 || all == 0) return std::nan("");
  return 4 * std::numbers::pi / all;
}

bool Absent(const std::string& word) { return word == "*"; }

double Number(const std::string& word) {
  double v = 0;
  EXPECT_TRUE(ParseNumber(word, v)) << word;
  return v;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) {
    if (!l.empty() && l.back() == '\r') l.pop_back();
    out.push_back(l);
  }
  return out;
}

// A data line of a file as the reading program takes it: its electrodes in their
// roles (x and depth; absent ones out) and its resistance.
struct DataLine {
  std::vector<double> x, depth;
  Quad roles{-1, -1, -1, -1};
  double resistance = 0;
};

// The data lines of a column file from line `first` (0-based) up to its relief:
// C1 C2 P1 P2 along x, their depths when the file has them, then the resistance.
std::vector<DataLine> ReadColumns(const std::string& text, std::size_t first, bool depths) {
  std::vector<DataLine> out;
  const std::vector<std::string> lines = Lines(text);
  const std::size_t resistance = depths ? 8 : 4;
  for (std::size_t i = first; i < lines.size() && lines[i].rfind("topo", 0) != 0; ++i) {
    const std::vector<std::string> w = Words(lines[i]);
    if (w.size() <= resistance) continue;
    DataLine d;
    for (int k = 0; k < 4; ++k) {
      d.x.push_back(Absent(w[k]) ? 0 : Number(w[k]));
      d.depth.push_back(!depths || Absent(w[4 + k]) ? 0 : Number(w[4 + k]));
      d.roles[k] = Absent(w[k]) ? -1 : k;
    }
    d.resistance = Number(w[resistance]);
    out.push_back(d);
  }
  return out;
}

// The 2-D column text: a header, then c1 c2 p1 p2, their depths, res, weight...
std::vector<DataLine> ReadColumnText(const std::string& text) { return ReadColumns(text, 1, true); }

// The 2-D IP file: times, a header, then C1 C2 P1 P2 res ...
std::vector<DataLine> ReadIP2d(const std::string& text) { return ReadColumns(text, 2, false); }

// The Res2dInv general array: the count of data points on line 7, the IP flag on
// line 9, then "n x z x z ... R": C1 [C2] P1 [P2] by their count, on the surface.
std::vector<DataLine> ReadRes2dInv(const std::string& text) {
  std::vector<DataLine> out;
  const std::vector<std::string> lines = Lines(text);
  if (lines.size() < 9) return out;
  const std::size_t count = static_cast<std::size_t>(Number(lines[6]));
  const std::size_t first = lines[8] == "0" ? 9 : 13;
  for (std::size_t i = first; i < first + count && i < lines.size(); ++i) {
    const std::vector<std::string> w = Words(lines[i]);
    const int n = static_cast<int>(Number(w.at(0)));
    DataLine d;
    static const Quad kByCount[5] = {{-1, -1, -1, -1}, {0, -1, -1, -1}, {0, -1, 1, -1}, {0, -1, 1, 2}, {0, 1, 2, 3}};
    d.roles = kByCount[std::clamp(n, 0, 4)];
    for (int k = 0; k < n; ++k) {
      d.x.push_back(Number(w.at(static_cast<std::size_t>(1 + 2 * k))));
      d.depth.push_back(0);
    }
    d.resistance = Number(w.at(static_cast<std::size_t>(1 + 2 * n)));
    out.push_back(d);
  }
  EXPECT_EQ(out.size(), count) << "data points declared";
  return out;
}

double LineK(const DataLine& d) {
  std::vector<double> x(4, 0), depth(4, 0);
  for (int k = 0; k < 4; ++k) {
    if (d.roles[k] < 0) continue;
    x[k] = d.x[static_cast<std::size_t>(d.roles[k])];
    depth[k] = d.depth[static_cast<std::size_t>(d.roles[k])];
  }
  return FileK(x, depth, d.roles);
}

// A writer that asks about the geometry: what its file keeps and how it is read.
struct Writer {
  const char* name;
  const char* file;
  bool keepsDepth;
  std::vector<DataLine> (*read)(const std::string&);
};

const Writer kWriters[] = {
    {"Tarv 2-D text", "out.q2d", true, ReadColumnText},
    {"Res2dInv", "out.dat", false, ReadRes2dInv},
    {"2-D IP", "out.ip2", false, ReadIP2d},
};

class WriterChecks : public tarv::testing::FilesTest {
 public:
  // The layout as a measured survey: U/I of every row (some measured negative),
  // its K and apparent resistivity as the window shows them.
  void Measure(const Layout& l, unsigned seed) {
    model = SurveyModel();
    SetMode(kSwitchUniversal);
    model.Electrodes = l.electrodes;
    apr p = tarv::testing::ProfileFrom(model.Electrodes, 0);
    for (std::size_t k = 0; k < model.Electrodes.size(); ++k) p.electrodes.push_back(static_cast<int>(k));
    model.Profiles = {p};
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> value(0.01, 50);
    for (const Quad& q : l.rows) {
      MeasurementRow r = tarv::testing::Quad(q[0], q[1], q[2], q[3]);
      r[col::UI] = value(random) * (random() % 7 == 0 ? -1 : 1);
      r[col::Weight] = 1;
      model.Measurements.push_back(r);
      ComputeRowGeometry(model.Measurements.size() - 1, model, controls.switchMode.Tables().CurrentList);
    }
  }

  FileCommandResult Write(const Writer& w, const std::filesystem::path& file) {
    const std::string name = w.file;
    if (name == "out.q2d") {
      prompt.AnswerInput("0");
      return ExportInversionFile(file, model, 0, InversionExportChoices{}, prompt);
    }
    if (name == "out.dat") return ExportRes2dInv(file, model, "2.5", prompt);
    return ExportIP2d(file, model, InversionExportChoices{}, prompt);
  }
};

// Every layout through every writer, answered Yes: the file holds the rows the
// question counts, each of a K that is finite in the file, with the resistance whose
// product with that K is the apparent resistivity of the row's U/I there; a row the
// file keeps in place gives the apparent resistivity the window shows.
TEST_F(WriterChecks, AYesWritesOnlyRowsAnInversionCanUse) {
  std::vector<Layout> layouts = {Grid(4, 4, 2.5), Grid(6, 4, 5), Grid(3, 5, 1), CrossHole(8, 10),
                                 CrossHole(3, 4)};
  for (unsigned seed = 1; seed <= 4; ++seed) layouts.push_back(CrookedLine(12 + 4 * static_cast<int>(seed), seed));
  int n = 0;
  for (const Layout& l : layouts) {
    for (const Writer& w : kWriters) {
      SCOPED_TRACE(std::string(w.name) + " of the " + l.name);
      Measure(l, static_cast<unsigned>(++n));
      // The places the file gives back, as the reading program takes them.
      std::vector<std::size_t> held;
      for (std::size_t i = 0; i < model.Measurements.size(); ++i) {
        const MeasurementRow& r = model.Measurements[i];
        Quad q{r.Int(col::A), r.Int(col::B), r.Int(col::M), r.Int(col::N)};
        std::vector<double> x(4, 0), depth(4, 0);
        for (int k = 0; k < 4; ++k) {
          if (q[k] < 0) continue;
          const elecrec& e = model.Electrodes[static_cast<std::size_t>(q[k])];
          x[k] = e.x;
          depth[k] = w.keepsDepth ? e.z : 0;
        }
        if (std::isfinite(FileK(x, depth, q))) held.push_back(i);
      }
      const std::size_t rows = model.Measurements.size();
      prompt = ScriptedPrompt();
      prompt.AnswerYes();
      const std::filesystem::path file = dir / (std::to_string(n) + w.file);
      const FileCommandResult result = Write(w, file);
      if (held.empty()) {
        EXPECT_FALSE(result.done);
        EXPECT_NE(result.message.find("no inversion could use them"), std::string::npos) << result.message;
        EXPECT_FALSE(std::filesystem::exists(file));
        continue;
      }
      ASSERT_TRUE(result.done) << result.message;
      const std::string question = prompt.asked().empty() ? "" : prompt.asked().front().text;
      if (held.size() < rows) {
        EXPECT_NE(question.find("The file would hold " + std::to_string(held.size()) + " of the " +
                                std::to_string(rows) + " rows"),
                  std::string::npos)
            << question;
        const std::size_t out = rows - held.size();
        EXPECT_NE(question.find(std::to_string(out) + (out == 1 ? " row is left out" : " rows are left out")),
                  std::string::npos)
            << question;
      }
      const std::vector<DataLine> lines = w.read(ReadFile(file));
      ASSERT_EQ(lines.size(), held.size()) << question;
      for (std::size_t k = 0; k < lines.size(); ++k) {
        const MeasurementRow& r = model.Measurements[held[k]];
        SCOPED_TRACE("protocol row " + std::to_string(held[k] + 1));
        const double fileK = LineK(lines[k]);
        ASSERT_TRUE(std::isfinite(fileK));
        const double rho = lines[k].resistance * fileK;
        EXPECT_NEAR(rho, std::fabs(fileK) * r[col::UI], 1e-6 * std::fabs(rho));
        if (std::fabs(std::fabs(fileK) - std::fabs(r[col::K])) <= 1e-6 * std::fabs(fileK)) {
          EXPECT_NEAR(std::fabs(rho), r[col::Rho], 1e-6 * r[col::Rho]);
        }
      }
    }
  }
}

// A 1-D file of pole-dipole soundings: a reading whose receivers fall at one place
// along x is left out, and so no spacing of the file is 0.
TEST_F(WriterChecks, AOneDimensionalFileHoldsNoSpacingOfZero) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE(seed);
    Layout l = CrookedLine(16, seed);
    // Soundings: the pole on the left, receivers from it on.
    l.rows.clear();
    for (int k = 1; k + 1 < 16; ++k) l.rows.push_back({-1, 0, k, k + 1});
    for (int k = 2; k < 12; k += 3) {
      l.electrodes.push_back(At(l.electrodes[static_cast<std::size_t>(k)].x, 3, 0));
      l.rows.push_back({-1, 0, k, static_cast<int>(l.electrodes.size()) - 1});
    }
    Measure(l, seed);
    prompt = ScriptedPrompt();
    prompt.AnswerYes();
    IP1dExportChoices choices;
    choices.page = IP1dPage::PoleDipole;
    choices.transform = false;
    const FileCommandResult r = ExportIP1d(dir / "s", model, choices, prompt);
    ASSERT_TRUE(r.done) << r.message;
    ASSERT_FALSE(prompt.asked().empty());
    EXPECT_NE(prompt.asked().front().text.find("4 rows are left out"), std::string::npos)
        << prompt.asked().front().text;
    const std::vector<std::string> lines = Lines(ReadFile(dir / "s.qlf"));
    ASSERT_GE(lines.size(), 3u);
    for (const std::size_t i : {1u, 2u}) {
      for (const std::string& w : Words(lines[i])) EXPECT_GT(Number(w), 0) << "line " << i + 1 << ": " << lines[i];
    }
  }
}

// The question in both languages: the counts agree with their nouns.
TEST(GeometryLossQuestion, SaysWhatMovesWhatIsLeftOutAndWhatIsHeld) {
  GeometryLoss loss;
  loss.of = 26;
  loss.rows = 14;
  loss.first = 2;
  loss.leftOut = 10;
  loss.leftOutPlaced = 10;
  loss.firstLeftOut = 4;
  loss.offLine = true;
  {
    tarv::testing::MessageLanguageScope english(kLanguageEnglish);
    EXPECT_EQ(GeometryLossQuestion(loss, {}, FileText::KindRes2dInv),
              "The Res2dInv file: it keeps the electrodes' places only along one line on the surface (x); 14 of the "
              "26 rows to be written have electrodes off one line (their y differ); the first is protocol row 3. 4 "
              "rows read back from the file with another geometric factor K and another apparent resistivity. 10 "
              "rows are left out: at the places of their electrodes in the file K is infinite or undefined, and no "
              "inversion can use them; the first is protocol row 5. The file would hold 16 of the 26 rows. Write "
              "the file? (No: nothing is written)");
  }
  tarv::testing::MessageLanguageScope russian(kLanguageRussian);
  loss.leftOut = loss.leftOutPlaced = 1;
  loss.rows = 2;
  loss.of = 21;
  EXPECT_EQ(GeometryLossQuestion(loss, {}, FileText::KindIP2d),
            "Файл 2-D ВП (.ip2): положения электродов хранятся в нём только вдоль одной линии на поверхности (x); у "
            "2 из 21 записываемой строки электроды не на одной линии (у них разные y); первая - строка протокола 3. "
            "1 строка прочитается из файла с другим коэффициентом установки K и другим ρк. 1 строка не "
            "записывается: при положениях её электродов в файле K бесконечен или не определён, и инверсия не может "
            "её использовать; первая - строка протокола 5. В файл вошло бы 20 из 21 строки. Записать файл? (Нет: "
            "файл не записывается)");
}

}  // namespace
}  // namespace writer_checks_test
}  // namespace tarv
