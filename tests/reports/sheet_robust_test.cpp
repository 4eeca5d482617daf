// Person Sheets, Family Group Sheets, questionnaires and blank forms over odd and damaged
// family files: each case spoils a small family through the record model or the store, then
// every sheet kind goes to RTF, text, a web folder and the print file. Each run must end with
// a complete file of sane output (balanced RTF groups, no raw markup or control bytes on the
// web), no job, progress window or memory block left behind.
#include "reports/sheet_build.h"

#include "core/date_today.h"
#include "core/date_value.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "output/print_engine.h"
#include "output/print_file.h"
#include "output/printer_setup.h"
#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_cite.h"
#include "reports/report_index.h"
#include "reports/report_layout.h"
#include "reports/sheet_writer.h"
#include "tests/dialog_driving.h"
#include "tests/new_family_file.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"
#include "tools/name_index.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"
#include "ui/progress.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/pick_services.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Binary mode keeps CR, LF and control bytes as they were written, so the checks see the file's
// exact bytes. A file that cannot be opened gives an empty string.
std::string ReadAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Unescaped braces of an RTF document balance, and never close more than is open.
bool RtfBalanced(const std::string& doc) {
  int depth = 0;
  for (size_t i = 0; i < doc.size(); ++i) {
    char c = doc[i];
    if (c == '\\') {
      ++i;
      continue;
    }
    if (c == '{') ++depth;
    // Stopping at once matters: "}{" would end at depth 0 and pass a check that looked only at the
    // final count.
    if (c == '}' && --depth < 0) return false;
  }
  return depth == 0;
}

// The text around the first control byte other than tab, CR and LF ("" when there is none).
std::string ControlByte(const std::string& text) {
  // The cast is needed because plain char may be signed: bytes from 0x80 up would then be negative
  // and count as control bytes.
  auto at = std::find_if(text.begin(), text.end(), [](char c) {
    auto u = static_cast<unsigned char>(c);
    return u < 0x20 && u != '\r' && u != '\n' && u != '\t';
  });
  if (at == text.end()) return {};
  // The excerpt starts up to 80 bytes before the find and runs for at most 160. A control byte at
  // offset 200 gives bytes 120 to 279; one at offset 50 gives an excerpt from the start of the
  // text.
  size_t from = static_cast<size_t>(at - text.begin());
  from = from > 80 ? from - 80 : 0;
  return text.substr(from, 160);
}

