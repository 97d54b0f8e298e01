// The rig's described manufacturer-specific parameters.
#include "sim/ManufacturerPids.h"

#include <map>
#include <memory>

#include "sim/Fixtures.h"

namespace lumivex::sim {
namespace {

using codec::ParameterDescription;

// The values of a request as the data type says: signed types are read signed.
bool withinRange(const ParameterDescription& d, const Bytes& data) {
    // For text the described size is an upper limit, so shorter and empty strings pass and the
    // minimum and maximum are not consulted. The other types need exactly that size.
    if (d.dataType == codec::kDataAscii) return data.size() <= d.pdlSize;
    if (data.size() != d.pdlSize) return false;
    const std::size_t width = codec::valueWidth(codec::valueLayout(d.dataType));
    if (data.size() % width != 0) return false;
    // A request may carry several values, such as the three 4-byte ones of 0x8107. One value
    // outside the limits rejects the whole request, so nothing is stored in part.
    for (std::size_t i = 0; i < data.size(); i += width) {
        // 64 bits hold both the signed and the unsigned 32-bit range, so one comparison serves all
        // types. The bytes FF FF FF FE count as -2 for a signed dword but as 4294967294 for an
        // unsigned one.
        std::int64_t v = 0;
        if (width == 1)
            v = d.dataType == codec::kDataSignedByte ? std::int8_t(data[i]) : data[i];
        else if (width == 2)
            v = d.dataType == codec::kDataSignedWord ? std::int16_t(be16(&data[i])) : be16(&data[i]);
        else
            v = d.dataType == codec::kDataUnsignedDword ? std::int64_t(be32(&data[i]))
                                                        : std::int32_t(be32(&data[i]));
        if (v < d.minValue || v > d.maxValue) return false;
    }
    return true;
}

// The descriptions a responder gives, shared by its PARAMETER_DESCRIPTION handler.
using Descriptions = std::map<std::uint16_t, ParameterDescription>;

ParameterDescription describe(std::uint16_t pid, std::uint8_t pdlSize, std::uint8_t dataType,
                              std::uint8_t commandClass, std::uint8_t unit, std::int32_t min,
                              std::int32_t max, std::int32_t def, const char* text) {
    return {pid, pdlSize, dataType, commandClass, 0, unit, 0, min, max, def, text};
}

Bytes be(std::initializer_list<std::uint32_t> values, std::size_t width) {
    Bytes out;
    // Writes each value high byte first and drops bits above the width: 5 at width 2 becomes 00
    // 05. Testing i before the decrement lets the unsigned index reach 0 and stop.
    for (std::uint32_t v : values)
        for (std::size_t i = width; i-- > 0;)
            out.push_back(std::uint8_t(v >> (8 * i)));
    return out;
}

Bytes text(const char* t) {
    // The terminating zero is left out, so the byte count equals the text length.
    return Bytes(t, t + std::char_traits<char>::length(t));
}

} // namespace

void addDescribedPids(SimResponder& responder, const std::vector<DescribedPid>& pids) {
    // The handler shares ownership of the table, which therefore survives this function's return.
    // If a parameter id occurs twice in the list, the later description replaces the earlier one.
    auto table = std::make_shared<Descriptions>();
    for (const DescribedPid& p : pids)
        (*table)[p.description.pid] = p.description;
    responder.addParameter(
        kPidParameterDescription,
        [table](SimResponder&, const Bytes& data) {
            // Exactly two bytes are needed before be16 may read the requested parameter id.
            if (data.size() != 2) return SimReply::nack(kNackFormatError);
            auto it = table->find(be16(data.data()));
            if (it == table->end()) return SimReply::nack(kNackDataOutOfRange);
            return SimReply::ack(codec::encode(it->second));
        },
        {}, false);
    for (const DescribedPid& p : pids) {
        // The SET handler needs its own copy of the description, since the list may be a
        // temporary, as it is in describeDemoRig.
        const ParameterDescription d = p.description;
        responder.value(d.pid) = p.value;
        SimResponder::Handler get, set;
        // A handler stays empty when the command class lacks its bit: 0x8106 gets no SET handler,
        // 0x8104 no GET handler.
        if (d.commandClass & codec::kCcGet)
            get = [pid = d.pid](SimResponder& r, const Bytes&) { return SimReply::ack(r.value(pid)); };
        if (d.commandClass & codec::kCcSet)
            set = [d](SimResponder& r, const Bytes& data) {
                // Wrong lengths and wrong values share this answer, because withinRange checks
                // both.
                if (!withinRange(d, data)) return SimReply::nack(kNackDataOutOfRange);
                r.value(d.pid) = data;
                return SimReply::ack();
            };
        responder.addParameter(d.pid, std::move(get), std::move(set));
    }
}

std::vector<DescribedPid> movingHeadPids() {
    using namespace codec;
    // The entries cover different data types, sizes and access classes. The fixture name fills its
    // 40 bytes exactly, the tilt trim byte 0xFE reads as -2, and the fan speed is three separate
    // one-byte values. The readings appended below take ids 0x8181 to 0x8196, clear of those
    // listed here; unit 22, for example, starts at 220.
    std::vector<DescribedPid> pids = {
        {describe(0x8101, 1, kDataBitField, kCcGetSet, 0, 0, 255, 0, "Effect Flags"), {0x05}},
        {describe(0x8102, 40, kDataAscii, kCcGetSet, 0, 0, 0, 0, "Fixture Name"),
         text("Truss two, moving head number 3 (stage)!")},
        {describe(0x8123, 3, kDataUnsignedByte, kCcGetSet, 0, 0, 255, 128, "Fan Speed"), {10, 20, 30}},
        {describe(0x8103, 1, kDataSignedByte, kCcGetSet, 0, -10, 10, 0, "Tilt Trim"), {0xFE}},
        {describe(0x8104, 4, kDataUnsignedWord, kCcSet, 22, 0, 540, 0, "Pan Limits"), {}},
        {describe(0x8105, 2, kDataSignedWord, kCcGetSet, 21, -100, 100, 0, "Strobe Delay"), be({5}, 2)},
        {describe(0x8106, 4, kDataUnsignedDword, kCcGet, 10, 0, 2000, 0, "Lamp Power"), be({1200}, 4)},
        {describe(0x8107, 12, kDataSignedDword, kCcGetSet, 0, -1000, 1000, 0, "Calibration"),
         be({7, 0xFFFFFFFE, 1000}, 4)},
        {describe(0x8108, 25, kDataAscii, kCcSet, 0, 0, 0, 0, "Greeting"), {}},
        {describe(0x8109, 2, kDataUnsignedWord, kCcGetSet, 8, 0, 1000, 500, "Motor Frequency"), be({500}, 2)},
        {describe(0x810A, 0, kDataNotDefined, kCcSet, 0, 0, 0, 0, "Home All"), {}},
    };
    // One GET-only 32-bit reading per unit that has a suffix, valued ten times the unit code.
    for (std::uint8_t unit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 21, 22})
        pids.push_back({describe(std::uint16_t(0x8180 + unit), 4, kDataSignedDword, kCcGet, unit, -100000,
                                 100000, 0, "Reading"),
                        be({std::uint32_t(unit * 10)}, 4)});
    return pids;
}

