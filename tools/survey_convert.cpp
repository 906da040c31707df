// survey-convert: opens a survey file through the program's open dispatch and
// writes it with the writer of the output's extension. For tests and benchmarks.
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "files/open_save.h"
#include "files/project_file.h"
#include "model/messages.h"
#include "model/number_text.h"
#include "platform/big_block_allocator.h"

namespace {

// Command-line arguments become the state a window would hold (switch mode, spacing box, filter,
// queued answers), and the open and save commands then run on it. main checks the options, fills
// the FileContext and calls Convert, which opens the optional base, sets the spacing, opens the
// input and saves. A step that is not done ends the run. Questions asked on the way reach
// ConsolePrompt, which hands out the answers in order; an unfit one leaves as a BadAnswer, which
// main turns into exit status 2.
constexpr const char* kUsage =
    "usage: survey-convert INPUT OUTPUT [--mode N] [--filter F] [--base FILE] [--spacing S]\n"
    "                      [--answer TEXT]...\n"
    "\n"
    "Opens INPUT as the program's open command does and writes the survey to OUTPUT\n"
    "with the writer of OUTPUT's extension: .qkp project file; .q2d, .q3d, .cht\n"
    "inversion text (the extension follows the survey type); .dat Res2dInv; .ip2\n"
    "2-D IP file; .qlf 1-D IP file (the page of the arrays found first); .swi\n"
    "ZUDe64 protocol; .txt RUD protocol. A file that cannot hold the survey (its\n"
    "electrodes off one line or below the surface, rows whose K is infinite or\n"
    "undefined there) is written only on a yes, and\n"
    "so is a Res2dInv file that leaves out rows without U/I, or, with\n"
    "chargeabilities, rows without one (no line gets a value the survey does not\n"
    "hold); one that would carry nothing (no row, no measured value, no row\n"
    "selected, no sounding with a value) is not, nor one with a number it cannot\n"
    "hold (a chargeability whose mV/V pass the largest number, say): the message\n"
    "names the number and its row.\n"
    "\n"
    "  --mode N       switch mode before opening: 0 RUD MN, 1 RUD ABMN, 2 ZUDe64,\n"
    "                 3 universal (default)\n"
    "  --filter F     the open dialog's filter index (1 project file; the generic\n"
    "                 filter is 5 in modes 0 and 1, 4 in mode 2, 2 in mode 3), or\n"
    "                 'add' (add INPUT to the --base project) or 'second-set' (INPUT\n"
    "                 as the second data set of --base). Default: 1 for .qkp, else\n"
    "                 the generic filter\n"
    "  --base FILE    open FILE first (project file, or by extension)\n"
    "  --spacing S    the electrode spacing in m (the window's box of it) by which\n"
    "                 a RUD protocol or a RUD data file read as a new data set\n"
    "                 places the switch's electrode numbers: number times S.\n"
    "                 Default 5, as the window's; a --base project gives the box\n"
    "                 its own spacing, which --spacing replaces for INPUT\n"
    "  --answer TEXT  answer to the next question, in the order they are asked:\n"
    "                 the text of an input box, or yes / no (in any letter case)\n"
    "                 to a question; any other answer to a question is a usage\n"
    "                 error. A question left without an answer takes the default\n"
    "                 button the window gives it: No to writing a file that cannot\n"
    "                 hold the survey's geometry and to leaving rows without U/I or\n"
    "                 without a chargeability out of a Res2dInv file, and to\n"
    "                 replacing an inversion text that is there already whose\n"
    "                 columns cannot take the rows (asked instead of whether to\n"
    "                 append: chargeabilities it has no column for, say); Yes to the\n"
    "                 others: to append to an inversion text (.q2d, .q3d, .cht)\n"
    "                 that is there already (the rows are appended, in its own\n"
    "                 columns), to go on with another count of records than of\n"
    "                 rows, to write a switch protocol that reads back otherwise.\n"
    "                 An input box keeps its default text\n"
    "  --help         this text\n"
    "\n"
    "On failure, or a question answered no, the program's message is printed, no\n"
    "output file is written and the exit status is 1 (2 for a usage error); but no\n"
    "to appending to an inversion text that is there already writes the file anew\n"
    "in its place, as the window does, and exits with 0.\n";

// An answer to a question that is neither yes nor no: a usage error, which ends the
// run before anything is written (every question comes before its file is written).
struct BadAnswer {
  // Kept as typed, not in the lower case used for the comparison, so that the error shows the
  // user's own spelling.
  std::string answer;
  std::string question;
};

// Questions answered from the command line; every message goes to stderr. A
// question without an answer takes the window's default button.
class ConsolePrompt : public tarv::Prompt {
 public:
  explicit ConsolePrompt(std::deque<std::string> answers) : answers_(std::move(answers)) {}

