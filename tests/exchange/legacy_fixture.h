// A DOS-edition family set written by the tests byte by byte from its layouts: the settings
// (RCX), people (PDB), families (FDB), note blocks (NDB) and the note index (NDX).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace legacy_fixture {

// Entries are in field order, so an index into this table is the field number Offset takes. The 19
// widths add up to 559, which is where the 4-byte tail of note and spouse numbers begins.
inline const int kPersonWidths[] = {26, 41, 17, 2,  8,  61, 8, 61, 8, 61,
                                    8,  61, 61, 61, 61, 4,  4, 4,  2};
inline const int kFamilyWidths[] = {4, 4, 8, 61, 2, 8, 101, 41, 2};

// Offset of field n in a record of the given widths (later fields are 4 bytes each).
template <size_t N> int Offset(const int (&widths)[N], int field) {
  int at = 0;
  for (int i = 0; i < field; ++i)
    at += i < static_cast<int>(N) ? widths[i] : 4;
  return at;
}

// Stores the low byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01. It
// overwrites bytes in place and never grows b, so at + 4 must lie within the buffer.
inline void PutU32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<char>(v >> (8 * i));
}
inline void PutU16(std::string& b, size_t at, uint16_t v) {
  b[at] = static_cast<char>(v);
  b[at + 1] = static_cast<char>(v >> 8);
}
// Copies only the text, with no terminator and no width check. The zero-filled record supplies the
// ending zero, so keep text shorter than its field; a longer one spills into the next field.
inline void PutText(std::string& b, size_t at, const std::string& text) {
  std::memcpy(b.data() + at, text.data(), text.size());
}

// Takes 8 bytes when written (4 + 2 + 2), matching the date widths in both tables.
struct Date {
  uint32_t day = 0;
  uint16_t flags = 0;
  uint16_t source = 0;
};
inline void PutDate(std::string& b, size_t at, Date d) {
  PutU32(b, at, d.day);
  PutU16(b, at + 4, d.flags);
  PutU16(b, at + 6, d.source);
}

struct Person {
  std::string last, first, suffix, sex = "M", state = "A";
  Date dates[4];
  std::string places[4], facts[3];
  uint32_t parents = 0, changed = 0;
  uint32_t notes[3] = {};
  std::vector<uint32_t> spouses;
};

struct Family {
  uint32_t husband = 0, wife = 0;
  Date date, end;
  std::string place, status, address, phone, state = "A";
  uint32_t pictures = 0;
  std::vector<uint32_t> children; // DOS child links: id, bit 25 direct, bits 28-30 status
};

struct Set {
  std::string title = "Smith Family";
  uint16_t format = 5;
  uint32_t home = 0;
  int16_t citeSource = 0;
  std::string options = std::string(4, '\0');
  std::string text, childStatus[7];
  std::string userEvent[3], userFact1[3], userFact2[3], userNote1[2], userNote2[2];
  std::string folders[3];
  std::vector<Person> people;                           // person n at n - 1
  std::vector<Family> families;                         // family n at n - 1
  std::map<uint32_t, uint32_t> index;                   // note -> first block
  std::vector<std::pair<uint32_t, std::string>> blocks; // block n at n - 1: next, text
  std::string names[5] = {"SMITH.RCX", "SMITH.PDB", "SMITH.FDB", "SMITH.NDB", "SMITH.NDX"};
  std::map<int, std::string> bytesOf; // file i written as these bytes instead

  // A note of the given text in blocks of 99 characters, each with the closing character
  // that the reader drops.
  void Note(uint32_t n, const std::string& text) {
    // Block numbers start at 1, so the block about to be appended is size() + 1. Calling this
    // again for the same note repoints the index and leaves the earlier blocks in place.
    index[n] = static_cast<uint32_t>(blocks.size() + 1);
    // The at == 0 test gives an empty note one block holding just the closing character.
    for (size_t at = 0; at < text.size() || at == 0; at += 99) {
      bool last = at + 99 >= text.size();
      // size() is read before the block is added, so the following block is size() + 2; 0 ends the
      // chain. With no earlier blocks, 250 characters give blocks 1, 2 and 3 with next values 2, 3
      // and 0.
      blocks.emplace_back(last ? 0 : static_cast<uint32_t>(blocks.size() + 2),
                          text.substr(at, 99) + "~");
      if (last) break;
    }
  }

