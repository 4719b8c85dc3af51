#pragma once
// Forward declarations of the graphics library, for headers that only pass these types along.

#include <memory>

namespace gfx {

struct Point;
struct Size;
struct Rect;
struct Pixel;
struct BitmapFormat;
struct TextAttributes;
struct DrawCall;
class Bitmap;
class Canvas;
class CairoContext;
class Color;
class ColorMatcher;
class Font;
class GraphicsContext;
class Image;
class Path;
class RecordingContext;
class TextMeasurer;

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace gfx
