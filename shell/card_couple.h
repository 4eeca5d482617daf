// The couple shown on the family card; the record model's link questions fill it, so it is
// defined with the card services they reach.
#pragma once

#include "core/services/card.h"
