// The parameter description cache: one KEY=VALUE file per described PID ("8123.pid"), filled
// from PARAMETER_DESCRIPTION (E1.20 0x0051) for manufacturer-specific PIDs without a file, and
// the adv. function list (ComboBox1, AdvancedPidList) it builds for the selected responder.
//
// A file written from a description holds these keys in this order: PID (4 upper-case
// hexadecimal digits), SIZE, DATA_TYPE, CMD_CLASS, TYPE (2 hexadecimal digits), UNIT, PREFIX, MIN,
// MAX, DEFAULT (signed decimals), MANUFACTURER (the manufacturer id of the responder that gave
// it, 4 hexadecimal digits) and NAME: the PID's digits, ": ", the description and one NUL byte.
// Files made by hand (also for standard PIDs) are read the same way; the NUL ends the NAME.
//
// Manufacturer-specific PIDs (0x8000-0xFFDF) mean different things to different makers. So
// before a file written for another maker's responder (or none.pid, while "re-read adv
// functions" is on) describes such a PID, the responder is asked for its own description, once
// per maker and PID in a run: if it answers with another description, that one is listed and
// used for the responder (the file is left as it is); if it gives none, the file is used as it
// is. A file of the responder's own maker, or one without a maker (made by hand), is used as it
// is: hand edits count.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/KeyValueList.h"
#include "base/Uid.h"
#include "rdm/codec/ParameterDescription.h"

namespace lumivex {

struct Form;

// A description file is eleven short keys, under 200 bytes; one far larger is not read.
inline constexpr std::size_t kDescriptionFileLimit = 64 * 1024;

// The PIDs that never get a description (the protocol's own and those with fixed places).
bool IsDescriptionFiltered(std::uint16_t pid);
// True for the manufacturer-specific range 0x8000-0xFFDF.
bool IsManufacturerPid(std::uint16_t pid);
// The PID as four upper-case hexadecimal digits.
std::string PidDigits(std::uint16_t pid);
// The description's keys in file order; MANUFACTURER only with a maker.
KeyValueList DescriptionKeys(const codec::ParameterDescription& d,
                             std::optional<std::uint16_t> maker = std::nullopt);
// The maker a file was written for; nothing for a file without one (made by hand) or with a
// value that is not 4 hexadecimal digits.
std::optional<std::uint16_t> DescriptionMaker(const KeyValueList& keys);
// The NAME value up to its NUL.
std::string DescriptionName(const KeyValueList& keys);

// Lists `pid` in ComboBox1 and AdvancedPidList when a file or the responder describes it (see
// above); writes the file of a description received while "re-read adv functions" is off. A
// manufacturer-specific PID that neither describes is listed by its maker's parameter definition
// when the definitions know it ("8000: SERIAL_NUMBER").
void DescribeParameter(Form& f, Uid uid, std::uint16_t pid);

// The parameter definitions (piddefs/PidDefinitions.h, loaded from `directory`) the adv. function
// list takes parameters from beside the descriptions: after the described parameters, every
// standard parameter the responder lists (and those every responder answers: SUPPORTED_PARAMETERS,
// DEVICE_INFO, SOFTWARE_VERSION_LABEL, DMX_START_ADDRESS, IDENTIFY_DEVICE) by number and name
// ("00F0: DMX_START_ADDRESS"), read and written with their fields from the definition. False
// (one log line) when they cannot be loaded: the list then holds described parameters only.
bool UsePidDefinitions(Form& f, const std::string& directory);

} // namespace lumivex
