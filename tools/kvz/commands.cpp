// The kvz commands and their dispatcher.
#include <istream>
#include <ostream>
#include <iterator>
#include <new>
#include <optional>

#include "help_text.h"
#include "kelvane_set.h"
#include "kvz.h"
#include "kvz_error.h"
#include "layout_io.h"
#include "platform.h"
#include "set_json.h"
#include "set_summary.h"
#include "strict_json.h"

#ifndef KVZ_VERSION
// A build can define KVZ_VERSION; without it, --version prints "kvz unknown".
#define KVZ_VERSION "unknown"
#endif

namespace {

// One parsed command line: args[0] as the command, the operands in order, and the flags. output
// stays empty when -o was not given, which tells that apart from an empty file name.
struct CommandLine {
  std::string command;
  std::vector<std::string> operands;
  std::optional<std::string> output;
  bool ascii = false;
  bool pretty = false;
  bool help = false;
};

// Usage errors exit with 2, and RunKvz adds the short usage text after them.
KvzError Usage(const std::string& problem) { return KvzError(problem, kExitUsage); }

// Callers must pass a non-empty args; Dispatch checks this first. Options may come before or after
// operands. A lone "-" and an empty string are operands, and everything after "--" is too, so
// {"dump", "--", "-x"} gives the operand "-x". Every command accepts every option here; Operand
// rejects the ones a command does not take.
CommandLine Parse(const std::vector<std::string>& args) {
  CommandLine line;
  line.command = args.at(0);
  bool options = true;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (!options || arg == "-" || arg.empty() || arg[0] != '-') {
      line.operands.push_back(arg);
    } else if (arg == "--") {
      options = false;
    } else if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "-o") {
      if (line.output) throw Usage("-o given twice");
      if (i + 1 == args.size()) throw Usage("-o needs a file name");
      // The word after -o is taken as the file name whatever it looks like, so "-o --pretty"
      // writes to a file named "--pretty".
      line.output = args[++i];
    } else if (arg == "--ascii") {
      line.ascii = true;
    } else if (arg == "--pretty") {
      line.pretty = true;
    } else {
      throw Usage("unknown option '" + arg + "'");
    }
  }
  return line;
}

// Exactly one operand, and no option the command does not take.
const std::string& Operand(const CommandLine& line, const char* what, bool takesOutput, bool takesDumpOptions) {
  // The checks run in this order, so a missing operand is reported before a stray option.
  if (line.operands.empty()) throw Usage(line.command + " needs a " + what);
  if (line.operands.size() > 1) throw Usage(line.command + " takes one " + what + ", not also '" + line.operands[1] + "'");
  if (line.output && !takesOutput) throw Usage(line.command + " does not take -o");
  if (line.ascii && !takesDumpOptions) throw Usage(line.command + " does not take --ascii");
  if (line.pretty && !takesDumpOptions) throw Usage(line.command + " does not take --pretty");
  return line.operands[0];
}

// A failed write may only show after the flush. Checking here turns a full disk or closed pipe
// into exit code 1 instead of a silent success.
void Flush(std::ostream& out) {
  out.flush();
  if (!out) throw KvzError("cannot write to standard output");
}

// An indent of 2 gives multi-line output, and -1 puts the whole document on one line. With
// --ascii, every non-ASCII character is written as an escape.
int Dump(const CommandLine& line, std::ostream& out) {
  const std::string& path = Operand(line, "layout file", false, true);
  // The set's path starts empty. LoadLayoutFile empties the set before reading into it.
  CKelvaneSet set{std::string()};
  LoadLayoutFile(path, set);
  out << SetToJson(set).dump(line.pretty ? 2 : -1, ' ', line.ascii) << '\n';
  Flush(out);
  return kExitOk;
}

// "-" means standard input. Reading to end of input sets eof and fail, so only bad() marks a real
// read error.
std::string ReadJsonText(const std::string& source, std::istream& in) {
  if (source != "-") return ReadWholeFile(source);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) throw KvzError("cannot read standard input");
  return text;
}

