// What a responder reports about its own health and use: the first status message, the
// operating counters and the communication error counters of its RDM port.
#pragma once

#include <QString>
#include <cstdint>

#include "base/Uid.h"

namespace lumivex {

struct Form;

// STATUS_MESSAGES: the first message as one coloured line in the Config tab's "State:" field.
void GetStatusMessages(Form& f, Uid uid);
void GetDeviceHours(Form& f, Uid uid);
void GetLampHours(Form& f, Uid uid);
void GetDevicePowerCycles(Form& f, Uid uid);
void GetCommsStatus(Form& f, Uid uid);
void ResetCommsStatus(Form& f, Uid uid);

// The "State:" text of a status message; `fallback` is the text for ids the table lacks.
QString StatusMessageText(std::uint16_t id, std::uint16_t data1, std::uint16_t data2,
                          const QString& fallback);

// Handlers.
void Button42Click(Form& f);

} // namespace lumivex
