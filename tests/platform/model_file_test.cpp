// ModelFile: 3DS models saved and loaded again, the file's Z-up axes, names, and broken files.
#include "platform/model_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/load_error.h"
#include "support/temp_dir.h"

namespace kvr {
namespace {

constexpr float kEpsilon = 1e-5f;

bool Near(glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < kEpsilon; }

// A 2 x 2 x 2 box around the origin, 4 vertices a face so that every face has its own normal,
// triangles counter-clockwise seen from outside.
ModelMesh Cube() {
  ModelMesh cube;
  cube.name = "BodyPaint";
  cube.materialName = "Red lacquer";
  cube.diffuse = glm::vec4(0.75f, 0.25f, 0.5f, 0.5f);
  for (int axis = 0; axis < 3; ++axis) {
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 normal(0.0f);
      normal[axis] = side;
      const int a1 = (axis + 1) % 3;
      const int a2 = (axis + 2) % 3;
      const auto first = static_cast<uint32_t>(cube.positions.size());
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (const auto& corner : corners) {
        glm::vec3 p = normal;
        p[a1] = corner[0];
        p[a2] = corner[1];
        cube.positions.push_back(p);
        cube.normals.push_back(normal);
      }
      // (a1, a2) turning counter-clockwise faces +axis; the other side runs the other way round.
      if (side > 0) {
        cube.indices.insert(cube.indices.end(),
                            {first, first + 1, first + 2, first, first + 2, first + 3});
      } else {
        cube.indices.insert(cube.indices.end(),
                            {first, first + 2, first + 1, first, first + 3, first + 2});
      }
    }
  }
  return cube;
}

// A textured quad lying flat on the ground (normal +Y), two triangles.
ModelMesh Quad() {
  ModelMesh quad;
  quad.name = "Ground";
  quad.materialName = "Grass";
  quad.textureFile = "Tarvina.jpg";
  quad.positions = {{-2, 0, 2}, {2, 0, 2}, {2, 0, -2}, {-2, 0, -2}};
  quad.normals = {{0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}};
  quad.uvs = {{0, 0}, {0.25f, 0}, {0.25f, 0.75f}, {0, 0.75f}};
  quad.indices = {0, 1, 2, 0, 2, 3};
  return quad;
}

// The distinct positions of a mesh, sorted, so that two meshes compare as sets.
std::vector<glm::vec3> PositionSet(const ModelMesh& mesh) {
  std::vector<glm::vec3> set;
  for (const glm::vec3& p : mesh.positions) {
    if (std::none_of(set.begin(), set.end(), [&](glm::vec3 q) { return Near(p, q); }))
      set.push_back(p);
  }
  std::sort(set.begin(), set.end(), [](glm::vec3 a, glm::vec3 b) {
    return std::tie(a.x, a.y, a.z) < std::tie(b.x, b.y, b.z);
  });
  return set;
}

// Face normal of triangle t from its winding (counter-clockwise is the front).
glm::vec3 WindingNormal(const ModelMesh& mesh, size_t t) {
  const glm::vec3& a = mesh.positions[mesh.indices[t * 3]];
  const glm::vec3& b = mesh.positions[mesh.indices[t * 3 + 1]];
  const glm::vec3& c = mesh.positions[mesh.indices[t * 3 + 2]];
  return glm::normalize(glm::cross(b - a, c - a));
}

// --- Raw 3DS chunks, read without assimp: main 4D4D > editor 3D3D > object 4000 (name first) >
// triangle mesh 4100 > vertex list 4110 (16-bit count, then x y z floats).

uint32_t ReadLe(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i)
    value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

std::vector<glm::vec3> RawFileVertices(const std::string& bytes) {
  std::vector<glm::vec3> vertices;
  // Walks the chunks inside [begin, end); containers are entered, everything else skipped.
  auto walk = [&](auto&& self, size_t begin, size_t end) -> void {
    while (begin + 6 <= end) {
      const uint32_t id = ReadLe(bytes, begin, 2);
      const uint32_t length = ReadLe(bytes, begin + 2, 4);
      if (length < 6 || begin + length > end) return;
      size_t inside = begin + 6;
      if (id == 0x4000) inside = bytes.find('\0', inside) + 1;
      if (id == 0x4D4D || id == 0x3D3D || id == 0x4000 || id == 0x4100) {
        self(self, inside, begin + length);
      } else if (id == 0x4110) {
        const uint32_t count = ReadLe(bytes, inside, 2);
        for (uint32_t v = 0; v < count; ++v) {
          float xyz[3];
          std::memcpy(xyz, bytes.data() + inside + 2 + v * 12, 12);
          vertices.emplace_back(xyz[0], xyz[1], xyz[2]);
        }
      }
      begin += length;
    }
  };
  walk(walk, 0, bytes.size());
  return vertices;
}

void AppendLe(std::string& out, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out += static_cast<char>(value >> (8 * i) & 0xFF);
}

std::string Chunk(uint16_t id, const std::string& content) {
  std::string chunk;
  AppendLe(chunk, id, 2);
  AppendLe(chunk, static_cast<uint32_t>(content.size() + 6), 4);
  return chunk + content;
}

// A 3DS file as a modelling tool writes it: one object with vertices in the file's Z-up axes and
// the given faces (three 16-bit indices and a 16-bit flag word each), no materials, and the
// keyframer's node list naming the object.
std::string HandMade3ds(const std::string& objectName, const std::vector<glm::vec3>& vertices,
                        const std::vector<uint16_t>& faceIndices) {
  std::string vertexList;
  AppendLe(vertexList, static_cast<uint32_t>(vertices.size()), 2);
  for (const glm::vec3& v : vertices) vertexList.append(reinterpret_cast<const char*>(&v), 12);
  std::string faceList;
  AppendLe(faceList, static_cast<uint32_t>(faceIndices.size() / 3), 2);
  for (size_t f = 0; f + 2 < faceIndices.size(); f += 3) {
    for (int k = 0; k < 3; ++k) AppendLe(faceList, faceIndices[f + k], 2);
    AppendLe(faceList, 0, 2);
  }
  const std::string name = objectName + std::string(1, '\0');
  const std::string mesh = Chunk(0x4100, Chunk(0x4110, vertexList) + Chunk(0x4120, faceList));
  std::string nodeHeader = name;
  AppendLe(nodeHeader, 0, 4);       // two flag words
  AppendLe(nodeHeader, 0xFFFF, 2);  // no parent
  const std::string keyframer = Chunk(0xB000, Chunk(0xB002, Chunk(0xB010, nodeHeader)));
  std::string version;
  AppendLe(version, 3, 4);
  return Chunk(0x4D4D,
               Chunk(0x0002, version) + Chunk(0x3D3D, Chunk(0x4000, name + mesh)) + keyframer);
}

// Loading either fails with a LoadError or gives meshes whose every index is in range.
void ExpectSafeLoad(const std::string& path) {
  try {
    for (const ModelMesh& mesh : LoadModel(path).meshes) {
      ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
      for (uint32_t index : mesh.indices) ASSERT_LT(index, mesh.positions.size());
    }
  } catch (const LoadError& e) {
    EXPECT_EQ(e.File(), path);
  }
}

TEST(ModelFile, CubeComesBackWithItsCornersNormalsAndMaterial) {
  test::TempDir dir;
  const ModelMesh cube = Cube();
  SaveModel(dir.File("cube.3ds"), Model{{cube}});
  const Model loaded = LoadModel(dir.File("cube.3ds"));

  ASSERT_EQ(loaded.meshes.size(), 1u);
  const ModelMesh& mesh = loaded.meshes[0];
  EXPECT_EQ(mesh.name, "BodyPaint");
  EXPECT_EQ(mesh.materialName, "Red lacquer");
  EXPECT_EQ(mesh.textureFile, "");
  EXPECT_NEAR(mesh.diffuse.r, 0.75f, 1e-3f);
  EXPECT_NEAR(mesh.diffuse.g, 0.25f, 1e-3f);
  EXPECT_NEAR(mesh.diffuse.b, 0.5f, 1e-3f);
  EXPECT_NEAR(mesh.diffuse.a, 0.5f, 1e-2f);

  EXPECT_EQ(PositionSet(mesh), PositionSet(cube));
  ASSERT_EQ(mesh.indices.size(), 36u);
  ASSERT_EQ(mesh.normals.size(), mesh.positions.size());
  EXPECT_TRUE(mesh.uvs.empty());
  // Every corner carries its face's normal: unit, along an axis, pointing out of the box, and
  // agreeing with the triangle's winding so the front faces outwards.
  for (size_t t = 0; t < mesh.indices.size() / 3; ++t) {
    const glm::vec3 front = WindingNormal(mesh, t);
    for (int k = 0; k < 3; ++k) {
      const uint32_t v = mesh.indices[t * 3 + k];
      const glm::vec3 n = mesh.normals[v];
      EXPECT_NEAR(glm::length(n), 1.0f, kEpsilon);
      EXPECT_NEAR(glm::dot(n, mesh.positions[v]), 1.0f, kEpsilon) << "triangle " << t;
      EXPECT_TRUE(Near(n, front)) << "triangle " << t;
    }
  }
}

TEST(ModelFile, NormalsAreSmoothOnlyAcrossShallowEdges) {
  test::TempDir dir;
  // A roof: two slopes 10 degrees off level meeting at a ridge along Z, sharing its two vertices.
  const float drop = std::tan(glm::radians(10.0f));
  ModelMesh roof;
  roof.name = "Roof";
  roof.positions = {{0, 0, -1},      {0, 0, 1},     {-1, -drop, 1},
                    {-1, -drop, -1}, {1, -drop, 1}, {1, -drop, -1}};
  roof.indices = {0, 3, 2, 0, 2, 1, 0, 1, 4, 0, 4, 5};
  SaveModel(dir.File("roof.3ds"), Model{{roof}});
  const ModelMesh mesh = LoadModel(dir.File("roof.3ds")).meshes.at(0);
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    const glm::vec3 p = mesh.positions[v];
    const glm::vec3 slope = glm::normalize(glm::vec3(p.x < 0 ? -drop : drop, 1, 0));
    const glm::vec3 expected = p.x == 0 ? glm::vec3(0, 1, 0) : slope;
    EXPECT_TRUE(Near(mesh.normals[v], expected)) << p.x << "," << p.y << "," << p.z;
  }
}

