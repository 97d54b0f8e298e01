// lumivex-cli: the command line over the protocol layers, without a window.
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "cli/CliRun.h"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    lumivex::cli::CliEnvironment env{std::cout, std::cerr, isatty(STDERR_FILENO) == 1};
    return lumivex::cli::RunCli(args, env);
}
