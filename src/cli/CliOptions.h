// The command line of lumivex-cli: the command, the lines it works on (the virtual rig, an FTDI
// interface, olad nodes with their universes), the responder, the parameter and its values.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/Uid.h"

namespace lumivex::cli {

// The exit statuses of lumivex-cli.
inline constexpr int kCliExitOk = 0;
// A responder answered with a NACK or not at all, or a line could not be worked on.
inline constexpr int kCliExitFailed = 1;
inline constexpr int kCliExitUsage = 2;
// Stopped by Ctrl+C (SIGINT) before the work was done: 128 + the signal's number, as shells report it.
inline constexpr int kCliExitStopped = 130;

// The most universes one command line may name (a list such as 1-100000 is a typing error).
inline constexpr std::size_t kMaxUniverses = 256;

enum class CliCommand { None, Discover, Report, Get, Set };
enum class LineKind { Ftdi, Demo, Olad };
enum class OutputFormat { Text, Json, Csv, Html };

// One line to work on: one universe, with its own link, clock, records and thread.
struct LineAddress {
    LineKind kind = LineKind::Ftdi;
    std::uint32_t universe = 1;
    // Olad: the node's address.
    std::string host;
    std::uint16_t port = 0;
    // Ftdi: only the device with this serial number (empty: the first FTDI device).
    std::string serial;
    // Demo: the folder the rig's settings are kept in between runs (empty: a fresh rig).
    std::filesystem::path stateDir;

    // "universe 3 (olad 127.0.0.1:9010)", "universe 1 (virtual rig)", "FTDI A1B2C3".
    std::string name() const;
    // What carries the universe: "127.0.0.1:9010" (the olad node), "virtual rig", "FTDI A1B2C3".
    std::string node() const;
    // "7FF0:10000001 universe 1" names a responder of the virtual rig or an FTDI interface;
    // "7FF0:10000001 127.0.0.1:9010 universe 1" one of an olad node: the text after the UID.
    std::string where() const;
};

struct CliOptions {
    CliCommand command = CliCommand::None;
    bool help = false;
    bool version = false;
    // set: the UID is a broadcast (every responder, or every one of a maker), asked for.
    bool broadcast = false;
    std::vector<LineAddress> lines;
    OutputFormat format = OutputFormat::Text;
    std::string outputFile;
    // get / set
    Uid uid = 0;
    std::string parameter;
    std::vector<std::string> values;
    std::uint16_t subDevice = 0;
    // A usage error: the message for stderr (ends in '\n'); empty when the line was understood.
    std::string error;
};

// Reads the arguments after the program's name. Options may come anywhere after the command:
//   --demo | --ftdi [SERIAL] | --ftdi=SERIAL | --olad HOST[:PORT][/LIST] (repeatable)
//   --universe LIST, --format F, -o FILE | --output FILE, --sub-device N, --broadcast,
//   -h | --help, --version
// `LIST` is "1,3-5". With several --olad nodes, --universe applies to every node that names no
// list of its own. --ftdi takes the next argument as its serial unless it starts with '-' or,
// for get and set, reads as a UID. No link option: the first FTDI device.
CliOptions ParseCliOptions(std::span<const std::string> args);

// "7FF0:10000001" (olad's way) or 12 hexadecimal digits (the window's); none for anything else.
std::optional<Uid> ParseUidText(const std::string& text);
// "7FF0:10000001".
std::string UidColonText(Uid uid);
// "1,3-5" → {1, 3, 4, 5} in the order written, each once; none when malformed or longer than
// kMaxUniverses.
std::optional<std::vector<std::uint32_t>> ParseUniverseList(const std::string& text);

// The text of --help.
std::string CliUsageText();
// The text of --version: "lumivex-cli 25.11.18\n", the version the window gives too.
std::string CliVersionText();
// The version alone, the project's.
const char* CliProgramVersion();

} // namespace lumivex::cli
