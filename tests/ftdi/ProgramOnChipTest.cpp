// The real `lumivex` executable, offscreen, against the emulated FT232R: its message log shows the
// start-up lines of the interface kind, and a discovery finds the responder on the line. A small
// driver library preloaded into the program presses "Discover" and writes the log out; the
// program itself runs as built, in a working folder of its own.
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "UmockdevEnv.h"
#include "support/ft232r/Scenarios.h"

extern char** environ;

namespace lumivex::test::ft232r {
namespace {

namespace fs = std::filesystem;

// The program opens the interface 250 ms after start and the discovery of one responder takes
// well under a second; this bounds a run that hangs.
constexpr int kRunLimitMs = 30000;

struct ProgramRun {
    bool started = false;
    bool finished = false; // exited by itself within the limit
    int exitCode = -1;
    std::vector<std::string> lines; // message log, then "--- ListBox1" and the device list
};

std::vector<std::string> readLines(const fs::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

ProgramRun runProgram(const fs::path& workDir) {
    ProgramRun run;
    const fs::path out = workDir / "driver-out.txt";
    // The environment as it is (UMOCKDEV_DIR points at the testbed), with the preloads and the
    // driver's output file.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.rfind("LD_PRELOAD=", 0) == 0 || entry.rfind("QT_QPA_PLATFORM=", 0) == 0 ||
            entry.rfind("LUMIVEX_DRIVER_OUT=", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back(std::string("LD_PRELOAD=") + LUMIVEX_UMOCKDEV_PRELOAD + ":" + LUMIVEX_PROGRAM_DRIVER);
    env.push_back("QT_QPA_PLATFORM=offscreen");
    env.push_back("LUMIVEX_DRIVER_OUT=" + out.string());
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = LUMIVEX_PROGRAM;
    char* argv[] = {program.data(), nullptr};

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return run;
    run.started = true;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kRunLimitMs);
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            run.finished = true;
            run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (done < 0 && errno != EINTR) break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        // The test waits for another process that runs in real time.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    run.lines = readLines(out);
    return run;
}

bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

TEST(ProgramOnChip, StartsOnEachInterfaceKindAndItsDiscoveryFindsTheResponder) {
    const std::string why = umockdevUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    struct Case {
        const char* name;
        std::function<std::unique_ptr<Ft232rModel>()> make;
        std::vector<std::string> startLines; // in this order, one after the other
    };
    const Case kCases[] = {
        {"Pro widget",
         proWidget,
         {"RDM-Pro interface initialized", "   SN: 45 4E - 12 34 56 78", "   Firmware version: 2.4",
          "   Break: 90us", "   MAB: 10us", "   Refresh rate: 40 packets/s"}},
        {"bare chip", bareChip, {"Tapline interface initialized"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        auto model = c.make();
        if (!model->ok()) GTEST_SKIP() << "umockdev could not emulate the chip: " << model->error();
        const fs::path workDir =
            fs::path(testing::TempDir()) / ("lumivex-on-chip-" + std::to_string(getpid()));
        fs::remove_all(workDir);
        fs::create_directories(workDir);

        // An emulated transfer costs about half a millisecond and the machine may be busy: a bare
        // chip's reply gets the longest no-reply window the settings allow.
        std::ofstream(workDir / "config.lvx") << "NOREPLYMS=50\r\n";
        const ProgramRun run = runProgram(workDir);
        ASSERT_TRUE(run.started);
        EXPECT_TRUE(run.finished) << "the program did not end within " << kRunLimitMs << " ms";
        EXPECT_EQ(run.exitCode, 0);
        std::ostringstream shown;
        for (const std::string& line : run.lines)
            shown << line << '\n';
        SCOPED_TRACE("log:\n" + shown.str());

        const auto first = std::find(run.lines.begin(), run.lines.end(), c.startLines.front());
        ASSERT_NE(first, run.lines.end());
        EXPECT_TRUE(std::equal(
            c.startLines.begin(), c.startLines.end(), first,
            first + std::min<std::ptrdiff_t>(run.lines.end() - first, std::ptrdiff_t(c.startLines.size()))));
        EXPECT_FALSE(hasLine(run.lines, "no Tapline interface found"));
        EXPECT_TRUE(hasLine(run.lines, "Discovery started."));
        EXPECT_TRUE(hasLine(run.lines, "Device found: 7FF010000001"));
        EXPECT_TRUE(hasLine(run.lines, "Discovery finished."));
        // The device list holds the responder and nothing else.
        const auto list = std::find(run.lines.begin(), run.lines.end(), "--- ListBox1");
        ASSERT_NE(list, run.lines.end());
        ASSERT_EQ(run.lines.end() - list, 2);
        EXPECT_NE(list[1].find("7FF010000001"), std::string::npos) << list[1];
        fs::remove_all(workDir);
    }
}

} // namespace
} // namespace lumivex::test::ft232r
