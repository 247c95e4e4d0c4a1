/*
 * Hands the command line to runCommand and returns its result.
 */
#include "Commands.h"

int main(int argc, char** argv) { return qarn::tools::runCommand(argc, argv); }
