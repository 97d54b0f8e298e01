// lumivex-cli against real olad nodes on the loopback address, one universe each: discovery and
// the report over two universes side by side, a SET read back, and universes that fail (one the
// node does not have, a node that is not running) while the others finish.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "piddefs/PidDefinitions.h"
#include "support/OladDaemon.h"

namespace lumivex::test {
namespace {

// The two nodes start once for the suite (each start takes seconds); no test relies on another's
// changes.
class CliOnOlad : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        nodes_ = new Nodes;
        for (OladDaemon* d : {&nodes_->first, &nodes_->second}) {
            bool skip = false;
            nodes_->problem = d->start(skip);
            nodes_->skip = skip;
            if (!nodes_->problem.empty()) return;
        }
    }
    static void TearDownTestSuite() {
        delete nodes_;
        nodes_ = nullptr;
    }
    void SetUp() override {
        if (nodes_->problem.empty()) return;
        if (nodes_->skip) GTEST_SKIP() << nodes_->problem;
        FAIL() << nodes_->problem;
    }

    int run(std::vector<std::string> args) {
        out.str({});
        err.str({});
        cli::CliEnvironment env{out, err, false};
        return cli::RunCli(args, env);
    }
    static std::string node(const OladDaemon& d, const std::string& universes) {
        return d.address() + "/" + universes;
    }
    static std::size_t count(const std::string& text, const std::string& what) {
        std::size_t n = 0;
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            ++n;
        return n;
    }

    struct Nodes {
        OladDaemon first{1};
        OladDaemon second{2};
        std::string problem;
        bool skip = false;
    };
    static inline Nodes* nodes_ = nullptr;
    const OladDaemon& first = nodes_->first;
    const OladDaemon& second = nodes_->second;
    std::ostringstream out, err;
};

TEST_F(CliOnOlad, DiscoverAndReportTwoUniversesSideBySide) {
    ASSERT_EQ(run({"discover", "--olad", node(first, "1"), "--olad", node(second, "2")}), 0) << err.str();
    const std::string listing = out.str();
    EXPECT_NE(listing.find("7A70:FFFFFF00 " + first.address() + " universe 1\n"), std::string::npos)
        << listing;
    EXPECT_NE(listing.find("7A70:FFFFFF00 " + second.address() + " universe 2\n"), std::string::npos)
        << listing;
    const std::size_t perUniverse = count(listing, " universe 1\n");
    EXPECT_GE(perUniverse, 2u);
    EXPECT_EQ(count(listing, " universe 2\n"), perUniverse);

    run({"report", "--olad", node(first, "1"), "--olad", node(second, "2")});
    const std::string json = out.str();
    EXPECT_EQ(count(json, "\"universe\": 1,\n"), perUniverse) << json;
    EXPECT_EQ(count(json, "\"universe\": 2,\n"), perUniverse);
    EXPECT_NE(json.find("\"uid\": \"7A70:FFFFFF00\""), std::string::npos);
    EXPECT_NE(json.find("\"link\": \"olad " + first.address() + " universe 1\""), std::string::npos);
    EXPECT_NE(json.find("\"errors\": [],\n"), std::string::npos) << json;
    // Every responder told the report its software version and DEVICE_INFO.
    EXPECT_EQ(count(json, "\"software_version\": \"\""), 0u) << json;
    EXPECT_EQ(count(json, "\"footprint\": null"), 0u);

    for (const char* format : {"csv", "html"}) {
        run({"report", "--olad", node(first, "1"), "--olad", node(second, "2"), "--format", format});
        EXPECT_EQ(count(out.str(), "7A70:FFFFFF00"), 2u) << format;
    }
}

TEST_F(CliOnOlad, SetReadBackOnOneUniverse) {
    if (!PidDefinitions::Available()) GTEST_SKIP() << "no parameter definitions in this build";
    // The dummy plugin's moving light takes a start address and a label.
    const std::string uid = "7A70:FFFFFF02";
    ASSERT_EQ(run({"set", "--olad", node(second, "2"), uid, "DMX_START_ADDRESS", "300"}), 0) << err.str();
    ASSERT_EQ(run({"get", "--olad", node(second, "2"), uid, "DMX_START_ADDRESS"}), 0) << err.str();
    EXPECT_EQ(out.str(), "dmx_address: 300\n");
    ASSERT_EQ(run({"set", "--olad", node(second, "2"), uid, "DEVICE_LABEL", "Truss, \"left\""}), 0)
        << err.str();
    ASSERT_EQ(run({"get", "--olad", node(second, "2"), uid, "DEVICE_LABEL"}), 0) << err.str();
    EXPECT_EQ(out.str(), "label: Truss, \"left\"\n");
    // The other node's responder of the same UID is another fixture: its label is its own.
    ASSERT_EQ(run({"get", "--olad", node(first, "1"), uid, "DEVICE_LABEL"}), 0) << err.str();
    EXPECT_NE(out.str(), "label: Truss, \"left\"\n");
    // A parameter the responder does not know: NACK, exit status 1, the reason on stderr.
    EXPECT_EQ(run({"get", "--olad", node(first, "1"), uid, "0x7FE0"}), 1);
    EXPECT_EQ(err.str(), "lumivex-cli: " + uid + " 0x7FE0: NACK: unknown PID\n");
    // A sub-device the responder does not have.
    EXPECT_EQ(run({"get", "--olad", node(first, "1"), uid, "DEVICE_LABEL", "--sub-device", "3"}), 1);
    EXPECT_EQ(err.str(), "lumivex-cli: " + uid + " DEVICE_LABEL: NACK: SubDevice out of Range\n");
}

