#pragma once
// Survey files of n measurements as users bring them in, for the benchmarks of the
// readers: a Syscal text, a Res2dInv general-array file, a column text and (made
// from the column text by the program itself) a project file; all in one scratch
// folder removed when the program ends.
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "files/open_save.h"
#include "files/project_file.h"
#include "model/number_text.h"
#include "platform/file_io.h"

namespace tarv::bench {

// Megabytes of a line of /proc/self/status ("VmRSS:", "VmHWM:"); -1 when absent.
inline double ProcStatusMB(const std::string& key) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(key, 0) == 0) {
      std::istringstream s(line.substr(key.size()));
      double kb = 0;
      s >> kb;
      return kb / 1024.0;
    }
  }
  return -1;
}

inline constexpr double kLineSpacing = 0.5;

// Dipole-dipole quadrupoles along one line of 2048 electrodes, a = 1..7, n = 1..7.
template <typename Line>
void Quadrupoles(int count, Line line) {
  constexpr int kElectrodes = 2048;
  int made = 0;
  for (int a = 1; a <= 7 && made < count; ++a) {
    for (int n = 1; n <= 7 && made < count; ++n) {
      for (int s = 0; s + a * (n + 2) < kElectrodes && made < count; ++s, ++made) {
        line(s, s + a, s + a * (n + 1), s + a * (n + 2));
      }
    }
  }
}

// A Syscal export: positions, Vp, In, M, three windows, deviation and self-potential.
inline std::string SyscalText(int count) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> v(10, 500), m(1, 30);
  std::string text = "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M M1 M2 M3 Dev. Sp\r\n";
  Quadrupoles(count, [&](int a, int b, int mm, int n) {
    for (int e : {a, b, mm, n}) text += FloatToStrDigits(e * kLineSpacing, 0, 1) + " ";
    for (double x : {v(rng), 100.0, m(rng), m(rng), m(rng), m(rng), 0.5, -2.0}) {
      text += FloatToStrDigits(x, 3, 1) + " ";
    }
    text += "\r\n";
  });
  return text;
}

// A Res2dInv general array whose electrodes lie on a gentle slope (they give the relief).
inline std::string GeneralArrayText(int count) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> v(10, 500);
  std::string data;
  int made = 0;
  Quadrupoles(count, [&](int a, int b, int m, int n) {
    data += "4";
    for (int e : {a, b, m, n}) {
      data += " " + FloatToStrDigits(e * kLineSpacing, 0, 1) + " " +
              FloatToStrDigits(e * 0.01, 2, 0);
    }
    data += " " + FloatToStrDigits(v(rng), 3, 1) + "\r\n";
    ++made;
  });
  // The line holds fewer quadrupoles than a large count asks for: the header
  // declares those there are.
  return "general\r\n0.5\r\n11\r\n0\r\nType of measurement\r\n0\r\n" + std::to_string(made) +
         "\r\n0\r\n0\r\n" + data + "0\r\n0\r\n0\r\n0\r\n";
}

// Eight parallel lines of 256 electrodes, 2.5 m apart, 10 m between lines; dipole-
// dipole rows with spacings a = 1..8 and n = 1..8 on each line, three IP windows.
inline std::string ColumnText(int rows) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> ui(0.01, 20), w(0.5, 1);
  std::string text = "c1x c1y c2x c2y p1x p1y p2x p2y res eta_a weight ipi1 ipi2 ipi3 pr\r\n";
  int made = 0;
  for (int line = 0; line < 8 && made < rows; ++line) {
    for (int a = 1; a <= 8 && made < rows; ++a) {
      for (int n = 1; n <= 8 && made < rows; ++n) {
        for (int s = 0; s + a * (n + 2) < 256 && made < rows; ++s, ++made) {
          const int e[4] = {s, s + a, s + a * (n + 1), s + a * (n + 2)};
          for (int k : e) {
            text += FloatToStrDigits(k * 2.5, 0, 1) + " " + std::to_string(line * 10) + " ";
          }
          for (double v : {ui(rng), w(rng) * 5, w(rng), w(rng) * 3, w(rng) * 2, w(rng)}) {
            text += FloatToStrDigits(v, 3, 1) + " ";
          }
          text += std::to_string(line + 1) + "\r\n";
        }
      }
    }
  }
  return text;
}

