// A 10-minute WAV (22,050 Hz, mono, 16 bits; made once): opening it in the sound player, a
// seek to a spread of places in the stream, and the player's forward step (a tenth of the
// length, read back) as the user presses it.
#include "core/item_block.h"
#include "media/image_items.h"
#include "media/players.h"
#include "platform/mm_stream.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr uint32_t kRate = 22050, kSeconds = 600;

void Put(std::ofstream& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

const std::string& Wav() {
  static std::string path;
  if (!path.empty()) return path;
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "kw_sound_bench";
  std::filesystem::create_directories(dir);
  path = (dir / "ten_minutes.wav").string();
  const uint32_t samples = kRate * kSeconds, bytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  out << "RIFF";
  Put(out, 36 + bytes, 4);
  out << "WAVEfmt ";
  Put(out, 16, 4), Put(out, 1, 2), Put(out, 1, 2), Put(out, kRate, 4), Put(out, kRate * 2, 4);
  Put(out, 2, 2), Put(out, 16, 2);
  out << "data";
  Put(out, bytes, 4);
  std::string block(kRate * 2, '\0'); // one second of a 440 Hz tone, repeated
  for (uint32_t i = 0; i < kRate; ++i) {
    auto v =
        static_cast<uint16_t>(static_cast<int16_t>(6000 * std::sin(6.2831853 * 440 * i / kRate)));
    block[2 * i] = static_cast<char>(v & 0xFF), block[2 * i + 1] = static_cast<char>(v >> 8);
  }
  for (uint32_t s = 0; s < kSeconds; ++s)
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
  return path;
}

MemHandle Item(const std::string& path) {
  MemHandle item = ItemNew(1, 0);
  int16_t kind = IMAGE_KIND_SOUND;
  ItemSetPart(item, IMAGE_PART_KIND, 2, &kind);
  ItemSetPart(item, IMAGE_PART_PATH, static_cast<int16_t>(path.size() + 1), path.c_str());
  return item;
}

void Setup() {
  setenv("KW_BACKEND", "headless", 0);
  static bool done = false;
  if (!done) CtlRegisterClasses(), done = true;
}

void BM_SoundPlayerOpen(benchmark::State& state) {
  Setup();
  MemHandle item = Item(Wav());
  for (auto _ : state) {
    WinHandle w = SoundOpenPlayer(item);
    benchmark::DoNotOptimize(w);
    state.PauseTiming();
    WinDestroy(w);
    state.ResumeTiming();
  }
  MemFree(item);
}
BENCHMARK(BM_SoundPlayerOpen)->Unit(benchmark::kMillisecond);

void BM_SeekTenMinuteWav(benchmark::State& state) {
  Setup();
  int16_t error = 0;
  MmStreamPtr s = MmOpen(Wav().c_str(), MM_OPEN_SOUND, &error);
  if (!s) {
    state.SkipWithError("the WAV did not open");
    return;
  }
  int64_t length = MmGetLength(s.get()), at = 0;
  for (auto _ : state) {
    at = (at + length / 7 + 1234) % length; // places spread over the whole sound
    MmSeek(s.get(), at);
    benchmark::DoNotOptimize(MmGetPosition(s.get()));
  }
}
BENCHMARK(BM_SeekTenMinuteWav)->Unit(benchmark::kMicrosecond);

void BM_SoundPlayerForwardStep(benchmark::State& state) {
  Setup();
  MemHandle item = Item(Wav());
  WinHandle w = SoundOpenPlayer(item);
  for (auto _ : state) {
    WinSendMessage(w, WM_COMMAND, SOUND_ID_FORWARD, 0);
    PlayerShown shown;
    PlayerGetShown(w, shown);
    if (shown.position >= shown.length) WinSendMessage(w, WM_COMMAND, SOUND_ID_STOP, 0);
  }
  WinDestroy(w);
  MemFree(item);
}
BENCHMARK(BM_SoundPlayerForwardStep)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
