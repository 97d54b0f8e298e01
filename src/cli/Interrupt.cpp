// Ctrl+C for the command line.
#include "cli/Interrupt.h"

#include <csignal>

namespace lumivex::cli {
namespace {

StopRequest interrupted;

extern "C" void onSigint(int signal) {
    OnInterrupt(signal);
}

} // namespace

StopRequest& InterruptRequest() {
    return interrupted;
}

void OnInterrupt(int) {
    interrupted.request();
}

void CatchInterrupt() {
    struct sigaction action {};
    action.sa_handler = onSigint;
    sigemptyset(&action.sa_mask);
    // A blocking read or write is resumed (the exchange under way ends as it should); the second
    // Ctrl+C finds the default action back in place.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigaction(SIGINT, &action, nullptr);
}

} // namespace lumivex::cli
