// Frame time of the renderer at 800 x 600 offscreen on whatever GL the machine has (Mesa's
// llvmpipe on a machine without a GPU): a hilly textured ground of about 30 000 triangles, six
// car-sized meshes, 200 proxies of a tree and a race HUD, seen from behind the first car.
#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/clock.h"
#include "platform/window.h"
#include "render/renderer.h"
#include "scene/free_form.h"
#include "scene/hilly_ground.h"
#include "scene/objects.h"
#include "scene/scene.h"
#include "scene/sprites.h"
#include "scene/viewer.h"

namespace kvr {
namespace {

using test::HillyGround;

// Appends a box of the given centre and size, 12 triangles with flat normals.
void AddBox(ModelMesh* mesh, const glm::vec3& centre, const glm::vec3& size) {
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  for (const glm::vec3& n : normals) {
    // up must not be parallel to the normal, or the cross product below would be zero, so the top
    // and bottom faces use -Z.
    const glm::vec3 up = n.y != 0.0f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
    const glm::vec3 right = glm::cross(up, n);
    // Faces share no vertices, which keeps their normals flat. Counting from the mesh's present
    // size lets several boxes go into one mesh.
    const auto base = static_cast<uint32_t>(mesh->positions.size());
    for (const glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
      // The bracket is a corner of a cube reaching from -1 to 1, scaled on each axis by half the
      // size. For size (1.8, 0.6, 4.2), the +X face and c = (1, 1), it is (1, 1, -1), which gives
      // an offset of (0.9, 0.3, -2.1).
      mesh->positions.push_back(centre + 0.5f * size * (n + c.x * right + c.y * up));
      mesh->normals.push_back(n);
      mesh->uvs.emplace_back(0.5f * (c + 1.0f));
    }
    // The corners run anticlockwise seen from outside, and both triangles keep that order.
    mesh->indices.insert(mesh->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

// Appends a closed cone (top radius 0) or cylinder along Y, with smooth sides.
void AddRound(ModelMesh* mesh, const glm::vec3& base, float radius, float topRadius, float height, int segments) {
  const auto first = static_cast<uint32_t>(mesh->positions.size());
  // One column more than there are segments: the last lies on the first but carries u = 1 instead
  // of 0, so the texture does not run backwards across the seam. Eight segments make 9 columns, 18
  // vertices.
  for (int i = 0; i <= segments; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(segments);
    // The Y part tilts the normal by the slope of the side: 0 for a cylinder, 2.2 / 2.6 = 0.85
    // before normalising for the lowest cone of the tree. height must not be zero.
    const glm::vec3 out(std::cos(a), (radius - topRadius) / height, -std::sin(a));
    for (const auto& [r, y] : {std::pair(radius, 0.0f), std::pair(topRadius, height)}) {
      mesh->positions.push_back(base + glm::vec3(r * std::cos(a), y, -r * std::sin(a)));
      mesh->normals.push_back(glm::normalize(out));
      mesh->uvs.emplace_back(static_cast<float>(i) / static_cast<float>(segments), y / height);
    }
  }
  for (int i = 0; i < segments; ++i) {
    // Vertices alternate bottom and top, so a and a + 1 are one column, a + 2 and a + 3 the next.
    // With a top radius of 0 the second triangle has two corners at the tip and covers no area.
    const uint32_t a = first + 2 * static_cast<uint32_t>(i);
    mesh->indices.insert(mesh->indices.end(), {a, a + 2, a + 3, a, a + 3, a + 1});
  }
}

// A car of about 270 triangles: body, cabin and four wheels, nose along -Z.
Model CarModel() {
  ModelMesh body;
  body.materialName = "paint";
  AddBox(&body, glm::vec3(0, 0.7f, 0), glm::vec3(1.8f, 0.6f, 4.2f));
  AddBox(&body, glm::vec3(0, 1.25f, 0.3f), glm::vec3(1.5f, 0.5f, 2.0f));
  ModelMesh wheels;
  wheels.materialName = "tyre";
  for (const glm::vec2 at : {glm::vec2(-0.95f, -1.4f), glm::vec2(0.95f, -1.4f), glm::vec2(-0.95f, 1.4f),
                             glm::vec2(0.95f, 1.4f)}) {
    ModelMesh wheel;
    AddRound(&wheel, glm::vec3(0.0f), 0.4f, 0.4f, 0.3f, 16);
    // Lie the cylinder on its side, across the car.
    for (glm::vec3& p : wheel.positions) p = glm::vec3(p.y - 0.15f + at.x, p.x + 0.4f, p.z + at.y);
    for (glm::vec3& n : wheel.normals) n = glm::vec3(n.y, n.x, n.z);
    // The wheel's own indices start at 0, so they are shifted past the vertices already gathered.
    // This has to be read before the insert: a wheel has 17 * 2 = 34 vertices, so the second
    // wheel's index 0 becomes 34.
    const auto offset = static_cast<uint32_t>(wheels.positions.size());
    wheels.positions.insert(wheels.positions.end(), wheel.positions.begin(), wheel.positions.end());
    wheels.normals.insert(wheels.normals.end(), wheel.normals.begin(), wheel.normals.end());
    wheels.uvs.insert(wheels.uvs.end(), wheel.uvs.begin(), wheel.uvs.end());
    for (uint32_t index : wheel.indices) wheels.indices.push_back(index + offset);
  }
  return Model{{body, wheels}};
}

// A fir of about 110 triangles: a trunk and three cones of leaves.
Model TreeModel() {
  ModelMesh trunk;
  trunk.materialName = "bark";
  AddRound(&trunk, glm::vec3(0.0f), 0.3f, 0.25f, 2.0f, 8);
  ModelMesh leaves;
  leaves.materialName = "needles";
  // The cones start at heights 1.5, 3.1 and 4.7 with radii 2.2, 1.7 and 1.2. Each is 2.6 tall, so
  // it overlaps the next by 1 unit, and the lowest hides the trunk's top at 2.0.
  for (int i = 0; i < 3; ++i) AddRound(&leaves, glm::vec3(0, 1.5f + 1.6f * i, 0), 2.2f - 0.5f * i, 0.0f, 2.6f, 12);
  return Model{{trunk, leaves}};
}

std::shared_ptr<const Image> Noise(int size, glm::vec3 colour, float amount) {
  auto image = std::make_shared<Image>(size, size);
  // A fixed seed gives the same picture on every call and every run, so timings compare like with
  // like.
  uint32_t seed = 12345;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      seed = seed * 1664525u + 1013904223u;
      // The top byte is used because the low bits of such a generator repeat after short cycles.
      // An amount of 0.3 gives shades from 0.7 to 1.
      const float shade = 1.0f - amount * static_cast<float>(seed >> 24) / 255.0f;
      const glm::vec3 c = glm::clamp(colour * shade * 255.0f, glm::vec3(0.0f), glm::vec3(255.0f));
      image->SetPixel(x, y, glm::u8vec4(glm::u8vec3(c), 255));
    }
  }
  return image;
}

TGLMaterial* TexturedMaterial(TGLMaterialLibrary& library, const char* name, std::shared_ptr<const Image> picture) {
  TGLMaterial* material = library.Add(name);
  material->SetTextureImage(std::move(picture));
  material->SetTextureEnabled(true);
  material->SetDiffuseColor(glm::vec4(1.0f));
  return material;
}

// The race scene and its viewer, as the game would build them.
struct RaceScene {
  // The viewer's camera and the objects' library pointers lead into this scene, so a RaceScene is
  // used where it was built.
  TGLScene scene;
  TGLViewer viewer;

  RaceScene() {
    TGLMaterialLibrary& library = scene.MaterialLibrary();
    TGLSceneObject* root = scene.Objects();
    auto* sun = root->AddNewChild<TGLLightSource>();
    sun->LightStyle = TLightStyle::Parallel;
    sun->SpotDirection = glm::normalize(glm::vec3(2, 10, 2));

    for (const char* side : {"_RT", "_LF", "_UP", "_DN", "_BK", "_FR"}) {
      TGLMaterial* material = TexturedMaterial(library, side, Noise(128, glm::vec3(0.5f, 0.65f, 0.9f), 0.1f));
      // Without wrapping, filtering at a picture's border does not blend in the opposite border,
      // which would show as seams between the sky's sides.
      material->SetTextureWrap(false);
      material->SetLit(false);
    }
    auto* sky = root->AddNewChild<TGLSkyBox>();
    sky->MaterialLibrary = &library;
    sky->MatNameRight = "_RT";
    sky->MatNameLeft = "_LF";
    sky->MatNameTop = "_UP";
    sky->MatNameBottom = "_DN";
    sky->MatNameBack = "_BK";
    sky->MatNameFront = "_FR";

    TexturedMaterial(library, "grass", Noise(256, glm::vec3(0.35f, 0.55f, 0.25f), 0.3f))
        ->SetTextureScale(glm::vec2(24.0f));
    auto* ground = root->AddNewChild<TGLFreeForm>();
    ModelMesh groundMesh = HillyGround::Mesh();
    groundMesh.normals.clear();  // smooth normals made from the hills
    groundMesh.materialName = "grass";
    ground->MaterialLibrary = &library;
    ground->AddMesh(std::move(groundMesh));

    TexturedMaterial(library, "bark", Noise(64, glm::vec3(0.4f, 0.28f, 0.15f), 0.4f));
    TexturedMaterial(library, "needles", Noise(64, glm::vec3(0.15f, 0.4f, 0.15f), 0.4f));
    auto* masters = root->AddNewChild<TGLDummyCube>();
    // Hiding the parent keeps the master tree itself out of the picture, while the proxies, which
    // hang from the root, still show its mesh.
    masters->Visible = false;
    auto* tree = masters->AddNewChild<TGLFreeForm>();
    tree->MaterialLibrary = &library;
    tree->AssignModel(TreeModel());
    // Two rows of trees along the straight the cars race down, and a wood beyond.
    for (int i = 0; i < 200; ++i) {
      auto* proxy = root->AddNewChild<TGLProxyObject>();
      proxy->MasterObject = tree;
      // The first 120 trees alternate between the two sides of x = 240 with a shift of 0 to 6; the
      // other 80 form eight rows of ten. Tree 3 stands at x = 240 + 14 + 3 = 257, z = 469.5; tree
      // 135 at x = 150 + 45 = 195, z = 300 - 14 = 286.
      const float x = i < 120 ? 240.0f + (i % 2 == 0 ? -14.0f : 14.0f) + static_cast<float>(i % 7) : 150.0f + 9.0f * (i % 10);
      const float z = i < 120 ? 480.0f - 3.5f * static_cast<float>(i) : 300.0f - 14.0f * static_cast<float>((i - 120) / 10);
      proxy->SetPosition(x, HillyGround::SurfaceHeight(x, z), z);
      // Stepping by 37 degrees gives neighbours different headings without a random generator;
      // tree 10 gets 370 % 360 = 10.
      proxy->Turn(static_cast<float>(i * 37 % 360));
    }

    TGLMaterial* paint = library.Add("paint");
    paint->SetDiffuseColor(glm::vec4(0.8f, 0.1f, 0.1f, 1.0f));
    for (int side = 0; side < kCubeMapFaceCount; ++side) {
      paint->SetCubeMapFace(static_cast<TGLCubeMapFace>(side), "", Noise(64, glm::vec3(0.9f), 0.3f));
    }
    library.Add("tyre")->SetDiffuseColor(glm::vec4(0.1f, 0.1f, 0.1f, 1.0f));
    for (int i = 0; i < 6; ++i) {
      auto* car = root->AddNewChild<TGLFreeForm>();
      car->MaterialLibrary = &library;
      car->AssignModel(CarModel());
      // The cars alternate between lanes at x = 236 and 240, each 7 units further along -Z than
      // the one before, from z = 440 to 405.
      const float x = 236.0f + 4.0f * static_cast<float>(i % 2);
      const float z = 440.0f - 7.0f * static_cast<float>(i);
      car->SetPosition(x, HillyGround::SurfaceHeight(x, z), z);
    }

    TGLMaterial* hud = TexturedMaterial(library, "hud", Noise(64, glm::vec3(1.0f), 0.5f));
    hud->SetBlending(TBlendingMode::Transparency);
    hud->SetImageAlpha(TGLTextureImageAlpha::Luminance);
    hud->SetTextureMode(TGLTextureMode::Replace);
    hud->SetLit(false);
    // Both sprites share one place and differ in rotation, 0 and 30 degrees, so their overlap is
    // blended twice.
    for (int i = 0; i < 2; ++i) {
      auto* sprite = root->AddNewChild<TGLHUDSprite>();
      sprite->MaterialLibrary = &library;
      sprite->LibMaterialName = "hud";
      sprite->SetPosition(720, 520, 0);
      sprite->Width = sprite->Height = 80.0f;
      sprite->AlphaChannel = 0.5f;
      sprite->Rotation = 30.0f * static_cast<float>(i);
    }
    const char* texts[] = {"Čas: 0:01:02", "Pozice: 3/6", "Kolo: 2/3", "Nitro: 2", "Nejlepší kolo: 0:00:58"};
    for (int i = 0; i < 5; ++i) {
      auto* text = root->AddNewChild<TGLHUDText>();
      text->Text = texts[i];
      text->SetPosition(20, 20 + 28.0f * static_cast<float>(i), 0);
    }

    auto* camera = scene.Cameras()->AddNewChild<TGLCamera>();
    // Midway between the two lanes, 12 units behind the first car and 3 above the ground, looking
    // slightly downwards along the row.
    camera->SetPosition(238.0f, HillyGround::SurfaceHeight(238, 452) + 3.0f, 452.0f);
    camera->SetDirection(glm::vec3(0.0f, -0.12f, -1.0f));
    camera->DepthOfView = 300.0f;
    viewer.Camera = camera;
    viewer.Width = 800;
    viewer.Height = 600;
    viewer.FogEnabled = true;
    viewer.FogStart = 225.0f;
    // Fog is complete exactly at the camera's DepthOfView, and the background has the fog's
    // colour, so the ground fades out instead of ending in a visible cut.
    viewer.FogEnd = 300.0f;
    viewer.FogColor = viewer.BackgroundColor = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
  }
};

// A hidden window for the GL context, on SDL's offscreen driver unless told otherwise.
std::unique_ptr<Window> OpenContext(benchmark::State& state) {
  // The last argument, 0, keeps a driver already set in the environment. The call has to come
  // before the window is made, when SDL chooses its driver.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  WindowOptions options;
  options.title = "KVR render benchmark";
  // The window only lends its GL context; the race picture takes its size from the viewer, so a
  // small window is enough.
  options.width = 64;
  options.height = 64;
  try {
    return std::make_unique<Window>(options);
  } catch (const WindowError& error) {
    // Marks the benchmark as skipped with the reason. Callers must return on null before they
    // enter their timing loop.
    state.SkipWithError((std::string("no OpenGL context: ") + error.what()).c_str());
    return nullptr;
  }
}

// One frame of the race scene, read back so the time covers all the rasterising.
void BM_RenderRaceFrame(benchmark::State& state) {
  // Locals are destroyed in reverse order, so the renderer goes first and the window last, while
  // its context is still there for the renderer's GL objects.
  const std::unique_ptr<Window> window = OpenContext(state);
  if (window == nullptr) return;
  SystemClock clock;
  RaceScene race;
  TRenderer renderer(clock);
  Image picture = renderer.RenderToImage(race.scene, race.viewer);  // uploads meshes and textures
  // Saving happens before the timing loop, so asking for the picture does not change the measured
  // time.
  if (const char* path = std::getenv("KVR_BENCH_PICTURE")) SaveImagePng(path, picture);
  for (auto _ : state) {
    picture = renderer.RenderToImage(race.scene, race.viewer);
    benchmark::DoNotOptimize(picture.rgba.data());
  }
  // These figures describe the last frame alone; they are not summed over the iterations.
  state.counters["triangles"] = renderer.LastFrameStats().triangles;
  state.counters["draw_calls"] = renderer.LastFrameStats().drawCalls;
  state.counters["culled"] = renderer.LastFrameStats().culledObjects;
}
BENCHMARK(BM_RenderRaceFrame)->Unit(benchmark::kMillisecond);

// The read-back of an empty 800 x 600 frame alone, to take from the figure above.
void BM_RenderEmptyFrame(benchmark::State& state) {
  const std::unique_ptr<Window> window = OpenContext(state);
  if (window == nullptr) return;
  SystemClock clock;
  TGLScene scene;
  TGLViewer viewer;
  viewer.Camera = scene.Cameras()->AddNewChild<TGLCamera>();
  TRenderer renderer(clock);
  for (auto _ : state) {
    // This picture lives for one iteration, so freeing it is timed as well.
    Image picture = renderer.RenderToImage(scene, viewer);
    benchmark::DoNotOptimize(picture.rgba.data());
  }
}
BENCHMARK(BM_RenderEmptyFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvr
