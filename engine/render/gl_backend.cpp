// OpenGL 3.3 core drawing of prepared frames. The 3D picture is drawn into an offscreen target at
// the quality level's resolution scale and multisampling, then scaled into a window-sized target
// where the flat layer is drawn; that target is what screenshots read and what the window shows.
#include <epoxy/gl.h>

#include <SDL.h>

#include <chrono>
#include <cstring>
#include <unordered_map>

#include "engine/platform/log.h"
#include "engine/render/gl_skinning.h"
#include "engine/render/draw2d.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// After #version and the skinning code.
const char* kMeshVsMain = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 pos = aPos, nrm = aNormal;
    skinVertex(pos, nrm);
    vec4 w = uModel * vec4(pos, 1.0);
    vWorld = w.xyz;
    vNormal = uNormalMat * nrm;
    vUv = vec2(aUv.x, 1.0 - aUv.y);
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* kFogGlsl = R"(
uniform int uFogMode;   // 0 off, 1 linear, 2 exponential, 3 exponential squared
uniform vec3 uFogParams; // start, end, density
uniform vec3 uFogColor;
vec3 applyFog(vec3 c, float d) {
    float f = 1.0;
    if (uFogMode == 1) f = clamp((uFogParams.y - d) / max(uFogParams.y - uFogParams.x, 1e-4), 0.0, 1.0);
    else if (uFogMode == 2) f = clamp(exp(-uFogParams.z * d), 0.0, 1.0);
    else if (uFogMode == 3) { float x = uFogParams.z * d; f = clamp(exp(-x * x), 0.0, 1.0); }
    return mix(uFogColor, c, f);
}
)";

const char* kMeshFsMain = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform float uCutoff;
uniform int uLit;
uniform float uGlobalLight;
uniform float uEmission;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uLightCount;
uniform vec4 uLightVec[8];   // xyz direction or position, w = 0 directional, 1 point
uniform vec4 uLightColor[8]; // rgb, a = range
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUv);
    if (base.a < uCutoff) discard;
    vec3 c = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        vec3 v = normalize(uEye - vWorld);
        if (dot(n, v) < 0.0) n = -n;
        // Soft sky/ground ambient and wrapped diffuse: a gentle, toy-like shading.
        vec3 light = uAmbient * mix(0.7, 1.15, n.y * 0.5 + 0.5);
        for (int i = 0; i < uLightCount; ++i) {
            vec3 l;
            float att = 1.0;
            if (uLightVec[i].w < 0.5) l = -normalize(uLightVec[i].xyz);
            else {
                vec3 d = uLightVec[i].xyz - vWorld;
                float dist = length(d);
                l = d / max(dist, 1e-4);
                float r = clamp(1.0 - dist / max(uLightColor[i].a, 1e-3), 0.0, 1.0);
                att = r * r;
            }
            float wrap = clamp((dot(n, l) + 0.35) / 1.35, 0.0, 1.0);
            light += uLightColor[i].rgb * wrap * att;
        }
        float rim = pow(1.0 - clamp(dot(n, v), 0.0, 1.0), 3.0) * 0.12;
        c = c * light + vec3(rim);
        c = mix(c, base.rgb, clamp(uEmission, 0.0, 1.0));
    }
    c *= uGlobalLight;
    c = applyFog(c, length(uEye - vWorld));
    fragColor = vec4(c, base.a);
}
)";

const char* kSkyVs = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 0.9999, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uFogColor;
uniform float uFogHaze;
void main() {
    vec4 p = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(p.xyz / p.w - uEye);
    float y = dir.y;
    vec3 c = y > 0.0 ? mix(uHorizon, uTop, pow(y, 0.55)) : mix(uHorizon, uBottom, pow(-y, 0.35));
    c = mix(c, uFogColor, uFogHaze * pow(1.0 - abs(y), 6.0));
    // Below the horizon the sky stands for ground beyond the far edge, which fog hides entirely.
    if (y < 0.0 && uFogHaze > 0.0) c = uFogColor;
    fragColor = vec4(c, 1.0);
}
)";