// std::tolower is undefined for negative values other than EOF, and the test texts hold bytes
// above 0x7F, hence the cast through unsigned char.
std::string Lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// SetUp builds a small sound family in a new file, a test then damages it, and RunAll or the test
// itself builds sheets from it. Everything is public because the case lambdas in kCases work on
// the fixture from outside the class.
class SheetRobustBase : public testing::Test {
public:
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    folder_ = TestFolder();
    // A fatal failure in a helper returns only from that helper; the wrapper makes SetUp stop too,
    // so nothing below runs without an open family file.
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder_));
    // A fixed today keeps ages and printed dates the same whatever day the tests run.
    DateTestSetToday(27, 12, 2026);
    DlgRegisterClasses();
    CtlRegisterClasses();
    SheetInstallDialogLogic(&webMenu_);
    PickListServices pick;
    pick.wordProcessorPath = [] { return "/bin/sh"; };
    pick.browserPath = [] { return "/bin/sh"; };
    PickListInstallServices(pick);
    // Taken before the global is overwritten below, since TearDown puts this value back.
    savedProgram_ = gProgramFolder;
    program_ = folder_ + "/Program";
    reports_ = folder_ + "/Reports";
    fs::create_directories(program_);
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", program_.c_str());
    std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports_.c_str());
    gOutMinFree = 0;
    // The undamaged family: John and Mary are the couple and William is their child. John also
    // gets a dated birth with place and memo, and a note, so there is ordinary content beside
    // whatever a case spoils.
    john_ = Person(1, "John", "Smith");
    mary_ = Person(2, "Mary", "Jones");
    will_ = Person(1, "William", "Smith");
    family_ = FamilyNew(john_, mary_);
    FamilyAddChild(family_, will_);
    Event(john_, FIELD_BIRTH, DateMake(3, 12, 1850, 0, nullptr), "Boston", "born at home");
    Note(REC_PERSON, john_, DEF_ID_PERSON_NOTES, "John kept the village shop.");
    // Every kind of row for every section: the Person Sheet in the layout's order, the
    // Family Group Sheet in the records' own.
    std::vector<LayoutField> rows;
    // Three sections of nine fields give 27 rows; with the three family rows and the end entry the
    // list has 31.
    for (int16_t section : {LAYOUT_PERSON, LAYOUT_SPOUSE, LAYOUT_CHILDREN})
      for (int16_t f : {int16_t(FIELD_BIRTH), int16_t(FIELD_DEATH), int16_t(60),
                        int16_t(DEF_ID_PERSON_NOTES), LAYOUT_PSEUDO_FLAGS, ADDRESS_FIELD_LINES,
                        ADDRESS_FIELD_PHONE, ADDRESS_FIELD_EMAIL, ADDRESS_FIELD_WEB})
        rows.push_back({section, f, 1, 0});
    for (int16_t f : {LAYOUT_PSEUDO_MARRIAGE, LAYOUT_PSEUDO_DIVORCE, int16_t(DEF_ID_FAMILY_NOTES)})
      rows.push_back({LAYOUT_FAMILY, f, 1, 0});
    // The all-zero entry ends the list. LayoutBytes does not add one, so each caller has to supply
    // it or leave it out on purpose.
    rows.push_back({0, 0, 0, 0});
    // Layout leaves the new record's id in layout_, so it is copied after each call. layout_ then
    // goes back to 0, which lets RunOne tell whether a case has stored a layout of its own.
    Layout(LayoutBytes(REPORT_PERSON_SHEET, 1, rows));
    personLayout_ = layout_;
    Layout(LayoutBytes(REPORT_FAMILY_GROUP, 0, rows));
    familyLayout_ = layout_;
    layout_ = 0;
  }
  // Folders, services, today's date and the open file are globals that outlive the fixture, so
  // each is put back or emptied here for the next test.
  void TearDown() override {
    gReportFolder[0] = '\0';
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", savedProgram_.c_str());
    PickListInstallServices({});
    DlgLogicRemoveAll();
    ProgressClose();
    IndexFree();
    DateTestSetToday(0, 0, 0);
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    gFamilyFilePath = PathSpec{};
    gFamilyFileName[0] = '\0';
    WinTestReset();
  }

  // ---- Building odd records
  static int32_t Person(int16_t sex, const std::string& first, const std::string& last) {
    // EXPECT is used rather than ASSERT because this function returns a value, and ASSERT works
    // only in functions returning void.
    int32_t id = PersonNew(sex);
    EXPECT_GT(id, 0);
    Edit(REC_PERSON, id, [&](MemHandle rec) {
      // RecSetString takes a writable pointer, so it gets local copies instead of the const
      // arguments.
      std::string f = first, l = last;
      RecSetString(rec, TAG_FIRST_NAME, f.data());
      RecSetString(rec, TAG_LAST_NAME, l.data());
    });
    return id;
  }
  // Reads a record into a temporary block, lets change alter it there and writes it back. MemOwned
  // releases the block on every way out, including the early returns of the ASSERTs. Changes go
  // straight to this one record, so links in other records are not adjusted to match.
  static void Edit(int16_t type, int32_t id, const std::function<void(MemHandle)>& change) {
    MemOwned rec(MemAlloc(64));
    ASSERT_EQ(ListReadRecord(type, rec.get(), id), 0);
    change(rec.get());
    ASSERT_EQ(ListWriteRecord(type, rec.get()), 0);
  }
  static void Event(int32_t id, int16_t field, DateValue date, const char* place,
                    const char* memo) {
    Edit(REC_PERSON, id, [&](MemHandle rec) {
      DateEntry entry{};
      entry.value = date;
      // This ASSERT leaves only the lambda; Edit still writes the record, and the test is marked
      // as failed.
      ASSERT_EQ(RecSetEvent(rec, field, &entry, place, memo), 0);
    });
  }
  // A note takes two steps: the text is stored as a record of its own, then the owner gets its id.
  // The order is fixed because the id is known only after the first step.
  static void Note(int16_t type, int32_t id, int16_t field, const std::string& text) {
    int32_t textId = ListWriteText(REC_TEXT, 0, text.c_str(), 0);
    ASSERT_GT(textId, 0);
    Edit(type, id, [&](MemHandle rec) { RecSetNoteId(rec, field, textId); });
  }
  // Slots firstTag.. of the record set to values, one after another.
  static void Links(int16_t type, int32_t id, int16_t firstTag, const std::vector<int32_t>& v) {
    // Slots are consecutive tags: {f2, family_} from TAG_PARENTS sets TAG_PARENTS and TAG_PARENTS
    // + 1. Later slots keep their old values, and the caller must keep the list within the group,
    // as nothing here stops it running into the next tags.
    Edit(type, id, [&](MemHandle rec) {
      for (size_t i = 0; i < v.size(); ++i)
        RecSetLong(rec, static_cast<int16_t>(firstTag + i), v[i]);
    });
  }
  // Stores the bytes as given, without the typed setters, so a field can hold contents those
  // setters would not build. The size is passed as a 16-bit number and has to fit one.
  static void RawField(int16_t type, int32_t id, int16_t tag, const std::vector<uint8_t>& bytes) {
    Edit(type, id, [&](MemHandle rec) {
      RecSetBytes(rec, tag, static_cast<int16_t>(bytes.size()), bytes.data());
    });
  }
  // A layout record of those bytes, chosen by both sheets' templates.
  void Layout(const std::vector<uint8_t>& bytes) {
    // The length is passed explicitly because layout bytes contain zeros, which would end an
    // ordinary string early.
    int32_t id = ListWriteText(REC_LAYOUT, 0, reinterpret_cast<const char*>(bytes.data()),
                               static_cast<int32_t>(bytes.size()));
    ASSERT_GT(id, 0);
    layout_ = static_cast<int16_t>(id);
  }
  // Packs the header and then the entries with nothing between them. The header switches on age,
  // memo, places on their own line and notes last, so those branches run as well.
  static std::vector<uint8_t> LayoutBytes(int16_t kind, int16_t orderSwitch,
                                          const std::vector<LayoutField>& fields) {
    ReportLayout head{};
    head.kind = kind;
    head.orderSwitch = orderSwitch;
    head.notesLast = 1;
    head.includeAge = 1;
    head.includeMemo = 1;
    head.placesOwnLine = 1;
    std::vector<uint8_t> out(sizeof head + fields.size() * sizeof(LayoutField));
    std::memcpy(out.data(), &head, sizeof head);
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!fields.empty())
      std::memcpy(out.data() + sizeof head, fields.data(), fields.size() * sizeof(LayoutField));
    return out;
  }

  // ---- Running every sheet
  std::vector<fs::path> Files(const std::string& ext) const {
    std::vector<fs::path> out;
    // The directory iterator throws on a folder that does not exist; an empty result lets the
    // caller's count check report it instead.
    if (!fs::exists(reports_)) return out;
    for (const auto& e : fs::recursive_directory_iterator(reports_))
      if (e.path().extension() == ext) out.push_back(e.path());
    return out;
  }

  void CheckOutput(int16_t dest, int16_t code) {
    switch (dest) {
    case OUT_WORDPROC: {
      EXPECT_EQ(code, OUT_AFTER_WORDPROC);
      std::vector<fs::path> rtf = Files(".rtf");
      // RunOne emptied the folder first, so the one file found belongs to this run. The check is
      // fatal because rtf[0] is read next.
      ASSERT_EQ(rtf.size(), 1u);
      std::string doc = ReadAll(rtf[0]);
      EXPECT_TRUE(RtfBalanced(doc)) << doc.substr(0, 4000);
      EXPECT_EQ(ControlByte(doc), "");
      break;
    }
    case OUT_WORDPROC_TEXT: {
      EXPECT_EQ(code, OUT_AFTER_WORDPROC);
      std::vector<fs::path> doc = Files(".doc");
      ASSERT_EQ(doc.size(), 1u);
      // Setting SHEET_DUMP in the environment writes the text version to stderr, for reading the
      // sheets by eye.
      if (std::getenv("SHEET_DUMP")) {
        std::string all = ReadAll(doc[0]);
        std::fwrite(all.data(), 1, all.size(), stderr);
      }
      break;
    }
    case OUT_WEB_FOLDER: {
      EXPECT_EQ(code, OUT_AFTER_NOTHING);
      std::vector<fs::path> pages = Files(".htm");
      EXPECT_FALSE(pages.empty());
      for (const fs::path& p : pages) {
        std::string html = ReadAll(p);
        // Lower-casing first finds the tag in any mix of cases. The three searches match what
        // MarkupAndHighBytes plants: a script tag in names and texts, a script link as web page,
        // and a quote that would end an attribute early.
        EXPECT_EQ(Lower(html).find("<script"), std::string::npos) << p;
        EXPECT_EQ(Lower(html).find("href=\"javascript"), std::string::npos) << p;
        EXPECT_EQ(Lower(html).find("\"onmouseover"), std::string::npos) << p;
        EXPECT_EQ(ControlByte(html), "") << p;
      }
      break;
    }
    case OUT_PRINTER: {
      EXPECT_EQ(code, OUT_AFTER_PRINT);
      std::ifstream in(program_ + "/~Print.fil", std::ios::binary);
      std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), {}};
      // The reader reports through this flag whether the file is whole, so a file with some
      // records but a cut-off end still fails.
      bool complete = false;
      EXPECT_FALSE(PrintFileReadRecords(file, &complete).empty());
      EXPECT_TRUE(complete);
      if (!printed_) { // the print engine lays one damaged file out, once per case
        printed_ = true;
        const std::string pdf = folder_ + "/sheet.pdf";
        int32_t pages = 0;
        EXPECT_EQ(PrintEngineToPdf(file, pdf.c_str(), 0, 0, &pages), 0);
        EXPECT_GE(pages, 1);
        PrinterFreeSetup(gPrinter);
      }
      break;
    }
    default: break;
    }
  }

  void RunOne(ReportKind kind, int16_t format, int16_t who, int16_t dest) {
    SCOPED_TRACE(testing::Message() << "kind " << kind << " format " << format << " dest " << dest);
    // Emptied for each run, so Files cannot pick up a document left by the one before.
    fs::remove_all(reports_);
    fs::create_directories(reports_);
    // Starts from the stored template so that words not set here keep their values; the builders
    // then read the job from the settings, which is why it is put back before the call.
    ReportJobTemplate t = SheetJobGet(kind);
    t.words[JOB_DEST] = dest;
    t.words[JOB_WHO] = who;
    t.words[JOB_SORT] = 1;
    t.words[JOB_SHEET_FORMAT] = format;
    t.words[JOB_SHEET_ROOM] = 8;
    // A layout stored by the case wins for both sheet kinds; otherwise each kind uses its own from
    // SetUp. LayoutTooShort, for example, gives its seven bytes to Person Sheets and Family Group
    // Sheets alike.
    t.words[JOB_LAYOUT] = layout_                       ? layout_
                          : kind == REPORT_PERSON_SHEET ? personLayout_
                                                        : familyLayout_;
    // A 32-bit value written over the word array from JOB_SOURCES on; memcpy does this without an
    // unaligned or wrongly typed store.
    int32_t sources = 1;
    std::memcpy(&t.words[JOB_SOURCES], &sources, sizeof sources);
    SheetJobPut(kind, t);
    // Counted after SheetJobPut, so that storing the template cannot show up as a block the build
    // left behind.
    const uint32_t blocks = MemLiveBlocks();
    // Queued before the build, which does not return until its folder question has been answered.
    if (OutIsWebDest(dest)) WinTestKeyPress(VK_RETURN); // takes the proposed folder
    int16_t code = kind == REPORT_PERSON_SHEET ? SheetBuildPersonSheets(0, family_)
                                               : SheetBuildFamilyGroupSheets(0, family_);
    // Drops a key the build did not use, so it cannot answer a dialog of a later run.
    WinTestClearInput();
    EXPECT_EQ(gReportJob, nullptr);
    EXPECT_EQ(gProgressDlg, 0u);
    EXPECT_EQ(CiteNumExists(), 0);
    EXPECT_EQ(gReportIndex, 0u);
    EXPECT_EQ(MemLiveBlocks(), blocks);
    // Comes after the block count because reading the output and laying out the PDF allocate
    // memory of their own.
    CheckOutput(dest, code);
  }

  void RunAll() {
    // Rebuilt after the case has done its damage, so the index reflects the records as they now
    // stand.
    ASSERT_EQ(IndexRebuild(), 0);
    // The index keeps the name order once it has been asked for: ask before counting blocks.
    if (MemHandle order = IndexGetOrderedList(1, INDEX_SEX_ALL, 0)) MemFree(order);
    // Each kind runs eleven times: two formats to four destinations, then blank forms to three,
    // without the web folder. That makes 22 runs for a case.
    for (ReportKind kind : {REPORT_PERSON_SHEET, REPORT_FAMILY_GROUP}) {
      for (int16_t format : {SHEET_NORMAL, SHEET_QUESTIONNAIRE})
        for (int16_t dest : {OUT_WORDPROC, OUT_WORDPROC_TEXT, OUT_WEB_FOLDER, OUT_PRINTER})
          RunOne(kind, format, 5, dest);
      for (int16_t dest : {OUT_WORDPROC, OUT_WORDPROC_TEXT, OUT_PRINTER})
        RunOne(kind, SHEET_BLANK, 0, dest);
    }
  }

  // SheetInstallDialogLogic gets the address of this byte, so it is a member and not a local of
  // SetUp.
  uint8_t webMenu_ = 1;
  std::string folder_, program_, reports_, savedProgram_;
  int32_t john_ = 0, mary_ = 0, will_ = 0, family_ = 0;
  int16_t layout_ = 0; // a case's own layout for both sheets, else the two below
  int16_t personLayout_ = 0, familyLayout_ = 0;
  // GoogleTest makes a new fixture object for each test, so this starts false for every case.
  bool printed_ = false;
};

