// A test port that plays back bytes from the device and records what the host wrote.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "link/FtdiPort.h"

namespace lumivex::test {

class ScriptedPort : public FtdiPort {
  public:
    FtStatus Open(int) override { return openStatus; }
    FtStatus Close() override { return FtStatus::Ok; }
    FtStatus ResetDevice() override { return FtStatus::Ok; }
    FtStatus Purge(FtPurge) override { return FtStatus::Ok; }
    FtStatus SetTimeouts(std::uint32_t, std::uint32_t) override { return FtStatus::Ok; }
    FtStatus SetBaudRate(std::uint32_t) override { return FtStatus::Ok; }
    FtStatus SetDataCharacteristics(std::uint8_t, std::uint8_t, std::uint8_t) override {
        return FtStatus::Ok;
    }
    FtStatus SetFlowControl(std::uint16_t, std::uint8_t, std::uint8_t) override { return FtStatus::Ok; }
    FtStatus SetBreakOn() override { return FtStatus::Ok; }
    FtStatus SetBreakOff() override { return FtStatus::Ok; }
    FtStatus Write(const std::uint8_t* data, std::uint32_t count, std::uint32_t* written) override {
        const std::uint32_t n =
            writeLimit < 0 ? count : std::min<std::uint32_t>(count, std::uint32_t(writeLimit));
        written_.insert(written_.end(), data, data + n);
        *written = n;
        return writeStatus;
    }
    FtStatus Read(std::uint8_t* data, std::uint32_t count, std::uint32_t* got) override {
        ++reads;
        std::uint32_t n = 0;
        while (n < count && !incoming.empty()) {
            data[n++] = incoming.front();
            incoming.pop_front();
        }
        *got = n;
        return readStatus;
    }

    void feed(const std::vector<std::uint8_t>& bytes) {
        incoming.insert(incoming.end(), bytes.begin(), bytes.end());
    }

    std::deque<std::uint8_t> incoming;
    std::vector<std::uint8_t> written_;
    FtStatus openStatus = FtStatus::Ok;
    FtStatus writeStatus = FtStatus::Ok;
    FtStatus readStatus = FtStatus::Ok;
    int writeLimit = -1;
    int reads = 0;
};

} // namespace lumivex::test
