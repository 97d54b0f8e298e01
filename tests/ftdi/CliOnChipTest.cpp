// lumivex-cli over the libftdi port on an emulated FT232R with a Pro widget behind it: the
// interface chosen by its serial number, the report of its line, a SET read back, and a serial
// number no interface has.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "UmockdevEnv.h"
#include "cli/CliRun.h"
#include "piddefs/PidDefinitions.h"
#include "support/ft232r/Scenarios.h"

namespace lumivex::test::ft232r {
namespace {

struct CliOnChipRun {
    int status = 0;
    std::string out, err;
};

CliOnChipRun runCliOnChip(std::vector<std::string> args) {
    std::ostringstream out, err;
    cli::CliEnvironment env{out, err, false};
    CliOnChipRun r;
    r.status = cli::RunCli(args, env);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(CliOnChip, ReportAndSetThroughTheInterfaceOfASerialNumber) {
    const std::string why = umockdevUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    auto model = proWidget();
    if (!model->ok()) GTEST_SKIP() << "umockdev could not emulate the chip: " << model->error();

    CliOnChipRun r = runCliOnChip({"report", "--ftdi", "LVX00001", "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(
        r.out.find(
            "\r\n7FF0:10000001,1,FTDI LVX00001,0x7FF0,LUMIVEX Prototypes,0x0101,DP-6 Dimmer Pack 6 x 10 A,"),
        std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "");

    r = runCliOnChip({"discover", "--ftdi", "NOT-THERE"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "lumivex-cli: FTDI interface NOT-THERE: no FTDI interface with serial number NOT-THERE "
                     "found\n");

    if (!PidDefinitions::Available()) return;
    r = runCliOnChip({"set", "--ftdi=LVX00001", "7FF0:10000001", "DMX_START_ADDRESS", "42"});
    ASSERT_EQ(r.status, 0) << r.err;
    r = runCliOnChip({"get", "--ftdi=LVX00001", "7FF010000001", "DMX_START_ADDRESS"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "dmx_address: 42\n");
}

} // namespace
} // namespace lumivex::test::ft232r