// The field survey users bring: 400 electrodes at 2 m, dipole-dipole a = 1..8,
// n = 1..25; the first half of the rows normal, the second half their reciprocals
// (the receiver pair as the current pair). tools/compare_with_pandas.py writes the
// same rows.
template <typename Line>
void FieldQuadrupoles(int count, Line line) {
  std::vector<std::array<int, 4>> normal;
  const std::size_t half = static_cast<std::size_t>(count / 2);
  for (int a = 1; a <= 8; ++a) {
    for (int n = 1; n <= 25; ++n) {
      for (int s = 0; s + a * (n + 2) < 400 && normal.size() < half; ++s) {
        normal.push_back({s, s + a, s + a * (n + 1), s + a * (n + 2)});
      }
    }
  }
  for (const auto& q : normal) line(q[0], q[1], q[2], q[3]);
  for (std::size_t k = 0; k < normal.size() && normal.size() + k < static_cast<std::size_t>(count); ++k) {
    const auto& q = normal[k];
    line(q[2], q[3], q[0], q[1]);
  }
}

// The field survey as a Syscal export.
inline std::string FieldSyscalText(int count) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> v(10, 500), m(1, 30);
  std::string text = "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M M1 M2 M3 Dev. Sp\r\n";
  FieldQuadrupoles(count, [&](int a, int b, int mm, int n) {
    for (int e : {a, b, mm, n}) text += FloatToStrDigits(e * 2.0, 0, 1) + " ";
    for (double x : {v(rng), 100.0, m(rng), m(rng), m(rng), m(rng), 0.5, -2.0}) {
      text += FloatToStrDigits(x, 3, 1) + " ";
    }
    text += "\r\n";
  });
  return text;
}

// The field survey in the other readers' formats, as tools/compare_with_pandas.py
// writes them (the same rows and columns; the values drawn by another generator).
inline std::string Fixed(double v, int decimals) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

inline std::string FieldSyscalTabText(int count) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> v(10, 500), m(1, 30);
  std::string text = "Spa.1\tSpa.2\tSpa.3\tSpa.4\tVp\tIn\tM\tM1\tM2\tM3\tDev.\tSp\r\n";
  FieldQuadrupoles(count, [&](int a, int b, int mm, int n) {
    for (int e : {a, b, mm, n}) text += Fixed(e * 2.0, 1) + "\t";
    text += Fixed(v(rng), 3) + "\t100.000";
    for (int k = 0; k < 4; ++k) text += "\t" + Fixed(m(rng), 3);
    text += "\t0.500\t-2.000\r\n";
  });
  return text;
}

inline std::string FieldAbemText(int count) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<double> r(0.1, 20), ip(1, 30), var(0, 3), u(0.01, 2);
  std::string text =
      "Project\tline 1\r\nIP_WindowSecList\t0.01\t0.02\t0.04\t0.08\r\n"
      "A(x)\tB(x)\tM(x)\tN(x)\tR(Ohm)\tI(mA)\tIP(1)\tIP(2)\tIP(3)\tVar(%)\tTime\tU(V)\tStack\r\n";
  int k = 0;
  FieldQuadrupoles(count, [&](int a, int b, int mm, int n) {
    for (int e : {a, b, mm, n}) text += Fixed(e * 2.0, 1) + "\t";
    text += Fixed(r(rng), 4) + "\t100";
    for (int w = 0; w < 3; ++w) text += "\t" + Fixed(ip(rng), 2);
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", k / 3600 % 24, k / 60 % 60, k % 60);
    ++k;
    text += "\t" + Fixed(var(rng), 1) + "\t" + time + "\t" + Fixed(u(rng), 4) + "\t4\r\n";
  });
  return text;
}

inline std::string FieldCsvText(int count) {
  std::mt19937 rng(6);
  std::uniform_real_distribution<double> u(10, 500), q(0, 0.2);
  std::string text = "A,B,M,N,I,U,Q,Remark\r\n";
  FieldQuadrupoles(count, [&](int a, int b, int mm, int n) {
    for (int e : {a, b, mm, n}) text += Fixed(e * 2.0, 1) + ",";
    text += "0.05," + Fixed(u(rng), 3) + "," + Fixed(q(rng), 3) + ",line one\r\n";
  });
  return text;
}

inline std::string FieldTimeWindowText(int count) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> v(10, 500), sd(0, 5), sp(-5, 5), mx(1, 30);
  std::uniform_int_distribution<int> ip(10, 40);
  std::string text =
      "TQIP data set\r\nWindows t=20, 40, 80, 160 ms\r\nc1 c2 p1 p2 res vp i sd sp mx ip1 ip2 ip3\r\n";
  FieldQuadrupoles(count, [&](int a, int b, int mm, int n) {
    for (int e : {a, b, mm, n}) text += Fixed(e * 2.0, 1) + " ";
    text += Fixed(v(rng), 2) + " " + Fixed(v(rng), 2) + " 0.25 " + Fixed(sd(rng), 1) + " " + Fixed(sp(rng), 1) + " " +
            Fixed(mx(rng), 1);
    for (int w = 0; w < 3; ++w) text += " " + std::to_string(ip(rng));
    text += "\r\n";
  });
  return text;
}

