// Ctrl+C for the command line: the first SIGINT asks the run to stop after the exchange under
// way (the report then holds what was read); a second one ends the program at once, as usual.
#pragma once

#include "base/StopRequest.h"

namespace lumivex::cli {

// The request the signal handler sets: the one object the handler can reach.
StopRequest& InterruptRequest();
// The handler: sets the request and nothing else (no work inside a signal handler).
void OnInterrupt(int signal);
// Installs OnInterrupt for SIGINT, once; the default action comes back after the first signal.
void CatchInterrupt();

} // namespace lumivex::cli