int Build(const CommandLine& line, std::istream& in, std::ostream& out, std::ostream& err) {
  const std::string& source = Operand(line, "JSON file", true, false);
  // Operand allows -o for build, but build also needs it, so its absence is checked separately.
  if (!line.output) throw Usage("build needs -o FILE, the layout file to write");
  const std::string shownSource = source == "-" ? std::string("standard input") : source;
  const nlohmann::ordered_json doc = ParseStrictJson(ReadJsonText(source, in), shownSource);
  CKelvaneSet set{std::string()};
  try {
    JsonToSet(doc, set);
  } catch (const KvzError& e) {
    // Errors from JsonToSet carry only the JSON path, such as users[0].name; the source name is
    // added in front here.
    throw KvzError(shownSource + ": " + e.what());
  }
  const std::string keptAs = SaveLayoutFile(set, *line.output);
  // A damaged file that was replaced is mentioned on err, so out holds only the result line.
  if (!keptAs.empty()) err << "kvz: the damaged file that was at " << *line.output << " is kept as " << keptAs << '\n';
  out << *line.output << ": wrote " << SummarizeSet(set) << '\n';
  Flush(out);
  return kExitOk;
}

int Check(const CommandLine& line, std::ostream& out) {
  const std::string& path = Operand(line, "layout file", false, false);
  CKelvaneSet set{std::string()};
  const std::string format = LoadLayoutFile(path, set);
  // Prints the summary and how the file was stored, e.g. "a.kv: ok: …; packed and scrambled,
  // version '3'".
  out << path << ": ok: " << SummarizeSet(set) << "; " << format << '\n';
  Flush(out);
  return kExitOk;
}

int Dispatch(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  if (args.empty()) throw Usage("no command given");
  // These are checked before Parse, so "kvz --version" is not treated as an unknown command named
  // "--version".
  if (args[0] == "--version") {
    out << "kvz " KVZ_VERSION "\n";
    Flush(out);
    return kExitOk;
  }
  if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    out << kKvzHelp;
    Flush(out);
    return kExitOk;
  }
  const CommandLine line = Parse(args);
  // A --help anywhere after the command prints the help before any operand checks. Only an unknown
  // option or a misused -o, which Parse rejects, stops it.
  if (line.help) {
    out << kKvzHelp;
    Flush(out);
    return kExitOk;
  }
  if (line.command == "dump") return Dump(line, out);
  if (line.command == "build") return Build(line, in, out, err);
  if (line.command == "check") return Check(line, out);
  throw Usage("unknown command '" + line.command + "'");
}

// The core's own platform may show a message box (on a checksum failure) or a
// wait cursor; a command-line tool reports through its streams instead.
class QuietPlatform {
 public:
  // m_platform is declared before m_previous, so it already exists when its address goes to
  // SetPlatform. The destructor puts back whatever platform was active before.
  QuietPlatform() : m_previous(SetPlatform(&m_platform)) {}
  ~QuietPlatform() { SetPlatform(m_previous); }
  QuietPlatform(const QuietPlatform&) = delete;
  QuietPlatform& operator=(const QuietPlatform&) = delete;

 private:
  NullPlatform m_platform;
  LayoutPlatform* m_previous;
};

}  // namespace

int RunKvz(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
  try {
    // The guard lives inside the try, so the previous platform is restored before any handler
    // writes to err.
    QuietPlatform quiet;
    return Dispatch(args, in, out, err);
  } catch (const KvzError& e) {
    err << "kvz: " << e.what() << '\n';
    // Only command-line errors get the usage text; data errors print just their message.
    if (e.ExitCode() == kExitUsage) err << kKvzUsage << "Try 'kvz --help'.\n";
    return e.ExitCode();
  } catch (const std::bad_alloc&) {
    err << "kvz: out of memory\n";
  } catch (const std::exception& e) {
    err << "kvz: internal error: " << e.what() << '\n';
  } catch (...) {
    err << "kvz: internal error\n";
  }
  // Every exception other than KvzError ends here with exit code 3.
  return kExitInternal;
}
