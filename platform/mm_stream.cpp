// Streams over GStreamer's playbin: the decoders the system has installed read the file, the
// sound goes to the desktop's sound output (a sink that discards it when there is none, or
// under the headless back end) and a movie's frames come to an appsink as BGRA pixels, copied
// under a lock in the decoders' thread and turned into a layer bitmap in ours. The bus is
// only ever read with a bounded wait.
#include "platform/mm_stream.h"

#include "platform/gdi_surface.h"
#include "platform/win.h"

#include <gst/app/gstappsink.h>
#include <gst/gst.h>
#include <gst/video/video.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr GstClockTime kOpenWait = 5 * GST_SECOND, kSeekWait = 2 * GST_SECOND;
constexpr int32_t kMaxSide = 16384;
constexpr int64_t kMaxPixels = 64LL * 1024 * 1024;
// playbin's flags: video, audio, software volume.
constexpr guint kFlagVideo = 0x1, kFlagAudio = 0x2, kFlagSoftVolume = 0x10;

std::atomic<int32_t> gOpen{0};

bool InitOnce() {
  static const bool ok = gst_init_check(nullptr, nullptr, nullptr);
  return ok;
}

} // namespace

struct MmStream {
  GstElement* pipeline = nullptr;
  GstBus* bus = nullptr;
  bool movie = false, playing = false;
  int16_t format = MM_FORMAT_MS;
  int32_t speed = 1000;
  int64_t lastSeekNs = 0;
  std::string name;          // for messages
  bool pendingError = false; // an error found on the bus before a seek, for MmPoll
  std::string pendingText;
  // Frames: written by the decoders' thread under the lock.
  std::mutex lock;
  std::vector<uint8_t> pixels; // width * height * 4, rows packed
  int32_t width = 0, height = 0;
  int32_t fpsNum = 0, fpsDen = 1;
  uint64_t serial = 0;
  // Ours: the bitmap made from the latest frame, and the serial it shows.
  GdiBitmap bitmap = 0;
  uint64_t bitmapSerial = 0;

  ~MmStream() {
    if (pipeline) {
      gst_element_set_state(pipeline, GST_STATE_NULL); // joins the decoders' threads
      gst_object_unref(pipeline);
    }
    if (bus) gst_object_unref(bus);
    if (bitmap) GdiDeleteObject(bitmap);
  }
};

void MmStreamCloser::operator()(MmStream* s) const {
  if (!s) return;
  delete s;
  --gOpen;
}

namespace {

// The typefinder and the bins around it speak of the file; a parser or decoder inside them
// speaks of its contents: a type it cannot read there is a codec without a decoder, and a
// wrong type there is a damaged file of a known kind.
bool FromInsideTheFile(GstMessage* m) {
  GstObject* src = GST_MESSAGE_SRC(m);
  if (!src || !GST_IS_ELEMENT(src) || GST_IS_BIN(src)) return false;
  GstElementFactory* f = gst_element_get_factory(GST_ELEMENT(src));
  const gchar* name = f ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(f)) : nullptr;
  return !name || std::strcmp(name, "typefind") != 0;
}

int16_t ErrorKind(GError* e, bool inside) {
  if (!e) return MM_ERR_DAMAGED;
  if (e->domain == GST_RESOURCE_ERROR &&
      (e->code == GST_RESOURCE_ERROR_NOT_FOUND || e->code == GST_RESOURCE_ERROR_OPEN_READ ||
       e->code == GST_RESOURCE_ERROR_READ))
    return MM_ERR_MISSING;
  if (e->domain == GST_CORE_ERROR && e->code == GST_CORE_ERROR_MISSING_PLUGIN)
    return MM_ERR_NO_DECODER;
  if (e->domain == GST_STREAM_ERROR) {
    if (e->code == GST_STREAM_ERROR_CODEC_NOT_FOUND) return MM_ERR_NO_DECODER;
    if (e->code == GST_STREAM_ERROR_TYPE_NOT_FOUND)
      return inside ? MM_ERR_NO_DECODER : MM_ERR_UNKNOWN;
    if (e->code == GST_STREAM_ERROR_WRONG_TYPE) return inside ? MM_ERR_DAMAGED : MM_ERR_UNKNOWN;
  }
  return MM_ERR_DAMAGED;
}