TEST(ModelFile, VerticesWithinAWeldingDistanceSmoothAsOnePoint) {
  test::TempDir dir;
  // The roof again, each slope with its own ridge vertices, the right one's moved by gap: the
  // seam of a turned shape is such a gap (0 against 3e-8). Within 1/10000 of the roof's size
  // (2.8 units) the ridge is one point and smooth; farther apart it is two edges.
  const float drop = std::tan(glm::radians(10.0f));
  const struct {
    float gap;
    bool welded;
  } cases[] = {{0.0f, true}, {3e-8f, true}, {1e-4f, true}, {0.01f, false}};
  for (const auto& c : cases) {
    ModelMesh roof;
    roof.name = "Roof";
    roof.positions = {{0, 0, -1}, {0, 0, 1}, {-1, -drop, 1}, {-1, -drop, -1},
                      {c.gap, 0, -1}, {c.gap, 0, 1}, {1, -drop, 1}, {1, -drop, -1}};
    roof.indices = {0, 3, 2, 0, 2, 1, 4, 5, 6, 4, 6, 7};
    SaveModel(dir.File("roof.3ds"), Model{{roof}});
    const ModelMesh mesh = LoadModel(dir.File("roof.3ds")).meshes.at(0);
    for (size_t v = 0; v < mesh.positions.size(); ++v) {
      const glm::vec3 p = mesh.positions[v];
      if (p.x != c.gap || p.y != 0) continue;
      // Welded, the ridge is level; apart, it takes its own slope's normal.
      const glm::vec3 ridge =
          c.welded ? glm::vec3(0, 1, 0) : glm::normalize(glm::vec3(drop, 1 - c.gap, 0));
      EXPECT_TRUE(Near(mesh.normals[v], ridge))
          << "gap " << c.gap << ": " << mesh.normals[v].x << "," << mesh.normals[v].y;
    }
  }
}

