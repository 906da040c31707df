#pragma once
// The universal column text: the one form in which measured data enter the survey.
// Its first line names the columns (c1, c2, p1, p2 or their x/y/z forms, res,
// ro_a, weight, pr, eta, ipiN, sp, current, and c1remote .. p2remote, where 1 marks
// the electrode a remote one placed off the line); every further line is a
// measurement; an optional "topo" section gives the relief. An electrode marked
// remote is remote in every switch mode and none of its profile's electrodes, so
// that the line alone gives the profile its origin and the rows their placement
// (PlacedElectrodes), while K takes it where it stands; rows count as having pole
// sources as if it were absent. It is an electrode of its own even where one of the
// line stands at its place. LoadColumnText rebuilds electrodes,
// profiles and rows of a draft from it. Every importer writes a column text into
// the work folder and loads it: from the records it built beside the text
// (LoadColumnRecords), or with LoadColumnText.
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_context.h"
#include "model/supermath.h"

namespace tarv {

// Value-list routines of the column text.
// Appends `value` unless it is MissingValue or some element lies within `tolerance`
// (a difference that is not a number counts as within).
void AddUniqueValueAbs(arofdoubleM& list, double tolerance, double value);
// Ascending; equal values keep their order.
void SortValuesAscending(arofdoubleM& list);
// Index of the first element within 1e-5 of `value`; -1 for none or MissingValue.
int IndexOfValueNear(const arofdoubleM& list, double value);
// y at x on the straight lines through the points (xs, ys): i := the first index
// with x <= xs[i]; the line through points 0 and 1 when i = 0, through i-1 and i
// inside, through the last two beyond the end. Throws std::out_of_range for fewer
// than two points.
double InterpolateRelief(std::span<const double> xs, std::span<const double> ys, double x);

// The profile numbering of the reader in O(n log n): the distinct numbers
// (AddUniqueValueAbs, 1e-5), sorted (SortValuesAscending), and every number
// replaced by the index of its value in that list (IndexOfValueNear). No number
// may be MissingValue.
void NumberProfiles(std::span<double> numbers);

// InterpolateRelief at many x, each in O(log n).
class ReliefLines {
 public:
  ReliefLines(std::span<const double> xs, std::span<const double> ys);  // at least two points
  double operator()(double x) const;

 private:
  std::span<const double> xs_, ys_;
  std::vector<double> prefixMax_;
};

struct ColumnTextOptions {
  // The RUD protocol and data imports, whose positions are the switch's numbers
  // times the spacing of Edit1: electrode numbers are x divided by that spacing.
  bool labelsFromSpacing = false;
  // The importer set the IP windows with times it assumed, not the file's: the
  // chargeability column stands as read, as over the default windows.
  bool windowTimesAssumed = false;
  // The "res" column holds resistances as a program that writes them signed means
  // them: the apparent resistivity is the factor K of the electrodes in the file's
  // order times the resistance. U/I is then the resistance turned by the sign of
  // that K, positive for every sound reading whatever the order, negative where K
  // times the resistance is (a measuring fault). Without it the column is U/I as
  // it stands (an instrument's |U/I|, or a number that is no resistance at all), and
  // so is a file none of whose resistances is negative (sizes of U/I, as this
  // program wrote them before it wrote them signed).
  bool signedResistance = false;
};

// The records of a column text as the loader takes them, built line by line: from
// the text by the loader itself, or beside an importer's text by the importer, so
// that the text an importer writes is never parsed again.
class ColumnRecords {
 public:
  ColumnRecords();
  ColumnRecords(ColumnRecords&&) noexcept;
  ColumnRecords& operator=(ColumnRecords&&) noexcept;
  ~ColumnRecords();

  // The first line of the text, as written.
  void Start(std::string_view header);
  // A data line: the value the reader takes from each of its words' text
  // (StrToFloatChecked). A line without the word of every column the header names
  // gives no record.
  void AddLine(std::span<const double> words);
  // The relief: its "topo" line and the points of the lines after it that hold two
  // numbers (an importer writes no extra line after it).
  void SetRelief(std::string_view topoLine, arofcomplexM points);
  // Room for this many records.
  void Reserve(std::size_t lines);
  // The records so far.
  std::size_t size() const;

  struct Data;
  Data& data();
  const Data& data() const;

 private:
  std::unique_ptr<Data> data_;
};

// Reads `file` and rebuilds the draft's electrodes, profiles and rows; a file
// without measurements, or with an IP window word without a window number 1..48,
// fails with a message and leaves the draft as it was.
ReadResult LoadColumnText(ReaderCall& call, const std::filesystem::path& file,
                          const ColumnTextOptions& options = {});
// The same on bytes already read; `file` names the file in messages.
ReadResult LoadColumnTextBytes(ReaderCall& call, std::string_view bytes,
                               const std::filesystem::path& file,
                               const ColumnTextOptions& options = {});
// The same on the records an importer built beside its column text.
ReadResult LoadColumnRecords(ReaderCall& call, const ColumnRecords& records,
                             const std::filesystem::path& file,
                             const ColumnTextOptions& options = {});

// What rows appended to the column text `bytes` (a file of its own, `file`) meet:
// the reader's refusal when the text does not read as it stands, and whether a
// topography section follows its last rows (rows after one are a block of their
// own, whose section gives elevations to the electrodes it brings first).
struct ColumnTextEnd {
  std::string problem;   // empty when it reads
  bool section = false;  // its last rows are followed by a topography section
};
ColumnTextEnd LookAtColumnTextEnd(std::string_view bytes, const std::filesystem::path& file);

// The generic filter's reader for extensions no importer claims: call.file itself.
ReadResult ReadColumnTextFile(ReaderCall& call);

}  // namespace tarv
