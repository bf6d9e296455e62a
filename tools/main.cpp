// kvfin: the command-line client of kvFinLib.
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "cli_args.h"
#include "core/error.h"
#include "core/message_box.h"
#include "curve_commands.h"
#include "init_command.h"

namespace {

// The last line spells out the exit statuses, so it has to change together with the kExit
// constants returned below.
constexpr const char* kHelp =
    "Usage: kvfin COMMAND [ARGUMENTS]\n"
    "\n"
    "Commands:\n"
    "  init          prepare a document store (databases, configuration, counters, swap\n"
    "                conventions, holiday calendars)\n"
    "  curve build   build a yield curve from a market-data XML file, and save it\n"
    "  curve show    a stored curve's discount factors, zero and forward rates\n"
    "  curve risk    the curve's risk set: per-instrument changes of discount factors or of\n"
    "                a par swap's value\n"
    "  curve plot    the zero and forward curves as an SVG picture\n"
    "\n"
    "Every command takes --help. The store is the embedded one in ~/.local/share/kvfin/store\n"
    "unless --store ADDRESS or the environment variable KVFIN_STORE names another (a folder, or\n"
    "a CouchDB-compatible server such as http://127.0.0.1:5984/).\n"
    "Exit status: 0 done, 1 the work failed, 2 the command line was wrong.\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace kvfin::tool;
  std::vector<std::string> words(argv + 1, argv + argc);
  // Installed before any command runs, so that library messages go to standard error and do not
  // mix with results on standard output.
  kvfin::SetMessageSink([](const std::string& text) {
    std::fprintf(stderr, "kvfin: note: %s\n", text.c_str());
  });
  const std::string command = words.empty() ? "" : words[0];
  // The command word is taken off here: for `kvfin curve build x.xml`, CurveCommand receives build
  // and x.xml.
  const std::vector<std::string> rest = words.empty()
      ? std::vector<std::string>() : std::vector<std::string>(words.begin() + 1, words.end());
  try {
    // A missing command is a usage mistake, so the help goes to standard error with a failing
    // status; help that was asked for goes to standard output with 0.
    if (command.empty()) {
      std::fputs(kHelp, stderr);
      return kExitUsage;
    }
    if (command == "--help" || command == "-h" || command == "help") {
      std::fputs(kHelp, stdout);
      return 0;
    }
    if (command == "init") return InitCommand(rest);
    if (command == "curve") return CurveCommand(rest);
    throw UsageError("unknown command \"" + command + "\" (init, curve)");
  } catch (const UsageError& e) {
    // The hint names the command only when it is a known one: a mistake after curve suggests
    // `kvfin curve --help`, an unknown word just `kvfin --help`. The joined string is a temporary
    // that lives until fprintf returns, so its c_str() is valid here.
    std::fprintf(stderr, "kvfin: %s\nTry `kvfin %s--help`.\n", e.what(),
                 command == "init" || command == "curve" ? (command + " ").c_str() : "");
    return kExitUsage;
  } catch (const ToolFailure& e) {
    std::fprintf(stderr, "kvfin: %s\n", e.what());
    return kExitFailure;
  } catch (const kvfin::Error& e) {
    // Library errors carry a number, which is printed beside the description.
    std::fprintf(stderr, "kvfin: %s (error %d)\n", e.description().c_str(), e.number());
    return kExitFailure;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "kvfin: %s\n", e.what());
    return kExitFailure;
  }
}
