// OpenGL 3.3 core drawing of prepared frames. The 3D picture is drawn into an offscreen target at
// the quality level's resolution scale and multisampling, then scaled into a window-sized target
// where the flat layer is drawn; that target is what screenshots read and what the window shows.
// Per view: the sun's shadow map (when the quality level has one), the sky, opaque meshes, the
// ground cover, transparent meshes and water, particles. Lighting is linear and tone mapped in
// each program, so there is no extra full-screen pass.
#include <epoxy/gl.h>
#include <malloc.h>

#include <SDL.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>
#include <utility>

#include "engine/core/time.h"
#include "engine/platform/log.h"
#include "engine/render/draw2d.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/gl_skinning.h"
#include "engine/render/ground_cover.h"
#include "engine/render/noise_texture.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

// A failed compile is only logged. The shader name comes back either way, and the failure shows up
// in Program, since a program with an uncompiled shader does not link.
GLuint Compile(GLenum kind, const std::string& src) {
    GLuint s = glCreateShader(kind);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Errorf("shader does not compile: {}", log);
    }
    return s;
}

// Returns a linked program that the caller owns, or 0 after logging the linker's message. Init and
// Program3D test for that 0.
GLuint Program(const std::string& vs, const std::string& fs) {
    GLuint p = glCreateProgram();
    GLuint a = Compile(GL_VERTEX_SHADER, vs), b = Compile(GL_FRAGMENT_SHADER, fs);
    glAttachShader(p, a);
    glAttachShader(p, b);
    glLinkProgram(p);
    // Deleting a shader that is still attached only marks it. GL frees it together with the
    // program, so nobody has to keep the two names, and the glDeleteProgram of a failed link
    // cleans up all three.
    glDeleteShader(a);
    glDeleteShader(b);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[4096] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Errorf("shader does not link: {}", log);
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// The fixed texture units of the 3D programs.
enum Unit : int { kUnitMain = 0, kUnitShadow = 1, kUnitNoise = 2, kUnitSplat = 3, kUnitLayer1 = 4 };
// Init attaches m_frameUbo to this binding point once and Program3D points the block of each
// program at it, so a single buffer update reaches every 3D program.
constexpr GLuint kFrameBinding = 0;
constexpr float kTimeWrap = 3600; // seconds; see the frame block in gl_shaders.cpp

// A 3D program: binds the frame block and its pictures' units once after linking.
GLuint Program3D(const std::string& defines, const char* vs, const char* fs, bool lighting = true,
                 bool sky = false, bool skinning = false) {
    // The preprocessor reads from top to bottom, so the defines stand before the shared code and
    // the shader body that they switch. Both stages get the same head, because linking requires
    // the frame block to be declared alike in each.
    std::string head = std::string(glsl::kHeader) + defines + glsl::kFrame;
    std::string frag = head + (lighting ? glsl::kLighting : "") + (sky ? glsl::kSky : "") + fs;
    GLuint p = Program(head + (skinning ? kSkinningGlsl : "") + vs, frag);
    if (!p) return 0;
    // GLSL of this GL version cannot name a block's binding in the shader, so it is set here. A
    // program that does not use the block reports GL_INVALID_INDEX and is left alone.
    GLuint block = glGetUniformBlockIndex(p, "Frame");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(p, block, kFrameBinding);
    // glUniform1i writes to the program in use, so the units can only be set after this call. The
    // program is still in use on return; Programs goes back to 0 when the whole set is built.
    glUseProgram(p);
    auto unit = [&](const char* name, int u) {
        GLint loc = glGetUniformLocation(p, name);
        // One list of names serves all the 3D programs: a picture that a program does not read has
        // location -1 and is skipped.
        if (loc >= 0) glUniform1i(loc, u);
    };
    unit("uTex", kUnitMain);
    unit("uShadowTex", kUnitShadow);
    unit("uNoise", kUnitNoise);
    unit("uSplat", kUnitSplat);
    unit("uLayer1", kUnitLayer1);
    unit("uLayer2", kUnitLayer1 + 1);
    unit("uLayer3", kUnitLayer1 + 2);
    return p;
}

// The frame block as std140 lays it out (vec4 and mat4 only, so no padding surprises).
struct FrameBlock {
    // The order of these fields is a contract with the block declared in the shaders: the struct
    // is copied into the buffer byte for byte, so a field added, removed or moved here needs the
    // same change there. The zero defaults count too, as shadowParams stays zero in a view without
    // shadows.
    Matrix4 viewProj{1}, shadowViewProj{1};
    Vector4 eye{0}, ambSky{0}, ambEquator{0}, ambGround{0};
    Vector4 fogColor{0}, fogParams{0}, grade{0}, wind{0}, shadowParams{0}, shadowMap{0};
    Vector4 skyTop{0}, skyHorizon{0}, skyBottom{0}, skyParams{0}, cloudDrift{0}, cloudColor{0}, cloudShade{0};
    Vector4 sunDir{0}, sunColor{0}, cover{0}, lightCount{0};
    Vector4 lightVec[8] = {}, lightColor[8] = {};
};

// A painter's colour in linear light, as the shaders' toLinear does it.
Vector4 Linear(const Color& c, float w = 1) {
    // Squaring stands in for the gamma curve, so 0.5 becomes 0.25. Negative values are cut to 0
    // first, since -0.5 would otherwise come out as 0.25 as well. The colour's alpha is dropped: w
    // is free for other data, such as the fog mode.
    auto l = [](float v) { return std::max(v, 0.0f) * std::max(v, 0.0f); };
    return {l(c.r), l(c.g), l(c.b), w};
}

// The GL objects of one mesh, owned by m_meshes under the mesh's handle and freed by DeleteMesh.
// Both vertex arrays read the same vertex and index buffers. The cover pair stays 0 until
// UploadCoverMesh first needs it.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0, extras = 0;
    // The index buffer holds the full triangles, then the coarse ones (when the mesh has them).
    GLsizei count = 0, coarseCount = 0;
    // The same vertices with the ground cover's per-instance attributes (cover meshes only).
    GLuint coverVao = 0, coverExtras = 0;
};

struct GpuCover {
    GLuint instances = 0;
};

// An offscreen framebuffer with its attachments. The texture flag tells whether color names a
// texture or a renderbuffer, which FreeTarget must know to delete it with the right call. Zero
// samples means no multisampling.
struct Target {
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool texture = false;
};

// A float vertex attribute read from the bound buffer at `offset` bytes into each vertex.
void FloatAttrib(GLuint index, GLint size, GLsizei stride, size_t offset) {
    // GL notes the buffer bound to GL_ARRAY_BUFFER at this moment in the vertex array bound at
    // this moment, so both must be bound before the call. With a buffer bound, the pointer
    // argument is read as a byte offset.
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
}

// Per-draw uniform locations of a mesh program, looked up once when it is linked.
struct MeshUniforms {
    // A location of -1 means the program has no such uniform, and glUniform calls ignore it. That
    // lets SetMaterial and SetObject run unchanged for any kind of mesh program.
    GLint model = -1, normal = -1, sway = -1, color = -1, surface = -1, surface2 = -1, variation = -1;
    GLint layerTiling = -1, water = -1, deep = -1, shallow = -1;
    SkinUniforms skin;
    MeshUniforms() = default;
    explicit MeshUniforms(GLuint p)
        : model(glGetUniformLocation(p, "uModel")), normal(glGetUniformLocation(p, "uNormalMat")),
          sway(glGetUniformLocation(p, "uSway")), color(glGetUniformLocation(p, "uColor")),
          surface(glGetUniformLocation(p, "uSurface")), surface2(glGetUniformLocation(p, "uSurface2")),
          variation(glGetUniformLocation(p, "uVariationColor")), layerTiling(glGetUniformLocation(p, "uLayerTiling")),
          water(glGetUniformLocation(p, "uWater")), deep(glGetUniformLocation(p, "uDeep")),
          shallow(glGetUniformLocation(p, "uShallow")), skin(p) {}
};

struct MeshProgram {
    GLuint id = 0;
    MeshUniforms u;
};

// Programs by shader kind (the sky has its own pass) and the shadow-map program.
enum ProgramIndex { kProgLit, kProgCutout, kProgUnlit, kProgWater, kProgTerrain, kProgDepth, kProgDepthCutout, kProgCount };
// Each kind in variants: with the skinning code, with box mapping (both compiled in or left out,
// as software GL runs every side of a branch).
enum ProgramVariant { kVariantSkinned = 1, kVariantBoxMapped = 2, kVariantCount = 4 };

