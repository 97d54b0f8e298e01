// The discovered responders and the discovery search.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "base/Uid.h"

namespace lumivex {

class Rdm;

inline constexpr std::size_t kDeviceListSize = 200;

struct DeviceListState {
    // Entry i belongs to line i of the device list.
    std::array<Uid, kDeviceListSize> DeviceList{};
    std::uint8_t DeviceCount = 0;
    Uid SpecialTabDevice = 0;
    Uid MuteTarget = 0;
};

} // namespace lumivex
