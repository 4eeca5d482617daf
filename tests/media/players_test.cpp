// The sound and movie players, headless over the system's decoders: the sound player's steps
// within the sound and its end of play, the movie player's bar, steps and dragging, the speed
// slider, the copy of a frame, the class a movie's name picks, files that cannot be played,
// the recorder launcher, closing every player, and a screenshot of a movie with a frame.
#include "media/players.h"

#include "core/item_block.h"
#include "media/image_items.h"
#include "media/movie_bar.h"
#include "media/picture_window.h"
#include "platform/clipboard.h"
#include "platform/gdi.h"
#include "platform/mm_stream.h"
#include "platform/win.h"
#include "tests/core/family_file_fixture.h"
#include "tests/dialog_driving.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/services/dialog_logic.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

// An empty answer from MmTestAvi is a condition to handle, not an error: the tests below skip, or
// use a sound in the movie's place.
std::string MmTestWav(int32_t ms);                              // tests/platform/mm_stream_test
std::string MmTestAvi(const std::string& path, int32_t frames); // "" without gst-launch-1.0

namespace fs = std::filesystem;

namespace {

// The tests share a frame window, a family of two people and a list of the items they made. A test
// builds a file with File or Avi, wraps it with Item, opens a player on it and reads the player's
// state back through Shown and Bar.
class Players : public FamilyFileTest {
protected:
  void SetUp() override {
    FamilyFileTest::SetUp();
    folder_ = TestFolder();
    ImagesTestSetCurrentFolder("/nowhere/here");
    WinTestReset();
    CtlRegisterClasses();
    MediaRegisterClasses();
    // The frame must exist before a player opens, because player windows are owned by gFrameWnd,
    // as the first test checks.
    gFrameWnd = WinCreate(0, "STATIC", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0);
    WinSetActive(gFrameWnd);
    family_ = FamilyNew(Person(1, "John", "Smith"), Person(2, "Mary", "Jones"));
  }
  // The players go first, so that the stream count can be checked and no player is still open when
  // its item's memory is freed. The base class, set up first, is torn down last.
  void TearDown() override {
    MediaCloseAll();
    EXPECT_EQ(MmOpenCount(), 0) << "every stream closes with its player";
    for (MemHandle h : items_)
      MemFree(h);
    if (gFrameWnd) WinDestroy(gFrameWnd);
    gFrameWnd = 0;
    ImagesInstallShellServices({});
    DlgLogicRemoveAll();
    WinTestReset();
    ImagesTestSetCurrentFolder(nullptr);
    FamilyFileTest::TearDown();
  }

