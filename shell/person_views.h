// Person views: the stored choices of what the family card shows of each person.
#pragma once

#include "core/services/card.h" // gFirstViewId, ViewGetIdAt
