// The surface shader: fixed-function style lighting with one parallel light, the texture modes,
// alpha test, a cube-map reflection layer and linear fog.
#include "render/surface_program.h"

#include <vector>

namespace kvr {
namespace {

constexpr const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;

uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
uniform vec4 uUvTransform;
uniform int uSkyDepth;

out vec3 vWorldPosition;
out vec3 vNormal;
out vec2 vUv;

void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  vec2 uv = aUv * uUvTransform.xy + uUvTransform.zw;
  // Pictures are uploaded with their top row first; model uvs have v up.
  vUv = vec2(uv.x, 1.0 - uv.y);
  vec4 clip = uViewProjection * world;
  // The sky lies beyond everything: pinned just inside the far plane, never clipped by near or far.
  if (uSkyDepth != 0) clip.z = clip.w * 0.99999;
  gl_Position = clip;
}
)";

constexpr const char* kFragmentSource = R"(#version 330 core
in vec3 vWorldPosition;
in vec3 vNormal;
in vec2 vUv;

uniform vec4 uBaseColor;
uniform int uLit;
uniform vec3 uAmbientColor;
uniform vec3 uDiffuseColor;
uniform vec3 uLightDirection;
uniform int uTextureMode;
uniform vec4 uEnvColor;
uniform sampler2D uTexture;
uniform int uUseCubeMap;
uniform samplerCube uCubeMap;
uniform vec3 uCameraPosition;
uniform int uAlphaTest;
uniform int uFogMode;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec4 uTint;

out vec4 fragColor;

void main() {
  vec3 normal = normalize(vNormal);
  if (!gl_FrontFacing) normal = -normal;
  vec4 color = uBaseColor;
  if (uLit != 0) {
    color.rgb = uAmbientColor + uDiffuseColor * max(dot(normal, uLightDirection), 0.0);
  }
  if (uTextureMode != 0) {
    vec4 texel = texture(uTexture, vUv);
    if (uTextureMode == 1) {
      color *= texel;
    } else if (uTextureMode == 2) {
      color = texel;
    } else {
      color = vec4(mix(color.rgb, uEnvColor.rgb, texel.rgb), color.a * texel.a);
    }
  }
  if (uUseCubeMap != 0) {
    vec3 view = normalize(vWorldPosition - uCameraPosition);
    color.rgb *= texture(uCubeMap, reflect(view, normal)).rgb;
  }
  color *= uTint;
  if (uAlphaTest != 0 && color.a < 0.5) discard;
  if (uFogMode != 0) {
    float distanceToEye = length(vWorldPosition - uCameraPosition);
    float clear = clamp((uFogRange.y - distanceToEye) / max(uFogRange.y - uFogRange.x, 1e-4), 0.0, 1.0);
    color.rgb = uFogMode == 1 ? mix(uFogColor, color.rgb, clear) : color.rgb * clear;
  }
  fragColor = color;
}
)";

GLuint Compile(GLenum kind, const char* source, std::string* error) {
  const GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  GLint length = 0;
  glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
  std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
  glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
  *error = std::string(kind == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
  glDeleteShader(shader);
  return 0;
}

}  // namespace

bool SurfaceProgram::Build(std::string* error) {
  Release();
  const GLuint vertex = Compile(GL_VERTEX_SHADER, kVertexSource, error);
  if (vertex == 0) return false;
  const GLuint fragment = Compile(GL_FRAGMENT_SHADER, kFragmentSource, error);
  if (fragment == 0) {
    glDeleteShader(vertex);
    return false;
  }
  program_ = glCreateProgram();
  glAttachShader(program_, vertex);
  glAttachShader(program_, fragment);
  glLinkProgram(program_);
  glDeleteShader(vertex);
  glDeleteShader(fragment);
  GLint ok = GL_FALSE;
  glGetProgramiv(program_, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    GLint length = 0;
    glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program_, static_cast<GLsizei>(log.size()), nullptr, log.data());
    *error = std::string("shader link: ") + log.data();
    Release();
    return false;
  }
  const auto at = [this](const char* name) { return glGetUniformLocation(program_, name); };
  uniforms_.model = at("uModel");
  uniforms_.viewProjection = at("uViewProjection");
  uniforms_.normalMatrix = at("uNormalMatrix");
  uniforms_.uvTransform = at("uUvTransform");
  uniforms_.skyDepth = at("uSkyDepth");
  uniforms_.baseColor = at("uBaseColor");
  uniforms_.lit = at("uLit");
  uniforms_.ambientColor = at("uAmbientColor");
  uniforms_.diffuseColor = at("uDiffuseColor");
  uniforms_.lightDirection = at("uLightDirection");
  uniforms_.textureMode = at("uTextureMode");
  uniforms_.envColor = at("uEnvColor");
  uniforms_.useCubeMap = at("uUseCubeMap");
  uniforms_.cameraPosition = at("uCameraPosition");
  uniforms_.alphaTest = at("uAlphaTest");
  uniforms_.fogMode = at("uFogMode");
  uniforms_.fogColor = at("uFogColor");
  uniforms_.fogRange = at("uFogRange");
  uniforms_.tint = at("uTint");
  // The samplers read fixed units for the program's whole life.
  glUseProgram(program_);
  glUniform1i(at("uTexture"), kTextureUnit);
  glUniform1i(at("uCubeMap"), kCubeMapUnit);
  glUseProgram(0);
  return true;
}

void SurfaceProgram::Release() {
  if (program_ != 0) glDeleteProgram(program_);
  program_ = 0;
  uniforms_ = Locations();
}

}  // namespace kvr
