// The window on a real olad: discovery of the dummy plugin's software responders, GET and SET of
// a start address and a label, olad stopping in the middle of a read-all and coming back, and a
// universe olad does not have.
#include <QListWidget>
#include <QPushButton>
#include <memory>
#include <string>

#include "engine/OlaEngineClient.h"
#include "support/OladWindowFixture.h"

namespace lumivex::test {
namespace {

// The dummy plugin's responders: manufacturer 7A70 (OLA), device ids from FFFFFF00 up.
constexpr Uid kFirstDummy = makeUid(0x7A70, 0xFFFFFF00);

// Runs `action` once, when the client has been asked `after` RDM requests.
class StopAfter : public EngineClient {
  public:
    StopAfter(EngineClient& inner, int after, std::function<void()> action)
        : inner_(inner), after_(after), action_(std::move(action)) {}
    std::string address() const override { return inner_.address(); }
    bool connect() override { return inner_.connect(); }
    bool connected() const override { return inner_.connected(); }
    void disconnect() override { inner_.disconnect(); }
    EngineRdmAnswer rdm(std::uint32_t universe, bool set, Uid uid, std::uint16_t sub, std::uint16_t pid,
                        const std::uint8_t* data, std::uint32_t length, std::uint32_t timeoutMs) override {
        if (++asked_ == after_ && action_) action_();
        return inner_.rdm(universe, set, uid, sub, pid, data, length, timeoutMs);
    }
    EngineDiscoveryAnswer discover(std::uint32_t universe, bool full, std::uint32_t timeoutMs) override {
        return inner_.discover(universe, full, timeoutMs);
    }
    bool sendDmx(std::uint32_t universe, const std::uint8_t* levels, std::uint32_t count) override {
        return inner_.sendDmx(universe, levels, count);
    }
    bool registerDmx(std::uint32_t universe) override { return inner_.registerDmx(universe); }
    bool receivedDmx(std::uint32_t universe, std::vector<std::uint8_t>& levels) override {
        return inner_.receivedDmx(universe, levels);
    }
    int asked() const { return asked_; }

  private:
    EngineClient& inner_;
    int after_;
    int asked_ = 0;
    std::function<void()> action_;
};

class OladWindow : public OladWindowFixture {
  protected:
    TransactOutcome get(Uid uid, std::uint16_t pid) {
        f().rdm.SetRequest(kGetCommand, pid);
        return f().rdm.Transact(uid);
    }
    TransactOutcome set(Uid uid, std::uint16_t pid, std::vector<std::uint8_t> data) {
        f().rdm.SetRequest(kSetCommand, pid, data.data(), std::uint8_t(data.size()));
        return f().rdm.Transact(uid);
    }
    std::string linkName() const { return "olad " + daemon.address() + " universe 1"; }
};

TEST_F(OladWindow, DiscoversReadsAndWritesTheDummyResponders) {
    startOn(*client);
    EXPECT_TRUE(log().contains(QString::fromStdString("OLA engine: " + linkName())));
    click("Button1");
    const QStringList uids = listed();
    ASSERT_GE(uids.size(), 2) << log().join("\n").toStdString();
    EXPECT_EQ(uids[0], "7A70FFFFFF00");
    EXPECT_EQ(log().last(), "-------------------");
    EXPECT_TRUE(log().contains("Discovery finished."));

    // Every responder answers GET DMX_START_ADDRESS: its address, or a NACK when it has no
    // footprint.
    for (const QString& text : uids) {
        const Uid uid = std::stoull(text.toStdString(), nullptr, 16);
        const TransactOutcome outcome = get(uid, kPidDmxStartAddress);
        EXPECT_TRUE(outcome.code == RdmOutcome::Ack || outcome.code == RdmOutcome::Nack)
            << text.toStdString();
    }

    // A new start address and a new label, read back, on every responder that takes them.
    int addressed = 0, labelled = 0;
    for (const QString& text : uids) {
        const Uid uid = std::stoull(text.toStdString(), nullptr, 16);
        if (set(uid, kPidDmxStartAddress, {0x01, 0x2C}).code == RdmOutcome::Ack) {
            ++addressed;
            ASSERT_EQ(get(uid, kPidDmxStartAddress).code, RdmOutcome::Ack);
            EXPECT_EQ(f().rdm.ResponseData()[0], 0x01);
            EXPECT_EQ(f().rdm.ResponseData()[1], 0x2C);
        }
        if (set(uid, kPidDeviceLabel, {'S', 't', 'a', 'g', 'e', ' ', 'L'}).code == RdmOutcome::Ack) {
            ++labelled;
            ASSERT_EQ(get(uid, kPidDeviceLabel).code, RdmOutcome::Ack);
            EXPECT_EQ(
                std::string(reinterpret_cast<const char*>(f().rdm.ResponseData()), f().rdm.ResponsePdl()),
                "Stage L");
        }
    }
    EXPECT_GE(addressed, 1);
    EXPECT_GE(labelled, 1);

    // A parameter the responder does not know: NACK with its reason, as from a line.
    const TransactOutcome nack = get(kFirstDummy, 0x7FE0);
    EXPECT_EQ(nack.code, RdmOutcome::Nack);
    EXPECT_EQ(nack.nackReason, 0); // NR_UNKNOWN_PID
}

TEST_F(OladWindow, OladStoppingMidReadAllThenComingBack) {
    StopAfter stopping(*client, 5, [this] { daemon.stop(); });
    startOn(stopping);
    click("Button1");
    ASSERT_FALSE(listed().isEmpty());

    w<QListWidget>("ListBox1")->setCurrentRow(0);
    const qsizetype mark = log().size();
    click("Button2"); // read-all: olad goes away after its fifth request
    EXPECT_GE(stopping.asked(), 5);
    const std::string gone = "Rx: " + linkName() + ": no connection to olad";
    EXPECT_TRUE(logSince(mark).contains(QString::fromStdString(gone)))
        << logSince(mark).join("\n").toStdString();

    // olad back on the same port: the next exchange reconnects, without a restart of the window.
    bool skip = false;
    ASSERT_EQ(daemon.start(skip), "");
    click("Button1");
    ASSERT_FALSE(listed().isEmpty()) << log().join("\n").toStdString();
    EXPECT_EQ(get(kFirstDummy, kPidDmxStartAddress).code, RdmOutcome::Ack);
}

TEST_F(OladWindow, AUniverseOladDoesNotHave) {
    startOn(*client, 77);
    const qsizetype mark = log().size();
    click("Button1");
    EXPECT_TRUE(listed().isEmpty());
    EXPECT_EQ(logSince(mark)[1].toStdString(), "Discovery stopped: olad " + daemon.address() +
                                                   " universe 77: olad has no such universe "
                                                   "(Universe doesn't exist)");
    EXPECT_EQ(get(kFirstDummy, kPidDmxStartAddress).code, RdmOutcome::EngineUnknownUniverse);
}

} // namespace
} // namespace lumivex::test
