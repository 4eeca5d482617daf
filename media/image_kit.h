// Every picture the program shows, prints, copies or converts goes through one small object,
// KitImage, over the imaging kit (ImageMagick's Magick++, kept inside image_kit.cpp): loading
// the picture formats of the program's Open dialog, painting or printing a source rectangle
// scaled into a destination, JPEG saves, the clipboard; and the picture operations built on
// it (a file's size, the visible part saved for the web, conversion to JPEG).
#pragma once

#include "core/path.h"
#include "platform/gdi.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

// The kit's error codes.
constexpr int16_t KIT_OK = 1;
constexpr int16_t KIT_NO_MEMORY = -1, KIT_NO_BITMAP = -2, KIT_CANT_WRITE = -5,
                  KIT_FILE_NOT_PRESENT = -6, KIT_CANT_READ = -7, KIT_BAD_NAME = -8,
                  KIT_BAD_FORMAT = -9, KIT_NOT_FOUND = -10;

// The kit's bitmap as the program sees it. Invariant: allocated == (bitmap != 0).
struct KitDescriptor {
  int32_t width = 0, height = 0; // as stored in the file, before any turn
  int32_t allocated = 0;
  int32_t orientation = 1; // 4 and 8: turned a quarter, so shown width and height swap
  int32_t saveFlag = 0;
  GdiBitmap bitmap = 0; // the picture as shown (already turned upright)
};

struct KitImage {
  WinRect scratch{};
  GdiPalette palette = 0;
  KitDescriptor d;
};

void ImageKitInit(KitImage& image);
void ImageKitDestroy(KitImage& image);
void ImageKitFree(KitImage& image);
int16_t ImageKitIsLoaded(const KitImage& image);
// 1 when loaded; else the error box has been shown and 0 (the object then holds nothing).
int16_t ImageKitLoad(KitImage& image, const char* path);
int16_t ImageKitSave(KitImage& image, const char* path); // a JPEG file
int16_t ImageKitSaveRect(KitImage& image, const char* path, int32_t left, int32_t top,
                         int32_t width, int32_t height);
int32_t ImageKitGetWidth(const KitImage& image); // as shown
int32_t ImageKitGetHeight(const KitImage& image);
void ImageKitPaint(KitImage& image, GdiDC dc, const WinRect& source, const WinRect& dest,
                   const WinRect& clip);
void ImageKitPaintAll(KitImage& image, GdiDC dc, const WinRect& clip);
void ImageKitPrint(KitImage& image, GdiDC printer, const WinRect& source, const WinRect& dest);
void ImageKitCopy(KitImage& image, WinHandle window);
int16_t ImageKitRealizePalette(KitImage& image, WinHandle window);
const char* ImageKitErrorName(int16_t code);

// The operations built on KitImage.
int16_t ImagesGetImageSize(PathSpec& spec, int32_t* width, int32_t* height); // 0, or 1
// Saves the part of the picture at path that a picture window of view size viewW x viewH at
// zoom percent and scroll (x, y) shows, as a JPEG file; a picture no window has shown (zoom
// below 25) is saved whole. 1 when the picture cannot be loaded, else 0.
int16_t ImagesSaveVisiblePart(const char* path, int32_t viewW, int32_t viewH, int32_t zoom,
                              int32_t scrollX, int32_t scrollY, PathSpec& target);
int16_t ImagesConvertToJpeg(PathSpec& target, PathSpec& source);
int16_t ImagesIsWebExtension(const char* extension);

// Tests: the bitmap limits past which a picture is scaled down on load (0: the layer's).
void ImageKitTestSetLimits(int32_t maxSide, int64_t maxPixels);
// Tests: the error boxes are counted and their last text kept instead of shown.
void ImageKitTestQuietBoxes(bool quiet);
int32_t ImageKitTestBoxCount();
const std::string& ImageKitTestLastBox(); // "caption|text"