std::string ErrorText(GstMessage* m) {
  GError* e = nullptr;
  gst_message_parse_error(m, &e, nullptr);
  std::string text = e && e->message ? e->message : "";
  if (e) g_error_free(e);
  return text;
}

int16_t ErrorKindOf(GstMessage* m) {
  GError* e = nullptr;
  gst_message_parse_error(m, &e, nullptr);
  int16_t kind = ErrorKind(e, FromInsideTheFile(m));
  if (e) g_error_free(e);
  return kind;
}

// "A general stream error": a thread that stopped says so, and now and then it reaches the
// bus before the element that knows what is wrong with the file has spoken, or instead of it.
bool IsVagueError(GstMessage* m) {
  GError* e = nullptr;
  gst_message_parse_error(m, &e, nullptr);
  bool vague = e && e->domain == GST_STREAM_ERROR && e->code == GST_STREAM_ERROR_FAILED;
  if (e) g_error_free(e);
  return vague;
}

// Waits, at most wait, for the pipeline to finish its change of state: MM_OK, the kind of
// the error it posted, or MM_ERR_TIMEOUT.
// *vague is set when the error said only that streaming stopped.
int16_t WaitSettled(MmStream& s, GstClockTime wait, bool* vague = nullptr) {
  // The other messages on the way (state changes, tags) are dropped as they are passed.
  GstMessage* m = gst_bus_timed_pop_filtered(
      s.bus, wait,
      static_cast<GstMessageType>(GST_MESSAGE_ASYNC_DONE | GST_MESSAGE_ERROR | GST_MESSAGE_EOS));
  if (!m) return MM_ERR_TIMEOUT;
  int16_t result = MM_OK;
  if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
    result = ErrorKindOf(m);
    if (vague) *vague = IsVagueError(m);
  }
  gst_message_unref(m);
  return result;
}

GstFlowReturn TakeSample(GstAppSink* sink, bool preroll, MmStream* s) {
  GstSample* sample = preroll ? gst_app_sink_pull_preroll(sink) : gst_app_sink_pull_sample(sink);
  if (!sample) return GST_FLOW_OK;
  GstVideoInfo info;
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  GstCaps* caps = gst_sample_get_caps(sample);
  GstMapInfo map;
  if (buffer && caps && gst_video_info_from_caps(&info, caps) &&
      GST_VIDEO_INFO_FORMAT(&info) == GST_VIDEO_FORMAT_BGRA &&
      gst_buffer_map(buffer, &map, GST_MAP_READ)) {
    int32_t w = GST_VIDEO_INFO_WIDTH(&info), h = GST_VIDEO_INFO_HEIGHT(&info);
    size_t stride = static_cast<size_t>(GST_VIDEO_INFO_PLANE_STRIDE(&info, 0));
    size_t offset = GST_VIDEO_INFO_PLANE_OFFSET(&info, 0);
    size_t row = static_cast<size_t>(w) * 4;
    // A frame larger than a layer bitmap may be, or one the buffer does not hold, is dropped.
    if (w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide &&
        static_cast<int64_t>(w) * h <= kMaxPixels && stride >= row &&
        offset + stride * static_cast<size_t>(h - 1) + row <= map.size) {
      std::lock_guard<std::mutex> hold(s->lock);
      s->pixels.resize(row * static_cast<size_t>(h));
      for (int32_t y = 0; y < h; ++y)
        std::memcpy(s->pixels.data() + row * static_cast<size_t>(y),
                    map.data + offset + stride * static_cast<size_t>(y), row);
      s->width = w, s->height = h;
      if (GST_VIDEO_INFO_FPS_N(&info) > 0 && GST_VIDEO_INFO_FPS_D(&info) > 0)
        s->fpsNum = GST_VIDEO_INFO_FPS_N(&info), s->fpsDen = GST_VIDEO_INFO_FPS_D(&info);
      ++s->serial;
    }
    gst_buffer_unmap(buffer, &map);
  }
  gst_sample_unref(sample);
  return GST_FLOW_OK;
}