inline std::string FieldRes2dInvText(int count) {
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> v(10, 500);
  std::string data;
  int made = 0;
  FieldQuadrupoles(count, [&](int a, int b, int m, int n) {
    data += "4";
    for (int e : {a, b, m, n}) data += " " + Fixed(e * 2.0, 1) + " 0";
    data += " " + Fixed(v(rng), 3) + "\r\n";
    ++made;
  });
  return "general\r\n2\r\n11\r\n0\r\nType of measurement\r\n0\r\n" + std::to_string(made) +
         "\r\n0\r\n0\r\n" + data + "0\r\n0\r\n0\r\n0\r\n";
}

inline std::string FieldColumnText(int count) {
  std::mt19937 rng(8);
  std::uniform_real_distribution<double> res(0.01, 20), eta(0.5, 5), w(0.5, 1), ip(0.5, 4);
  std::string text = "c1 c2 p1 p2 res eta_a weight ipi1 ipi2 ipi3 pr\r\n";
  FieldQuadrupoles(count, [&](int a, int b, int mm, int n) {
    for (int e : {a, b, mm, n}) text += Fixed(e * 2.0, 1) + " ";
    text += Fixed(res(rng), 4) + " " + Fixed(eta(rng), 3) + " " + Fixed(w(rng), 2);
    for (int k = 0; k < 3; ++k) text += " " + Fixed(ip(rng), 3);
    text += " 1\r\n";
  });
  return text;
}

inline std::string FieldRudDataText(int count) {
  std::mt19937 rng(9);
  std::uniform_real_distribution<double> u(1, 500);
  std::string text =
      "ERA-VER-2.10 rud\r\n\r\n10.12.2026 14:05:33\r\n"
      "File  Line   Station   U[mV]     I      Metka     Frequency[Hz]  A  B  M  N\r\n \r\n";
  int k = 0;
  FieldQuadrupoles(count, [&](int a, int b, int mm, int n) {
    text += "1 1 " + std::to_string(++k) + " " + Fixed(u(rng), 2) + " 20.0 Method 3 4.88";
    for (int e : {a, b, mm, n}) text += " " + std::to_string(e + 1);
    text += "\r\n";
  });
  return text;
}

// In Windows-1251, as the instrument writes it.
inline std::string FieldZire24Text(int count) {
  std::mt19937 rng(10);
  std::uniform_real_distribution<double> u(1, 500), spread(0.95, 1.05);
  const std::string on = "\xC2\xCA\xCB";  // "ВКЛ"
  std::string text = "\xCC\xDD\xD0\xC8-24 export\r\nN;\xC8\xEC\xFF;\xCF\xF0\xEE\xF4\xE8\xEB\xFC;A;B;M;Ua;Ub;"
                     "\xD1\xEE\xF1\xF2\r\n";
  int k = 0;
  FieldQuadrupoles(count, [&](int a, int b, int mm, int) {
    ++k;
    const double ua = u(rng);
    text += std::to_string(k) + ";" + std::to_string(k) + ";1;" + std::to_string(a + 1) + ";" + std::to_string(b + 1) +
            ";" + std::to_string(mm + 1) + ";" + Fixed(ua, 2) + ";" + Fixed(ua * spread(rng), 2) + ";" + on + "\r\n";
  });
  return text;
}

enum class Format {
  Syscal,
  Res2dInv,
  ColumnText,
  Project,
  FieldSyscal,
  FieldProject,
  FieldSyscalTabs,
  FieldAbem,
  FieldCsv,
  FieldTimeWindow,
  FieldRes2dInv,
  FieldColumnText,
  FieldIp2,
  FieldRudData,
  FieldZire24,
  FieldZire24Base,
};

