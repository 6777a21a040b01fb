/*
 * Runs the life of game objects and the order of work in a frame. Objects sit in creation order in
 * slots that empty on destruction and are squeezed together later, while components are also filed
 * in per-type indexes and in one call list per frame callback. Step drives a frame: the clock
 * first, then starts, fixed steps, updates, routines and drawing. Destroy and LoadScene only
 * record a request, which Step carries out once the callbacks are done. Callbacks may create,
 * disable or destroy almost anything, so the code holds Refs, swaps queues out before walking them
 * and leaves holes in lists being walked.
 */
#include "engine/core/world.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/platform/device.h"
#include "engine/platform/log.h"

namespace engine {

namespace {
World* g_current = nullptr;

// A function-local static, so registrations made while other files' static objects are being
// constructed (Single does this) find the vector ready whatever the initialisation order.
std::vector<std::function<void()>>& StaticResets() {
    static std::vector<std::function<void()>> v;
    return v;
}

// Lower executionOrder first, ties by sequence: order -10 with sequence 7 runs before order 0 with
// sequence 3.
bool RunsBefore(const Component* a, const Component* b) {
    return a->executionOrder() != b->executionOrder() ? a->executionOrder() < b->executionOrder()
                                                     : a->sequence() < b->sequence();
}
} // namespace

// Registrations are never removed and run at the end of each world, so whatever a reset touches
// must outlive every world. Returns the number registered so far.
int AddStaticReset(std::function<void()> reset) {
    StaticResets().push_back(std::move(reset));
    return static_cast<int>(StaticResets().size());
}

World* World::current() { return g_current; }

World::World() {
    if (g_current) Log::Error("a second world was created; the first one is no longer current");
    g_current = this;
    Time::Reset();
}

World::~World() {
    // Everything goes, persistent objects and templates included, children before parents'
    // deletion but after every OnDestroy of the tree.
    for (GameObject* root : RootObjects()) DestroyTree(root);
    for (auto& g : m_objects)
        if (g && !g->transform().parent()) DestroyTree(g.get());
    m_routines.Clear();
    m_destroys.clear();
    // Objects go before the systems, and the systems then go last to first, so one added later is
    // destroyed while the earlier ones still exist.
    m_objects.clear();
    while (!m_systems.empty()) m_systems.pop_back();
    m_systemsByType.clear();
    // Runs after every OnDestroy, so those calls could still reach the single managers' slots.
    for (auto& reset : StaticResets()) reset();
    Time::Reset();
    if (g_current == this) g_current = nullptr;
}

// ---------------------------------------------------------------- objects

GameObject* World::CreateObject(std::string name, bool asTemplate) {
    auto g = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    g->m_world = this;
    g->m_template = asTemplate;
    // Must equal the slot the object is about to take, since DestroyTree finds the slot through
    // it.
    g->m_worldIndex = m_objects.size();
    // Grows with each object, which keeps m_objects sorted by m_seq; BuildIndex relies on that.
    g->m_seq = ++m_objectSeq;
    GameObject* raw = g.get();
    m_objects.push_back(std::move(g));
    raw->RefreshActive();
    return raw;
}

void World::Activate(GameObject* root) {
    root->VisitTree(true, [](const GameObject& g) {
        const_cast<GameObject&>(g).m_template = false;
        return true;
    });
    root->RefreshActive();
}

// Returns a separate list, so a caller can run DestroyTree while walking it even if m_objects is
// compacted meanwhile.
std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& g : m_objects)
        if (g && !g->isTemplate() && !g->transform().parent()) out.push_back(g.get());
    return out;
}

GameObject* World::FindObject(std::string_view name) const {
    for (auto& g : m_objects)
        if (g && g->activeInHierarchy() && g->name == name) return g.get();
    return nullptr;
}

void World::DontDestroyOnLoad(GameObject* g) {
    if (!g) return;
    if (g->transform().parent()) {
        Log::Warningf("DontDestroyOnLoad only works on root objects; '{}' has a parent", g->name);
        g = g->transform().root()->gameObject();
    }
    g->m_dontDestroy = true;
}

// The time is scaled game time: a delay of 0.5 asked at time 10 falls due in the first frame whose
// time reaches 10.5, and not while timeScale is 0. A negative delay counts as none. The Ref lets
// an object that dies earlier drop out by itself.
void World::Destroy(Object* o, float delay) {
    if (!o) return;
    o->m_destroyPending = true;
    m_destroys.push_back({Ref<Object>(o), Time::time + std::max(0.0f, delay)});
}

