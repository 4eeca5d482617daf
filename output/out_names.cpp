// Automatic report file names and report titles. Names are built from the kind's string and
// the report counter; the only parts that come from the family file (the initials, the
// family file's name) are kept to characters a file name may hold, so no name can reach a
// folder separator or leave the report folder. A file name is the system's bytes (UTF-8):
// the Windows-1252 texts it is made of (the kind's string, the initials) are turned into
// UTF-8, and the family file's name is already in that form.
#include "output/report_job.h"

#include "core/chars.h"
#include "core/date_format.h"
#include "core/date_today.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/person_names.h"
#include "core/res_strings.h"
#include "output/out_emit.h"
#include "output/services/report_fields.h"
#include "platform/os_file.h"
#include "ui/file_dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t STR_KIND_BASE = 1400;
constexpr int16_t COUNTER_LIMIT = 1000;
constexpr int MAX_FIRST_INITIALS = 5;
constexpr size_t RELATIVES_NAME_CUT = 49;

int16_t KindStringNumber(int16_t kind) {
  switch (kind) {
  case REPORT_PERSON_SHEET: return 1;
  case REPORT_FAMILY_GROUP: return 2;
  case REPORT_FAMILY_HISTORY: return 6;
  case REPORT_REGISTER: return 7;
  case REPORT_AHNENTAFEL: return 8;
  case REPORT_TINY_TAFEL: return 9;
  case REPORT_DESCENDANT: return 10;
  case REPORT_BLANK_FORM: return 5;
  case REPORT_PEDIGREE_OVERVIEW: return 4;
  case REPORT_CASCADING_PEDIGREE: return 3;
  case REPORT_WEB_TREE: return 11;
  case REPORT_USER_LOG: return 12;
  case REPORT_MAILING: return 13;
  case REPORT_PLACES: return 22;
  case REPORT_FOUND: return 17;
  case REPORT_TEXT_EXPORT: return 26;
  case REPORT_GEDCOM: return 27;
  case REPORT_FEASIBILITY: return 25;
  case REPORT_CARD_SHEET: return 24;
  case REPORT_INDEX: return 14;
  case REPORT_RELATIVES: return 15;
  case REPORT_CALENDAR: return 16;
  case REPORT_INFORMATION: return 18;
  case REPORT_SOURCES: return 19;
  case REPORT_SOURCE_LINKS: return 20;
  case REPORT_AGES: return 21;
  case REPORT_STATISTICS: return 23;
  default: return 0;
  }
}

// Characters that no file name may hold here or on the systems reports are copied to.
bool FileNameChar(unsigned char c) {
  if (c < 32 || c == 127) return false;
  return std::strchr("/\\:*?\"<>|", c) == nullptr;
}

// An initial also may not be a dot, which would start the name's extension, nor one of the
// codes Windows-1252 leaves undefined, which would become control characters in UTF-8.
bool InitialChar(unsigned char c) {
  return c != '.' && c != 0x81 && c != 0x8D && c != 0x8F && c != 0x90 && c != 0x9D &&
         FileNameChar(c);
}

// The kind's format with its "%03d", "%d", "%ld" and "%s" filled in; anything else is copied
// as it stands, so a format can never read an argument it was not given.
std::string FillFormat(const char* format, int32_t number, const char* text) {
  std::string out;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out.push_back(*p);
      continue;
    }
    char buf[16];
    if (std::strncmp(p, "%03d", 4) == 0) {
      std::snprintf(buf, sizeof buf, "%03d", static_cast<int>(number));
      out += buf;
      p += 3;
    } else if (std::strncmp(p, "%ld", 3) == 0) {
      std::snprintf(buf, sizeof buf, "%ld", static_cast<long>(number));
      out += buf;
      p += 2;
    } else if (p[1] == 'd') {
      std::snprintf(buf, sizeof buf, "%d", static_cast<int>(number));
      out += buf;
      ++p;
    } else if (p[1] == 's') {
      out += text ? text : "";
      ++p;
    } else if (p[1] == '%') {
      out.push_back('%');
      ++p;
    } else {
      out.push_back('%');
    }
  }
  return out;
}

void CopyCut(char* out, const std::string& text, size_t max) {
  size_t n = text.size() < max ? text.size() : max;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

void Remember(const char* name) {
  std::snprintf(gOutLastName, sizeof gOutLastName, "%s", name);
}

bool TitleCarriesDate(int16_t kind) {
  switch (kind) {
  case REPORT_USER_LOG:
  case REPORT_PLACES:
  case REPORT_FOUND:
  case REPORT_INDEX:
  case REPORT_CALENDAR:
  case REPORT_INFORMATION:
  case REPORT_SOURCES:
  case REPORT_SOURCE_LINKS:
  case REPORT_AGES:
  case REPORT_STATISTICS: return true;
  default: return false;
  }
}

} // namespace

int16_t OutKindString(char* out, int16_t kind, int16_t piece) {
  int16_t n = KindStringNumber(kind);
  if (n) ResLoadField(out, STR_KIND_BASE, n, piece);
  return n;
}

