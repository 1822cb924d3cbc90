// Counted GL objects, static meshes and the per-frame stream buffer.
#include "render/gl_objects.h"

#include <cstddef>

namespace kvr {
namespace {

// Attribute locations, matching the surface shader's layout qualifiers.
constexpr GLuint kPositionAttribute = 0;
constexpr GLuint kNormalAttribute = 1;
constexpr GLuint kUvAttribute = 2;

// Describes the Vertex layout of the bound GL_ARRAY_BUFFER to the bound vertex array.
void SetVertexLayout() {
  // Vertex holds 3 + 3 + 2 floats, so the stride is 32 bytes and the attributes start at bytes 0,
  // 12 and 24. glVertexAttribPointer records the buffer bound to GL_ARRAY_BUFFER at the time of
  // the call, so both the vertex array and its vertex buffer must be bound before this runs.
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(kPositionAttribute);
  glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(kNormalAttribute);
  glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(kUvAttribute);
  glVertexAttribPointer(kUvAttribute, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, uv)));
}

// Vertex counts become byte sizes here: the 24 vertices of a unit cube take 768 bytes.
GLsizeiptr Bytes(size_t vertexCount) { return static_cast<GLsizeiptr>(vertexCount * sizeof(Vertex)); }

}  // namespace

// The count rises as soon as the name is generated, before the buffer has any storage, so each
// name handed out must come back through DeleteBuffer for the counts to balance. The other New
// methods follow the same pattern.
GLuint GlObjects::NewBuffer() {
  GLuint name = 0;
  glGenBuffers(1, &name);
  ++counts_.buffers;
  return name;
}

GLuint GlObjects::NewVertexArray() {
  GLuint name = 0;
  glGenVertexArrays(1, &name);
  ++counts_.vertexArrays;
  return name;
}

GLuint GlObjects::NewTexture() {
  GLuint name = 0;
  glGenTextures(1, &name);
  ++counts_.textures;
  return name;
}

GLuint GlObjects::NewFramebuffer() {
  GLuint name = 0;
  glGenFramebuffers(1, &name);
  ++counts_.framebuffers;
  return name;
}

GLuint GlObjects::NewRenderbuffer() {
  GLuint name = 0;
  glGenRenderbuffers(1, &name);
  ++counts_.renderbuffers;
  return name;
}

// Takes a pointer so the caller's name can be zeroed: a second call with the same variable returns
// early and the count drops only once. Copies of the name held elsewhere are not cleared.
void GlObjects::DeleteBuffer(GLuint* name) {
  if (*name == 0) return;
  glDeleteBuffers(1, name);
  *name = 0;
  --counts_.buffers;
}

void GlObjects::DeleteVertexArray(GLuint* name) {
  if (*name == 0) return;
  glDeleteVertexArrays(1, name);
  *name = 0;
  --counts_.vertexArrays;
}

void GlObjects::DeleteTexture(GLuint* name) {
  if (*name == 0) return;
  glDeleteTextures(1, name);
  *name = 0;
  --counts_.textures;
}

void GlObjects::DeleteFramebuffer(GLuint* name) {
  if (*name == 0) return;
  glDeleteFramebuffers(1, name);
  *name = 0;
  --counts_.framebuffers;
}

void GlObjects::DeleteRenderbuffer(GLuint* name) {
  if (*name == 0) return;
  glDeleteRenderbuffers(1, name);
  *name = 0;
  --counts_.renderbuffers;
}

GpuMesh UploadMesh(GlObjects& gl, const MeshData& data, bool dynamic) {
  GpuMesh mesh;
  // An empty mesh keeps all its names at 0 and leaves the counts untouched; drawing, updating and
  // releasing it then do nothing in GL.
  if (data.indices.empty() || data.vertices.empty()) return mesh;
  mesh.vertexArray = gl.NewVertexArray();
  mesh.vertexBuffer = gl.NewBuffer();
  mesh.indexBuffer = gl.NewBuffer();
  mesh.indexCount = static_cast<GLsizei>(data.indices.size());
  glBindVertexArray(mesh.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, Bytes(data.vertices.size()), data.vertices.data(),
               dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  // Must follow the GL_ARRAY_BUFFER binding above, which the attribute pointers capture.
  SetVertexLayout();
  // The element buffer binding is part of the vertex array's state.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
               data.indices.data(), GL_STATIC_DRAW);
  // Unbinding keeps later element buffer bindings from altering this mesh's vertex array.
  glBindVertexArray(0);
  return mesh;
}

// glBufferSubData writes into the existing store and cannot enlarge it, so the list must not be
// longer than the one uploaded. The indices stay as they were. No vertex array is bound, because
// GL_ARRAY_BUFFER is not part of its state.
void UpdateMeshVertices(const GpuMesh& mesh, const std::vector<Vertex>& vertices) {
  if (mesh.vertexBuffer == 0) return;
  glBindBuffer(GL_ARRAY_BUFFER, mesh.vertexBuffer);
  glBufferSubData(GL_ARRAY_BUFFER, 0, Bytes(vertices.size()), vertices.data());
}

void ReleaseMesh(GlObjects& gl, GpuMesh* mesh) {
  gl.DeleteVertexArray(&mesh->vertexArray);
  gl.DeleteBuffer(&mesh->vertexBuffer);
  gl.DeleteBuffer(&mesh->indexBuffer);
  mesh->indexCount = 0;
}

// With an index buffer bound, the last argument of glDrawElements is a byte offset: firstIndex 12
// becomes byte 48. The vertex array stays bound afterwards.
void DrawMesh(const GpuMesh& mesh, GLsizei firstIndex, GLsizei indexCount) {
  if (mesh.vertexArray == 0 || indexCount <= 0) return;
  glBindVertexArray(mesh.vertexArray);
  glDrawElements(GL_TRIANGLES, indexCount, GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(static_cast<size_t>(firstIndex) * sizeof(uint32_t)));
}

// The layout is recorded once, while the buffer still has no store. Upload later replaces the
// store under the same buffer name, so the attribute pointers stay valid. It must run before
// Upload and Draw.
void StreamBuffer::Create(GlObjects& gl) {
  vertexArray_ = gl.NewVertexArray();
  vertexBuffer_ = gl.NewBuffer();
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  SetVertexLayout();
  glBindVertexArray(0);
  capacity_ = 0;
}

void StreamBuffer::Release(GlObjects& gl) {
  gl.DeleteVertexArray(&vertexArray_);
  gl.DeleteBuffer(&vertexBuffer_);
  capacity_ = 0;
}

void StreamBuffer::Upload(const std::vector<Vertex>& vertices) {
  glBindVertexArray(vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  // Growing to twice the need leaves room for larger frames: 100 vertices give a capacity of 200,
  // so 150 next time keeps it, while 250 raises it to 500. It does not shrink until Release or
  // Create resets it.
  if (vertices.size() > capacity_) capacity_ = vertices.size() * 2;
  // Orphaning: a fresh store each frame, so the GL need not wait for draws still reading the old one.
  glBufferData(GL_ARRAY_BUFFER, Bytes(capacity_), nullptr, GL_STREAM_DRAW);
  if (!vertices.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, Bytes(vertices.size()), vertices.data());
}

// first and count are in vertices, so the quad at position 2 of an upload made with AppendQuad
// starts at 12. The range must lie within the last upload, as the rest of the store is undefined.
void StreamBuffer::Draw(GLint first, GLsizei count) const {
  if (count <= 0) return;
  glBindVertexArray(vertexArray_);
  glDrawArrays(GL_TRIANGLES, first, count);
}

}  // namespace kvr