TEST_F(CliOnOlad, FailingUniversesEndInErrorsWhileTheOthersFinish) {
    // Universe 77 is not on the first node; nothing listens on the third: its port is bound
    // here and never listened on, so a connection is refused.
    const int quiet = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof a;
    ASSERT_EQ(bind(quiet, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
    ASSERT_EQ(getsockname(quiet, reinterpret_cast<sockaddr*>(&a), &length), 0);
    const std::string absent = "127.0.0.1:" + std::to_string(ntohs(a.sin_port));
    const std::string gone = absent + "/5";
    EXPECT_EQ(run({"report", "--olad", node(first, "1,77"), "--olad", node(second, "2"), "--olad", gone}), 1);
    const std::string json = out.str();
    EXPECT_GE(count(json, "\"universe\": 1,\n"), 2u) << json;
    EXPECT_GE(count(json, "\"universe\": 2,\n"), 2u);
    EXPECT_NE(json.find("\"errors\": [\"universe 77 (olad " + first.address() +
                        "): olad has no such universe (Universe doesn't exist)\", \"universe 5 (olad " +
                        absent + "): olad " + absent +
                        " universe 5 does not answer: is olad running there?\"]"),
              std::string::npos)
        << json;
    EXPECT_NE(
        err.str().find("lumivex-cli: universe 77 (olad " + first.address() + "): olad has no such universe"),
        std::string::npos)
        << err.str();
    close(quiet);
}

TEST_F(CliOnOlad, TheSameUniverseOnTwoNodesIsTwoLinesEachNamed) {
    // Universe 1 of the first node, reached as two nodes (its address and "localhost"): the same
    // UIDs twice, every entry says which node it is on.
    const std::string a = first.address();
    const std::string b = "localhost" + a.substr(a.find(':'));
    ASSERT_EQ(run({"discover", "--olad", node(first, "1"), "--olad", b + "/1"}), 0) << err.str();
    const std::string listing = out.str();
    EXPECT_EQ(count(listing, "7A70:FFFFFF00 " + a + " universe 1\n"), 1u) << listing;
    EXPECT_EQ(count(listing, "7A70:FFFFFF00 " + b + " universe 1\n"), 1u) << listing;

    ASSERT_EQ(run({"report", "--olad", node(first, "1"), "--olad", b + "/1"}), 0) << err.str();
    const std::string json = out.str();
    EXPECT_EQ(
        count(json, "\"uid\": \"7A70:FFFFFF00\",\n      \"universe\": 1,\n      \"node\": \"" + a + "\""), 1u)
        << json;
    EXPECT_EQ(
        count(json, "\"uid\": \"7A70:FFFFFF00\",\n      \"universe\": 1,\n      \"node\": \"" + b + "\""),
        1u);

    ASSERT_EQ(run({"report", "--olad", node(first, "1"), "--olad", b + "/1", "--format", "csv"}), 0);
    EXPECT_EQ(count(out.str(), "\n7A70:FFFFFF00,1," + a + ","), 1u) << out.str();
    EXPECT_EQ(count(out.str(), "\n7A70:FFFFFF00,1," + b + ","), 1u);
}

TEST_F(CliOnOlad, AHostThatCannotBeFoundIsNamedNotAsASilentDaemon) {
    EXPECT_EQ(run({"report", "--olad", "no-such-host.invalid", "--olad", node(first, "1")}), 1);
    EXPECT_NE(err.str().find("lumivex-cli: universe 1 (olad no-such-host.invalid:9010): cannot resolve host "
                             "no-such-host.invalid ("),
              std::string::npos)
        << err.str();
    EXPECT_EQ(err.str().find("is olad running there"), std::string::npos) << err.str();
    // The node that is there is reported whole.
    EXPECT_GE(count(out.str(), "\"node\": \"" + first.address() + "\""), 2u) << out.str();
}

TEST_F(CliOnOlad, ABroadcastSetGoesOutOnlyWhenAskedForAndAwaitsNoAnswer) {
    if (!PidDefinitions::Available()) GTEST_SKIP() << "no parameter definitions in this build";
    const std::vector<std::string> set = {"set",           "--olad",          node(second, "2"),
                                          "7A70:FFFFFFFF", "IDENTIFY_DEVICE", "false"};
    EXPECT_EQ(run(set), 2);
    EXPECT_NE(err.str().find("add --broadcast"), std::string::npos) << err.str();
    // olad sends it and says it was a broadcast: that is the whole answer.
    std::vector<std::string> asked = set;
    asked.push_back("--broadcast");
    ASSERT_EQ(run(asked), 0) << err.str();
    EXPECT_EQ(out.str(),
              "IDENTIFY_DEVICE sent to 7A70:FFFFFFFF (every responder of manufacturer 7A70 on universe 2 "
              "(olad " +
                  second.address() + ")): a broadcast is not answered\n");
    EXPECT_EQ(err.str(), "");
}

} // namespace
} // namespace lumivex::test
