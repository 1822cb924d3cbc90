// Vertices on the CPU side: the layout every mesh shares, model meshes turned into it, and the
// fixed shapes (box, rectangle, sky cube, water grid) the renderer draws scaled by their objects.
#pragma once

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "platform/model_file.h"

namespace kvr {

// One vertex as the GPU reads it (32 bytes). uv has v up, as models store it: (0, 0) is the
// bottom-left of a picture. The surface shader turns it to rows-from-the-top sampling.
struct Vertex {
  glm::vec3 position{0.0f};
  glm::vec3 normal{0.0f, 1.0f, 0.0f};
  glm::vec2 uv{0.0f};
};

// Triangles (every three indices) over a vertex list.
struct MeshData {
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

// A model mesh in the vertex layout. Normals that are missing (or not one a vertex) become the
// average of the faces around each vertex; missing uvs become 0. A mesh with an index out of
// range, or no triangles, gives no triangles: it is not drawn, rather than read out of bounds.
MeshData BuildModelMesh(const ModelMesh& mesh);

// A box of edge 1 centred on the origin, 24 vertices with outward face normals; each face shows
// the whole picture upright when seen from outside (the top and bottom faces with -Z as up).
MeshData UnitCube();

// The rectangle -0.5..0.5 in X and Y, facing +Z, uv 0..1 (u along +X, v along +Y).
MeshData UnitPlane();

// The six inside faces of a cube of half-edge 1 around the origin, 4 vertices and 6 indices each,
// in the order TGLCubeMapFace numbers the sides (+X, -X, +Y, -Y, +Z, -Z). Seen from the centre,
// each side picture stands upright with +Y up, and the sides meet edge to edge when the viewer
// turns; the top picture's lower edge meets the top of the -Z side, the bottom picture's upper
// edge meets the bottom of the -Z side.
MeshData SkyCube();
inline constexpr int kSkyFaceIndexCount = 6;

// Appends a rectangle as two triangles (6 vertices, no indices): centre +- halfRight +- halfUp,
// where halfRight and halfUp point to the picture's right and top. uvMin is the bottom-left
// texture coordinate (v up), uvMax the top-right.
void AppendQuad(std::vector<Vertex>* out, const glm::vec3& centre, const glm::vec3& halfRight, const glm::vec3& halfUp,
                const glm::vec2& uvMin, const glm::vec2& uvMax, const glm::vec3& normal);
inline constexpr int kQuadVertexCount = 6;

// Triangles of a grid of (cells + 1)^2 vertices numbered row by row along X, rows along Z,
// wound counter-clockwise seen from +Y.
std::vector<uint32_t> GridIndices(int cells);

}  // namespace kvr
