// Octree build and ray traversal; the triangle test.
#include "scene/octree.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace kvr {
namespace {

// Barycentric slack, so a ray through a shared edge or corner of a grid meets at least one of
// the triangles there despite rounding.
constexpr float kEdgeSlack = 1e-5f;

// A child still to be visited: the ray parameter at which its box is entered, and its index in
// nodes_.
struct Span {
  float tNear;
  int node;
};

}  // namespace

struct Octree::Ray {
  glm::vec3 origin;
  glm::vec3 direction;
  glm::vec3 inverse;  // 1 / direction per axis; unused where direction is 0
};

// Solves origin + t * direction = v0 + u * edge1 + v * edge2 by Cramer's rule. For v0 = 0, edges
// (1, 0, 0) and (0, 0, 1), a ray from (0.25, 2, 0.25) along (0, -1, 0) gives det = -1, u = v =
// 0.25 and t = 2. The sign of det is not tested, so both faces can be hit. t counts in lengths of
// direction.
bool RayTriangleIntersect(const glm::vec3& origin, const glm::vec3& direction, const glm::vec3& v0,
                          const glm::vec3& edge1, const glm::vec3& edge2, float* t) {
  const glm::vec3 p = glm::cross(direction, edge2);
  const float det = glm::dot(edge1, p);
  // Zero means the ray runs parallel to the triangle or the triangle has no area; dividing by it
  // would spoil u, v and t.
  if (det == 0.0f || !std::isfinite(det)) return false;
  const float invDet = 1.0f / det;
  const glm::vec3 s = origin - v0;
  const float u = glm::dot(s, p) * invDet;
  if (u < -kEdgeSlack || u > 1.0f + kEdgeSlack) return false;
  const glm::vec3 q = glm::cross(s, edge1);
  const float v = glm::dot(direction, q) * invDet;
  if (v < -kEdgeSlack || u + v > 1.0f + kEdgeSlack) return false;
  const float distance = glm::dot(edge2, q) * invDet;
  // Written as a negation so that NaN is rejected along with hits behind the origin.
  if (!(distance >= 0.0f)) return false;
  *t = distance;
  return true;
}

// Tests every triangle and writes to hit only when a nearer one turns up, so a miss leaves it
// untouched. On equal distances the first triangle stays.
bool RayCastMeshes(const std::vector<ModelMesh>& meshes, const glm::vec3& origin, const glm::vec3& direction,
                   RayHit* hit) {
  bool found = false;
  float best = std::numeric_limits<float>::infinity();
  for (size_t m = 0; m < meshes.size(); ++m) {
    const ModelMesh& mesh = meshes[m];
    const size_t vertexCount = mesh.positions.size();
    // Adding to k rather than subtracting from the unsigned size keeps an empty list from wrapping
    // round. Leftover indices are ignored: seven of them give triangles at k = 0 and 3.
    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
      const uint32_t i0 = mesh.indices[k], i1 = mesh.indices[k + 1], i2 = mesh.indices[k + 2];
      // A triangle that names a missing vertex is skipped, but k / 3 still counts it, so the
      // numbers of later triangles match the index list.
      if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
      const glm::vec3& v0 = mesh.positions[i0];
      const glm::vec3 edge1 = mesh.positions[i1] - v0;
      const glm::vec3 edge2 = mesh.positions[i2] - v0;
      float t = 0.0f;
      if (RayTriangleIntersect(origin, direction, v0, edge1, edge2, &t) && t < best) {
        best = t;
        found = true;
        hit->distance = t;
        // Not of unit length; its direction follows the winding, whichever side the ray came from.
        hit->normal = glm::cross(edge1, edge2);
        hit->mesh = static_cast<int>(m);
        hit->triangle = static_cast<int>(k / 3);
      }
    }
  }
  return found;
}

// Emptying nodes_ also tells BuildTree that the tree has to be made again.
void Octree::Clear() {
  triangles_.clear();
  columns_.Clear();
  nodes_.clear();
  refs_.clear();
}

// Copies the usable triangles and builds columns_ from them. The tree waits until RayCast first
// needs it, so a mesh probed only by vertical rays never pays for one.
void Octree::Build(const std::vector<ModelMesh>& meshes) {
  Clear();
  std::vector<glm::vec3> triMin, triMax;
  glm::vec3 lo(std::numeric_limits<float>::infinity());
  glm::vec3 hi(-std::numeric_limits<float>::infinity());
  for (size_t m = 0; m < meshes.size(); ++m) {
    const ModelMesh& mesh = meshes[m];
    const size_t vertexCount = mesh.positions.size();
    for (size_t k = 0; k + 2 < mesh.indices.size(); k += 3) {
      const uint32_t i0 = mesh.indices[k], i1 = mesh.indices[k + 1], i2 = mesh.indices[k + 2];
      if (i0 >= vertexCount || i1 >= vertexCount || i2 >= vertexCount) continue;
      const glm::vec3& a = mesh.positions[i0];
      const glm::vec3& b = mesh.positions[i1];
      const glm::vec3& c = mesh.positions[i2];
      triangles_.push_back({a, b - a, c - a, static_cast<int>(m), static_cast<int>(k / 3)});
    }
  }
  columns_.Build(triangles_);
}

