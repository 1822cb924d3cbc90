/*
 * Turns the effect list and its settings into a catalogue, sets up an additive material for each
 * entry's sheet, and builds emitters that draw on both. The constructor does the loading and
 * checking, so later calls only look entries up. CreateEmitter copies an entry into the new
 * emitter, which then runs through OnProgress: it may spawn a particle, moves and ages its
 * sprites, and removes those whose life has run out. Emitters keep references to the manager's
 * material library and to the shared random generator, so both must outlive them.
 */
#include "fx/fx_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/random.h"
#include "platform/image.h"
#include "platform/ini_file.h"
#include "platform/load_error.h"
#include "platform/name_in_folder.h"
#include "platform/numbers.h"
#include "platform/text_file.h"
#include "scene/sprites.h"

namespace kvr {
namespace {

// An effect may leave a number out: a missing key reads as "0", and text that ParseSingle cannot
// turn into a number also gives 0 instead of an error.
float ReadSingle(const IniFile& ini, const std::string& section, const char* key) {
  return ParseSingle(ini.ReadString(section, key, "0")).value_or(0.0f);
}

// An error at the line of a key of an effect's section.
[[noreturn]] void FailAt(const IniFile& ini, const std::string& section, const char* key,
                         const std::string& reason) {
  throw LoadError(ini.Path(), ini.ValueLine(section, key),
                  "[" + LineExcerpt(section) + "] " + key + " " + reason);
}

// Particles step frame by frame through the sheet: a frame size or a frame count the sheet cannot
// hold is refused at its key, before any sprite counts with it. A frame width of 0 shows the whole
// sheet as the one frame.
void CheckFrames(const IniFile& ini, const std::string& section, const TFXEmmiterInfo& e,
                 const Image& sheet) {
  const std::string sheetSize = std::to_string(sheet.width) + " x " + std::to_string(sheet.height);
  const int side = std::min(sheet.width, sheet.height);
  if (e.FrameWidth < 0 || e.FrameWidth > side) {
    FailAt(ini, section, "FrameWidth",
           std::to_string(e.FrameWidth) + " is outside 0.." + std::to_string(side) +
               ": the sheet " + LineExcerpt(e.MatLibName) + " is " + sheetSize + " pixels");
  }
  // Counts whole frames only. A 256 x 128 sheet with FrameWidth 64 holds 4 * 2 = 8, so
  // NumOfFrames, the last index, may be 0 to 7; with FrameWidth 0 only 0 passes.
  const int frames =
      e.FrameWidth > 0 ? (sheet.width / e.FrameWidth) * (sheet.height / e.FrameWidth) : 1;
  if (e.NumOfFrames < 0 || e.NumOfFrames >= frames) {
    FailAt(ini, section, "NumOfFrames",
           std::to_string(e.NumOfFrames) + " is outside 0.." + std::to_string(frames - 1) +
               ": the sheet " + LineExcerpt(e.MatLibName) + " (" + sheetSize + ") holds " +
               std::to_string(frames) + " frames of " + std::to_string(e.FrameWidth) + " pixels");
  }
}

}  // namespace

TFXManager::TFXManager(const std::string& programFolder, TRandom& random) : random_(random) {
  const std::string folder = programFolder.empty() ? "" : programFolder + "/";
  const std::string listFile = folder + "data/FXlist.txt";
  const auto sections = TextFile::ReadLines(listFile, TextEncoding::Windows1250, FileKind::Settings);
  if (sections.empty()) throw LoadError(listFile, 0, "the list names no effect");
  if (sections.size() > 256) throw LoadError(listFile, 257, "more than 256 effects");
  const IniFile ini(folder + "data/FX.ini");
  for (const std::string& s : sections) {
    TFXEmmiterInfo e;
    e.FXName = ini.ReadString(s, "FXName", "");
    e.MatLibName = ini.ReadString(s, "MatLibName", "");
    e.NumOfFrames = ini.ReadInteger(s, "NumOfFrames", 0);
    e.FrameWidth = ini.ReadInteger(s, "FrameWidth", 0);
    e.PixelRatio = ini.ReadInteger(s, "PixelRatio", 0);
    e.TimePBirth = ReadSingle(ini, s, "TimePBirth");
    e.TimePLife = ReadSingle(ini, s, "TimePLife");
    e.TimeFadeIn = ReadSingle(ini, s, "TimeFadeIn");
    e.TimeFadeOut = ReadSingle(ini, s, "TimeFadeOut");
    e.RotationSpeed = ReadSingle(ini, s, "RotationSpeed");
    e.MoveV = {ReadSingle(ini, s, "MoveVX"), ReadSingle(ini, s, "MoveVY"),
               ReadSingle(ini, s, "MoveVZ"), 0};
    e.RndMoveV = {ReadSingle(ini, s, "RndMoveVX"), ReadSingle(ini, s, "RndMoveVY"),
                  ReadSingle(ini, s, "RndMoveVZ"), 0};
    if (const auto why = WhyNameLeavesFolder(folder + "data", e.MatLibName)) {
      FailAt(ini, s, "MatLibName", *why);
    }
    catalogue_.push_back(e);
    TGLMaterial* m = library_.Add(e.MatLibName);
    const std::string sheet = folder + "data/" + e.MatLibName;
    m->SetTextureFile(sheet);
    try {
      m->SetTextureImage(std::make_shared<Image>(LoadImage(sheet)));
    } catch (const LoadError& error) {
      throw NestedLoadError(ini.Path(), ini.ValueLine(s, "MatLibName"),
                            "[" + LineExcerpt(s) + "] MatLibName", error);
    }
    CheckFrames(ini, s, e, *m->TextureImage());
    m->SetBlending(TBlendingMode::Additive);
    m->SetTextureEnabled(true);
    m->SetImageAlpha(TGLTextureImageAlpha::Luminance);
    m->SetTextureMode(TGLTextureMode::Replace);
    m->SetTextureWrap(false);
    m->SetLit(false);
  }
}

// Runs through the whole catalogue without stopping, so a later entry overrides an earlier one of
// the same name. The fallback 0 is a valid index, because the constructor refuses an empty list.
int TFXManager::FindEffect(const std::string& name) const {
  int found = 0;
  for (size_t i = 0; i < catalogue_.size(); ++i) {
    if (catalogue_[i].FXName == name) found = static_cast<int>(i);
  }
  return found;
}

TFXEmmiter* TFXManager::CreateEmitter(const std::string& effectName, TGLSceneObject& parent,
                                      const glm::vec3& position, bool emitting) {
  auto* emitter = parent.AddChild(std::make_unique<TFXEmmiter>(
      library_, catalogue_[static_cast<size_t>(FindEffect(effectName))], random_));
  emitter->SetPosition(position);
  emitter->Emitting = emitting;
  return emitter;
}

TFXEmmiter::TFXEmmiter(TGLMaterialLibrary& library, const TFXEmmiterInfo& info, TRandom& random)
    : Info(info), library_(library), random_(random) {
  Name = "FX" + info.FXName;
  ObjectsSorting = TGLObjectsSorting::FarthestFirst;
  OnProgress = [this](double dt) { EmitterProgress(dt); };
}

void TFXEmmiter::EmitParticle(const glm::vec3& position) {
  auto* p = AddNewChild<TGLAnimatedSprite>();
  p->MaterialLibrary = &library_;
  p->LibMaterialName = Info.MatLibName;
  p->AnimationMode = TSpriteAnimationMode::BounceForward;
  p->Interval = 40;  // 25 frames a second
  p->StartFrame = 0;
  p->EndFrame = Info.NumOfFrames;
  p->CurrentFrame = 0;
  p->FrameWidth = Info.FrameWidth;
  p->FrameHeight = Info.FrameWidth;
  // A ratio of 0 or less counts as 1, which avoids a division by zero. A 64 pixel frame at a
  // PixelRatio of 32 makes a sprite 2 units wide.
  const float ratio = Info.PixelRatio > 0 ? static_cast<float>(Info.PixelRatio) : 1.0f;
  p->Width = static_cast<float>(Info.FrameWidth) / ratio;
  p->Height = p->Width;
  p->Rotation = static_cast<float>(random_.Below(360));
  // TagFloat holds the seconds left to live; EmitterProgress counts it down and deletes the
  // particle once it is below 0.
  p->TagFloat = Info.TimePLife;
  p->SetPosition(position);
}

void TFXEmmiter::EmitterProgress(double dt) {
  const float fdt = static_cast<float>(dt);
  if (Emitting) {
    BirthTimer -= fdt;
    if (BirthTimer < 0) {
      // The timer restarts at the full interval and any overshoot is dropped, so one call gives
      // birth to one particle at most, however long dt is.
      BirthTimer = Info.TimePBirth;
      EmitParticle(glm::vec3(0));
    }
  }
  for (int i = 0; i < Count(); ++i) {
    auto* p = dynamic_cast<TGLAnimatedSprite*>(Child(i));
    if (p == nullptr) continue;
    glm::vec3 position = p->Position();
    for (int axis = 0; axis < 3; ++axis) {
      const float r = static_cast<float>(random_.Uniform());
      // Subtracting 0.5 centres the random part on the steady drift: with MoveV 1 and RndMoveV 2
      // the speed on that axis lies between 0 and 2, drawn anew on each call.
      position[axis] += ((r - 0.5f) * Info.RndMoveV[axis] + Info.MoveV[axis]) * fdt;
    }
    p->SetPosition(position);
    const float r = static_cast<float>(random_.Uniform());
    p->Rotation += std::trunc(r * Info.RotationSpeed * fdt);
    p->TagFloat -= fdt;
    // The seconds left serve as the scale itself: 0.25 seconds left means a scale of 0.25 on each
    // axis.
    if (p->TagFloat < Info.TimeFadeOut) p->SetScale(p->TagFloat, p->TagFloat, p->TagFloat);
  }
  // Runs backwards, so that a deletion cannot shift a child that has not been visited yet.
  for (int i = Count() - 1; i >= 0; --i) {
    if (Child(i)->TagFloat < 0) DeleteChild(Child(i));
  }
}

}  // namespace kvr