  // The stream is a temporary, so the file is flushed and closed before the path is returned.
  // Empty bytes still leave a file of length 0, which the tests below tell apart from a missing
  // one.
  std::string File(const std::string& name, const std::string& bytes) {
    std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string Avi(const std::string& name, int32_t frames = 20) {
    return MmTestAvi(folder_ + "/" + name, frames);
  }
  // An item can be made for a file that does not exist, which the case of gone.wav needs. The
  // handle is kept for TearDown to free, so a test must not free it.
  MemHandle Item(const std::string& path) {
    PathSpec spec;
    PathSplit(spec, path.c_str());
    MemHandle item = ImagesNewItem(spec, family_);
    EXPECT_NE(item, 0u);
    items_.push_back(item);
    return item;
  }

  static void Pump() {
    WinMsg m{};
    // The guard ends the loop after 100,000 turns, without a failure, if messages keep coming. An
    // empty peek alone does not stop it: it goes round again until WinTestPending reports nothing
    // left.
    for (int guard = 0; guard < 100000; ++guard) {
      if (!WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (WinTestPending() == 0) return;
        continue;
      }
      WinTranslateMessage(&m);
      WinDispatchMessage(&m);
    }
  }
  static void Screenshot(WinHandle w, const char* name) {
    // Pumping and painting happen even when KW_ARTIFACTS is unset, so a test goes through the same
    // steps whether or not pictures are saved.
    Pump();
    WinUpdate(w);
    if (const char* a = std::getenv("KW_ARTIFACTS")) {
      fs::create_directories(a);
      EXPECT_TRUE(WinSaveScreenshot(w, std::string(a) + "/" + name));
    }
  }
  // Gives the state at the moment of the call; after a command or a tick, call it again.
  static PlayerShown Shown(WinHandle w) {
    PlayerShown s;
    EXPECT_TRUE(PlayerGetShown(w, s));
    return s;
  }
  // Thumb and track come in the bar's own coordinates, ready for WinTestDrag on the bar. Once the
  // thumb has moved, fetch them again before gripping it.
  static MovieBarShown Bar(WinHandle player) {
    MovieBarShown b;
    EXPECT_TRUE(MovieBarGetShown(WinGetItem(player, MOVIE_ID_BAR), b));
    return b;
  }
  // Ticks the player's timer until it stops playing (a few hundred ticks at most).
  static void TickUntilStopped(WinHandle w) {
    // Each turn sleeps 10 ms to let the stream run in real time, so a 2000 ms sound takes about
    // 200 turns and the limit comes after about five seconds. Reaching the limit is no failure
    // here; callers check the state afterwards.
    for (int i = 0; i < 500 && Shown(w).playing; ++i) {
      PlayerTestTick(w);
      usleep(10000);
    }
  }

  std::string folder_;
  int32_t family_ = 0;
  std::vector<MemHandle> items_;
};

TEST_F(Players, TheSoundPlayerStepsWithinTheSoundAndRewindsAtItsEnd) {
  std::string path = File("grandma.wav", MmTestWav(2000));
  WinHandle w = SoundOpenPlayer(Item(path));
  ASSERT_NE(w, 0u);
  EXPECT_EQ(WinGetClassName(w), SOUND_CLASS);
  EXPECT_EQ(WinGetTextString(w), path);
  EXPECT_EQ(WinGetOwner(w), gFrameWnd);
  for (int32_t id : {SOUND_ID_STOP, SOUND_ID_PAUSE, SOUND_ID_BACK, SOUND_ID_PLAY, SOUND_ID_FORWARD})
    EXPECT_NE(WinGetItem(w, id), 0u) << id;
  EXPECT_EQ(Shown(w).length, 2000);
  // A tenth of the length per step; forward near the end stops at the end, back near the start
  // at 0.
  struct Case {
    int32_t button;
    int64_t expect;
  };
  const Case steps[] = {{SOUND_ID_FORWARD, 200},
                        {SOUND_ID_FORWARD, 400},
                        {SOUND_ID_BACK, 200},
                        {SOUND_ID_BACK, 0},
                        {SOUND_ID_BACK, 0}};
  // With 2000 ms a step is 200 ms: 0 to 200 to 400, back to 200 and 0, and one more step back
  // stays at 0. The comparison allows a millisecond of rounding.
  for (const Case& c : steps) {
    Command(w, c.button);
    EXPECT_NEAR(static_cast<double>(Shown(w).position), static_cast<double>(c.expect), 1);
  }
  // Ten steps of 200 cover the sound from 0; the last two push against the end and must not pass
  // it.
  for (int i = 0; i < 12; ++i)
    Command(w, SOUND_ID_FORWARD);
  EXPECT_EQ(Shown(w).position, 2000) << "forward near the end seeks to the length exactly";

  Command(w, SOUND_ID_STOP);
  EXPECT_EQ(Shown(w).position, 0) << "stop goes back to the start";
  Command(w, SOUND_ID_PLAY);
  EXPECT_TRUE(Shown(w).playing);
  TickUntilStopped(w);
  EXPECT_FALSE(Shown(w).playing) << "the end of play is noticed";
  EXPECT_EQ(Shown(w).position, 0) << "and rewinds to the start";
  EXPECT_EQ(MsgBoxShownCount(), 0);
  Screenshot(w, "sound_player.png");
  // The player takes the focus first so that the keys reach it. Alt is held down around F4, and
  // the Pump lets the resulting messages run before the window is checked.
  WinSetActive(w);
  WinSetFocus(w);
  WinTestKey(VK_MENU, true);
  WinTestKeyPress(VK_F4);
  WinTestKey(VK_MENU, false);
  Pump();
  EXPECT_FALSE(WinIsWindow(w)) << "Alt+F4 closes it";
  EXPECT_EQ(MmOpenCount(), 0);
}

TEST_F(Players, FilesThatCannotBePlayedAreNamedAndOpenNoWindow) {
  std::string wav = MmTestWav(500);
  // Thirty bytes are fewer than the 44 that a plain WAV header takes, so the file begins like a
  // sound but holds no samples.
  std::string damaged = wav.substr(0, 30);
  struct Case {
    std::string path;
    bool movie;
    int16_t message;
  };
  // 2861 answers contents that are neither sound nor movie, whether empty or plain text, 2863 a
  // sound that breaks off, and 2860 a file that is not there.
  const Case cases[] = {
      {File("empty.wav", ""), false, 2861},
      {File("damaged.wav", damaged), false, 2863},
      {File("letter.avi", "Dear cousin, the photographs are in the blue box.\n"), true, 2861},
      {folder_ + "/gone.wav", false, 2860},
  };
  for (const Case& c : cases) {
    // The count starts afresh for each case, so the one message counted below belongs to this
    // file.
    MsgBoxTestReset(1);
    MemHandle item = Item(c.path);
    WinHandle w = c.movie ? MovieOpenPlayer(item) : SoundOpenPlayer(item);
    EXPECT_EQ(w, 0u) << c.path;
    EXPECT_EQ(MsgBoxShownCount(), 1) << c.path;
    EXPECT_EQ(MsgBoxLastShown(), c.message) << c.path;
    EXPECT_EQ(WinFindWindow(c.movie ? AVI_CLASS : SOUND_CLASS, nullptr), 0u) << c.path;
  }
  EXPECT_EQ(MmOpenCount(), 0);
}

TEST_F(Players, AMoviesNameEndingInAviInAnyCasePicksTheAviPlayer) {
  std::string avi = Avi("home.avi", 5);
  if (avi.empty()) GTEST_SKIP() << "gst-launch-1.0 (gstreamer1.0-tools) is not installed";
  struct Case {
    const char* name;
    const char* cls;
  };
  const Case cases[] = {{"a.avi", AVI_CLASS},    {"b.AVI", AVI_CLASS},
                        {"c.Avi", AVI_CLASS},    {"d.avi.old", MOVIE_CLASS},
                        {"e.avix", MOVIE_CLASS}, {"f.mov", MOVIE_CLASS}};
  for (const Case& c : cases) {
    // One movie is copied under each name, so the class can depend on nothing but the name. The
    // last extension decides: d.avi.old is not an AVI name.
    std::string path = folder_ + "/" + c.name;
    fs::copy_file(avi, path);
    WinHandle w = MovieOpenPlayer(Item(path));
    ASSERT_NE(w, 0u) << c.name;
    EXPECT_EQ(WinGetClassName(w), c.cls) << c.name;
    EXPECT_EQ(Shown(w).length, 5) << c.name << ": both play";
    WinDestroy(w);
  }
}

TEST_F(Players, TheMoviePlayerStepsDragsAndPlaysToItsEnd) {
  std::string avi = Avi("wedding.avi", 20);
  if (avi.empty()) GTEST_SKIP() << "gst-launch-1.0 (gstreamer1.0-tools) is not installed";
  WinHandle w = MovieOpenPlayer(Item(avi));
  ASSERT_NE(w, 0u);
  Pump();
  WinRect c{};
  WinGetClientRect(w, &c);
  EXPECT_EQ(c.right, 200) << "the bar keeps room for its buttons";
  EXPECT_EQ(c.bottom, 120 + MOVIE_BAR_HEIGHT);
  PlayerShown s = Shown(w);
  EXPECT_EQ(s.length, 20);
  EXPECT_EQ(s.barMax, 20);
  EXPECT_EQ(s.speed, 750);

  Command(w, MOVIE_CMD_STEP_FORWARD);
  Command(w, MOVIE_CMD_STEP_FORWARD);
  EXPECT_EQ(Shown(w).position, 2);
  EXPECT_EQ(Shown(w).barValue, 2);
  // Three steps back from frame 2 give 1, 0 and again 0.
  Command(w, MOVIE_CMD_STEP_BACK);
  Command(w, MOVIE_CMD_STEP_BACK);
  Command(w, MOVIE_CMD_STEP_BACK);
  EXPECT_EQ(Shown(w).position, 0) << "no step before the first frame";

  // Dragging the thumb seeks; it resumes playing at the release only when it was playing.
  WinHandle bar = WinGetItem(w, MOVIE_ID_BAR);
  MovieBarShown b = Bar(w);
  // The thumb is 11 pixels wide, so 5 pixels in is its middle column.
  WinPoint grip{b.thumb.left + 5, 9};
  WinPoint middle{(b.track.left + b.track.right) / 2, 9};
  WinTestDrag(bar, grip, middle, 4);
  Pump();
  EXPECT_FALSE(Shown(w).playing) << "a drag while paused does not start it";
  int64_t there = Shown(w).position;
  // Half of 20 frames is 10; the range leaves room for pixels that do not fall exactly on a frame.
  EXPECT_GT(there, 5);
  EXPECT_LT(there, 15);
  EXPECT_EQ(Shown(w).barValue, there);

  Command(w, MOVIE_CMD_PLAY);
  ASSERT_TRUE(Shown(w).playing);
  // The thumb has moved since the last snapshot, so its place is read again. Dragging it to the
  // left end leaves nearly the whole movie to play, so it is still running when the resume is
  // checked.
  b = Bar(w);
  WinTestDrag(bar, WinPoint{b.thumb.left + 5, 9}, WinPoint{b.track.left, 9}, 3);
  Pump();
  EXPECT_TRUE(Shown(w).playing) << "a drag while playing resumes at the release";
  TickUntilStopped(w);
  EXPECT_EQ(Shown(w).position, 0) << "the end of play rewinds";
  EXPECT_EQ(Shown(w).barValue, 0);
  EXPECT_FALSE(Bar(w).playing) << "the bar shows its play button again";
}

TEST_F(Players, AMovieItemWithOnlyASoundSeeksInMilliseconds) {
  // The last extension is wav, so the general player opens the file, not the AVI one. There are no
  // frames to count here, so length and bar both run in milliseconds.
  WinHandle w = MovieOpenPlayer(Item(File("interview.avi.wav", MmTestWav(1000))));
  ASSERT_NE(w, 0u);
  EXPECT_EQ(WinGetClassName(w), MOVIE_CLASS);
  EXPECT_EQ(Shown(w).length, 1000);
  EXPECT_EQ(Shown(w).barMax, 1000);
  WinRect c{};
  WinGetClientRect(w, &c);
  EXPECT_EQ(c.bottom, MOVIE_BAR_HEIGHT) << "only the bar";
}

TEST_F(Players, TheSpeedSliderSetsTheSpeedFromTopToBottom) {
  std::string avi = Avi("speed.avi", 5);
  if (avi.empty()) GTEST_SKIP() << "gst-launch-1.0 (gstreamer1.0-tools) is not installed";
  WinHandle w = MovieOpenPlayer(Item(avi));
  ASSERT_NE(w, 0u);
  Pump();
  WinHandle speed = WinGetItem(WinGetItem(w, MOVIE_ID_BAR), BAR_ID_SPEED);
  ASSERT_NE(speed, 0u);
  // A press on the speed button hands the mouse to the slider, which follows it down or up.
  struct Case {
    int32_t dy;
    int32_t speed;
    int16_t icon;
  };
  // Moves of 200 pixels run past both ends of the slider's track, so the speed must stop at 0 or
  // 1000. Down is slower and up is faster.
  for (Case c : {Case{200, 0, 3}, Case{-200, 1000, 0}}) {
    WinTestDrag(speed, WinPoint{9, 4}, WinPoint{9, 4 + c.dy}, 6);
    Pump();
    EXPECT_EQ(Shown(w).speed, c.speed) << c.dy;
    EXPECT_EQ(Bar(w).speedIcon, c.icon) << c.dy;
    EXPECT_FALSE(WinIsVisible(Bar(w).slider)) << "the slider hides at the release";
  }
}

TEST(MoviePlayerArithmetic, ThumbsAndSpeedsStayInsideTheirTracks) {
  struct Thumb {
    int32_t trackLeft, trackWidth, value, minimum, maximum, left;
  };
  // The 11-pixel thumb leaves a 111-pixel track 100 pixels of travel, so value 50 of 100 puts its
  // left edge at 35 + 50 = 85. Value 500 is held at 100, giving 135.
  const Thumb thumbs[] = {
      {35, 111, 0, 0, 100, 35},   {35, 111, 100, 0, 100, 135}, {35, 111, 50, 0, 100, 85},
      {35, 111, 7, 0, 0, 35},     // a movie without length: no division by it
      {35, 10, 5, 0, 100, 35},    // a track narrower than the thumb
      {35, 111, 500, 0, 100, 135} // a value past the end
  };
  for (const Thumb& t : thumbs)
    EXPECT_EQ(MovieBarThumbLeft(t.trackLeft, t.trackWidth, t.value, t.minimum, t.maximum), t.left)
        << t.trackWidth << " " << t.value << "/" << t.maximum;
  struct Value {
    int32_t x, trackWidth, maximum, value;
  };
  // The reverse of the thumb's place: x 135 is 100 pixels past the track's start at 35, so the
  // value is 100. An x outside the track is held at its ends, and a narrow track or a maximum of 0
  // gives 0.
  for (Value v : {Value{35, 111, 100, 0}, Value{135, 111, 100, 100}, Value{500, 111, 100, 100},
                  Value{0, 111, 100, 0}, Value{80, 10, 100, 0}, Value{80, 111, 0, 0}})
    EXPECT_EQ(MovieBarValueAt(v.x, 35, v.trackWidth, 0, v.maximum), v.value)
        << v.x << " " << v.trackWidth << " " << v.maximum;
  // The slider's 77-pixel track: 68 pixels span the values; top is full speed.
  EXPECT_EQ(SpeedSliderValueAt(6, 6, 77), 0);
  // 74 is 6 + 68, the bottom of the travel. The slider's value grows downwards while the speed
  // grows upwards, so 1000 here belongs to speed 0.
  EXPECT_EQ(SpeedSliderValueAt(74, 6, 77), 1000);
  EXPECT_EQ(SpeedSliderValueAt(300, 6, 77), 1000);
  // 250 of 1000 over 68 pixels is 17, plus the track's top at 6 makes 23.
  EXPECT_EQ(SpeedSliderThumbTop(6, 77, 250), 23);
  struct Icon {
    int32_t speed;
    int16_t icon;
  };
  // Each pair of neighbours marks a border: icon 0 starts at 661, icon 1 at 331 and icon 2 at 1,
  // while icon 3 is kept for speed 0.
  for (Icon i : {Icon{1000, 0}, Icon{661, 0}, Icon{660, 1}, Icon{331, 1}, Icon{330, 2}, Icon{1, 2},
                 Icon{0, 3}})
    EXPECT_EQ(MovieBarSpeedIcon(i.speed), i.icon) << i.speed;
}

TEST_F(Players, ATenPixelBarTakesPressesWithoutMovingItsThumb) {
  WinHandle parent =
      WinCreate(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, gFrameWnd, 0, 0);
  WinHandle bar = WinCreate(0, MOVIE_BAR_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 18, parent,
                            MOVIE_ID_BAR, 0);
  ASSERT_NE(bar, 0u);
  // A maximum of 0 leaves no room for the position 5 sent next, and the value read below is 0.
  WinSendMessage(bar, BAR_SETMAX, 0, 0);
  WinSendMessage(bar, BAR_SETPOS, 0, 5);
  WinTestClick(bar, 5, 9);
  Pump();
  MovieBarShown b;
  ASSERT_TRUE(MovieBarGetShown(bar, b));
  EXPECT_EQ(b.value, 0);
  EXPECT_EQ(b.thumb.left, b.track.left);
  WinDestroy(parent);
}

TEST_F(Players, CopyPictureCopiesTheFrameAndTheScreenshotShowsIt) {
  std::string avi = Avi("picnic.avi", 10);
  if (avi.empty()) GTEST_SKIP() << "gst-launch-1.0 (gstreamer1.0-tools) is not installed";
  WinHandle w = MovieOpenPlayer(Item(avi));
  ASSERT_NE(w, 0u);
  Command(w, MOVIE_CMD_STEP_FORWARD);
  Command(w, MOVIE_CMD_STEP_FORWARD);
  Screenshot(w, "movie_player.png");
  WinSendMessage(w, WM_SYSCOMMAND, MOVIE_CMD_COPY, 0);
  ASSERT_TRUE(ClipOpenClipboard(0));
  MemHandle dib = ClipGetData(CF_DIB);
  ASSERT_NE(dib, 0u);
  int32_t width = 0, height = 0;
  {
    // The inner block unlocks the data before the clipboard is emptied. In a bitmap info header
    // the width is the 32-bit number at byte 4 and the height the one at byte 8.
    MemLocked<uint8_t> p(dib);
    std::memcpy(&width, p.get() + 4, 4);
    std::memcpy(&height, p.get() + 8, 4);
  }
  EXPECT_EQ(width, 200) << "the picture's part of the window";
  EXPECT_EQ(height, 120) << "the bar is left out";
  ClipEmptyClipboard();
  ClipCloseClipboard();
}

TEST_F(Players, TheRecorderLauncherStartsAnInstalledRecorderOrSaysThereIsNone) {
  // The lambdas capture nothing, so what they record goes into statics. These outlive the test
  // body and are cleared in case the test is repeated in one process.
  static std::vector<std::string> asked, started;
  asked.clear(), started.clear();
  ImagesShellServices shell;
  shell.findProgram = [](const char* name, char* out) -> int16_t {
    asked.push_back(name);
    if (std::string(name) != "audacity") return 0;
    std::snprintf(out, PATH_FULL_MAX + 1, "/usr/bin/audacity");
    return 1;
  };
  shell.startProgram = [](const char* program) {
    started.push_back(program);
    return true;
  };
  ImagesInstallShellServices(shell);
  MsgBoxTestReset(1);
  // The launcher returns 0 with and without a recorder, so the started program and the message
  // number tell the two outcomes apart.
  EXPECT_EQ(SoundStartRecorder(), 0);
  EXPECT_EQ(started, std::vector<std::string>{"/usr/bin/audacity"});
  EXPECT_EQ(asked.front(), "gnome-sound-recorder") << "the table's first recorder first";
  EXPECT_EQ(MsgBoxShownCount(), 0);

  shell.findProgram = [](const char*, char*) -> int16_t { return 0; };
  ImagesInstallShellServices(shell);
  EXPECT_EQ(SoundStartRecorder(), 0);
  EXPECT_EQ(MsgBoxLastShown(), 2867) << "no recorder installed";
}

TEST_F(Players, OpeningAnItemPlaysItAndEveryPlayerClosesWithTheFamilyFile) {
  std::string wav = File("song.wav", MmTestWav(300));
  std::string avi = Avi("dance.avi", 3);
  EXPECT_EQ(ImagesOpenItem(Item(wav)), 0);
  EXPECT_NE(WinFindWindow(SOUND_CLASS, nullptr), 0u) << "a sound goes to the sound player";
  EXPECT_EQ(ImagesOpenItem(Item(File("bad.wav", "RIFF"))), 6) << "a failed open is reported";
  // Many players opened and closed leave no stream behind (ASan builds check the memory).
  for (int i = 0; i < 100; ++i) {
    // Odd turns open a sound and even turns a movie, or a sound again when no movie could be made.
    WinHandle w = (i % 2 || avi.empty()) ? SoundOpenPlayer(Item(wav)) : MovieOpenPlayer(Item(avi));
    ASSERT_NE(w, 0u) << i;
    if (i % 3 == 0) Command(w, i % 2 ? SOUND_ID_PLAY : MOVIE_CMD_PLAY);
    // Turns 0, 10 and so on to 90 leave their player open, besides the song opened above, so
    // MediaCloseAll has several streams to close.
    if (i % 10 != 0) WinDestroy(w);
  }
  EXPECT_GT(MmOpenCount(), 1);
  MediaCloseAll();
  EXPECT_EQ(MmOpenCount(), 0);
  for (const char* cls : {SOUND_CLASS, AVI_CLASS, MOVIE_CLASS})
    EXPECT_EQ(WinFindWindow(cls, nullptr), 0u) << cls;
}

} // namespace