// The files of each format and size, written once; their folder goes with the program.
class SurveyFiles {
 public:
  static SurveyFiles& Get() {
    static SurveyFiles files;
    return files;
  }
  ~SurveyFiles() {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

  const std::filesystem::path& Folder() const { return dir_; }

  const std::filesystem::path& File(Format f, int rows) {
    auto it = made_.find({f, rows});
    if (it != made_.end()) return it->second;
    const std::string n = std::to_string(rows);
    std::filesystem::path file;
    switch (f) {
      case Format::Syscal:
        file = Write("syscal" + n + ".txt", SyscalText(rows));
        break;
      case Format::Res2dInv:
        file = Write("general" + n + ".dat", GeneralArrayText(rows));
        break;
      case Format::ColumnText:
        file = Write("survey" + n + ".q3d", ColumnText(rows));
        break;
      case Format::Project:
        file = Project(rows);
        break;
      case Format::FieldSyscal:
        file = Write("field" + n + ".txt", FieldSyscalText(rows));
        break;
      case Format::FieldProject:
        file = Project(Format::FieldSyscal, rows, "field");
        break;
      case Format::FieldSyscalTabs:
        file = Write("field-tabs" + n + ".txt", FieldSyscalTabText(rows));
        break;
      case Format::FieldAbem:
        file = Write("field-abem" + n + ".txt", FieldAbemText(rows));
        break;
      case Format::FieldCsv:
        file = Write("field" + n + ".csv", FieldCsvText(rows));
        break;
      case Format::FieldTimeWindow:
        file = Write("field-tqip" + n + ".dat", FieldTimeWindowText(rows));
        break;
      case Format::FieldRes2dInv:
        file = Write("field-general" + n + ".dat", FieldRes2dInvText(rows));
        break;
      case Format::FieldColumnText:
        file = Write("field" + n + ".q2d", FieldColumnText(rows));
        break;
      case Format::FieldIp2:
        file = Saved(Format::FieldSyscal, rows, kSwitchUniversal, "field" + n + ".ip2");
        break;
      case Format::FieldRudData:
        file = Write("field-rud" + n + ".txt", FieldRudDataText(rows));
        break;
      case Format::FieldZire24:
        file = Write("field-zire" + n + ".txt", FieldZire24Text(rows));
        break;
      case Format::FieldZire24Base:
        file = Saved(Format::FieldColumnText, rows, kSwitchZude64, "field-base" + n + ".qkp");
        break;
    }
    return made_.emplace(std::pair{f, rows}, file).first->second;
  }

  // The open dialog's filter index of a format in the universal switch mode.
  static int Filter(Format f) {
    return f == Format::Project || f == Format::FieldProject ? 1 : 2;
  }

 private:
  SurveyFiles() {
    std::string templ =
        (std::filesystem::temp_directory_path() / "tarv-survey-files-XXXXXX").string();
    if (::mkdtemp(templ.data()) == nullptr) std::abort();
    dir_ = templ;
  }

  std::filesystem::path Write(const std::string& name, const std::string& bytes) {
    const std::filesystem::path file = dir_ / name;
    if (!WriteFileAtomic(file, bytes)) std::abort();
    return file;
  }

  // A file of `from` opened in switch mode `mode` and saved by the program as `name`
  // (the writer of its extension).
  std::filesystem::path Saved(Format from, int rows, int mode, const std::string& name) {
    SurveyModel model;
    FileControls controls;
    controls.switchMode.Apply(mode, false);
    ScriptedPrompt prompt;
    FileSettings settings;
    settings.workFolder = dir_ / "work";
    FileContext ctx{model, controls, prompt, settings};
    if (!OpenCommand(ctx, File(from, rows), GenericFilterIndex(mode)).done) std::abort();
    const std::filesystem::path file = dir_ / name;
    if (!SaveByExtension(ctx, file).done) std::abort();
    return file;
  }

  // A file of `from` opened and saved by the program as a project.
  std::filesystem::path Project(int rows) { return Project(Format::ColumnText, rows, "survey"); }
  std::filesystem::path Project(Format from, int rows, const std::string& name) {
    SurveyModel model;
    FileControls controls;
    controls.switchMode.Apply(kSwitchUniversal, false);
    ScriptedPrompt prompt;
    FileSettings settings;
    settings.workFolder = dir_ / "work";
    FileContext ctx{model, controls, prompt, settings};
    if (!OpenCommand(ctx, File(from, rows), 2).done) std::abort();
    const std::filesystem::path file = dir_ / (name + std::to_string(rows) + ".qkp");
    if (!SaveProject(file, model, controls, prompt, settings).done) std::abort();
    return file;
  }

  std::filesystem::path dir_;
  std::map<std::pair<Format, int>, std::filesystem::path> made_;
};

// A session of the program started in switch mode `mode` (its default current and
// frequency), opening and saving with a scripted prompt and a work folder beside
// the files.
class Session {
 public:
  explicit Session(int mode = kSwitchUniversal) : ctx{model, controls, prompt, settings} {
    controls.switchMode.Apply(mode, false);
    model.DefaultCurrentIndex = controls.switchMode.Tables().DefaultCurrentIndex;
    controls.frequencyIndex = controls.switchMode.Tables().DefaultFrequencyIndex;
    settings.workFolder = SurveyFiles::Get().Folder() / "work";
  }
  SurveyModel model;
  FileControls controls;
  ScriptedPrompt prompt;
  FileSettings settings;
  FileContext ctx;
};

}  // namespace tarv::bench
