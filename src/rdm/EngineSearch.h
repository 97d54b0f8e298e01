// Discovery on a link to an engine that runs it itself (olad): one request for full or
// incremental discovery, then the UIDs it knows go into the list as a search's would.
#pragma once

#include <functional>

#include "rdm/Discovery.h"

namespace lumivex {

class Rdm;

// True when the open link runs discovery itself.
bool EngineRunsDiscovery(Rdm& rdm);

// Asks the engine for full (`full`) or incremental discovery, then takes every UID it returns
// (each once) that `listed` (when set) does not know yet, in ascending order, through hooks.take, logging
// "Device found: " for each as the search does; a broadcast UID (all devices, or all of one manufacturer) is
// named once and never taken; a take that refuses (list full) logs "Device list is full. Abort
// discovery..." and ends with ListFull. When the engine fails, logs "Discovery stopped: " with the engine's
// reason and ends with EngineFailed.
SearchEnd RunEngineDiscovery(Rdm& rdm, bool full, const SearchHooks& hooks,
                             const std::function<bool(Uid)>& listed = {});

} // namespace lumivex