  void Message(std::string_view text) override { std::cerr << text << '\n'; }
  // The two kinds of question differ only in the default passed on, which counts only once the
  // answers have run out.
  bool YesNo(std::string_view text) override { return Answer(text, true); }
  bool YesNoKeepByDefault(std::string_view text) override { return Answer(text, false); }
  // Always returns a text, so an input box is never cancelled from here. An empty --answer counts
  // as an answer and gives an empty text; only a missing one keeps the initial text.
  std::optional<std::string> InputText(std::string_view caption, std::string_view,
                                       std::string_view initial) override {
    const std::string a = Next().value_or(std::string(initial));
    std::cerr << caption << " -> " << a << '\n';
    return a;
  }

 private:
  // Takes one answer from the queue for each question, so an input box and a question share the
  // same order. With the answers "YES" and "2.5", a first question gets yes; a second question
  // would then meet "2.5" and throw.
  bool Answer(std::string_view question, bool byDefault) {
    const std::optional<std::string> given = Next();
    bool yes = byDefault;
    if (given) {
      std::string word = *given;
      // tolower is defined only for unsigned char values and EOF, so a byte above 127 in a UTF-8
      // answer must not reach it as a negative char.
      for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (word != "yes" && word != "no") throw BadAnswer{*given, std::string(question)};
      yes = word == "yes";
    }
    std::cerr << question << " -> " << (yes ? "yes" : "no") << (given ? "" : " (the default)") << '\n';
    return yes;
  }
  // Returns nullopt only when the queue is empty, which keeps "no answer given" apart from an
  // empty answer; the callers apply their defaults on nullopt alone.
  std::optional<std::string> Next() {
    if (answers_.empty()) return std::nullopt;
    std::string a = std::move(answers_.front());
    answers_.pop_front();
    return a;
  }
  std::deque<std::string> answers_;
};

// A work folder of our own for the temporary column texts, removed at the end.
class WorkFolder {
 public:
  WorkFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "survey-convert-XXXXXX").string();
    // mkdtemp replaces the six X in place, so templ holds the real name only after success. On
    // failure path_ stays empty, and the destructor then removes nothing.
    if (::mkdtemp(templ.data()) != nullptr) path_ = templ;
  }
  ~WorkFolder() {
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing, as an
    // exception leaving a destructor would end the program.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Returns the exit status 2, so that a caller can print the problem and leave in one statement.
int Usage(const std::string& problem) {
  std::cerr << "survey-convert: " << problem << "\n\n" << kUsage;
  return 2;
}

// Accepts whole numbers from 0 to 1000 and leaves v alone on failure. "12x" fails because end
// stops at the x; an empty text needs its own test, since end then points at the closing null as
// after a full read. A number too large for long comes back as LONG_MAX and fails the upper limit.
bool ParseInt(const std::string& s, int& v) {
  char* end = nullptr;
  const long n = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0' || n < 0 || n > 1000) return false;
  v = static_cast<int>(n);
  return true;
}

int DefaultFilter(const std::filesystem::path& file, int mode) {
  return tarv::LowerExtension(file) == ".qkp" ? 1 : tarv::GenericFilterIndex(mode);
}

// Opens INPUT (after --base) and writes OUTPUT: 0 when written, 1 otherwise.
int Convert(tarv::FileContext& ctx, const std::filesystem::path& input, const std::filesystem::path& output,
            const std::string& filter, const std::string& base, const std::optional<std::string>& spacing) {
  tarv::SurveyModel& model = ctx.model;
  tarv::FileControls& controls = ctx.controls;
  tarv::Prompt& prompt = ctx.prompt;
  const tarv::FileSettings& settings = ctx.settings;
  if (!base.empty()) {
    const std::filesystem::path b = base;
    // The base gets its filter from its own extension; --filter applies to INPUT only.
    if (!tarv::OpenCommand(ctx, b, DefaultFilter(b, controls.switchMode.Mode())).done) return 1;
  }
  // Typed into the box before INPUT is opened, as a user of the window does.
  if (spacing) controls.spacingText = *spacing;
  // "add" and "second-set" work on the model the base has filled, which is why main refuses them
  // without --base.
  tarv::FileCommandResult opened;
  if (filter == "add") {
    opened = tarv::AddProjectFile(input, model, controls, prompt, settings);
  } else if (filter == "second-set") {
    opened = tarv::LoadSecondSet(input, model, prompt);
  } else {
    // The mode is read from the controls after the base was opened, not from the command line, so
    // the generic filter fits the mode in force now. A number in --filter overwrites f; without
    // one the default stays.
    int f = DefaultFilter(input, controls.switchMode.Mode());
    if (!filter.empty() && !ParseInt(filter, f))
      return Usage("--filter needs a number, add or second-set");
    opened = tarv::OpenCommand(ctx, input, f);
  }
  if (!opened.done) {
    // Without this line a run stopped with no message would end with status 1 and no word of why.
    if (opened.message.empty()) std::cerr << "survey-convert: cancelled\n";
    return 1;
  }
  const tarv::FileCommandResult saved = tarv::SaveByExtension(ctx, output);
  // A question answered No ends the writer without a message of its own.
  if (!saved.done && saved.message.empty()) {
    std::cerr << "survey-convert: nothing written to " << output.string() << '\n';
  }
  return saved.done ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // The heap as the program keeps it: a survey's tables reuse the memory the steps
  // before them gave back, instead of pages the kernel must map and clear afresh.
  tarv::big_block::KeepHeapReserve();
  std::vector<std::string> positional;
  int mode = tarv::kSwitchUniversal;
  std::string filter;
  std::string base;
  std::optional<std::string> spacing;
  std::deque<std::string> answers;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    // Captures i by reference, so taking a value also moves the loop past it. The value may begin
    // with a dash: "--answer -5" queues "-5" rather than failing as an unknown option. At the last
    // argument it returns false and leaves out unchanged.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") {
      std::cout << kUsage;
      return 0;
    } else if (a == "--mode") {
      // ParseInt lets through numbers up to 1000, so the count of modes has to be tested as well.
      if (!value(v) || !ParseInt(v, mode) || mode >= tarv::kSwitchModeCount) {
        return Usage("--mode needs 0, 1, 2 or 3");
      }
    } else if (a == "--filter") {
      if (!value(filter)) return Usage("--filter needs a value");
    } else if (a == "--base") {
      if (!value(base)) return Usage("--base needs a file");
    } else if (a == "--spacing") {
      if (!value(v)) return Usage("--spacing needs a number");
      // The box takes a comma for a point too; a text that is no number, or none
      // above 0, would place no electrode.
      const double s = tarv::StrToFloatChecked(v);
      // !(s > 0) rather than s <= 0 also turns away a NaN, for which every comparison is false.
      if (s == tarv::MissingValue || !(s > 0) || !std::isfinite(s)) return Usage("--spacing needs a number above 0");
      // The text is kept, not the number, because it goes into the box as typed. Without the
      // option spacing stays empty, and Convert leaves the box as the base set it.
      spacing = v;
    } else if (a == "--answer") {
      if (!value(v)) return Usage("--answer needs a text");
      answers.push_back(v);
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is only one character long and so counts as a file name.
      return Usage("unknown option " + a);
    } else {
      positional.push_back(a);
    }
  }
  if (positional.size() != 2) return Usage("INPUT and OUTPUT are needed");
  const std::filesystem::path input = positional[0];
  const std::filesystem::path output = positional[1];
  if ((filter == "add" || filter == "second-set") && base.empty()) {
    return Usage("--filter " + filter + " needs --base");
  }

  tarv::SetMessageLanguage(tarv::kLanguageEnglish);
  // Declared before the model, the controls and the context, and outside the try block, so the
  // folder is removed after they are gone, on a normal return and after a BadAnswer alike.
  WorkFolder work;
  tarv::FileSettings settings;
  settings.workFolder = work.path();
  // The program's start-up state, so that the files written are the program's.
  tarv::SurveyModel model;
  model.TopoExtraLine = "n";
  tarv::FileControls controls;
  // Has to come before the next two statements, which read their default indices from the tables
  // of the switch mode.
  controls.switchMode.Apply(mode, settings.vivIroVariant);
  model.DefaultCurrentIndex = controls.switchMode.Tables().DefaultCurrentIndex;
  controls.frequencyIndex = controls.switchMode.Tables().DefaultFrequencyIndex;
  ConsolePrompt prompt(std::move(answers));
  tarv::FileContext ctx{model, controls, prompt, settings};

  // The throw in ConsolePrompt::Answer passes up through the open or save command that asked.
  // Catching it here unwinds the stack in order and gives status 2 instead of an abort.
  try {
    return Convert(ctx, input, output, filter, base, spacing);
  } catch (const BadAnswer& bad) {
    std::cerr << bad.question << '\n';
    return Usage("--answer " + bad.answer + " to a question: yes or no is needed");
  }
}
