#pragma once
// What a file for another program can carry of the survey, found before it is
// written: a file that would read back with other electrodes' places is written
// only when the user answers Yes to a question that says so, and a file that would
// carry nothing (no row, no measured value, no row ticked) is refused with the
// reason. Either way nothing is written unless the file holds the survey or the
// user wants it so.
#include <array>
#include <cstddef>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_context.h"
#include "files/file_texts.h"

namespace tarv {

// The coordinates a file keeps of each electrode besides x along the line.
struct KeptGeometry {
  bool y = false;      // the second plan coordinate
  bool depth = false;  // the depth below the surface
};

// The survey's electrodes at the places a file gives them back: x, and what `kept`
// names; the rest is 0.
class FilePlaces {
 public:
  // How a file gives a row's electrodes their roles.
  enum class Roles {
    OfTheRow,  // columns C1 C2 P1 P2, an absent one written as such
    ByCount,   // the electrodes present are C1 [C2] P1 [P2] by their count: a current
               // pair with one receiver is written receiver first (reciprocity)
  };
  // `keptY`: electrodes whose y the file keeps whatever `kept` says (the remote
  // electrodes a Res2dInv pole file places off the line).
  FilePlaces(const SurveyModel& model, KeptGeometry kept, Roles roles = Roles::OfTheRow,
             std::span<const int> keptY = {});

  const SurveyModel& model() const { return model_; }
  KeptGeometry kept() const { return kept_; }
  // K of the electrodes a, b, m, n (indices, -1 absent) at their places in the file.
  double Factor(int a, int b, int m, int n) const;
  // The row's electrodes (indices, -1 absent) in the roles C1 C2 P1 P2 the file
  // gives them.
  std::array<int, 4> RolesOf(const MeasurementRow& row) const;
  // False for a row that no inversion can use from the file: K of its electrodes
  // there is infinite or undefined. The file never holds such a row. A row with an
  // electrode index that names no electrode is held: its writer refuses it.
  bool Holds(const MeasurementRow& row) const;
  // `v` (U/I, or |1/K| of a plan) as the resistance of the electrodes a, b, m, n in
  // the order the file gives them: turned by the sign of their K there, so that the
  // reading program's K times it is |K| U/I, positive for a U/I measured positive,
  // and the column-text reader turns it back by the same K. A value without a
  // usable K is left as it is.
  double Resistance(double v, int a, int b, int m, int n) const;
  // The same in the roles the file gives the row's electrodes.
  double Resistance(const MeasurementRow& row, double v) const;

