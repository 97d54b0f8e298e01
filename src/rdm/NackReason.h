// The E1.20 NACK reason codes with the two texts the program shows for each: the message log's
// detail line and the NACK label's text.
#pragma once

#include <cstdint>

namespace lumivex {

// The log line for a NACK. Only the reason's low byte selects it, as the program has always
// logged it; codes without a line of their own log "   NACK".
const char* nackLogLine(std::uint16_t reason);
// The NACK label's text for the full reason code; unknown codes read "Error occurred".
const char* nackLabelText(std::uint16_t reason);

} // namespace lumivex
