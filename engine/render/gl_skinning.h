#pragma once

// The vertex side of mesh drawing shared by every OpenGL program that draws meshes (the colour
// pass, shadow and depth passes): per-vertex colour and linear blend skinning with four joints a
// vertex, read from one joint palette per frame.

#include <epoxy/gl.h>

#include <vector>

#include "engine/core/math.h"

namespace engine {

class Mesh;

// GLSL for vertex shaders (after #version): declares aColor and
// `void skinVertex(inout vec3 position, inout vec3 normal)`; with SKINNED defined also aJoints,
// aWeights and the palette, and skinVertex bends a vertex by its joints (without, it does
// nothing: the program of rigid meshes). Link the program, then make SkinUniforms from it.
extern const char* const kSkinningGlsl;

// Attribute locations of the extra vertex stream; 0..2 are position, normal and uv.
constexpr GLuint kColorAttrib = 5, kJointsAttrib = 6, kWeightsAttrib = 7;
// Texture unit of the joint palette, out of the way of material and shadow textures.
constexpr int kJointPaletteUnit = 15;

// Uniforms of the skinning code in one program.
struct SkinUniforms {
    GLint jointBase = -1;
    SkinUniforms() = default;
    // Looks the uniforms up and points the palette sampler at its unit (uses the program).
    explicit SkinUniforms(GLuint program);
    // Before each draw of a skinned mesh: the item's DrawItem::jointBase.
    void Set(int base) const { glUniform1i(jointBase, base); }
};

// The frame's joint matrices as a buffer texture (three RGBA32F texels per joint).
class JointPalette {
public:
    JointPalette() = default;
    JointPalette(const JointPalette&) = delete;
    JointPalette& operator=(const JointPalette&) = delete;
    ~JointPalette();
    void Upload(const std::vector<Vector4>& rows);
    // Binds the palette to kJointPaletteUnit (leaves texture unit 0 active).
    void Bind() const;

private:
    GLuint m_buffer = 0, m_texture = 0;
};

// Uploads a mesh's colours and skin weights into `buffer` (created when needed) and points the
// bound vertex array's extra attributes at it; without either, the attributes stay off and
// vertices are white and rigid.
void UploadVertexExtras(const Mesh& mesh, GLuint& buffer);
// The value of the colour attribute for meshes without colours; once per context.
void SetDefaultVertexColor();

} // namespace engine
