// Streams over the system's decoders, headless: a WAV written here opens with its length,
// seeks and plays to its end; an AVI made by the decoders' own test sources gives frames;
// missing, empty, damaged and unknown files are told apart and never leave a stream open.
#include "platform/mm_stream.h"

#include "tests/test_util.h"

#include <cairo.h>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi_surface.h"

namespace {

void Put16(std::string& s, uint16_t v) {
  s.push_back(static_cast<char>(v & 0xFF));
  s.push_back(static_cast<char>(v >> 8));
}
void Put32(std::string& s, uint32_t v) {
  Put16(s, static_cast<uint16_t>(v & 0xFFFF));
  Put16(s, static_cast<uint16_t>(v >> 16));
}

} // namespace

// A mono 16-bit PCM WAV of a 440 Hz tone, ms milliseconds long at 8000 Hz.
std::string MmTestWav(int32_t ms) {
  const uint32_t rate = 8000, samples = rate * static_cast<uint32_t>(ms) / 1000;
  std::string data;
  for (uint32_t i = 0; i < samples; ++i)
    Put16(data, static_cast<uint16_t>(
                    static_cast<int16_t>(8000 * std::sin(2 * 3.14159265 * 440 * i / rate))));
  std::string wav = "RIFF";
  Put32(wav, static_cast<uint32_t>(36 + data.size()));
  wav += "WAVEfmt ";
  Put32(wav, 16);
  Put16(wav, 1); // PCM
  Put16(wav, 1); // mono
  Put32(wav, rate);
  Put32(wav, rate * 2);
  Put16(wav, 2);
  Put16(wav, 16);
  wav += "data";
  Put32(wav, static_cast<uint32_t>(data.size()));
  return wav + data;
}

