// The web site's own dialogs: Define HTML Style (the named web styles, their colours,
// background and dividing line, with a preview) and Cover Page (the contents page's author
// line, graphic, style, introduction and contact details), and the cover graphic chooser.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

// Dialog 185. number: in, the style to select; out after Save, the selected style's number.
int16_t DefineHtmlStyleDlgLogic(WinHandle dialog, int16_t code, int16_t* number);
// Dialog 217, over the open family file's cover page settings.
int16_t CoverPageDlgLogic(WinHandle dialog, int16_t code);

// The cover graphic's button: pressed, offers "None", the pictures of the program's Graphics
// folder, the current graphic and "Choose..."; then (and also when not pressed) shows the
// graphic's file name or "None". path is a full path of PATH_FULL_MAX + 1 bytes. Answers 1
// when the choice changed.
int16_t WebChooseGraphic(WinHandle dialog, int16_t controlId, char* path, int16_t* graphicOn);

void WebInstallDialogLogic();