GstFlowReturn OnPreroll(GstAppSink* sink, gpointer data) {
  return TakeSample(sink, true, static_cast<MmStream*>(data));
}
GstFlowReturn OnSample(GstAppSink* sink, gpointer data) {
  return TakeSample(sink, false, static_cast<MmStream*>(data));
}

// The desktop's sound output; a sink that discards the sound when there is none, or headless.
GstElement* MakeAudioSink(bool headless) {
  GstElement* sink = headless ? nullptr : gst_element_factory_make("autoaudiosink", nullptr);
  if (!sink) {
    sink = gst_element_factory_make("fakesink", nullptr);
    if (sink) g_object_set(sink, "sync", headless ? FALSE : TRUE, nullptr);
  }
  return sink;
}

GstElement* MakeVideoSink(MmStream* s, bool headless) {
  GstElement* sink = gst_element_factory_make("appsink", nullptr);
  if (!sink) return nullptr;
  GstCaps* caps = gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, "BGRA", nullptr);
  g_object_set(sink, "caps", caps, "max-buffers", 1u, "drop", TRUE, "sync", headless ? FALSE : TRUE,
               nullptr);
  gst_caps_unref(caps);
  GstAppSinkCallbacks callbacks{};
  callbacks.new_preroll = OnPreroll;
  callbacks.new_sample = OnSample;
  gst_app_sink_set_callbacks(GST_APP_SINK(sink), &callbacks, s, nullptr);
  return sink;
}

struct Rate {
  int32_t num = 0, den = 1;
};

Rate FrameRate(MmStream& s) {
  std::lock_guard<std::mutex> hold(s.lock);
  return {s.fpsNum, s.fpsDen};
}

int64_t ToUnits(MmStream& s, int64_t ns) {
  if (s.format == MM_FORMAT_FRAMES) {
    Rate fps = FrameRate(s);
    if (fps.num <= 0) return 0;
    return static_cast<int64_t>(gst_util_uint64_scale(
        static_cast<guint64>(std::max<int64_t>(ns, 0)), static_cast<guint64>(fps.num),
        static_cast<guint64>(fps.den) * GST_SECOND));
  }
  return ns / static_cast<int64_t>(GST_MSECOND);
}

int64_t ToNs(MmStream& s, int64_t units) {
  units = std::max<int64_t>(units, 0);
  if (s.format == MM_FORMAT_FRAMES) {
    Rate fps = FrameRate(s);
    if (fps.num <= 0) return 0;
    return static_cast<int64_t>(gst_util_uint64_scale(static_cast<guint64>(units),
                                                      static_cast<guint64>(fps.den) * GST_SECOND,
                                                      static_cast<guint64>(fps.num)));
  }
  return units * static_cast<int64_t>(GST_MSECOND);
}

int64_t LengthNs(MmStream& s) {
  gint64 d = 0;
  if (!gst_element_query_duration(s.pipeline, GST_FORMAT_TIME, &d) || d < 0) return 0;
  return d;
}

// What waits on the bus from before a seek: an end of play is overtaken by the seek and an
// older completion must not pass for the seek's own; an error is kept for MmPoll.
void DrainBeforeSeek(MmStream& s) {
  while (GstMessage* m = gst_bus_pop(s.bus)) {
    if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR && !s.pendingError) {
      s.pendingError = true;
      s.pendingText = ErrorText(m);
    }
    gst_message_unref(m);
  }
}

