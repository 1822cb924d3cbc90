// The one shader program every surface is drawn with (meshes, boxes, water, sky, sprites and the
// HUD), and the locations of its uniforms, looked up once.
#pragma once

#include <epoxy/gl.h>

#include <string>

namespace kvr {

// How the texture combines with the (lit) colour; the values the shader tests.
enum class ShaderTextureMode : GLint { None = 0, Modulate = 1, Replace = 2, Blend = 3 };
// What fog does to a fragment: nothing, mix toward the fog colour, or fade toward black (for
// additive surfaces, which would brighten the fog otherwise).
enum class ShaderFogMode : GLint { None = 0, ToColor = 1, ToBlack = 2 };

// Texture units the program samples.
inline constexpr GLint kTextureUnit = 0;
inline constexpr GLint kCubeMapUnit = 1;

class SurfaceProgram {
 public:
  // Compiles and links; false with the GL's log in *error when that fails.
  bool Build(std::string* error);
  void Release();
  void Use() const { glUseProgram(program_); }

  // Uniform locations (-1 when the linker dropped one).
  struct Locations {
    GLint model = -1;          // mat4, object to world
    GLint viewProjection = -1;  // mat4, world to clip
    GLint normalMatrix = -1;    // mat3, object normals to world
    GLint uvTransform = -1;     // vec4: uv * xy + zw, before turning v to rows from the top
    GLint skyDepth = -1;        // int: 1 keeps every vertex inside the depth range (sky boxes)
    GLint baseColor = -1;       // vec4, the unlit colour and the alpha of lit ones
    GLint lit = -1;             // int
    GLint ambientColor = -1;    // vec3: emission + material ambient x (scene + light ambient)
    GLint diffuseColor = -1;    // vec3: material diffuse x light diffuse
    GLint lightDirection = -1;  // vec3, unit, from surfaces toward the light
    GLint textureMode = -1;     // int, ShaderTextureMode
    GLint envColor = -1;        // vec4, what the Blend mode mixes toward
    GLint useCubeMap = -1;      // int
    GLint cameraPosition = -1;  // vec3, world
    GLint alphaTest = -1;       // int: drop fragments with alpha below 0.5
    GLint fogMode = -1;         // int, ShaderFogMode
    GLint fogColor = -1;        // vec3
    GLint fogRange = -1;        // vec2: start and end distance
    GLint tint = -1;            // vec4, multiplies the final colour
  };
  const Locations& Uniforms() const { return uniforms_; }

 private:
  GLuint program_ = 0;
  Locations uniforms_;
};

}  // namespace kvr