// Does nothing once nodes_ holds a root, so RayCast can call it before each walk of the tree.
void Octree::BuildTree() const {
  if (!nodes_.empty() || triangles_.empty()) return;
  // Each triangle's box from its corners, widened by a hair for the rounding of corner + edge.
  std::vector<glm::vec3> triMin, triMax;
  triMin.reserve(triangles_.size());
  triMax.reserve(triangles_.size());
  glm::vec3 lo(std::numeric_limits<float>::infinity());
  glm::vec3 hi(-std::numeric_limits<float>::infinity());
  for (const MeshTriangle& t : triangles_) {
    const glm::vec3 b = t.v0 + t.edge1, c = t.v0 + t.edge2;
    // Scales with the coordinates, as float rounding does: a corner at 100 with edges of 1 gets
    // about 0.0001. The 1.0f keeps some margin near the origin.
    const glm::vec3 hair = 1e-6f * (glm::abs(t.v0) + glm::abs(t.edge1) + glm::abs(t.edge2) + 1.0f);
    triMin.push_back(glm::min(t.v0, glm::min(b, c)) - hair);
    triMax.push_back(glm::max(t.v0, glm::max(b, c)) + hair);
    lo = glm::min(lo, triMin.back());
    hi = glm::max(hi, triMax.back());
  }
  // A little room around the mesh, so rays along its outer faces still enter the root.
  const glm::vec3 pad(1e-4f + 1e-4f * glm::length(hi - lo));
  Node root;
  root.min = lo - pad;
  root.max = hi + pad;
  nodes_.push_back(root);
  std::vector<int> all(triangles_.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = static_cast<int>(i);
  BuildNode(0, all, 0, triMin, triMax);
}

// Splits a node until its list is short enough, the depth limit is reached or splitting no longer
// helps. A triangle is listed in each octant its box touches, so refs_ may name it several times.
void Octree::BuildNode(int node, const std::vector<int>& triangles, int depth,
                       const std::vector<glm::vec3>& triMin, const std::vector<glm::vec3>& triMax) const {
  // Leaves firstChild unset, which is how Visit recognises a leaf. Its references form one
  // unbroken run in refs_.
  const auto makeLeaf = [&] {
    nodes_[node].firstRef = static_cast<int>(refs_.size());
    nodes_[node].refCount = static_cast<int>(triangles.size());
    refs_.insert(refs_.end(), triangles.begin(), triangles.end());
  };
  if (static_cast<int>(triangles.size()) <= kLeafTriangles || depth >= kMaxDepth) {
    makeLeaf();
    return;
  }
  // Copies, not references: the push_back below may move the whole of nodes_.
  const glm::vec3 lo = nodes_[node].min;
  const glm::vec3 hi = nodes_[node].max;
  const glm::vec3 mid = 0.5f * (lo + hi);
  // Halve only the axes at least half as long as the longest, so a flat ground splits into
  // squares first instead of thin slices (a cube still splits in eight).
  const glm::vec3 extent = hi - lo;
  const float longest = std::max(extent.x, std::max(extent.y, extent.z));
  // An extent of (100, 10, 80) splits X and Z, both at least 50, but not Y, leaving octants 0, 1,
  // 4 and 5.
  const glm::bvec3 split = glm::greaterThanEqual(extent, glm::vec3(0.5f * longest));
  std::array<Node, 8> boxes;
  std::array<std::vector<int>, 8> lists;
  bool separates = false;
  for (int c = 0; c < 8; ++c) {
    // Octant c takes the upper half of axis a when bit a is set; unsplit axes use only octants
    // with that bit clear, covering the whole range.
    bool used = true;
    for (int a = 0; a < 3; ++a) {
      const bool upper = (c >> a) & 1;
      if (!split[a]) {
        used = used && !upper;
        boxes[c].min[a] = lo[a];
        boxes[c].max[a] = hi[a];
      } else {
        boxes[c].min[a] = upper ? mid[a] : lo[a];
        boxes[c].max[a] = upper ? hi[a] : mid[a];
      }
    }
    if (!used) continue;
    for (int t : triangles) {
      // Both tests include equality, so a triangle lying exactly on a dividing plane goes to both
      // sides and no ray slips between them.
      if (glm::all(glm::lessThanEqual(triMin[t], boxes[c].max)) &&
          glm::all(glm::greaterThanEqual(triMax[t], boxes[c].min))) {
        lists[c].push_back(t);
      }
    }
    if (!lists[c].empty() && lists[c].size() < triangles.size()) separates = true;
  }
  // If each octant in use got the full list, going deeper would only copy it down to kMaxDepth.
  if (!separates) {
    makeLeaf();
    return;
  }
  const int firstChild = static_cast<int>(nodes_.size());
  std::array<int, 8> childOf{};
  int childCount = 0;
  // All children are added before any of them is split, because Visit expects them side by side
  // from firstChild. Recursing inside this loop would put grandchildren between them.
  for (int c = 0; c < 8; ++c) {
    if (lists[c].empty()) continue;
    childOf[childCount++] = c;
    nodes_.push_back(boxes[c]);
  }
  nodes_[node].firstChild = firstChild;
  nodes_[node].childCount = childCount;
  for (int k = 0; k < childCount; ++k)
    BuildNode(firstChild + k, lists[childOf[k]], depth + 1, triMin, triMax);
}

namespace {

// Where the ray enters the box, if it meets it between 0 and tMax.
bool EnterBox(const glm::vec3& lo, const glm::vec3& hi, const glm::vec3& origin, const glm::vec3& direction,
              const glm::vec3& inverse, float tMax, float* tEnter) {
  // Starting at 0 makes a ray that begins inside the box enter at 0, and rejects a box wholly
  // behind the origin.
  float tNear = 0.0f;
  float tFar = tMax;
  for (int a = 0; a < 3; ++a) {
    // The ray never moves along this axis and its inverse is only a placeholder, so the origin
    // must already lie between the two faces.
    if (direction[a] == 0.0f) {
      if (origin[a] < lo[a] || origin[a] > hi[a]) return false;
      continue;
    }
    float t1 = (lo[a] - origin[a]) * inverse[a];
    float t2 = (hi[a] - origin[a]) * inverse[a];
    // A negative direction meets the upper face first: from 12 along -1 through 0..10, t1 = 12 and
    // t2 = 2 trade places.
    if (t1 > t2) std::swap(t1, t2);
    tNear = std::max(tNear, t1);
    tFar = std::min(tFar, t2);
    if (tNear > tFar) return false;
  }
  *tEnter = tNear;
  return true;
}

}  // namespace

bool Octree::RayCast(const glm::vec3& origin, const glm::vec3& direction, RayHit* hit) const {
  if (triangles_.empty() || direction == glm::vec3(0.0f)) return false;
  // Vertical here means along the mesh's own Y axis. These rays are answered by columns_ and do
  // not cause the tree to be built.
  if (direction.x == 0.0f && direction.z == 0.0f && std::isfinite(origin.x) && std::isfinite(origin.z)) {
    return columns_.RayCast(triangles_, origin, direction, hit);
  }
  BuildTree();
  Ray ray{origin, direction, glm::vec3(0.0f)};
  for (int a = 0; a < 3; ++a) ray.inverse[a] = direction[a] != 0.0f ? 1.0f / direction[a] : 0.0f;
  // Collected in a local so that a miss leaves the caller's hit as it was. The infinite distance
  // lets the first triangle met count as nearer.
  RayHit best;
  best.distance = std::numeric_limits<float>::infinity();
  float tEnter = 0.0f;
  if (!EnterBox(nodes_[0].min, nodes_[0].max, origin, direction, ray.inverse, best.distance, &tEnter))
    return false;
  Visit(0, ray, &best);
  if (best.triangle < 0) return false;
  *hit = best;
  return true;
}

// Walks the tree depth first. The best hit is shared by all branches, so one found in a near child
// narrows the search in the rest.
void Octree::Visit(int nodeIndex, const Ray& ray, RayHit* best) const {
  const Node& node = nodes_[nodeIndex];
  if (node.firstChild < 0) {
    for (int r = node.firstRef; r < node.firstRef + node.refCount; ++r) {
      const MeshTriangle& tri = triangles_[refs_[r]];
      float t = 0.0f;
      // The strict comparison also makes a triangle met again in another leaf harmless, since it
      // yields the same distance.
      if (RayTriangleIntersect(ray.origin, ray.direction, tri.v0, tri.edge1, tri.edge2, &t) &&
          t < best->distance) {
        best->distance = t;
        best->normal = glm::cross(tri.edge1, tri.edge2);
        best->mesh = tri.mesh;
        best->triangle = tri.index;
      }
    }
    return;
  }
  // Children the ray meets, nearest entry first; stop once a hit lies before the next entry.
  std::array<Span, 8> spans;
  int count = 0;
  for (int c = node.firstChild; c < node.firstChild + node.childCount; ++c) {
    float tEnter = 0.0f;
    // Passing the best distance as the limit drops children that begin beyond a hit already found.
    if (EnterBox(nodes_[c].min, nodes_[c].max, ray.origin, ray.direction, ray.inverse, best->distance,
                 &tEnter)) {
      spans[count++] = {tEnter, c};
    }
  }
  for (int k = 1; k < count; ++k) {  // at most eight: insertion sort
    const Span span = spans[k];
    int j = k;
    for (; j > 0 && spans[j - 1].tNear > span.tNear; --j) spans[j] = spans[j - 1];
    spans[j] = span;
  }
  for (int k = 0; k < count; ++k) {
    // A hit may lie outside the child that listed its triangle, so the first hit is not enough to
    // stop. With children entered at 2 and 4, a hit at 7 from the first still leaves the second to
    // be searched, while a hit at 3 ends the loop, as later children are entered no sooner.
    if (spans[k].tNear > best->distance) break;
    Visit(spans[k].node, ray, best);
  }
}

}  // namespace kvr
