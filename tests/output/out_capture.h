// Helpers of the output tests: run writes on a destination and answer the bytes they made.
#pragma once

#include "core/file.h"
#include "core/path.h"
#include "output/out_emit.h"
#include "output/out_primitives.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "output/rtf_writer.h"
#include "platform/memory.h"
#include "tests/test_util.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

inline std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The bytes that writes make on a file destination (1, 2, 5, 6 ...), or on the memory text.
inline std::string Capture(int16_t dest, const std::function<void()>& writes) {
  OutEmitReset();
  gOutPageBreakDue = 0; // a report before this one may have ended a page
  gOutStyle = 0;
  gOutColor = OUT_COLOR_DEFAULT;
  gRtfCurrentFont = -1;
  PrintFileSetRuleFlag(0); // a kept-together report before this one may have left a rule pending
  if (dest == OUT_MEM_TEXT) {
    gOutMemText = MemAlloc(4);
    gOutDest = OUT_MEM_TEXT;
    writes();
    std::string text;
    {
      MemLocked<char> p(gOutMemText);
      text = p.get();
    }
    MemFree(gOutMemText);
    gOutMemText = 0;
    gOutDest = OUT_NONE;
    return text;
  }
  std::string path = TestFolder() + "/capture.out";
  PathSpec spec;
  PathSplit(spec, path.c_str());
  gOutFile = FileCreate(spec);
  gOutDest = dest;
  writes();
  OutEmitFlush(); // as every close of the layer's own does
  FileClose(gOutFile);
  gOutFile = FILE_INVALID;
  gOutDest = OUT_NONE;
  return ReadFileBytes(path);
}
