// The GL objects the renderer owns, counted by kind, and the vertex buffers it draws from: static
// meshes uploaded once and a stream buffer refilled every frame.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "render/geometry.h"
#include "render/mesh_cells.h"

namespace kvr {

// Live GL objects by kind; the renderer reports them so tests can see that nothing leaks.
struct GlObjectCounts {
  int buffers = 0;
  int vertexArrays = 0;
  int textures = 0;
  int framebuffers = 0;
  int renderbuffers = 0;

  int Total() const { return buffers + vertexArrays + textures + framebuffers + renderbuffers; }
  bool operator==(const GlObjectCounts&) const = default;
};

// Makes and deletes GL objects and keeps their count. Every GL object of the renderer goes
// through one GlObjects, so the counts are exact. Deleting a name 0 does nothing.
class GlObjects {
 public:
  GLuint NewBuffer();
  GLuint NewVertexArray();
  GLuint NewTexture();
  GLuint NewFramebuffer();
  GLuint NewRenderbuffer();
  // Each sets the name to 0.
  void DeleteBuffer(GLuint* name);
  void DeleteVertexArray(GLuint* name);
  void DeleteTexture(GLuint* name);
  void DeleteFramebuffer(GLuint* name);
  void DeleteRenderbuffer(GLuint* name);

  const GlObjectCounts& Counts() const { return counts_; }

 private:
  GlObjectCounts counts_;
};

// A mesh on the GPU: vertices in the Vertex layout, 32-bit indices, one vertex array.
struct GpuMesh {
  GLuint vertexArray = 0;
  GLuint vertexBuffer = 0;
  GLuint indexBuffer = 0;
  GLsizei indexCount = 0;
  std::vector<MeshCell> cells;  // a large mesh's grid cells, to leave out those outside the view

  bool Empty() const { return indexCount == 0; }
};

// Uploads the mesh (nothing for an empty one). dynamic: the vertices will be replaced often.
GpuMesh UploadMesh(GlObjects& gl, const MeshData& data, bool dynamic = false);
// Replaces the vertices of a mesh made with the same vertex count.
void UpdateMeshVertices(const GpuMesh& mesh, const std::vector<Vertex>& vertices);
void ReleaseMesh(GlObjects& gl, GpuMesh* mesh);
// Draws indexCount indices from firstIndex as triangles; the vertex array is bound here.
void DrawMesh(const GpuMesh& mesh, GLsizei firstIndex, GLsizei indexCount);
inline void DrawMesh(const GpuMesh& mesh) { DrawMesh(mesh, 0, mesh.indexCount); }

// Vertices written by the CPU every frame (sprites, HUD pictures and texts), drawn as triangles
// without indices. The buffer grows to the largest frame and is reused.
class StreamBuffer {
 public:
  void Create(GlObjects& gl);
  void Release(GlObjects& gl);
  // Replaces the buffer's content with the vertices and binds the vertex array.
  void Upload(const std::vector<Vertex>& vertices);
  // Draws count vertices from first of the last upload.
  void Draw(GLint first, GLsizei count) const;

 private:
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  size_t capacity_ = 0;  // vertices
};

}  // namespace kvr
