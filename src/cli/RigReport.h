// The rig report: one entry per responder of every universe, built from the responder's record,
// and its three forms — JSON (one object with a `devices` array), CSV (a header row, one row per
// responder) and a printable HTML page with a table sorted by a click on a column, with nothing
// fetched from the network. Every form names when and by which version it was made: JSON in
// `generated` and `program_version`, CSV in two last columns of every row (so the header stays
// the first line for any reader), HTML in a line under the heading. Texts are UTF-8; the responders' own
// texts are converted from the single-byte text they send.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Uid.h"
#include "rdm/DeviceRecord.h"

namespace lumivex::cli {

struct StatusEntry {
    std::uint16_t subDevice = 0;
    std::uint8_t type = 0;
    std::uint16_t id = 0;
    std::uint16_t data1 = 0;
    std::uint16_t data2 = 0;
    // "warning 0x0021: Hot, 75°C" (the text only where the program knows the id).
    std::string text;
};

struct DeviceReport {
    Uid uid = 0;
    std::uint32_t universe = 0;
    // What carries the universe: "127.0.0.1:9010" (an olad node), "virtual rig", "FTDI A1B2C3".
    std::string node;
    // The responder's place after its UID in texts: "universe 1", "127.0.0.1:9010 universe 1".
    std::string where;
    std::string manufacturer;
    std::string model;
    std::string label;
    std::string softwareVersion;
    std::string personalityDescription;
    // From DEVICE_INFO; none when it was not read.
    std::optional<std::uint16_t> modelId;
    std::optional<std::uint32_t> softwareVersionId;
    std::optional<std::uint16_t> footprint;
    std::optional<std::uint8_t> personality;
    std::optional<std::uint8_t> personalityCount;
    std::optional<std::uint16_t> subDeviceCount;
    std::optional<std::uint8_t> sensorCount;
    // Also none for a responder without a DMX footprint.
    std::optional<std::uint16_t> startAddress;
    // None when the status messages were not read.
    std::optional<std::vector<StatusEntry>> statusMessages;
    // What could not be read and why: "DEVICE_LABEL: NACK: unknown PID".
    std::vector<std::string> errors;
};

struct UniverseReport {
    std::uint32_t universe = 0;
    // As DeviceReport::node.
    std::string node;
    // "universe 2 (olad 127.0.0.1:9010)".
    std::string line;
    // The link as it opened ("Pro widget, SN ...", "olad 127.0.0.1:9010 universe 2").
    std::string link;
    std::size_t responders = 0;
    // The time the universe took on its own clock: modelled line time on the virtual rig, wall
    // time on real lines.
    double timeMs = 0;
    // Why the universe could not be worked on (fully); empty when it could.
    std::string error;
};

struct RigReport {
    std::vector<DeviceReport> devices;
    std::vector<UniverseReport> universes;
    // When and by which program the report was made: "2027-01-04T09:38:57Z" (UTC), "25.11.18".
    std::string generated;
    std::string programVersion;

    // "universe 2 (olad ...): olad has no such universe" for every universe that failed.
    std::vector<std::string> errors() const;
    // A universe failed or a responder answered with a NACK or not at all.
    bool failed() const;
};

// The entry of responder `uid` from what its record holds.
DeviceReport ReportOf(Uid uid, std::uint32_t universe, const DeviceRecord& record);

std::string ReportJson(const RigReport& report);
std::string ReportCsv(const RigReport& report);
std::string ReportHtml(const RigReport& report);
// discover: a first line "# generated 2027-01-04T09:38:57Z by lumivex-cli 25.11.18", then
// "7FF0:10000001 universe 1" per responder ("7FF0:10000001 127.0.0.1:9010 universe 1" on olad);
// JSON: `devices` with uid, universe and node.
std::string DiscoveryText(const RigReport& report);
std::string DiscoveryJson(const RigReport& report);

// "2027-01-04T09:38:57Z": the UTC time of `seconds` since 1970.
std::string UtcTimeText(std::int64_t seconds);

// A JSON string literal of UTF-8 text.
std::string JsonString(const std::string& text);

} // namespace lumivex::cli