// A missing or zero cutoff means a solid surface. ProgramFor asks this for lit materials only,
// while DrawShadowMap asks it for each caster, so an unlit material with a cutoff still gets the
// cutout depth program.
bool CutsOut(const Material& m) {
    return m.GetFloat("_Cutoff", 0) > 0;
}

// Gives the kind only; VariantFor picks the variant afterwards. A sky material put on a mesh is
// treated like a lit one.
ProgramIndex ProgramFor(const Material& m) {
    switch (m.shader) {
    case ShaderKind::Unlit: return kProgUnlit;
    case ShaderKind::Water: return kProgWater;
    case ShaderKind::Terrain: return kProgTerrain;
    case ShaderKind::Lit:
    case ShaderKind::Sky: break;
    }
    return CutsOut(m) ? kProgCutout : kProgLit;
}

class GlBackend;
// The release hooks are plain functions without an instance, so they find the live backend through
// this pointer. It is set at the end of Init and cleared in the destructor, which allows for one
// backend at a time.
GlBackend* g_backend = nullptr;

// Draws a frame in three stages: BeginFrame notes the window size, each DrawView adds one camera's
// picture to the shared 3D target (opened by the first), and EndFrame scales that picture, lays
// the flat drawing over it and swaps. Meshes, textures and cover batches are uploaded when first
// drawn and again when their version changes. m_lastProgram, m_lastMaterial and m_faces mirror GL
// state to save calls, so code that changes the program or the culling directly must bring them up
// to date.
class GlBackend final : public RenderBackend {
public:
    // Needs a current GL context. The release hooks are set last, so a backend that gives up
    // halfway never becomes reachable through g_backend.
    bool Init() {
        // The version comes as ten times the major number plus the minor one: 33 is 3.3 and 46 is
        // 4.6.
        if (epoxy_gl_version() < 33) {
            Log::Warningf("OpenGL {}.{} is too old (3.3 needed)", epoxy_gl_version() / 10,
                          epoxy_gl_version() % 10);
            return false;
        }
        if (const GLubyte* r = glGetString(GL_RENDERER)) m_renderer = reinterpret_cast<const char*>(r);
        // Only the flat program now: the first frame shows the title; the 3D ones follow when the
        // renderer warms up (or when the first camera draws).
        m_flat = Program(glsl::kFlatVs, glsl::kFlatFs);
        // Without the flat program nothing can be shown, so the backend gives up. A failure among
        // the 3D programs is milder: it sets m_programs3D to -1 and the flat layer still draws.
        if (!m_flat) return false;
        m_flatScreen = glGetUniformLocation(m_flat, "uScreen");
        glUseProgram(m_flat);
        glUniform1i(glGetUniformLocation(m_flat, "uTex"), 0);
        glUseProgram(0);
        SetDefaultVertexColor();
        glGenBuffers(1, &m_frameUbo);
        glBindBuffer(GL_UNIFORM_BUFFER, m_frameUbo);
        glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameBlock), nullptr, GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, kFrameBinding, m_frameUbo);
        // The core profile refuses to draw without a vertex array bound, even when no attribute is
        // read. The sky's three vertices are drawn with this empty one.
        glGenVertexArrays(1, &m_emptyVao);
        glGenVertexArrays(1, &m_particleVao);
        glGenBuffers(1, &m_particleVbo);
        glBindVertexArray(m_particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
        // Nine floats make a vertex: position (3), uv (2) and colour (4), at byte offsets 0, 12
        // and 20 of 36. DrawParticles appends them to m_scratch in the same order, so the two must
        // change together.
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
        // Four floats are read from a two-float member on purpose: halfSize, then radius and ring.
        // This relies on the three standing next to each other in Vertex2D, in that order.
        FloatAttrib(4, 4, stride, offsetof(Vertex2D, halfSize));
        glBindVertexArray(0);
        // Surface pictures repeat and use mipmaps; the flat layer's stop at their edges.
        glGenSamplers(1, &m_surfaceSampler);
        // A sampler bound to a unit overrides the wrap and filter settings of whatever texture is
        // there. One object can thus carry the quality level's filtering for all surface pictures
        // without touching each of them.
        glSamplerParameteri(m_surfaceSampler, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glSamplerParameteri(m_surfaceSampler, GL_TEXTURE_WRAP_T, GL_REPEAT);
        glSamplerParameteri(m_surfaceSampler, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        glSamplerParameteri(m_surfaceSampler, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        m_anisotropic = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic") ||
                        epoxy_has_gl_extension("GL_ARB_texture_filter_anisotropic");
        // Software rasterisers filter anisotropically at a cost of seconds per frame.
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (m_anisotropic && renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"))) {
            Log::Infof("{}: no anisotropic filtering", renderer);
            m_anisotropic = false;
        }
        // A soft round spot for particles without a picture of their own.
        m_spot = std::make_shared<Texture>(32, 32, Color{1, 1, 1, 0});
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                // The centre of 32 pixels lies between 15 and 16, hence 15.5. Pixel (15,15) is
                // 0.044 from it, giving a = 0.956 and alpha 0.914; the corner (0,0) is at 1.37,
                // which the clamp turns into 0. Squaring softens the rim.
                float dx = (static_cast<float>(x) - 15.5f) / 16, dy = (static_cast<float>(y) - 15.5f) / 16;
                float a = std::clamp(1 - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
                m_spot->SetPixel(x, y, {1, 1, 1, a * a});
            }
        // From here on a mesh, texture or cover batch that goes away can have its GL objects
        // deleted through these functions, which check that this backend made them.
        g_backend = this;
        Mesh::releaseGpu = &ReleaseMesh;
        Texture::releaseGpu = &ReleaseTexture;
        CoverBatch::releaseGpu = &ReleaseCover;
        return true;
    }

    // Unhooks first: m_spot and m_black are destroyed after this body, and their release must not
    // reach a backend that is already half gone. The GL context must still be current, as
    // everything below deletes GL objects.
    ~GlBackend() override {
        Mesh::releaseGpu = nullptr;
        Texture::releaseGpu = nullptr;
        CoverBatch::releaseGpu = nullptr;
        g_backend = nullptr;
        for (auto& [id, m] : m_meshes)
            DeleteMesh(m);
        for (auto& [id, c] : m_covers)
            DeleteCover(c);
        for (auto& [id, t] : m_textures)
            glDeleteTextures(1, &t);
        for (GLsync& f : m_inFlight)
            if (f) glDeleteSync(f);
        FreeTarget(m_scene);
        FreeTarget(m_resolved);
        FreeTarget(m_final);
        FreeShadowMap();
        GLuint vaos[] = {m_emptyVao, m_particleVao, m_flatVao};
        glDeleteVertexArrays(3, vaos);
        GLuint bufs[] = {m_particleVbo, m_flatVbo, m_frameUbo};
        glDeleteBuffers(3, bufs);
        glDeleteSamplers(1, &m_surfaceSampler);
        // The sets own their programs. Variants that Programs leaves out hold 0 and are passed
        // over.
        for (auto& [key, set] : m_sets) {
            for (auto& kind : set.mesh)
                for (auto& p : kind)
                    if (p.id) glDeleteProgram(p.id);
            for (GLuint p : {set.sky[0], set.sky[1], set.cover, set.particle})
                if (p) glDeleteProgram(p);
        }
        if (m_flat) glDeleteProgram(m_flat);
    }

    bool drawsPictures() const override { return true; }
    std::string rendererName() const override { return m_renderer; }
    bool softwareRenderer() const override { return IsSoftwareRenderer(m_renderer); }

    void SetJointPalette(const std::vector<Vector4>& rows) override { m_palette.Upload(rows); }

    void BeginFrame(int width, int height) override {
        auto t0 = Clock::now();
        // Nothing is drawn yet. Clearing m_sceneOpen makes the next DrawView open the 3D target
        // afresh, and if no camera draws, EndFrame takes the short flat path.
        m_width = width;
        m_height = height;
        m_sceneOpen = false;
        m_gpuSeconds += Seconds(t0);
    }

    // The 3D target of the frame at the quality level's scale and multisampling, made and cleared
    // when the first camera draws: a frame of flat drawing only (the first scene's title) needs
    // none of it.
    void OpenScene() {
        // Later cameras of the same frame must not clear what the earlier ones drew.
        if (m_sceneOpen) return;
        m_sceneOpen = true;
        const QualityLevel& q = QualitySettings::current();
        // A 1920 x 1080 window at scale 0.75 gives a target of 1440 x 810. The lower bound of 1
        // keeps a tiny window or scale from asking for an empty one.
        int sw = std::max(1, static_cast<int>(static_cast<float>(m_width) * q.resolutionScale));
        int sh = std::max(1, static_cast<int>(static_cast<float>(m_height) * q.resolutionScale));
        GLint maxSamples = 0;
        glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
        int samples = std::min(q.antiAliasing, static_cast<int>(maxSamples));
        // Without multisampling the colour goes into a texture; with it, into a multisampled
        // renderbuffer, as Ensure only makes plain textures.
        Ensure(m_scene, sw, sh, samples, samples == 0);
        // GL cannot resolve samples and scale in one blit, so a multisampled picture first goes
        // through this target of its own size. See ResolveScene.
        if (samples > 0) Ensure(m_resolved, sw, sh, 0, true, false);
        Ensure(m_final, m_width, m_height, 0, true, false);
        // The program set and the sampler follow the number of the quality level, while the scale
        // and the sample count above are read again each time the scene opens.
        if (m_appliedQuality != QualitySettings::GetQualityLevel()) {
            m_appliedQuality = QualitySettings::GetQualityLevel();
            m_programs3D = Programs(q) ? 1 : -1;
            if (m_anisotropic)
                glSamplerParameterf(m_surfaceSampler, 0x84FE /* TEXTURE_MAX_ANISOTROPY */,
                                    static_cast<float>(std::max(1, q.anisotropy)));
            // Blending two mipmap levels doubles the texels read; the cheapest level reads one.
            glSamplerParameteri(m_surfaceSampler, GL_TEXTURE_MIN_FILTER,
                                q.detail ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, m_scene.fbo);
        glViewport(0, 0, sw, sh);
        // glClear obeys the scissor box, so a box left on would leave part of the target
        // uncleared.
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void DrawView(const CameraView& v, const std::vector<LightData>& lights) override {
        auto t0 = Clock::now();
        OpenScene();
        // With no usable 3D programs the target stays black, but it counts as opened, so EndFrame
        // still shows the flat layer over it.
        if (m_programs3D < 0) return;
        Matrix4 vp = v.projection * v.view;
        bool shadows = v.sunShadow && !v.shadowCasters.empty();
        m_palette.Bind();
        // The shadow map comes before FillFrameBlock because both write the same buffer: in the
        // other order the meshes would be drawn with the light's view.
        if (shadows) DrawShadowMap(v);
        FillFrameBlock(v, vp, lights, shadows);

        // Viewports come in window pixels and the target may be smaller. With a 1440 wide target
        // for a 1920 wide window s is 0.75, so a right half starting at x = 960 lands at 720.
        float s = static_cast<float>(m_scene.width) / static_cast<float>(std::max(1, m_width));
        GLint vx = static_cast<GLint>(v.viewport.x * s), vy = static_cast<GLint>(v.viewport.y * s);
        GLsizei vw = static_cast<GLsizei>(v.viewport.width * s),
                vh = static_cast<GLsizei>(v.viewport.height * s);
        glBindFramebuffer(GL_FRAMEBUFFER, m_scene.fbo);
        glViewport(vx, vy, vw, vh);
        // The viewport does not limit glClear, only the scissor does. Without it one camera's
        // clear would wipe the pictures of the others.
        glScissor(vx, vy, vw, vh);
        glEnable(GL_SCISSOR_TEST);
        const Material* sky = RenderSettings::skybox.get();
        // Skybox without a sky material falls back to the background colour. Skybox with one, like
        // Depth, clears only the depth, and Nothing keeps both from the camera before.
        if (v.clear == CameraClearFlags::SolidColor || (v.clear == CameraClearFlags::Skybox && !sky)) {
            glClearColor(v.background.r, v.background.g, v.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (v.clear != CameraClearFlags::Nothing) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        BindSharedTextures(shadows);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDisable(GL_CULL_FACE);
        // Set by hand together with glDisable, because SetFaces does nothing when it believes the
        // wanted state is already there.
        m_faces = Faces::Both;
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        // Forget the cached program and material: the shadow pass has used other programs, and a
        // material's values may have changed since the last view while its address stayed the
        // same.
        m_lastMaterial = nullptr;
        m_lastProgram = -1;
        for (const DrawItem& d : v.opaque)
            DrawMesh(d);
        if (!v.cover.empty()) DrawCover(v);
        // After the opaque surfaces, so only the sky that shows is shaded.
        SetFaces(Faces::Both);
        if (v.clear == CameraClearFlags::Skybox && sky) DrawSky(*sky, vp);
        glEnable(GL_BLEND);
        // See-through surfaces are still tested against the opaque depth but do not write their
        // own, so they never hide one another. Their result depends on the order of the list,
        // which is drawn as given.
        glDepthMask(GL_FALSE);
        for (const DrawItem& d : v.transparent) {
            // Additive items add their colour times alpha to what is there. The others blend over
            // it, with separate factors for alpha so that the target's own alpha accumulates as
            // coverage.
            if (d.material->additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            DrawMesh(d);
        }
        SetFaces(Faces::Both);
        if (!v.particles.empty()) DrawParticles(v);
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
        glDisable(GL_SCISSOR_TEST);
        glBindSampler(kUnitMain, 0);
        glActiveTexture(GL_TEXTURE0);
        m_gpuSeconds += Seconds(t0);
    }

    void EndFrame() override {
        auto t0 = Clock::now();
        // Kept beyond the frame, as ReadPixels must know whether m_final holds this picture or has
        // to be drawn first.
        m_flatOnly = !m_sceneOpen;
        if (m_flatOnly) {
            // Nothing in 3D (the first scene's title): straight into the window, no copies.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            ClearAndDrawFlat();
        } else {
            ResolveScene();
            glBindFramebuffer(GL_FRAMEBUFFER, m_final.fbo);
            glViewport(0, 0, m_final.width, m_final.height);
            DrawFlat(Draw2D::Get());
            PresentFinal();
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Without a current window there is nothing to swap, but the fence below still bounds the
        // queued work.
        if (SDL_Window* w = SDL_GL_GetCurrentWindow()) SDL_GL_SwapWindow(w);
        LimitFramesInFlight();
        m_hasFrame = true;
        m_gpuSeconds += Seconds(t0);
        // What was let go after uploading lies in the allocator's free lists; hand it back to
        // the system once a scene's worth has gathered (a few milliseconds, in loading frames).
        if (m_releasedBytes > kTrimAfterBytes) {
            malloc_trim(0);
            m_releasedBytes = 0;
        }
    }

    // Waits until the frame before last is drawn: a swap that does not wait (software GL, an
    // offscreen surface) would let the game queue frames without end and answer ever later.
    void LimitFramesInFlight() {
        // Two slots are used in turn, so each holds the fence set two frames ago: frame 3 waits
        // for frame 1, then puts its own fence in the same slot. At most two frames are then
        // queued.
        GLsync& oldest = m_inFlight[m_frameSlot];
        if (oldest) {
            // The flush bit sends the fence to the driver if it is still queued; without it the
            // wait could be for something never submitted. The limit is 1,000,000,000 ns, one
            // second, so a stuck driver slows the game rather than halting it here.
            glClientWaitSync(oldest, GL_SYNC_FLUSH_COMMANDS_BIT, 1000000000);
            glDeleteSync(oldest);
        }
        oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        m_frameSlot = 1 - m_frameSlot;
    }

    // A frame of flat drawing only, into the bound framebuffer.
    void ClearAndDrawFlat() {
        glViewport(0, 0, m_width, m_height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        DrawFlat(Draw2D::Get());
    }

    void PresentFinal() {
        // A blit leaves its source as it is, so m_final still holds the frame after the swap and
        // ReadPixels can read it from there.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_final.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, m_final.width, m_final.height, 0, 0, m_final.width, m_final.height,
                          GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }

    // The 3D picture into the window-sized target: multisamples resolved, then scaled.
    void ResolveScene() {
        // The first blit, between equal sizes, averages the samples of each pixel; the second
        // scales. A scene without multisampling skips the first and is scaled straight from its
        // own target.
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
    }

    bool WarmUp() override {
        // The driver builds its code for a program and a state the first time they draw, and that
        // takes long on software GL; one step per call, drawn into the targets before the frame
        // overwrites them, so the first 3D frame of the game does not stall.
        auto t0 = Clock::now();
        bool more = true;
        // Each call does one step and returns true while more are left, so the caller can show
        // frames in between. After the last step the counter returns to 0, and another round of
        // calls would run all of them again.
        switch (m_warmUpStep++) {
        case 0: // targets of the quality level
            m_sceneOpen = false;
            OpenScene();
            break;
        case 1: { // sky, then meshes of every shader kind, opaque, see-through and added
            CameraView v;
            v.viewport = {0, 0, 4, 4};
            v.clear = CameraClearFlags::Depth;
            v.eye = Vector3(0, 0, -3);
            v.view = glm::lookAt(v.eye, Vector3(0), Vector3(0, 1, 0));
            v.projection = glm::perspective(1.0f, 1.0f, 0.1f, 10.0f);
            const Mesh* quad = Mesh::Primitive(PrimitiveType::Plane).get();
            for (const Material* m : WarmUpMaterials())
                (m->IsTransparent() || m->additive ? v.transparent : v.opaque).push_back({quad, m, Matrix4(1), 1});
            m_sceneOpen = false;
            OpenScene();
            if (m_programs3D < 0) break;
            DrawView(v, {LightData{}});
            // DrawView was told to clear the depth only, so it drew no sky. This call draws it
            // with an empty material, whose missing values take the day defaults.
            static const Material warmSky;
            DrawSky(warmSky, v.projection * v.view);
            break;
        }
        case 2: // resolving and scaling the 3D picture
            ResolveScene();
            break;
        case 3: { // the flat layer over the 3D picture, clipped and not, plain and with a picture
            Draw2D flat;
            flat.Quad({0, 0, 2, 2}, {0, 0, 1, 1}, Texture::White().get(), {1, 1, 1, 0.5f}, 1);
            flat.PushClip({0, 0, 4, 4});
            flat.Quad({0, 0, 2, 2}, {0, 0, 1, 1}, m_spot.get(), {1, 1, 1, 1});
            flat.PopClip();
            glBindFramebuffer(GL_FRAMEBUFFER, m_final.fbo);
            glViewport(0, 0, m_final.width, m_final.height);
            DrawFlat(flat);
            break;
        }
        case 4: // the copy into the window (the frame draws the window over completely)
            PresentFinal();
            more = false;
            break;
        default:
            more = false;
        }
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // Waits for the queued work, so the driver's one-time building happens inside this step
        // and not in a later frame.
        glFinish();
        m_sceneOpen = false; // the frame itself starts afresh
        m_gpuSeconds += Seconds(t0);
        if (!more) m_warmUpStep = 0;
        return more;
    }

    // Draws each item once into a 4 x 4 view, which uploads its mesh and textures through the
    // ordinary path of DrawView. The picture itself is thrown away when the scene is opened again.
    void Preload(const std::vector<DrawItem>& items) override {
        auto t0 = Clock::now();
        CameraView v;
        v.viewport = {0, 0, 4, 4};
        v.clear = CameraClearFlags::Depth;
        v.eye = Vector3(0, 0, -3);
        v.view = glm::lookAt(v.eye, Vector3(0), Vector3(0, 1, 0));
        v.projection = glm::perspective(1.0f, 1.0f, 0.1f, 10.0f);
        for (const DrawItem& d : items) {
            if (!d.mesh || !d.material) continue;
            DrawItem item = d;
            // The mesh fills the little view whatever its size.
            const float r = std::max(1e-3f, glm::length(d.mesh->boundsExtents));
            // The mesh is moved to the origin first and scaled second, as the right-hand matrix
            // applies first. Extents of (2, 3, 6) have length 7, so scaling by 1/7 puts the whole
            // box within a sphere of radius 1, which the camera 3 units away sees completely. The
            // lower bound on r avoids dividing by zero for a mesh without size.
            item.model = glm::scale(Matrix4(1), Vector3(1 / r)) * glm::translate(Matrix4(1), -d.mesh->boundsCenter);
            // A negative base selects the plain program, so no pose from the joint palette is
            // needed.
            item.jointBase = -1;
            (item.material->IsTransparent() || item.material->additive ? v.transparent : v.opaque).push_back(item);
        }
        m_sceneOpen = false;
        OpenScene();
        if (m_programs3D >= 0) DrawView(v, {LightData{}});
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glFinish();
        m_sceneOpen = false; // the frame itself starts afresh
        m_gpuSeconds += Seconds(t0);
    }

    // One material of each kind the scenes use: every shader kind, see-through and additive.
    static std::vector<const Material*> WarmUpMaterials() {
        // Built once and kept for the life of the program, so the raw pointers handed out stay
        // valid for the draw lists.
        static const std::vector<std::shared_ptr<Material>> kinds = [] {
            std::vector<std::shared_ptr<Material>> v;
            for (ShaderKind k : {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Water, ShaderKind::Terrain}) {
                auto m = std::make_shared<Material>();
                m->shader = k;
                v.push_back(m);
            }
            auto seeThrough = std::make_shared<Material>();
            seeThrough->color.a = 0.5f;
            v.push_back(seeThrough);
            auto added = std::make_shared<Material>();
            added->additive = true;
            v.push_back(added);
            return v;
        }();
        std::vector<const Material*> out;
        for (auto& m : kinds) out.push_back(m.get());
        return out;
    }

    bool ReadPixels(int& width, int& height, std::vector<uint8_t>& rgb) override {
        // Before the first EndFrame there is no picture to read, and the outputs stay untouched.
        if (!m_hasFrame) return false;
        if (m_flatOnly) {
            // That frame went to the window alone; its flat drawing is still at hand.
            Ensure(m_final, m_width, m_height, 0, true, false);
            glBindFramebuffer(GL_FRAMEBUFFER, m_final.fbo);
            // Repeats the drawing from the shared Draw2D list, so that list must not have been
            // cleared since EndFrame.
            ClearAndDrawFlat();
        }
        width = m_final.width;
        height = m_final.height;
        std::vector<uint8_t> raw(static_cast<size_t>(width) * height * 3);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_final.fbo);
        // Rows are packed without gaps. With the default alignment of 4, a picture 5 pixels wide
        // would take 16 bytes per row instead of 15 and run past the end of raw.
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

    // Hands over the count and starts again at 0. It covers everything DrawWith and DrawCover drew
    // since the last call, shadow passes and warm-up included; the sky, particles and flat quads
    // are not counted.
    size_t TakeTriangles() override { return std::exchange(m_triangles, 0); }

    double TakeGpuSeconds() override {
        // Wait for the driver so that the figure holds the drawing, not just its queuing.
        auto t0 = Clock::now();
        glFinish();
        // The figure is wall-clock time spent inside the backend's calls plus this final wait, not
        // a timer on the GPU. It covers the time since the last call.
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
        // Handles are only unique within one backend, so an object uploaded by another must not
        // delete whatever has the same number here. An unknown handle is ignored.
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
    static void ReleaseCover(const void* owner, uint32_t handle) {
        if (!g_backend || owner != g_backend) return;
        auto it = g_backend->m_covers.find(handle);
        if (it == g_backend->m_covers.end()) return;
        DeleteCover(it->second);
        g_backend->m_covers.erase(it);
    }
    static void DeleteMesh(GpuMesh& m) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        if (m.extras) glDeleteBuffers(1, &m.extras);
        if (m.coverVao) glDeleteVertexArrays(1, &m.coverVao);
        if (m.coverExtras) glDeleteBuffers(1, &m.coverExtras);
    }
    static void DeleteCover(GpuCover& c) { glDeleteBuffers(1, &c.instances); }

    void FreeTarget(Target& t) {
        if (t.fbo) glDeleteFramebuffers(1, &t.fbo);
        if (t.texture && t.color)
            glDeleteTextures(1, &t.color);
        else if (t.color)
            glDeleteRenderbuffers(1, &t.color);
        if (t.depth) glDeleteRenderbuffers(1, &t.depth);
        // Resetting the record keeps the names from being deleted twice and makes Ensure build the
        // target anew.
        t = {};
    }

    // Only the 3D target needs depth; the others take copies and flat drawing.
    void Ensure(Target& t, int w, int h, int samples, bool texture, bool depth = true) {
        // Rebuilds only on a change. The depth choice is not compared, so a target must always be
        // asked for with the same one: m_scene has depth, m_resolved and m_final do not. A rebuilt
        // target is left bound, an unchanged one is not, so callers bind what they need
        // themselves.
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
        if (depth) {
            glGenRenderbuffers(1, &t.depth);
            glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
            // Zero samples gives plain storage, so the same call fits both the texture and the
            // multisampled case. All attachments need the same sample count, or the framebuffer is
            // incomplete.
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
        }
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Errorf("offscreen target {} x {} ({} samples) is incomplete", w, h, samples);
    }

    void FreeShadowMap() {
        if (m_shadowFbo) glDeleteFramebuffers(1, &m_shadowFbo);
        if (m_shadowTex) glDeleteTextures(1, &m_shadowTex);
        m_shadowFbo = m_shadowTex = 0;
        m_shadowSize = 0;
    }

    void EnsureShadowMap(int size) {
        if (m_shadowFbo && m_shadowSize == size) return;
        FreeShadowMap();
        m_shadowSize = size;
        glGenTextures(1, &m_shadowTex);
        glBindTexture(GL_TEXTURE_2D, m_shadowTex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        // Compared in the lookup with linear filtering: each tap blends 2 x 2 texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // With this mode a lookup returns the result of the depth comparison instead of the depth.
        // The linear filter then blends four yes-or-no answers, not four depths, which would give
        // a wrong edge.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &m_shadowFbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTex, 0);
        // The framebuffer has no colour attachment, so drawing to and reading from one must be
        // switched off for it to be complete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
            Log::Errorf("shadow map {} x {} is incomplete", size, size);
    }

    // Makes a texture current on a unit, uploading it first if its version has changed, and leaves
    // that unit active. A null texture becomes plain white, so a tint multiplied with it comes
    // through unchanged.
    GLuint Bind(const Texture* tex, int unit = 0) {
        if (!tex) tex = Texture::White().get();
        glActiveTexture(GL_TEXTURE0 + unit);
        // A handle counts only if this backend gave it out. One from elsewhere, or one already
        // released, leads to a fresh GL texture under a new handle.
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
            if (tex->pixelsReleased())
                Log::Errorf("texture {}: uploaded again after its pixels were let go", tex->name);
            // Tells GL that the rows are packed without padding between them. Setting it each time
            // keeps the upload independent of what other code left behind.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, tex->width(), tex->height(), 0, GL_RGBA,
                         GL_UNSIGNED_BYTE, tex->pixels().empty() ? nullptr : tex->pixels().data());
            GLint minFilter = tex->smooth ? GL_LINEAR : GL_NEAREST;
            // Mipmaps are made from the level just uploaded, so this must follow glTexImage2D. The
            // filter and wrap settings are written only here, along with the pixels.
            if (tex->mipmaps) {
                glGenerateMipmap(GL_TEXTURE_2D);
                minFilter = tex->smooth ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST;
            }
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, tex->smooth ? GL_LINEAR : GL_NEAREST);
            const GLint wrap = tex->repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
            // The draw lists hold textures as const; the texture itself (a model's) is not.
            if (tex->releaseAfterUpload) {
                m_releasedBytes += tex->pixels().size();
                // Frees the copy in main memory once GL has its own. A texture let go this way
                // must not change its version again, as the next upload would have no pixels to
                // send.
                const_cast<Texture*>(tex)->ReleasePixels();
            }
        }
        // Smooth surface pictures are read through the sampler with the level's anisotropy.
        glBindSampler(static_cast<GLuint>(unit), tex->repeat && tex->mipmaps && tex->smooth ? m_surfaceSampler : 0);
        return id;
    }

    // Works like Bind, for meshes. The reference stays good while other meshes are added, since an
    // unordered_map does not move its elements, but not after this mesh has been released.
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
            // The index buffer's binding belongs to the bound vertex array, so the right one must
            // be bound before the attributes are set up and again before each upload. Otherwise
            // another mesh's array would get these indices.
            glBindVertexArray(g.vao);
            BindMeshAttributes(g);
            it = m_meshes.emplace(m.gpuHandle, g).first;
        }
        GpuMesh& g = it->second;
        if (m.gpuVersion != m.version()) {
            m.gpuVersion = m.version();
            if (m.cpuDataReleased()) Log::Errorf("mesh {}: uploaded again after its data was let go", m.name);
            glBindVertexArray(g.vao);
            glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(Vertex)),
                         m.vertices.data(), GL_STATIC_DRAW);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
            // Both levels share one buffer, full triangles first. With 300 full indices the coarse
            // ones start at byte 1200, the offset DrawWith works out again from g.count.
            const size_t full = m.indices.size() * sizeof(uint32_t), coarse = m.coarseIndices.size() * sizeof(uint32_t);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(full + coarse), nullptr, GL_STATIC_DRAW);
            glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(full), m.indices.data());
            if (coarse)
                glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(full), static_cast<GLsizeiptr>(coarse),
                                m.coarseIndices.data());
            g.count = static_cast<GLsizei>(m.indices.size());
            g.coarseCount = static_cast<GLsizei>(m.coarseIndices.size());
            UploadVertexExtras(m, g.extras);
            // The draw lists hold meshes as const; the mesh itself (a model's) is not.
            if (m.releaseAfterUpload) {
                // An estimate that feeds the trimming in EndFrame: each vertex is counted as if it
                // had a colour and a bone weight as well.
                m_releasedBytes += m.vertices.size() * (sizeof(Vertex) + sizeof(Color) + sizeof(BoneWeight)) +
                                   (m.indices.size() + m.coarseIndices.size()) * sizeof(uint32_t);
                const_cast<Mesh&>(m).ReleaseCpuData();
            }
        }
        return g;
    }

    // The vertex layout of meshes, into the bound vertex array.
    static void BindMeshAttributes(const GpuMesh& g) {
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        FloatAttrib(0, 3, sizeof(Vertex), offsetof(Vertex, position));
        FloatAttrib(1, 3, sizeof(Vertex), offsetof(Vertex, normal));
        FloatAttrib(2, 2, sizeof(Vertex), offsetof(Vertex, uv));
    }

    // A cover mesh's vertex array with the instance attributes (pointed at a batch per draw).
    GpuMesh& UploadCoverMesh(const Mesh& mesh) {
        GpuMesh& g = Upload(mesh);
        // Made once per mesh, as the second vertex array refers to the buffers by name and sees
        // new contents after a later upload. The ordinary array stays free of instance attributes.
        if (!g.coverVao) {
            glGenVertexArrays(1, &g.coverVao);
            glBindVertexArray(g.coverVao);
            BindMeshAttributes(g);
            UploadVertexExtras(mesh, g.coverExtras);
            for (GLuint a : {8u, 9u, 10u}) {
                glEnableVertexAttribArray(a);
                // A divisor of 1 moves the attribute on once per instance instead of once per
                // vertex. The pointers are left open here, since one mesh can serve several
                // batches; DrawCover sets them.
                glVertexAttribDivisor(a, 1);
            }
        }
        return g;
    }

    GpuCover& UploadCover(const CoverBatch& b) {
        auto it = b.gpuOwner == this ? m_covers.find(b.gpuHandle) : m_covers.end();
        if (it == m_covers.end()) {
            b.gpuHandle = m_nextHandle++;
            b.gpuOwner = this;
            b.gpuVersion = 0;
            GpuCover c;
            glGenBuffers(1, &c.instances);
            it = m_covers.emplace(b.gpuHandle, c).first;
        }
        GpuCover& c = it->second;
        // Instances are sent again only when the batch's version moves, so a change to them has no
        // effect on the screen until the version changes too.
        if (b.gpuVersion != b.version()) {
            b.gpuVersion = b.version();
            glBindBuffer(GL_ARRAY_BUFFER, c.instances);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.instances.size() * sizeof(CoverInstance)),
                         b.instances.data(), GL_STATIC_DRAW);
        }
        return c;
    }

    // Makes the program set of a quality level current, building it on first use.
    bool Programs(const QualityLevel& q) {
        // Shadow filtering comes in three steps: none without a shadow map, 4 taps, or 8 when the
        // level asks for more than 4. A level asking for 6 therefore gets 8.
        int taps = q.shadowMapSize > 0 ? (q.shadowFilterTaps > 4 ? 8 : 4) : 0;
        // The key holds just what is compiled in: 4 taps with detail gives 9, 8 taps without gives
        // 16. Levels that differ only in scale or map size share a set.
        int key = taps * 2 + (q.detail ? 1 : 0);
        if (auto it = m_sets.find(key); it != m_sets.end()) {
            // A std::map keeps its elements in place as others are added, so this pointer stays
            // valid while further sets are built.
            m_set = &it->second;
            return true;
        }
        std::string features = "#define SHADOW_TAPS " + std::to_string(taps) + "\n";
        if (q.detail) features += "#define DETAIL\n";
        if (taps > 4) features += "#define COVER_SHADOWS\n";
        // The strings stand in the order of ProgramIndex, by which the loop below picks them. A
        // new kind needs its place in both.
        const char* kinds[kProgCount] = {"#define LIT\n",   "#define LIT\n#define CUTOUT\n", "#define UNLIT\n",
                                         "#define WATER\n", "#define TERRAIN\n",
                                         "#define DEPTH\n", "#define DEPTH\n#define CUTOUT\n"};
        ProgramSet set;
        bool ok = true;
        for (int i = 0; i < kProgCount; ++i) {
            bool depth = i == kProgDepth || i == kProgDepthCutout;
            // The variants the scenes use: skinned animals in every pass that draws them, box
            // mapping on lit surfaces. Others fall back to the plain program.
            for (int variant = 0; variant < kVariantCount; ++variant) {
                bool skinned = variant & kVariantSkinned, box = variant & kVariantBoxMapped;
                // A combination left out keeps the id 0, which is how VariantFor notices that it
                // must fall back.
                if (skinned && (i == kProgWater || i == kProgTerrain)) continue;
                if (box && i != kProgLit && i != kProgCutout) continue;
                std::string defines = features + kinds[i];
                if (skinned) defines += "#define SKINNED\n";
                if (box) defines += "#define BOX_MAPPING\n";
                GLuint id = Program3D(defines, glsl::kMeshVs, depth ? glsl::kDepthFs : glsl::kMeshFs, !depth,
                                      i == kProgWater, true);
                ok = ok && id;
                set.mesh[i][variant] = {id, MeshUniforms(id)};
            }
        }
        for (int night = 0; night < 2; ++night) {
            set.sky[night] = Program3D(features + (night ? "#define NIGHT\n" : ""), glsl::kSkyVs, glsl::kSkyFs, true, true);
            set.skyInvViewProj[night] = glGetUniformLocation(set.sky[night], "uInvViewProj");
        }
        set.cover = Program3D(features, glsl::kCoverVs, glsl::kCoverFs);
        set.coverScale = glGetUniformLocation(set.cover, "uPatchScale");
        set.particle = Program3D(features, glsl::kParticleVs, glsl::kParticleFs);
        set.particleAdditive = glGetUniformLocation(set.particle, "uAdditive");
        ok = ok && set.sky[0] && set.sky[1] && set.cover && set.particle;
        // Undoes the glUseProgram left over from the last Program3D.
        glUseProgram(0);
        m_set = &m_sets.emplace(key, set).first->second;
        return ok;
    }

    void FillFrameBlock(const CameraView& v, const Matrix4& vp, const std::vector<LightData>& lights, bool shadows) {
        FrameBlock f;
        f.viewProj = vp;
        f.shadowViewProj = v.shadow.viewProj;
        // The time wraps at 3600 s because a float grows coarse: just below that its steps are
        // about 0.0002 s, but after days of running they would become visible jerks.
        f.eye = {v.eye, static_cast<float>(std::fmod(Time::time, static_cast<double>(kTimeWrap)))};
        f.ambSky = Linear(RenderSettings::ambientSkyColor);
        f.ambEquator = Linear(RenderSettings::ambientLight);
        f.ambGround = Linear(RenderSettings::ambientGroundColor);
        // Mode 0 means no fog, so the modes themselves are shifted up by one. The number travels
        // in the w of the fog colour.
        int fogMode = RenderSettings::fog ? 1 + static_cast<int>(RenderSettings::fogMode) : 0;
        f.fogColor = Linear(RenderSettings::fogColor, static_cast<float>(fogMode));
        f.fogParams = {RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, RenderSettings::fogDensity,
                       RenderSettings::fog ? 1.0f : 0.0f};
        f.grade = {RenderSettings::exposure, RenderSettings::warmth, RenderSettings::saturation, 0};
        Vector2 wd = RenderSettings::windDirection;
        // A calm wind of length zero has no direction, and normalising it would give NaN, so such
        // a vector is left as it is.
        if (glm::length(wd) > 1e-4f) wd = glm::normalize(wd);
        f.wind = {wd.x, wd.y, std::max(0.0f, RenderSettings::windStrength), 0};
        // Without shadows both fields keep their zeros, and the leading 1 that marks a usable
        // shadow map is missing.
        if (shadows) {
            f.shadowParams = {1, v.shadow.texelSize, v.shadowStrength, v.shadowDistance};
            f.shadowMap.x = 1.0f / static_cast<float>(v.shadow.mapSize);
        }
        const Material* sky = RenderSettings::skybox.get();
        static const Material noSky;
        const Material& m = sky ? *sky : noSky;
        f.skyTop = Linear(m.GetColor("_TopColor", {0.35f, 0.6f, 0.95f, 1}));
        f.skyHorizon = Linear(m.GetColor("_HorizonColor", m.color));
        f.skyBottom = Linear(m.GetColor("_BottomColor", {0.55f, 0.6f, 0.5f, 1}));
        f.skyParams = {std::clamp(m.GetFloat("_CloudCover", 0.45f), 0.0f, 1.0f), std::clamp(m.GetFloat("_Night", 0), 0.0f, 1.0f),
                       std::max(0.0f, m.GetFloat("_SunSize", 1)), 0};
        // Two cloud layers drift with the wind at slightly different speeds; offsets wrap at one
        // picture so precision never runs out.
        double t = Time::time * 0.0025 * m.GetFloat("_CloudSpeed", 1);
        // Keeps the fraction, also for negative values: -0.25 becomes 0.75. At 100 s, speed 1 and
        // wind (1, 0), t is 0.25, so the first layer sits at (0.25, 0) and the second at (0.425 +
        // 0.3, 0.6) = (0.725, 0.6).
        auto wrap = [](double x) { return static_cast<float>(x - std::floor(x)); };
        f.cloudDrift = {wrap(t * wd.x), wrap(t * wd.y), wrap(t * 1.7 * wd.x + 0.3), wrap(t * 1.7 * wd.y + 0.6)};
        f.cloudColor = Linear(m.GetColor("_CloudColor", {1, 0.98f, 0.95f, 1}));
        f.cloudShade = Linear(m.GetColor("_CloudShadeColor", {0.78f, 0.8f, 0.86f, 1}));
        f.skyTop.w = 1;
        // The block has room for eight lights; the rest are ignored, so the list should start with
        // the ones that matter most.
        int n = std::min<int>(8, static_cast<int>(lights.size()));
        for (int i = 0; i < n; ++i) {
            const LightData& l = lights[i];
            Vector3 dir = l.directional && glm::length(l.vector) > 1e-6f ? glm::normalize(l.vector) : l.vector;
            // The fourth value tells the two kinds apart: 0 for a direction, 1 for a position.
            f.lightVec[i] = {dir, l.directional ? 0.0f : 1.0f};
            // Intensity stays a plain factor; the colour is linearised like every other colour.
            float over = std::max({l.color.r, l.color.g, l.color.b, 1e-4f});
            // Dividing by the largest channel separates colour from brightness. (2, 1, 0.5)
            // becomes (1, 0.5, 0.25), squared (1, 0.25, 0.0625), and times 2 again (2, 0.5,
            // 0.125). Squaring it whole would have turned the intensity of 2 into 4.
            Vector4 c = Linear({l.color.r / over, l.color.g / over, l.color.b / over, 1});
            f.lightColor[i] = {Vector3(c) * over, l.range};
        }
        f.lightCount = {static_cast<float>(n), 0, 0, 0};
        // Only the first light can be the sun, so the caller must put it there. Its direction is
        // turned round to point towards the sun, and the fourth values of 1 mark it as present.
        if (n > 0 && lights[0].directional) {
            f.sunDir = {-Vector3(f.lightVec[0]), 1};
            f.sunColor = {Vector3(f.lightColor[0]), 1};
        }
        // Two distances, the first at 70 percent of the second: a cover distance of 60 gives 42
        // and 60.
        f.cover = {v.coverDistance * 0.7f, v.coverDistance, 0, 0};
        glBindBuffer(GL_UNIFORM_BUFFER, m_frameUbo);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &f);
    }

    void BindSharedTextures(bool shadows) {
        glActiveTexture(GL_TEXTURE0 + kUnitShadow);
        glBindTexture(GL_TEXTURE_2D, shadows ? m_shadowTex : 0);
        // The map compares depths through its own texture settings, which a sampler left on this
        // unit would override.
        glBindSampler(kUnitShadow, 0);
        Bind(NoiseTexture::Get().get(), kUnitNoise);
        glActiveTexture(GL_TEXTURE0);
    }

    void DrawShadowMap(const CameraView& v) {
        EnsureShadowMap(v.shadow.mapSize);
        glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFbo);
        glViewport(0, 0, m_shadowSize, m_shadowSize);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDisable(GL_CULL_FACE);
        m_faces = Faces::Both;
        glEnable(GL_POLYGON_OFFSET_FILL);
        // Pushes the stored depths slightly away from the light, more on slanted surfaces, so that
        // a surface does not shadow itself in stripes. DrawView's own passes must not have it,
        // hence the glDisable at the end.
        glPolygonOffset(1.5f, 3.0f);
        // The frame block's view is the light's while the map is drawn.
        FrameBlock f;
        f.viewProj = v.shadow.viewProj;
        // Eye, time and wind are the same as in the main pass, so whatever the shaders move by
        // them stands in the same place in the shadow map as in the picture.
        f.eye = {v.eye, static_cast<float>(std::fmod(Time::time, static_cast<double>(kTimeWrap)))};
        Vector2 wd = RenderSettings::windDirection;
        if (glm::length(wd) > 1e-4f) wd = glm::normalize(wd);
        f.wind = {wd.x, wd.y, std::max(0.0f, RenderSettings::windStrength), 0};
        glBindBuffer(GL_UNIFORM_BUFFER, m_frameUbo);
        glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof(FrameBlock), &f);
        m_lastProgram = -1;
        m_lastMaterial = nullptr;
        for (const DrawItem& d : v.shadowCasters)
            DrawWith(CutsOut(*d.material) ? kProgDepthCutout : kProgDepth, d);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }

    // The named values a material gives its program (see material.h for their meaning).
    void SetMaterial(const MeshUniforms& u, const Material& m) {
        // Writes to the program in use, so DrawWith calls this only after glUseProgram. Values a
        // material does not name take the defaults given here.
        glUniform4f(u.color, m.color.r, m.color.g, m.color.b, m.color.a);
        // Models give roughness; a rough surface has little sheen.
        float gloss = m.HasFloat("_Glossiness") ? m.GetFloat("_Glossiness")
                      : m.HasFloat("_Roughness") ? 0.5f * (1 - m.GetFloat("_Roughness"))
                                                 : 0.1f;
        glUniform4f(u.surface, m.GetFloat("_Mapping", 0), m.GetFloat("_Tiling", 1), gloss, m.GetFloat("_Rim", 0));
        glUniform4f(u.surface2, m.GetFloat("_Cutoff", 0), std::clamp(m.GetFloat("_Variation", 0), 0.0f, 1.0f),
                    m.GetFloat("_Emission", 0), m.GetFloat("_GlobalLight", 1));
        Color var = m.GetColor("_VariationColor", m.color);
        glUniform4f(u.variation, var.r, var.g, var.b, var.a);
        glUniform4f(u.sway, m.GetFloat("_Sway", 0), m.GetFloat("_SwayHeight", 4), m.GetFloat("_Flutter", 0),
                    m.GetFloat("_SwayBase", 0));
        if (m.shader == ShaderKind::Terrain) {
            glUniform4f(u.layerTiling, m.GetFloat("_Layer1Tiling", 0.25f), m.GetFloat("_Layer2Tiling", 0.25f),
                        m.GetFloat("_Layer3Tiling", 0.25f), 0);
            // A missing splat map must read as zero in every channel, so black is put in; the
            // white that Bind uses for null would read as full weight for every layer.
            Bind(m.GetTexture("_SplatMap") ? m.GetTexture("_SplatMap") : m_black.get(), kUnitSplat);
            for (int i = 0; i < 3; ++i)
                Bind(m.GetTexture("_Layer" + std::to_string(i + 1)), kUnitLayer1 + i);
        }
        if (m.shader == ShaderKind::Water) {
            glUniform4f(u.water, m.GetFloat("_RippleScale", 1), m.GetFloat("_RippleSpeed", 1),
                        std::clamp(m.GetFloat("_Reflection", 0.8f), 0.0f, 1.0f), 0);
            Color deep = m.GetColor("_DeepColor", m.color), shallow = m.GetColor("_ShallowColor", m.color);
            glUniform4f(u.deep, deep.r, deep.g, deep.b, 1);
            glUniform4f(u.shallow, shallow.r, shallow.g, shallow.b, 1);
        }
        // Bound last, which also leaves unit 0 active again after the terrain's units.
        Bind(m.mainTexture.get(), kUnitMain);
    }

    static void SetObject(const MeshUniforms& u, const Matrix4& model) {
        // Normals need the inverse transpose to stay perpendicular under uneven scaling: a model
        // stretched by 2 along x shrinks the x of its normals to one half. Their length is not
        // kept.
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        glUniformMatrix4fv(u.model, 1, GL_FALSE, &model[0][0]);
        glUniformMatrix3fv(u.normal, 1, GL_FALSE, &normal[0][0]);
    }

    void DrawMesh(const DrawItem& d) { DrawWith(ProgramFor(*d.material), d); }

    // The variant of a kind's program for one item (the plain one where the set has none).
    const MeshProgram& VariantFor(int kind, const DrawItem& d, int& variant) const {
        variant = (d.jointBase >= 0 ? kVariantSkinned : 0) |
                  (std::lround(d.material->GetFloat("_Mapping", 0)) == 1 ? kVariantBoxMapped : 0);
        // Box mapping is given up first, then skinning, as a mesh without its pose would be more
        // wrong than one with another mapping. A skinned, box-mapped terrain item goes from 3 to 1
        // to 0; an unlit one stops at 1.
        if (!m_set->mesh[kind][variant].id) variant &= kVariantSkinned;
        if (!m_set->mesh[kind][variant].id) variant = 0;
        return m_set->mesh[kind][variant];
    }

    // One mesh with a program of the current set (skinned meshes in their pose).
    void DrawWith(int prog, const DrawItem& d) {
        // Uploads come first because they may bind other vertex arrays; the one to draw with is
        // bound only after all of that.
        GpuMesh& g = Upload(*d.mesh);
        int variant = 0;
        const MeshProgram& p = VariantFor(prog, d, variant);
        // Kind and variant become one number to compare: cutout (1) with both variant bits (3)
        // gives 7. A new program also clears the cached material, since uniforms belong to the
        // program.
        prog = prog * kVariantCount + variant;
        if (prog != m_lastProgram) {
            glUseProgram(p.id);
            m_lastProgram = prog;
            m_lastMaterial = nullptr;
        }
        if (d.material != m_lastMaterial) {
            SetMaterial(p.u, *d.material);
            m_lastMaterial = d.material;
        }
        SetObject(p.u, d.model);
        p.u.skin.Set(d.jointBase);
        SetFaces(FacesFor(d));
        glBindVertexArray(g.vao);
        // An item that asks for the coarse triangles of a mesh without any gets the full ones,
        // both in this count and in the draw below.
        m_triangles += static_cast<size_t>(d.coarse && g.coarseCount > 0 ? g.coarseCount : g.count) / 3;
        if (d.coarse && g.coarseCount > 0)
            glDrawElements(GL_TRIANGLES, g.coarseCount, GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(static_cast<uintptr_t>(g.count) * sizeof(uint32_t)));
        else
            glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
    }

    // Which faces an item draws: closed meshes only their fronts, which a mirroring placement
    // turns the other way round.
    enum class Faces { Both, Clockwise, CounterClockwise };
    static Faces FacesFor(const DrawItem& d) {
        if (d.mesh->doubleSided || d.material->GetFloat("_DoubleSided", 0) > 0) return Faces::Both;
        // A negative determinant means the placement mirrors the mesh, for example a scale of (-1,
        // 1, 1), which reverses the winding of its triangles on the screen.
        bool mirrored = glm::determinant(glm::mat3(d.model)) < 0;
        return mirrored ? Faces::CounterClockwise : Faces::Clockwise;
    }
    void SetFaces(Faces f) {
        if (f == m_faces) return;
        if (f == Faces::Both)
            glDisable(GL_CULL_FACE);
        else {
            // Culling is switched on only when it was off; between the two windings just the front
            // face changes. This holds as long as m_faces matches the real state.
            if (m_faces == Faces::Both) glEnable(GL_CULL_FACE);
            glFrontFace(f == Faces::Clockwise ? GL_CW : GL_CCW);
        }
        m_faces = f;
    }

    void DrawCover(const CameraView& v) {
        SetFaces(Faces::Both);
        glUseProgram(m_set->cover);
        m_lastProgram = -1;
        m_lastMaterial = nullptr;
        for (const CoverDraw& c : v.cover) {
            if (!c.count) continue;
            GpuMesh& gm = UploadCoverMesh(*c.mesh);
            GpuCover& g = UploadCover(*c.batch);
            glUniform1f(m_set->coverScale, c.scale);
            glBindVertexArray(gm.coverVao);
            // The attribute pointers take up the buffer bound here, so it must be this batch's
            // instance buffer, and they are set for each draw because the vertex array belongs to
            // the mesh and not to the batch.
            glBindBuffer(GL_ARRAY_BUFFER, g.instances);
            const GLsizei stride = sizeof(CoverInstance);
            glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CoverInstance, placement)));
            glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CoverInstance, turn)));
            glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(CoverInstance, tint)));
            // Draws the first c.count instances of the batch, so a caller can thin out the cover
            // by lowering the count. It must not exceed what the batch holds.
            glDrawElementsInstanced(GL_TRIANGLES, gm.count, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(c.count));
            m_triangles += static_cast<size_t>(gm.count) / 3 * c.count;
        }
    }

    void DrawSky(const Material& sky, const Matrix4& vp) {
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        // Any _Night above zero selects the night program, even 0.01, while the frame block
        // carries the exact value.
        int night = sky.GetFloat("_Night", 0) > 0 ? 1 : 0;
        glUseProgram(m_set->sky[night]);
        Matrix4 inv = glm::inverse(vp);
        glUniformMatrix4fv(m_set->skyInvViewProj[night], 1, GL_FALSE, &inv[0][0]);
        glBindVertexArray(m_emptyVao);
        // Three vertices without attributes; the vertex shader has to place them by their index.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        // The depth mask is set back here, as later clears of the depth buffer would do nothing
        // while it is off.
        glDepthMask(GL_TRUE);
        m_lastProgram = -1;
        m_lastMaterial = nullptr;
    }

    void DrawParticles(const CameraView& v) {
        glUseProgram(m_set->particle);
        m_lastProgram = -1;
        m_lastMaterial = nullptr;
        // Camera axes from the view matrix rows.
        Vector3 right(v.view[0][0], v.view[1][0], v.view[2][0]);
        Vector3 up(v.view[0][1], v.view[1][1], v.view[2][1]);
        glBindVertexArray(m_particleVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_particleVbo);
        for (const ParticleSystem* ps : v.particles) {
            const Material* mat = ps->material.get();
            bool additive = mat && mat->additive;
            glUniform1i(m_set->particleAdditive, additive ? 1 : 0);
            if (additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            Bind(mat && mat->mainTexture ? mat->mainTexture.get() : m_spot.get());
            Color tint = mat ? mat->color : Color{};
            const Matrix4& local = ps->transform().localToWorldMatrix();
            m_scratch.clear();
            for (const Particle& p : ps->particles()) {
                // Particles that are not in world space are kept relative to their system, so its
                // current pose moves them all along.
                Vector3 c = ps->worldSpace ? p.position : Vector3(local * Vector4(p.position, 1));
                Color k = ps->ColorAt(p.age / p.lifetime);
                k = {k.r * tint.r, k.g * tint.g, k.b * tint.b, k.a * tint.a};
                float h = p.size * 0.5f;
                // The corners run bottom-left, bottom-right, top-right, top-left in the camera's
                // plane, so the square faces the viewer. Pictures have v = 0 at the top, which is
                // why the lower corners get v = 1.
                Vector3 corners[4] = {c - (right + up) * h, c + (right - up) * h, c + (right + up) * h,
                                      c + (up - right) * h};
                const float uv[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
                for (int i : {0, 1, 2, 0, 2, 3})
                    m_scratch.insert(m_scratch.end(), {corners[i].x, corners[i].y, corners[i].z, uv[i][0],
                                                       uv[i][1], k.r, k.g, k.b, k.a});
            }
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_scratch.size() * sizeof(float)),
                         m_scratch.data(), GL_STREAM_DRAW);
            // Six vertices of nine floats make 54 floats per particle: 10 particles fill 540, and
            // 540 / 9 gives the 60 vertices drawn.
            glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_scratch.size() / 9));
        }
    }

    void DrawFlat(const Draw2D& d) {
        // With nothing to draw, no GL state is touched.
        if (d.vertices().empty()) return;
        glDisable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        glUseProgram(m_flat);
        glUniform2f(m_flatScreen, static_cast<float>(m_width), static_cast<float>(m_height));
        glBindVertexArray(m_flatVao);
        glBindBuffer(GL_ARRAY_BUFFER, m_flatVbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices().size() * sizeof(Vertex2D)),
                     d.vertices().data(), GL_STREAM_DRAW);
        for (const Batch2D& b : d.batches()) {
            // Batches are drawn strictly in list order, as there is no depth test and later ones
            // paint over earlier ones. Clip rectangles are in window pixels from the bottom-left,
            // just as GL wants them, since the flat layer goes into window-sized targets. Negative
            // sizes are raised to 0 because glScissor rejects them.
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
        // Puts back the state the 3D passes and the blits expect. A scissor box left on would also
        // cut the copy into the window.
        glBindSampler(0, 0);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
    }

    // The 3D programs of one set of compiled-in features.
    struct ProgramSet {
        // Indexed by ProgramIndex and by the variant bits. An id of 0 marks a combination that was
        // not built.
        MeshProgram mesh[kProgCount][kVariantCount];
        GLuint sky[2] = {0, 0}; // day, night
        GLuint cover = 0, particle = 0;
        GLint coverScale = -1;
        GLint skyInvViewProj[2] = {-1, -1};
        GLint particleAdditive = -1;
    };
    std::map<int, ProgramSet> m_sets;
    // Points into m_sets and is null until OpenScene first calls Programs, so the drawing methods
    // that use it must run after OpenScene.
    ProgramSet* m_set = nullptr;
    GLuint m_flat = 0;
    GLint m_flatScreen = -1;
    GLuint m_frameUbo = 0, m_surfaceSampler = 0;
    GLuint m_emptyVao = 0, m_particleVao = 0, m_particleVbo = 0, m_flatVao = 0, m_flatVbo = 0;
    GLuint m_shadowFbo = 0, m_shadowTex = 0;
    int m_shadowSize = 0;
    bool m_anisotropic = false;
    int m_appliedQuality = -1;
    // Compared by address only, which is why each view starts by clearing it.
    const Material* m_lastMaterial = nullptr;
    int m_lastProgram = -1;
    Faces m_faces = Faces::Both;
    std::unordered_map<uint32_t, GpuMesh> m_meshes;
    std::unordered_map<uint32_t, GpuCover> m_covers;
    std::unordered_map<uint32_t, GLuint> m_textures;
    // One counter serves meshes, textures and cover batches alike. It starts at 1 and is not
    // turned back when something is released, so an old handle does not come to mean a new object.
    uint32_t m_nextHandle = 1;
    Target m_scene, m_resolved, m_final;
    int m_width = 0, m_height = 0;
    bool m_hasFrame = false;
    // CPU copies let go since the allocator last gave memory back.
    static constexpr size_t kTrimAfterBytes = size_t{8} << 20;
    size_t m_releasedBytes = 0;
    bool m_sceneOpen = false;
    bool m_flatOnly = false; // the last frame was flat drawing only, straight into the window
    GLsync m_inFlight[2] = {nullptr, nullptr};
    int m_frameSlot = 0;
    size_t m_triangles = 0;
    int m_programs3D = 0; // 0 not built yet, 1 built, -1 failed (for the applied quality level)
    int m_warmUpStep = 0;
    std::string m_renderer;
    double m_gpuSeconds = 0;
    std::shared_ptr<Texture> m_spot;
    std::shared_ptr<Texture> m_black = std::make_shared<Texture>(1, 1, Color{0, 0, 0, 0});
    std::vector<float> m_scratch;
    JointPalette m_palette;
};

} // namespace

bool IsSoftwareRenderer(std::string_view renderer) {
    std::string r(renderer);
    // The name is lowered so that the lower-case list matches any spelling; a name added to it
    // must be in lower case too. The cast to unsigned char matters, because tolower is undefined
    // for negative values, which a plain char may hold.
    for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const char* name : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "lavapipe", "gdi generic"})
        if (r.find(name) != std::string::npos) return true;
    return false;
}

// Returns null when the context is too old or the flat program cannot be built, so the caller must
// be ready to go without this backend. A GL context has to be current.
std::unique_ptr<RenderBackend> CreateGlBackend() {
    auto b = std::make_unique<GlBackend>();
    if (!b->Init()) return nullptr;
    return b;
}

} // namespace engine
