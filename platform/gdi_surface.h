// The seam between the window system and drawing: a device context draws on a cairo image
// surface (a top-level window's backing store, or a bitmap), offset to the window's client
// origin and clipped to the window's visible part and, while painting, to its update region.
// Inside the platform layer only (and its own tests, which read pixels): the public headers
// keep cairo out of sight behind handles.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <span>

#include "platform/gdi.h"
#include "platform/win_types.h"

// originX/originY: where the DC's (0,0) lies on the surface. clip: rectangles in surface
// coordinates the drawing may touch (empty span: the whole surface).
GdiDC GdiCreateDCForSurface(cairo_surface_t* surface, int32_t originX, int32_t originY,
                            std::span<const GdiRect> clip);
// Points a window DC at a new place, keeping everything selected into it (a window's own DC
// follows the window when it moves or its backing surface is made anew). False for memory
// DCs and unknown handles.
bool GdiRetargetDC(GdiDC dc, cairo_surface_t* surface, int32_t originX, int32_t originY,
                   std::span<const GdiRect> clip);
// Grows whenever drawing changes the pixels of any surface: a window DC kept between messages
// is drawn on without being released, and the window system shows its pixels when this moved.
uint64_t GdiSurfaceWriteCount();

// Writes an image surface as a PNG file (path in Windows-1252); false when it cannot.
bool GdiSaveSurfacePng(cairo_surface_t* surface, const char* path);

// The bitmap's pixels (ARGB32, owned by the bitmap); null for no bitmap.
cairo_surface_t* GdiGetBitmapSurface(GdiBitmap bmp);
// A copy of a cairo image surface as a colour bitmap.
GdiBitmap GdiCreateBitmapFromSurface(cairo_surface_t* surface);
cairo_surface_t* GdiGetEnhMetaFileSurface(GdiMetafile mf); // owned by the picture
// The backing surface of a window's top-level and where the window lies on it.
cairo_surface_t* WinGetSurface(WinHandle hwnd, WinRect* windowOnSurface);
