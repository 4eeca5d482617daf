// The export's passes, in the order they run; each writes nothing once the export stopped.
#pragma once

void GedOutSelect();         // the work bits of the people and families written
void GedOutWriteHead();      // also selects the character conversion
void GedOutWriteIndi();      // people
void GedOutWriteSubmitter(); // the whole SUBM record, when there is a submitter
void GedOutWriteFam();       // families
void GedOutWriteNotes();     // note records (5.5) of the notes referred to
void GedOutWriteSources();   // sources cited by anything written
void GedOutWriteTrailer();
