// The texts a message's argument becomes, in the order its "%s", "%ld" and "%d" take them.
#pragma once

#include "ui/msgbox.h"

#include <string>
#include <vector>

// Empty when the text is to be shown unformatted.
std::vector<std::string> MsgBoxArgTexts(int16_t messageNo, const MsgArg& arg);