TEST(ModelFile, AVertexBeyondReasonIsRefusedBeforeItCostsTime) {
  test::TempDir dir;
  // A ground of 60 x 60 points one unit apart with one point moved. Smoothing joins points
  // within 1/10000 of the ground's size, so a point far away would put every point within reach
  // of every other: it is refused before any smoothing starts.
  auto ground = [](float height) {
    ModelMesh mesh;
    mesh.name = "Ground";
    const uint32_t side = 60;
    for (uint32_t z = 0; z < side; ++z) {
      for (uint32_t x = 0; x < side; ++x) mesh.positions.emplace_back(x, 0, z);
    }
    for (uint32_t z = 0; z + 1 < side; ++z) {
      for (uint32_t x = 0; x + 1 < side; ++x) {
        const uint32_t a = z * side + x;
        mesh.indices.insert(mesh.indices.end(),
                            {a, a + side, a + 1, a + 1, a + side, a + side + 1});
      }
    }
    mesh.positions[side * 30 + 30].y = height;
    return Model{{mesh}};
  };
  const std::string far = "object \"Ground\" has a vertex at (30, ";
  const std::string limit = ", 30): coordinates must be numbers within 1000000 of the origin";
  const std::string nowhere =
      "object \"Ground\" has a vertex at (NAN, NAN, NAN): coordinates must be numbers within "
      "1000000 of the origin";
  const struct {
    float height;
    std::string reason;
  } cases[] = {
      {3e34f, far + "3.00000012275544E34" + limit},
      {-2e6f, far + "-2000000" + limit},
      // Turned from the file's axes into the game's, a vertex with one endless coordinate has none
      // that is a number.
      {std::numeric_limits<float>::infinity(), nowhere},
      {std::numeric_limits<float>::quiet_NaN(), nowhere},
      {1e5f, "object \"Ground\": its vertices crowd together for an object 100000.03125 units "
             "across (smoothing would compare 87825874 pairs of them); is a vertex far from the "
             "others?"},
  };
  for (const auto& c : cases) {
    const std::string path = dir.File("ground.3ds");
    SaveModel(path, ground(c.height));
    try {
      LoadModel(path);
      ADD_FAILURE() << "loaded with a vertex at " << c.height;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.what(), path + ": " + c.reason);
    }
  }
  // Far, but not so far that the ground crowds: it loads.
  SaveModel(dir.File("hill.3ds"), ground(1000.0f));
  EXPECT_EQ(LoadModel(dir.File("hill.3ds")).meshes.size(), 1u);
}

