// Identity of a responder: supported parameters, DEVICE_INFO, labels, languages, URLs and serial
// number. Results go to the Config tab, the Special tab and the info line above the tabs.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

#include "base/Uid.h"

namespace lumivex {

struct Form;

// The controller's own names of responders, one UID=label line each. One line per responder ever
// named is a few dozen bytes: 4 MiB is a hundred thousand names.
inline constexpr const char* kDeviceNameFile = "devnames.lst";
inline constexpr std::size_t kDeviceNameFileLimit = 4 * 1024 * 1024;
// "forced.pid": at most 100 ids of a few digits each are used, so a real file is well under a
// kilobyte.
inline constexpr std::size_t kForcedPidFileLimit = 64 * 1024;

// Refills SupportedPidList: the ids of "forced.pid" first, then those the responder lists.
void GetSupportedParameters(Form& f, Uid uid);
// DEVICE_INFO: category, footprint, personality, start address; places the DMX-Tx fader window.
void GetDeviceInfo(Form& f, Uid uid);
void GetDeviceLabel(Form& f, Uid uid);
// Writes Edit20 as the label (when supported) and always keeps it in devnames.lst (unless that
// file could not be read at start-up: then a log line says it was not rewritten).
void SetDeviceLabel(Form& f, Uid uid);
void GetDeviceModelDescription(Form& f, Uid uid);
void GetManufacturerLabel(Form& f, Uid uid);
void GetSoftwareVersionLabel(Form& f, Uid uid);
void GetLanguageCapabilities(Form& f, Uid uid);
void GetLanguage(Form& f, Uid uid);
void SetLanguage(Form& f, Uid uid);
void GetManufacturerUrl(Form& f, Uid uid);
void GetProductUrl(Form& f, Uid uid);
void GetSerialNumber(Form& f, Uid uid);
void SetSerialNumber(Form& f, Uid uid);
// Enables and shows the Special tab's GET and SET buttons.
void ShowSpecialButtons(Form& f);

// The Config tab's text for a product category code.
QString CategoryText(std::uint16_t category);
// The name of an ISO 639-1 language code ("undefined" for codes the program does not know).
QString LanguageName(std::uint16_t code);

// Handlers.
void Button3Click(Form& f);
// Registers the label read made after its SET as a recorded read (drawn again with the record).
void ConnectDeviceInfoReads(Form& f);
void UpDown41Click(Form& f);
void UpDown45Click(Form& f);

} // namespace lumivex
