// The whole run of lumivex-cli, below main(): the command line read, every universe worked on by
// its own line and thread, the results written. Tests run it with their own lines and streams.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "base/StopRequest.h"
#include "cli/CliLine.h"
#include "cli/CliOptions.h"
#include "cli/ParameterBook.h"
#include "cli/RigReport.h"

namespace lumivex::cli {

struct CliEnvironment {
    std::ostream& out;
    std::ostream& err;
    // Standard error is a terminal: a progress bar goes there.
    bool progress = false;
    // Makes each line (on the line's own thread).
    LineOpener opener = OpenProgramLine;
    // Names the parameters of get and set; null: the program's own.
    const ParameterBook* book = nullptr;
    // The time a report is made at; null: the system's clock.
    std::function<std::chrono::system_clock::time_point()> now = {};
    // The folder --demo keeps its rig in between runs; empty: a fresh rig every run.
    std::filesystem::path demoDir = {};
    // Ctrl+C: the request to stop after the exchange under way (null: the run is never stopped).
    // A stopped run writes what it read, names the stop in its errors and exits kCliExitStopped.
    StopRequest* stop = nullptr;
};

// Runs the command line `args` (without the program's name); returns the exit status. Output that
// could not be written whole (a full disk, a closed pipe) makes the run fail with one line on
// `err`, whatever else went well.
int RunCli(std::span<const std::string> args, CliEnvironment& env);

// Progress of a run, reported from the lines' threads (each call from one thread at a time per
// line; calls of different lines may overlap).
struct RunProgress {
    std::function<void(std::size_t found)> discovered;
    std::function<void()> responderRead;
    std::function<void()> lineDone;
};

// Works on every line: opens it, discovers, and with `readResponders` reads each responder into
// its record and its report entry. `parallel`: each line on its own thread, all at once;
// otherwise one after another (for comparison). Entries come in the order of `lines`, each
// universe's responders by UID. `stop` (when set) ends every line's work after the exchange under
// way: what was read is in the report, the universes stopped say so in their errors, and each
// responder found but not read to the end too.
RigReport RunLines(const std::vector<LineAddress>& lines, bool readResponders, const LineOpener& opener,
                   bool parallel, const RunProgress& progress = {}, StopRequest* stop = nullptr);

} // namespace lumivex::cli
