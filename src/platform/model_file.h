// 3DS model files as triangle meshes in the game's Y-up world axes.
#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace kvr {

// One object of a model with one material. positions, normals and uvs run in parallel (one entry
// a vertex); every three indices make a triangle, counter-clockwise seen from the front.
struct ModelMesh {
  std::string name;          // object name, at most kMaxModelObjectName characters in a file
  std::string materialName;  // at most kMaxModelMaterialName characters in a file
  std::string textureFile;   // diffuse texture's file name as stored ("Tarvina.jpg"), "" if none
  glm::vec4 diffuse{1.0f, 1.0f, 1.0f, 1.0f};  // material diffuse colour, 0..1; alpha is opacity
  std::vector<glm::vec3> positions;           // game units, Y up
  std::vector<glm::vec3> normals;             // unit length
  std::vector<glm::vec2> uvs;                 // texture coordinates (u right, v up), may be empty
  std::vector<uint32_t> indices;              // triangles
};

struct Model {
  std::vector<ModelMesh> meshes;
};

// The 3DS format's limits on names. SaveModel cuts longer names to these lengths, so a model
// saved and loaded again carries the first 10 (object) or 16 (material) characters of each name.
// (assimp's exporter adds "_<index>" to each name in the file, which LoadModel takes off again;
// assimp itself reads the longer names fine, other 3DS readers may cut them.)
inline constexpr size_t kMaxModelObjectName = 10;
inline constexpr size_t kMaxModelMaterialName = 16;
// 3DS counts vertices and faces of an object in 16 bits.
inline constexpr size_t kMaxModelMeshVertices = 65535;

// Normals are made on loading, as 3DS stores smoothing groups rather than normals: smooth across
// edges flatter than this, sharp across steeper ones, so a box keeps flat faces.
inline constexpr float kModelSmoothingAngle = 60.0f;  // degrees

// No vertex of a model lies farther than this from its origin on any axis, in file units. The
// world is 512 units across and a ground reaches a few thousand; a vertex beyond is a broken file.
inline constexpr float kMaxModelCoordinate = 1.0e6f;

// Reads a 3DS file. A file is Z-up, as modelling tools write it: file (x, y, z) becomes game
// (x, z, -y). Objects come back one mesh for each object and material, in the file's order, named
// as the file's keyframer node list names them (a file without that list gets assimp's names
// "3DSMesh_<n>"). Throws LoadError(path, 0, reason) when the file is missing, is not a 3DS file,
// cannot be read, holds no triangles, or has a vertex that is not a number or lies beyond
// kMaxModelCoordinate (checked before any work on the mesh); a broken file never crashes the
// loader.
Model LoadModel(const std::string& path);

// Writes a 3DS file (game (x, y, z) stored as file (x, -z, y)); normals are not stored. The file
// is written under a temporary name and renamed. Throws std::runtime_error naming the path when
// a mesh is malformed (no triangles, an index out of range, uvs not one a vertex, more than
// kMaxModelMeshVertices vertices or triangles) or the file cannot be written. Meshes with equal
// materials (name, texture and colour) share one material in the file.
void SaveModel(const std::string& path, const Model& model);

}  // namespace kvr
