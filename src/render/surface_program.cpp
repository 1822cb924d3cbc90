// The surface shaders: fixed-function style per-vertex lighting with one parallel light, the
// texture modes, alpha test, cube-map reflections and linear fog by eye depth, one program per
// combination of features.
#include "render/surface_program.h"

#include <vector>

namespace kvr {
namespace {

// Turns a set of surface features into a linked GL program with its uniform locations. Defines
// writes the variant as preprocessor lines, Compile puts them in front of the shared vertex or
// fragment text, Build links the two, and Get keeps the result in programs_ under the variant's
// Key. The #if blocks of both texts must agree, since what the vertex stage puts out under a
// switch the fragment stage takes in under the same one. A build that fails in Get is kept as
// program 0 and not tried again until Release. Building and releasing need a current GL context.
constexpr const char* kVertexSource = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
uniform int uSkyDepth;
uniform vec4 uBaseColor;
uniform int uLit;
uniform vec3 uAmbientColor;
uniform vec3 uDiffuseColor;
uniform vec3 uLightDirection;
uniform vec3 uCameraPosition;
uniform vec4 uEyePlane;

out vec4 vFrontColor;
#if TWO_SIDED
out vec4 vBackColor;
#endif
out vec2 vUv;
#if CUBE_MAP
out vec3 vReflection;
#endif
#if FOG
uniform vec2 uFogRange;
// How clear of fog the vertex is, before clamping: linear in the eye depth, so it is interpolated
// over the triangle as the depth would be and clamped for each fragment.
out float vFogClear;
#endif
#if DETAIL
uniform float uDetailTile;
out vec2 vDetailUv;
out float vDetailDepth;
#endif

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vec3 normal = normalize(uNormalMatrix * aNormal);
  if (uLit != 0) {
    float facing = dot(normal, uLightDirection);
    vFrontColor = vec4(uAmbientColor + uDiffuseColor * max(facing, 0.0), uBaseColor.a);
#if TWO_SIDED
    // Back faces (seen only on two-sided surfaces) are lit as facing the other way.
    vBackColor = vec4(uAmbientColor + uDiffuseColor * max(-facing, 0.0), uBaseColor.a);
#endif
  } else {
    vFrontColor = uBaseColor;
#if TWO_SIDED
    vBackColor = uBaseColor;
#endif
  }
  vec2 uv = aUv * uUvTransform.xy + uUvTransform.zw;
  // Pictures are uploaded with their top row first; model uvs have v up.
  vUv = vec2(uv.x, 1.0 - uv.y);
#if CUBE_MAP
  vReflection = reflect(world.xyz - uCameraPosition, normal);
#endif
#if FOG
  vFogClear = (uFogRange.y - dot(uEyePlane, world)) / max(uFogRange.y - uFogRange.x, 1e-4);
#endif
#if DETAIL
  vDetailUv = world.xz / uDetailTile;
  // The depth is linear over a triangle, the fade is not: it is worked out for each fragment.
  vDetailDepth = dot(uEyePlane, world);
#endif
  vec4 clip = uViewProjection * world;
  // The sky lies beyond everything: pinned just inside the far plane, never clipped by near or far.
  if (uSkyDepth != 0) clip.z = clip.w * 0.99999;
  gl_Position = clip;
}
)";

// TEXTURE_MODE and FOG are compared with the plain numbers of ShaderTextureMode and ShaderFogMode,
// so the enums and these tests must change together. The tint comes before the alpha test and so
// counts in it: alpha 0.8 under a tint alpha of 0.5 gives 0.4 and is dropped. Fog comes last and
// leaves alpha alone; with a range of 10 to 50, a depth of 20 is (50 - 20) / 40 = 0.75 clear. A
// detail texel of 0.5 leaves the colour unchanged because of the doubling.
constexpr const char* kFragmentSource = R"(
in vec4 vFrontColor;
#if TWO_SIDED
in vec4 vBackColor;
#endif
in vec2 vUv;
#if CUBE_MAP
in vec3 vReflection;
uniform samplerCube uCubeMap;
#endif
#if FOG
in float vFogClear;
uniform vec3 uFogColor;
#endif
#if DETAIL
in vec2 vDetailUv;
in float vDetailDepth;
uniform sampler2D uDetail;
#endif
uniform sampler2D uTexture;
uniform vec4 uEnvColor;
uniform vec4 uTint;

