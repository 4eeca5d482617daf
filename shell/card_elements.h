// The family card's element table, which lives from a family file's open to its close.
#pragma once

void CardCreateElements();
void CardFreeElements();
