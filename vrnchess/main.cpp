/*
 * Passes the arguments to runProgram, whose result becomes the exit status.
 */
#include "vrnchess/console/command_line.h"

int main(int argc, char** argv) { return vrnchess::runProgram(argc, argv); }
