#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/sun_shadow.h"

namespace engine {

class Window;
class ParticleSystem;
class CoverBatch;

// One mesh to draw this frame.
struct DrawItem {
    const Mesh* mesh = nullptr;
    const Material* material = nullptr;
    Matrix4 model{1};
    float distance = 0; // from the camera, for sorting
    // Skinned meshes: first row of their joints in the frame's joint palette; -1 for rigid ones.
    int jointBase = -1;
    // Draw the mesh's coarse triangles (Mesh::coarseIndices) instead of its full ones.
    bool coarse = false;
};

struct LightData {
    bool directional = true;
    Vector3 vector{0}; // direction the light travels (directional) or position (point)
    Color color;       // times intensity
    float range = 10;
    bool shadows = false;
    float shadowStrength = 0;
};

// Ground cover instances of one mesh, drawn in one call.
struct CoverDraw {
    const Mesh* mesh = nullptr;
    const CoverBatch* batch = nullptr;
    uint32_t count = 0; // the first `count` instances (the quality level thins the cover)
    float scale = 1;    // instances grow where a patch is thinned with distance
};

// Everything one camera draws, prepared by the engine for a backend.
struct CameraView {
    Matrix4 view{1}, projection{1};
    Vector3 eye{0};
    Rect viewport; // pixels of the final picture
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background;
    std::vector<DrawItem> opaque;
    std::vector<DrawItem> transparent;            // back to front
    std::vector<const ParticleSystem*> particles; // back to front
    // The sun's shadow map (medium and high quality): its box and what is drawn into it.
    bool sunShadow = false;
    SunShadowView shadow;
    float shadowStrength = 0;
    float shadowDistance = 0;
    std::vector<DrawItem> shadowCasters;
    std::vector<CoverDraw> cover;
    float coverDistance = 0; // where the ground cover has shrunk away
};

// Draws prepared frames. The null backend draws nothing (headless runs).
class RenderBackend {
public:
    virtual ~RenderBackend() = default;
    virtual bool drawsPictures() const { return false; }
    virtual void BeginFrame(int /*width*/, int /*height*/) {}
    // The joint matrices of every skinned mesh of the frame, three rows (x, y, z of a 4 x 3
    // matrix) per joint; DrawItem::jointBase counts rows. Given once per frame, before any view.
    virtual void SetJointPalette(const std::vector<Vector4>& /*rows*/) {}
    virtual void DrawView(const CameraView& /*view*/, const std::vector<LightData>& /*lights*/) {}
    // Draws the frame's flat layer and shows the frame.
    virtual void EndFrame() {}
    // The last finished frame as RGB rows, top row first.
    virtual bool ReadPixels(int& /*width*/, int& /*height*/, std::vector<uint8_t>& /*rgb*/) { return false; }
    // Seconds spent in the graphics library, summed since the last call (bench figures).
    virtual double TakeGpuSeconds() { return 0; }
    // Triangles handed to the driver (every pass, ground cover included), summed since the last
    // call (bench figures).
    virtual size_t TakeTriangles() { return 0; }
    // Does one step of getting the driver ready for the frames to come (programs, states and
    // targets of the quality level); false once nothing is left.
    virtual bool WarmUp() { return false; }
    // Hands these meshes and their materials' pictures to the graphics library now and has the
    // driver build its code for them (drawn small into a target the next frame overwrites), so
    // a scene made of them draws its first frame at its usual pace.
    virtual void Preload(const std::vector<DrawItem>& /*items*/) {}
    // The graphics library draws in software (Mesa's llvmpipe and the like).
    virtual bool softwareRenderer() const { return false; }
    virtual std::string rendererName() const { return {}; }
};

// Renders every enabled camera each frame and presents the picture with the flat layer.
class RenderSystem final : public WorldSystem {
public:
    RenderSystem(std::unique_ptr<RenderBackend> backend, std::unique_ptr<Window> window);
    ~RenderSystem() override;

    void Render() override;
    void AfterGUI() override;
    void EndFrame() override;
    void WhilePaused(float maxWaitSeconds) override;

    RenderBackend& backend() { return *m_backend; }
    // Warms the backend up over the next frames, one step per frame before it draws, from the
    // second frame on (the first scene asks for it while it waits for the resources).
    void RequestWarmUp() { m_warmUp = true; }
    bool warmingUp() const { return m_warmUp; }
    // The backend's Preload of every mesh with the first material and every material on the
    // first mesh (what a coming scene's models hold); only once the first frame is shown.
    void Preload(const std::vector<std::shared_ptr<Mesh>>& meshes, const std::vector<std::shared_ptr<Material>>& materials);
    Window* window() { return m_window.get(); }
    // Whether the coming frames are drawn; undrawn ones do no graphics work (nobody looks at them).
    void SetDrawing(bool draw) { m_draw = draw; }
    bool Screenshot(const std::string& file);
    // Builds the draw lists of one camera (public for tests and benchmarks).
    CameraView Prepare(const Camera& camera) const { return Prepare(camera, CollectLights()); }
    CameraView Prepare(const Camera& camera, const std::vector<LightData>& lights) const;
    // Lights of the scene, brightest directional first.
    std::vector<LightData> CollectLights() const;
    size_t lastDrawCount() const { return m_lastDraws; }
    // Ground cover instances drawn last frame.
    size_t lastCoverCount() const { return m_lastCover; }
    // Poses every skinned mesh and fills the joint palette (Render does this once per frame).
    void UpdateSkins();
    const std::vector<Vector4>& jointPalette() const { return m_palette; }

private:
    std::unique_ptr<RenderBackend> m_backend;
    std::unique_ptr<Window> m_window;
    size_t m_lastDraws = 0, m_lastCover = 0;
    bool m_frameOpen = false;
    bool m_warmUp = false;
    bool m_presented = false;
    bool m_draw = true;
    bool m_lastShown = false; // the last frame was drawn and shown
    std::vector<Vector4> m_palette;
};

// Whether a GL_RENDERER text names a renderer that draws in software.
bool IsSoftwareRenderer(std::string_view renderer);

// A backend on the current OpenGL 3.3 context, or none when the context cannot run it.
std::unique_ptr<RenderBackend> CreateGlBackend();

} // namespace engine
