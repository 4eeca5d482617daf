// What every fuzz target needs before its first input: the Windows folder, the home folder and
// the temporary folder redirected to a fresh folder of its own, and the headless back end.
#pragma once

#include <string>

// Sets the environment up once; answers the target's private temporary folder.
const std::string& FuzzSetUp();
