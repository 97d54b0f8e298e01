// One line the command line works on: its interface, clock, message log and RDM engine, and the
// work done on it — discovery, reading each responder into its record, one GET or SET. A line
// belongs to one thread: nothing in it is shared with another line.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Clock.h"
#include "base/LogSink.h"
#include "cli/CliOptions.h"
#include "rdm/DeviceRecord.h"
#include "rdm/Rdm.h"

namespace lumivex::cli {

// Keeps the last lines of a line's message log, for the reason of a failure.
class LineLog : public LogSink {
  public:
    static constexpr std::size_t kKeptLines = 64;
    void addLine(std::string_view line) override;
    // The last line that starts with `prefix` (after any blanks); empty when none.
    std::string last(std::string_view prefix) const;

  private:
    std::deque<std::string> lines_;
};

class CliLine {
  public:
    virtual ~CliLine() = default;
    // Opens the interface: empty when it is open, else why not.
    virtual std::string open() = 0;
    virtual Rdm& rdm() = 0;
    virtual Clock& clock() = 0;
    // What the line is, for the report: "virtual rig", "olad 127.0.0.1:9010", "Pro widget ...".
    virtual std::string linkText() = 0;
    // Keeps what a SET changed for the next run, where the line does (the virtual rig kept in the
    // demo's folder): empty when done or nothing is kept, else why not.
    virtual std::string keep() { return {}; }
    LineLog log;
    // What the line found on the way that the user should know (a kept rig file it could not
    // use), one line each, for standard error.
    std::vector<std::string> notes;
};

// A line over an FTDI port and a clock someone else owns (a rig kept across runs).
class PortLine : public CliLine {
  public:
    PortLine(FtdiPort& port, Clock& clock);
    std::string open() override;
    Rdm& rdm() override { return rdm_; }
    Clock& clock() override { return clock_; }
    std::string linkText() override { return rdm_.LinkStatusText(); }

  private:
    Clock& clock_;
    Rdm rdm_;
};

// Why olad cannot be reached at `host` before a connection is tried: "cannot resolve host X
// (Name or service not known)"; empty for an IPv4 address or a name that resolves to one.
std::string OladHostProblem(const std::string& host);

// Makes the line at that address. Called on the line's own thread.
using LineOpener = std::function<std::unique_ptr<CliLine>(const LineAddress&)>;

// The lines of the program itself: the demo's virtual rig (its own virtual clock per line),
// an FTDI interface, olad (where the program was built with OLA's client library).
std::unique_ptr<CliLine> OpenProgramLine(const LineAddress& where);

// One request carried to its whole reply (ACK_TIMER followed up, ACK_OVERFLOW joined), on
// `subDevice`, as the record keeps it.
RecordedExchange Exchange(CliLine& line, Uid uid, std::uint8_t commandClass, std::uint16_t pid,
                          const std::vector<std::uint8_t>& data, std::uint16_t subDevice = 0);

// "no answer", "NACK: unknown PID", "olad has no such universe" ...
std::string OutcomeText(const TransactOutcome& outcome);
// True for an outcome that says the line itself is gone (interface lost, olad gone or without
// the universe), not one responder.
bool LineFailed(const TransactOutcome& outcome);

// What a report's errors say of work the user stopped (Ctrl+C).
inline constexpr const char* kStoppedByUser = "stopped by the user";

// Discovers the responders of the line into `found` (ascending UIDs). Empty when the discovery
// finished, else why it did not.
// `fatal` says the line itself failed (nothing more can be done on it); otherwise the responders
// found are still worth reading.
struct DiscoveryEnd {
    std::string error;
    bool fatal = false;
    // The user stopped it (Rdm::stop): the responders found so far are in `found`.
    bool stopped = false;
};
DiscoveryEnd DiscoverLine(CliLine& line, std::vector<Uid>& found);

// Reads what the report shows of one responder into its record (one read named "report"):
// SUPPORTED_PARAMETERS, DEVICE_INFO, the labels and the software version, the current
// personality's description and the status messages; optional parameters only when the
// responder lists them. Returns false when the line failed on the way (the reason is the last
// exchange's outcome). A stop the user asked for (Rdm::stop) ends the read before its next
// exchange; `stopped` (when given) then says that the read was cut.
bool ReadResponder(CliLine& line, Uid uid, DeviceRecord& record, bool* stopped = nullptr);

} // namespace lumivex::cli
