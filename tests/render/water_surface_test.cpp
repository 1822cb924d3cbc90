// The water plane's waves: a function of Time alone, moving once per simulation step, still when
// not animated, and within the height bound used for culling.
#include "render/water_surface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace kvr {
namespace {

// A 64 x 64 lake of 32 x 32 cells with frequent strong rain.
struct Lake {
  TGLWaterPlane water;

  Lake() {
    water.Width = 64.0f;
    water.Height = 64.0f;
    water.Resolution = 32;
    water.RainForce = 5000.0f;
    water.RainTimeInterval = 300;
    water.SimulationFrequency = 25.0f;
  }
  // The lake at a time in seconds.
  const TGLWaterPlane& At(double time) {
    water.Time = time;
    return water;
  }
};

float LargestHeightDifference(const WaterSurface& a, const WaterSurface& b) {
  float largest = 0.0f;
  for (int j = 0; j <= a.Cells(); ++j) {
    for (int i = 0; i <= a.Cells(); ++i) largest = std::max(largest, std::abs(a.HeightAt(i, j) - b.HeightAt(i, j)));
  }
  return largest;
}

TEST(WaterSurface, TheSameTimeGivesTheSameSurfaceHoweverItWasReached) {
  Lake lake;
  WaterSurface stepped;
  for (double t = 0.0; t <= 7.0; t += 0.04) stepped.Update(lake.At(t));
  stepped.Update(lake.At(7.0));
  WaterSurface jumped;
  jumped.Update(lake.At(7.0));
  EXPECT_EQ(LargestHeightDifference(stepped, jumped), 0.0f);
  EXPECT_EQ(stepped.Mesh().vertices.size(), 33u * 33u);
  EXPECT_EQ(stepped.Mesh().indices.size(), 32u * 32u * 6u);
}

TEST(WaterSurface, MovesOncePerSimulationStepAndStaysWithinItsBound) {
  Lake lake;
  WaterSurface surface;
  EXPECT_TRUE(surface.Update(lake.At(2.0)));
  EXPECT_FALSE(surface.Update(lake.At(2.039)));  // still the same 25 Hz step
  WaterSurface later;
  later.Update(lake.At(2.6));
  EXPECT_GT(LargestHeightDifference(surface, later), 0.01f);

  const float bound = WaterSurface::HeightBound(lake.water);
  for (double t : {0.5, 3.3, 11.0, 400.25}) {
    WaterSurface s;
    s.Update(lake.At(t));
    for (const Vertex& v : s.Mesh().vertices) {
      ASSERT_LE(std::abs(v.position.y), bound) << "at " << t << " s";
      ASSERT_GT(v.normal.y, 0.5f);
    }
  }
}

TEST(WaterSurface, AStillPlaneIsFlat) {
  Lake lake;
  lake.water.Animated = false;
  WaterSurface surface;
  surface.Update(lake.At(5.0));
  for (const Vertex& v : surface.Mesh().vertices) {
    ASSERT_EQ(v.position.y, 0.0f);
    ASSERT_EQ(v.normal, glm::vec3(0, 1, 0));
  }
  EXPECT_EQ(WaterSurface::HeightBound(lake.water), 0.0f);
}

}  // namespace
}  // namespace kvr