// The name becomes part of the test's name, so it must be unique and use only letters, digits and
// underscores. spoil runs once, after SetUp.
struct RobustCase {
  const char* name;
  std::function<void(SheetRobustBase&)> spoil;
};
// The case's name in test listings (rather than the struct's bytes).
void PrintTo(const RobustCase& c, std::ostream* os) {
  *os << c.name;
}

class SheetRobust : public SheetRobustBase, public testing::WithParamInterface<RobustCase> {};
// A separate suite, so the settings test runs once and not once for each damaged family.
class SheetRobustSettings : public SheetRobustBase {};

// Mixes characters special to the web (<, &, quotes) and to RTF (braces, backslash) with control
// bytes and bytes above 0x7F, so one text tests the escaping of every output.
const char kMarkup[] = "<script>alert(\"x\")</script> & 'q' {\\rtf1 \\par} \x01\x02\x1f"
                       "\x80\x93\x94\xe9\xff";

// An event item as a record field holds it: header, then parts of {length, 0, data}.
std::vector<uint8_t> ItemBytes(int16_t used, const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> out(ITEM_HEADER_SIZE, 0);
  // Asks for out.data() on each call, because growing the vector may move its bytes.
  auto put16 = [&](size_t at, int16_t v) { std::memcpy(out.data() + at, &v, 2); };
  put16(2, ITEM_TAG);
  put16(4, 1);
  for (const auto& part : parts) {
    // A part's length includes its own four bytes in front: two bytes of data are stored with
    // length 6. The second word stays 0 from the resize.
    int16_t len = static_cast<int16_t>(part.size() + 4);
    size_t at = out.size();
    out.resize(at + 4);
    put16(at, len);
    out.insert(out.end(), part.begin(), part.end());
  }
  // Written last, when the full size is known. A non-zero used makes the item lie about its
  // length: 400 claims far more than is there, and 2 claims less than the header.
  put16(0, used ? used : static_cast<int16_t>(out.size()));
  return out;
}

