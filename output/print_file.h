// The intermediate print file "~Print.fil" that the print engine prints and the preview
// shows page by page: its records, written for the printer and preview destinations. Not
// built yet: PrintFileReady answers false, the output layer then refuses those destinations,
// and every writer writes nothing.
#pragma once

#include <cstdint>

constexpr int16_t PRINT_CODE_END = 44;

bool PrintFileReady();

void PrintFileWriteHeader();
void PrintFileWriteSetup();
void PrintFileWriteTitle(int16_t kind, int16_t frame, int16_t frameValue, const char* title,
                         const char* modified, const char* created);
void PrintFileWriteFont(int16_t font, int16_t size);
void PrintFileWriteStyle(int16_t bit, int16_t on);
void PrintFileWriteColor(int16_t code);
void PrintFileWriteCode(int16_t code);
void PrintFileWriteText(const char* text, int16_t flags);
void PrintFileWriteHeading(const char* text, int16_t value);
void PrintFileSetRuleFlag(int16_t on);
