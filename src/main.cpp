/*
 * Hands the command line to RunCli and returns its result as the process's exit code.
 */
#include "app/Cli.h"

int main(int argc, char** argv) {
    return rc::RunCli(argc, argv);
}
