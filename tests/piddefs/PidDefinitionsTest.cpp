// The parameter definitions: request data from text values and reply data to text values over a
// hand-made layout (always), and the definitions OLA ships looked up by name and number (skipped
// where this build has no libola or the machine no definition files).
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include "piddefs/PidDefinitions.h"

namespace lumivex {
namespace {

PidField Leaf(std::string name, PidFieldKind kind) {
    PidField f;
    f.name = std::move(name);
    f.kind = kind;
    return f;
}

// A parameter with a bit of everything: a ranged, labelled address, a signed value, a flag, a
// fixed-size text, and a group of variable length with two fields per block.
PidDef HandMadeDef() {
    PidField address = Leaf("address", PidFieldKind::UInt16);
    address.ranges = {{1, 512}, {0xFFFF, 0xFFFF}};
    address.labels = {{"none", 0xFFFF}};
    PidField text = Leaf("text", PidFieldKind::String);
    text.minSize = 4;
    text.maxSize = 4;
    PidField slots = Leaf("slots", PidFieldKind::Group);
    slots.minBlocks = 0;
    slots.maxBlocks = -1;
    slots.fields = {Leaf("offset", PidFieldKind::UInt16), Leaf("value", PidFieldKind::UInt8)};
    PidLayout layout;
    layout.fields = {address, Leaf("delta", PidFieldKind::Int16), Leaf("on", PidFieldKind::Bool), text,
                     slots};
    PidDef def;
    def.name = "HAND_MADE";
    def.pid = 0x8123;
    def.getRequest = PidLayout{};
    def.getResponse = layout;
    def.setRequest = layout;
    return def;
}

TEST(PidDefinitionsCodec, EncodesTextValuesOrNamesTheFaultyOne) {
    struct Case {
        const char* name;
        std::vector<std::string> values;
        std::vector<std::uint8_t> data; // empty: fails
        const char* error = "";
    };
    const Case cases[] = {
        {"plain values, no block",
         {"17", "-2", "on", "ab"},
         {0x00, 0x11, /* address */ 0xFF, 0xFE, /* delta -2 */ 0x01, /* on */ 'a', 'b', 0, 0 /* padded */}},
        {"label, hex, two blocks",
         {"NONE", "0x10", "false", "abcd", "3", "200", "0x0102", "7"},
         {0xFF, 0xFF, 0x00, 0x10, 0x00, 'a', 'b', 'c', 'd', /* block 0 */ 0x00, 0x03, 0xC8,
          /* block 1 */ 0x01, 0x02, 0x07}},
        {"address outside its ranges", {"600", "0", "1", "a"}, {}, "address: 600 is not in 1..512, 65535"},
        {"signed value beyond its type",
         {"1", "40000", "1", "a"},
         {},
         "delta: 40000 is not in -32768..32767"},
        {"not a number", {"1x", "0", "1", "a"}, {}, "address: \"1x\" is not a whole number"},
        {"not a flag", {"1", "0", "maybe", "a"}, {}, "on: \"maybe\" is not true or false"},
        {"text too long",
         {"1", "0", "1", "abcde"},
         {},
         "text: a text of 5 characters, the parameter takes 4"},
        {"too few values", {"1", "0"}, {}, "too few values: no value for on"},
        {"half a block", {"1", "0", "1", "a", "3"}, {}, "slots: 1 values do not make whole blocks of 2"},
        {"block value out of its type",
         {"1", "0", "1", "a", "3", "256"},
         {},
         "slots[0].value: 256 is not in 0..255"},
    };
    const PidDef def = HandMadeDef();
    for (const Case& c : cases) {
        const EncodeResult r = EncodeRequest(def, PidCommand::Set, c.values);
        EXPECT_EQ(r.ok, !c.data.empty()) << c.name << ": " << r.error;
        EXPECT_EQ(r.data, c.data) << c.name;
        if (c.data.empty()) {
            EXPECT_EQ(r.error, std::string("HAND_MADE SET: ") + c.error) << c.name;
        }
    }
    EXPECT_EQ(EncodeRequest(def, PidCommand::Get, {}).data, std::vector<std::uint8_t>{});
    EXPECT_TRUE(EncodeRequest(def, PidCommand::Get, {}).ok);
    EXPECT_EQ(EncodeRequest(def, PidCommand::Get, {"1"}).error,
              "HAND_MADE GET: too many values: 1 given, 0 used");
    PidDef getOnly = def;
    getOnly.setRequest.reset();
    EXPECT_EQ(EncodeRequest(getOnly, PidCommand::Set, {}).error, "HAND_MADE has no SET");
}

TEST(PidDefinitionsCodec, DecodesRepliesAndRefusesWhatDoesNotFit) {
    const std::vector<std::uint8_t> good = {
        0xFF, 0xFF,            // address: 65535, labelled "none"
        0x80, 0x00,            // delta: -32768
        0x02,                  // on: any non-zero byte is true
        'x',  'y',  0x00, 'z', // text up to its NUL
        0x00, 0x05, 0x2A,      // slots[0]
    };
    const DecodeResult r = DecodeReply(HandMadeDef(), PidCommand::Get, good);
    ASSERT_TRUE(r.ok) << r.error;
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"address", "65535"}, {"delta", "-32768"},      {"on", "true"},
        {"text", "xy"},       {"slots[0].offset", "5"}, {"slots[0].value", "42"}};
    ASSERT_EQ(r.values.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(r.values[i].path, expected[i].first);
        EXPECT_EQ(r.values[i].text, expected[i].second) << expected[i].first;
    }
    EXPECT_EQ(r.values[0].label, "none");

    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        const char* error;
    };
    const Case faults[] = {
        {"empty", {}, "reply of 0 bytes does not fit HAND_MADE: address: 0 bytes left, the value needs 2"},
        {"no text",
         {0, 1, 0, 0, 1},
         "reply of 5 bytes does not fit HAND_MADE: text: 0 bytes left, the text needs 4"},
    };
    for (const Case& c : faults) {
        const DecodeResult f = DecodeReply(HandMadeDef(), PidCommand::Get, c.data);
        EXPECT_FALSE(f.ok) << c.name;
        EXPECT_EQ(f.error, c.error) << c.name;
    }
    // Without a text field, bytes beyond whole blocks are a fault, not a silent cut.
    PidDef blocksOnly = HandMadeDef();
    blocksOnly.getResponse->fields.erase(blocksOnly.getResponse->fields.begin(),
                                         blocksOnly.getResponse->fields.begin() + 4);
    const std::vector<std::uint8_t> partial = {0x00, 0x01, 0x02, 0x00};
    EXPECT_EQ(DecodeReply(blocksOnly, PidCommand::Get, partial).error,
              "reply of 4 bytes does not fit HAND_MADE: slots: 4 bytes are no whole number of 3-byte blocks");
}

