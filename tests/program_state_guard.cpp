// The program's "current" globals above core that tests set directly (the card's couple, the
// path and command named on the command line, the report output's destination and running
// style) come back after each test as it found them, so a test that parsed a command line,
// placed a couple or stopped a report half way does not change what the next one opens, skips
// or writes; a printer choice a test made (a print or a preview) is let go as the family
// file's close would. core's own state is kept by test_main's guard; this one is linked only
// into the whole program's tests.
#include "core/services/printer.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "shell/card_couple.h"
#include "shell/frame.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

struct OutputState {
  OutDestination dest;
  int16_t style, color, keepTogether, noHtmlBreaks, pageBreakDue, titleDone, writeFailed;
  int16_t rtfFont;
  int32_t rtfColors; // the preferences' report fields: a test that loads preferences sets them
};

OutputState TakeOutputState() {
  return {gOutDest,         gOutStyle,     gOutColor,       gOutKeepTogether, gOutNoHtmlBreaks,
          gOutPageBreakDue, gOutTitleDone, gOutWriteFailed, gRtfFont,         gRtfColors};
}

void PutOutputState(const OutputState& s) {
  gOutDest = s.dest;
  gOutStyle = s.style;
  gOutColor = s.color;
  gOutKeepTogether = s.keepTogether;
  gOutNoHtmlBreaks = s.noHtmlBreaks;
  gOutPageBreakDue = s.pageBreakDue;
  gOutTitleDone = s.titleDone;
  gOutWriteFailed = s.writeFailed;
  gRtfFont = s.rtfFont;
  gRtfColors = s.rtfColors;
}

class ProgramStateGuard : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    couple_ = gCurrentCouple;
    startPath_ = gStartPath;
    startCommand_ = gStartCommand;
    output_ = TakeOutputState();
    hadPrinter_ = gPrinter.devMode || gPrinter.devNames;
  }
  void OnTestEnd(const testing::TestInfo&) override {
    gCurrentCouple = couple_;
    gStartPath = startPath_;
    gStartCommand = startCommand_;
    PutOutputState(output_);
    if (!hadPrinter_ && (gPrinter.devMode || gPrinter.devNames)) PrinterFreeSetup(gPrinter);
  }
  CardCouple couple_{};
  PathSpec startPath_{};
  int32_t startCommand_ = 0;
  OutputState output_{};
  bool hadPrinter_ = false;
};

// Registered before main runs; gtest owns its listeners.
const bool gRegistered = (testing::UnitTest::GetInstance()->listeners().Append(
                              std::make_unique<ProgramStateGuard>().release()),
                          true);

} // namespace
