#include "engine/render/render_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"
#include "engine/render/draw2d.h"
#include "engine/render/ground_cover.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/texture.h"
#include "engine/render/window.h"
#include "engine/runtime/runtime.h"

namespace engine {

namespace {

// Ground cover patches nearer than this draw every tuft; further ones thin out with the square
// of the distance, down to a share.
constexpr float kCoverFullDetail = 10;
// Inverse square thinning from 10 reaches this floor at about 15.8, since (10 / 15.8)² is 0.4.
constexpr float kCoverFarShare = 0.4f;

// A soft dark disc: the round shadow under props and animals.
const Material& ShadowMaterial() {
    // Built on first use and kept in a static, so the address stored in draw items stays valid
    // from frame to frame.
    static const std::shared_ptr<Material> m = [] {
        auto tex = std::make_shared<Texture>(64, 64, Color{0, 0, 0, 0});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // The middle of 64 pixels lies at 31.5, between the two central ones, which keeps
                // the disc symmetrical.
                float dx = (static_cast<float>(x) - 31.5f) / 32, dy = (static_cast<float>(y) - 31.5f) / 32;
                float d = std::sqrt(dx * dx + dy * dy);
                float a = std::clamp(1 - d, 0.0f, 1.0f);
                // Smoothstep flattens the falloff at both ends, so the disc has no visible rim or
                // peak: a = 0.25 gives 0.16 and a = 0.5 gives 0.5.
                tex->SetPixel(x, y, {0, 0, 0, a * a * (3 - 2 * a)});
            }
        auto mat = std::make_shared<Material>();
        mat->shader = ShaderKind::Unlit;
        mat->color = {0.1f, 0.1f, 0.15f, 0.35f};
        mat->mainTexture = tex;
        mat->name = "blob shadow";
        return mat;
    }();
    return *m;
}

// Where a 3D object shows on screen: its centre through the main camera. Widgets are left to
// the widget layer's locator.
[[maybe_unused]] const int s_locator = AddScreenLocator([](GameObject& g) -> std::optional<Vector2> {
    static const TypeInfo* rectType = TypeRegistry::Get().Find("RectTransform");
    if (!rectType) rectType = TypeRegistry::Get().Find("RectTransform");
    if (rectType && g.GetComponent(*rectType)) return std::nullopt;
    Camera* cam = Camera::main();
    if (!cam) return std::nullopt;
    Vector3 centre = g.transform().position();
    // The centre of the mesh is a better target than the object's origin, which may lie at its
    // base.
    if (auto* mr = g.GetComponent<MeshRenderer>(); mr && mr->mesh) centre = mr->WorldCenter();
    Vector3 s = cam->WorldToScreenPoint(centre);
    // A point behind the near plane would still project to some pixel, so it is reported as having
    // no place on screen.
    if (s.z <= cam->nearClipPlane) return std::nullopt;
    return Vector2(s.x, s.y);
});

} // namespace

RenderSystem::RenderSystem(std::unique_ptr<RenderBackend> backend, std::unique_ptr<Window> window)
    : m_backend(std::move(backend)), m_window(std::move(window)) {}

// Members are destroyed in reverse order of declaration, which would close the window first; the
// explicit resets turn that round.
RenderSystem::~RenderSystem() {
    m_backend.reset(); // before the context goes
    m_window.reset();
}

std::vector<LightData> RenderSystem::CollectLights() const {
    std::vector<LightData> out;
    World* w = World::current();
    if (!w) return out;
    for (Light* l : w->FindObjectsOfType<Light>()) {
        if (!l->enabled() || l->intensity <= 0) continue;
        LightData d;
        d.directional = l->lightType == LightType::Directional;
        d.vector = d.directional ? l->transform().forward() : l->transform().position();
        // Intensity is folded into the colour here, so channels may exceed 1 and the backend needs
        // no separate factor.
        d.color = {l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1};
        d.range = l->range;
        // Point lights never cast shadows, whatever their own setting says.
        d.shadows = d.directional && l->shadows && l->shadowStrength > 0;
        d.shadowStrength = std::clamp(l->shadowStrength, 0.0f, 1.0f);
        out.push_back(d);
    }
    // Directional lights go ahead of point lights because Prepare looks only at the first entry
    // for a sun that casts shadows.
    std::stable_sort(out.begin(), out.end(),
                     [](const LightData& a, const LightData& b) { return a.directional > b.directional; });
    return out;
}

