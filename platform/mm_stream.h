// Sounds and movies played through the system's decoders (GStreamer, kept inside this layer):
// one stream per open file, opened paused, then played, paused, sought and sped up or slowed
// down. Nothing here waits without a bound: opening and seeking wait a few seconds at most
// for the decoders, and the end of play or a late error is collected by MmPoll, which the
// player calls from its timer. A movie's frames arrive in the background and are handed over
// as a layer bitmap that the player's window paints; no window of the decoders' own is made.
// Under the headless back end sounds go nowhere and play as fast as they decode.
#pragma once

#include "platform/gdi.h"

#include <cstdint>
#include <memory>
#include <string>

struct MmStream;
struct MmStreamCloser {
  void operator()(MmStream* s) const;
};
using MmStreamPtr = std::unique_ptr<MmStream, MmStreamCloser>;

// Why a file did not open.
constexpr int16_t MM_OK = 0;
constexpr int16_t MM_ERR_MISSING = 1;    // no such file, or it cannot be read
constexpr int16_t MM_ERR_UNKNOWN = 2;    // not a sound or movie of any kind known here
constexpr int16_t MM_ERR_NO_DECODER = 3; // a known kind, but no installed decoder reads it
constexpr int16_t MM_ERR_DAMAGED = 4;    // the decoders gave up on its contents
constexpr int16_t MM_ERR_NO_SYSTEM = 5;  // the decoders could not be started at all
constexpr int16_t MM_ERR_TIMEOUT = 6;    // the decoders did not answer in time

// What the stream wants: MM_OPEN_SOUND plays only the sound; MM_OPEN_MOVIE also decodes the
// pictures into frames.
constexpr uint32_t MM_OPEN_SOUND = 0, MM_OPEN_MOVIE = 1;
// Units of lengths and positions: milliseconds (the default) or frames of the movie.
constexpr int16_t MM_FORMAT_MS = 0, MM_FORMAT_FRAMES = 1;
// What MmPoll found.
constexpr int16_t MM_EVENT_NONE = 0, MM_EVENT_END = 1, MM_EVENT_ERROR = 2;

// Opens path (the system's bytes) paused at its start; null with *error set when it cannot.
MmStreamPtr MmOpen(const char* path, uint32_t flags, int16_t* error);
bool MmPlay(MmStream* s);
bool MmPause(MmStream* s);
bool MmIsPlaying(const MmStream* s);
void MmSetTimeFormat(MmStream* s, int16_t format);
// 0 when the length is not known (a stream without one, or a movie without frames).
int64_t MmGetLength(MmStream* s);
int64_t MmGetPosition(MmStream* s);
// Goes to position (clamped to 0 .. the length) and waits, bounded, until it is there.
bool MmSeek(MmStream* s, int64_t position);
// Playing speed, 1000 the normal; below 50 it plays at 50 (the decoders cannot stand still).
bool MmSetSpeed(MmStream* s, int32_t speed);
int32_t MmGetSpeed(const MmStream* s);
// Collects what happened since the last call: the end of play or an error (message names it).
int16_t MmPoll(MmStream* s, std::string* message = nullptr);
// The movie's picture size (0, 0 for a sound, or before its first frame).
WinSize MmGetVideoSize(MmStream* s);
// The latest frame as a bitmap the stream owns (valid until the next call or the close), or 0
// before the first; serial (optional) changes with each new frame.
GdiBitmap MmGetFrame(MmStream* s, uint64_t* serial = nullptr);
// Tests: the number of streams open now.
int32_t MmOpenCount();
