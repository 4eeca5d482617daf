// The navigation histories and the Recalls list, as far as the record operations reach them.
// Until the histories are built these keep nothing: there is no history to step back in.
#pragma once

#include <cstdint>

void NavPushRecall(int32_t value); // puts a person on the Recalls
void NavForgetRecall(int32_t id);  // a deleted person leaves the Recalls
void NavForgetFamily(int32_t id);  // a deleted family leaves the family history
int32_t NavFamilyBack();           // the family one step back, 0 when none
