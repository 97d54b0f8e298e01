// lumivex: the program on real hardware (the first FTDI device, through libftdi), or with --demo on
// the virtual rig. `lumivex --help` lists the options.
#include "app/mainProgram.h"

int main(int argc, char** argv) {
    return lumivex::RunProgram(argc, argv, lumivex::ProgramKind::Hardware);
}
