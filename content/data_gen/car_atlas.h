// Where things lie in a car's two textures: the body atlas (sides, top, ends and colour swatches
// for the small parts) and the wheel picture (tread, rim face, inner face). The model builder
// points texture coordinates into these areas; the painter fills them.
#pragma once

#include "common/mesh_builder.h"
#include "data_gen/car_shape.h"
#include "platform/image.h"

namespace kvr::content {

// A rectangle of picture pixels, y from the top.
struct PixelBox {
  float x0, y0, x1, y1;
  float Width() const { return x1 - x0; }
  float Height() const { return y1 - y0; }
};

inline constexpr int kBodyTextureSize = 512;
inline constexpr PixelBox kRightSide{0, 0, 512, 128};
inline constexpr PixelBox kLeftSide{0, 128, 512, 256};
inline constexpr PixelBox kTopView{0, 256, 256, 512};
inline constexpr PixelBox kBackView{256, 256, 384, 384};
inline constexpr PixelBox kFrontView{384, 256, 512, 384};
inline constexpr PixelBox kUnderside{448, 448, 512, 512};

// Plain colours for the small parts (cages, bars, mirrors, wings, lamps).
enum class Swatch { DarkMetal, Chrome, Rubber, Lamp, Accent, Paint, Seat, RedLamp };
inline constexpr int kSwatchCount = 8;
PixelBox SwatchBox(Swatch swatch);
// The middle of the swatch, well inside it so filtering never reaches its neighbours.
UvRect SwatchUv(Swatch swatch);

inline constexpr int kWheelTextureSize = 256;
inline constexpr PixelBox kTread{0, 0, 128, 128};
inline constexpr PixelBox kRimFace{128, 0, 256, 128};
inline constexpr PixelBox kInnerFace{0, 128, 128, 256};

UvRect ToUv(const PixelBox& box, int size);

// The box projection of the body shell onto the atlas: the car's outline box from the shape.
BoxUvMap BodyUvMap(const CarShape& shape);

Image PaintBodyTexture(const CarShape& shape);
Image PaintWheelTexture(const CarShape& shape);

}  // namespace kvr::content