void World::DestroyImmediate(Object* o) {
    if (!o) return;
    if (auto* g = dynamic_cast<GameObject*>(o)) DestroyTree(g);
    else if (auto* c = dynamic_cast<Component*>(o)) DestroyComponentNow(c);
}

// OnDisable and OnDestroy run foreign code that may destroy parts of this tree or all of it, so
// each object and component is held by Ref and checked again after such calls.
void World::DestroyTree(GameObject* g) {
    Ref<GameObject> alive(g);
    // OnDisable for the whole tree first, then OnDestroy, then the memory.
    g->m_building = true;
    g->RefreshActive();
    if (!alive) return;
    std::vector<Ref<GameObject>> tree;
    g->VisitTree(true, [&](const GameObject& x) {
        tree.emplace_back(const_cast<GameObject*>(&x));
        return true;
    });
    for (auto& t : tree) {
        if (!t) continue;
        for (auto& c : t->Snapshot()) {
            if (!c) continue;
            m_routines.StopAll(c.get());
            // Takes the raw pointer out of the start queue before the component's memory goes.
            ForgetComponent(c.get());
            if (c->m_awoken) {
                // Cleared before the call, so a nested destroy from inside OnDestroy does not call
                // it a second time.
                c->m_awoken = false;
                c->OnDestroy();
            }
        }
    }
    if (!alive) return;
    g->transform().SetParent(nullptr, false);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
        GameObject* x = it->get();
        if (!x) continue;
        x->m_transform.m_children.clear();
        x->m_transform.m_parent = nullptr;
        size_t i = x->m_worldIndex;
        if (i < m_objects.size() && m_objects[i].get() == x) {
            // Only empties the slot; erasing it would shift the m_worldIndex of every later
            // object.
            m_objects[i].reset();
            m_deadObjects++;
        }
    }
    // Compacts when over 64 slots and over a quarter of all are empty: 65 empty of 259 compacts
    // (260 > 259), 65 of 260 does not.
    if (m_deadObjects > 64 && m_deadObjects * 4 > m_objects.size()) CompactObjects();
}

// Leaves the type indexes first, so lookups made from the callbacks below no longer find it. The
// erase at the end frees the component, and its position is searched only then because callbacks
// may have changed the list.
void World::DestroyComponentNow(Component* c) {
    GameObject* g = c->gameObject();
    Ref<Component> alive(c);
    UnindexComponent(c);
    m_routines.StopAll(c);
    c->FallAsleep();
    if (!alive) return;
    ForgetComponent(c);
    if (c->m_awoken) {
        c->m_awoken = false;
        c->OnDestroy();
    }
    if (!alive) return;
    auto& v = g->m_components;
    auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
    if (it != v.end()) v.erase(it);
}

// Keeps the creation order: slots A, empty, B become A, B, with B's m_worldIndex going from 2 to
// 1.
void World::CompactObjects() {
    size_t w = 0;
    for (size_t r = 0; r < m_objects.size(); ++r) {
        if (!m_objects[r]) continue;
        m_objects[r]->m_worldIndex = w;
        if (w != r) m_objects[w] = std::move(m_objects[r]);
        ++w;
    }
    m_objects.resize(w);
    m_deadObjects = 0;
}

void World::ProcessDestroys() {
    if (m_destroys.empty()) return;
    std::vector<PendingDestroy> due;
    std::vector<PendingDestroy> later;
    for (auto& d : m_destroys) (d.at <= Time::time ? due : later).push_back(std::move(d));
    // Put back before anything is destroyed, so a Destroy called from OnDestroy joins the list for
    // the next frame, even with no delay.
    m_destroys = std::move(later);
    for (auto& d : due)
        if (d.target) DestroyImmediate(d.target.get());
}

// ---------------------------------------------------------------- per-type index

uint32_t World::NewQueryId() {
    // Shared by all worlds and counted from 0, because an id is used directly as a position in
    // m_indexes.
    static uint32_t next = 0;
    return next++;
}

const World::ComponentIndex& World::BuildIndex(uint32_t id, bool (*matches)(Component*)) const {
    if (id >= m_indexes.size()) m_indexes.resize(id + 1);
    auto index = std::make_unique<ComponentIndex>();
    index->matches = matches;
    // m_objects is in creation order, and so are the components of each object.
    for (auto& g : m_objects)
        if (g)
            for (auto& c : g->m_components)
                if (c->m_indexed && matches(c.get())) index->items.push_back({static_cast<int64_t>(g->m_seq), c->m_seq, c.get()});
    // m_indexOrder holds plain pointers to what m_indexes owns; they stay valid when m_indexes
    // grows because only the unique_ptrs move. Its order is what IndexesOf counts its progress in.
    m_indexOrder.push_back(index.get());
    m_indexes[id] = std::move(index);
    return *m_indexes[id];
}

