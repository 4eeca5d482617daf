// The lines of the Date Feasibility Report: every person of the file checked in id order,
// one line for each one a rule fails.
#include "tools/feasibility.h"

#include "core/list.h"
#include "core/services/progress.h"
#include "core/store.h"

#include <array>

std::vector<std::string> FeasReportLines(bool* cancelled) {
  std::vector<std::string> lines;
  if (cancelled) *cancelled = false;
  int32_t last = 0;
  if (ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr) != 0) return lines;
  for (int32_t id = 1; id <= last; ++id) {
    if (ProgressStep(id)) {
      if (cancelled) *cancelled = true;
      break;
    }
    if (!ListRecordExists(REC_PERSON, id)) continue;
    FeasCheck check;
    check.personId = id;
    if (!FeasCheckPerson(check, FEAS_MODE_REPORT)) continue;
    std::array<char, 2200> message{}, title{};
    FeasFormatProblem(message, title, check);
    lines.push_back(std::to_string(id) + "\t" + message.data());
  }
  return lines;
}
