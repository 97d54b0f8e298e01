// The command line of lumivex and lumivex-demo: the options read in order, the help and version
// texts, and the folder the program keeps its files in.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace lumivex {

// Which program was started: lumivex (the first FTDI device, or the virtual rig with --demo) or
// lumivex-demo (always the virtual rig).
enum class ProgramKind { Hardware, Demo };

struct CommandLine {
    enum class Action {
        Run,     // start the window
        Help,    // print UsageText on stdout, exit 0
        Version, // print VersionText on stdout, exit 0
        Fail,    // print `error` on stderr, exit kExitUsage
    };
    Action action = Action::Run;
    bool demo = false;     // the virtual rig instead of the first FTDI device
    bool patchRig = false; // the demo's eight extra responders with overlapping footprints
    // The folder of the program's files; empty: the default (the current folder, or the demo's own
    // folder for the virtual rig).
    std::filesystem::path workDir;
    // --olad HOST[:PORT]: olad, the Open Lighting Architecture's daemon, instead of the FTDI device
    // (empty: not given). --universe N: the universe to work on there (not given: -1).
    std::string olad;
    long long universe = -1;
    // For Fail: the message, its lines ending in '\n', ready for stderr.
    std::string error;
    // For Fail: the option not understood is one of the window toolkit's own (-platform, -style,
    // ...), which the toolkit takes out of the arguments when it starts; read them again then.
    bool toolkitOption = false;
};

// The exit code of a command line the program does not understand.
inline constexpr int kExitUsage = 2;
// The exit code when the folder of --workdir cannot be used.
inline constexpr int kExitNoWorkDir = 1;

// Reads `args` (without the program's own name) in order: --help (-h) and --version answer at once
// and end the reading, so an option after them is not looked at; an unknown option, an argument
// that is no option, --workdir without a folder (or with an option in its place), or --patch-rig
// without the virtual rig make the action Fail with a message naming the argument. --workdir DIR
// and --workdir=DIR are the same; given twice, the last one counts. --olad HOST[:PORT] and
// --universe N (0 to 4294967295) are read the same way; --olad does not go with the virtual rig.
CommandLine ParseCommandLine(std::span<const std::string> args, ProgramKind kind);

// The text of --help: usage line, what the program does, every option.
std::string UsageText(ProgramKind kind);
// The text of --version: the program's name and version, one line.
std::string VersionText(ProgramKind kind);

// Makes `dir` ready to hold the program's files: creates it and its parents when missing. Returns
// the empty text on success, else a message ready for stderr (a file of that name, no right to
// create it, ...).
std::string PrepareWorkDir(const std::filesystem::path& dir, ProgramKind kind);

} // namespace lumivex
