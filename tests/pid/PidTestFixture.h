// A window on the rig with responders whose manufacturer-specific parameters are described, and
// helpers for the adv. function row.
#pragma once

#include <QComboBox>

#include "params/DeviceInfo.h"
#include "pid/AdvancedState.h"
#include "sim/ManufacturerPids.h"
#include "support/ParamsTestFixture.h"

namespace lumivex::test {

// Makers outside the extended list, so that a read-all leaves "re-read adv functions" alone.
inline constexpr Uid kMakerA = makeUid(0x7FFE, 0x00000A01);
inline constexpr Uid kMakerB = makeUid(0x7FFD, 0x00000B01);

// A description as the rig gives it: no type, no prefix.
inline codec::ParameterDescription described(std::uint16_t pid, std::uint8_t size, std::uint8_t dataType,
                                             std::uint8_t commandClass, std::uint8_t unit, std::int32_t min,
                                             std::int32_t max, std::int32_t def, const char* text) {
    return {pid, size, dataType, commandClass, 0, unit, 0, min, max, def, text};
}

// A text with NUL bytes inside, as written.
template <std::size_t N>
std::string withNul(const char (&text)[N]) {
    return std::string(text, N - 1);
}

class PidFixture : public ParamsFixture {
  protected:
    // A plain fixture with these described parameters (and DEVICE_HOURS, a standard PID).
    sim::Fixture& addDescribed(Uid uid, const std::vector<sim::DescribedPid>& pids) {
        auto& fixture = addFixture(uid, [](sim::FixtureDesign& d) { d.deviceHours = 1234; });
        if (!pids.empty()) sim::addDescribedPids(fixture, pids);
        return fixture;
    }
    // The description step as the read-all runs it.
    void describe(Uid uid) {
        select(uid);
        GetSupportedParameters(f(), uid);
    }
    QStringList items() {
        QStringList out;
        auto* box = w<QComboBox>("ComboBox1");
        for (int i = 0; i < box->count(); ++i)
            out << box->itemText(i);
        return out;
    }
    // The user picks item `index` of ComboBox1.
    void choose(int index) {
        auto* box = w<QComboBox>("ComboBox1");
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void chooseText(const QString& item) {
        const int index = items().indexOf(item);
        ASSERT_GE(index, 0) << item.toStdString();
        choose(index);
    }
    std::size_t descriptionRequests(std::size_t from) {
        return requests(kPidParameterDescription, kGetCommand, from).size();
    }
    AdvancedState& advanced() { return Advanced(f()); }
};

} // namespace lumivex::test
