#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/routine_scheduler.h"

namespace engine {

// An engine service that takes part in the frame (input, physics, animation, audio, rendering).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // Start of a frame, before any component runs (input is read here).
    virtual void BeginFrame() {}
    // One fixed step, before FixedUpdate (physics; trigger events after it).
    virtual void FixedStep() {}
    virtual void AfterFixedStep() {}
    // After Update and the frame's routines, before LateUpdate (animation sampling).
    virtual void AfterUpdate() {}
    // Draws the frame; OnGUI runs right after it.
    virtual void Render() {}
    // After OnGUI (presenting the frame).
    virtual void AfterGUI() {}
    // Last thing in a frame, after destroys and before a requested scene load.
    virtual void EndFrame() {}
    // The program was paused (minimised, hidden) or resumed; called before the components hear it.
    virtual void ApplicationPause(bool /*paused*/) {}
    // Called in place of frames while the program is paused; may wait up to `maxWaitSeconds` for
    // something to happen (window events).
    virtual void WhilePaused(float /*maxWaitSeconds*/) {}
};

// Registers a reset of class-level state; the world's teardown runs them all.
int AddStaticReset(std::function<void()> reset);

// Owns every object and runs the frame:
// input -> fixed steps (physics, FixedUpdate, trigger events) -> pending Starts -> Update ->
// routines waiting for the next frame or time -> LateUpdate -> render and OnGUI -> end-of-frame
// routines -> deferred destroys -> a requested scene load.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World* current();

    // --- objects ---
    GameObject* CreateObject(std::string name, bool asTemplate = false);
    // Destroys at the end of the frame, or after `delay` seconds of game time.
    void Destroy(Object* object, float delay = 0);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);
    // Turns a template tree (built by a loader) into live objects: Awake and OnEnable run.
    void Activate(GameObject* root);

    // Live objects (templates excluded), in creation order; may contain none entries.
    const std::vector<std::unique_ptr<GameObject>>& objects() const { return m_objects; }
    std::vector<GameObject*> RootObjects() const;
    GameObject* FindObject(std::string_view name) const;
    // Components of type T (or derived from it) on objects that are active in the hierarchy,
    // enabled or not; with includeInactive also on inactive objects (templates never). In the
    // order the objects were created and, on one object, the order the components were added.
    // Without includeInactive the answer comes from a per-type index the world keeps up to date.
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        if constexpr (std::is_base_of_v<Component, T>) {
            if (!includeInactive) {
                for (const SortedComponents::Entry& e : IndexOf<T>().items)
                    if (e.c) return static_cast<T*>(e.c);
                return nullptr;
            }
        }
        for (auto& g : m_objects)
            if (g && !g->isTemplate() && (includeInactive || g->activeInHierarchy()))
                if (T* c = g->GetComponent<T>()) return c;
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        if constexpr (std::is_base_of_v<Component, T>) {
            if (!includeInactive) {
                const ComponentIndex& index = IndexOf<T>();
                out.reserve(index.items.size() - index.holes);
                for (const SortedComponents::Entry& e : index.items)
                    if (e.c) out.push_back(static_cast<T*>(e.c));
                return out;
            }
        }
        for (auto& g : m_objects)
            if (g && !g->isTemplate() && (includeInactive || g->activeInHierarchy()))
                for (T* c : g->GetComponents<T>()) out.push_back(c);
        return out;
    }

    // --- frame ---
    // Runs one frame that lasted `unscaledDelta` seconds.
    void Step(float unscaledDelta);
    RoutineScheduler& routines() { return m_routines; }
    // Tells every live component that the program was paused or resumed, or is quitting.
    void SendApplicationPause(bool paused);
    void SendApplicationQuit();
    // Pauses or resumes the program (the window was minimised or hidden, or shown again): the
    // systems and then the components hear it once per change. While paused the frame loop runs
    // IdleWhilePaused instead of frames, so game time stands still.
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return m_applicationPaused; }
    // What runs in place of a frame while paused (window events, background services).
    void IdleWhilePaused(float maxWaitSeconds);

    template <class T>
    T* AddSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        m_systemsByType[typeid(T)] = raw;
        m_systems.push_back(std::move(system));
        return raw;
    }
    template <class T>
    T* GetSystem() const {
        auto it = m_systemsByType.find(typeid(T));
        return it == m_systemsByType.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- scenes ---
    // Parses the named scene, calls clearOld() once it knows the scene is good, then builds it.
    using SceneLoader = std::function<bool(World&, const std::string&, const std::function<void()>& clearOld)>;
    void SetSceneLoader(SceneLoader loader) { m_sceneLoader = std::move(loader); }
    void SetBuildScenes(std::vector<std::string> names) { m_buildScenes = std::move(names); }
    const std::vector<std::string>& buildScenes() const { return m_buildScenes; }
    // Asks for a scene; it replaces the running one at the end of this frame.
    void LoadScene(const std::string& name);
    void LoadScene(int buildIndex);
    // Replaces the running scene at once (start-up and tests). False when it cannot be loaded.
    bool LoadSceneNow(const std::string& name);
    const std::string& activeScene() const { return m_activeScene; }
    const std::string& pendingScene() const { return m_pendingScene; }
    int AddSceneLoadedListener(std::function<void(const std::string&)> fn);
    // Told the name of a scene asked for with LoadScene that could not be loaded; the running
    // scene then stays as it was. Without a handler the program ends with an error.
    void SetSceneLoadFailedHandler(std::function<void(const std::string&)> fn) { m_sceneFailed = std::move(fn); }
    void RemoveSceneLoadedListener(int id);

    // --- used by objects and components ---
    void ComponentBecameLive(Component* c);
    void ComponentLeftLive(Component* c);
    void ForgetComponent(Component* c);
    // The per-type index follows objects into and out of the active hierarchy.
    void IndexComponent(Component* c);
    void UnindexComponent(Component* c);
    void RunOnGUI();

private:
    // Components sorted by a two-part key, kept beside each pointer so that a removal is a binary
    // search. A removal leaves a hole (none) that a later compaction drops: many removals in a
    // row (a scene unload) stay linear.
    struct SortedComponents {
        struct Entry {
            int64_t major;
            uint64_t minor;
            Component* c;
            static bool Before(const Entry& a, const Entry& b) {
                return a.major != b.major ? a.major < b.major : a.minor < b.minor;
            }
        };
        std::vector<Entry> items;
        size_t holes = 0;
        // Takes back the hole of the same key (switched on again before a compaction).
        void Add(const Entry& e);
        // False when it is not there.
        bool Take(const Entry& key);
        bool WantsCompaction() const { return holes > 32 && holes * 4 > items.size(); }
        void Compact();
    };
    // The components of one queried type, by (object sequence, component sequence).
    struct ComponentIndex : SortedComponents {
        bool (*matches)(Component*) = nullptr;
    };
    // Which indexes the components of one concrete type belong to; the first `checked` indexes
    // of m_indexOrder have been tested.
    struct TypeMembership {
        size_t checked = 0;
        std::vector<ComponentIndex*> in;
    };
    static uint32_t NewQueryId();
    template <class T>
    static uint32_t QueryId() {
        static const uint32_t id = NewQueryId();
        return id;
    }
    template <class T>
    const ComponentIndex& IndexOf() const {
        const uint32_t id = QueryId<T>();
        if (id < m_indexes.size() && m_indexes[id]) return *m_indexes[id];
        return BuildIndex(id, [](Component* c) { return ComponentCast<T>(c) != nullptr; });
    }
    const ComponentIndex& BuildIndex(uint32_t id, bool (*matches)(Component*)) const;
    const std::vector<ComponentIndex*>& IndexesOf(Component* c) const;

    // Components of one per-frame pass, by (execution order, creation sequence).
    struct CallList : SortedComponents {
        std::vector<Component*> pending;  // added while the pass runs; joins after it
        bool iterating = false;
        void Insert(Component* c);
        void Remove(Component* c);
        void Flush();
    };
    std::vector<Ref<Component>> LiveComponents() const;
    void RunList(CallList& list, void (Component::*fn)());
    void RunPendingStarts();
    void FixedSteps();
    void ProcessDestroys();
    void DestroyTree(GameObject* g);
    void DestroyComponentNow(Component* c);
    void CompactObjects();
    void DoLoadScene(const std::string& name);
    bool DoLoadSceneImpl(const std::string& name);

    std::vector<std::unique_ptr<GameObject>> m_objects;
    size_t m_deadObjects = 0;
    uint64_t m_objectSeq = 0;
    mutable std::vector<std::unique_ptr<ComponentIndex>> m_indexes; // by query id
    mutable std::vector<ComponentIndex*> m_indexOrder;               // in order of creation
    mutable std::vector<TypeMembership> m_membership;                // by TypeInfo::index
    uint64_t m_componentSeq = 0;
    CallList m_update, m_lateUpdate, m_fixedUpdate, m_gui;
    std::vector<Component*> m_startQueue;  // a component knows its slot (m_startSlot)
    struct PendingDestroy {
        Ref<Object> target;
        double at;
    };
    std::vector<PendingDestroy> m_destroys;
    RoutineScheduler m_routines;
    std::vector<std::unique_ptr<WorldSystem>> m_systems;
    bool m_applicationPaused = false;
    std::unordered_map<std::type_index, WorldSystem*> m_systemsByType;
    SceneLoader m_sceneLoader;
    std::function<void(const std::string&)> m_sceneFailed;
    std::vector<std::string> m_buildScenes;
    std::string m_activeScene;
    std::string m_pendingScene;
    std::vector<std::pair<int, std::function<void(const std::string&)>>> m_sceneListeners;
    int m_nextListener = 1;

    friend class GameObject;
};

} // namespace engine

// Declares a reset of class-level state for the world's teardown, at namespace scope in a .cpp.
#define STALLORA_STATIC_RESET_CAT2(a, b) a##b
#define STALLORA_STATIC_RESET_CAT(a, b) STALLORA_STATIC_RESET_CAT2(a, b)
#define STALLORA_STATIC_RESET(body)                                                                  \
    static const int STALLORA_STATIC_RESET_CAT(s_staticReset_, __LINE__) = ::engine::AddStaticReset([] body)
