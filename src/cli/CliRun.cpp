// The run of lumivex-cli.
#include "cli/CliRun.h"

#include <algorithm>
#include <mutex>
#include <thread>

#include "base/TextFile.h"
#include "cli/OutputStream.h"

namespace lumivex::cli {
namespace {

struct LineResult {
    UniverseReport universe;
    std::vector<DeviceReport> devices;
};

LineResult workOnLine(const LineAddress& where, bool readResponders, const LineOpener& opener,
                      const RunProgress& progress, StopRequest* stop) {
    LineResult result;
    UniverseReport& u = result.universe;
    u.universe = where.universe;
    u.node = where.node();
    u.line = where.name();
    const auto entry = [&where](Uid uid) {
        DeviceReport d;
        d.uid = uid;
        d.universe = where.universe;
        d.node = where.node();
        d.where = where.where();
        return d;
    };
    std::unique_ptr<CliLine> line = opener(where);
    if (!line) {
        u.error = "cannot be opened";
        return result;
    }
    line->rdm().stop = stop;
    const std::uint64_t start = line->clock().tickMicros();
    const auto finish = [&] {
        u.timeMs = double(line->clock().tickMicros() - start) / 1000.0;
        if (progress.lineDone) progress.lineDone();
    };
    u.error = line->open();
    if (!u.error.empty()) {
        finish();
        return result;
    }
    u.link = line->linkText();
    std::vector<Uid> found;
    const DiscoveryEnd end = DiscoverLine(*line, found);
    u.error = end.error;
    u.responders = found.size();
    if (progress.discovered) progress.discovered(found.size());
    if (end.fatal) {
        finish();
        return result;
    }
    // The records of this line alone: a responder of another universe with the same UID is
    // another fixture.
    DeviceRecords records;
    std::size_t read = 0;
    for (const Uid uid : found) {
        if (!readResponders) {
            result.devices.push_back(entry(uid));
            continue;
        }
        if (end.stopped || line->rdm().StopRequested()) {
            // Found, not read: the entry says so.
            DeviceReport d = entry(uid);
            d.errors.push_back(std::string("not read: ") + kStoppedByUser);
            result.devices.push_back(std::move(d));
            continue;
        }
        DeviceRecord& record = records.of(uid);
        bool cut = false;
        const bool lineOk = ReadResponder(*line, uid, record, &cut);
        DeviceReport d = ReportOf(uid, where.universe, record);
        const DeviceReport place = entry(uid);
        d.node = place.node;
        d.where = place.where;
        if (cut)
            d.errors.push_back(std::string("read in part: ") + kStoppedByUser);
        else
            ++read;
        result.devices.push_back(std::move(d));
        if (progress.responderRead) progress.responderRead();
        if (!lineOk) {
            const auto& exchanges = record.reads().back().exchanges;
            u.error = "the line failed while " + UidColonText(uid) + " was read: " +
                      (exchanges.empty() ? std::string("no answer") : OutcomeText(exchanges.back().outcome));
            break;
        }
    }
    if (readResponders && !end.stopped && u.error.empty() && stop && stop->asked() && read < found.size())
        u.error = std::string(kStoppedByUser) + ": " + std::to_string(read) + " of " +
                  std::to_string(found.size()) + " responders read";
    finish();
    return result;
}

// The progress bar on standard error: responders read of those found, universes done.
class ProgressBar {
  public:
    ProgressBar(std::ostream& err, std::size_t lines, bool reading)
        : err_(err), lines_(lines), reading_(reading) {}
    RunProgress hooks() {
        RunProgress p;
        p.discovered = [this](std::size_t n) { update([&] { found_ += n; }); };
        p.responderRead = [this] { update([&] { ++read_; }); };
        p.lineDone = [this] { update([&] { ++done_; }); };
        return p;
    }
    void clear() {
        std::lock_guard lock(mutex_);
        err_ << '\r' << std::string(width_, ' ') << '\r' << std::flush;
    }

