// Smooth vertex normals for the triangle meshes of 3DS files, which store smoothing groups rather
// than normals, and the joining of the vertices that end up alike. Vertices closer than a welding
// distance of 1/10000 of the mesh's size count as one point, so the seam of a turned shape (0
// against 3e-8) smooths across. They are found through a grid of cells of that size, and the
// pairs to compare are counted before any is compared: one far vertex of a broken file stretches
// the distance until every other vertex is within reach of every other, and such a mesh is refused
// in a moment rather than smoothed for minutes.
#pragma once

#include <optional>
#include <string>

#include "platform/model_file.h"

namespace kvr {

// The most vertex pairs smoothing compares in one mesh (a fraction of a second). A ground of
// 13000 vertices compares about 80000; a cone with a thousand faces at its tip a million.
inline constexpr size_t kMaxSmoothingPairs = 50000000;

// Gives every vertex the mean of the normals of the faces that meet at its point and turn less
// than creaseDegrees away from its own face, so smooth surfaces look round while edges steeper
// than the angle stay sharp. A vertex's own face is the last triangle that uses it; a vertex of no
// triangle, or of a triangle without area, gets a zero normal. The positions must be finite.
// Returns the reason, and leaves the normals unset, when more than kMaxSmoothingPairs pairs of
// vertices lie within the welding distance of each other.
std::optional<std::string> SmoothNormals(ModelMesh& mesh, float creaseDegrees);

// Merges vertices whose position, normal and texture coordinates are all exactly equal, keeping
// the first of each in order and pointing the triangles at it.
void JoinIdenticalVertices(ModelMesh& mesh);

}  // namespace kvr
