// A record of the per-file services called while a family file opens and closes, kept only
// while a caller switched it on. The order of those calls matters (each service reads what
// the earlier ones loaded), and this lets that order be checked.
#pragma once

#include <string>
#include <vector>

void TraceEnable(bool on);
void TraceCall(const char* name);
const std::vector<std::string>& TraceCalls();
