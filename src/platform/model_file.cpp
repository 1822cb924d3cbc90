// 3DS models through assimp: its importer (Z-up files turned Y-up by its root node) and exporter.
#include "platform/model_file.h"

#include <assimp/Exporter.hpp>
#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <cmath>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

#include "platform/file_system.h"
#include "platform/load_error.h"
#include "platform/model_normals.h"
#include "platform/numbers.h"

namespace kvr {
namespace {

// Every 3DS file starts with its main chunk's id, 0x4D4D little-endian. Checking it first keeps
// assimp from trying its other formats' importers on a file that is not a 3DS at all.
bool StartsLike3ds(const std::string& bytes) {
  return bytes.size() >= 2 && bytes[0] == 0x4D && bytes[1] == 0x4D;
}

bool AllDigits(const std::string& text, size_t from) {
  return from < text.size() && text.find_first_not_of("0123456789", from) == std::string::npos;
}

// name without "<marker><digits>" at its end, or nullopt when it does not end so.
std::optional<std::string> WithoutNumberedSuffix(const std::string& name,
                                                 const std::string& marker) {
  const size_t at = name.rfind(marker);
  if (at == std::string::npos || !AllDigits(name, at + marker.size())) return std::nullopt;
  return name.substr(0, at);
}

// The object name of a node holding meshes. assimp's exporter stores an object "Name" as a
// hierarchy node "Name" with the object "Name_<mesh index>" under it, and its importer renames
// repeated hierarchy nodes "Name_inst_<n>". The suffix is dropped only in that arrangement, so an
// object of another tool's file keeps a name that merely ends in digits ("Wheel_2").
std::string ObjectName(const aiNode& node) {
  const std::string name = node.mName.C_Str();
  if (node.mParent == nullptr) return name;
  std::string parent = node.mParent->mName.C_Str();
  parent = WithoutNumberedSuffix(parent, "_inst_").value_or(parent);
  const std::optional<std::string> stem = WithoutNumberedSuffix(name, "_");
  return stem && *stem == parent ? parent : name;
}

// assimp's exporter stores a material "Name" as "Name_<material index>". (Material k of another
// tool's file named "..._k" loses that ending too; there is no hierarchy to tell them apart.)
std::string MaterialName(const std::string& stored, unsigned materialIndex) {
  const std::string suffix = "_" + std::to_string(materialIndex);
  if (stored.size() >= suffix.size() &&
      stored.compare(stored.size() - suffix.size(), suffix.size(), suffix) == 0) {
    return stored.substr(0, stored.size() - suffix.size());
  }
  return stored;
}

void ReadMaterial(const aiScene& scene, unsigned materialIndex, ModelMesh& mesh) {
  if (materialIndex >= scene.mNumMaterials) return;
  const aiMaterial& material = *scene.mMaterials[materialIndex];
  aiString name;
  if (material.Get(AI_MATKEY_NAME, name) == AI_SUCCESS) {
    mesh.materialName = MaterialName(name.C_Str(), materialIndex);
  }
  aiColor3D diffuse(1.0f, 1.0f, 1.0f);
  material.Get(AI_MATKEY_COLOR_DIFFUSE, diffuse);
  float opacity = 1.0f;
  material.Get(AI_MATKEY_OPACITY, opacity);
  mesh.diffuse = glm::vec4(diffuse.r, diffuse.g, diffuse.b, opacity);
  aiString texture;
  if (material.GetTexture(aiTextureType_DIFFUSE, 0, &texture) == AI_SUCCESS) {
    mesh.textureFile = texture.C_Str();
  }
}

// Throws when a vertex lies where no model of the game can reach: beyond kMaxModelCoordinate or
// not a number at all.
void CheckCoordinates(const std::string& path, const ModelMesh& mesh) {
  for (const glm::vec3& p : mesh.positions) {
    // Written so that NaN, which fails every comparison, is refused too.
    const bool sane = std::abs(p.x) <= kMaxModelCoordinate &&
                      std::abs(p.y) <= kMaxModelCoordinate && std::abs(p.z) <= kMaxModelCoordinate;
    if (!sane) {
      throw LoadError(path, 0,
                      "object \"" + LineExcerpt(mesh.name) + "\" has a vertex at (" +
                          FormatReal(p.x) + ", " + FormatReal(p.y) + ", " + FormatReal(p.z) +
                          "): coordinates must be numbers within " +
                          FormatReal(kMaxModelCoordinate) + " of the origin");
    }
  }
}

// One mesh of the scene as ours, its vertices placed by the node's transform (parents included),
// with smooth normals; empty (no indices) when it has no triangles.
ModelMesh ReadMesh(const std::string& path, const aiScene& scene, const aiMesh& from,
                   const std::string& name, const aiMatrix4x4& place) {
  ModelMesh mesh;
  mesh.name = name;
  ReadMaterial(scene, from.mMaterialIndex, mesh);
  for (unsigned f = 0; f < from.mNumFaces; ++f) {
    const aiFace& face = from.mFaces[f];
    if (face.mNumIndices != 3) continue;
    if (face.mIndices[0] >= from.mNumVertices || face.mIndices[1] >= from.mNumVertices ||
        face.mIndices[2] >= from.mNumVertices) {
      continue;
    }
    mesh.indices.insert(mesh.indices.end(), face.mIndices, face.mIndices + 3);
  }
  if (mesh.indices.empty()) return mesh;
  mesh.positions.reserve(from.mNumVertices);
  for (unsigned v = 0; v < from.mNumVertices; ++v) {
    const aiVector3D p = place * from.mVertices[v];
    mesh.positions.emplace_back(p.x, p.y, p.z);
  }
  if (from.HasTextureCoords(0)) {
    mesh.uvs.reserve(from.mNumVertices);
    for (unsigned v = 0; v < from.mNumVertices; ++v) {
      mesh.uvs.emplace_back(from.mTextureCoords[0][v].x, from.mTextureCoords[0][v].y);
    }
  }
  // Before any work that looks at where the vertices lie.
  CheckCoordinates(path, mesh);
  if (const auto why = SmoothNormals(mesh, kModelSmoothingAngle)) {
    throw LoadError(path, 0, "object \"" + LineExcerpt(mesh.name) + "\": " + *why);
  }
  JoinIdenticalVertices(mesh);
  // A face without area has no direction: its vertices face up.
  for (glm::vec3& n : mesh.normals) {
    if (n == glm::vec3(0.0f)) n = glm::vec3(0.0f, 1.0f, 0.0f);
  }
  return mesh;
}

}  // namespace

Model LoadModel(const std::string& path) {
  if (!FileSystem::Exists(path)) throw LoadError(path, 0, "model file not found");
  // Read once and decoded from memory: assimp, given the path, opens the file again and again.
  const std::string bytes = FileSystem::ReadFile(path, FileKind::Model);
  if (!StartsLike3ds(bytes)) throw LoadError(path, 0, "not a 3DS model file");

  Assimp::Importer importer;
  // Pre-transforming must not join the meshes that share a material: the game finds its parts
  // (wheels, paint) by object name.
  importer.SetPropertyBool(AI_CONFIG_PP_PTV_KEEP_HIERARCHY, true);
  // 3DS normals come from smoothing groups, and assimp's exporter puts every face into one group;
  // ReadMesh makes our own with a crease angle, which keeps the edges of boxes sharp, and joins
  // the vertices after. assimp's own steps for both search within a distance scaled to the mesh,
  // which one far vertex of a broken file turns into minutes of work; the steps kept here take
  // time in proportion to the vertices, wherever they lie. The nodes' transforms are applied here
  // too rather than by assimp's pre-transform step, which crashes on some broken node trees.
  const unsigned flags = aiProcess_ValidateDataStructure | aiProcess_Triangulate;
  const aiScene* scene = nullptr;
  try {
    scene = importer.ReadFileFromMemory(bytes.data(), bytes.size(), flags, "3ds");
  } catch (const std::exception& e) {
    throw LoadError(path, 0, std::string("cannot read 3DS model (") + e.what() + ")");
  }
  if (scene == nullptr || scene->mRootNode == nullptr) {
    throw LoadError(path, 0,
                    std::string("cannot read 3DS model (") + importer.GetErrorString() + ")");
  }

  Model model;
  // Each node with the transform of its parents, which places it in the file.
  std::vector<std::pair<const aiNode*, aiMatrix4x4>> pending{{scene->mRootNode, aiMatrix4x4()}};
  while (!pending.empty()) {
    const auto [node, parentPlace] = pending.back();
    pending.pop_back();
    const aiMatrix4x4 place = parentPlace * node->mTransformation;
    for (unsigned i = 0; i < node->mNumMeshes; ++i) {
      if (node->mMeshes[i] >= scene->mNumMeshes) continue;
      ModelMesh mesh =
          ReadMesh(path, *scene, *scene->mMeshes[node->mMeshes[i]], ObjectName(*node), place);
      if (!mesh.indices.empty()) model.meshes.push_back(std::move(mesh));
    }
    // Children go on the stack last to first, so objects come out in the file's order.
    for (unsigned c = node->mNumChildren; c-- > 0;) pending.emplace_back(node->mChildren[c], place);
  }
  if (model.meshes.empty()) throw LoadError(path, 0, "model has no triangles");
  return model;
}

namespace {

void CheckMesh(const std::string& path, const ModelMesh& mesh) {
  auto fail = [&](const std::string& why) {
    throw std::runtime_error(path + ": mesh \"" + mesh.name + "\": " + why);
  };
  if (mesh.positions.empty() || mesh.indices.empty()) fail("no triangles");
  if (mesh.indices.size() % 3 != 0) fail("index count is not a multiple of 3");
  if (mesh.positions.size() > kMaxModelMeshVertices) fail("too many vertices for 3DS");
  if (mesh.indices.size() / 3 > kMaxModelMeshVertices) fail("too many triangles for 3DS");
  if (!mesh.uvs.empty() && mesh.uvs.size() != mesh.positions.size()) {
    fail("uvs and positions differ in count");
  }
  for (uint32_t index : mesh.indices) {
    if (index >= mesh.positions.size()) fail("index " + std::to_string(index) + " out of range");
  }
}

bool SameMaterial(const ModelMesh& a, const ModelMesh& b) {
  return a.materialName == b.materialName && a.textureFile == b.textureFile &&
         a.diffuse == b.diffuse;
}

aiMaterial* MakeMaterial(const ModelMesh& mesh) {
  auto material = std::make_unique<aiMaterial>();
  const aiString name(mesh.materialName.substr(0, kMaxModelMaterialName));
  material->AddProperty(&name, AI_MATKEY_NAME);
  const aiColor3D diffuse(mesh.diffuse.r, mesh.diffuse.g, mesh.diffuse.b);
  material->AddProperty(&diffuse, 1, AI_MATKEY_COLOR_DIFFUSE);
  const float opacity = mesh.diffuse.a;
  material->AddProperty(&opacity, 1, AI_MATKEY_OPACITY);
  if (!mesh.textureFile.empty()) {
    const aiString texture(mesh.textureFile);
    material->AddProperty(&texture, AI_MATKEY_TEXTURE_DIFFUSE(0));
  }
  return material.release();
}

aiMesh* MakeMesh(const ModelMesh& mesh, unsigned materialIndex) {
  auto out = std::make_unique<aiMesh>();
  out->mPrimitiveTypes = aiPrimitiveType_TRIANGLE;
  out->mMaterialIndex = materialIndex;
  out->mNumVertices = static_cast<unsigned>(mesh.positions.size());
  out->mVertices = new aiVector3D[out->mNumVertices];
  for (unsigned v = 0; v < out->mNumVertices; ++v) {
    const glm::vec3& p = mesh.positions[v];
    out->mVertices[v] = aiVector3D(p.x, -p.z, p.y);  // game Y-up to file Z-up, exactly
  }
  if (!mesh.uvs.empty()) {
    out->mNumUVComponents[0] = 2;
    out->mTextureCoords[0] = new aiVector3D[out->mNumVertices];
    for (unsigned v = 0; v < out->mNumVertices; ++v) {
      out->mTextureCoords[0][v] = aiVector3D(mesh.uvs[v].x, mesh.uvs[v].y, 0.0f);
    }
  }
  out->mNumFaces = static_cast<unsigned>(mesh.indices.size() / 3);
  out->mFaces = new aiFace[out->mNumFaces];
  for (unsigned f = 0; f < out->mNumFaces; ++f) {
    out->mFaces[f].mNumIndices = 3;
    out->mFaces[f].mIndices =
        new unsigned[3]{mesh.indices[f * 3], mesh.indices[f * 3 + 1], mesh.indices[f * 3 + 2]};
  }
  return out.release();
}

// The model as an assimp scene in the file's axes: one node (the object) a mesh. The vertices are
// turned by hand rather than by a root node transform: assimp's exporter would store such a
// transform beside untouched vertices, where another 3DS reader does not look for it.
std::unique_ptr<aiScene> MakeScene(const Model& model) {
  auto scene = std::make_unique<aiScene>();
  scene->mRootNode = new aiNode();

  std::vector<size_t> materialOf(model.meshes.size());
  std::vector<size_t> materialOwners;  // the first mesh of each distinct material
  for (size_t m = 0; m < model.meshes.size(); ++m) {
    size_t k = 0;
    while (k < materialOwners.size() &&
           !SameMaterial(model.meshes[materialOwners[k]], model.meshes[m]))
      ++k;
    if (k == materialOwners.size()) materialOwners.push_back(m);
    materialOf[m] = k;
  }
  scene->mNumMaterials = static_cast<unsigned>(materialOwners.size());
  scene->mMaterials = new aiMaterial*[scene->mNumMaterials];
  for (size_t k = 0; k < materialOwners.size(); ++k) {
    scene->mMaterials[k] = MakeMaterial(model.meshes[materialOwners[k]]);
  }

  const auto meshCount = static_cast<unsigned>(model.meshes.size());
  scene->mNumMeshes = meshCount;
  scene->mMeshes = new aiMesh*[meshCount];
  scene->mRootNode->mNumChildren = meshCount;
  scene->mRootNode->mChildren = new aiNode*[meshCount];
  for (unsigned m = 0; m < meshCount; ++m) {
    scene->mMeshes[m] = MakeMesh(model.meshes[m], static_cast<unsigned>(materialOf[m]));
    auto* node = new aiNode(model.meshes[m].name.substr(0, kMaxModelObjectName));
    node->mParent = scene->mRootNode;
    node->mNumMeshes = 1;
    node->mMeshes = new unsigned[1]{m};
    scene->mRootNode->mChildren[m] = node;
  }
  return scene;
}

}  // namespace

void SaveModel(const std::string& path, const Model& model) {
  if (model.meshes.empty()) throw std::runtime_error(path + ": cannot save a model without meshes");
  for (const ModelMesh& mesh : model.meshes) CheckMesh(path, mesh);
  const std::unique_ptr<aiScene> scene = MakeScene(model);
  Assimp::Exporter exporter;
  const aiExportDataBlob* blob = exporter.ExportToBlob(scene.get(), "3ds");
  if (blob == nullptr || blob->data == nullptr || blob->size == 0) {
    throw std::runtime_error(path + ": cannot write 3DS model (" + exporter.GetErrorString() + ")");
  }
  FileSystem::WriteFileAtomic(path, std::string(static_cast<const char*>(blob->data), blob->size));
}

}  // namespace kvr