std::vector<uint8_t> Short(int16_t v) {
  std::vector<uint8_t> out(2);
  std::memcpy(out.data(), &v, 2);
  return out;
}

const RobustCase kCases[] = {
    {"OwnSpouseAndOwnChild",
     [](SheetRobustBase& s) {
       // John is his own wife's place and his own child.
       int32_t f = FamilyNew(s.john_, 0);
       s.Links(REC_FAMILY, f, TAG_WIFE, {s.john_});
       s.Links(REC_FAMILY, f, TAG_CHILDREN, {s.john_});
       s.Links(REC_PERSON, s.john_, TAG_PARENTS, {f});
       s.Links(REC_FAMILY, s.family_, TAG_CHILDREN, {s.will_, s.john_});
     }},
    {"HusbandIsWifeAndWildSexes",
     [](SheetRobustBase& s) {
       s.Links(REC_FAMILY, s.family_, TAG_WIFE, {s.john_});
       // SetUp uses 1 and 2 as sexes. These values lie on either side of that range, and 300 does
       // not fit in a byte either.
       s.Edit(REC_PERSON, s.mary_, [](MemHandle rec) { RecSetShort(rec, TAG_SEX, -7); });
       s.Edit(REC_PERSON, s.will_, [](MemHandle rec) { RecSetShort(rec, TAG_SEX, 300); });
     }},
    {"LongTexts",
     [](SheetRobustBase& s) {
       // Texts far past what the editors let anyone type.
       std::string name(3000, 'N'), place(3000, 'P'), memo(6000, 'M');
       s.Edit(REC_PERSON, s.will_, [&](MemHandle rec) {
         std::string first = name, last = name, prefix = name, address = place;
         RecSetString(rec, TAG_FIRST_NAME, first.data());
         RecSetString(rec, TAG_LAST_NAME, last.data());
         RecSetString(rec, TAG_PREFIX_TITLE, prefix.data());
         RecSetString(rec, TAG_SUFFIX_TITLE, prefix.data());
         RecSetString(rec, TAG_ADDRESS_1, address.data());
         RecSetString(rec, TAG_WEB_PAGE, address.data());
       });
       s.Event(s.will_, FIELD_BIRTH, DateMake(1, 2, 1880, 0, nullptr), place.c_str(), memo.c_str());
       // Built by hand instead of through Event: the date, place and memo parts have no closing
       // NUL, so a reader must go by the part lengths.
       s.RawField(REC_PERSON, s.mary_, TAG_EVENTS,
                  ItemBytes(0, {Short(FIELD_BIRTH), std::vector<uint8_t>(ITEM_DATE_MAX, 0x41),
                                std::vector<uint8_t>(3000, 'p'), std::vector<uint8_t>(3000, 'm')}));
     }},
    {"FiftyLinksNoEnd",
     [](SheetRobustBase& s) {
       // Fills every slot, so no empty one marks the end. Children repeat William, John and an id
       // that was never created: slots 0, 1 and 2 hold will_, john_ and 10001.
       std::vector<int32_t> children, spouses;
       for (int i = 0; i < LINK_MAX_CHILDREN; ++i)
         children.push_back(i % 3 == 0 ? s.will_ : i % 3 == 1 ? s.john_ : 9999 + i);
       for (int i = 0; i < LINK_MAX_SPOUSES; ++i)
         spouses.push_back(i % 2 ? s.family_ : 7777 + i);
       s.Links(REC_FAMILY, s.family_, TAG_CHILDREN, children);
       s.Links(REC_PERSON, s.john_, TAG_SPOUSES, spouses);
       s.Links(REC_PERSON, s.will_, TAG_PARENTS, std::vector<int32_t>(LINK_MAX_PARENTS, s.family_));
     }},
    {"MissingAndDeletedIds",
     [](SheetRobustBase& s) {
       // These two ids were once real, unlike the invented ones below. Of the five child slots set
       // here, only William's names a person who still exists.
       int32_t gone = s.Person(1, "Gone", "Away");
       int32_t goneFamily = FamilyNew(gone, s.mary_);
       PersonDelete(gone);
       ListDeleteRecord(REC_FAMILY, goneFamily);
       s.Links(REC_FAMILY, s.family_, TAG_CHILDREN,
               {s.will_, gone, 0x00FFFFFF, -5, static_cast<int32_t>(LINK_DIRECT | 123456)});
       s.Links(REC_FAMILY, s.family_, TAG_HUSBAND, {0x00ABCDEF});
       s.Links(REC_PERSON, s.mary_, TAG_SPOUSES, {s.family_, goneFamily, 8888888, -1});
       s.Links(REC_PERSON, s.will_, TAG_PARENTS, {goneFamily, 5555555});
     }},
    {"FamilyRecordGone",
     [](SheetRobustBase& s) {
       // The couple's family record is gone while its people (and the card) still point at it.
       ASSERT_EQ(ListDeleteRecord(REC_FAMILY, s.family_), 0);
     }},
    {"NoChildrenMarkerThenChildren",
     [](SheetRobustBase& s) {
       // The first slot says there are no children, yet two people follow, and the last slot mixes
       // the marker with William's id.
       s.Links(REC_FAMILY, s.family_, TAG_CHILDREN,
               {static_cast<int32_t>(LINK_NO_CHILDREN), s.will_, s.john_,
                static_cast<int32_t>(LINK_NO_CHILDREN | s.will_)});
     }},
    {"ParentFamiliesLoop",
     [](SheetRobustBase& s) {
       // William is John's father and John William's: each the other's parent family.
       int32_t f2 = FamilyNew(s.will_, 0);
       s.Links(REC_FAMILY, f2, TAG_CHILDREN, {s.john_});
       s.Links(REC_PERSON, s.john_, TAG_PARENTS, {f2, s.family_});
       s.Links(REC_PERSON, s.will_, TAG_PARENTS, {s.family_, f2});
       s.Links(REC_PERSON, s.will_, TAG_SPOUSES, {f2});
       // As slot numbers, 7 and -3 match neither of John's two parent families nor William's one
       // marriage.
       s.Edit(REC_PERSON, s.john_, [](MemHandle rec) { RecSetShort(rec, TAG_PREF_PARENTS, 7); });
       s.Edit(REC_PERSON, s.will_, [](MemHandle rec) { RecSetShort(rec, TAG_PREF_SPOUSE, -3); });
     }},
    {"MarkupAndHighBytes",
     [](SheetRobustBase& s) {
       s.Edit(REC_PERSON, s.john_, [](MemHandle rec) {
         // The closing backslash is the sharp part: left unescaped in RTF it would swallow the
         // next character, and if that is a closing brace the groups no longer balance.
         std::string first = kMarkup, last = "O'Brien & <b>\"Sons\"</b> }{\\";
         RecSetString(rec, TAG_FIRST_NAME, first.data());
         RecSetString(rec, TAG_LAST_NAME, last.data());
       });
       s.Event(s.mary_, FIELD_BIRTH, DateMake(1, 1, 1855, 0, nullptr), kMarkup, kMarkup);
       s.Event(s.will_, FIELD_DEATH, 0, kMarkup, kMarkup);
       s.Note(REC_PERSON, s.mary_, DEF_ID_PERSON_NOTES, std::string(kMarkup) + "\r\n" + kMarkup);
       s.Note(REC_FAMILY, s.family_, DEF_ID_FAMILY_NOTES, kMarkup);
       s.Edit(REC_PERSON, s.mary_, [](MemHandle rec) {
         // The quote in the mail text would close an attribute and start a new one if it reached
         // the page unescaped. It goes into the slot just before the web page.
         std::string web = "javascript:alert(1)", mail = "x\"onmouseover=\"alert(1)@a.b",
                     line = kMarkup;
         RecSetString(rec, TAG_WEB_PAGE, web.data());
         RecSetString(rec, TAG_WEB_PAGE - 1, mail.data());
         RecSetString(rec, TAG_ADDRESS_1, line.data());
       });
     }},
    {"HugeNote",
     [](SheetRobustBase& s) {
       std::string note;
       // Each line is 44 bytes, so the loop stops at 1364 lines, 60016 bytes, and the resize cuts
       // the last line after its backslash and space. 60000 also exceeds the largest signed 16-bit
       // number.
       while (note.size() < 60000)
         note += "A long note with {braces} \\ <tags> & words\r\n";
       note.resize(60000);
       s.Note(REC_PERSON, s.will_, DEF_ID_PERSON_NOTES, note);
       std::string word(60000, 'x'); // one word with no place to break
       s.Note(REC_FAMILY, s.family_, DEF_ID_FAMILY_NOTES, word);
     }},
    {"NoteOfAMissingText",
     [](SheetRobustBase& s) {
       // Does only the second half of Note: the owner gets an id without any text having been
       // stored for it.
       s.Edit(REC_PERSON, s.mary_,
              [](MemHandle rec) { RecSetNoteId(rec, DEF_ID_PERSON_NOTES, 987654); });
       s.Edit(REC_FAMILY, s.family_,
              [](MemHandle rec) { RecSetNoteId(rec, DEF_ID_FAMILY_NOTES, -4); });
     }},
    {"TruncatedEventItems",
     [](SheetRobustBase& s) {
       // The first two bytes give a length of 5, but only three bytes exist. The items that follow
       // lack parts, claim 400 bytes, or name field -77 with a date of 0xFF bytes.
       s.RawField(REC_PERSON, s.mary_, TAG_EVENTS, {0x05, 0x00, 0x75});
       s.RawField(REC_PERSON, s.mary_, TAG_EVENTS + 1,
                  ItemBytes(0, {Short(FIELD_DEATH), {0x01, 0x02}}));
       s.RawField(REC_PERSON, s.mary_, TAG_EVENTS + 2, ItemBytes(400, {Short(FIELD_BIRTH)}));
       s.RawField(REC_PERSON, s.will_, TAG_EVENTS + 1,
                  ItemBytes(0, {Short(-77), std::vector<uint8_t>(56, 0xFF), {'a', 'b'}}));
       s.RawField(REC_PERSON, s.will_, TAG_FACTS, ItemBytes(0, {Short(60), {'n', 'o', 'n', 'u'}}));
       s.RawField(REC_FAMILY, s.family_, TAG_MARRIAGE, {0x01, 0x02, 0x03, 0x04, 0x05});
       s.RawField(REC_FAMILY, s.family_, TAG_COUPLE_END, ItemBytes(2, {}));
       // Read as a little-endian 16-bit number these bytes are 32767, with nothing after them.
       s.RawField(REC_PERSON, s.john_, TAG_NOTES, {0xFF, 0x7F});
       s.RawField(REC_PERSON, s.john_, TAG_CITATIONS, {0x03, 0x00, 0xFF});
       s.RawField(REC_PERSON, s.john_, TAG_FLAGS, {0xFF, 0x7F, 0x01});
     }},
    {"ImpossibleDates",
     [](SheetRobustBase& s) {
       // The first three values are raw bit patterns that skip DateMake. The fourth goes through
       // it with 2 and 31, impossible whichever of them is the month.
       s.Event(s.mary_, FIELD_BIRTH, static_cast<DateValue>(0xFFFFFFFF), "Nowhere", "");
       s.Event(s.mary_, FIELD_DEATH, static_cast<DateValue>(0x7FFFFFFF), "Nowhere", "");
       s.Event(s.will_, FIELD_BIRTH, static_cast<DateValue>(0x80000001), "", "");
       s.Event(s.will_, FIELD_DEATH, DateMake(2, 31, 1700, 0, nullptr), "", "");
       s.Edit(REC_PERSON, s.john_, [](MemHandle rec) { RecSetLong(rec, TAG_CHANGED, -1); });
       s.Edit(REC_FAMILY, s.family_,
              [](MemHandle rec) { RecSetLong(rec, TAG_CHANGED, 0x7FFFFFFF); });
     }},
    {"LayoutTooShort",
     [](SheetRobustBase& s) {
       // Seven bytes end inside the layout header, so there is not even one entry to read.
       s.Layout({0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01});
     }},
    {"LayoutWithoutEndEntry",
     [](SheetRobustBase& s) {
       // With no end entry, only the length of the record tells a reader where to stop.
       std::vector<uint8_t> bytes =
           s.LayoutBytes(REPORT_PERSON_SHEET, 1,
                         {{1, FIELD_BIRTH, 1, 0}, {1, DEF_ID_PERSON_NOTES, 1, 0}, {5, 20, 1, 0}});
       bytes.resize(bytes.size() + 5, 0x01); // a piece of an entry, no end entry
       s.Layout(bytes);
     }},
    {"LayoutWithWildEntries",
     [](SheetRobustBase& s) {
       // Ten field numbers in six sections give 60 entries, again without an end entry. The
       // numbers include both 16-bit limits, and each also goes into the entry's last member.
       std::vector<LayoutField> wild;
       for (int16_t f : {-1, 0, 32767, -32768, 9999, 13, 20, 95, 96, 10})
         for (int16_t section : {1, 2, 3, 5, 99, -1})
           wild.push_back({section, f, 1, static_cast<int16_t>(f)});
       s.Layout(s.LayoutBytes(REPORT_FAMILY_GROUP, 1, wild));
     }},
    {"LayoutOfMostEntries",
     [](SheetRobustBase& s) {
       // As many entries as a layout can have, all checked, none of a field that exists.
       std::vector<LayoutField> many;
       // The sections go round 1, 2, 3, 5, so entry 4 is back in section 1.
       for (int32_t i = 0; i < LAYOUT_MAX_FIELDS; ++i)
         many.push_back({std::array<int16_t, 4>{1, 2, 3, 5}[i % 4], 9999, 1, 0});
       s.Layout(s.LayoutBytes(REPORT_PERSON_SHEET, 1, many));
     }},
};

