/*
 * Supplies the GLSL and the GL state with which mesh programs colour and bend vertices. Joint rows
 * go from JointPalette into a buffer texture on kJointPaletteUnit; the shader fetches three per
 * joint, counted from uJointBase, and blends them by the joint indices and weights that
 * UploadVertexExtras feeds in. A program has to be linked before SkinUniforms is made from it, and
 * Upload has to run before Bind has a texture to bind. All of it needs a current GL context, the
 * palette's destructor included.
 */
#include "engine/render/gl_skinning.h"

#include <cstring>

#include "engine/render/mesh.h"

namespace engine {

// Each joint is stored as the top three rows of an affine matrix; jointMatrix turns them into
// GLSL's columns and adds the last row 0, 0, 0, 1. With uJointBase 30, joint 2 reads texels 36 to
// 38. Weights are used as given, so they have to sum to 1 to keep a vertex's scale.
const char* const kSkinningGlsl = R"(
layout(location = 5) in vec4 aColor;
#ifdef SKINNED
layout(location = 6) in uvec4 aJoints;
layout(location = 7) in vec4 aWeights;
uniform samplerBuffer uJoints;
uniform int uJointBase; // first palette row of this mesh's joints
mat4 jointMatrix(uint j) {
    int b = uJointBase + int(j) * 3;
    vec4 r0 = texelFetch(uJoints, b), r1 = texelFetch(uJoints, b + 1), r2 = texelFetch(uJoints, b + 2);
    return mat4(vec4(r0.x, r1.x, r2.x, 0.0), vec4(r0.y, r1.y, r2.y, 0.0), vec4(r0.z, r1.z, r2.z, 0.0),
                vec4(r0.w, r1.w, r2.w, 1.0));
}
void skinVertex(inout vec3 position, inout vec3 normal) {
    mat4 m = aWeights.x * jointMatrix(aJoints.x);
    if (aWeights.y > 0.0) m += aWeights.y * jointMatrix(aJoints.y);
    if (aWeights.z > 0.0) m += aWeights.z * jointMatrix(aJoints.z);
    if (aWeights.w > 0.0) m += aWeights.w * jointMatrix(aJoints.w);
    position = (m * vec4(position, 1.0)).xyz;
    normal = mat3(m) * normal;
}
#else
// Rigid meshes get programs without the skinning code: software GL would run it for every
// vertex even when a branch skips it.
void skinVertex(inout vec3 position, inout vec3 normal) {}
#endif
)";

namespace {

// One vertex of the extra stream.
struct Extra {
    float color[4];
    uint8_t joints[4];
    float weights[4];
};
// 16 + 4 + 16 bytes without padding; the size doubles as the stride of the attribute pointers.
static_assert(sizeof(Extra) == 36);

} // namespace

SkinUniforms::SkinUniforms(GLuint program) : jointBase(glGetUniformLocation(program, "uJointBase")) {
    // glUniform1i writes to the program in use, so this one is made current first, and it stays
    // current afterwards.
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "uJoints"), kJointPaletteUnit);
}

JointPalette::~JointPalette() {
    if (m_texture) glDeleteTextures(1, &m_texture);
    if (m_buffer) glDeleteBuffers(1, &m_buffer);
}

void JointPalette::Upload(const std::vector<Vector4>& rows) {
    if (!m_buffer) {
        glGenBuffers(1, &m_buffer);
        glGenTextures(1, &m_texture);
    }
    glBindBuffer(GL_TEXTURE_BUFFER, m_buffer);
    // An empty palette still needs storage behind the texture.
    static const Vector4 none(0);
    const Vector4* data = rows.empty() ? &none : rows.data();
    const size_t count = rows.empty() ? 1 : rows.size();
    glBufferData(GL_TEXTURE_BUFFER, static_cast<GLsizeiptr>(count * sizeof(Vector4)), data, GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0 + kJointPaletteUnit);
    glBindTexture(GL_TEXTURE_BUFFER, m_texture);
    // One RGBA32F texel holds one row, so the shader's texel index is the index in `rows`.
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, m_buffer);
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_TEXTURE_BUFFER, 0);
}

void JointPalette::Bind() const {
    glActiveTexture(GL_TEXTURE0 + kJointPaletteUnit);
    glBindTexture(GL_TEXTURE_BUFFER, m_texture);
    glActiveTexture(GL_TEXTURE0);
}

void UploadVertexExtras(const Mesh& mesh, GLuint& buffer) {
    const size_t n = mesh.vertices.size();
    // A list counts only if it has one entry per vertex; any other length is treated as absent.
    const bool colors = mesh.colors.size() == n, skin = mesh.boneWeights.size() == n;
    if (!colors && !skin) {
        // With its array off, an attribute reads the context's current value, which for colour is
        // the white from SetDefaultVertexColor.
        for (GLuint a : {kColorAttrib, kJointsAttrib, kWeightsAttrib})
            glDisableVertexAttribArray(a);
        return;
    }
    std::vector<Extra> extras(n);
    for (size_t i = 0; i < n; ++i) {
        Extra& e = extras[i];
        const Color c = colors ? mesh.colors[i] : Color{};
        e.color[0] = c.r, e.color[1] = c.g, e.color[2] = c.b, e.color[3] = c.a;
        const BoneWeight w = skin ? mesh.boneWeights[i] : BoneWeight{};
        std::memcpy(e.joints, w.joints.data(), 4);
        for (int k = 0; k < 4; ++k)
            e.weights[k] = w.weights[k];
    }
    if (!buffer) glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Extra)), extras.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(kColorAttrib);
    glVertexAttribPointer(kColorAttrib, 4, GL_FLOAT, GL_FALSE, sizeof(Extra),
                          reinterpret_cast<void*>(offsetof(Extra, color)));
    glEnableVertexAttribArray(kJointsAttrib);
    glVertexAttribIPointer(kJointsAttrib, 4, GL_UNSIGNED_BYTE, sizeof(Extra),
                           reinterpret_cast<void*>(offsetof(Extra, joints)));
    glEnableVertexAttribArray(kWeightsAttrib);
    glVertexAttribPointer(kWeightsAttrib, 4, GL_FLOAT, GL_FALSE, sizeof(Extra),
                          reinterpret_cast<void*>(offsetof(Extra, weights)));
}

void SetDefaultVertexColor() {
    glVertexAttrib4f(kColorAttrib, 1, 1, 1, 1);
}

} // namespace engine