TEST(PidDefinitionsCodec, ParameterNumbers) {
    const std::pair<const char*, std::optional<std::uint16_t>> cases[] = {
        {"0x00F0", 0x00F0},        {"0xf0", 0x00F0},       {"00F0", 0x00F0},
        {"8341", 0x8341},          {"F0", std::nullopt},   {"0x", std::nullopt},
        {"0x10000", std::nullopt}, {"00G0", std::nullopt}, {"DMX_START_ADDRESS", std::nullopt}};
    for (const auto& [text, number] : cases)
        EXPECT_EQ(ParsePidNumber(text), number) << text;
}

class PidDefinitionsInstalled : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!PidDefinitions::Available()) GTEST_SKIP() << "this build has no libola";
        const std::string dir = PidDefinitions::DefaultDirectory();
        if (!std::filesystem::exists(dir + "/pids.proto"))
            GTEST_SKIP() << "no parameter definitions in " << dir << " (Debian: ola)";
        std::string error;
        defs = PidDefinitions::Load(dir, error);
        ASSERT_TRUE(defs) << error;
    }
    std::shared_ptr<const PidDefinitions> defs;
};

TEST_F(PidDefinitionsInstalled, FindsParametersByNameAndNumber) {
    struct Case {
        const char* text;
        std::uint16_t manufacturer;
        const char* name; // "" when not found
        std::uint16_t pid;
    };
    const Case cases[] = {
        {"DMX_START_ADDRESS", 0, "DMX_START_ADDRESS", 0x00F0},
        {"dmx_start_address", 0, "DMX_START_ADDRESS", 0x00F0},
        {"0x00F0", 0, "DMX_START_ADDRESS", 0x00F0},
        {"0120", 0, "SLOT_INFO", 0x0120},
        {"identify_mode", 0, "IDENTIFY_MODE", 0x1040},
        {"0x8000", 0x7A70, "SERIAL_NUMBER", 0x8000}, // a manufacturer parameter: its maker's
        {"serial_number", 0x7A70, "SERIAL_NUMBER", 0x8000},
        {"0x8000", 0, "", 0}, // a manufacturer number without a manufacturer
        {"serial_number", 0, "", 0},
        {"0x8000", 0x1234, "", 0}, // a maker without definitions
        {"NO_SUCH_PARAMETER", 0, "", 0},
    };
    for (const Case& c : cases) {
        const PidDef* d = defs->find(c.text, c.manufacturer);
        EXPECT_EQ(d ? d->name : std::string(), c.name) << c.text;
        if (d) {
            EXPECT_EQ(d->pid, c.pid) << c.text;
            EXPECT_EQ(d->manufacturer, c.pid >= 0x8000 ? c.manufacturer : 0) << c.text;
        }
    }
    EXPECT_GT(defs->standard().size(), 90u);
    EXPECT_FALSE(defs->manufacturerPids(0x7A70).empty());
}