 private:
  const SurveyModel& model_;
  KeptGeometry kept_;
  Roles roles_;
  elecarray places_;
};

// Electrodes A, B, M, N of a row that are remote ones placed off the line: none of
// the electrodes of the row's profile, so that its placement takes them for absent
// (PlacedElectrodes). None for a row whose electrode or profile index is outside the
// survey's.
std::array<bool, 4> FarElectrodes(const SurveyModel& model, const MeasurementRow& row);

// The remote electrodes placed off the line among the table's rows `rows`.
struct FarRemotes {
  std::size_t rows = 0;          // rows with one
  std::size_t first = 0;         // the first of them, 0-based in the table
  std::vector<int> electrodes;   // the electrodes, each once, by x, then y, depth and number
};
FarRemotes FindFarRemotes(const SurveyModel& model, std::span<const std::size_t> rows);

// The electrodes `electrodes` of `all` named in a message so that no two read alike:
// "x = -25, 60" where their x tell them apart, else "x, y = (-25, 0), (-25, 10)",
// with their depth after y, and their numbers first where even their places do not.
std::string RemoteElectrodesText(const elecarray& all, std::span<const int> electrodes);

// The places of the electrodes of `far` as questions name them: RemoteElectrodesText.
std::string FarRemotePlaces(const SurveyModel& model, const FarRemotes& far);

// Empty when `far` holds no row, or the user answered Yes to the question that the
// file of kind `kind` cannot mark them, its `of` rows read back with them as
// electrodes of the line (No is the default button). Otherwise a No: nothing is
// written, no message.
std::optional<FileCommandResult> RefuseForFarRemotes(Prompt& prompt, const FarRemotes& far, std::size_t of,
                                                     const SurveyModel& model, FileText kind,
                                                     const std::string& kindValue = {});

// The rows a file would give back with another geometry. The file keeps x and what
// `kept` names; a row whose geometric factor from those places differs from its own
// reads back with another K and so another apparent resistivity; a row whose K
// there is infinite or undefined is left out.
struct GeometryLoss {
  std::size_t rows = 0;       // rows placed otherwise (the left out among them)
  std::size_t of = 0;         // rows looked at
  std::size_t first = 0;      // the first of them, 0-based in the table
  std::size_t leftOut = 0;    // rows the file cannot hold (FilePlaces::Holds)
  std::size_t firstLeftOut = 0;
  std::size_t leftOutPlaced = 0;  // the left out among `rows`
  bool offLine = false;       // some of them have electrodes apart in y
  bool belowSurface = false;  // some of them have an electrode below the surface
  std::size_t held() const { return of - leftOut; }
  bool any() const { return rows > 0 || leftOut > 0; }
};

// The loss over the table's rows `rows` (indices; a row named twice counts twice).
// A row with an electrode index outside the electrodes is passed over: the writer
// refuses it with its own message.
GeometryLoss FindGeometryLoss(const FilePlaces& places, std::span<const std::size_t> rows);

// The question before writing a file of kind `kind` (KindRes2dInv ...) that loses
// `loss`: how many rows move and why, how many are left out, how many it would
// hold. `kindValue` fills the kind's "%1".
std::string GeometryLossQuestion(const GeometryLoss& loss, KeptGeometry kept, FileText kind,
                                 const std::string& kindValue = {});

// Empty when `file` may be written: nothing is lost, or the user answered Yes to
// the question (No is the default button). Otherwise what the command returns: a
// No, or a refusal, shown, when the file would hold no row at all.
std::optional<FileCommandResult> RefuseForGeometry(Prompt& prompt, const GeometryLoss& loss, KeptGeometry kept,
                                                   FileText kind, const std::filesystem::path& file,
                                                   const std::string& kindValue = {});

// A number a file cannot hold as its writer writes it: one that is infinite or no
// number, a product the file holds that passes the largest number (a chargeability
// in mV/V), or one its reader would take for another (the absent value's mark). A
// writer throws it while it formats, before anything is written, and refuses the
// file with its text.
class UnwritableValue : public std::exception {
 public:
  // `quantity` names the number ("the chargeability of protocol row 3"), `reason`
  // says why the file cannot hold it.
  UnwritableValue(std::string quantity, double value, std::string reason);
  // The same with the value as `valueText` gives it.
  UnwritableValue(std::string quantity, const std::string& valueText, std::string reason);
  const char* what() const noexcept override { return text_.c_str(); }
  // "Cannot write file <name>: <quantity> = <value>, a value the file cannot hold: <reason>"
  std::string Refusal(const std::filesystem::path& file) const;

 private:
  std::string text_;
};

// A number as a refusal shows it: seven significant digits at most ("1e+308").
std::string ShortNumberText(double v);
// Two numbers that differ as a refusal shows them: seven significant digits, or as
// many more as it takes for their texts to differ (4 and 4.0000000002).
std::pair<std::string, std::string> DistinctNumberTexts(double a, double b);

// Quantities a refusal names, in the current language: `quantity` (QuantityWindow
// ...) with `values` in its places, of the table's row `row` (0-based) or of the
// electrode `electrode` (0-based in the list).
std::string OfRow(FileText quantity, std::size_t row, std::initializer_list<std::string> values = {});
std::string OfRow(std::string_view quantity, std::size_t row);
std::string OfElectrode(FileText quantity, std::size_t electrode, std::initializer_list<std::string> values = {});
std::string OfElectrode(std::string_view quantity, std::size_t electrode);

// Why the long real form cannot stand for `v` in a file that a reader takes it
// back from: `v` is infinite or no number (the form writes "*"), or rounded to its
// fifteen digits it is the absent value's text. None for MissingValue itself, which
// is written as the absent value it is.
std::optional<FileText> LongRealProblem(double v);

// Throws UnwritableValue, naming the quantity `name()` gives, when the long real
// form cannot stand for `v`.
template <typename Name>
void CheckLongReal(double v, const Name& name) {
  if (const std::optional<FileText> why = LongRealProblem(v)) throw UnwritableValue(name(), v, FileTextFor(*why));
}

// Shows the refusal `why` (NothingMeasured, NothingSelected, NoRowsToWrite,
// AllRowsPassedOver) for `file` and returns it as a command that wrote nothing.
FileCommandResult RefuseEmptyFile(Prompt& prompt, FileText why, const std::filesystem::path& file);

}  // namespace tarv
