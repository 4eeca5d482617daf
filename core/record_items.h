// The items of person and family records: which tag ranges hold notes, events, facts, the
// two couple events and pictures, and the operations that read and change one of them in a
// loaded record buffer. A range is filled from its first tag without gaps and every reader
// stops at its first empty slot; a setter that finds no item of its field makes one in that
// slot, and stores nothing when the range is full.
//
// Texts read into callers' buffers are ended and cut to fit: place, memo and fact texts need
// 450 bytes (ITEM_TEXT_MAX).
#pragma once

#include "core/date_value.h"
#include "core/item_block.h"
#include "platform/memory.h"

#include <cstdint>
#include <span>

// Slots of the ranges and what each holds (parts by number).
constexpr int16_t ITEM_NOTE_SLOTS = 100;   // from 200: i16 note field, i32 text record
constexpr int16_t ITEM_EVENT_SLOTS = 1500; // from 1000: i16 field, date, place, memo, citations
constexpr int16_t ITEM_FACT_SLOTS = 1000;  // from 3000: i16 field, text, citations
constexpr int16_t ITEM_IMAGE_SLOTS = 300;  // from 300 in families
constexpr int16_t ITEM_SOURCE_FIELD_SLOTS = 50; // from 1000 in sources: i16 field, text
// Couple events (slots 95 and 96): the item id is the couple status; date, place, memo,
// citations.
constexpr int16_t COUPLE_STATUS_MARRIAGE = 14;
constexpr int16_t COUPLE_STATUS_UNMARRIED = 15;

// A copy of the item in field tag with 100 spare bytes (the caller frees it); 0 when the field
// is absent or too short to be an item.
MemHandle RecGetItem(MemHandle rec, int16_t tag);
// Stores the item's used bytes as the field. 1 when the record cannot take it.
int16_t RecPutItem(MemHandle rec, int16_t tag, MemHandle item);

// Text-record number of the first note item of that field with one; 0 when none.
int32_t RecGetNoteId(MemHandle rec, int16_t noteField);
// Sets it and answers the previous number (0 for a new item).
int32_t RecSetNoteId(MemHandle rec, int16_t noteField, int32_t textId);

// The fact text ("" when the person has none), answering its length; when citations is
// given it receives a new list of the fact's citations (empty when there are none), which the
// caller frees.
int16_t RecGetFact(MemHandle rec, int16_t factField, char* out, MemHandle* citations);
// An empty text is kept as a 1-byte part; the item stays. 1 when nothing could be stored.
int16_t RecSetFact(MemHandle rec, int16_t factField, const char* text);

// Clears each given output, then fills it from the event item of that field; citations, when
// given, always receives a new list for the caller to free. Answers the item's index in the
// event range, or -1 when there is no such event.
int16_t RecGetEvent(MemHandle rec, int16_t eventField, DateEntry* date, char* place, char* memo,
                    MemHandle* citations);
// Sets the given parts (null leaves one as it is). 1 when nothing could be stored.
int16_t RecSetEvent(MemHandle rec, int16_t eventField, const DateEntry* date, const char* place,
                    const char* memo);

// Couple event which (0 slot 95, 1 slot 96), read as RecGetEvent does; answers the status. For
// slot 95 a missing item or status 0 answers Marriage when both partners are set, else 0.
int16_t FamilyRecGetCoupleEvent(MemHandle familyRec, int16_t which, DateEntry* date, char* place,
                                char* memo, MemHandle* citations);
// A copy of the couple item (a new empty one when the slot is empty) with its status; for slot
// 95 a status of 0 reads as Unmarried, or Marriage when both partners are set.
MemHandle FamilyRecLoadCoupleItem(MemHandle familyRec, int16_t which, int16_t* status);
// Stores the item with status as its id; deletes the slot when item is 0, and slot 95 also
// when the status is Unmarried while a partner is missing.
int16_t FamilyRecPutCoupleItem(MemHandle familyRec, int16_t which, int16_t status, MemHandle item);

// The tag of the item holding a field by its definition kind (events, facts by their field;
// couple statuses by the item id); 0 for other kinds or when there is none.
int16_t RecFindFieldSlot(MemHandle rec, int16_t kind, int16_t fieldId);

// Address pseudo fields: 500 the address lines, 501 phone and fax (each joined by ", " between
// non-empty texts), 502 the e-mail address and 503 the web page, for which link receives the
// link target. Both outputs are cleared first and cut to fit; other ids give "".
int16_t RecGetAddressField(MemHandle rec, int16_t pseudoField, std::span<char> text,
                           std::span<char> link);
constexpr int16_t ADDRESS_FIELD_LINES = 500;
constexpr int16_t ADDRESS_FIELD_PHONE = 501;
constexpr int16_t ADDRESS_FIELD_EMAIL = 502;
constexpr int16_t ADDRESS_FIELD_WEB = 503;

// Between a record's item range and the rows of a grid list (the list owns its row copies).
// To the list: at most count items from firstTag, stopping at the first empty slot, then a
// repaint; answers the number appended. From the list: the range firstTag..firstTag+count-1
// is replaced by the rows in order; answers the number stored.
int16_t RecItemsToList(MemHandle list, MemHandle rec, int16_t firstTag, int16_t count);
int16_t RecItemsFromList(MemHandle list, MemHandle rec, int16_t firstTag, int16_t count);
