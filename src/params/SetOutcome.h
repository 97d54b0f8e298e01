// The plain line after every SET: what the responder now holds, or why it refused. Written once,
// by the exchange every SET goes through, after the request and response traces.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Uid.h"
#include "rdm/Rdm.h"

namespace lumivex {

struct Form;

// "   start address of 7FF0:10000001 (Stage left dimmers) is now 301", "   refused: data out of
// range; start address of ... is as it was", "   no answer: ..."; the responder's label in
// brackets where it was read, else its model, else nothing. Lock PINs are never written.
std::string SetOutcomeLine(Form& f, Uid uid, std::uint16_t subDevice, std::uint16_t pid,
                           const std::vector<std::uint8_t>& request, const TransactOutcome& outcome);
// The responder as the line names it: "7FF0:10000001".
std::string uidWithColon(Uid uid);

} // namespace lumivex