void OutMakeInitials(char* out, const char* firstName, const char* lastName) {
  int len = 0;
  int words = 0;
  bool inWord = false;
  for (const char* p = firstName ? firstName : ""; *p && words < MAX_FIRST_INITIALS; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    bool blank = c == ' ' || c == '"' || c == '(' || c == '{' || c == '[' || c == '/' || c == 210 ||
                 c == 212;
    if (blank) {
      inWord = false;
      continue;
    }
    if (inWord) continue;
    inWord = true;
    ++words;
    unsigned char up = CharsToUpper(c);
    if (InitialChar(up)) out[len++] = static_cast<char>(up);
  }
  if (lastName && lastName[0]) {
    unsigned char up = CharsToUpper(static_cast<unsigned char>(lastName[0]));
    if (InitialChar(up)) out[len++] = static_cast<char>(up);
  }
  out[len] = 0;
}

void OutMakeFileNameFor(char* out, const char* initials, int16_t kind) {
  if (kind == -1) {
    Remember(out);
    return;
  }
  if (kind == 0) {
    std::strcpy(out, gOutLastName);
    return;
  }
  char text[RES_STRING_MAX + 1] = {};
  OutKindString(text, kind, 1);
  std::string formatUtf8 = OsToUtf8(text);
  std::string initialsUtf8 = OsToUtf8(initials ? initials : "");
  const char* format = formatUtf8.c_str();
  initials = initialsUtf8.c_str();
  if (gReportCounter >= COUNTER_LIMIT || gReportCounter <= 0) gReportCounter = 1;
  std::string name;
  switch (kind) {
  case REPORT_PERSON_SHEET:
  case REPORT_FAMILY_GROUP:
  case REPORT_FAMILY_HISTORY:
  case REPORT_REGISTER:
  case REPORT_AHNENTAFEL:
  case REPORT_TINY_TAFEL:
  case REPORT_DESCENDANT:
  case REPORT_RELATIVES:
    name = FillFormat(format, gReportCounter, initials);
    ++gReportCounter;
    break;
  case REPORT_TEXT_EXPORT: name = format; break;
  case REPORT_GEDCOM: {
    std::string file;
    for (const char* p = gFamilyFileName; *p; ++p)
      file.push_back(FileNameChar(static_cast<unsigned char>(*p)) ? *p : '_');
    name = FillFormat(format, 0, file.c_str());
    break;
  }
  default:
    name = FillFormat(format, gReportCounter, "");
    ++gReportCounter;
    break;
  }
  CopyCut(out, name, OsUtf8CutPoint(name, OUT_NAME_MAX)); // never half a character
  Remember(out);
}

void OutMakeFileName(char* out, int32_t subject, int16_t kind) {
  char initials[8] = {};
  if (kind != -1 && kind != 0 && subject > 0) {
    char first[NAME_TEXT_SIZE];
    char last[NAME_TEXT_SIZE];
    PersonGetFirstName(subject, first);
    PersonGetLastName(subject, last);
    OutMakeInitials(initials, first, last);
  }
  OutMakeFileNameFor(out, initials, kind);
}

void OutFormatTitle(char* out, int16_t kind, const char* subjectText, int32_t subjectNumber,
                    const char* todayText) {
  char format[RES_STRING_MAX + 1] = {};
  OutKindString(format, kind, 0);
  std::string title;
  switch (kind) {
  case REPORT_RELATIVES:
    title = FillFormat(format, 0, subjectText);
    if (title.size() > RELATIVES_NAME_CUT) title.resize(RELATIVES_NAME_CUT);
    break;
  case REPORT_CALENDAR:
  case REPORT_USER_LOG: title = FillFormat(format, 0, subjectText); break;
  case REPORT_SOURCE_LINKS: title = FillFormat(format, subjectNumber, ""); break;
  default: title = format; break;
  }
  if (TitleCarriesDate(kind)) {
    title += " - ";
    title += todayText ? todayText : "";
  }
  CopyCut(out, title, OUT_TITLE_SIZE - 1);
}

void OutMakeTitle(char* out, int16_t kind, int32_t subject, const char* subjectText) {
  char name[NAME_TEXT_SIZE] = {};
  switch (kind) {
  case REPORT_RELATIVES: PersonGetFullName(subject, name, 0, 0); break;
  case REPORT_CALENDAR: FieldGetKindAndName(static_cast<int16_t>(subject), name); break;
  case REPORT_USER_LOG:
    if (subjectText) std::snprintf(name, sizeof name, "%s", subjectText);
    break;
  default: break;
  }
  char today[DATE_FORMAT_SIZE] = {};
  if (TitleCarriesDate(kind)) DateToday(today, gDateStyle);
  OutFormatTitle(out, kind, name, subject, today);
}

int16_t OutAskSaveFile(WinHandle owner, int16_t kind, int32_t subject, char* out) {
  char proposed[PATH_FULL_MAX + 1];
  OutProposedPath(proposed, subject, kind);
  PathSpec spec;
  if (FileDlgSave(owner, spec, proposed, 4) != 1) return 2;
  std::snprintf(out, PATH_FULL_MAX + 1, "%s", PathGetFullName(spec));
  return 1;
}