TEST(ModelFile, TexturedQuadKeepsUvsAndTextureName) {
  test::TempDir dir;
  const ModelMesh quad = Quad();
  SaveModel(dir.File("quad.3ds"), Model{{quad}});
  const Model loaded = LoadModel(dir.File("quad.3ds"));

  ASSERT_EQ(loaded.meshes.size(), 1u);
  const ModelMesh& mesh = loaded.meshes[0];
  EXPECT_EQ(mesh.name, "Ground");
  EXPECT_EQ(mesh.materialName, "Grass");
  EXPECT_EQ(mesh.textureFile, "Tarvina.jpg");
  EXPECT_EQ(mesh.diffuse, glm::vec4(1.0f));
  ASSERT_EQ(mesh.uvs.size(), mesh.positions.size());
  EXPECT_EQ(PositionSet(mesh), PositionSet(quad));
  // Each corner keeps its own texture coordinates, wherever the loader put it.
  for (size_t v = 0; v < mesh.positions.size(); ++v) {
    size_t original = 0;
    while (original < quad.positions.size() && !Near(quad.positions[original], mesh.positions[v]))
      ++original;
    ASSERT_LT(original, quad.positions.size());
    EXPECT_NEAR(mesh.uvs[v].x, quad.uvs[original].x, kEpsilon);
    EXPECT_NEAR(mesh.uvs[v].y, quad.uvs[original].y, kEpsilon);
    EXPECT_TRUE(Near(mesh.normals[v], glm::vec3(0, 1, 0)));
  }
  EXPECT_TRUE(Near(WindingNormal(mesh, 0), glm::vec3(0, 1, 0)));
}