// With five indexes made and three already checked for this type, only the last two are asked. The
// returned reference holds until a higher type number makes m_membership grow.
const std::vector<World::ComponentIndex*>& World::IndexesOf(Component* c) const {
    const uint32_t t = c->type().index;
    if (t >= m_membership.size()) m_membership.resize(t + 1);
    TypeMembership& m = m_membership[t];
    // Indexes made since this type was last seen: whether they take it depends on the type alone.
    for (; m.checked < m_indexOrder.size(); ++m.checked)
        if (m_indexOrder[m.checked]->matches(c)) m.in.push_back(m_indexOrder[m.checked]);
    return m.in;
}

void World::IndexComponent(Component* c) {
    if (c->m_indexed) return;
    c->m_indexed = true;
    const SortedComponents::Entry e{static_cast<int64_t>(c->m_gameObject->m_seq), c->m_seq, c};
    for (ComponentIndex* index : IndexesOf(c)) index->Add(e);
}

// The key must be the same as at IndexComponent, or the binary search in Take misses the entry.
void World::UnindexComponent(Component* c) {
    if (!c->m_indexed) return;
    c->m_indexed = false;
    const SortedComponents::Entry key{static_cast<int64_t>(c->m_gameObject->m_seq), c->m_seq, c};
    for (ComponentIndex* index : IndexesOf(c))
        if (index->Take(key) && index->WantsCompaction()) index->Compact();
}

// ---------------------------------------------------------------- call lists

void World::SortedComponents::Add(const Entry& e) {
    // Newest components usually belong at the end, which skips the search.
    if (items.empty() || Entry::Before(items.back(), e)) {
        items.push_back(e);
        return;
    }
    auto it = std::lower_bound(items.begin(), items.end(), e, Entry::Before);
    // A hole keeps its key, so a component switched off and on again gets its old place back
    // without shifting the others.
    if (it != items.end() && !it->c && it->major == e.major && it->minor == e.minor) {
        it->c = e.c;
        --holes;
        return;
    }
    items.insert(it, e);
}

// Leaves the key in the hole so the list stays sorted for later searches. The walk passes entries
// of equal key that hold another component or none; false means it was not listed.
bool World::SortedComponents::Take(const Entry& key) {
    auto it = std::lower_bound(items.begin(), items.end(), key, Entry::Before);
    while (it != items.end() && it->c != key.c && it->major == key.major && it->minor == key.minor) ++it;
    if (it == items.end() || it->c != key.c) return false;
    it->c = nullptr;
    ++holes;
    return true;
}

void World::SortedComponents::Compact() {
    std::erase_if(items, [](const Entry& e) { return e.c == nullptr; });
    holes = 0;
}

// RunList walks by position, so an insertion in front of it would shift the list and call one
// component twice. Entries added during a pass wait in pending and get their first call in the
// next pass.
void World::CallList::Insert(Component* c) {
    if (iterating)
        pending.push_back(c);
    else
        Add({c->executionOrder(), c->sequence(), c});
}

// A component is in pending or in items, not both. Its executionOrder must not have changed since
// Insert, as it is part of the search key. During a pass only a hole is left, which RunList skips.
void World::CallList::Remove(Component* c) {
    auto pit = std::find(pending.begin(), pending.end(), c);
    if (pit != pending.end()) {
        pending.erase(pit);
        return;
    }
    if (Take({c->executionOrder(), c->sequence(), c}) && !iterating && WantsCompaction()) Flush();
}

// Needs iterating to be false, otherwise Insert would put the waiting components straight back
// into pending.
void World::CallList::Flush() {
    if (holes) Compact();
    if (!pending.empty()) {
        std::vector<Component*> p;
        p.swap(pending);
        for (Component* c : p) Insert(c);
    }
}

// A component that has not started is only queued; RunPendingStarts calls this again after Start,
// and then it enters the call lists.
void World::ComponentBecameLive(Component* c) {
    if (!c->m_started) {
        if (!c->m_startQueued) {
            c->m_startQueued = true;
            c->m_startSlot = m_startQueue.size();
            m_startQueue.push_back(c);
        }
        return;
    }
    if (c->m_callbacks & kCbUpdate) m_update.Insert(c);
    if (c->m_callbacks & kCbLateUpdate) m_lateUpdate.Insert(c);
    if (c->m_callbacks & kCbFixedUpdate) m_fixedUpdate.Insert(c);
    if (c->m_callbacks & kCbOnGUI) m_gui.Insert(c);
}

