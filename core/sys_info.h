// Facts about the program and the machine it runs on, as the Information dialog shows them,
// and the small system queries other parts use: the current folder and the open family
// file's full path. The machine is read where the system keeps it: the kernel's name and
// release from uname, the distribution from os-release, the processor from /proc/cpuinfo,
// the screen from the platform layer's display.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The process's current folder, whole, in the system's bytes. Answers 1.
int16_t InfoGetCurrentFolder(std::string& out);
// The open family file's full name (empty while none is open). Answers 1.
int16_t InfoGetFamilyFilePath(std::string& out);
// "7.0". Answers 1.
int16_t InfoGetProgramVersion(std::string& out);
// The operating system: kernel name, release and machine, then the distribution, e.g.
// "Linux 6.1.0-18-amd64 (x86_64), Debian GNU/Linux 12 (bookworm)".
void InfoGetWindowsVersion(std::string& out);
// The processor's model name as the kernel reports it; without one, the name of its type.
// Answers 1.
int16_t InfoGetProcessorName(std::string& out);
// The processor's family number (3, 4, 5, 6 ...); 0 when the kernel does not say.
int16_t InfoGetProcessorType();
// "%dx%d, %s colors, %ddpi" of the screen. Answers 1.
int16_t InfoGetDisplayText(std::string& out);
// The screen's height in the high 16 bits, its width in the low 16 bits.
int32_t InfoGetScreenSize();

// The pieces the queries above are made of, over the texts the system gives.
// "Pentium" for type 5, "PentiumPro or better" for 6, else "80" type "86".
std::string InfoProcessorNameForType(int16_t type);
// The value of the first "key : value" line of a /proc/cpuinfo text; empty when none.
std::string InfoCpuInfoField(std::string_view cpuinfo, std::string_view key);
// The distribution's name from an os-release text: PRETTY_NAME, else NAME and VERSION;
// quotes and escapes removed. Empty when it names none.
std::string InfoOsReleaseName(std::string_view osRelease);
// The display text of a screen; the colours are 2 to the power of the bits per pixel.
std::string InfoFormatDisplay(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t dpi);

// Removes the blanks at the start of text in place; text, or null when nothing is left.
char* InfoStripLeadingBlanks(char* text);
