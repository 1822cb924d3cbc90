// Model meshes in the GPU vertex layout and the fixed shapes: box, rectangle, sky cube, grids.
#include "render/geometry.h"

#include <array>

namespace kvr {
namespace {

// Appends a square face as two triangles: corner = centre + (2s - 1) * halfRight + (2v - 1) * halfUp
// for (s, v) in (0, 0), (1, 0), (1, 1), (0, 1), counter-clockwise seen from where right and up
// look as named.
void AddFace(MeshData* data, const glm::vec3& centre, const glm::vec3& halfRight, const glm::vec3& halfUp,
             const glm::vec3& normal) {
  const auto base = static_cast<uint32_t>(data->vertices.size());
  const std::array<glm::vec2, 4> corners = {glm::vec2(0, 0), glm::vec2(1, 0), glm::vec2(1, 1), glm::vec2(0, 1)};
  for (const glm::vec2& c : corners) {
    Vertex v;
    v.position = centre + (2.0f * c.x - 1.0f) * halfRight + (2.0f * c.y - 1.0f) * halfUp;
    v.normal = normal;
    v.uv = c;
    data->vertices.push_back(v);
  }
  data->indices.insert(data->indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Face directions of a box side: outward normal and the picture's up; right follows.
struct Side {
  glm::vec3 normal;
  glm::vec3 up;
};

// In TGLCubeMapFace order.
constexpr std::array<Side, 6> kSides = {{
    {{1, 0, 0}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 1, 0}},
    {{0, 1, 0}, {0, 0, -1}},
    {{0, -1, 0}, {0, 0, 1}},
    {{0, 0, 1}, {0, 1, 0}},
    {{0, 0, -1}, {0, 1, 0}},
}};

}  // namespace

MeshData BuildModelMesh(const ModelMesh& mesh) {
  MeshData data;
  const size_t count = mesh.positions.size();
  if (mesh.indices.size() < 3) return data;
  for (uint32_t index : mesh.indices) {
    if (index >= count) return data;
  }
  data.vertices.resize(count);
  const bool hasNormals = mesh.normals.size() == count;
  const bool hasUvs = mesh.uvs.size() == count;
  for (size_t i = 0; i < count; ++i) {
    data.vertices[i].position = mesh.positions[i];
    data.vertices[i].normal = hasNormals ? mesh.normals[i] : glm::vec3(0.0f);
    data.vertices[i].uv = hasUvs ? mesh.uvs[i] : glm::vec2(0.0f);
  }
  const size_t triangleIndices = mesh.indices.size() / 3 * 3;
  data.indices.assign(mesh.indices.begin(), mesh.indices.begin() + static_cast<std::ptrdiff_t>(triangleIndices));
  if (!hasNormals) {
    // Area-weighted face normals summed at the corners.
    for (size_t t = 0; t < triangleIndices; t += 3) {
      Vertex& a = data.vertices[data.indices[t]];
      Vertex& b = data.vertices[data.indices[t + 1]];
      Vertex& c = data.vertices[data.indices[t + 2]];
      const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
      a.normal += face;
      b.normal += face;
      c.normal += face;
    }
    for (Vertex& v : data.vertices) {
      const float length = glm::length(v.normal);
      v.normal = length > 0.0f ? v.normal / length : glm::vec3(0.0f, 1.0f, 0.0f);
    }
  }
  return data;
}

MeshData UnitCube() {
  MeshData data;
  for (const Side& side : kSides) {
    // Seen from outside (looking along -normal), right = up x normal.
    const glm::vec3 right = glm::cross(side.up, side.normal);
    AddFace(&data, 0.5f * side.normal, 0.5f * right, 0.5f * side.up, side.normal);
  }
  return data;
}

MeshData UnitPlane() {
  MeshData data;
  AddFace(&data, glm::vec3(0.0f), glm::vec3(0.5f, 0.0f, 0.0f), glm::vec3(0.0f, 0.5f, 0.0f), glm::vec3(0, 0, 1));
  return data;
}

MeshData SkyCube() {
  MeshData data;
  for (const Side& side : kSides) {
    // Seen from the centre (looking along +normal), right = normal x up. The sky's top and bottom
    // take their up from the -Z side they continue: the top picture's up points to +Z.
    const glm::vec3 up = side.normal.y != 0.0f ? -side.up : side.up;
    const glm::vec3 right = glm::cross(side.normal, up);
    AddFace(&data, side.normal, right, up, -side.normal);
  }
  return data;
}

void AppendQuad(std::vector<Vertex>* out, const glm::vec3& centre, const glm::vec3& halfRight, const glm::vec3& halfUp,
                const glm::vec2& uvMin, const glm::vec2& uvMax, const glm::vec3& normal) {
  const Vertex corners[4] = {
      {centre - halfRight - halfUp, normal, uvMin},
      {centre + halfRight - halfUp, normal, glm::vec2(uvMax.x, uvMin.y)},
      {centre + halfRight + halfUp, normal, uvMax},
      {centre - halfRight + halfUp, normal, glm::vec2(uvMin.x, uvMax.y)},
  };
  for (int i : {0, 1, 2, 0, 2, 3}) out->push_back(corners[i]);
}

std::vector<uint32_t> GridIndices(int cells) {
  std::vector<uint32_t> indices;
  if (cells <= 0) return indices;
  indices.reserve(static_cast<size_t>(cells) * cells * 6);
  const auto vertex = [cells](int i, int j) { return static_cast<uint32_t>(j * (cells + 1) + i); };
  for (int j = 0; j < cells; ++j) {
    for (int i = 0; i < cells; ++i) {
      indices.insert(indices.end(), {vertex(i, j), vertex(i, j + 1), vertex(i + 1, j)});
      indices.insert(indices.end(), {vertex(i + 1, j), vertex(i, j + 1), vertex(i + 1, j + 1)});
    }
  }
  return indices;
}

}  // namespace kvr