// One still waiting for Start keeps its place in the queue, where RunPendingStarts passes it over
// if it is not live by then.
void World::ComponentLeftLive(Component* c) {
    if (!c->m_started) return;
    if (c->m_callbacks & kCbUpdate) m_update.Remove(c);
    if (c->m_callbacks & kCbLateUpdate) m_lateUpdate.Remove(c);
    if (c->m_callbacks & kCbFixedUpdate) m_fixedUpdate.Remove(c);
    if (c->m_callbacks & kCbOnGUI) m_gui.Remove(c);
}

void World::ForgetComponent(Component* c) {
    if (c->m_startQueued) {
        // Blanked, not erased, so the m_startSlot of the others stays right.
        if (c->m_startSlot < m_startQueue.size() && m_startQueue[c->m_startSlot] == c)
            m_startQueue[c->m_startSlot] = nullptr;
        c->m_startQueued = false;
    }
}

// The position lives outside the try, so after an exception the pass goes on with the next
// component instead of ending. Only std::exception is caught.
void World::RunList(CallList& list, void (Component::*fn)()) {
    list.iterating = true;
    size_t i = 0;
    for (;;) {
        try {
            for (; i < list.items.size(); ++i)
                if (Component* c = list.items[i].c) (c->*fn)();
            break;
        } catch (const std::exception& e) {
            // Empty when the component was removed from the list before it threw.
            Component* c = list.items[i].c;
            Log::Errorf("'{}' failed: {}", c ? c->name() : "?", e.what());
            ++i;
        }
    }
    list.iterating = false;
    list.Flush();
}

// Repeats until a round queues nothing, so components created inside a Start are started in the
// same call.
void World::RunPendingStarts() {
    while (!m_startQueue.empty()) {
        std::vector<Component*> q;
        q.swap(m_startQueue);
        std::erase(q, nullptr);
        std::stable_sort(q.begin(), q.end(), RunsBefore);
        // The slots refer to the queue just swapped out, so the flags go before the first Start
        // runs. A component toggled by another's Start may then be queued again; the m_started
        // check skips the second entry.
        for (Component* c : q) c->m_startQueued = false;
        std::vector<Ref<Component>> refs(q.begin(), q.end());
        for (auto& r : refs) {
            Component* c = r.get();
            if (!c || c->m_started || !c->m_live) continue;
            try {
                c->Start();
            } catch (const std::exception& e) {
                Log::Errorf("Start of '{}' failed: {}", c->name(), e.what());
            }
            if (!r) continue;
            // Marked only now, so a toggle of enabled inside Start files nothing twice.
            c->m_started = true;
            // One whose Start threw comes here too and still gets its per-frame calls.
            if (c->m_live) ComponentBecameLive(c);
        }
    }
}

void World::RunOnGUI() { RunList(m_gui, &Component::OnGUI); }

// ---------------------------------------------------------------- frame

void World::FixedSteps() {
    const float savedDelta = Time::deltaTime;
    int steps = 0;
    // With a step of 0.02, a frame that brings time from 0 to 0.05 runs two steps and leaves 0.01
    // for the next frame. The small tolerance keeps rounding from delaying a step that is exactly
    // due.
    while (Time::fixedTime + Time::fixedDeltaTime <= Time::time + 1e-9 && steps < 20) {
        ++steps;
        Time::fixedTime += Time::fixedDeltaTime;
        Time::inFixedTimeStep = true;
        Time::deltaTime = Time::fixedDeltaTime;
        for (auto& s : m_systems) s->FixedStep();
        RunList(m_fixedUpdate, &Component::FixedUpdate);
        for (auto& s : m_systems) s->AfterFixedStep();
        Time::inFixedTimeStep = false;
    }
    // After a long stall, do not try to catch up for ever.
    if (steps == 20) Time::fixedTime = Time::time;
    Time::deltaTime = savedDelta;
}

