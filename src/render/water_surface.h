// The moving surface of a water plane: a grid in the plane's local XZ whose heights are a
// closed-form function of the plane's Time, so a given Time always looks the same and a jump in
// time costs no more than a step. Plain arithmetic, no GL.
//
// The waves, in grid cells (the plane's size divided by Resolution):
//   - three long swells crossing at different angles, always running while the plane is Animated,
//     their speed growing with Elastic;
//   - rain: a drop falls every RainTimeInterval ms at a spot picked by hashing the drop's number,
//     and sends out a ring that travels at 0.4 x Elastic cells a second. Its height grows with the
//     square root of RainForce and dies away by Viscosity once per simulation step
//     (SimulationFrequency steps a second), and as the ring spreads.
// Time is taken in whole simulation steps, so the surface changes SimulationFrequency times a second
// and the renderer uploads it no more often than that.
#pragma once

#include <cstdint>

#include "render/geometry.h"
#include "scene/objects.h"

namespace kvr {

class WaterSurface {
 public:
  // Brings the grid to the plane's parameters and Time. Returns true when the vertices changed.
  // A still plane (Animated false) is flat.
  bool Update(const TGLWaterPlane& plane);
  // (cells + 1)^2 vertices row by row along X, rows along Z; uv 0..1 across the plane.
  const MeshData& Mesh() const { return mesh_; }
  // Whether the last Update changed the number of vertices (the GPU copy must be made anew).
  bool GridChanged() const { return gridChanged_; }
  // Height of the surface above the plane at grid vertex (i, j), local units.
  float HeightAt(int i, int j) const;
  int Cells() const { return cells_; }

  // How far the waves of such a plane may reach above or below it, local units (for culling).
  static float HeightBound(const TGLWaterPlane& plane);

 private:
  void BuildGrid(int cells, float width, float depth);
  void ComputeHeights(const TGLWaterPlane& plane, double seconds);
  void AddRain(const TGLWaterPlane& plane, double seconds, float cellsPerSecond);
  void ComputeNormals();

  MeshData mesh_;
  std::vector<float> heights_;  // grid cells, one a vertex
  int cells_ = 0;
  float width_ = 0.0f;  // local X extent of the grid
  float depth_ = 0.0f;  // local Z extent
  bool gridChanged_ = false;
  // What the current heights were computed from.
  bool computed_ = false;
  bool animated_ = false;
  int64_t step_ = 0;
  float rainForce_ = 0.0f;
  int rainInterval_ = 0;
  float frequency_ = 0.0f;
  float viscosity_ = 0.0f;
  float elastic_ = 0.0f;
};

}  // namespace kvr
