// 3DS models as the game loads them, through our model layer. What it returns holds the promises
// the scene relies on: parallel arrays, whole triangles, indices inside the mesh, coordinates in
// range.
#include <cmath>

#include "fuzz_support.h"
#include "platform/load_error.h"
#include "platform/model_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kvr;
  const std::string path = fuzz::WriteScratchFile("tracks/fuzz.3ds", fuzz::AsText(data, size));
  Model model;
  try {
    model = LoadModel(path);
  } catch (const LoadError&) {
    return 0;
  }
  for (const ModelMesh& mesh : model.meshes) {
    fuzz::Check(mesh.normals.size() == mesh.positions.size(), "normals not one a vertex");
    fuzz::Check(mesh.uvs.empty() || mesh.uvs.size() == mesh.positions.size(),
                "uvs not one a vertex");
    fuzz::Check(mesh.indices.size() % 3 == 0, "a triangle cut short");
    for (uint32_t index : mesh.indices) {
      fuzz::Check(index < mesh.positions.size(), "an index outside the mesh");
    }
    for (const glm::vec3& p : mesh.positions) {
      for (int axis = 0; axis < 3; ++axis) {
        fuzz::Check(std::isfinite(p[axis]) && std::fabs(p[axis]) <= kMaxModelCoordinate,
                    "a vertex out of range");
      }
    }
  }
  return 0;
}