void World::Step(float unscaledDelta) {
    unscaledDelta = std::max(0.0f, unscaledDelta);
    Time::frameCount++;
    Time::unscaledDeltaTime = unscaledDelta;
    Time::unscaledTime += unscaledDelta;
    // A 0.5 s hitch at timeScale 0.5 gives min(0.5, 0.333) * 0.5 = 0.167 s of game time, while
    // unscaledTime grows by the full 0.5.
    Time::deltaTime = std::min(unscaledDelta, Time::maximumDeltaTime) * std::max(0.0f, Time::timeScale);
    Time::time += Time::deltaTime;

    for (auto& s : m_systems) s->BeginFrame();
    RunPendingStarts();
    FixedSteps();
    // Again, for components that appeared during the fixed steps: their Start has to come before
    // their first Update.
    RunPendingStarts();
    RunList(m_update, &Component::Update);
    m_routines.RunFramePhase();
    for (auto& s : m_systems) s->AfterUpdate();
    RunList(m_lateUpdate, &Component::LateUpdate);
    for (auto& s : m_systems) s->Render();
    RunOnGUI();
    for (auto& s : m_systems) s->AfterGUI();
    m_routines.RunEndOfFramePhase();
    ProcessDestroys();
    for (auto& s : m_systems) s->EndFrame();
    if (!m_pendingScene.empty()) {
        std::string name;
        // Emptied before loading, so a LoadScene called from a scene listener stays pending for
        // the next frame.
        name.swap(m_pendingScene);
        DoLoadScene(name);
    }
}

std::vector<Ref<Component>> World::LiveComponents() const {
    // Handles: a receiver may create or destroy objects while the others wait their turn.
    std::vector<Ref<Component>> out;
    for (auto& g : m_objects)
        if (g && !g->isTemplate() && g->activeInHierarchy())
            for (auto& c : g->components())
                if (c->m_live) out.emplace_back(c.get());
    return out;
}

// A component destroyed by an earlier receiver is skipped; one merely disabled meanwhile is still
// called.
void World::SendApplicationPause(bool paused) {
    for (auto& r : LiveComponents())
        if (Component* c = r.get()) c->OnApplicationPause(paused);
}

void World::SendApplicationQuit() {
    for (auto& r : LiveComponents())
        if (Component* c = r.get()) c->OnApplicationQuit();
}

void World::SetApplicationPaused(bool paused) {
    // Repeated reports of the same state stop here, so receivers hear of each change once, systems
    // before components.
    if (paused == m_applicationPaused) return;
    m_applicationPaused = paused;
    Log::Info(paused ? "application paused" : "application resumed");
    for (auto& s : m_systems) s->ApplicationPause(paused);
    SendApplicationPause(paused);
}

void World::IdleWhilePaused(float maxWaitSeconds) {
    for (auto& s : m_systems) s->WhilePaused(maxWaitSeconds);
}

// ---------------------------------------------------------------- scenes

void World::LoadScene(const std::string& name) {
    if (!m_pendingScene.empty() && m_pendingScene != name)
        Log::Warningf("scene '{}' replaces the pending load of '{}'", name, m_pendingScene);
    m_pendingScene = name;
}

void World::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= static_cast<int>(m_buildScenes.size())) {
        Log::Errorf("no scene with build index {}", buildIndex);
        return;
    }
    LoadScene(m_buildScenes[static_cast<size_t>(buildIndex)]);
}

// Loads at once and leaves a failure to the caller, without the failure handler or the quit of
// DoLoadScene.
bool World::LoadSceneNow(const std::string& name) {
    m_pendingScene.clear();
    return DoLoadSceneImpl(name);
}

void World::DoLoadScene(const std::string& name) {
    if (DoLoadSceneImpl(name)) return;
    // The picture has usually faded to black for the load: staying there silently leaves the
    // player with no way out.
    if (auto handler = m_sceneFailed) {
        // Called through a copy, so the handler can be replaced while it runs.
        handler(name);
        return;
    }
    Device::QuitWithError("The scene \"" + name + "\" could not be loaded.");
}

bool World::DoLoadSceneImpl(const std::string& name) {
    if (!m_sceneLoader) {
        Log::Errorf("scene '{}' cannot be loaded: no scene loader", name);
        return false;
    }
    // The loader decides when the old scene goes; if it fails before calling this, the old objects
    // are still there.
    auto clearOld = [this] {
        for (GameObject* root : RootObjects())
            if (!root->dontDestroyOnLoad()) DestroyTree(root);
    };
    if (!m_sceneLoader(*this, name, clearOld)) {
        Log::Errorf("scene '{}' could not be loaded", name);
        return false;
    }
    m_activeScene = name;
    // A copy, so listeners can add or remove listeners; one removed during the round is still
    // called this time.
    auto listeners = m_sceneListeners;
    for (auto& [id, fn] : listeners) fn(name);
    return true;
}

int World::AddSceneLoadedListener(std::function<void(const std::string&)> fn) {
    int id = m_nextListener++;
    m_sceneListeners.emplace_back(id, std::move(fn));
    return id;
}

void World::RemoveSceneLoadedListener(int id) {
    std::erase_if(m_sceneListeners, [id](auto& p) { return p.first == id; });
}

} // namespace engine