out vec4 fragColor;

void main() {
#if TWO_SIDED
  vec4 color = gl_FrontFacing ? vFrontColor : vBackColor;
#else
  // Back faces are culled: every fragment is a front one.
  vec4 color = vFrontColor;
#endif
#if TEXTURE_MODE == 1
  color *= texture(uTexture, vUv);
#elif TEXTURE_MODE == 2
  color = texture(uTexture, vUv);
#elif TEXTURE_MODE == 3
  vec4 texel = texture(uTexture, vUv);
  color = vec4(mix(color.rgb, uEnvColor.rgb, texel.rgb), color.a * texel.a);
#endif
#if DETAIL
  // Sampled everywhere, without a branch: a software renderer runs both sides of a branch for a
  // block of pixels anyway, and explicit slopes make it choose the mipmap level pixel by pixel
  // where the implicit ones choose it once for each 2 x 2 quad (the same level, as the slopes are
  // the quad's). Beyond the far distance the share is 0 and the colour stays as it is.
  float detailShare = 1.0 - smoothstep(DETAIL_NEAR, DETAIL_FAR, vDetailDepth);
  color.rgb *= mix(vec3(1.0), 2.0 * texture(uDetail, vDetailUv).rgb, detailShare);
#endif
#if CUBE_MAP
  color.rgb *= texture(uCubeMap, vReflection).rgb;
#endif
  color *= uTint;
#if ALPHA_TEST
  if (color.a < 0.5) discard;
#endif
#if FOG
  float clear = clamp(vFogClear, 0.0, 1.0);
#if FOG == 1
  color.rgb = mix(uFogColor, color.rgb, clear);
#else
  color.rgb *= clear;
#endif
#endif
  fragColor = color;
}
)";

// The #version line has to come before any other GLSL, which is why this text goes first and the
// shader bodies carry none. Switches that are off are written as 0 rather than left out, so each
// #if finds a defined name.
std::string Defines(const SurfaceVariant& variant) {
  return "#version 330 core\n#define TEXTURE_MODE " + std::to_string(static_cast<int>(variant.textureMode)) +
         "\n#define CUBE_MAP " + std::to_string(variant.cubeMap ? 1 : 0) + "\n#define ALPHA_TEST " +
         std::to_string(variant.alphaTest ? 1 : 0) + "\n#define FOG " + std::to_string(static_cast<int>(variant.fog)) +
         "\n#define DETAIL " + std::to_string(variant.detail ? 1 : 0) + "\n#define TWO_SIDED " +
         std::to_string(variant.twoSided ? 1 : 0) + "\n#define DETAIL_NEAR " +
         std::to_string(kDetailNear) + "\n#define DETAIL_FAR " + std::to_string(kDetailFar) + "\n";
}

std::string ShaderLog(GLuint object, bool program) {
  GLint length = 0;
  if (program) {
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  } else {
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  }
  // At least one zero byte, so that an empty log still reads as an empty C string.
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  if (program) {
    glGetProgramInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
  } else {
    glGetShaderInfoLog(object, static_cast<GLsizei>(log.size()), nullptr, log.data());
  }
  return log.data();
}

