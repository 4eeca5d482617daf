// The sound and movie players: small pop-up windows owned by the frame that play a sound or
// movie item of a family through the platform's streams (platform/mm_stream.h). "sndplay" has
// five buttons (stop, pause, back, play, forward); "aviplay" shows the movie above a control
// bar ("movcntrl": play/pause, step back and forward, a seek track and a speed button with its
// slider pop-up "volpop"); "movplay" is the same player for movies of other kinds. A file that
// cannot be played is named in a message and no window is left open. Any number may be open;
// MediaCloseAll closes them with the family file and at the end of the program.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr const char* SOUND_CLASS = "sndplay";
constexpr const char* AVI_CLASS = "aviplay";
constexpr const char* MOVIE_CLASS = "movplay";
constexpr const char* MOVIE_BAR_CLASS = "movcntrl";
constexpr const char* SPEED_SLIDER_CLASS = "volpop";

// The sound player's buttons.
constexpr int32_t SOUND_ID_STOP = 1501, SOUND_ID_PLAY = 1502, SOUND_ID_PAUSE = 1503,
                  SOUND_ID_BACK = 1504, SOUND_ID_FORWARD = 1505;
// The movie player's commands, its bar's child id and the bar's notifications.
constexpr int32_t MOVIE_CMD_PLAY = 10, MOVIE_CMD_STEP_FORWARD = 13, MOVIE_CMD_STEP_BACK = 14,
                  MOVIE_CMD_COPY = 15;
constexpr int32_t MOVIE_ID_BAR = 101;
constexpr int32_t MOVIE_BAR_DRAG = 500, MOVIE_BAR_PRESS = 501, MOVIE_BAR_RELEASE = 502;
// The bar's buttons: play/pause, step forward, step back, speed.
constexpr int32_t BAR_ID_PLAY = 1600, BAR_ID_FORWARD = 1601, BAR_ID_BACK = 1602,
                  BAR_ID_SPEED = 1603;
constexpr uint16_t BAR_BITMAP_PAUSE = 1607;
constexpr int32_t BAR_SPEED_PRESS = 50; // the speed button's notification
// The bar's and the slider's private messages (WM_USER + 1 ..).
constexpr uint32_t BAR_SETPOS = 1025, BAR_GETPOS = 1026, BAR_SETMAX = 1027, BAR_SETMIN = 1028,
                   BAR_SPEEDCHANGED = 1029, BAR_SETSPEED = 1030;
// The end of play, as the player's stream reports it (wParam MM_NOTIFY_SUCCESSFUL).
constexpr uint32_t MM_MCINOTIFY = 0x03B9;
constexpr WParam MM_NOTIFY_SUCCESSFUL = 1;
constexpr int32_t MOVIE_BAR_HEIGHT = 18;

// {minimum, maximum, value} of the speed slider, which BAR_SPEEDCHANGED points to.
struct SpeedSliderRange {
  int32_t minimum, maximum, value;
};

// Registers the six window classes of pictures and players; once at start-up. 1.
int32_t MediaRegisterClasses();
// Opens a player for a sound item (its stored path expanded); 0 when the file cannot be
// played (a message named it) or the window cannot be made.
WinHandle SoundOpenPlayer(MemHandle item);
// Opens a player for a movie item: "aviplay" for a name ending in ".avi" (in any case),
// "movplay" for any other; 0 as SoundOpenPlayer.
WinHandle MovieOpenPlayer(MemHandle item);
// Starts the first sound recorder of string 3868 that is installed; message 2867 when none
// is. 0.
int16_t SoundStartRecorder();
// Closes every player window (their streams stopped and freed).
void MediaCloseAll();

// What a player shows, for tests: the length and position in its units (milliseconds for a
// sound, frames for a movie), whether it plays, its speed, and the bar's value and maximum.
struct PlayerShown {
  int64_t length = 0, position = 0;
  bool playing = false;
  int32_t speed = 0;
  int32_t barValue = 0, barMax = 0;
};
bool PlayerGetShown(WinHandle player, PlayerShown& out);
// Runs the player's timer once (what a tick does: the position to the bar, the end of play).
void PlayerTestTick(WinHandle player);
