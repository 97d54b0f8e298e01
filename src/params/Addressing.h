// Where and how a responder listens and how it shows itself: DMX start address, personality with
// its description, identify and identify mode, factory defaults and resets.
#pragma once

#include <cstdint>
#include <optional>

#include "base/Uid.h"

namespace lumivex {

struct Form;

// The address of the Config tab's field Edit3 (range message without "!").
void SetDmxStartAddress(Form& f, Uid uid);
// The address of the Relays tab's field Edit53 (range message with "!").
void SetDmxStartAddressRelays(Form& f, Uid uid);
// A given address; outside 1..512 nothing is sent and nothing shown.
void SetDmxStartAddressValue(Form& f, Uid uid, int address);
void SetDmxPersonality(Form& f, Uid uid, int personality);
void GetPersonalityDescription(Form& f, Uid uid);
void GetIdentifyStatus(Form& f, Uid uid);
// Whether `uid` (the sub-device its exchanges go to) identifies, as far as the program knows: its
// IDENTIFY_DEVICE answer (kept in line by the SETs that followed it), else the toggle's state once
// the user pressed it for the responder the pages show; nothing when neither is known. Another
// responder's state is never taken.
std::optional<std::uint8_t> KnownIdentifyState(const Form& f, Uid uid);
void GetIdentifyMode(Form& f, Uid uid);
void SetIdentifyMode(Form& f, Uid uid, std::uint8_t mode);
void SetFactoryDefaults(Form& f, Uid uid);
void ResetDeviceWarm(Form& f, Uid uid);
void ResetDeviceCold(Form& f, Uid uid);

// Registers the reads the Config tab's SET buttons make afterwards (DEVICE_INFO, the resets' and
// the factory defaults' read-backs) as recorded reads, drawn again with the record.
void ConnectAddressingReads(Form& f);

// Handlers.
void Button4Click(Form& f);
void Button5Click(Form& f);
void UpDown1Click(Form& f);
void Button10Click(Form& f);
void CheckBox25Click(Form& f);
void Button15Click(Form& f);
void Button16Click(Form& f);
void Button17Click(Form& f);

} // namespace lumivex
