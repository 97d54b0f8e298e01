// lumivex-demo: the program on the virtual rig (a Pro widget with a few fixtures, a sensor box and
// a DMX source the widget hears once asked to), in real time. With --patch-rig, eight more
// responders with overlapping footprints join the line for the Patch page.
#include "app/mainProgram.h"

int main(int argc, char** argv) {
    return lumivex::RunProgram(argc, argv, lumivex::ProgramKind::Demo);
}