const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
out vec2 vUv;
out vec4 vColor;
out vec3 vWorld;
void main() {
    vUv = aUv;
    vColor = aColor;
    vWorld = aPos;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kParticleFsMain = R"(
in vec2 vUv;
in vec4 vColor;
in vec3 vWorld;
out vec4 fragColor;
uniform sampler2D uTex;
uniform vec3 uEye;
uniform int uAdditive;
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    vec3 rgb = uAdditive == 1 ? c.rgb : applyFog(c.rgb, length(uEye - vWorld));
    fragColor = vec4(rgb, c.a);
}
)";

const char* kFlatVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec3 aRound; // half size, radius
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
out vec2 vLocal;
out vec3 vRound;
void main() {
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vRound = aRound;
    gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* kFlatFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
in vec2 vLocal;
in vec3 vRound;
out vec4 fragColor;
uniform sampler2D uTex;
void main() {
    vec4 c = vColor * texture(uTex, vUv);
    float r = vRound.z;
    if (r > 0.0) {
        vec2 q = abs(vLocal) - (vRound.xy - vec2(r));
        float d = length(max(q, vec2(0.0))) + min(max(q.x, q.y), 0.0) - r;
        c.a *= clamp(0.5 - d, 0.0, 1.0);
    }
    fragColor = c;
}
)";

GLuint Compile(GLenum kind, const std::string& src) {
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Errorf("shader does not compile: {}", log);
    }
    return s;
}

GLuint Program(const std::string& vs, const std::string& fs) {
    GLuint p = glCreateProgram();
    GLuint a = Compile(GL_VERTEX_SHADER, vs), b = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, a);
    glAttachShader(p, b);
    glLinkProgram(p);
    glDeleteShader(a);
    glDeleteShader(b);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Errorf("shader does not link: {}", log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, extras = 0;
    GLsizei count = 0;
};

struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool texture = false;
};

