#pragma once

namespace qarn::tools {

// Runs one qarn-tools subcommand; returns the process exit code (0 success, 1 failure, 2 usage).
int runCommand(int argc, char** argv);

} // namespace qarn::tools
