// What the file dialogs' modules share.
#pragma once

#include "core/path.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

// The earlier edition's family files (custom kind 2, template 601): 1 with the chosen
// settings file, 2 Cancel.
int16_t FileDlgOpenEarlier(WinHandle owner, PathSpec& out);
// The list line of one earlier-edition settings file: title, full path and details, tab
// separated (the details' lines end in line feeds).
std::string FileDlgEarlierLine(const std::string& folder, const std::string& fileName);