// A float vertex attribute read from the bound buffer at `offset` bytes into each vertex.
void FloatAttrib(GLuint index, GLint size, GLsizei stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

// Uniform locations, looked up once when the programs are linked.
struct FogUniforms {
    GLint mode = -1, params = -1, color = -1;
    FogUniforms() = default;
    explicit FogUniforms(GLuint p)
        : mode(glGetUniformLocation(p, "uFogMode")), params(glGetUniformLocation(p, "uFogParams")),
          color(glGetUniformLocation(p, "uFogColor")) {}
};

struct MeshUniforms {
    GLint viewProj = -1, eye = -1, ambient = -1, lightCount = -1, lightVec = -1, lightColor = -1;
    GLint model = -1, normal = -1, color = -1, lit = -1, global = -1, emission = -1, cutoff = -1;
    FogUniforms fog;
    SkinUniforms skin;
    MeshUniforms() = default;
    explicit MeshUniforms(GLuint p)
        : viewProj(glGetUniformLocation(p, "uViewProj")), eye(glGetUniformLocation(p, "uEye")),
          ambient(glGetUniformLocation(p, "uAmbient")), lightCount(glGetUniformLocation(p, "uLightCount")),
          lightVec(glGetUniformLocation(p, "uLightVec")), lightColor(glGetUniformLocation(p, "uLightColor")),
          model(glGetUniformLocation(p, "uModel")), normal(glGetUniformLocation(p, "uNormalMat")),
          color(glGetUniformLocation(p, "uColor")), lit(glGetUniformLocation(p, "uLit")),
          global(glGetUniformLocation(p, "uGlobalLight")), emission(glGetUniformLocation(p, "uEmission")),
          cutoff(glGetUniformLocation(p, "uCutoff")), fog(p), skin(p) {}
};

struct SkyUniforms {
    GLint invViewProj = -1, eye = -1, top = -1, horizon = -1, bottom = -1, fogColor = -1, fogHaze = -1;
    SkyUniforms() = default;
    explicit SkyUniforms(GLuint p)
        : invViewProj(glGetUniformLocation(p, "uInvViewProj")), eye(glGetUniformLocation(p, "uEye")),
          top(glGetUniformLocation(p, "uTop")), horizon(glGetUniformLocation(p, "uHorizon")),
          bottom(glGetUniformLocation(p, "uBottom")), fogColor(glGetUniformLocation(p, "uFogColor")),
          fogHaze(glGetUniformLocation(p, "uFogHaze")) {}
};

struct ParticleUniforms {
    GLint viewProj = -1, eye = -1, additive = -1;
    FogUniforms fog;
    ParticleUniforms() = default;
    explicit ParticleUniforms(GLuint p)
        : viewProj(glGetUniformLocation(p, "uViewProj")), eye(glGetUniformLocation(p, "uEye")),
          additive(glGetUniformLocation(p, "uAdditive")), fog(p) {}
};

// Every program samples its picture from unit 0.
void UseTextureUnitZero(GLuint prog) {
    glUseProgram(prog);
    glUniform1i(glGetUniformLocation(prog, "uTex"), 0);
}

class GlBackend;
GlBackend* g_backend = nullptr;

class GlBackend final : public RenderBackend {
public:
    bool Init() {
        if (epoxy_gl_version() < 33) {
            Log::Warningf("OpenGL {}.{} is too old (3.3 needed)", epoxy_gl_version() / 10,
                          epoxy_gl_version() % 10);
            return false;
        }
        std::string fogged = std::string("#version 330 core\n") + kFogGlsl;
        m_mesh = Program(std::string("#version 330 core\n") + kSkinningGlsl + kMeshVsMain, fogged + kMeshFsMain);
        m_sky = Program(kSkyVs, kSkyFs);
        m_particle = Program(kParticleVs, fogged + kParticleFsMain);
        m_flat = Program(kFlatVs, kFlatFs);
        if (!m_mesh || !m_sky || !m_particle || !m_flat) return false;
        m_meshU = MeshUniforms(m_mesh);
        m_skyU = SkyUniforms(m_sky);
        m_particleU = ParticleUniforms(m_particle);
        m_flatScreen = glGetUniformLocation(m_flat, "uScreen");
        for (GLuint p : {m_mesh, m_particle, m_flat})
            UseTextureUnitZero(p);
        glUseProgram(0);
        SetDefaultVertexColor();
        glGenVertexArrays(1, &m_emptyVao);
        glGenVertexArrays(1, &m_particleVao);
        glGenBuffers(1, &m_particleVbo);
        glBindVertexArray(m_particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
        const GLsizei particleStride = 9 * sizeof(float);
        FloatAttrib(0, 3, particleStride, 0);
        FloatAttrib(1, 2, particleStride, 3 * sizeof(float));
        FloatAttrib(2, 4, particleStride, 5 * sizeof(float));
        glGenVertexArrays(1, &m_flatVao);
        glGenBuffers(1, &m_flatVbo);
        glBindVertexArray(m_flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_flatVbo);
        const GLsizei stride = sizeof(Vertex2D);
        FloatAttrib(0, 2, stride, offsetof(Vertex2D, position));
        FloatAttrib(1, 2, stride, offsetof(Vertex2D, uv));
        FloatAttrib(2, 4, stride, offsetof(Vertex2D, color));
        FloatAttrib(3, 2, stride, offsetof(Vertex2D, local));
        FloatAttrib(4, 3, stride, offsetof(Vertex2D, halfSize));
        glBindVertexArray(0);
        // A soft round spot for particles without a picture of their own.
        m_spot = std::make_shared<Texture>(32, 32, Color{1, 1, 1, 0});
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                float dx = (static_cast<float>(x) - 15.5f) / 16, dy = (static_cast<float>(y) - 15.5f) / 16;
                float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                m_spot->SetPixel(x, y, {1, 1, 1, a * a});
            }
        g_backend = this;
        Mesh::releaseGpu = &ReleaseMesh;
        Texture::releaseGpu = &ReleaseTexture;
        return true;
    }

    ~GlBackend() override {
        Mesh::releaseGpu = nullptr;
        Texture::releaseGpu = nullptr;
        g_backend = nullptr;
        for (auto& [id, m] : m_meshes)
            DeleteMesh(m);
        for (auto& [id, t] : m_textures)
            glDeleteTextures(1, &t);
        FreeTarget(m_scene);
        FreeTarget(m_resolved);
        FreeTarget(m_final);
        GLuint vaos[] = {m_emptyVao, m_particleVao, m_flatVao};
        glDeleteVertexArrays(3, vaos);
        GLuint bufs[] = {m_particleVbo, m_flatVbo};
        glDeleteBuffers(2, bufs);
        for (GLuint p : {m_mesh, m_sky, m_particle, m_flat})
            glDeleteProgram(p);
    }

    bool drawsPictures() const override { return true; }

    void SetJointPalette(const std::vector<Vector4>& rows) override { m_palette.Upload(rows); }

    void BeginFrame(int width, int height) override {
        auto t0 = Clock::now();
        const QualityLevel& q = QualitySettings::current();
        int sw = std::max(1, static_cast<int>(static_cast<float>(width) * q.resolutionScale));
        int sh = std::max(1, static_cast<int>(static_cast<float>(height) * q.resolutionScale));
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        int samples = std::min(q.antiAliasing, static_cast<int>(maxSamples));
        Ensure(m_scene, sw, sh, samples, samples == 0);
        if (samples > 0) Ensure(m_resolved, sw, sh, 0, true);
        Ensure(m_final, width, height, 0, true);
        m_width = width;
        m_height = height;
        glBindFramebuffer(GL_FRAMEBUFFER, m_scene.fbo);
        glViewport(0, 0, sw, sh);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        m_gpuSeconds += Seconds(t0);
    }

    void DrawView(const CameraView& v, const std::vector<LightData>& lights) override {
        auto t0 = Clock::now();
        float s = static_cast<float>(m_scene.width) / static_cast<float>(std::max(1, m_width));
        GLint vx = static_cast<GLint>(v.viewport.x * s), vy = static_cast<GLint>(v.viewport.y * s);
        GLsizei vw = static_cast<GLsizei>(v.viewport.width * s),
                vh = static_cast<GLsizei>(v.viewport.height * s);
        glBindFramebuffer(GL_FRAMEBUFFER, m_scene.fbo);
        glViewport(vx, vy, vw, vh);
        glScissor(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        const Material* sky = RenderSettings::skybox.get();
        if (v.clear == CameraClearFlags::SolidColor || (v.clear == CameraClearFlags::Skybox && !sky)) {
            glClearColor(v.background.r, v.background.g, v.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (v.clear != CameraClearFlags::Nothing) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        Matrix4 vp = v.projection * v.view;
        if (v.clear == CameraClearFlags::Skybox && sky) DrawSky(*sky, vp, v.eye);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        glUseProgram(m_mesh);
        SetSceneUniforms(vp, v.eye, lights);
        m_palette.Bind();
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        for (const DrawItem& d : v.opaque)
            DrawMesh(d);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (const DrawItem& d : v.transparent) {
            if (d.material->additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            DrawMesh(d);
        }
        if (!v.particles.empty()) DrawParticles(v, vp);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        m_gpuSeconds += Seconds(t0);
    }

    void EndFrame() override {
        auto t0 = Clock::now();
        GLuint source = m_scene.fbo;
        if (m_scene.samples > 0) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, m_scene.fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_resolved.fbo);
            glBlitFramebuffer(0, 0, m_scene.width, m_scene.height, 0, 0, m_scene.width, m_scene.height,
                              GL_COLOR_BUFFER_BIT, GL_NEAREST);
            source = m_resolved.fbo;
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, source);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m_final.fbo);
        glBlitFramebuffer(0, 0, m_scene.width, m_scene.height, 0, 0, m_final.width, m_final.height,
                          GL_COLOR_BUFFER_BIT, m_scene.width == m_final.width ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, m_final.fbo);
        glViewport(0, 0, m_final.width, m_final.height);
        DrawFlat();
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_final.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, m_final.width, m_final.height, 0, 0, m_final.width, m_final.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_GL_SwapWindow(w);
        m_hasFrame = true;
        m_gpuSeconds += Seconds(t0);
    }

    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb) override {
        if (!m_hasFrame) return false;
        width = m_final.width;
        height = m_final.height;
        std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 3);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_final.fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, raw.data());
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // GL gives the bottom row first; pictures start at the top.
        rgb.resize(raw.size());
        size_t row = static_cast<size_t>(width) * 3;
        for (int y = 0; y < height; ++y)
            std::memcpy(&rgb[static_cast<size_t>(y) * row], &raw[static_cast<size_t>(height - 1 - y) * row],
                        row);
        return true;
    }

    double TakeGpuSeconds() override {
        // Wait for the driver so that the figure holds the drawing, not just its queuing.
        auto t0 = Clock::now();
        glFinish();
        double s = m_gpuSeconds + Seconds(t0);
        m_gpuSeconds = 0;
        return s;
    }

