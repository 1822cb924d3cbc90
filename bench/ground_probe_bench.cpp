// Ground probes: six cars times three vertical ray casts a frame against the ground's octree.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "scene/free_form.h"
#include "scene/hilly_ground.h"

namespace kvr {
namespace {

using test::HillyGround;

constexpr int kProbesPerFrame = 6 * 3;
constexpr int kFrames = 1024;

// Starts 3 units above random points of the ground, kProbesPerFrame for each of kFrames frames.
std::vector<glm::vec3> ProbeStarts() {
  std::mt19937 random(42);
  std::uniform_real_distribution<float> coordinate(0.0f, HillyGround::kSize);
  std::vector<glm::vec3> starts;
  for (int i = 0; i < kFrames * kProbesPerFrame; ++i) {
    const float x = coordinate(random), z = coordinate(random);
    starts.emplace_back(x, HillyGround::SurfaceHeight(x, z) + 3.0f, z);
  }
  return starts;
}

void ProbeFrames(benchmark::State& state, const TGLFreeForm& ground) {
  const std::vector<glm::vec3> starts = ProbeStarts();
  const glm::vec3 down(0.0f, -1.0f, 0.0f);
  size_t next = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    for (int probe = 0; probe < kProbesPerFrame; ++probe) {
      glm::vec3 point, normal;
      hits += ground.OctreeRayCastIntersect(starts[next], down, &point, &normal) ? 1 : 0;
      benchmark::DoNotOptimize(point);
      next = (next + 1) % starts.size();
    }
  }
  state.SetItemsProcessed(state.iterations() * kProbesPerFrame);
  state.counters["hit_rate"] =
      benchmark::Counter(static_cast<double>(hits) / (state.iterations() * kProbesPerFrame));
}

// One frame's 18 probes against the ground with its octree.
void BM_GroundProbeFrame(benchmark::State& state) {
  TGLFreeForm ground;
  ground.AddMesh(HillyGround::Mesh());
  ground.BuildOctree();
  ProbeFrames(state, ground);
}
BENCHMARK(BM_GroundProbeFrame);

// The same without an octree, testing every triangle: what the octree saves.
void BM_GroundProbeFrameEveryTriangle(benchmark::State& state) {
  TGLFreeForm ground;
  ground.AddMesh(HillyGround::Mesh());
  ProbeFrames(state, ground);
}
BENCHMARK(BM_GroundProbeFrameEveryTriangle)->Unit(benchmark::kMillisecond);

// Building the octree over the ground's triangles, as a track load does once.
void BM_GroundOctreeBuild(benchmark::State& state) {
  TGLFreeForm ground;
  ground.AddMesh(HillyGround::Mesh());
  for (auto _ : state) ground.BuildOctree();
  state.counters["triangles"] = ground.TriangleCount();
}
BENCHMARK(BM_GroundOctreeBuild)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kvr
