// Cursors of the program's resources read into pixels.
#include "platform/win.h"
#include "platform/win_cursor.h"
#include "resources/resource_ids.h"

#include <gtest/gtest.h>

TEST(WinCursorResource, TheColumnEdgeCursorReadsWithItsHotSpotAndMasks) {
  WinCursor c = WinLoadCursorResource(IDC_CURSOR_SEP);
  ASSERT_NE(c, 0u);
  EXPECT_EQ(WinLoadCursorResource(IDC_CURSOR_SEP), c); // made once
  const WinCursorImage* image = WinGetCursorImage(c);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 32);
  EXPECT_EQ(image->height, 32);
  EXPECT_EQ(image->hotX, 15);
  EXPECT_EQ(image->hotY, 15);
  auto at = [&](int x, int y) { return image->pixels[static_cast<size_t>(y) * 32 + x]; };
  EXPECT_EQ(at(0, 0), CURSOR_CLEAR);
  EXPECT_EQ(at(14, 15), CURSOR_BLACK); // the left bar
  EXPECT_EQ(at(15, 15), CURSOR_WHITE); // between the bars
  EXPECT_EQ(at(5, 15), CURSOR_BLACK);  // the left arrow's tip
  EXPECT_EQ(at(4, 15), CURSOR_WHITE);  // its outline
  EXPECT_EQ(WinGetCursorImage(IDC_ARROW), nullptr);
  EXPECT_EQ(WinLoadCursorResource(9999), 0u);
  // Set like any other cursor.
  WinCursor old = WinSetCursor(c);
  EXPECT_EQ(WinGetCursor(), c);
  WinSetCursor(old);
}
