// lumivex-cli: the command line over the protocol layers, without a window.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/CliRun.h"
#include "cli/DemoState.h"
#include "cli/Interrupt.h"
#include "cli/OutputStream.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Standard output written straight to its descriptor, every write checked: OLA's library
    // ignores SIGPIPE for the whole process, so a closed pipe shows only as a failed write.
    lumivex::cli::DescriptorBuffer buffer(STDOUT_FILENO);
    std::ostream out(&buffer);
    lumivex::cli::CliEnvironment env{out, std::cerr, isatty(STDERR_FILENO) == 1};
    env.demoDir = lumivex::cli::DemoFolder();
    lumivex::cli::CatchInterrupt();
    env.stop = &lumivex::cli::InterruptRequest();
    return lumivex::cli::RunCli(args, env);
}
