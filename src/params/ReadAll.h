// The read-all sequence of the GET button: every parameter the program knows, in a fixed order,
// with the extended block for responders of the listed manufacturers.
#pragma once

#include <cstdint>
#include <vector>

#include "base/Uid.h"

namespace lumivex {

struct Form;

// Setting key of the extended manufacturer list in config.lvx: manufacturer ids as hexadecimal
// numbers separated by commas or blanks, e.g. XMFR=7FF0,7FF1.
inline constexpr const char* kExtendedManufacturersKey = "XMFR";

// The manufacturer ids whose responders get the extended block: the setting, or the built-in
// list when the key is missing or holds anything but hexadecimal ids.
std::vector<std::uint16_t> ExtendedManufacturerIds(const Form& f);
// Sets ExtendedReadFlag when the UID's manufacturer is in the list; never clears it.
void IsExtendedManufacturer(Form& f, Uid uid);

// GET: reads the selected responder.
void Button2Click(Form& f);
// Registers the read-all as a read a record draws again.
void ConnectReadAll(Form& f);

} // namespace lumivex