TEST(ModelFile, MeshesKeepTheirNamesAndLongNamesAreCut) {
  test::TempDir dir;
  Model model;
  for (const char* name : {"Wheel_1", "Wheel_2", "Wheel_10", "VeryLongObjectName"}) {
    ModelMesh wheel = Quad();
    wheel.name = name;
    model.meshes.push_back(wheel);  // all four share one material
  }
  model.meshes.back().materialName = "AMaterialNameLongerThanSixteen";
  model.meshes.push_back(Cube());
  // Names may repeat, and may be empty.
  model.meshes.push_back(Cube());
  model.meshes.back().diffuse = glm::vec4(0.0f, 0.0f, 0.0f, 1.0f);
  model.meshes.push_back(Quad());
  model.meshes.back().name = "";
  model.meshes.back().materialName = "";
  SaveModel(dir.File("car.3ds"), model);
  const Model loaded = LoadModel(dir.File("car.3ds"));

  std::vector<std::string> names;
  std::vector<std::string> materials;
  for (const ModelMesh& mesh : loaded.meshes) {
    names.push_back(mesh.name);
    materials.push_back(mesh.materialName);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Wheel_1", "Wheel_2", "Wheel_10", "VeryLongOb",
                                             "BodyPaint", "BodyPaint", ""}));
  EXPECT_EQ(materials, (std::vector<std::string>{"Grass", "Grass", "Grass", "AMaterialNameLon",
                                                 "Red lacquer", "Red lacquer", ""}));
  // The two "Red lacquer" materials differ in colour and stay apart.
  ASSERT_EQ(loaded.meshes.size(), 7u);
  EXPECT_NEAR(loaded.meshes[4].diffuse.r, 0.75f, 1e-3f);
  EXPECT_NEAR(loaded.meshes[5].diffuse.r, 0.0f, 1e-3f);
}

TEST(ModelFile, FileAxesAreZUpAndGameAxesYUp) {
  test::TempDir dir;
  ModelMesh triangle;
  triangle.name = "Marker";
  triangle.positions = {{1, 2, 3}, {0, 0, 0}, {1, 0, 0}};
  triangle.indices = {0, 1, 2};
  SaveModel(dir.File("marker.3ds"), Model{{triangle}});
  const std::vector<glm::vec3> stored =
      RawFileVertices(test::TempDir::Read(dir.File("marker.3ds")));
  EXPECT_TRUE(std::any_of(stored.begin(), stored.end(), [](glm::vec3 v) {
    return Near(v, {1, -3, 2});
  })) << "game (1, 2, 3) is stored as file (1, -3, 2)";
  EXPECT_FALSE(std::any_of(stored.begin(), stored.end(), [](glm::vec3 v) {
    return Near(v, {1, 2, 3});
  }));

  // A pole as a modelling tool writes it, standing 5 units up the file's Z axis, stands up the
  // game's Y axis. Its name ends in digits that are part of it and stay.
  const std::string pole =
      dir.Write("pole.3ds", HandMade3ds("Pole_3", {{0, 0, 0}, {1, 0, 0}, {0, 0, 5}}, {0, 1, 2}));
  const Model loaded = LoadModel(pole);
  ASSERT_EQ(loaded.meshes.size(), 1u);
  EXPECT_EQ(loaded.meshes[0].name, "Pole_3");
  EXPECT_EQ(PositionSet(loaded.meshes[0]),
            (std::vector<glm::vec3>{{0, 0, 0}, {0, 5, 0}, {1, 0, 0}}));
}