TEST_P(SheetRobust, EverySheetWritesSaneOutput) {
  GetParam().spoil(*this);
  // An ASSERT that fails inside spoil only leaves the lambda or helper it stands in; this check
  // keeps the sheets from running on a half-spoiled family.
  if (HasFatalFailure()) return;
  RunAll();
}

INSTANTIATE_TEST_SUITE_P(Damaged, SheetRobust, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RobustCase>& info) {
                           return std::string(info.param.name);
                         });

// A settings block with words no dialog would store: the builders run on what they can use,
// and the dialogs open on sane choices and run or refuse.
TEST_F(SheetRobustSettings, WildTemplateWordsRunOrRefuse) {
  // As in RunAll, the name order is asked for once beforehand, so that memory the index keeps is
  // not taken for a leak.
  ASSERT_EQ(IndexRebuild(), 0);
  if (MemHandle order = IndexGetOrderedList(1, INDEX_SEX_ALL, 0)) MemFree(order);
  fs::create_directories(reports_);
  for (ReportKind kind : {REPORT_PERSON_SHEET, REPORT_FAMILY_GROUP}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    ReportJobTemplate wild = SheetJobGet(kind);
    wild.words[JOB_DEST] = 99;
    wild.words[JOB_WHO] = 42;
    wild.words[JOB_SORT] = -5;
    wild.words[JOB_SHEET_FORMAT] = 77;
    wild.words[JOB_SHEET_ROOM] = 1000;
    wild.words[JOB_LAYOUT] = -9;
    std::memset(wild.title, 'T', sizeof wild.title); // no NUL
    SheetJobPut(kind, wild);
    const uint32_t blocks = MemLiveBlocks();
    // The return codes are ignored because a build may run or refuse here; what counts is that no
    // job or memory block stays behind.
    if (kind == REPORT_PERSON_SHEET)
      SheetBuildPersonSheets(0, family_);
    else
      SheetBuildFamilyGroupSheets(0, family_);
    EXPECT_EQ(gReportJob, nullptr);
    EXPECT_EQ(MemLiveBlocks(), blocks);

    // Stored again so the dialog opens on the wild words, whatever the build has done to the
    // settings.
    SheetJobPut(kind, wild);
    const char* caption = kind == REPORT_PERSON_SHEET ? "Person Sheet" : "Family Group Sheet";
    // Set up before the dialog is shown, because the Show call returns only once the dialog has
    // closed.
    Inside(caption, [](WinHandle dlg) {
      WinTestKeyPress(VK_RETURN); // for a Save dialog
      WinSendMessage(dlg, WM_COMMAND, static_cast<WParam>(IDOK), 0);
      WinPostMessage(dlg, WM_NULL, 0, 0);
      // Runs later from the message loop, after the outer lambda has returned, so it holds its own
      // copy of dlg. Without the Cancel, a dialog that refused OK would keep the Show call waiting
      // for ever.
      WinTestCall([dlg] { // a dialog that refused stays open: close it
        if (WinIsWindow(dlg)) WinPostMessage(dlg, WM_COMMAND, static_cast<WParam>(IDCANCEL), 0);
      });
    });
    if (kind == REPORT_PERSON_SHEET)
      ShowPersonSheetDlg(family_);
    else
      ShowFamilyGroupSheetDlg(family_);
    WinTestClearInput();
    EXPECT_EQ(gReportJob, nullptr);
    EXPECT_EQ(MemLiveBlocks(), blocks);
    ReportJobTemplate kept = SheetJobGet(kind);
    EXPECT_LT(std::strlen(kept.title), sizeof kept.title);
  }

  BlankFormsSettings s{};
  s.reserved = 7;
  s.destination = 99;
  s.familyForm = 5;
  s.room = 1000;
  s.layout = -3;
  std::memset(s.title, 'B', sizeof s.title); // no NUL
  BlankFormsPut(s);
  // Taken just before the dialog opens, so it holds what the loop above left in the template, not
  // the wild words themselves.
  const ReportJobTemplate before = SheetJobGet(REPORT_PERSON_SHEET);
  const uint32_t blocks = MemLiveBlocks();
  Inside("Blank Forms", [](WinHandle dlg) {
    WinTestKeyPress(VK_RETURN);
    WinSendMessage(dlg, WM_COMMAND, static_cast<WParam>(IDOK), 0);
    WinPostMessage(dlg, WM_NULL, 0, 0);
    WinTestCall([dlg] {
      if (WinIsWindow(dlg)) WinPostMessage(dlg, WM_COMMAND, static_cast<WParam>(IDCANCEL), 0);
    });
  });
  ShowBlankFormsDlg();
  WinTestClearInput();
  EXPECT_EQ(gReportJob, nullptr);
  EXPECT_EQ(MemLiveBlocks(), blocks);
  BlankFormsSettings kept = BlankFormsGet();
  // A room of 1000 went in; what is kept must lie between 0 and SHEET_ROOM_MAX, whether the dialog
  // ran the job or was cancelled.
  EXPECT_GE(kept.room, 0);
  EXPECT_LE(kept.room, SHEET_ROOM_MAX);
  EXPECT_LT(std::strlen(kept.title), sizeof kept.title);
  // The sheet template the form borrowed is back as it was.
  ReportJobTemplate after = SheetJobGet(REPORT_PERSON_SHEET);
  // Compares the whole template byte by byte, so a change to any word or to the title shows.
  EXPECT_EQ(std::memcmp(&before, &after, sizeof before), 0);
}

} // namespace