CameraView RenderSystem::Prepare(const Camera& cam, const std::vector<LightData>& lights) const {
    CameraView v;
    v.view = cam.worldToCameraMatrix();
    v.projection = cam.projectionMatrix();
    v.eye = cam.transform().position();
    v.viewport = cam.pixelRect();
    v.clear = cam.clearFlags;
    v.background = cam.backgroundColor;
    Vector3 fwd = cam.transform().forward();
    World* w = World::current();
    if (!w) return v;
    // Loose view-cone test: a sphere counts as visible when it reaches into the cone that
    // contains the frustum.
    float tanV = std::tan(cam.fieldOfView * Deg2Rad * 0.5f);
    float tanH = tanV * cam.aspect();
    float coneCos = 1.0f / std::sqrt(1 + tanV * tanV + tanH * tanH);
    float coneSin = std::sqrt(std::max(0.0f, 1 - coneCos * coneCos));
    auto visible = [&](Vector3 c, float r, int layer) {
        if (!(cam.cullingMask & (1 << layer))) return false;
        Vector3 d = c - v.eye;
        float along = glm::dot(d, fwd);
        if (along + r < cam.nearClipPlane) return false;
        if (glm::length(d) - r > cam.CullDistance(layer)) return false;
        float perp = glm::length(d - fwd * along);
        return perp * coneCos - along * coneSin <= r;
    };
    const QualityLevel& q = QualitySettings::current();
    // The sun is the first directional light (the brightest comes first) when it casts shadows.
    if (q.shadowMapSize > 0 && !lights.empty() && lights[0].shadows) {
        v.sunShadow = true;
        v.shadowDistance = std::min(q.shadowDistance, cam.farClipPlane);
        v.shadowStrength = lights[0].shadowStrength;
        v.shadow = FitSunShadow(v.eye, cam.transform().rotation(), cam.fieldOfView, cam.aspect(),
                                cam.nearClipPlane, v.shadowDistance, lights[0].vector, q.shadowMapSize);
    }
    for (MeshRenderer* mr : w->FindObjectsOfType<MeshRenderer>()) {
        if (!mr->enabled() || !mr->mesh) continue;
        int layer = mr->gameObject()->layer();
        Vector3 c = mr->WorldCenter();
        float r = mr->WorldRadius();
        static const Material fallback;
        const Material* mat = mr->material ? mr->material.get() : &fallback;
        float dist = glm::length(c - v.eye);
        // Share of the view's height the sphere spans: what size on screen decides.
        const float span = r / (std::max(dist, 1e-3f) * tanV);
        bool inView = span >= q.smallMeshShare && visible(c, r, layer);
        bool casts = v.sunShadow && mr->castShadows && span >= q.smallCasterShare && (cam.cullingMask & (1 << layer)) &&
                     !mat->IsTransparent() && mat->shader != ShaderKind::Unlit && mat->shader != ShaderKind::Sky &&
                     v.shadow.Touches(c, r);
        if (!inView && !casts) continue;
        DrawItem item{mr->mesh.get(), mat, mr->transform().localToWorldMatrix(), dist, mr->jointBase()};
        item.coarse = mr->mesh->hasCoarse() && span < q.coarseMeshShare;
        if (casts) {
            // The shadow map's texels are coarser than any mesh's fine detail.
            DrawItem caster = item;
            caster.coarse = mr->mesh->hasCoarse();
            v.shadowCasters.push_back(caster);
        }
        if (!inView) continue;
        (item.material->IsTransparent() ? v.transparent : v.opaque).push_back(item);
        if (mr->blobShadow && !v.sunShadow) {
            Vector3 p = mr->transform().position();
            Vector3 e = mr->mesh->boundsExtents * glm::abs(mr->transform().lossyScale());
            float size = 2.4f * std::max(e.x, e.z);
            Matrix4 m = glm::translate(Matrix4(1), Vector3(p.x, 0.02f, p.z)) *
                        glm::scale(Matrix4(1), Vector3(size, 1, size));
            v.transparent.push_back({Mesh::Primitive(PrimitiveType::Plane).get(), &ShadowMaterial(), m,
                                     glm::length(Vector3(p.x, 0, p.z) - v.eye) + 0.01f});
        }
    }
    if (q.groundCoverDensity > 0 && q.groundCoverDistance > 0) {
        v.coverDistance = q.groundCoverDistance;
        for (GroundCover* gc : w->FindObjectsOfType<GroundCover>()) {
            if (!gc->enabled() || !(cam.cullingMask & (1 << gc->gameObject()->layer()))) continue;
            for (const auto& patch : gc->Patches())
                for (int k = 0; k < kCoverKinds; ++k) {
                    const CoverBatch& b = patch[k];
                    if (b.instances.empty()) continue;
                    Vector3 d = b.centre - v.eye;
                    float dist = glm::length(d) - b.radius;
                    if (dist > v.coverDistance) continue;
                    if (!visible(b.centre, b.radius, gc->gameObject()->layer())) continue;
                    // Far patches draw fewer, larger tufts: the same ground covered, fewer triangles.
                    float near = kCoverFullDetail / std::max(dist, kCoverFullDetail);
                    float share = std::max(kCoverFarShare, near * near);
                    auto n = static_cast<uint32_t>(
                        std::ceil(static_cast<float>(b.instances.size()) * q.groundCoverDensity * share));
                    v.cover.push_back({GroundCover::KindMesh(static_cast<CoverKind>(k)).get(), &b,
                                       std::min<uint32_t>(n, static_cast<uint32_t>(b.instances.size())),
                                       1.0f / std::sqrt(share)});
                }
        }
    }
    // Opaque front to back (less overdraw: software drawing pays for every shaded pixel) in bands
    // of distance that double in depth; by material within a band to keep state changes down.
    auto band = [](float d) { return d < 4 ? 0 : 1 + static_cast<int>(std::log2(d * 0.25f)); };
    std::sort(v.opaque.begin(), v.opaque.end(), [&](const DrawItem& a, const DrawItem& b) {
        int ba = band(a.distance), bb = band(b.distance);
        if (ba != bb) return ba < bb;
        if (a.material != b.material) return a.material < b.material;
        return a.distance < b.distance;
    });
    std::stable_sort(v.transparent.begin(), v.transparent.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
    std::vector<std::pair<float, const ParticleSystem*>> ps;
    for (ParticleSystem* p : w->FindObjectsOfType<ParticleSystem>())
        if (p->enabled() && p->particleCount() > 0 && (cam.cullingMask & (1 << p->gameObject()->layer())))
            ps.emplace_back(glm::length(p->transform().position() - v.eye), p);
    std::stable_sort(ps.begin(), ps.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (auto& [d, p] : ps)
        v.particles.push_back(p);
    return v;
}

void RenderSystem::Preload(const std::vector<std::shared_ptr<Mesh>>& meshes,
                           const std::vector<std::shared_ptr<Material>>& materials) {
    if (!m_draw || !m_presented || meshes.empty() || materials.empty()) return;
    std::vector<DrawItem> items;
    for (const auto& m : meshes)
        if (m) items.push_back({m.get(), materials.front().get()});
    for (const auto& m : materials)
        if (m) items.push_back({meshes.front().get(), m.get()});
    m_backend->Preload(items);
}

void RenderSystem::UpdateSkins() {
    // Cleared before the world check, so no rows of an earlier world survive.
    m_palette.clear();
    World* w = World::current();
    if (!w) return;
    for (SkinnedMeshRenderer* s : w->FindObjectsOfType<SkinnedMeshRenderer>()) {
        // Reset before the early exits, so a renderer that is disabled or has no joints does not
        // keep pointing at rows from an earlier frame.
        s->SetJointBase(-1);
        if (!s->enabled()) continue;
        s->UpdatePose();
        const auto& joints = s->jointMatrices();
        if (joints.empty()) continue;
        s->SetJointBase(static_cast<int>(m_palette.size()));
        // glm indexes by column first, so this writes rows. The fourth row of an affine matrix is
        // fixed and left out; after a mesh with 20 joints, the next one starts at row 60.
        for (const Matrix4& m : joints)
            for (int row = 0; row < 3; ++row) m_palette.emplace_back(m[0][row], m[1][row], m[2][row], m[3][row]);
    }
}

void RenderSystem::Render() {
    Draw2D::Get().Clear();
    m_lastShown = false;
    if (!m_draw) {
        // A frame nobody looks at: the poses still follow (skinned objects' screen points come
        // from them), the graphics library does nothing.
        UpdateSkins();
        return;
    }
    m_backend->BeginFrame(Device::screenWidth(), Device::screenHeight());
    m_frameOpen = true;
    // Not before the first frame is on the screen: that one should come as soon as it can.
    if (m_warmUp && m_presented) m_warmUp = m_backend->WarmUp();
    // After animation and late updates: the pose every camera of this frame sees.
    UpdateSkins();
    m_backend->SetJointPalette(m_palette);
    auto lights = CollectLights();
    size_t draws = 0, cover = 0;
    for (Camera* cam : Camera::allCameras()) {
        CameraView view = Prepare(*cam, lights);
        draws += view.opaque.size() + view.transparent.size();
        for (const CoverDraw& c : view.cover)
            cover += c.count;
        m_backend->DrawView(view, lights);
    }
    m_lastDraws = draws;
    m_lastCover = cover;
}

void RenderSystem::AfterGUI() {
    if (!m_frameOpen) return;
    m_frameOpen = false;
    m_backend->EndFrame();
    m_presented = true;
    m_lastShown = true;
}

void RenderSystem::EndFrame() {
    // Events that arrive now are applied at the start of the next frame.
    if (m_window) m_window->PumpEvents();
}

void RenderSystem::WhilePaused(float maxWaitSeconds) {
    // Nothing is drawn while minimised; the window still hears when it is shown again.
    if (m_window) m_window->WaitEvents(maxWaitSeconds);
}

bool RenderSystem::Screenshot(const std::string& file) {
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    if (m_presented && !m_lastShown) {
        // The picture on hand is older than the game's state: it would show the wrong moment.
        Log::Warning("no screenshot: the last frame was not drawn");
        return false;
    }
    if (!m_backend->ReadPixels(w, h, rgb)) {
        Log::Warning("no screenshot: nothing has been drawn");
        return false;
    }
    if (!Picture::WritePng(file, w, h, 3, rgb.data())) return false;
    Log::Infof("screenshot {} ({} x {})", file, w, h);
    return true;
}

// The runtime's rendering: a window with OpenGL unless headless (or when no window can be
// opened, which is logged and leaves the game running without pictures).
STALLORA_SYSTEMS(50, [](Runtime& r) {
    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<Window> window;
    if (!r.options().headless) {
        window = Window::Open("Stallora 3D", Window::initialWidth(), Window::initialHeight());
        if (window) backend = CreateGlBackend();
        if (!backend) {
            Log::Warning("no OpenGL 3.3 window: running without pictures");
            window.reset();
        }
    }
    if (!backend) backend = std::make_unique<RenderBackend>();
    auto* sys = r.world().AddSystem(std::make_unique<RenderSystem>(std::move(backend), std::move(window)));
    if (sys->backend().drawsPictures()) {
        r.SetScreenshotter([sys](const std::string& file) { return sys->Screenshot(file); });
        r.SetDrawSwitch([sys](bool draw) { sys->SetDrawing(draw); }, sys->window() && sys->window()->visibleToPlayer());
    }
});

} // namespace engine