TEST_F(PidDefinitionsInstalled, EncodesAndDecodesStandardParameters) {
    const PidDef* address = defs->find("DMX_START_ADDRESS");
    ASSERT_TRUE(address);
    EXPECT_EQ(EncodeRequest(*address, PidCommand::Set, {"17"}).data, (std::vector<std::uint8_t>{0x00, 0x11}));
    EXPECT_EQ(EncodeRequest(*address, PidCommand::Set, {"513"}).error,
              "DMX_START_ADDRESS SET: dmx_address: 513 is not in 1..512");
    EXPECT_EQ(EncodeRequest(*address, PidCommand::Get, {}).data, std::vector<std::uint8_t>{});
    EXPECT_EQ(LayoutText(*address->setRequest), "dmx_address: uint16 1..512\n");

    const PidDef* slotDescription = defs->find("slot_description");
    ASSERT_TRUE(slotDescription);
    EXPECT_FALSE(slotDescription->canSet());
    EXPECT_EQ(EncodeRequest(*slotDescription, PidCommand::Get, {"3"}).data,
              (std::vector<std::uint8_t>{0x00, 0x03}));

    const PidDef* slotInfo = defs->find("SLOT_INFO");
    ASSERT_TRUE(slotInfo);
    const std::vector<std::uint8_t> reply = {
        0x00, 0x00, 0x00, 0x01, 0x01, // slot 0: primary, intensity
        0x00, 0x01, 0x01, 0x00, 0x00, // slot 1: secondary fine of slot 0
        0x00, 0x02, 0x00, 0x01, 0x02, // slot 2: primary, tilt
    };
    const DecodeResult r = DecodeReply(*slotInfo, PidCommand::Get, reply);
    ASSERT_TRUE(r.ok) << r.error;
    ASSERT_EQ(r.values.size(), 9u);
    EXPECT_EQ(r.values[7].path, "slots[2].slot_type");
    EXPECT_EQ(r.values[7].label, "Primary");
    EXPECT_EQ(r.values[8].path, "slots[2].slot_label_id");
    EXPECT_EQ(r.values[8].text, "258");
    EXPECT_EQ(r.values[8].label, "Tilt");
    EXPECT_EQ(r.values[4].label, "Secondary fine");
    EXPECT_FALSE(DecodeReply(*slotInfo, PidCommand::Get, std::vector<std::uint8_t>(7, 0)).ok);

    const PidDef* identifyMode = defs->find("IDENTIFY_MODE");
    ASSERT_TRUE(identifyMode);
    EXPECT_EQ(EncodeRequest(*identifyMode, PidCommand::Set, {"loud"}).data, std::vector<std::uint8_t>{0xFF});
}

// The lock PIN's parameters as defined: LOCK_STATE's SET takes the PIN and the state, LOCK_PIN
// answers a GET with the PIN and takes the new and the current PIN in a SET.
PidDef LockDef(std::uint16_t pid) {
    PidField pin = Leaf("pin_code", PidFieldKind::UInt16);
    pin.ranges = {{0, 9999}};
    PidField newPin = pin, currentPin = pin;
    newPin.name = "new_pin_code";
    currentPin.name = "current_pin_code";
    PidDef def;
    def.pid = pid;
    if (pid == 0x0641) {
        def.name = "LOCK_STATE";
        def.getRequest = PidLayout{};
        def.getResponse = PidLayout{
            {Leaf("lock_state", PidFieldKind::UInt8), Leaf("lock_state_count", PidFieldKind::UInt8)}};
        def.setRequest = PidLayout{{pin, Leaf("lock_state", PidFieldKind::UInt8)}};
    } else {
        def.name = "LOCK_PIN";
        def.getRequest = PidLayout{};
        def.getResponse = PidLayout{{pin}};
        def.setRequest = PidLayout{{newPin, currentPin}};
    }
    def.setResponse = PidLayout{};
    return def;
}

