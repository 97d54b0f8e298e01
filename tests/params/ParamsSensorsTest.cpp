// The Sensors page on a whole window: definitions and values into SensorGrid, unit and prefix
// texts, the number format, the refresh, and malformed answers.
#include <QTableWidget>

#include "params/Sensors.h"
#include "sim/SensorRig.h"
#include "support/ParamsTestFixture.h"
#include "window/TabTable.h"

namespace lumivex::test {
namespace {

constexpr Uid kSensorDevice = makeUid(0x7FF0, 0x00000A01);
constexpr Uid kSensorDeviceB = makeUid(0x7FF0, 0x00000B02);

class ParamsSensors : public ParamsFixture {
  protected:
    QTableWidget* grid() { return w<QTableWidget>("SensorGrid"); }
    QString cell(int row, int column) {
        const auto* item = grid()->item(row, column);
        return item ? item->text() : QString();
    }
    sim::Fixture& fixture(Uid uid) { return static_cast<sim::Fixture&>(*device->line.find(uid)); }
    // A fixture with the given sensors.
    sim::Fixture& addSensors(Uid uid, std::vector<sim::Sensor> sensors) {
        return addFixture(uid, [&](sim::FixtureDesign& d) { d.sensors = std::move(sensors); });
    }
    // The list click on the Sensors page.
    void clickOnSensorsPage(Uid uid) {
        ShowTab(f(), Tab::Sensors);
        select(uid);
    }
};

// Unit code, prefix code, present value, and what the grid shows.
struct UnitCase {
    std::uint8_t unit;
    std::uint8_t prefix;
    std::int16_t value;
    const char* unitText; // column "Unit"
    const char* shown;    // column "Value"
};

const UnitCase kUnitCases[] = {
    // Every unit code without a prefix; value 12 shows 12.0.
    {0, 0, 12, " ", "12.0 "},
    {1, 0, 12, " \u00B0C", "12.0 \u00B0C"},
    {2, 0, 12, " V", "12.0 V"},
    {3, 0, 12, " V", "12.0 V"},
    {4, 0, 12, " V", "12.0 V"},
    {5, 0, 12, " A", "12.0 A"},
    {6, 0, 12, " A", "12.0 A"},
    {7, 0, 12, " A", "12.0 A"},
    {8, 0, 12, " Hz", "12.0 Hz"},
    {9, 0, 12, " Ohm", "12.0 Ohm"},
    {10, 0, 12, " W", "12.0 W"},
    {11, 0, 12, " kg", "12.0 kg"},
    {12, 0, 12, " m", "12.0 m"},
    {13, 0, 12, " m^2", "12.0 m^2"},
    {14, 0, 12, " m^3", "12.0 m^3"},
    {15, 0, 12, " kg/m^3", "12.0 kg/m^3"},
    {16, 0, 12, " m/s", "12.0 m/s"},
    {17, 0, 12, " m/s^2", "12.0 m/s^2"},
    {18, 0, 12, " N", "12.0 N"},
    {19, 0, 12, " J", "12.0 J"},
    {20, 0, 12, " Pa", "12.0 Pa"},
    {21, 0, 12, " s", "12.0 s"},
    {22, 0, 12, " deg", "12.0 deg"},
    {23, 0, 12, " rad", "12.0 rad"},
    {24, 0, 12, " Cd", "12.0 Cd"},
    {25, 0, 12, " Lumen", "12.0 Lumen"},
    {26, 0, 12, " Lux", "12.0 Lux"},
    {27, 0, 12, " Ire", "12.0 Ire"},
    {28, 0, 12, " B", "12.0 B"},
    {29, 0, 12, " ", "12.0 "}, // outside the table: no symbol
    // Every prefix code, with volts and 253.
    {2, 0x01, 253, " V", "25.3 V"},     // deci: a factor
    {2, 0x02, 253, " V", "2.5 V"},      // centi: a factor
    {2, 0x03, 253, " mV", "253.0 mV"},  // milli: a letter
    {2, 0x04, 253, " uV", "253.0 uV"},  // micro
    {2, 0x05, 253, " nV", "253.0 nV"},  // nano
    {2, 0x06, 253, " pV", "253.0 pV"},  // pico
    {2, 0x07, 253, " fV", "253.0 fV"},  // femto
    {2, 0x11, 253, " V", "2.53E+03 V"}, // deca: a factor, four digits: exponent
    {2, 0x12, 253, " V", "2.53E+04 V"}, // hecto
    {2, 0x13, 253, " kV", "253.0 kV"},  // kilo
    {2, 0x14, 253, " MV", "253.0 MV"},  // mega
    {2, 0x15, 253, " GV", "253.0 GV"},  // giga
    {2, 0x16, 253, " TV", "253.0 TV"},  // tera
    {2, 0x17, 253, " V", "253.0 V"},    // none of the table
    // Signed values and rounding to three digits.
    {1, 0x01, -205, " \u00B0C", "-20.5 \u00B0C"},
    {1, 0x00, 1234, " \u00B0C", "1.23E+03 \u00B0C"},
    {1, 0x00, -32768, " \u00B0C", "-3.28E+04 \u00B0C"},
    {1, 0x12, 32767, " \u00B0C", "3.28E+06 \u00B0C"},
    {1, 0x02, 1234, " \u00B0C", "12.3 \u00B0C"},
};

TEST_F(ParamsSensors, EveryUnitAndPrefixText) {
    std::vector<sim::Sensor> sensors;
    for (const UnitCase& c : kUnitCases) {
        sim::Sensor s;
        s.unit = c.unit;
        s.prefix = c.prefix;
        s.value = c.value;
        s.description = "S";
        sensors.push_back(s);
    }
    addSensors(kSensorDevice, sensors);
    start();
    click("Button1");
    clickOnSensorsPage(kSensorDevice);
    ASSERT_EQ(grid()->rowCount(), int(std::size(kUnitCases)) + 1);
    for (std::size_t i = 0; i < std::size(kUnitCases); ++i) {
        const UnitCase& c = kUnitCases[i];
        const int row = int(i) + 1;
        EXPECT_EQ(cell(row, 7), QString::fromUtf8(c.unitText))
            << "unit " << int(c.unit) << " prefix " << int(c.prefix);
        EXPECT_EQ(cell(row, 2), QString::fromUtf8(c.shown))
            << "unit " << int(c.unit) << " prefix " << int(c.prefix);
        EXPECT_EQ(cell(row, 8), QString::number(c.value));
        EXPECT_EQ(cell(row, 6), QString::number(c.prefix));
    }
    // Unit code 29 is named in the log.
    EXPECT_TRUE(log().contains("   sensor 29: unit code 29 unknown, shown without a symbol"));
}

TEST_F(ParamsSensors, GridShowsNamesAndSignedLimitsInFourColumns) {
    addSensors(kSensorDevice, {{0x00, 0x01, 0x01, -400, 1200, -20, 850, "Head temperature", 253, 0, 0},
                               {0x01, 0x04, 0x00, 0, 300, 207, 253, "Mains voltage", 231, 0, 0}});
    start();
    click("Button1");
    const qsizetype mark = log().size();
    clickOnSensorsPage(kSensorDevice);
    EXPECT_EQ(operationLines(mark), (QStringList{"Getting sensor definitions of Device 7FF000000A01",
                                                 "Getting sensor values of Device 7FF000000A01"}));
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(grid()->columnCount(), 9);
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(grid()->isColumnHidden(c), c >= 4) << c;
    const QStringList header{"Sensor Name", "Min",    "Value", "Max",   "NormMin",
                             "NormMax",     "Prefix", "Unit",  "RawVal"};
    for (int c = 0; c < 9; ++c)
        EXPECT_EQ(cell(0, c), header[c]);
    // Normal minimum -20 (0xFFEC) in tenths of a degree.
    const QStringList row1{
        "Head temperature", "-2.0 \u00B0C", "25.3 \u00B0C", "85.0 \u00B0C", "-20", "850", "1",
        " \u00B0C",         "253"};
    const QStringList row2{"Mains voltage", "207.0 V", "231.0 V", "253.0 V", "207", "253", "0", " V", "231"};
    for (int c = 0; c < 9; ++c) {
        EXPECT_EQ(cell(1, c), row1[c]) << c;
        EXPECT_EQ(cell(2, c), row2[c]) << c;
    }
}

TEST_F(ParamsSensors, ListEndsAtTheFirstRefusalAndRefreshesEverySecondWhileShown) {
    auto& a = addSensors(kSensorDevice, {{}, {}, {}});
    a.sensors[0].description = "Zero";
    start();
    click("Button1");
    clickOnSensorsPage(kSensorDevice);
    ASSERT_EQ(grid()->rowCount(), 4); // sensor 3 answers NACK data out of range
    EXPECT_EQ(cell(1, 0), "Zero");
    EXPECT_EQ(f().DmxTimer->interval(), 1000);

    std::size_t mark = packetMark();
    a.sensors[2].value = -5;
    clock.advance(2000);
    const auto values = requests(kPidSensorValue, kGetCommand, mark);
    ASSERT_EQ(values.size(), 6u);
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_EQ(dataOf(values[i]), sim::Bytes{std::uint8_t(i % 3)}) << i;
    EXPECT_EQ(cell(3, 2), "-5.0 ");
    EXPECT_TRUE(requests(kPidSensorDefinition, kGetCommand, mark).empty());

    // No device selected: no refresh. Another page: none either.
    selectNone();
    mark = packetMark();
    clock.advance(2000);
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
    select(kSensorDevice);
    ShowTab(f(), Tab::Info);
    mark = packetMark();
    clock.advance(2000);
    EXPECT_EQ(parameterRequestsSince(mark), 0u);
}

TEST_F(ParamsSensors, ValuesGoOnlyIntoRowsOfTheDeviceTheyCameFrom) {
    addSensors(kSensorDevice, {{0x00, 0x01, 0x01, 0, 0, 0, 0, "A temperature", 300, 0, 0}});
    addSensors(kSensorDeviceB, {{0x01, 0x02, 0x03, 0, 0, 0, 0, "B voltage", 5000, 0, 0},
                                {0x01, 0x02, 0x03, 0, 0, 0, 0, "B spare", 1, 0, 0}});
    start();
    click("Button1");
    clickOnSensorsPage(kSensorDevice);
    EXPECT_EQ(cell(1, 2), "30.0 \u00B0C");
    // B is chosen on another page; back on the Sensors page the refresh lists B first.
    ShowTab(f(), Tab::Info);
    select(kSensorDeviceB);
    // The grid lists no one's sensors but the selected responder's: A's rows are gone.
    EXPECT_EQ(cell(1, 0), "no sensors detected");
    ShowTab(f(), Tab::Sensors);
    const qsizetype mark = log().size();
    clock.advance(1000);
    EXPECT_EQ(operationLines(mark), (QStringList{"Getting sensor definitions of Device 7FF000000B02",
                                                 "Getting sensor values of Device 7FF000000B02"}));
    EXPECT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(cell(1, 0), "B voltage");
    EXPECT_EQ(cell(1, 2), "5.00E+03 mV");
    Uid listed = 0;
    ASSERT_TRUE(SensorGridDevice(f(), listed));
    EXPECT_EQ(listed, kSensorDeviceB);
    // Asked directly for A's values, the grid of B takes none.
    GetSensorValues(f(), kSensorDevice);
    EXPECT_EQ(cell(1, 2), "5.00E+03 mV");
}

TEST_F(ParamsSensors, MalformedAnswersEndTheListWithALine) {
    struct Case {
        const char* name;
        sim::Bytes definition; // the answer to sensor 1's definition
        int rows;              // grid rows afterwards
        const char* line;      // a line the log must hold ("" none)
        const char* name1;     // column 0 of row 2
    };
    // Sensor number, type, unit, prefix, range min/max, normal min/max, recorded support, text.
    const sim::Bytes fields = {0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x7F, 0xFF, 0xFF, 0xEC, 0x00, 0x64, 0x00};
    sim::Bytes long60 = fields;
    for (int i = 0; i < 47; ++i)
        long60.push_back(std::uint8_t('a' + i % 26));
    const Case cases[] = {
        {"twelve bytes", sim::Bytes(fields.begin(), fields.begin() + 12), 2,
         "   response too short: 12 of 13 bytes", ""},
        {"no text", fields, 3, "", ""},
        {"PDL 60 read as 45", long60, 3, "", "abcdefghijklmnopqrstuvwxyzabcdef"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window.reset();
        device.reset();
        auto& r = add(std::make_unique<sim::SimResponder>(kSensorDevice));
        const sim::Bytes first = {0x00, 0x00, 0x01, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 'T'};
        const sim::Bytes second = c.definition;
        r.addParameter(kPidSensorDefinition, [first, second](sim::SimResponder&, const sim::Bytes& data) {
            if (data == sim::Bytes{0}) return sim::SimReply::ack(first);
            if (data == sim::Bytes{1}) return sim::SimReply::ack(second);
            return sim::SimReply::nack(kNackDataOutOfRange);
        });
        // Values: 9 bytes for sensor 0, 8 for sensor 1.
        r.addParameter(kPidSensorValue, [](sim::SimResponder&, const sim::Bytes& data) {
            if (data == sim::Bytes{0}) return sim::SimReply::ack({0x00, 0x7F, 0xFF, 0, 0, 0, 0, 0, 0});
            return sim::SimReply::ack({0x01, 0x00, 0x01, 0, 0, 0, 0, 0});
        });
        start();
        click("Button1");
        clickOnSensorsPage(kSensorDevice);
        EXPECT_EQ(grid()->rowCount(), c.rows);
        if (*c.line) {
            EXPECT_TRUE(log().contains(c.line));
        }
        EXPECT_EQ(cell(1, 2), "3.28E+04 \u00B0C"); // 32767
        if (c.rows == 3) {
            EXPECT_EQ(cell(2, 0), c.name1);
            EXPECT_EQ(cell(2, 1), "-20.0 \u00B0C");
            EXPECT_EQ(cell(2, 3), "100.0 \u00B0C");
            EXPECT_EQ(cell(2, 2), ""); // its value answer was one byte short
            EXPECT_TRUE(log().contains("   response too short: 8 of 9 bytes"));
        }
    }
}

TEST_F(ParamsSensors, SensorBoxShowsTheFirst49AndItsValuesMove) {
    auto box = sim::makeSensorBox(kSensorDevice);
    // A 50th sensor is never asked for.
    auto& sensors = box->sensors;
    sensors.push_back(sensors.back());
    sim::MovingSensorFixture& rig = *box;
    add(std::move(box));
    start();
    click("Button1");
    clickOnSensorsPage(kSensorDevice);
    EXPECT_EQ(grid()->rowCount(), 50);
    EXPECT_TRUE(requests(kPidSensorDefinition, kGetCommand).size() == 49u);
    // Each refresh shows, in every row, the value the sensor holds at that reading.
    QStringList before;
    for (int refresh = 0; refresh < 3; ++refresh) {
        if (refresh > 0) clock.advance(1000);
        QStringList shown;
        for (int r = 1; r < 50; ++r) {
            EXPECT_EQ(cell(r, 8), QString::number(rig.sensors[std::size_t(r - 1)].value))
                << "row " << r << ", refresh " << refresh;
            shown << cell(r, 8);
        }
        EXPECT_NE(shown, before) << refresh;
        before = shown;
    }
    // One row written out: sensor 0 has no unit and no prefix, -10 at power-up and one step up
    // at each reading (three readings by now).
    EXPECT_EQ(cell(1, 8), "-7");
    EXPECT_EQ(cell(1, 2), "-7.0 ");
}

// A name padded with NULs (as sensors reached through olad have them) is the name alone.
TEST_F(ParamsSensors, NamesEndAtTheFirstNul) {
    addSensors(kSensorDevice, {{0x00, 0x01, 0x00, 0, 100, 0, 100, std::string("Fan\0\0\0\0\0", 8), 20, 0, 0},
                               {0x00, 0x01, 0x00, 0, 100, 0, 100, std::string(32, '\0'), 21, 0, 0}});
    start();
    click("Button1");
    clickOnSensorsPage(kSensorDevice);
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(cell(1, 0), "Fan");
    EXPECT_EQ(cell(2, 0), "");
    EXPECT_EQ(cell(2, 2), "21.0 \u00B0C");
}

TEST_F(ParamsSensors, DirectLinkBringsOneReadAndOneFramePerSecond) {
    makeDevice(sim::DeviceKind::BareLine);
    add(sim::makeMovingHead());
    const Uid head = makeUid(0x7FF1, 0x30000003);
    start(sim::DeviceKind::BareLine);
    // With the output's share off the page's refresh is all the output there is.
    setDmxShare(DmxShare::Off);
    click("Button1");
    select(head);
    ShowTab(f(), Tab::Sensors);
    const std::size_t before = device->dmxCapture.frames().size();
    const std::size_t mark = packetMark();
    // Each tick sets the interval anew after its work, which starts the second over.
    clock.advance(3500);
    EXPECT_EQ(device->dmxCapture.frames().size() - before, 3u);
    // The first second reads the definitions (the grid listed nobody), every second the values.
    EXPECT_EQ(requests(kPidSensorValue, kGetCommand, mark).size(), 3u * 2u);
    EXPECT_EQ(f().DmxTimer->interval(), 1000);
}

} // namespace
} // namespace lumivex::test
