// The names of a web site's pages and folders and the relative links between them. Pages of
// a report lie 500 to a numbered folder ("WC01", "WC02" ...), index and surname pages in the
// kind's index folder, pictures and icons in "IMG", the contents, sources and list pages at
// the root of the web folder the user chose.
#include "output/html_writer.h"

#include "core/res_strings.h"
#include "output/report_job.h"

#include <cstdio>
#include <cstring>
#include <string>

PathSpec gWebStartPage;

namespace {

constexpr int16_t STR_EXTENSIONS = 1128; // ".htm|.gif|.jpg"
constexpr int32_t PAGES_PER_FOLDER = 500;
constexpr ReportKind KIND_COVER = 126;
constexpr int ICON_COUNT = 8;

constexpr const char* kIconStems[ICON_COUNT] = {"Parent", "Fax",   "Phone", "Addr",
                                                "Home",   "Email", "Photo", "Logo"};

bool gIconMarks[ICON_COUNT] = {};

// Where a page lies: in a numbered folder, the picture folder, the index folder or the root.
struct PageName {
  std::string folder; // empty for the root
  std::string file;
  int16_t folderNo = 0;
};

std::string Extension(int16_t piece) {
  char text[RES_STRING_MAX + 1];
  ResLoadField(text, STR_EXTENSIONS, 0, piece);
  return text[0] ? text : piece == 0 ? ".htm" : piece == 1 ? ".gif" : ".jpg";
}

// The last part of a given file name: a name that names folders (or "..") cannot place a
// file outside the picture folder or make a link leave the site.
std::string BareFileName(const char* name) {
  std::string text(name);
  size_t cut = text.find_last_of("/\\");
  if (cut != std::string::npos) text.erase(0, cut + 1);
  if (text == "." || text == "..") text.clear();
  return text;
}

std::string KindCode(int32_t page, int16_t kind) {
  if (page >= WEB_PAGE_ICON_FIRST && page <= WEB_PAGE_ICON_LAST) return "I_";
  if (kind == KIND_COVER) return "CV";
  if (kind == WEB_KIND_PERSON_PICTURES) return "PI";
  char code[RES_STRING_MAX + 1];
  code[0] = 0;
  OutKindString(code, kind, 2);
  return code;
}

// Cut to PATH_FULL_MAX bytes; a copy without formatting, since every link on a page
// passes here.
std::string Copy(char* out, const std::string& text) {
  const size_t n = strnlen(text.c_str(), PATH_FULL_MAX);
  std::memcpy(out, text.c_str(), n);
  out[n] = 0;
  return text;
}

} // namespace

int16_t WebMakePageName(char* folderOut, char* nameOut, int32_t page, int16_t kind,
                        int16_t folderNo, const char* fileName) {
  if (folderOut) folderOut[0] = 0;
  if (nameOut) nameOut[0] = 0;
  std::string given = fileName && fileName[0] ? BareFileName(fileName) : std::string();
  bool hasGiven = fileName && fileName[0];
  if (page == WEB_PAGE_CLEAR_ICONS) {
    for (bool& mark : gIconMarks)
      mark = false;
    return 0;
  }
  if (page == 0 || (page < 0 && (page > WEB_PAGE_CLEAR_ICONS || page < WEB_PAGE_SURNAMES)))
    return 0;
  std::string code = KindCode(page, kind);
  PageName name;
  int16_t answer = 0;
  int16_t extension = kind == WEB_KIND_PERSON_PICTURES ? 2 : 0;
  char text[64];
  if (page > 0) {
    int32_t nn = (page - 1) / PAGES_PER_FOLDER + 1;
    int32_t nnn = page - (nn - 1) * PAGES_PER_FOLDER;
    if (nn >= INT16_MAX) return 0; // no folder number to give
    std::snprintf(text, sizeof text, "%02d", static_cast<int>(nn));
    name.folder = code + text;
    std::snprintf(text, sizeof text, "_%03d", static_cast<int>(nnn));
    name.file = name.folder + text;
    name.folderNo = static_cast<int16_t>(nn);
    answer = name.folderNo;
  } else if (page >= WEB_PAGE_PICTURE && page <= WEB_PAGE_ICON_LAST) {
    bool icon = page != WEB_PAGE_PICTURE;
    std::string stem = icon ? kIconStems[page - WEB_PAGE_ICON_FIRST] : "";
    name.folder = "IMG";
    name.file = hasGiven ? given : code + stem;
    name.folderNo = WEB_FOLDER_PICTURES;
    answer = name.folderNo;
    if (icon) {
      bool& mark = gIconMarks[page - WEB_PAGE_ICON_FIRST];
      answer = mark ? 1 : 0;
      mark = true;
      extension = 1;
    }
  } else if (page == WEB_PAGE_SURNAMES || page == WEB_PAGE_INDEX) {
    name.folder = code + "_IDX";
    name.file = page == WEB_PAGE_SURNAMES ? "SUR" : "IDX%03d";
    name.folderNo = WEB_FOLDER_INDEX;
    answer = name.folderNo;
  } else {
    const char* stem = page == WEB_PAGE_TINY_TAFEL ? "TT"
                       : page == WEB_PAGE_LIST     ? "LIST"
                       : page == WEB_PAGE_SOURCES  ? "SRC"
                                                   : "TOC";
    name.file = code + "_" + stem;
  }
  if (!hasGiven) name.file += Extension(extension);
  if (name.file.empty()) return answer; // a given name that was only folders

  if (folderOut) {
    Copy(folderOut, name.folder);
    if (nameOut) Copy(nameOut, name.folder.empty() ? name.file : name.folder + "/" + name.file);
    return answer;
  }
  std::string link;
  // A current folder number of 1000 stands for any numbered folder; a link from one to a
  // page in a numbered folder climbs out and back in, which is right for every folder.
  bool sameFolder = name.folderNo == folderNo && folderNo != HTML_CURRENT_ANY_NUMBERED;
  if (sameFolder || (name.folder.empty() && folderNo == 0))
    link = name.file;
  else if (folderNo == 0)
    link = name.folder + "/" + name.file;
  else if (name.folder.empty())
    link = "../" + name.file;
  else
    link = "../" + name.folder + "/" + name.file;
  if (nameOut) Copy(nameOut, link);
  return answer;
}

void WebFormatIndexName(char* name, int32_t number) {
  std::string text(name);
  size_t at = text.find("IDX%03d");
  if (at == std::string::npos) return;
  char digits[16];
  std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(number));
  text.replace(at + 3, 4, digits);
  Copy(name, text);
}

void HtmlSourceNoteHref(char* out, int32_t endnote, int16_t kind) {
  char page[PATH_FULL_MAX + 1];
  WebMakePageName(nullptr, page, WEB_PAGE_SOURCES, kind, HTML_CURRENT_ANY_NUMBERED, nullptr);
  char number[16];
  std::snprintf(number, sizeof number, "#C%ld", static_cast<long>(endnote));
  Copy(out, std::string(page) + number);
}

void WebKeepStartPage(PathSpec& spec, int16_t store) {
  if (store)
    gWebStartPage = spec;
  else
    spec = gWebStartPage;
}