  std::string Rcx() const {
    std::string b(25 + 1576, '\0');
    // Cutting at 24 leaves a zero in the 25-byte title area, ahead of the settings that start at
    // o.
    PutText(b, 0, title.substr(0, 24));
    const size_t o = 25;
    PutU16(b, o, format);
    PutText(b, o + 2, options);
    PutU32(b, o + 317, home);
    PutU16(b, o + 325, static_cast<uint16_t>(citeSource));
    PutText(b, o + 526, text);
    for (int k = 0; k < 7; ++k)
      PutText(b, o + 725 + 16 * k, childStatus[k]);
    const std::string* u[3] = {userEvent, userFact1, userFact2};
    // Rows are the kinds in u and columns are the three strings of each. The columns are not
    // adjacent in the file: the first two of each kind sit together, while the third ones follow
    // from 942 on.
    const int at[3][3] = {{837, 850, 942}, {856, 869, 947}, {875, 888, 952}};
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        PutText(b, o + at[i][j], u[i][j]);
    PutText(b, o + 894, userNote1[0]);
    PutText(b, o + 957, userNote1[1]);
    PutText(b, o + 907, userNote2[0]);
    PutText(b, o + 962, userNote2[1]);
    for (int k = 0; k < 3; ++k)
      PutText(b, o + 971 + 100 * k, folders[k]);
    return b;
  }

  std::string Pdb() const {
    std::string b(160, 'H');
    for (const Person& p : people) {
      std::string r(675, '\0');
      auto at = [](int f) { return static_cast<size_t>(Offset(kPersonWidths, f)); };
      PutText(r, at(0), p.last);
      PutText(r, at(1), p.first);
      PutText(r, at(2), p.suffix);
      PutText(r, at(3), p.sex);
      for (int i = 0; i < 4; ++i) {
        // Dates and places alternate, so pair i uses fields 4 + 2i and 5 + 2i; pair 2 lands at
        // offsets 224 and 232.
        PutDate(r, at(4 + 2 * i), p.dates[i]);
        PutText(r, at(5 + 2 * i), p.places[i]);
      }
      for (int i = 0; i < 3; ++i)
        PutText(r, at(12 + i), p.facts[i]);
      PutU32(r, at(15), p.parents);
      // Field 16 is skipped and stays zero.
      PutU32(r, at(17), p.changed);
      PutText(r, at(18), p.state);
      for (int i = 0; i < 3; ++i)
        PutU32(r, at(19 + i), p.notes[i]);
      // Spouses start at offset 571, so a 675-byte record has room for 26.
      for (size_t i = 0; i < p.spouses.size(); ++i)
        PutU32(r, at(22 + static_cast<int>(i)), p.spouses[i]);
      b += r;
    }
    return b;
  }

  std::string Fdb() const {
    std::string b(160, 'H');
    for (const Family& f : families) {
      std::string r(315, '\0');
      auto at = [](int n) { return static_cast<size_t>(Offset(kFamilyWidths, n)); };
      PutU32(r, at(0), f.husband);
      PutU32(r, at(1), f.wife);
      PutDate(r, at(2), f.date);
      PutText(r, at(3), f.place);
      PutText(r, at(4), f.status);
      PutDate(r, at(5), f.end);
      PutText(r, at(6), f.address);
      PutText(r, at(7), f.phone);
      PutText(r, at(8), f.state);
      PutU32(r, at(9), f.pictures);
      // Children start at offset 235, so a 315-byte record has room for 20.
      for (size_t i = 0; i < f.children.size(); ++i)
        PutU32(r, at(10 + static_cast<int>(i)), f.children[i]);
      b += r;
    }
    return b;
  }

  std::string Ndb() const {
    std::string b(160, 'H');
    for (const auto& [next, text] : blocks) {
      std::string r(105, '\0');
      PutU32(r, 0, next);
      // Blocks made by Note hold at most 100 characters, leaving a zero at the end; the cut keeps
      // longer blocks added directly within the record.
      PutText(r, 4, text.substr(0, 101));
      b += r;
    }
    return b;
  }

  std::string Ndx() const {
    uint32_t last = index.empty() ? 0 : index.rbegin()->first;
    // The slot position is the note number itself, including an unused slot 0, and gaps stay zero.
    // A lone note 3 gives 16 bytes with its block number at offset 12.
    std::string b(4 * (last + 1), '\0');
    for (const auto& [n, first] : index)
      PutU32(b, 4 * n, first);
    return b;
  }

  // Writes the five files into folder; an empty name leaves that file out.
  void Write(const std::string& folder) const {
    std::string bytes[5] = {Rcx(), Pdb(), Fdb(), Ndb(), Ndx()};
    for (int i = 0; i < 5; ++i) {
      if (names[i].empty()) continue;
      // Replacement bytes use the same file order as names and are written whole, so a test can
      // supply contents the builders would not produce.
      if (bytesOf.count(i)) bytes[i] = bytesOf.at(i);
      FILE* f = std::fopen((folder + "/" + names[i]).c_str(), "wb");
      std::fwrite(bytes[i].data(), 1, bytes[i].size(), f);
      std::fclose(f);
    }
  }
};

} // namespace legacy_fixture
