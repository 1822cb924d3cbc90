// The shader programs every surface is drawn with (meshes, boxes, water, sky, sprites and the
// HUD). Lighting, the fog distance and the reflection vector are worked out per vertex, as the
// fixed-function pipeline the materials are written for did; the fragment shader only combines
// the texture, the reflection, the tint and the fog. Each combination of texture mode, reflection,
// alpha test and fog is its own small program, built when first needed, so a fragment runs no
// code for features its surface does not use (on a software renderer that is most of a frame).
#pragma once

#include <epoxy/gl.h>

#include <map>
#include <string>

namespace kvr {

// How the texture combines with the (lit) colour.
enum class ShaderTextureMode : GLint { None = 0, Modulate = 1, Replace = 2, Blend = 3 };
// What fog does to a fragment: nothing, mix toward the fog colour, or fade toward black (for
// additive surfaces, which would brighten the fog otherwise).
enum class ShaderFogMode : GLint { None = 0, ToColor = 1, ToBlack = 2 };

// Texture units the programs sample.
inline constexpr GLint kTextureUnit = 0;
inline constexpr GLint kCubeMapUnit = 1;
inline constexpr GLint kDetailUnit = 2;

// The detail picture is all there up to the first distance from the eye and gone beyond the second.
inline constexpr float kDetailNear = 10.0f, kDetailFar = 36.0f;

// The features a program is built with.
struct SurfaceVariant {
  ShaderTextureMode textureMode = ShaderTextureMode::None;
  bool cubeMap = false;
  bool alphaTest = false;  // drop fragments with alpha below 0.5
  ShaderFogMode fog = ShaderFogMode::None;
  bool detail = false;  // a detail picture tiled by world position, near the eye
  bool twoSided = true;  // back faces drawn too, with their own lighting (false: they are culled)

  int Key() const;
  bool operator==(const SurfaceVariant&) const = default;
};

// One built program and the locations of its uniforms (-1 where the variant does not use one).
struct SurfaceProgram {
  GLuint program = 0;
  GLint model = -1;           // mat4, object to world
  GLint viewProjection = -1;  // mat4, world to clip
  GLint normalMatrix = -1;    // mat3, object normals to world
  GLint uvTransform = -1;     // vec4: uv * xy + zw, before turning v to rows from the top
  GLint skyDepth = -1;        // int: 1 keeps every vertex inside the depth range (sky boxes)
  GLint baseColor = -1;       // vec4, the unlit colour and the alpha of lit ones
  GLint lit = -1;             // int
  GLint ambientColor = -1;    // vec3: emission + material ambient x (scene + light ambient)
  GLint diffuseColor = -1;    // vec3: material diffuse x light diffuse
  GLint lightDirection = -1;  // vec3, unit, from surfaces toward the light
  GLint cameraPosition = -1;  // vec3, world
  GLint eyePlane = -1;        // vec4: dot with a world point gives its depth in front of the eye
  GLint envColor = -1;        // vec4, what the Blend mode mixes toward
  GLint tint = -1;            // vec4, multiplies the final colour
  GLint fogColor = -1;        // vec3
  GLint fogRange = -1;        // vec2: start and end depth
  GLint detailTile = -1;      // float: world units a tile of the detail picture covers
};

class SurfacePrograms {
 public:
  SurfacePrograms() = default;
  SurfacePrograms(const SurfacePrograms&) = delete;
  SurfacePrograms& operator=(const SurfacePrograms&) = delete;

  // Builds the fullest variant, so a GL that cannot run the shaders is found at once; false with
  // the GL's log in *error.
  bool Check(std::string* error);
  // The variant's program, built on first use; nullptr only if it does not build.
  const SurfaceProgram* Get(const SurfaceVariant& variant);
  void Release();
  // Programs built and held (failed builds not counted).
  int Count() const;
  // Builds tried since this was made, failed ones too: each one is a compile a frame waits for.
  int Built() const { return built_; }

 private:
  std::map<int, SurfaceProgram> programs_;  // by SurfaceVariant::Key; 0 names a failed build
  int built_ = 0;
};

}  // namespace kvr
