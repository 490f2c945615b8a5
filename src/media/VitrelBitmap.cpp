// The decoded picture every image reader hands to the sheet loader.
#include "media/VitrelBitmap.h"

// Sizes a picture's zeroed pixel buffer from its format's bytes per pixel; Other counts 0, so it
// keeps dimensions without storage.
int TVitrelBitmap::BytesPerPixel() const {
  switch (Format_) {
  case TPixelFormat::Indexed8:
    return 1;
  case TPixelFormat::Bgr24:
    return 3;
  case TPixelFormat::Other:
    return 0;
  }
  return 0;
}

void TVitrelBitmap::SetSize(TPixelFormat format, int width, int height) {
  if (width < 0 || height < 0) throw EInvalidGraphic("Invalid image size");
  Format_ = format;
  Width_ = width;
  Height_ = height;
  // RowBytes reads Format_ and Width_, so both are set first; 640x480 Bgr24 gives 1920 * 480 =
  // 921600.
  const size_t bytes = RowBytes() * static_cast<size_t>(height);
  if (bytes > kMaxPictureBytes) throw EInvalidGraphic("Image too large");
  Pixels_.assign(bytes, 0);
}
