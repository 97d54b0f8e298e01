// What the parameter operations keep between calls: the selected responder's supported
// parameters and the values shared between tabs.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "base/KeyValueList.h"
#include "base/Uid.h"

namespace lumivex {

struct ParamState {
    // PIDs the responder last read supports; 0 marks an empty entry.
    std::array<std::uint16_t, 100> SupportedPidList{};
    // The responder last read by the read-all sequence.
    Uid LastReadDevice = 0;
    // 1 after a read-all of a responder from one of the extended manufacturers.
    std::uint8_t ExtendedReadFlag = 0;
    // UID (12 hex digits) -> the label last written from here; the content of devnames.lst.
    KeyValueList DeviceNameList;
    // Texts shown one at a time in the info line: manufacturer URL, product URL, firmware URL,
    // serial number. Reset to the language's "not defined" texts by ApplyLanguage.
    std::array<std::string, 4> DeviceInfoTexts;
};

} // namespace lumivex