TEST(ModelFile, BrokenFilesAreLoadErrorsNotCrashes) {
  test::TempDir dir;
  // reason "" accepts assimp's own words for what is wrong.
  auto expectLoadError = [](const std::string& path, const std::string& reason) {
    try {
      LoadModel(path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const LoadError& e) {
      EXPECT_EQ(e.File(), path);
      EXPECT_EQ(e.Line(), 0);
      EXPECT_FALSE(e.Reason().empty());
      if (!reason.empty()) {
        EXPECT_EQ(e.Reason(), reason);
      }
    }
  };
  expectLoadError(dir.File("missing.3ds"), "model file not found");
  expectLoadError(dir.Write("text.3ds", "this is not a model at all"), "not a 3DS model file");
  expectLoadError(dir.Write("empty.3ds", ""), "not a 3DS model file");
  expectLoadError(dir.Write("faceless.3ds", HandMade3ds("Dots", {{0, 0, 0}, {1, 0, 0}}, {})), "");
  expectLoadError(dir.Write("junk.3ds", "MM" + std::string(200, '\xA7')), "");

  // Faces pointing past the vertex list.
  ExpectSafeLoad(
      dir.Write("wild.3ds", HandMade3ds("Wild", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 900})));
  // Cuts of a good file: every length through the headers, then every 13th byte.
  SaveModel(dir.File("good.3ds"), Model{{Cube(), Quad()}});
  const std::string good = test::TempDir::Read(dir.File("good.3ds"));
  for (size_t length = 0; length < good.size(); length += length < 64 ? 1 : 13) {
    SCOPED_TRACE("cut at " + std::to_string(length));
    ExpectSafeLoad(dir.Write("cut.3ds", good.substr(0, length)));
  }
}

TEST(ModelFile, AMeshNoObjectNodeHoldsIsNoTriangleOfTheModel) {
  // A node tree that holds no mesh beside a mesh no node names: assimp's own pre-transform step
  // crashed on it; the model is placed by our own walk over the nodes, which finds nothing to draw.
  const std::string path = KVR_FOUND_FIXTURES "/model_broken_node_tree.3ds";
  try {
    LoadModel(path);
    FAIL() << "a model of no placed triangles loaded";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()), path + ": model has no triangles");
  }
}

TEST(ModelFile, SavingRefusesMalformedMeshes) {
  test::TempDir dir;
  ModelMesh outOfRange = Quad();
  outOfRange.indices[4] = 4;
  ModelMesh shortUvs = Quad();
  shortUvs.uvs.pop_back();
  ModelMesh partialTriangle = Quad();
  partialTriangle.indices.pop_back();
  ModelMesh empty;
  for (const ModelMesh& mesh : {outOfRange, shortUvs, partialTriangle, empty}) {
    EXPECT_THROW(SaveModel(dir.File("bad.3ds"), Model{{mesh}}), std::runtime_error);
  }
  EXPECT_THROW(SaveModel(dir.File("none.3ds"), Model{}), std::runtime_error);
  EXPECT_THROW(SaveModel(dir.File("no-folder/quad.3ds"), Model{{Quad()}}), std::runtime_error);
  EXPECT_FALSE(std::filesystem::exists(dir.File("bad.3ds")));
}

}  // namespace
}  // namespace kvr
