// The virtual rig of lumivex-cli --demo kept between runs: what a SET can change on each of its
// fixtures (label, start address, personality, identify, language, lock, the dimmer and pan/tilt
// settings, the hour counters) is written after a SET and read back when the next run builds the
// rig, so that a GET after a SET in another run shows the new value. One KEY=VALUE file per
// universe ("UID.field=value"), written atomically, readable by the user alone (it holds the
// fixtures' lock PINs, as their own memory would).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "sim/SimLine.h"

namespace lumivex::cli {

// "cli-rig-universe-1.txt" in `folder`.
std::filesystem::path DemoStateFile(const std::filesystem::path& folder, std::uint32_t universe);

// The state of every fixture of the line as the file's text.
std::string DemoStateText(sim::SimLine& line);
// Sets the fixtures of the line from the file's text; returns one line per entry it could not
// use (a fixture the rig does not have, an unknown field, a value out of range). The others are
// taken.
std::vector<std::string> ApplyDemoState(sim::SimLine& line, const std::string& text);

// Reads the file into the line: the problems found, with the file's name (none when it is
// missing: a fresh rig).
std::vector<std::string> LoadDemoState(sim::SimLine& line, const std::filesystem::path& file);
// Writes the line's state to the file (creating the folder); empty when done, else why not.
std::string SaveDemoState(sim::SimLine& line, const std::filesystem::path& file);

// The folder the window's demo keeps its files in: $XDG_DATA_HOME (else ~/.local/share), then
// LUMIVEX_APP/demo. Empty when neither is set.
std::filesystem::path DemoFolder();

} // namespace lumivex::cli