bool SeekNs(MmStream& s, int64_t ns) {
  DrainBeforeSeek(s);
  double rate = std::max(s.speed, 50) / 1000.0;
  bool ok =
      gst_element_seek(s.pipeline, rate, GST_FORMAT_TIME,
                       static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                       GST_SEEK_TYPE_SET, ns, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
  if (!ok) return false;
  s.lastSeekNs = ns;
  return WaitSettled(s, kSeekWait) == MM_OK;
}

// Builds the decoders for path and waits for them to settle paused on its start.
MmStreamPtr OpenPipeline(const char* path, uint32_t flags, int16_t& err, bool& vague) {
  vague = false;
  MmStreamPtr s(new MmStream);
  ++gOpen;
  s->movie = (flags & MM_OPEN_MOVIE) != 0;
  s->name = path;
  bool headless = WinBackendIsHeadless();
  s->pipeline = gst_element_factory_make("playbin", nullptr);
  GstElement* audio = s->pipeline ? MakeAudioSink(headless) : nullptr;
  GstElement* video = s->pipeline && s->movie ? MakeVideoSink(s.get(), headless) : nullptr;
  if (!s->pipeline || !audio || (s->movie && !video)) {
    if (audio) gst_object_unref(gst_object_ref_sink(audio));
    if (video) gst_object_unref(gst_object_ref_sink(video));
    err = MM_ERR_NO_SYSTEM;
    return nullptr;
  }
  gchar* uri = gst_filename_to_uri(path, nullptr);
  if (!uri) {
    err = MM_ERR_MISSING;
    return nullptr;
  }
  guint playFlags = kFlagAudio | kFlagSoftVolume | (s->movie ? kFlagVideo : 0);
  g_object_set(s->pipeline, "uri", uri, "flags", playFlags, "audio-sink", audio, nullptr);
  if (video) g_object_set(s->pipeline, "video-sink", video, nullptr);
  g_free(uri);
  s->bus = gst_element_get_bus(s->pipeline);
  GstStateChangeReturn r = gst_element_set_state(s->pipeline, GST_STATE_PAUSED);
  int16_t settled = WaitSettled(*s, kOpenWait, &vague);
  if (r == GST_STATE_CHANGE_FAILURE && settled == MM_OK) settled = MM_ERR_DAMAGED;
  if (settled != MM_OK) {
    err = settled;
    return nullptr;
  }
  return s;
}

} // namespace

MmStreamPtr MmOpen(const char* path, uint32_t flags, int16_t* error) {
  int16_t dummy = 0;
  int16_t& err = error ? *error : dummy;
  err = MM_OK;
  struct stat st {};
  if (!path || !path[0] || stat(path, &st) != 0 || !S_ISREG(st.st_mode) ||
      access(path, R_OK) != 0) {
    err = MM_ERR_MISSING;
    return nullptr;
  }
  // An empty file is no sound of any kind; the decoders would only say so in other words.
  if (st.st_size == 0) {
    err = MM_ERR_UNKNOWN;
    return nullptr;
  }
  if (!InitOnce()) {
    err = MM_ERR_NO_SYSTEM;
    return nullptr;
  }
  // A vague answer is asked again once, of fresh decoders: which error comes first is a race
  // between their threads, and the telling one nearly always wins the second time.
  bool vague = false;
  MmStreamPtr s = OpenPipeline(path, flags, err, vague);
  if (!s && vague) s = OpenPipeline(path, flags, err, vague);
  return s;
}

bool MmPlay(MmStream* s) {
  if (!s) return false;
  s->playing = gst_element_set_state(s->pipeline, GST_STATE_PLAYING) != GST_STATE_CHANGE_FAILURE;
  return s->playing;
}