private:
    using Clock = std::chrono::steady_clock;
    static double Seconds(Clock::time_point t0) {
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }

    static void ReleaseMesh(const void* owner, uint32_t handle) {
        if (!g_backend || owner != g_backend) return;
        auto it = g_backend->m_meshes.find(handle);
        if (it == g_backend->m_meshes.end()) return;
        DeleteMesh(it->second);
        g_backend->m_meshes.erase(it);
    }
    static void ReleaseTexture(const void* owner, uint32_t handle) {
        if (!g_backend || owner != g_backend) return;
        auto it = g_backend->m_textures.find(handle);
        if (it == g_backend->m_textures.end()) return;
        glDeleteTextures(1, &it->second);
        g_backend->m_textures.erase(it);
    }
    static void DeleteMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        if (m.extras) glDeleteBuffers(1, &m.extras);
    }

    void FreeTarget(Target& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.texture && t.color)
            glDeleteTextures(1, &t.color);
        else if (t.color)
            glDeleteRenderbuffers(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        t = {};
    }

    void Ensure(Target& t, int w, int h, int samples, bool texture) {
        if (t.fbo && t.width == w && t.height == h && t.samples == samples && t.texture == texture) return;
        FreeTarget(t);
        t.width = w, t.height = h, t.samples = samples, t.texture = texture;
        glGenFramebuffers(1, &t.fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
        if (texture) {
            glGenTextures(1, &t.color);
            glBindTexture(GL_TEXTURE_2D, t.color);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
        } else {
            glGenRenderbuffers(1, &t.color);
            glBindRenderbuffer(GL_RENDERBUFFER, t.color);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
        }
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Errorf("offscreen target {} x {} ({} samples) is incomplete", w, h, samples);
    }

    GLuint Bind(const Texture* tex, int unit = 0) {
        if (!tex) tex = Texture::White().get();
        glActiveTexture(GL_TEXTURE0 + unit);
        auto it = tex->gpuOwner == this ? m_textures.find(tex->gpuHandle) : m_textures.end();
        if (it == m_textures.end()) {
            tex->gpuHandle = m_nextHandle++;
            tex->gpuOwner = this;
            tex->gpuVersion = 0;
            GLuint fresh = 0;
            glGenTextures(1, &fresh);
            it = m_textures.emplace(tex->gpuHandle, fresh).first;
        }
        GLuint id = it->second;
        glBindTexture(GL_TEXTURE_2D, id);
        if (tex->gpuVersion != tex->version()) {
            tex->gpuVersion = tex->version();
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, tex->pixels().data());
            GLint minFilter = tex->smooth ? GL_LINEAR : GL_NEAREST;
            if (tex->mipmaps) {
                glGenerateMipmap(GL_TEXTURE_2D);
                minFilter = tex->smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tex->smooth ? GL_LINEAR : GL_NEAREST);
            const GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        }
        return id;
    }

    GpuMesh& Upload(const Mesh& m) {
        auto it = m.gpuOwner == this ? m_meshes.find(m.gpuHandle) : m_meshes.end();
        if (it == m_meshes.end()) {
            m.gpuHandle = m_nextHandle++;
            m.gpuOwner = this;
            m.gpuVersion = 0;
            GpuMesh g;
            glGenVertexArrays(1, &g.vao);
            glGenBuffers(1, &g.vbo);
            glGenBuffers(1, &g.ibo);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            FloatAttrib(0, 3, sizeof(Vertex), offsetof(Vertex, position));
            FloatAttrib(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
            FloatAttrib(2, 2, sizeof(Vertex), offsetof(Vertex, uv));
            it = m_meshes.emplace(m.gpuHandle, g).first;
        }
        GpuMesh& g = it->second;
        if (m.gpuVersion != m.version()) {
            m.gpuVersion = m.version();
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)),
                         m.vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(m.indices.size() * sizeof(uint32_t)), m.indices.data(),
                         GL_STATIC_DRAW);
            g.count = static_cast<GLsizei>(m.indices.size());
            UploadVertexExtras(m, g.extras);
        }
        return g;
    }

    static void SetFog(const FogUniforms& u) {
        int mode = 0;
        if (RenderSettings::fog) mode = 1 + static_cast<int>(RenderSettings::fogMode);
        glUniform1i(u.mode, mode);
        glUniform3f(u.params, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
                    RenderSettings::fogDensity);
        const Color& f = RenderSettings::fogColor;
        glUniform3f(u.color, f.r, f.g, f.b);
    }

    void SetSceneUniforms(const Matrix4& vp, Vector3 eye, const std::vector<LightData>& lights) {
        const MeshUniforms& u = m_meshU;
        glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &vp[0][0]);
        glUniform3f(u.eye, eye.x, eye.y, eye.z);
        const Color& a = RenderSettings::ambientLight;
        glUniform3f(u.ambient, a.r, a.g, a.b);
        SetFog(u.fog);
        int n = std::min<int>(8, static_cast<int>(lights.size()));
        float vec[32] = {}, col[32] = {};
        for (int i = 0; i < n; ++i) {
            const LightData& l = lights[i];
            vec[i * 4 + 0] = l.vector.x, vec[i * 4 + 1] = l.vector.y, vec[i * 4 + 2] = l.vector.z;
            vec[i * 4 + 3] = l.directional ? 0.0f : 1.0f;
            col[i * 4 + 0] = l.color.r, col[i * 4 + 1] = l.color.g, col[i * 4 + 2] = l.color.b;
            col[i * 4 + 3] = l.range;
        }
        glUniform1i(u.lightCount, n);
        glUniform4fv(u.lightVec, 8, vec);
        glUniform4fv(u.lightColor, 8, col);
        m_lastMaterial = nullptr;
    }

    void DrawMesh(const DrawItem& d) {
        GpuMesh& g = Upload(*d.mesh);
        if (d.material != m_lastMaterial) {
            const Material& m = *d.material;
            glUniform4f(m_meshU.color, m.color.r, m.color.g, m.color.b, m.color.a);
            glUniform1i(m_meshU.lit, m.shader == ShaderKind::Lit ? 1 : 0);
            glUniform1f(m_meshU.global, m.GetFloat("_GlobalLight", 1));
            glUniform1f(m_meshU.emission, m.GetFloat("_Emission", 0));
            glUniform1f(m_meshU.cutoff, m.GetFloat("_Cutoff", 0));
            Bind(m.mainTexture.get());
            m_lastMaterial = d.material;
        }
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(d.model)));
        glUniformMatrix4fv(m_meshU.model, 1, GL_FALSE, &d.model[0][0]);
        glUniformMatrix3fv(m_meshU.normal, 1, GL_FALSE, &normal[0][0]);
        m_meshU.skin.Set(d.jointBase);
        glBindVertexArray(g.vao);
        glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    }

    void DrawSky(const Material& sky, const Matrix4& vp, Vector3 eye) {
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glUseProgram(m_sky);
        Matrix4 inv = glm::inverse(vp);
        glUniformMatrix4fv(m_skyU.invViewProj, 1, GL_FALSE, &inv[0][0]);
        glUniform3f(m_skyU.eye, eye.x, eye.y, eye.z);
        auto col = [&](GLint uniform, const char* key, Color fallback) {
            Color c = sky.GetColor(key, fallback);
            glUniform3f(uniform, c.r, c.g, c.b);
        };
        col(m_skyU.top, "_TopColor", {0.35f, 0.6f, 0.95f, 1});
        col(m_skyU.horizon, "_HorizonColor", sky.color);
        col(m_skyU.bottom, "_BottomColor", {0.55f, 0.6f, 0.5f, 1});
        const Color& f = RenderSettings::fogColor;
        glUniform3f(m_skyU.fogColor, f.r, f.g, f.b);
        glUniform1f(m_skyU.fogHaze, RenderSettings::fog ? 0.6f : 0.0f);
        glBindVertexArray(m_emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        glEnable(GL_DEPTH_TEST);
    }

    void DrawParticles(const CameraView& v, const Matrix4& vp) {
        glUseProgram(m_particle);
        glUniformMatrix4fv(m_particleU.viewProj, 1, GL_FALSE, &vp[0][0]);
        glUniform3f(m_particleU.eye, v.eye.x, v.eye.y, v.eye.z);
        SetFog(m_particleU.fog);
        // Camera axes from the view matrix rows.
        Vector3 right(v.view[0][0], v.view[1][0], v.view[2][0]);
        Vector3 up(v.view[0][1], v.view[1][1], v.view[2][1]);
        glBindVertexArray(m_particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
        for (const ParticleSystem* ps : v.particles) {
            const Material* mat = ps->material.get();
            bool additive = mat && mat->additive;
            glUniform1i(m_particleU.additive, additive ? 1 : 0);
            if (additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            Bind(mat && mat->mainTexture ? mat->mainTexture.get() : m_spot.get());
            Color tint = mat ? mat->color : Color{};
            const Matrix4& local = ps->transform().localToWorldMatrix();
            m_scratch.clear();
            for (const Particle& p : ps->particles()) {
                Vector3 c = ps->worldSpace ? p.position : Vector3(local * Vector4(p.position, 1));
                Color k = ps->ColorAt(p.age / p.lifetime);
                k = {k.r * tint.r, k.g * tint.g, k.b * tint.b, k.a * tint.a};
                float h = p.size * 0.5f;
                Vector3 corners[4] = {c - (right + up) * h, c + (right - up) * h, c + (right + up) * h,
                                      c + (up - right) * h};
                const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                for (int i : {0, 1, 2, 0, 2, 3})
                    m_scratch.insert(m_scratch.end(), {corners[i].x, corners[i].y, corners[i].z, uv[i][0],
                                                       uv[i][1], k.r, k.g, k.b, k.a});
            }
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_scratch.size() * sizeof(float)),
                         m_scratch.data(), GL_STREAM_DRAW);
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_scratch.size() / 9));
        }
        glUseProgram(m_mesh);
    }

    void DrawFlat() {
        const Draw2D& d = Draw2D::Get();
        if (d.vertices().empty()) return;
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(m_flat);
        glUniform2f(m_flatScreen, static_cast<float>(m_final.width), static_cast<float>(m_final.height));
        glBindVertexArray(m_flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices().size() * sizeof(Vertex2D)),
                     d.vertices().data(), GL_STREAM_DRAW);
        for (const Batch2D& b : d.batches()) {
            if (b.clipped) {
                glEnable(GL_SCISSOR_TEST);
                glScissor(static_cast<GLint>(b.clip.x), static_cast<GLint>(b.clip.y),
                          static_cast<GLsizei>(std::max(0.0f, b.clip.width)),
                          static_cast<GLsizei>(std::max(0.0f, b.clip.height)));
            } else {
                glDisable(GL_SCISSOR_TEST);
            }
            Bind(b.texture);
            glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.first), static_cast<GLsizei>(b.count));
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    GLuint m_mesh = 0, m_sky = 0, m_particle = 0, m_flat = 0;
    GLuint m_emptyVao = 0, m_particleVao = 0, m_particleVbo = 0, m_flatVao = 0, m_flatVbo = 0;
    MeshUniforms m_meshU;
    SkyUniforms m_skyU;
    ParticleUniforms m_particleU;
    GLint m_flatScreen = -1;
    const Material* m_lastMaterial = nullptr;
    std::unordered_map<uint32_t, GpuMesh> m_meshes;
    std::unordered_map<uint32_t, GLuint> m_textures;
    uint32_t m_nextHandle = 1;
    Target m_scene, m_resolved, m_final;
    int m_width = 0, m_height = 0;
    bool m_hasFrame = false;
    double m_gpuSeconds = 0;
    std::shared_ptr<Texture> m_spot;
    std::vector<float> m_scratch;
    JointPalette m_palette;
};

} // namespace

std::unique_ptr<RenderBackend> CreateGlBackend() {
    auto b = std::make_unique<GlBackend>();
    if (!b->Init()) return nullptr;
    return b;
}

} // namespace engine
