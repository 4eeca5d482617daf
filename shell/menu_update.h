// Menu items that follow the family card (partners' names, presets, views).
#pragma once

#include "core/services/card.h" // MenuUpdateForCard
