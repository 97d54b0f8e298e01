// A request written out byte by byte, for tests that send it to the rig's line themselves.
#pragma once

#include "base/Uid.h"
#include "rdm/RdmMessage.h"
#include "sim/SimDevice.h"

namespace lumivex::test {

// GET DMX_START_ADDRESS from 7FF0:00001234 to `to`, transaction 1: 26 bytes.
inline sim::Bytes craftedGetStartAddress(Uid to) {
    sim::Bytes r = {0xCC, 0x01, 0x18,                   // start code, sub start code, length 24
                    0,    0,    0,    0,    0,    0,    // destination, below
                    0x7F, 0xF0, 0x00, 0x00, 0x12, 0x34, // source: the controller
                    0x01, 0x01, 0x00, 0x00, 0x00,       // transaction 1, port 1, count, sub-device
                    0x20, 0x00, 0xF0, 0x00,             // GET, DMX_START_ADDRESS, PDL 0
                    0x00, 0x00};                        // checksum, below
    uidToBytes(to, &r[3]);
    putBe16(&r[24], rdmChecksum(r.data(), 24));
    return r;
}

} // namespace lumivex::test
