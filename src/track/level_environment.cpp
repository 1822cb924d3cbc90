// A level's surroundings as the detail switches allow them: sky box, reflection cube map, water,
// and the animation frames of scenery objects.
#include "engine/engine.h"
#include "platform/file_system.h"
#include "platform/image.h"
#include "platform/model_file.h"
#include "platform/name_in_folder.h"
#include "track/level.h"

namespace kvr {
namespace {

// Reflection sides in cube-map order (+X, -X, +Y, -Y, +Z, -Z).
constexpr const char* kReflectionSuffixes[6] = {"_RTr.jpg", "_LFr.jpg", "_UPr.jpg",
                                                "_DNr.jpg", "_BKr.jpg", "_FRr.jpg"};

// The sky box's faces. Front and back are crossed: the picture named _FR shows on the back face
// and _BK on the front.
struct SkyFace {
  const char* file;
  const char* material;
};
constexpr SkyFace kSkyFaces[6] = {{"_RT.jpg", "_RT"}, {"_LF.jpg", "_LF"}, {"_UP.jpg", "_UP"},
                                  {"_DN.jpg", "_DN"}, {"_FR.jpg", "_BK"}, {"_BK.jpg", "_FR"}};

// A sky, reflection or water picture, or nothing. A missing one is normal (a track may leave a
// side empty); one that is there but does not decode leaves its side empty too, with a warning.
std::shared_ptr<const Image> TryLoadPicture(const TEngine& engine, const std::string& path) {
  if (!FileSystem::IsFile(path)) return nullptr;
  try {
    return std::make_shared<Image>(LoadImage(path));
  } catch (const LoadError& e) {
    engine.Warn(e.what());
    return nullptr;
  }
}

}  // namespace

std::vector<std::string> CubeMapPictureNames(const std::string& base) {
  std::vector<std::string> names;
  for (const SkyFace& face : kSkyFaces) names.push_back(base + face.file);
  for (const char* suffix : kReflectionSuffixes) names.push_back(base + suffix);
  return names;
}

void TLevel::BuildSkyBox() {
  for (const SkyFace& face : kSkyFaces) MaterialLibrary->Add(face.material);
  for (const SkyFace& face : kSkyFaces) {
    const std::string path = GamePath("tracks/" + CubeMapBase + face.file);
    if (auto picture = TryLoadPicture(OwnerEngine, path)) {
      TGLMaterial* m = MaterialLibrary->Find(face.material);
      m->SetTextureFile(path);
      m->SetTextureImage(std::move(picture));
      m->SetTextureEnabled(true);
      m->SetTextureWrap(false);
      // The sky shows its pictures as they are, unlit, unfogged and untinted.
      m->SetTextureMode(TGLTextureMode::Replace);
      m->SetDiffuseColor(glm::vec4(1));
      m->SetLit(false);
      m->SetFogged(false);
    }
  }
  SkyBox = InsertChild(0, std::make_unique<TGLSkyBox>());
  SkyBox->Name = "SkyBox";
  SkyBox->MaterialLibrary = MaterialLibrary.get();
  SkyBox->MatNameBack = "_BK";
  SkyBox->MatNameBottom = "_DN";
  SkyBox->MatNameFront = "_FR";
  SkyBox->MatNameLeft = "_LF";
  SkyBox->MatNameRight = "_RT";
  SkyBox->MatNameTop = "_UP";
}

void TLevel::LoadReflectionPictures() {
  if (reflectionsLoaded_) return;
  reflectionsLoaded_ = true;
  for (int side = 0; side < 6; ++side) {
    const std::string path = GamePath("tracks/" + CubeMapBase + kReflectionSuffixes[side]);
    reflectionPictures_[side] = TryLoadPicture(OwnerEngine, path);
  }
}

void TLevel::AddReflectionLayer(TGLMaterial& material) {
  LoadReflectionPictures();
  for (int side = 0; side < 6; ++side) {
    material.SetCubeMapFace(static_cast<TGLCubeMapFace>(side),
                            GamePath("tracks/" + CubeMapBase + kReflectionSuffixes[side]),
                            reflectionPictures_[side]);
  }
}

void TLevel::BuildCubeMapMaterial() {
  TGLMaterial* m = MaterialLibrary->Add("MATcubemap");
  m->SetBlending(TBlendingMode::Opaque);
  m->SetTextureWrap(false);
  m->SetTextureMode(TGLTextureMode::Modulate);
  AddReflectionLayer(*m);
}

void TLevel::BuildWater() {
  const TConfig& config = OwnerEngine.Config;
  if (config.AnimatedWater) {
    auto* water = AddNewChild<TGLWaterPlane>();
    water->SetPosition(kWorldSize / 2, WaterLevel, kWorldSize / 2);
    water->SetScale(2048, 2048, 2048);
    water->Resolution = 128;
    water->RainForce = 100;
    water->RainTimeInterval = 400;
    water->SimulationFrequency = 25;
    Water = water;
  } else {
    auto* plane = AddNewChild<TGLPlane>();
    // Lying flat: its face looks up.
    plane->SetDirection(glm::vec3(0, 1, 0));
    plane->SetUp(glm::vec3(1, 0, 0));
    plane->SetPosition(kWorldSize / 2, WaterLevel, kWorldSize / 2);
    plane->Width = 2048;
    plane->Height = 2048;
    plane->XTiles = 4;
    plane->YTiles = 4;
    Water = plane;
  }
  Water->Name = "Water";
  if (config.Reflections == 0) {
    TGLMaterial* m = MaterialLibrary->Add("waterMAT");
    const std::string path = GamePath("data/water.jpg");
    if (auto picture = TryLoadPicture(OwnerEngine, path)) {
      m->SetTextureFile(path);
      m->SetTextureImage(std::move(picture));
      m->SetTextureEnabled(true);
    }
    m->SetTextureScale(glm::vec2(10, 10));
    m->SetDiffuseColor(glm::vec4(WaterColor.r, WaterColor.g, WaterColor.b, 0));
    Water->MaterialLibrary = MaterialLibrary.get();
    Water->LibMaterialName = "waterMAT";
  } else if (config.Reflections == 1) {
    Water->MaterialLibrary = MaterialLibrary.get();
    Water->LibMaterialName = "MATcubemap";
    // The cube map modulates the material's colour: in the water's own colour the sea mirrors the
    // sky and stays the sea, where a white material would show the pale sky alone.
    if (TGLMaterial* m = MaterialLibrary->Find("MATcubemap")) {
      m->SetDiffuseColor(glm::vec4(WaterColor.r, WaterColor.g, WaterColor.b, 1));
    }
  }
}

void TLevel::BuildGroundDetail() {
  // The ground keeps its own single picture; the detail only lends it a fine grain up close, where
  // one pixel of that picture would cover a hand's breadth of grass.
  constexpr float kDetailTileSize = 3.0f;  // units
  TGLMaterial* ground = MaterialLibrary->Find(FileNamePart(GroundTexture));
  const std::string path = GamePath("data/GroundDetail.jpg");
  if (ground == nullptr) return;
  auto picture = TryLoadPicture(OwnerEngine, path);
  if (!picture) return;
  TGLMaterial* detail = MaterialLibrary->Add("MATgroundDetail");
  detail->SetTextureFile(path);
  detail->SetTextureImage(std::move(picture));
  detail->SetTextureEnabled(true);
  ground->SetDetail(detail, kDetailTileSize);
}

void TLevel::LoadAnimationFrames(const std::string& objectName, const std::string& materialName,
                                 TKObject& target) {
  target.DeleteChildren();
  const std::string folder = GamePath("tracks/animations/" + objectName + "/");
  const auto entries = FileSystem::ListFolder(folder);
  for (int n = 0; n <= 99; ++n) {
    // Exactly Name + n + ".3DS": case-sensitive, upper-case extension.
    const std::string wanted = objectName + std::to_string(n) + ".3DS";
    for (const std::string& entry : entries) {
      if (entry != wanted) continue;
      // A frame that is a link out of the tracks folder is refused as a named model would be.
      if (const auto why = WhyNameLeavesFolder(GamePath("tracks"), "animations/" + objectName + "/" + entry)) {
        throw LoadError(folder + entry, 0, *why);
      }
      auto* frame = target.AddNewChild<TGLFreeForm>();
      frame->Name = objectName + std::to_string(n);
      frame->AssignModel(LoadModel(folder + entry));
      frame->MaterialLibrary = MaterialLibrary.get();
      frame->LibMaterialName = materialName;
    }
  }
}

}  // namespace kvr