// No error text quotes a PIN, typed right or wrong; the field is still named. The same layout
// under a maker's number quotes the value (the PIN alone is held back).
TEST(PidDefinitionsCodec, ErrorsNeverQuoteALockPin) {
    struct Case {
        std::uint16_t pid;
        std::uint16_t manufacturer;
        std::vector<std::string> values;
        const char* secretTyped; // must not appear in the error ("" : the error quotes `names`)
        const char* names;
    };
    const Case cases[] = {
        {0x0641, 0, {"43210", "1"}, "43210", "LOCK_STATE SET: pin_code: **** is not in 0..9999"},
        {0x0641, 0, {"12a4", "1"}, "12a4", "LOCK_STATE SET: pin_code: \"****\" is not a whole number"},
        {0x0640, 0, {"4321", "98765"}, "98765", "LOCK_PIN SET: current_pin_code: **** is not in 0..9999"},
        {0x0640, 0, {"x4321", "0"}, "4321", "LOCK_PIN SET: new_pin_code: \"****\" is not a whole number"},
        // A maker's parameter of the same number is no lock PIN.
        {0x0641, 0x7FF0, {"43210", "1"}, "", "LOCK_STATE SET: pin_code: 43210 is not in 0..9999"},
    };
    for (const Case& c : cases) {
        PidDef def = LockDef(c.pid);
        def.manufacturer = c.manufacturer;
        const EncodeResult r = EncodeRequest(def, PidCommand::Set, c.values);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, c.names);
        if (*c.secretTyped) {
            EXPECT_EQ(r.error.find(c.secretTyped), std::string::npos) << r.error;
        }
    }
    // A right PIN still goes out as it was typed.
    EXPECT_EQ(EncodeRequest(LockDef(0x0641), PidCommand::Set, {"4321", "1"}).data,
              (std::vector<std::uint8_t>{0x10, 0xE1, 0x01}));
}

// A decoded PIN keeps its value for its own field on screen and is marked secret, so that lines
// show it as "****"; the lock state beside it is not secret.
TEST(PidDefinitionsCodec, DecodedLockPinIsMarkedSecret) {
    const DecodeResult pin =
        DecodeReply(LockDef(0x0640), PidCommand::Get, std::vector<std::uint8_t>{0x10, 0xE1});
    ASSERT_TRUE(pin.ok) << pin.error;
    ASSERT_EQ(pin.values.size(), 1u);
    EXPECT_EQ(pin.values[0].text, "4321");
    EXPECT_TRUE(pin.values[0].secret);
    EXPECT_EQ(pin.values[0].shownText(), "****");
    const DecodeResult state = DecodeReply(LockDef(0x0641), PidCommand::Get, std::vector<std::uint8_t>{1, 3});
    ASSERT_TRUE(state.ok) << state.error;
    for (const PidValue& v : state.values) {
        EXPECT_FALSE(v.secret) << v.path;
        EXPECT_EQ(v.shownText(), v.text);
    }
}

// A pipe named *.proto among the definition files is passed over with a line (opening it would
// wait for a writer forever); the regular files, and a link to one, are loaded as before.
TEST_F(PidDefinitionsInstalled, PipeAmongTheFilesIsPassedOver) {
    const auto dir = std::filesystem::temp_directory_path() / ("lumivex-pids-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const auto& entry : std::filesystem::directory_iterator(PidDefinitions::DefaultDirectory()))
        if (entry.path().extension() == ".proto" && entry.is_regular_file())
            std::filesystem::copy_file(entry.path(), dir / entry.path().filename());
    ASSERT_EQ(::mkfifo((dir / "aa_pipe.proto").c_str(), 0600), 0);
    std::filesystem::rename(dir / "pids.proto", dir / "standard.txt");
    std::filesystem::create_symlink(dir / "standard.txt", dir / "pids.proto");
    std::string error;
    std::vector<std::string> passedOver;
    const auto loaded = PidDefinitions::Load(dir.string(), error, &passedOver);
    ASSERT_TRUE(loaded) << error;
    EXPECT_TRUE(loaded->find("DMX_START_ADDRESS"));
    EXPECT_EQ(loaded->standard().size(), defs->standard().size());
    EXPECT_EQ(passedOver, std::vector<std::string>{(dir / "aa_pipe.proto").string() +
                                                   " is not a regular file: passed over"});
    std::filesystem::remove_all(dir);
}

TEST(PidDefinitionsLoad, ReportsAMissingDirectory) {
    std::string error;
    EXPECT_FALSE(PidDefinitions::Load("/nonexistent/pids", error));
    EXPECT_EQ(error, PidDefinitions::Available()
                         ? "No RDM parameter definitions: /nonexistent/pids is not a directory"
                         : kPidDefinitionsMissing);
}

} // namespace
} // namespace lumivex
