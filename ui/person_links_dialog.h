// The partners of a family shown in two dialog controls.
#pragma once

#include <cstdint>

// Shows the partners' full names in two dialog controls; answers the number of partners.
// separate: each control its partner, a missing partner's control disabled; otherwise a lone
// wife in the first control, else the husband and "& " with the wife in the second.
int16_t FamilyPartnersToDlg(uint32_t dialog, int32_t familyId, int16_t husbandItem,
                            int16_t wifeItem, int16_t separate);
