// The Trash's side of a drop from the family card: whether it has room, putting a dropped
// person or family into it (unlinking it as the drop says), and its rows dragged back out.
#pragma once

#include <cstdint>

constexpr int16_t TRASH_CAPACITY = 200;

int16_t TrashIsFull();
// kind 1 a family and a child of it (the child is unlinked), 2 a person and a family it is a
// partner of, 3 a person and the family it is a child of, 4 a person and a family just
// deleted. Unless Ctrl is held (kind 4 always), the link is undone first. With test set only
// answers; 1 accepted, 0 refused (a full Trash).
int16_t TrashAddDropped(int32_t record, int32_t link, int16_t kind, int16_t test);
int16_t TrashRemoveAt(int16_t index); // the new count
void TrashGetAt(int16_t index, int32_t* person, int32_t* family);
int16_t TrashCount();
