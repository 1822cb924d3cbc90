// Particle effects: the effect catalogue (data/FXlist.txt, data/FX.ini) with its sprite sheets,
// and emitters whose particles are camera-facing animated sprites (nitro flames, tyre smoke).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "scene/material.h"
#include "scene/objects.h"

namespace kvr {

class TRandom;

// One effect.
struct TFXEmmiterInfo {
  std::string FXName;      // the name callers ask for
  std::string MatLibName;  // sprite sheet under data/, also the material's name
  int32_t NumOfFrames = 0;  // last frame index (frames 0 .. NumOfFrames)
  int32_t FrameWidth = 0;   // pixels of one square frame
  int32_t PixelRatio = 0;   // pixels per scene unit
  float TimePBirth = 0;     // seconds between particles of a self-emitting emitter
  float TimePLife = 0;      // seconds a particle lives
  float TimeFadeIn = 0;     // read, not used
  float TimeFadeOut = 0;    // remaining life below which a particle shrinks
  float RotationSpeed = 0;  // largest random spin, degrees per second
  glm::vec4 MoveV{0};       // drift, units per second
  glm::vec4 RndMoveV{0};    // width of the random drift per axis
};

class TFXEmmiter;

class TFXManager {
 public:
  // Reads the catalogue and loads the sheets under programFolder. Throws LoadError when the list
  // is missing, names no effect or more than 256, a sheet's name leads outside data/, a sheet is
  // missing, or a frame width or frame count does not fit in its sheet.
  TFXManager(const std::string& programFolder, TRandom& random);

  // Index of the last effect named so; 0 when none is.
  int FindEffect(const std::string& name) const;
  // A new emitter as the last child of parent at position (in the parent's frame).
  TFXEmmiter* CreateEmitter(const std::string& effectName, TGLSceneObject& parent,
                            const glm::vec3& position, bool emitting);

  const std::vector<TFXEmmiterInfo>& Catalogue() const { return catalogue_; }
  TGLMaterialLibrary& MaterialLibrary() { return library_; }

 private:
  TGLMaterialLibrary library_;
  std::vector<TFXEmmiterInfo> catalogue_;
  TRandom& random_;
};

// Owns its live particles as children, drawn farthest first.
class TFXEmmiter : public TGLDummyCube {
 public:
  TFXEmmiter(TGLMaterialLibrary& library, const TFXEmmiterInfo& info, TRandom& random);

  // One particle at position, in the emitter's frame.
  void EmitParticle(const glm::vec3& position);
  // Per frame: self-emission while Emitting, drift, spin, shrink and death of the particles.
  void EmitterProgress(double dt);

  TFXEmmiterInfo Info;
  float BirthTimer = 0;
  bool Emitting = false;

 private:
  TGLMaterialLibrary& library_;
  TRandom& random_;
};

}  // namespace kvr