std::vector<DescribedPid> fogMachinePids() {
    using namespace codec;
    // Id 0x8123 is one 16-bit value here but three bytes on the moving head. The two do not clash
    // because each responder has its own description table and value store.
    return {
        {describe(0x8123, 2, kDataUnsignedWord, kCcGetSet, 0, 0, 1000, 500, "Fog Output"), be({750}, 2)},
        {describe(0x8124, 1, kDataBitField, kCcGet, 1, 0, 255, 0, "Heater Ready"), {0x01}},
    };
}

std::vector<DescribedPid> manyPids(std::size_t count) {
    std::vector<DescribedPid> pids;
    // Ids run upward from 0x8400, and count must not exceed 0x7C00 or they wrap past 0xFFFF. The
    // value is the low byte of the index, so entry 256 (0x8500) starts at 0 again.
    for (std::size_t i = 0; i < count; ++i)
        pids.push_back({describe(std::uint16_t(0x8400 + i), 1, codec::kDataUnsignedByte, codec::kCcGetSet, 0,
                                 0, 255, 0, "Channel"),
                        {std::uint8_t(i)}});
    return pids;
}

void describeDemoRig(SimLine& line) {
    // Responders must be on the line before this runs; those with other UIDs are left as they are.
    for (auto& r : line.responders()) {
        if (r->uid == makeUid(0x7FF1, 0x30000003)) addDescribedPids(*r, movingHeadPids());
        if (r->uid == makeUid(0x7FFE, 0x00C0FFEE)) addDescribedPids(*r, fogMachinePids());
    }
}

} // namespace lumivex::sim