bool MmPause(MmStream* s) {
  if (!s) return false;
  s->playing = false;
  return gst_element_set_state(s->pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
}

bool MmIsPlaying(const MmStream* s) {
  return s && s->playing;
}

void MmSetTimeFormat(MmStream* s, int16_t format) {
  if (s) s->format = format == MM_FORMAT_FRAMES ? MM_FORMAT_FRAMES : MM_FORMAT_MS;
}

int64_t MmGetLength(MmStream* s) {
  if (!s) return 0;
  return ToUnits(*s, LengthNs(*s));
}

int64_t MmGetPosition(MmStream* s) {
  if (!s) return 0;
  gint64 p = 0;
  if (!gst_element_query_position(s->pipeline, GST_FORMAT_TIME, &p) || p < 0) p = s->lastSeekNs;
  int64_t length = LengthNs(*s);
  return ToUnits(*s, length > 0 ? std::min<int64_t>(p, length) : p);
}

bool MmSeek(MmStream* s, int64_t position) {
  if (!s) return false;
  int64_t ns = ToNs(*s, position);
  int64_t length = LengthNs(*s);
  if (length > 0) ns = std::min(ns, length);
  return SeekNs(*s, ns);
}

bool MmSetSpeed(MmStream* s, int32_t speed) {
  if (!s) return false;
  s->speed = std::clamp(speed, 0, 100000);
  gint64 p = 0;
  if (!gst_element_query_position(s->pipeline, GST_FORMAT_TIME, &p) || p < 0) p = s->lastSeekNs;
  return SeekNs(*s, p);
}

int32_t MmGetSpeed(const MmStream* s) {
  return s ? s->speed : 0;
}

int16_t MmPoll(MmStream* s, std::string* message) {
  if (!s) return MM_EVENT_NONE;
  if (s->pendingError) {
    s->pendingError = false;
    s->playing = false;
    if (message) *message = s->pendingText;
    return MM_EVENT_ERROR;
  }
  int16_t event = MM_EVENT_NONE;
  while (GstMessage* m = gst_bus_pop(s->bus)) {
    if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_EOS && event == MM_EVENT_NONE) {
      event = MM_EVENT_END;
      s->playing = false;
    } else if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
      event = MM_EVENT_ERROR;
      s->playing = false;
      if (message) *message = ErrorText(m);
    }
    gst_message_unref(m);
    if (event != MM_EVENT_NONE) break;
  }
  return event;
}

WinSize MmGetVideoSize(MmStream* s) {
  if (!s) return {0, 0};
  std::lock_guard<std::mutex> hold(s->lock);
  return {s->width, s->height};
}

GdiBitmap MmGetFrame(MmStream* s, uint64_t* serial) {
  if (!s) return 0;
  std::lock_guard<std::mutex> hold(s->lock);
  if (serial) *serial = s->serial;
  if (s->serial == s->bitmapSerial || s->pixels.empty()) return s->bitmap;
  WinSize have = s->bitmap ? GdiGetBitmapSize(s->bitmap) : WinSize{0, 0};
  if (have.cx != s->width || have.cy != s->height) {
    if (s->bitmap) GdiDeleteObject(s->bitmap);
    s->bitmap = GdiCreateBitmap(s->width, s->height, 1, 32);
  }
  cairo_surface_t* surface = s->bitmap ? GdiGetBitmapSurface(s->bitmap) : nullptr;
  if (!surface) return 0;
  cairo_surface_flush(surface);
  uint8_t* to = cairo_image_surface_get_data(surface);
  int stride = cairo_image_surface_get_stride(surface);
  size_t row = static_cast<size_t>(s->width) * 4;
  // BGRA bytes are cairo's ARGB32 words on this little-endian machine; the frame is opaque.
  for (int32_t y = 0; y < s->height; ++y) {
    uint8_t* line = to + static_cast<size_t>(stride) * static_cast<size_t>(y);
    std::memcpy(line, s->pixels.data() + row * static_cast<size_t>(y), row);
    for (size_t x = 3; x < row; x += 4)
      line[x] = 0xFF;
  }
  cairo_surface_mark_dirty(surface);
  s->bitmapSerial = s->serial;
  return s->bitmap;
}

int32_t MmOpenCount() {
  return gOpen.load();
}
