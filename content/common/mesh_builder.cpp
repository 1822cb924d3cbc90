// The mesh builder's primitives, box projection, polygon triangulation and the split into 3DS
// sized pieces.
#include "common/mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

namespace kvr::content {
namespace {

constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// The unit normal of a triangle whose corners run counter-clockwise: (0,0,0), (1,0,0), (0,1,0)
// gives (0,0,1). Corners on one line have no normal, and up is returned so that no division by
// zero reaches the mesh.
glm::vec3 FaceNormal(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c) {
  const glm::vec3 n = glm::cross(b - a, c - a);
  const float length = glm::length(n);
  return length > 1e-12f ? n / length : glm::vec3(0.0f, 1.0f, 0.0f);
}

// Two unit vectors square to the axis and to each other, so that (u, v, axis) is right-handed.
void Basis(const glm::vec3& axis, glm::vec3& u, glm::vec3& v) {
  // The helper must not be parallel to the axis, or the cross product vanishes and cannot be
  // normalized. Y serves until the axis itself is close to Y, then X takes over. For the axis
  // (0,0,1) this gives u = (1,0,0) and v = (0,1,0).
  const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  u = glm::normalize(glm::cross(helper, axis));
  v = glm::cross(axis, u);
}

// The shoelace sum: positive for a counter-clockwise outline, negative for a clockwise one. The
// unit square taken counter-clockwise gives 1.
float SignedArea(const std::vector<glm::vec2>& p) {
  float area = 0.0f;
  for (size_t i = 0; i < p.size(); ++i) {
    const glm::vec2& a = p[i];
    const glm::vec2& b = p[(i + 1) % p.size()];
    area += a.x * b.y - b.x * a.y;
  }
  return area * 0.5f;
}

// Twice the signed area of a, b, c: positive when c lies to the left of the line from a to b, zero
// when the three are in line.
float Cross2(const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

// Holds only for a counter-clockwise triangle. Points on an edge or a corner count as inside.
bool InsideTriangle(const glm::vec2& p, const glm::vec2& a, const glm::vec2& b, const glm::vec2& c) {
  return Cross2(a, b, p) >= 0.0f && Cross2(b, c, p) >= 0.0f && Cross2(c, a, p) >= 0.0f;
}

}  // namespace

UvRect PixelRect(float x0, float y0, float x1, float y1, int width, int height) {
  const float w = static_cast<float>(width);
  const float h = static_cast<float>(height);
  // y0 and y1 change places because v runs upward. Pixels 0..64 by 0..32 of a 256 x 128 picture
  // give min (0, 0.75) and max (0.25, 1).
  return UvRect{{x0 / w, 1.0f - y1 / h}, {x1 / w, 1.0f - y0 / h}};
}

glm::vec2 BoxUvMap::Map(const glm::vec3& p, const glm::vec3& n) const {
  // The floor keeps a box that is flat on one axis from dividing by zero. Points outside the box
  // are not clamped, so their coordinates run past the face's rectangle.
  const glm::vec3 size = glm::max(max - min, glm::vec3(1e-6f));
  const glm::vec3 f = (p - min) / size;  // 0..1 across the box on each axis
  const glm::vec3 a = glm::abs(n);
  // Ties go to X before Y and to Y before Z, so a normal of (1, 1, 0) takes the +X face.
  if (a.x >= a.y && a.x >= a.z) {
    return n.x >= 0 ? faces[0].At(1.0f - f.z, f.y) : faces[1].At(f.z, f.y);
  }
  if (a.y >= a.z) {
    return n.y >= 0 ? faces[2].At(f.x, 1.0f - f.z) : faces[3].At(f.x, 1.0f - f.z);
  }
  return n.z >= 0 ? faces[4].At(1.0f - f.x, f.y) : faces[5].At(f.x, f.y);
}

MeshBuilder::MeshBuilder(std::string name, std::string materialName, std::string textureFile,
                         glm::vec4 diffuse) {
  mesh_.name = std::move(name);
  mesh_.materialName = std::move(materialName);
  mesh_.textureFile = std::move(textureFile);
  mesh_.diffuse = diffuse;
}

// Normals need the inverse transpose to stay square to the surface under uneven scaling: with a
// scale of (2,1,1) the normal (1,1,0) becomes (0.5,1,0) before it is normalized. The linear part
// must therefore be invertible. A negative determinant means the transform mirrors. Vertices
// already added are not moved.
void MeshBuilder::SetTransform(const glm::mat4& transform) {
  transform_ = transform;
  const glm::mat3 linear(transform);
  normalMatrix_ = glm::transpose(glm::inverse(linear));
  mirrored_ = glm::determinant(linear) < 0.0f;
}

// Positions, normals and uvs grow together, so one index serves all three. The normal may have any
// length, since it is normalized after the transform; one that comes out as zero becomes up.
uint32_t MeshBuilder::AddVertex(const glm::vec3& position, const glm::vec3& normal, const glm::vec2& uv) {
  const auto index = static_cast<uint32_t>(mesh_.positions.size());
  mesh_.positions.push_back(glm::vec3(transform_ * glm::vec4(position, 1.0f)));
  const glm::vec3 n = normalMatrix_ * normal;
  const float length = glm::length(n);
  mesh_.normals.push_back(length > 1e-12f ? n / length : glm::vec3(0, 1, 0));
  mesh_.uvs.push_back(uv);
  return index;
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  mesh_.indices.push_back(a);
  // Mirroring reverses the sense in which corners run, so the last two are swapped back: 0, 1, 2
  // is stored as 0, 2, 1. The flag is read here and not when the vertices were added, so a
  // triangle belongs under the same transform as its corners.
  mesh_.indices.push_back(mirrored_ ? c : b);
  mesh_.indices.push_back(mirrored_ ? b : c);
}

// The normal is taken from the untransformed corners, because AddVertex transforms it along with
// them. The three vertices are new on each call, which keeps the edges to neighbouring faces
// sharp.
void MeshBuilder::AddFlatTriangle(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                                  const glm::vec2& uv0, const glm::vec2& uv1, const glm::vec2& uv2) {
  const glm::vec3 n = FaceNormal(p0, p1, p2);
  const uint32_t a = AddVertex(p0, n, uv0);
  const uint32_t b = AddVertex(p1, n, uv1);
  const uint32_t c = AddVertex(p2, n, uv2);
  AddTriangle(a, b, c);
}

void MeshBuilder::AddQuad(const glm::vec3& p0, const glm::vec3& p1, const glm::vec3& p2,
                          const glm::vec3& p3, const UvRect& uv) {
  // The normal of a slightly bent quad: the cross product of its diagonals.
  glm::vec3 n = glm::cross(p2 - p0, p3 - p1);
  const float length = glm::length(n);
  // The diagonals' product vanishes when they are parallel or one has no length; the first three
  // corners then decide.
  n = length > 1e-12f ? n / length : FaceNormal(p0, p1, p2);
  const uint32_t a = AddVertex(p0, n, uv.At(0, 0));
  const uint32_t b = AddVertex(p1, n, uv.At(1, 0));
  const uint32_t c = AddVertex(p2, n, uv.At(1, 1));
  const uint32_t d = AddVertex(p3, n, uv.At(0, 1));
  // The quad is split along the diagonal p0 to p2, and both halves share its four vertices.
  AddTriangle(a, b, c);
  AddTriangle(a, c, d);
}

void MeshBuilder::AddBox(const glm::vec3& lo, const glm::vec3& hi, const UvRect& uv) {
  // Corners 0 to 3 go round the lo.z side and 4 to 7 lie at the same x and y on the hi.z side.
  // Each face below lists its corners counter-clockwise from outside, which holds only while lo is
  // below hi on every axis; swapping one axis would turn the box inside out.
  const glm::vec3 c[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                          {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
  AddQuad(c[4], c[5], c[6], c[7], uv);  // +Z
  AddQuad(c[1], c[0], c[3], c[2], uv);  // -Z
  AddQuad(c[5], c[1], c[2], c[6], uv);  // +X
  AddQuad(c[0], c[4], c[7], c[3], uv);  // -X
  AddQuad(c[7], c[6], c[2], c[3], uv);  // +Y
  AddQuad(c[0], c[1], c[5], c[4], uv);  // -Y
}

void MeshBuilder::AddCylinder(const glm::vec3& base, const glm::vec3& top, float baseRadius,
                              float topRadius, int segments, bool capBase, bool capTop,
                              const UvRect& side, const UvRect& caps) {
  segments = std::max(segments, 3);
  const glm::vec3 axisVector = top - base;
  const float height = glm::length(axisVector);
  // Without a length there is no axis to build on, so nothing is added.
  if (height < 1e-9f) return;
  const glm::vec3 axis = axisVector / height;
  glm::vec3 u, v;
  Basis(axis, u, v);
  // The side's normals lean along the axis by the slope of a frustum.
  const float slope = (baseRadius - topRadius) / height;
  const auto first = static_cast<uint32_t>(VertexCount());
  // One pair more than there are segments: the last repeats the first position with s = 1. Sharing
  // the first pair instead would squeeze the whole picture backwards into the last segment.
  for (int i = 0; i <= segments; ++i) {
    const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
    const glm::vec3 radial = std::cos(angle) * u + std::sin(angle) * v;
    const glm::vec3 normal = glm::normalize(radial + axis * slope);
    const float s = static_cast<float>(i) / static_cast<float>(segments);
    AddVertex(base + radial * baseRadius, normal, side.At(s, 0.0f));
    AddVertex(top + radial * topRadius, normal, side.At(s, 1.0f));
  }
  for (int i = 0; i < segments; ++i) {
    // Base vertices sit at even offsets and top ones at odd offsets, so b0 + 1 is above b0, and b0
    // + 2 and b0 + 3 are the next pair round.
    const uint32_t b0 = first + static_cast<uint32_t>(2 * i);
    AddTriangle(b0, b0 + 2, b0 + 3);
    AddTriangle(b0, b0 + 3, b0 + 1);
  }
  // A cap needs its own vertices because its normal differs from the side's at the same points.
  // Its ring has no repeated point, since the cap's uvs close on themselves, and the last triangle
  // wraps to the first point by the modulo.
  auto cap = [&](const glm::vec3& centre, float radius, bool facesAlongAxis) {
    const glm::vec3 normal = facesAlongAxis ? axis : -axis;
    const uint32_t middle = AddVertex(centre, normal, caps.At(0.5f, 0.5f));
    const auto ring = static_cast<uint32_t>(VertexCount());
    for (int i = 0; i < segments; ++i) {
      const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
      const float cs = std::cos(angle), sn = std::sin(angle);
      AddVertex(centre + (cs * u + sn * v) * radius, normal, caps.At(0.5f + 0.5f * cs, 0.5f + 0.5f * sn));
    }
    for (int i = 0; i < segments; ++i) {
      const uint32_t a = ring + static_cast<uint32_t>(i);
      const uint32_t b = ring + static_cast<uint32_t>((i + 1) % segments);
      // u, v and the axis are right-handed, so rising angles run counter-clockwise seen from the
      // top. The base is seen from the other end and needs the reverse order.
      if (facesAlongAxis) {
        AddTriangle(middle, a, b);
      } else {
        AddTriangle(middle, b, a);
      }
    }
  };
  // An end with no radius is a point and gets no cap, even when one is asked for.
  if (capBase && baseRadius > 0.0f) cap(base, baseRadius, false);
  if (capTop && topRadius > 0.0f) cap(top, topRadius, true);
}

// For a radius of 1 the tip ring has a radius of 0.001, and it stays open because no top cap is
// requested.
void MeshBuilder::AddCone(const glm::vec3& base, const glm::vec3& apex, float radius, int segments,
                          bool capBase, const UvRect& side, const UvRect& cap) {
  // A frustum whose top ring is nearly a point keeps every triangle well formed.
  AddCylinder(base, apex, radius, radius * 1e-3f, segments, capBase, false, side, cap);
}

void MeshBuilder::AddDisc(const glm::vec3& centre, const glm::vec3& normal, float radius, int segments,
                          const UvRect& uv) {
  segments = std::max(segments, 3);
  const float length = glm::length(normal);
  // `normal` may have any other length, but one near zero gives no direction and adds nothing.
  if (length < 1e-9f) return;
  const glm::vec3 axis = normal / length;
  glm::vec3 u, v;
  Basis(axis, u, v);
  const uint32_t middle = AddVertex(centre, axis, uv.At(0.5f, 0.5f));
  const auto ring = static_cast<uint32_t>(VertexCount());
  for (int i = 0; i < segments; ++i) {
    const float angle = kTwoPi * static_cast<float>(i) / static_cast<float>(segments);
    const float cs = std::cos(angle), sn = std::sin(angle);
    AddVertex(centre + (cs * u + sn * v) * radius, axis, uv.At(0.5f + 0.5f * cs, 0.5f + 0.5f * sn));
  }
  for (int i = 0; i < segments; ++i) {
    AddTriangle(middle, ring + static_cast<uint32_t>(i), ring + static_cast<uint32_t>((i + 1) % segments));
  }
}

void MeshBuilder::AddEllipsoid(const glm::vec3& centre, const glm::vec3& radii, int slices, int stacks,
                               const UvRect& uv) {
  slices = std::max(slices, 3);
  stacks = std::max(stacks, 2);
  const auto first = static_cast<uint32_t>(VertexCount());
  // The normal of an ellipsoid at p points along p divided by the squared radii, not along p
  // itself; the two agree only when the radii are equal. No radius may be zero, as it is divided
  // by.
  const glm::vec3 inverseSquared = 1.0f / (radii * radii);
  for (int j = 0; j <= stacks; ++j) {
    const float t = static_cast<float>(j) / static_cast<float>(stacks);
    const float polar = std::numbers::pi_v<float> * (1.0f - t);  // from the bottom pole up
    // The extra column repeats the first positions with s = 1 for the texture seam. Each pole is
    // likewise a full row of vertices at one point, with a different s for each.
    for (int i = 0; i <= slices; ++i) {
      const float s = static_cast<float>(i) / static_cast<float>(slices);
      const float azimuth = kTwoPi * s;
      // The minus on z makes the azimuth turn counter-clockwise seen from above, so the corners a,
      // b, c, d below run counter-clockwise seen from outside.
      const glm::vec3 unit(std::sin(polar) * std::cos(azimuth), std::cos(polar),
                           -std::sin(polar) * std::sin(azimuth));
      const glm::vec3 p = unit * radii;
      AddVertex(centre + p, glm::normalize(p * inverseSquared), uv.At(s, t));
    }
  }
  const auto row = static_cast<uint32_t>(slices + 1);
  for (int j = 0; j < stacks; ++j) {
    for (int i = 0; i < slices; ++i) {
      const uint32_t a = first + static_cast<uint32_t>(j) * row + static_cast<uint32_t>(i);
      const uint32_t b = a + 1;
      const uint32_t c = a + row + 1;
      const uint32_t d = a + row;
      // In the bottom row a and b meet at the pole, and in the top row c and d do, so one half of
      // each quad there is empty and left out. With 8 slices and 4 stacks that makes 8 + 16 + 16 +
      // 8 = 48 triangles.
      if (j > 0) AddTriangle(a, b, c);
      if (j < stacks - 1) AddTriangle(a, c, d);
    }
  }
}

void MeshBuilder::AddExtrusion(const std::vector<glm::vec2>& input, float zFrom, float zTo,
                               const UvRect& sideUv, const UvRect& capUv) {
  if (input.size() < 3) return;
  std::vector<glm::vec2> outline = input;
  // A clockwise outline would turn the sides inward, so it is reversed. Exchanged z ends would do
  // the same, hence the swap after it.
  if (SignedArea(outline) < 0.0f) std::reverse(outline.begin(), outline.end());
  if (zTo < zFrom) std::swap(zFrom, zTo);
  // Sides: s by the length along the outline.
  float perimeter = 0.0f;
  // The closing edge from the last point to the first counts too. For a unit square the perimeter
  // is 4, and the sides take s from 0 to 0.25, 0.25 to 0.5 and so on.
  for (size_t i = 0; i < outline.size(); ++i) perimeter += glm::length(outline[(i + 1) % outline.size()] - outline[i]);
  float run = 0.0f;
  for (size_t i = 0; i < outline.size(); ++i) {
    const glm::vec2 a = outline[i];
    const glm::vec2 b = outline[(i + 1) % outline.size()];
    const float step = glm::length(b - a);
    const float s0 = perimeter > 0 ? run / perimeter : 0.0f;
    const float s1 = perimeter > 0 ? (run + step) / perimeter : 1.0f;
    run += step;
    AddQuad({a.x, a.y, zFrom}, {b.x, b.y, zFrom}, {b.x, b.y, zTo}, {a.x, a.y, zTo},
            UvRect{sideUv.At(s0, 0.0f), sideUv.At(s1, 1.0f)});
  }
  // Caps.
  glm::vec2 lo = outline[0], hi = outline[0];
  for (const glm::vec2& p : outline) {
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // The floor keeps an outline with no width or height from dividing by zero.
  const glm::vec2 extent = glm::max(hi - lo, glm::vec2(1e-6f));
  // These indices count within `outline`, so each cap adds its own first vertex to them. One
  // triangulation serves both ends.
  const std::vector<uint32_t> triangles = TriangulatePolygon(outline);
  for (int side = 0; side < 2; ++side) {
    const float z = side == 0 ? zTo : zFrom;
    const glm::vec3 normal(0.0f, 0.0f, side == 0 ? 1.0f : -1.0f);
    const auto first = static_cast<uint32_t>(VertexCount());
    for (const glm::vec2& p : outline) {
      const glm::vec2 f = (p - lo) / extent;
      // The far side is seen from behind, so s is turned round there and the picture does not
      // appear mirrored.
      AddVertex({p.x, p.y, z}, normal, capUv.At(side == 0 ? f.x : 1.0f - f.x, f.y));
    }
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
      if (side == 0) {
        AddTriangle(first + triangles[t], first + triangles[t + 1], first + triangles[t + 2]);
      } else {
        // The triangles come out counter-clockwise seen from +Z; the cap facing -Z needs them
        // reversed.
        AddTriangle(first + triangles[t], first + triangles[t + 2], first + triangles[t + 1]);
      }
    }
  }
}

// Fewer than two rings, rings of unequal counts or rings of a single point add nothing at all. The
// checks come before the first triangle, so no half-made skin is left behind.
void MeshBuilder::AddLoft(const std::vector<std::vector<glm::vec3>>& rings, bool closedRings, bool capEnds,
                          const UvRect& uv) {
  if (rings.size() < 2) return;
  const size_t count = rings.front().size();
  for (const auto& ring : rings) {
    if (ring.size() != count) return;
  }
  if (count < 2) return;
  // Four points make four spans when closed and three when open. The modulo on k below wraps only
  // in the closed case.
  const size_t spans = closedRings ? count : count - 1;
  const float ringsSpan = static_cast<float>(rings.size() - 1);
  for (size_t i = 0; i + 1 < rings.size(); ++i) {
    for (size_t j = 0; j < spans; ++j) {
      const size_t k = (j + 1) % count;
      const glm::vec3& a = rings[i][j];
      const glm::vec3& b = rings[i][k];
      const glm::vec3& c = rings[i + 1][k];
      const glm::vec3& d = rings[i + 1][j];
      const float s0 = static_cast<float>(j) / static_cast<float>(spans);
      const float s1 = static_cast<float>(j + 1) / static_cast<float>(spans);
      const float t0 = static_cast<float>(i) / ringsSpan;
      const float t1 = static_cast<float>(i + 1) / ringsSpan;
      // Two flat triangles; a quad whose corners meet (a pole) leaves its empty half out.
      if (glm::length(glm::cross(b - a, c - a)) > 1e-10f) {
        AddFlatTriangle(a, b, c, uv.At(s0, t0), uv.At(s1, t0), uv.At(s1, t1));
      }
      if (glm::length(glm::cross(c - a, d - a)) > 1e-10f) {
        AddFlatTriangle(a, c, d, uv.At(s0, t0), uv.At(s1, t1), uv.At(s0, t1));
      }
    }
  }
  if (!capEnds) return;
  for (int end = 0; end < 2; ++end) {
    const auto& ring = end == 0 ? rings.front() : rings.back();
    // The fan's centre is the mean of the ring's points. The fan covers a ring without overlapping
    // itself only if every point can be reached from there in a straight line inside the ring.
    glm::vec3 centre(0.0f);
    for (const glm::vec3& p : ring) centre += p;
    centre /= static_cast<float>(count);
    // For open rings the edge from the last point to the first is not a span, so the fan leaves
    // that wedge open as well.
    for (size_t j = 0; j < spans; ++j) {
      const glm::vec3& a = ring[j];
      const glm::vec3& b = ring[(j + 1) % count];
      if (glm::length(glm::cross(a - centre, b - centre)) <= 1e-10f) continue;
      // The last ring faces the way the rings advance and keeps their order; the first faces back
      // and is reversed. All cap uvs lie on one edge of the rectangle, t = 1 or t = 0, so a cap
      // shows only a line of the picture unless ProjectUvs replaces them.
      if (end == 1) {
        AddFlatTriangle(centre, a, b, uv.At(0.5f, 1.0f), uv.At(0.0f, 1.0f), uv.At(1.0f, 1.0f));
      } else {
        AddFlatTriangle(centre, b, a, uv.At(0.5f, 0.0f), uv.At(1.0f, 0.0f), uv.At(0.0f, 0.0f));
      }
    }
  }
}

// Works on the stored, already transformed positions and normals, so the map's box must be given
// in those coordinates. To project one primitive alone, take VertexCount before adding it and pass
// that as `fromVertex`.
void MeshBuilder::ProjectUvs(const BoxUvMap& map, size_t fromVertex) {
  for (size_t i = fromVertex; i < mesh_.positions.size(); ++i) {
    mesh_.uvs[i] = map.Map(mesh_.positions[i], mesh_.normals[i]);
  }
}

// Walks the triangles in order and fills one piece until the next triangle does not fit. `remap`
// holds each source vertex's index in the current piece, or UINT32_MAX when it is not there yet. A
// vertex used on both sides of a split is copied into both pieces.
std::vector<ModelMesh> MeshBuilder::ToMeshes(size_t maxVertices) const {
  std::vector<ModelMesh> pieces;
  if (mesh_.indices.empty()) return pieces;
  // At least 3, so that a fresh piece can hold a whole triangle.
  maxVertices = std::clamp<size_t>(maxVertices, 3, kMaxModelMeshVertices);
  std::vector<uint32_t> remap(mesh_.positions.size(), UINT32_MAX);
  std::vector<size_t> touched;
  auto startPiece = [&]() {
    // Only the entries the last piece used are reset, so a split costs by the size of the piece
    // and not of the whole mesh.
    for (const size_t v : touched) remap[v] = UINT32_MAX;
    touched.clear();
    ModelMesh piece;
    piece.materialName = mesh_.materialName;
    piece.textureFile = mesh_.textureFile;
    piece.diffuse = mesh_.diffuse;
    std::string suffix = pieces.empty() ? "" : std::to_string(pieces.size() + 1);
    // The name is cut to make room for the number: with 10 characters allowed, the second piece of
    // "longfender" becomes "longfende2".
    piece.name = mesh_.name.substr(0, kMaxModelObjectName - suffix.size()) + suffix;
    pieces.push_back(std::move(piece));
  };
  startPiece();
  for (size_t t = 0; t + 2 < mesh_.indices.size(); t += 3) {
    // Counts the vertices this triangle would add before anything is changed, so a triangle is
    // never divided between pieces.
    int fresh = 0;
    for (int k = 0; k < 3; ++k) fresh += remap[mesh_.indices[t + k]] == UINT32_MAX ? 1 : 0;
    ModelMesh* piece = &pieces.back();
    // With a limit of 4, the triangles 0, 1, 2 and 0, 2, 3 share a piece; 4, 5, 6 would bring it
    // to 7 and starts another. Triangles are limited separately, because shared vertices let them
    // outnumber the vertices.
    if (piece->positions.size() + static_cast<size_t>(fresh) > maxVertices ||
        piece->indices.size() / 3 + 1 > kMaxModelMeshVertices) {
      startPiece();
      // startPiece adds to `pieces`, which may move its elements, so the old pointer must not be
      // used afterwards.
      piece = &pieces.back();
    }
    for (int k = 0; k < 3; ++k) {
      const uint32_t source = mesh_.indices[t + k];
      if (remap[source] == UINT32_MAX) {
        remap[source] = static_cast<uint32_t>(piece->positions.size());
        touched.push_back(source);
        piece->positions.push_back(mesh_.positions[source]);
        piece->normals.push_back(mesh_.normals[source]);
        piece->uvs.push_back(mesh_.uvs[source]);
      }
      piece->indices.push_back(remap[source]);
    }
  }
  return pieces;
}

// The builder is left as it is, so it can be appended to several models or grown further.
void MeshBuilder::AppendTo(Model& model) const {
  for (ModelMesh& piece : ToMeshes()) model.meshes.push_back(std::move(piece));
}

// The builders are only read and stay with the caller; none of the pointers may be null. An empty
// builder adds no mesh.
Model BuildModel(const std::vector<const MeshBuilder*>& builders) {
  Model model;
  for (const MeshBuilder* builder : builders) builder->AppendTo(model);
  return model;
}

// The result refers to points by their place in `input` even for a clockwise outline, because only
// `order` is reversed. For the square (0,0), (1,0), (1,1), (0,1) the first ear is 3, 0, 1, and 1,
// 2, 3 is left for the end.
std::vector<uint32_t> TriangulatePolygon(const std::vector<glm::vec2>& input) {
  std::vector<uint32_t> result;
  const size_t n = input.size();
  if (n < 3) return result;
  std::vector<uint32_t> order(n);
  for (size_t i = 0; i < n; ++i) order[i] = static_cast<uint32_t>(i);
  const bool clockwise = SignedArea(input) < 0.0f;
  if (clockwise) std::reverse(order.begin(), order.end());
  // Ear clipping: cut off a convex corner holding no other point, until a triangle is left.
  size_t guard = 0;
  // Each pass removes one point or leaves the loop, so n - 3 passes are enough; the guard is a
  // second bound.
  while (order.size() > 3 && guard < n * n) {
    ++guard;
    bool cut = false;
    for (size_t i = 0; i < order.size(); ++i) {
      const uint32_t ia = order[(i + order.size() - 1) % order.size()];
      const uint32_t ib = order[i];
      const uint32_t ic = order[(i + 1) % order.size()];
      const glm::vec2 &a = input[ia], &b = input[ib], &c = input[ic];
      // A corner that bends inward or runs straight on is no ear.
      if (Cross2(a, b, c) <= 0.0f) continue;
      bool empty = true;
      for (const uint32_t other : order) {
        // Corners are skipped by index, not by position, so another point at the same place as a
        // corner still blocks the ear.
        if (other == ia || other == ib || other == ic) continue;
        if (InsideTriangle(input[other], a, b, c)) {
          empty = false;
          break;
        }
      }
      if (!empty) continue;
      result.insert(result.end(), {ia, ib, ic});
      order.erase(order.begin() + static_cast<std::ptrdiff_t>(i));
      cut = true;
      break;
    }
    if (!cut) break;  // a self-touching outline: fan out what is left
  }
  // After a full run three points remain and this adds the last triangle. After an early stop it
  // fans from the first remaining point.
  for (size_t i = 1; i + 1 < order.size(); ++i) result.insert(result.end(), {order[0], order[i], order[i + 1]});
  return result;
}

}  // namespace kvr::content
