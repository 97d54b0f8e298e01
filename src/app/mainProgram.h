// The start of both programs, lumivex and lumivex-demo: the command line, the folder of the
// program's files, the interface (the first FTDI device or the virtual rig) and the window.
// Compiled into each program (src/app/mainProgram.cpp), not into lumivex_app.
#pragma once

#include "app/CommandLine.h"

namespace lumivex {

// Runs the program to its end and returns its exit code: 0 after --help, --version or a closed
// window; kExitUsage for a command line it does not understand; kExitNoWorkDir when the folder
// of --workdir cannot be created.
int RunProgram(int argc, char** argv, ProgramKind kind);

} // namespace lumivex