GLuint Compile(GLenum kind, const std::string& defines, const char* body, std::string* error) {
  const GLuint shader = glCreateShader(kind);
  const char* parts[] = {defines.c_str(), body};
  // GL joins the two strings into one source; the null lengths mean that both end at their
  // terminating zero.
  glShaderSource(shader, 2, parts, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  *error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + ShaderLog(shader, false);
  // The log is read before this, as the shader's name means nothing once it is deleted.
  glDeleteShader(shader);
  return 0;
}

// Builds one variant; program 0 with the log in *error when it fails.
SurfaceProgram Build(const SurfaceVariant& variant, std::string* error) {
  SurfaceProgram built;
  const std::string defines = Defines(variant);
  const GLuint vertex = Compile(GL_VERTEX_SHADER, defines, kVertexSource, error);
  if (vertex == 0) return built;
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, defines, kFragmentSource, error);
  if (fragment == 0) {
    glDeleteShader(vertex);
    return built;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vertex);
  glAttachShader(program, fragment);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion here and go when the program does, so neither a
  // good link nor a failed one leaves them behind.
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    *error = "shader link: " + ShaderLog(program, true);
    glDeleteProgram(program);
    return built;
  }
  // Set only after a good link, so a nonzero program tells callers that the build is complete.
  built.program = program;
  // GL answers -1 for a uniform the linked program does not use, and setting location -1 does
  // nothing, so callers and the sampler lines below need not ask which features are on.
  const auto at = [program](const char* name) { return glGetUniformLocation(program, name); };
  built.model = at("uModel");
  built.viewProjection = at("uViewProjection");
  built.normalMatrix = at("uNormalMatrix");
  built.uvTransform = at("uUvTransform");
  built.skyDepth = at("uSkyDepth");
  built.baseColor = at("uBaseColor");
  built.lit = at("uLit");
  built.ambientColor = at("uAmbientColor");
  built.diffuseColor = at("uDiffuseColor");
  built.lightDirection = at("uLightDirection");
  built.cameraPosition = at("uCameraPosition");
  built.eyePlane = at("uEyePlane");
  built.envColor = at("uEnvColor");
  built.tint = at("uTint");
  built.fogColor = at("uFogColor");
  built.fogRange = at("uFogRange");
  built.detailTile = at("uDetailTile");
  // The samplers read fixed units for the program's whole life.
  glUseProgram(program);
  glUniform1i(at("uTexture"), kTextureUnit);
  glUniform1i(at("uCubeMap"), kCubeMapUnit);
  glUniform1i(at("uDetail"), kDetailUnit);
  // The program bound before the build is not put back: after a Get that builds, the caller must
  // bind the one it wants.
  glUseProgram(0);
  return built;
}

}  // namespace

// Packs the features into separate bits: texture mode in 0 and 1, cube map 2, alpha test 3, fog 4
// and 5, detail 6, two-sided 7. Modulate with alpha test, ToColor fog and two sides is 1 + 8 + 16
// + 128 = 153. A fifth texture mode would spill into the cube map's bit and make two variants
// share a program.
int SurfaceVariant::Key() const {
  return static_cast<int>(textureMode) | (cubeMap ? 4 : 0) | (alphaTest ? 8 : 0) | (static_cast<int>(fog) << 4) |
         (detail ? 64 : 0) | (twoSided ? 128 : 0);
}

bool SurfacePrograms::Check(std::string* error) {
  SurfaceVariant fullest;
  fullest.textureMode = ShaderTextureMode::Blend;
  fullest.cubeMap = true;
  fullest.alphaTest = true;
  fullest.fog = ShaderFogMode::ToColor;
  fullest.detail = true;
  fullest.twoSided = true;
  SurfaceProgram built = Build(fullest, error);
  if (built.program == 0) return false;
  // Kept under its key, so a later Get of this same variant finds it ready.
  programs_[fullest.Key()] = built;
  return true;
}

const SurfaceProgram* SurfacePrograms::Get(const SurfaceVariant& variant) {
  auto it = programs_.find(variant.Key());
  if (it == programs_.end()) {
    std::string error;
    ++built_;
    it = programs_.emplace(variant.Key(), Build(variant, &error)).first;
  }
  // The map's nodes do not move when others are added, so the pointer stays good until Release.
  return it->second.program != 0 ? &it->second : nullptr;
}

int SurfacePrograms::Count() const {
  int built = 0;
  for (const auto& [key, program] : programs_) built += program.program != 0 ? 1 : 0;
  return built;
}

void SurfacePrograms::Release() {
  for (auto& [key, built] : programs_) {
    if (built.program != 0) glDeleteProgram(built.program);
  }
  // This forgets failed builds as well, so Get may try them again, and it ends the life of the
  // pointers Get handed out. built_ keeps its total.
  programs_.clear();
}

}  // namespace kvr
