#pragma once
// The survey a user brings in and the window a user starts from, for the
// benchmarks of the user's path: a Syscal text of 400 electrodes at 2 m,
// dipole-dipole a = 1..8, n = 1..25 recorded by roll-along (200 spacing-level
// pairs), 50,000 normal rows then their 50,000 reciprocals; larger surveys are
// the same file measured again. The window is a fresh main window that opens the
// file through its open command and shows the protocol page.
#include <time.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/file_commands.h"
#include "app/main_window.h"
#include "model/number_text.h"
#include "platform/file_chooser.h"
#include "platform/file_io.h"
#include "quiet_window.h"
#include "survey_files.h"

namespace tarv::bench {

inline constexpr int kUserNormalRows = 50000;

// One pass of the survey: the normal quadrupoles in roll-along order, then the
// reciprocals (source and receiver swapped) with a few per cent of difference.
inline std::string UserSurveyPass(std::mt19937& rng) {
  constexpr int kElectrodes = 400;
  constexpr double kSpacing = 2.0;
  struct Quad {
    int a, b, m, n;
  };
  std::vector<Quad> quads;
  quads.reserve(kUserNormalRows);
  for (int s = 0; s < kElectrodes && static_cast<int>(quads.size()) < kUserNormalRows; ++s) {
    for (int a = 1; a <= 8 && static_cast<int>(quads.size()) < kUserNormalRows; ++a) {
      for (int n = 1; n <= 25 && static_cast<int>(quads.size()) < kUserNormalRows; ++n) {
        if (s + a * (n + 2) >= kElectrodes) continue;
        quads.push_back({s, s + a, s + a * (n + 1), s + a * (n + 2)});
      }
    }
  }
  std::uniform_real_distribution<double> vp(10, 500), chargeability(1, 30), noise(0.97, 1.03);
  std::vector<double> volts(quads.size());
  for (double& v : volts) v = vp(rng);
  std::string text;
  text.reserve(quads.size() * 2 * 96);
  auto line = [&](int a, int b, int m, int n, double v) {
    for (int e : {a, b, m, n}) text += FloatToStrDigits(e * kSpacing, 0, 1) + " ";
    for (double x : {v, 100.0, chargeability(rng), chargeability(rng), chargeability(rng), chargeability(rng), 0.5, -2.0}) {
      text += FloatToStrDigits(x, 3, 1) + " ";
    }
    text += "\r\n";
  };
  for (std::size_t i = 0; i < quads.size(); ++i) line(quads[i].a, quads[i].b, quads[i].m, quads[i].n, volts[i]);
  for (std::size_t i = 0; i < quads.size(); ++i) {
    line(quads[i].m, quads[i].n, quads[i].a, quads[i].b, volts[i] * noise(rng));
  }
  return text;
}

// The Syscal text of `passes` passes (100,000 rows each), written once.
inline const std::filesystem::path& UserSurveyFile(int passes) {
  static std::vector<std::filesystem::path> made(64);
  std::filesystem::path& file = made.at(static_cast<std::size_t>(passes));
  if (!file.empty()) return file;
  std::mt19937 rng(7);
  std::string text = "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M M1 M2 M3 Dev. Sp\r\n";
  for (int p = 0; p < passes; ++p) text += UserSurveyPass(rng);
  file = SurveyFiles::Get().Folder() / ("user" + std::to_string(passes) + ".txt");
  if (!WriteFileAtomic(file, text)) std::abort();
  return file;
}

// The first `rows` rows of the survey (the normal rows in roll-along order), written
// once: the same survey at a smaller size.
inline const std::filesystem::path& UserSurveyRowsFile(std::size_t rows) {
  static std::map<std::size_t, std::filesystem::path> made;
  std::filesystem::path& file = made[rows];
  if (!file.empty()) return file;
  std::mt19937 rng(7);
  const std::string pass = UserSurveyPass(rng);
  std::string text = "Spa.1 Spa.2 Spa.3 Spa.4 Vp In M M1 M2 M3 Dev. Sp\r\n";
  std::size_t at = 0;
  for (std::size_t k = 0; k < rows && at < pass.size(); ++k) {
    const std::size_t end = pass.find('\n', at);
    if (end == std::string::npos) break;
    text.append(pass, at, end + 1 - at);
    at = end + 1;
  }
  file = SurveyFiles::Get().Folder() / ("user_rows" + std::to_string(rows) + ".txt");
  if (!WriteFileAtomic(file, text)) std::abort();
  return file;
}

// A fresh main window with `file` opened through the open command (the chooser
// answers as the user would) on the protocol page, painted.
inline std::unique_ptr<TForm1> WindowWithSurvey(const std::filesystem::path& file) {
  auto form = QuietWindow(SurveyFiles::Get().Folder() / "settings");
  ScriptedFileChooser chooser;
  form->fileCommands().setChooser(&chooser);
  chooser.AnswerFile(file.string(), GenericFilterIndex(form->switchMode().Mode()));
  form->fileCommands().SpeedButton1Click();
  form->fileCommands().setChooser(nullptr);
  QApplication::processEvents();
  form->mainPages()->setCurrentWidget(form->findChild<QWidget*>("TabSheet1"));
  QApplication::processEvents();
  form->repaint();
  QApplication::processEvents();
  return form;
}

// A toolbar button pressed as the user presses it, then the paint that follows.
inline double PressAndPaint(TForm1& form, const char* button) {
  QElapsedTimer t;
  t.start();
  form.findChild<QToolButton*>(button)->click();
  form.repaint();
  QApplication::processEvents();
  return static_cast<double>(t.nsecsElapsed()) / 1e9;
}

// Seconds of processor time this process has used.
inline double ProcessSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// "offscreen" or "xcb": the figures differ between them.
inline std::string PlatformName() { return QGuiApplication::platformName().toStdString(); }

// "<what> <figure><unit> (goal <= <goal><unit>, met|not met)".
inline std::string Verdict(const std::string& what, double figure, double goal, const std::string& unit) {
  char text[160];
  std::snprintf(text, sizeof text, "%s %.1f%s (goal <= %.0f%s, %s)", what.c_str(), figure, unit.c_str(), goal,
                unit.c_str(), figure <= goal ? "met" : "not met");
  return text;
}

}  // namespace tarv::bench
