// Files of the working folder that are symbolic links pointing at themselves: each is one clear
// log line where the program looks for it, and the window goes on (no uncaught filesystem error).
#include <filesystem>
#include <functional>

#include "files/DeviceConfig.h"
#include "params/UserCurve.h"
#include "pid/PidTestFixture.h"

namespace lumivex::test {
namespace {

constexpr const char* kLoopReason = "Too many levels of symbolic links";

class LinkLoops : public PidFixture {
  protected:
    void loop(const char* name) { std::filesystem::create_symlink(name, workFile(name)); }
};

TEST_F(LinkLoops, EachLoopIsOneLineAndTheWindowGoesOn) {
    addDescribed(kMakerA, {{described(0x8123, 4, codec::kDataSignedDword, codec::kCcGetSet, 8, -5, 1000, 100,
                                      "Fan Speed"),
                            {0, 0, 0, 1}}});
    const std::string config = uidText(kMakerA) + ".cfg";
    for (const char* name : {"config.lvx", "Version LOG.txt", "8123.pid", config.c_str(), "Datafile_1.cur"})
        loop(name);
    struct Case {
        const char* file;
        std::function<void()> look; // what makes the window look for the file
        std::string line;
    };
    const Case cases[] = {
        {"config.lvx", [this] { startAndSelect(kMakerA); },
         ">>> ERROR: settings file config.lvx could not be read: " + std::string(kLoopReason) +
             "; defaults are used and the file is left unchanged"},
        {"8123.pid", [this] { describe(kMakerA); },
         "   ERROR: 8123.pid could not be read: " + std::string(kLoopReason)},
        {"UID.cfg", [this] { LoadDeviceConfig(f(), kMakerA); },
         ">>> ERROR: File " + config + " could not be read: " + kLoopReason},
        {"Datafile_1.cur", [this] { UpDown47Click(f()); },
         "Datafile_1.cur could not be read: " + std::string(kLoopReason) + "."},
        {"Version LOG.txt", [this] { click("Button50"); },
         ">>> ERROR: Version LOG.txt could not be read: " + std::string(kLoopReason)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const qsizetype mark = window ? log().size() : 0;
        c.look();
        const QStringList lines = logSince(mark);
        EXPECT_EQ(lines.count(QString::fromStdString(c.line)), 1) << lines.join('\n').toStdString();
    }
    // The parameter was described by the responder instead, and its file written in the loop's place.
    EXPECT_EQ(items(), QStringList{"8123: Fan Speed"});
    EXPECT_FALSE(std::filesystem::is_symlink(workFile("8123.pid")));
    // A loop planted there afterwards: the adv. function row says so and reads nothing.
    std::filesystem::remove(workFile("8123.pid"));
    loop("8123.pid");
    const qsizetype mark = log().size();
    chooseText("8123: Fan Speed");
    EXPECT_EQ(logSince(mark),
              QStringList{"   ERROR: 8123.pid could not be read: " + QString::fromLatin1(kLoopReason)});
}

} // namespace
} // namespace lumivex::test