// An AVI of frames frames at 10 a second, 160 x 120, of the colour-bar test picture; "" when
// the decoders' command-line tool is not installed.
std::string MmTestAvi(const std::string& path, int32_t frames) {
  if (std::system("command -v gst-launch-1.0 >/dev/null 2>&1") != 0) return "";
  std::string cmd = "gst-launch-1.0 -q videotestsrc num-buffers=" + std::to_string(frames) +
                    " ! video/x-raw,width=160,height=120,framerate=10/1 ! jpegenc ! avimux ! "
                    "filesink location='" +
                    path + "' >/dev/null 2>&1";
  return std::system(cmd.c_str()) == 0 ? path : "";
}

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Polls until the stream reports something, for at most a few hundred polls.
int16_t PollUntilEvent(MmStream* s) {
  for (int i = 0; i < 500; ++i) {
    if (int16_t e = MmPoll(s)) return e;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return MM_EVENT_NONE;
}

TEST(MmStream, AWavOpensWithItsLengthSeeksAndPlaysToItsEnd) {
  std::string path = TestFolder() + "/tone.wav";
  Write(path, MmTestWav(2000));
  int16_t error = -1;
  MmStreamPtr s = MmOpen(path.c_str(), MM_OPEN_SOUND, &error);
  ASSERT_TRUE(s) << "error " << error;
  EXPECT_EQ(error, MM_OK);
  EXPECT_EQ(MmOpenCount(), 1);
  EXPECT_EQ(MmGetLength(s.get()), 2000);
  EXPECT_EQ(MmGetPosition(s.get()), 0);
  EXPECT_EQ(MmGetVideoSize(s.get()).cx, 0) << "a sound has no pictures";
  struct Case {
    int64_t to, expect;
  };
  for (Case c : {Case{500, 500}, Case{1999, 1999}, Case{0, 0}, Case{5000, 2000}, Case{-3, 0}}) {
    EXPECT_TRUE(MmSeek(s.get(), c.to));
    EXPECT_NEAR(static_cast<double>(MmGetPosition(s.get())), static_cast<double>(c.expect), 1)
        << "seek to " << c.to;
  }
  EXPECT_TRUE(MmSeek(s.get(), 1500));
  EXPECT_TRUE(MmSetSpeed(s.get(), 750));
  EXPECT_EQ(MmGetSpeed(s.get()), 750);
  EXPECT_NEAR(static_cast<double>(MmGetPosition(s.get())), 1500, 1)
      << "a new speed keeps the place";
  EXPECT_TRUE(MmPlay(s.get()));
  EXPECT_TRUE(MmIsPlaying(s.get()));
  EXPECT_EQ(PollUntilEvent(s.get()), MM_EVENT_END);
  EXPECT_FALSE(MmIsPlaying(s.get()));
  s.reset();
  EXPECT_EQ(MmOpenCount(), 0);
}

TEST(MmStream, FilesThatCannotBePlayedAreToldApart) {
  std::string folder = TestFolder();
  std::string wav = MmTestWav(500);
  std::string badFormat = wav;
  badFormat.replace(20, 2, "\x55\x77"); // an unknown sample format code
  std::string noBits = wav;
  noBits.replace(34, 2, std::string(2, '\0')); // samples of no bits
  struct Case {
    const char* name;
    std::string bytes;
    bool write;
    int16_t error;
  };
  const Case cases[] = {
      {"missing.wav", "", false, MM_ERR_MISSING},
      {"empty.wav", "", true, MM_ERR_UNKNOWN},
      {"notes.wav", "These are the notes of the family reunion, typed, not recorded.\n", true,
       MM_ERR_UNKNOWN},
      {"cut.wav", wav.substr(0, 30), true, MM_ERR_DAMAGED},
      {"format.wav", badFormat, true, MM_ERR_NO_DECODER},
      {"nobits.wav", noBits, true, MM_ERR_DAMAGED},
  };
  for (const Case& c : cases) {
    std::string path = folder + "/" + c.name;
    if (c.write) Write(path, c.bytes);
    int16_t error = MM_OK;
    MmStreamPtr s = MmOpen(path.c_str(), MM_OPEN_SOUND, &error);
    EXPECT_FALSE(s) << c.name;
    EXPECT_EQ(error, c.error) << c.name;
  }
  EXPECT_EQ(MmOpenCount(), 0);
  int16_t error = MM_OK;
  EXPECT_FALSE(MmOpen(folder.c_str(), MM_OPEN_SOUND, &error)) << "a folder is no file";
  EXPECT_EQ(error, MM_ERR_MISSING);
}

TEST(MmStream, AnAviGivesItsFramesCountedInFrames) {
  std::string path = MmTestAvi(TestFolder() + "/bars.avi", 20);
  if (path.empty()) GTEST_SKIP() << "gst-launch-1.0 (gstreamer1.0-tools) is not installed";
  int16_t error = -1;
  MmStreamPtr s = MmOpen(path.c_str(), MM_OPEN_MOVIE, &error);
  ASSERT_TRUE(s) << "error " << error;
  MmSetTimeFormat(s.get(), MM_FORMAT_FRAMES);
  EXPECT_EQ(MmGetLength(s.get()), 20);
  EXPECT_EQ(MmGetVideoSize(s.get()).cx, 160);
  EXPECT_EQ(MmGetVideoSize(s.get()).cy, 120);
  uint64_t first = 0, second = 0;
  GdiBitmap frame = MmGetFrame(s.get(), &first);
  ASSERT_NE(frame, 0u) << "the first frame comes with the opening";
  EXPECT_EQ(GdiGetBitmapSize(frame).cx, 160);
  // The colour bars start with a light grey one, opaque.
  cairo_surface_t* pixels = GdiGetBitmapSurface(frame);
  cairo_surface_flush(pixels);
  uint32_t px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(pixels))[2];
  EXPECT_EQ(px >> 24, 0xFFu);
  EXPECT_GT((px >> 16) & 0xFF, 150u);
  EXPECT_TRUE(MmSeek(s.get(), 12));
  EXPECT_EQ(MmGetPosition(s.get()), 12);
  MmGetFrame(s.get(), &second);
  EXPECT_NE(first, second) << "a seek shows the frame there";
  MmSetTimeFormat(s.get(), MM_FORMAT_MS);
  EXPECT_EQ(MmGetLength(s.get()), 2000);
  EXPECT_EQ(MmGetPosition(s.get()), 1200);
  EXPECT_TRUE(MmPlay(s.get()));
  EXPECT_EQ(PollUntilEvent(s.get()), MM_EVENT_END);
}

} // namespace
