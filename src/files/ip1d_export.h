#pragma once
// The 1-D IP export: the rows of one array family grouped into soundings (one
// sounding point on the profile each), the spacings of all soundings merged into
// one common list of columns, and the ".qlf" file of the 1-D IP inversion with one
// apparent resistivity and chargeability per sounding and column.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/file_context.h"

namespace tarv {

// The pages of the export window, one per array family.
enum class IP1dPage { Symmetric = 0, PoleDipole = 1, DipoleDipole = 2, PolePole = 3 };

// The choices of the export window.
struct IP1dExportChoices {
  IP1dPage page = IP1dPage::Symmetric;
  bool swapAbMn = false;        // CheckBox5 "Поменять AB<=>MN"
  bool transform = true;        // CheckBox1 "Пересчитывать в четырехэлектродную"
  bool forwardReverse = false;  // CheckBox2 "Прямая и обратная установки"
  bool bottom = false;          // CheckBox3 "Донные измерения"
  // ComboBox2: the chosen AB length, or none for "ALL"; abLengthChosen false when
  // no item is chosen at all.
  std::optional<double> abLength;
  bool abLengthChosen = true;
  bool soundingAtAbPosition = false;  // ComboBox1: "Положение AB" (else "Центр AB/MN")
  bool divideForwardReverse = false;  // CheckBox4 "Разделить прямой и обратный ход"
};

// A column of the common list: spacing, MN and AB length.
struct SoundingColumn {
  double s = 0.0;
  double mn = 0.0;
  double ab = 0.0;
};
using arofscomplexM = std::vector<SoundingColumn>;

inline SoundingColumn MakeSoundingPoint(double s, double mn, double ab) { return {s, mn, ab}; }
// Appends `p` unless a column lies within |ds| + |dMN| + |dAB| < tolerance; returns
// the index of the column it was added as or merged into.
std::size_t AddUniqueSoundingPoint(arofscomplexM& list, const SoundingColumn& p, double tolerance);

// Appends `value` unless it is MissingValue or an entry e has
// |e - value| / max(|value|, |e|, 1e-12) < tolerance.
void AddUniqueAbLength(arofdoubleM& list, double value, double tolerance);
bool SameAbLength(double a, double b, double tolerance);
void SortAbLengths(arofdoubleM& list);  // ascending

// The AB lengths of the rows with four electrodes (tolerance 0.01), ascending, and
// the items of ComboBox2: each length with no decimals, then "ALL" (in Russian "Все").
arofdoubleM AbLengths(const SurveyModel& model);
std::vector<std::string> AbLengthItems(const arofdoubleM& lengths);

// ComboBox2's item `item` chosen (-1: none): a length, or the last item "ALL",
// which also sets the sounding point to "Центр AB/MN" and clears CheckBox4.
void ChooseAbLengthItem(IP1dExportChoices& choices, const arofdoubleM& lengths, int item);

// The page the window opens with: the first of pole-dipole, dipole-dipole and
// pole-pole whose arrays the rows hold, else the symmetric page.
IP1dPage DefaultIP1dPage(const SurveyModel& model);

struct sound {
  arofdoubleM ab;           // AB length per point
  arofdoubleM spacing;      // s per point
  arofdoubleM mn;           // MN length per point
  arofdoubleM value;        // apparent resistivity (or U/I) per point
  arofdoubleM valueByColumn;
  arofdoubleM eta;          // chargeability per point
  arofdoubleM etaByColumn;
  arofdoubleM count;        // readings combined into each point
  double position = 0.0;
  double elevation = 0.0;
};
using sndgs = std::vector<sound>;

// The soundings sorted by position, with their values spread over `columns`.
struct IP1dSoundings {
  sndgs soundings;
  arofscomplexM columns;
};

class FilePlaces;

// Groups the rows of the chosen page into soundings and builds the columns; with
// `places`, only the rows the file can hold (FilePlaces::Holds). Throws
// std::out_of_range for an electrode index that names no electrode.
IP1dSoundings BuildIP1dSoundings(const SurveyModel& model, const IP1dExportChoices& choices,
                                 const FilePlaces* places = nullptr);

// The file's bytes (Windows-1251, CR LF). A number that is infinite or no number
// (a mean or a position beyond the largest number) throws UnwritableValue: the
// file's "*" stands for a value not measured.
std::string FormatIP1dFile(const IP1dSoundings& data, const IP1dExportChoices& choices,
                           bool hasIP);

// The name the export writes: `file` with the extension ".qlf".
std::filesystem::path IP1dFileName(const std::filesystem::path& file);

// The table's rows the chosen page takes, in table order. Throws std::out_of_range
// for an electrode index that names no electrode.
std::vector<std::size_t> IP1dPageRows(const SurveyModel& model, const IP1dExportChoices& choices);

// Why the chosen page gives no file, shown before its file is asked for: no row of
// its array, none of them with a measured apparent resistivity, or no sounding
// that gets a value from them. Empty when the page has something to write.
std::string IP1dNothingToWrite(const SurveyModel& model, const IP1dExportChoices& choices);

// Builds the soundings and writes them under IP1dFileName(file), atomically. No AB
// length chosen on the dipole-dipole page: nothing is written, done is false and
// the message empty. A page with nothing to write is refused with its reason; a
// survey whose rows lie off one line or below the surface (the file keeps x alone)
// is written only when the user answers Yes.
FileCommandResult ExportIP1d(const std::filesystem::path& file, const SurveyModel& model,
                             const IP1dExportChoices& choices, Prompt& prompt);

}  // namespace tarv
