/*
 * Runs the console and passes its result on as exit status.
 */
#include "vrnchess/console/console.h"

int main() { return vrnchess::runConsole(); }
