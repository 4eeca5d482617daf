// The previous result lists, loaded and stored with the family file. Defined by
// tools/prev_lists.
#pragma once

void PrevListInit();
void PrevListStoreAll();
