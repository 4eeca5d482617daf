// Inside the output layer: every byte of a report goes through OutEmit, which writes to the
// open output file or appends to the memory text, and remembers a failed write so that the
// report is not handed on as written. File bytes gather in a buffer of OUT_EMIT_BUFFER bytes
// and go to the file when it fills and at OutEmitFlush, which every close of the output file
// calls first: a report is only reported written once all its bytes are in the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

constexpr size_t OUT_EMIT_BUFFER = 64 * 1024;

void OutEmit(std::string_view bytes);
// Writes what the buffer holds to the output file; false when that write failed (the failure
// is remembered as for any write). Nothing is kept for a file that is not open.
bool OutEmitFlush();
// Bytes waiting in the buffer.
size_t OutEmitBuffered();
// printf-style, for the layer's own formats only (never with user text as the format).
void OutEmitf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The text with each of its line breaks (CR LF, a lone CR or a lone LF) made lineBreak, the
// destination's own, so that no reader joins the lines.
std::string OutWithLineBreaks(std::string_view text, std::string_view lineBreak);
// Clears the failure state, also that of the memory text; called when an output opens.
void OutEmitReset();
// A failed write ran out of room on the disk (message 36) rather than failing otherwise.
bool OutEmitDiskFull();

// The report folder, or the program's "Reports" folder while none is set (out holds
// PATH_FULL_MAX + 1).
void OutReportFolder(char* out);
// The job's automatic file name (OutMakeFileName, so the counter moves on) in the report
// folder: what the save dialog proposes. out holds PATH_FULL_MAX + 1.
void OutProposedPath(char* out, int32_t subject, int16_t kind);