  private:
    static constexpr std::size_t kBar = 30;
    template <class F>
    void update(F change) {
        std::lock_guard lock(mutex_);
        change();
        // Each responder read and each universe finished is one step of the work known so far.
        const double share =
            reading_ ? double(read_ + done_) / double(found_ + lines_) : double(done_) / double(lines_);
        const std::size_t filled = std::min(kBar, std::size_t(share * double(kBar) + 0.5));
        std::string line = "[" + std::string(filled, '#') + std::string(kBar - filled, '-') + "] ";
        if (reading_) line += std::to_string(read_) + "/" + std::to_string(found_) + " responders, ";
        line += std::to_string(done_) + "/" + std::to_string(lines_) + " universes";
        width_ = std::max(width_, line.size());
        err_ << '\r' << line << std::flush;
    }
    std::ostream& err_;
    std::mutex mutex_;
    std::size_t lines_, found_ = 0, read_ = 0, done_ = 0, width_ = 0;
    bool reading_;
};

// The output into the file of -o, replacing it whole; only nothing or a regular file is replaced
// (never a device such as /dev/null, a pipe or a link). False after one line on `err`.
bool writeOutputFile(const std::string& file, std::string_view text, std::ostream& err) {
    std::string why = notReplaceableText(file);
    if (!why.empty()) {
        err << "lumivex-cli: " << file << " " << why << ": it is not replaced\n";
        return false;
    }
    if (writeFileAtomically(file, text, FileAccess::Shared, &why)) return true;
    err << "lumivex-cli: " << file << " could not be written: " << why << "\n";
    return false;
}

int getOrSet(const CliOptions& o, CliEnvironment& env) {
    std::unique_ptr<ParameterBook> own;
    const ParameterBook* book = env.book;
    if (!book) {
        own = MakeProgramParameterBook();
        book = own.get();
    }
    for (const std::string& note : book->notes())
        env.err << "lumivex-cli: " << note << "\n";
    const bool set = o.command == CliCommand::Set;
    const std::uint16_t maker = uidManufacturer(o.uid);
    std::string error;
    const auto choice = book->find(o.parameter, maker, error);
    std::vector<std::uint8_t> data;
    if (!choice || !book->request(*choice, maker, set, o.values, data, error)) {
        env.err << "lumivex-cli: " << error << "\nTry 'lumivex-cli --help'.\n";
        return kCliExitUsage;
    }
    const LineAddress& where = o.lines.front();
    std::unique_ptr<CliLine> line = env.opener(where);
    if (line)
        for (const std::string& note : line->notes)
            env.err << "lumivex-cli: " << note << "\n";
    const std::string problem = line ? line->open() : "cannot be opened";
    if (!problem.empty()) {
        env.err << "lumivex-cli: " << where.name() << ": " << problem << "\n";
        return kCliExitFailed;
    }
    const RecordedExchange x =
        Exchange(*line, o.uid, set ? kSetCommand : kGetCommand, choice->pid, data, o.subDevice);
    if (set)
        if (const std::string kept = line->keep(); !kept.empty())
            env.err << "lumivex-cli: the rig's new state is not kept for the next run: " << kept << "\n";
    if (o.broadcast) {
        // Every responder addressed carries a broadcast out; none answers it.
        if (x.outcome.code != RdmOutcome::Timeout && !x.ack()) {
            env.err << "lumivex-cli: " << UidColonText(o.uid) << " " << choice->name << ": "
                    << OutcomeText(x.outcome) << "\n";
            return kCliExitFailed;
        }
        env.out << choice->name << " sent to " << UidColonText(o.uid) << " ("
                << (o.uid == kBroadcastUid
                        ? std::string("every responder")
                        : "every responder of manufacturer " + UidColonText(o.uid).substr(0, 4))
                << " on " << where.name() << "): a broadcast is not answered\n";
        return kCliExitOk;
    }
    if (!x.ack()) {
        env.err << "lumivex-cli: " << UidColonText(o.uid) << " " << choice->name << ": "
                << OutcomeText(x.outcome) << "\n";
        return kCliExitFailed;
    }
    env.out << book->reply(*choice, maker, set, x.data);
    return kCliExitOk;
}

} // namespace

RigReport RunLines(const std::vector<LineAddress>& lines, bool readResponders, const LineOpener& opener,
                   bool parallel, const RunProgress& progress, StopRequest* stop) {
    std::vector<LineResult> results(lines.size());
    if (parallel) {
        std::vector<std::thread> threads;
        threads.reserve(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            threads.emplace_back(
                [&, i] { results[i] = workOnLine(lines[i], readResponders, opener, progress, stop); });
        for (std::thread& t : threads)
            t.join();
    } else {
        for (std::size_t i = 0; i < lines.size(); ++i)
            results[i] = workOnLine(lines[i], readResponders, opener, progress, stop);
    }
    RigReport report;
    for (LineResult& r : results) {
        report.universes.push_back(std::move(r.universe));
        for (DeviceReport& d : r.devices)
            report.devices.push_back(std::move(d));
    }
    return report;
}

namespace {

int runCommand(std::span<const std::string> args, CliEnvironment& env) {
    CliOptions o = ParseCliOptions(args);
    if (o.help) {
        env.out << CliUsageText();
        return kCliExitOk;
    }
    if (o.version) {
        env.out << CliVersionText();
        return kCliExitOk;
    }
    if (!o.error.empty()) {
        env.err << o.error;
        return kCliExitUsage;
    }
    for (LineAddress& line : o.lines)
        if (line.kind == LineKind::Demo) line.stateDir = env.demoDir;
    if (o.command == CliCommand::Get || o.command == CliCommand::Set) return getOrSet(o, env);

    const bool reading = o.command == CliCommand::Report;
    std::unique_ptr<ProgressBar> bar;
    if (env.progress) bar = std::make_unique<ProgressBar>(env.err, o.lines.size(), reading);
    RigReport report =
        RunLines(o.lines, reading, env.opener, true, bar ? bar->hooks() : RunProgress{}, env.stop);
    if (bar) bar->clear();
    const auto made = env.now ? env.now() : std::chrono::system_clock::now();
    report.generated =
        UtcTimeText(std::chrono::duration_cast<std::chrono::seconds>(made.time_since_epoch()).count());
    report.programVersion = CliProgramVersion();

    std::string text;
    switch (o.format) {
    case OutputFormat::Text:
        text = DiscoveryText(report);
        break;
    case OutputFormat::Json:
        text = reading ? ReportJson(report) : DiscoveryJson(report);
        break;
    case OutputFormat::Csv:
        text = ReportCsv(report);
        break;
    case OutputFormat::Html:
        text = ReportHtml(report);
        break;
    }
    int status = kCliExitOk;
    if (o.outputFile.empty()) {
        env.out << text << std::flush;
    } else if (!writeOutputFile(o.outputFile, text, env.err)) {
        status = kCliExitFailed;
    }
    for (const std::string& e : report.errors())
        env.err << "lumivex-cli: " << e << "\n";
    for (const DeviceReport& d : report.devices)
        for (const std::string& e : d.errors)
            env.err << "lumivex-cli: " << d.where << ", " << UidColonText(d.uid) << ": " << e << "\n";
    if (report.failed()) status = kCliExitFailed;
    if (env.stop && env.stop->asked()) status = kCliExitStopped;
    return status;
}

} // namespace

int RunCli(std::span<const std::string> args, CliEnvironment& env) {
    const int status = runCommand(args, env);
    env.out.flush();
    if (env.out) return status;
    std::string why;
    if (const auto* fd = dynamic_cast<const DescriptorBuffer*>(env.out.rdbuf()); fd && !fd->problem().empty())
        why = ": " + fd->problem();
    env.err << "lumivex-cli: the output could not be written" << why << "\n";
    return kCliExitFailed;
}

} // namespace lumivex::cli
