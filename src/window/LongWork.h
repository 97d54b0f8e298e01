// Long work the user may stop: a discovery, the read-all, a save or load of configuration files,
// the Patch page's write. While it runs, the Stop button beside the progress bar (StopButton) is
// enabled and Escape stops too; the work looks at the request between two exchanges and ends after
// the exchange under way, keeping what it did. The real clock's waits (and a look between two fast
// exchanges) let only the Stop click and Escape through: every other click and key waits until the
// work is over and is handled then, as before, so no other handler runs inside an operation.
#pragma once

#include <string>

namespace lumivex {

struct Form;
class StopGate;

// The state of the work under way, kept by the window.
struct LongWorkState {
    // Nested pieces of work belong to the outermost.
    int depth = 0;
    // The stop has been logged.
    bool said = false;
    // Lets the Stop click and Escape through while work runs (ConnectLongWork makes it).
    StopGate* gate = nullptr;
};

// Marks a piece of long work for its lifetime. The outermost one clears an earlier request,
// enables the Stop button and opens the gate; at its end the button is disabled again, the input
// held back meanwhile is handed on, and a stop that came too late to end anything still gets its
// line.
class LongWork {
  public:
    explicit LongWork(Form& f);
    ~LongWork();
    LongWork(const LongWork&) = delete;
    LongWork& operator=(const LongWork&) = delete;

    // True once the user asked the work to stop (a click that came meanwhile is taken in first).
    bool stopped();
    // Logs "stopped by the user: " + what: the one line of a stop.
    void sayStopped(const std::string& what);

  private:
    Form& f_;
};

// Logs "stopped by the user: " + what, once per piece of long work.
void SayStopped(Form& f, const std::string& what);

// True when the user asked the long work under way to stop; never while a record is drawn (a
// drawing makes no exchange and always runs whole).
bool StopAsked(Form& f);

// The Stop button: disabled until work runs; its click asks the work to stop. Hands the request
// to the RDM engine and puts the gate in place.
void ConnectLongWork(Form& f);

} // namespace lumivex
