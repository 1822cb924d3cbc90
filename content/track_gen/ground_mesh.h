// The ground model: a regular grid of triangles over the playable square with the terrain's
// heights, and a few rings of large triangles around it out to the far hills. Its surface is what
// the cars' ground probes hit, so everything placed on the ground asks it for heights.
#pragma once

#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "platform/model_file.h"
#include "track_gen/terrain.h"

namespace kvr::content {

class GroundMesh {
 public:
  // cells: grid cells along each side of the square.
  GroundMesh(const Terrain& terrain, int cells);

  // Height of the triangles at a point of the square (clamped into it).
  float Height(glm::vec2 p) const;
  // The model, one mesh (split where the 3DS vertex limit needs it), texture coordinates laying
  // the ground picture once over the square, material and texture named `texture`.
  Model BuildModel(const std::string& texture) const;

 private:
  float VertexHeight(int i, int j) const { return heights_[static_cast<size_t>(j) * (cells_ + 1) + i]; }

  const Terrain& terrain_;
  int cells_;
  float cellSize_;
  std::vector<float> heights_;  // (cells + 1)^2 grid points, i along x
};

}  // namespace kvr::content
