#pragma once
// Starts the program again with the same command line (the same profile), as after a change of game
// folder or language. The arguments go to the new process as they are; no shell sees them.

#include <string>
#include <vector>

bool RestartProgram(const std::vector<std::string>& arguments);
