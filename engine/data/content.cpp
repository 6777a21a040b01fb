/*
 * Turns JSON scene files and templates into trees of game objects. Merging comes first, on plain
 * JSON: an object that names a template gets a copy of that template's expanded description with
 * its own keys laid over it. A builder then creates the objects as templates in the World, and
 * once a whole set of roots exists it resolves references and runs content checks; a scene load
 * activates the roots last. Expanded templates are shared through one process-wide cache. Content
 * mistakes gather in a LoadContext, so one bad entry does not stop the rest.
 */
#include "engine/data/content.h"

#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/layers.h"
#include "engine/core/world.h"
#include "engine/data/reflect.h"
#include "engine/data/resources.h"
#include "engine/model/model.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace engine {

namespace {

// A function-local static is set up on the first call, so this also works during static
// initialisation. The default is relative to the working directory.
fs::path& Root() {
    static fs::path root = "content";
    return root;
}

// Template path to fully merged description. TemplateDescription hands out pointers into this map;
// they survive the adding of nested templates because an unordered_map does not move its elements,
// but clearing the map ends them. There is no lock, so loads must not run on two threads at once.
std::unordered_map<std::string, json>& DescriptionCache() {
    static std::unordered_map<std::string, json> cache;
    return cache;
}

// Stack of the template files being expanded right now, outermost first.
std::vector<std::string>& Loading() {
    static std::vector<std::string> v;
    return v;
}

// Teardown empties the cache, so a later world reads the template files afresh.
STALLORA_STATIC_RESET({ Content::ClearCache(); });

// On failure `error` holds the reason and `out` keeps its old value, because the assignment is
// reached only when parsing succeeds.
bool ReadJsonFile(const fs::path& file, json& out, std::string& error) {
    auto text = Storage::ReadFile(file);
    if (!text) {
        error = "cannot open the file";
        return false;
    }
    try {
        out = json::parse(*text, nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        // Not only syntax: a number past what a double holds (1e999) is an out_of_range.
        error = e.what();
        return false;
    }
    return true;
}

// Declared early because MergeChildren and MergeObject call each other.
void MergeObject(json& base, const json& over, LoadContext& ctx, const std::string& templ);

// Pairs components by type and by their count within that type, as an object may hold several of
// one type. With a base of [Collider, Light, Collider], the second Collider of the override
// changes index 2; a third one finds no partner and is appended.
void MergeComponents(json& base, const json& over) {
    // A template without components arrives as null and takes the override's list whole. An
    // override that is not an array also lands in the result, where EachElement reports it during
    // building.
    if (!base.is_array() || !over.is_array()) {
        base = over;
        return;
    }
    std::unordered_map<std::string, int> seen;
    std::vector<size_t> removed;
    for (const json& oc : over) {
        // Without a usable type there is nothing to pair by, so the entry is passed on unchanged
        // and BuildComponent reports it.
        if (!oc.is_object() || !oc.contains("type") || !oc["type"].is_string()) {
            base.push_back(oc);
            continue;
        }
        std::string type = oc["type"].get<std::string>();
        int nth = seen[type]++;
        json* match = nullptr;
        size_t matchIndex = 0;
        int k = 0;
        for (size_t i = 0; i < base.size(); ++i) {
            json& bc = base[i];
            // `k++` is reached only when the type matches, so k counts components of this type and
            // not positions in the array.
            if (bc.is_object() && bc.contains("type") && bc["type"] == type && k++ == nth) {
                match = &bc;
                matchIndex = i;
                break;
            }
        }
        bool remove = oc.contains("remove") && oc["remove"] == true;
        // The erase waits until the loop is done; doing it here would upset both the stored
        // indexes and the count by type. Removing a component the template does not have is no
        // error.
        if (remove) {
            if (match) removed.push_back(matchIndex);
            continue;
        }
        // Merging is one level deep: a field in the override replaces the template's whole value,
        // nested objects and arrays included, and fields it leaves out stay.
        if (match)
            for (auto it = oc.begin(); it != oc.end(); ++it) (*match)[it.key()] = it.value();
        else base.push_back(oc);
    }
    // Highest index first, so an erase does not shift those still to come. For 1 and 3, erasing 1
    // first would move the old 3 to 2.
    std::sort(removed.rbegin(), removed.rend());
    for (size_t i : removed) base.erase(base.begin() + static_cast<std::ptrdiff_t>(i));
}

// The child of `children` that an override names: by its own name, or by a path of names
// ("Armature/Hips/Spine") that reaches a descendant. None when a part of the name matches nothing.
json* FindChild(json& children, const std::string& name) {
    json* level = &children;
    // Each round takes one part of the name and goes one level down. For "Armature/Hips" the first
    // round takes "Armature" (slash at 8) and the second starts at 9, finds no further slash and
    // returns what matched "Hips". Among siblings of equal name the first wins.
    for (size_t start = 0;;) {
        const size_t slash = name.find('/', start);
        const std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        json* found = nullptr;
        if (level->is_array())
            for (json& c : *level)
                if (c.is_object() && c.contains("name") && c["name"] == part) {
                    found = &c;
                    break;
                }
        if (!found || slash == std::string::npos) return found;
        // A child without children yields null here, which is not an array, so the next round ends
        // with no match.
        level = &(*found)["children"];
        start = slash + 1;
    }
}

// Overrides of a template's children, matched by name or by a path of names to a descendant. A
// name that matches no child is a mistake (a typo would otherwise make a new, empty child); new
// children are listed under "addChildren".
void MergeChildren(json& base, const json& over, LoadContext& ctx, const std::string& templ) {
    LoadContext::Scope s(ctx, "children");
    if (!over.is_array()) {
        ctx.Error("expected an array of child overrides");
        return;
    }
    for (size_t i = 0; i < over.size(); ++i) {
        LoadContext::Scope si(ctx, std::to_string(i));
        const json& oc = over[i];
        if (!oc.is_object() || !oc.contains("name") || !oc["name"].is_string()) {
            ctx.Error("a child override needs the name of the template's child (new children go in "
                      "\"addChildren\")");
            continue;
        }
        const std::string name = oc["name"].get<std::string>();
        json* match = FindChild(base, name);
        if (!match) {
            ctx.Error("\"" + name + "\" matches no child of template \"" + templ +
                      "\" (new children go in \"addChildren\")");
            continue;
        }
        // A plain name equals the child's own, so merging the "name" key along with the rest
        // changes nothing.
        if (name.find('/') == std::string::npos) {
            MergeObject(*match, oc, ctx, templ);
        } else {
            // The path only finds the child; it keeps its own name.
            json inner = oc;
            inner.erase("name");
            MergeObject(*match, inner, ctx, templ);
        }
    }
}

// Lays `over` onto `base` in place. The JSON object iterates in sorted key order, so "addChildren"
// is handled before "children", and an entry in "children" can also match a child added by the
// same override.
void MergeObject(json& base, const json& over, LoadContext& ctx, const std::string& templ) {
    for (auto it = over.begin(); it != over.end(); ++it) {
        if (it.key() == "components") {
            MergeComponents(base["components"], it.value());
        } else if (it.key() == "children") {
            MergeChildren(base["children"], it.value(), ctx, templ);
        } else if (it.key() == "addChildren") {
            LoadContext::Scope s(ctx, "addChildren");
            if (!it.value().is_array()) {
                ctx.Error("expected an array of objects");
                continue;
            }
            json& children = base["children"];
            if (!children.is_array()) children = json::array();
            for (const json& c : it.value())
                children.push_back(c);
        } else {
            // Other keys replace the template's value whole; nothing inside it is merged.
            base[it.key()] = it.value();
        }
    }
}

const json* TemplateDescription(const std::string& path, LoadContext& ctx);

// A description with its "template" applied; template instances become reference scopes.
json Expand(const json& d, LoadContext& ctx) {
    // Only the object's own template is applied here. Templates named by its children stay
    // unexpanded until the Builder reaches those children.
    if (!d.is_object() || !d.contains("template")) return d;
    json over = d;
    over.erase("template");
    const json* base = nullptr;
    std::string path;
    {
        // The block closes this scope before the merge, so merge errors are not reported under
        // "template".
        LoadContext::Scope s(ctx, "template");
        if (!d["template"].is_string()) {
            ctx.Error("expected a template path, got " + d["template"].dump());
            // After an error the object's own keys are still returned, without "template", so the
            // object can be built from them.
            return over;
        }
        path = d["template"].get<std::string>();
        base = TemplateDescription(path, ctx);
        if (!base) {
            ctx.Error("unknown template \"" + path + "\"");
            return over;
        }
    }
    // A copy, because the base belongs to the cache and serves other instances too.
    json merged = *base;
    MergeObject(merged, over, ctx, path);
    merged["$scope"] = true;
    return merged;
}

// Returns the merged description from the cache, filling it on first use, or null on failure.
// Failures are not cached, so asking again tries again. The pointer belongs to the cache and ends
// with ClearCache.
const json* TemplateDescription(const std::string& path, LoadContext& ctx) {
    auto& cache = DescriptionCache();
    auto it = cache.find(path);
    if (it != cache.end()) return &it->second;
    auto& loading = Loading();
    // A path enters the cache only once it is expanded, so a loop gets past the lookup above and
    // is caught here: when a derives from b and b from a, the second request for a finds it on the
    // stack.
    if (std::find(loading.begin(), loading.end(), path) != loading.end()) {
        ctx.Error("template \"" + path + "\" derives from itself");
        return nullptr;
    }
    if (!Content::IsContentPath(path)) {
        ctx.Error("template \"" + path + "\" is not a name inside the content folder");
        return nullptr;
    }
    if (Model::IsModelPath(path)) {
        // A model's tree is a template that derives from nothing.
        auto model = Model::Load(path);
        if (!model) {
            ctx.Error("model \"" + path + "\" cannot be loaded");
            return nullptr;
        }
        json d = model->description();
        d["$scope"] = true;
        return &(cache[path] = std::move(d));
    }
    fs::path file = Content::ResourcePath(path);
    json raw;
    std::string error;
    if (!ReadJsonFile(file, raw, error)) {
        // A missing file adds no error here; Expand reports it as an unknown template. A file that
        // exists but does not parse gets its own message, with the reason.
        if (fs::exists(file)) ctx.Error(file.string() + ": " + error);
        return nullptr;
    }
    if (!raw.is_object()) {
        ctx.Error(file.string() + ": a template file holds one object");
        return nullptr;
    }
    // Must be on the stack while Expand runs, since Expand comes back to this function for the
    // parent template.
    loading.push_back(path);
    // A context of its own makes errors name the template's file instead of the file that uses it;
    // the caller's context adopts them afterwards.
    LoadContext inner(file.string());
    json expanded = Expand(raw, inner);
    loading.pop_back();
    ctx.Adopt(inner.errors());
    expanded["$scope"] = true;
    return &(cache[path] = std::move(expanded));
}

// Creates objects and components from descriptions. Call BuildObject for every root first and
// Finish once after them, because a reference may point to a root that is built later.
class Builder {
public:
    // Deeper trees are refused: every walk over an object tree (waking, destroying, posing) recurses.
    static constexpr int kMaxDepth = 100;

    Builder(World& w, LoadContext& c) : world(w), ctx(c) {}

    GameObject* BuildObject(const json& raw, Transform* parent) {
        // The root is checked at depth 0, so 100 levels pass and the 101st is refused. This also
        // ends a template whose child uses the same template: children are expanded only while
        // building, so the check for self-derivation does not see that loop.
        if (depth >= kMaxDepth) {
            ctx.Error("objects nest deeper than " + std::to_string(kMaxDepth) + " levels; the rest is left out");
            return nullptr;
        }
        ++depth;
        GameObject* g = BuildObjectAt(raw, parent);
        --depth;
        return g;
    }

private:
    int depth = 0;

    GameObject* BuildObjectAt(const json& raw, Transform* parent) {
        // Only a template instance needs a merged copy; plain descriptions are read in place, so a
        // deep tree is not copied once per level.
        json expanded;
        const bool derived = raw.is_object() && raw.contains("template");
        if (derived) expanded = Expand(raw, ctx);
        const json& d = derived ? expanded : raw;
        if (!d.is_object()) {
            ctx.Error("expected an object description, got " + d.dump());
            return nullptr;
        }
        std::string name = "GameObject";
        // Read ahead of the other keys because CreateObject needs it; the loop below then skips
        // it.
        if (d.contains("name")) {
            LoadContext::Scope s(ctx, "name");
            ReadValue(d["name"], name, ctx);
        }
        // Created as a template, so Awake and OnEnable wait until World::Activate.
        GameObject* g = world.CreateObject(name, true);
        if (parent) g->transform().SetParent(parent, false);
        GameObject* savedScope = ctx.scope;
        // Set before any key is read, so components and children of this instance have it as their
        // scope.
        if (d.contains("$scope")) ctx.scope = g;
        // Keys come in sorted order, not file order: "children" before "components", so the
        // components of descendants are added before the object's own.
        for (auto it = d.begin(); it != d.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            LoadContext::Scope s(ctx, key);
            if (key == "name" || key == "$scope") continue;
            if (key == "active") {
                bool a = true;
                ReadValue(v, a, ctx);
                g->SetActive(a);
            } else if (key == "layer") {
                ReadLayer(v, *g);
            } else if (key == "tag") {
                ReadValue(v, g->tag, ctx);
            } else if (key == "position") {
                Vector3 p(0);
                ReadValue(v, p, ctx);
                g->transform().SetLocalPosition(p);
            } else if (key == "rotation") {
                Quaternion q(1, 0, 0, 0);
                ReadValue(v, q, ctx);
                g->transform().SetLocalRotation(q);
            } else if (key == "scale") {
                Vector3 sc(1);
                float uniform = 1;
                // A single number scales all axes alike: 2 gives (2, 2, 2).
                if (v.is_number()) {
                    ReadValue(v, uniform, ctx);
                    sc = Vector3(uniform);
                } else {
                    ReadValue(v, sc, ctx);
                }
                g->transform().SetLocalScale(sc);
            } else if (key == "dontDestroyOnLoad") {
                bool b = false;
                ReadValue(v, b, ctx);
                if (b) world.DontDestroyOnLoad(g);
            } else if (key == "components") {
                EachElement(v, "components", [&](const json& e) { BuildComponent(e, *g); });
            } else if (key == "children") {
                EachElement(v, "objects", [&](const json& e) { BuildObject(e, &g->transform()); });
            } else {
                ctx.Error("unknown object key \"" + key + "\"");
            }
        }
        // Back to the outer scope, so that siblings built next do not look inside this instance.
        ctx.scope = savedScope;
        return g;
    }

public:
    // Calls fn for each element of an array, with the element's index in the error path.
    template <class Fn>
    void EachElement(const json& v, const char* what, Fn&& fn) {
        if (!v.is_array()) {
            ctx.Error(std::string("expected an array of ") + what);
            return;
        }
        for (size_t i = 0; i < v.size(); ++i) {
            LoadContext::Scope si(ctx, std::to_string(i));
            fn(v[i]);
        }
    }

    // Takes a name known to Layers or a number from 0 to 31. For an unknown name or a number
    // outside that range the object keeps the layer it had.
    void ReadLayer(const json& v, GameObject& g) {
        if (v.is_string()) {
            int l = Layers::NameToLayer(v.get<std::string>());
            if (l < 0) ctx.Error("unknown layer \"" + v.get<std::string>() + "\"");
            else g.SetLayer(l);
            return;
        }
        int l = 0;
        ReadValue(v, l, ctx);
        if (l < 0 || l > 31) ctx.Error("layer must be 0..31");
        else g.SetLayer(l);
    }

    void BuildComponent(const json& d, GameObject& g) {
        if (!d.is_object() || !d.contains("type") || !d["type"].is_string()) {
            ctx.Error("a component needs a \"type\"");
            return;
        }
        std::string typeName = d["type"].get<std::string>();
        const TypeInfo* t = TypeRegistry::Get().Find(typeName);
        if (!t) {
            ctx.Error("unknown component type \"" + typeName + "\"");
            return;
        }
        if (!t->isComponent || !t->create) {
            ctx.Error("\"" + typeName + "\" is not a component that content can create");
            return;
        }
        Component* c = g.AddComponent(*t);
        if (!c) return;
        // The path is stored now because the check runs in Finish, when the scopes that make up
        // the path are gone.
        if (t->check || HasCheckInBases(*t)) built.push_back({Ref<Component>(c), ctx.Path()});
        if (d.contains("enabled")) {
            LoadContext::Scope s(ctx, "enabled");
            bool e = true;
            ReadValue(d["enabled"], e, ctx);
            c->SetEnabled(e);
        }
        ReadRecord(*t, SelfPointer(c), d, ctx, {"type", "enabled"});
    }

    // The first root with the right name decides. If the rest of the path is not found below it, a
    // later root of the same name is not tried.
    static GameObject* FindInRoots(const std::vector<GameObject*>& roots, std::string_view path) {
        size_t slash = path.find('/');
        std::string_view first = path.substr(0, slash);
        for (GameObject* r : roots)
            if (r && r->name == first) {
                if (slash == std::string_view::npos) return r;
                Transform* t = r->transform().Find(path.substr(slash + 1));
                return t ? t->gameObject() : nullptr;
            }
        return nullptr;
    }

    // Four forms: "@res:path" looks inside a loaded template, "/path" starts at the roots, and a
    // bare path starts at the reference's scope or, without one, at the roots. A reference that
    // fails is reported and its setter is not called.
    void ResolveRefs(const std::vector<GameObject*>& roots) {
        // Resolving may load templates, which add references of their own to their own context.
        auto refs = std::move(ctx.pendingRefs());
        // A moved-from container has no promised content, so it is emptied explicitly.
        ctx.pendingRefs().clear();
        for (auto& r : refs) {
            GameObject* target = nullptr;
            const std::string& p = r.path;
            if (!p.empty() && p[0] == '@') {
                size_t colon = p.find(':');
                // For "@enemy:Gun/Muzzle" the colon is at 6, so five characters from 1 give
                // "enemy", and "Gun/Muzzle" is searched below that template's root. Without a
                // colon the root itself is the target.
                std::string res = p.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
                GameObject* tmpl = Resources::Load(res);
                if (tmpl && colon != std::string::npos) {
                    Transform* t = tmpl->transform().Find(p.substr(colon + 1));
                    tmpl = t ? t->gameObject() : nullptr;
                }
                target = tmpl;
            } else if (!p.empty() && p[0] == '/') {
                target = FindInRoots(roots, std::string_view(p).substr(1));
            } else if (r.scope) {
                // Each instance of a template finds its own child this way, even when several
                // share the same names. There is no fallback to the roots; a leading slash is
                // needed to leave the scope.
                Transform* t = r.scope->transform().Find(p);
                target = t ? t->gameObject() : nullptr;
            } else {
                target = FindInRoots(roots, p);
            }
            if (!target) {
                ctx.ErrorAt(r.jsonPath, "reference \"" + p + "\" names no object");
                continue;
            }
            Object* result = target;
            // A reference to a component type gets that component of the target; otherwise it gets
            // the object itself.
            if (r.component) {
                result = target->GetComponent(*r.component);
                if (!result) {
                    ctx.ErrorAt(r.jsonPath, "object \"" + p + "\" has no " + r.component->name);
                    continue;
                }
            }
            r.set(result);
        }
    }

    // The walk starts at the type itself and goes up, so a check inherited from a base is enough
    // to have the component visited in Finish.
    static bool HasCheckInBases(const TypeInfo& t) {
        for (const TypeInfo* b = &t; b; b = b->base)
            if (b->check) return true;
        return false;
    }

    // References resolved, then each component's own content check.
    void Finish(const std::vector<GameObject*>& roots) {
        ResolveRefs(roots);
        auto byName = [&roots](std::string_view name) -> GameObject* {
            GameObject* found = nullptr;
            for (GameObject* r : roots) {
                // Once something is found the remaining roots are skipped, so on equal names the
                // earliest root wins.
                if (!r || found) continue;
                r->VisitTree(true, [&](const GameObject& g) {
                    if (g.name == name) found = const_cast<GameObject*>(&g);
                    return !found;
                });
            }
            return found;
        };
        for (auto& [c, path] : built) {
            if (!c) continue;
            ContentCheck check(ctx, path, byName);
            void* self = SelfPointer(c.get());
            // From the component's own type up to its bases, so a derived check runs before the
            // base's. toBase converts the pointer before the base's check gets it, because a base
            // part can lie at another address than the whole object.
            for (const TypeInfo* t = &c->type(); t; t = t->base) {
                if (t->check) t->check(self, check);
                if (t->base && t->toBase) self = t->toBase(self);
            }
        }
        built.clear();
    }

    World& world;
    LoadContext& ctx;
    // Components that have a check to run, each with its JSON path. The Ref lets Finish skip one
    // that has been destroyed since.
    std::vector<std::pair<Ref<Component>, std::string>> built;
};

// Logs the reason and returns false on failure. On success doc["objects"] is an array, which
// callers rely on when they index it without testing.
bool ParseScene(const std::string& name, json& doc) {
    if (!Content::IsContentPath(name)) {
        Log::Errorf("scene \"{}\" is not a name inside the content folder", name);
        return false;
    }
    fs::path file = Content::ScenePath(name);
    std::string error;
    if (!ReadJsonFile(file, doc, error)) {
        Log::Errorf("{}: {}", file.string(), error);
        return false;
    }
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
        Log::Errorf("{}: a scene file needs an \"objects\" array", file.string());
        return false;
    }
    return true;
}

// Returns the roots that could be built; a failed one is left out, so positions here need not
// match those in the file. An unknown scene key is an error but does not stop the build.
std::vector<GameObject*> BuildRoots(World& world, const json& doc, LoadContext& ctx) {
    Builder b(world, ctx);
    std::vector<GameObject*> roots;
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "objects") ctx.Error("unknown scene key \"" + it.key() + "\"");
    LoadContext::Scope s(ctx, "objects");
    for (size_t i = 0; i < doc["objects"].size(); ++i) {
        LoadContext::Scope si(ctx, std::to_string(i));
        if (GameObject* g = b.BuildObject(doc["objects"][i], nullptr)) roots.push_back(g);
    }
    b.Finish(roots);
    return roots;
}

} // namespace

// Does not touch the cache: templates already expanded stay in use until ClearCache.
void Content::SetRoot(fs::path dir) { Root() = std::move(dir); }
const fs::path& Content::root() { return Root(); }
fs::path Content::ScenePath(const std::string& name) { return Root() / "scenes" / (name + ".json"); }
// The error_code overload reports a file system failure as false instead of throwing.
bool Content::SceneExists(const std::string& name) {
    std::error_code ec;
    return !name.empty() && IsContentPath(name) && fs::is_regular_file(ScenePath(name), ec);
}
fs::path Content::ResourcePath(const std::string& path) { return Root() / "resources" / (path + ".json"); }

// Keeps the order of the file and skips entries that are not strings, so ["a", 5, "b"] puts "b" at
// index 1. Any failure is logged and gives an empty list.
std::vector<std::string> Content::BuildScenes() {
    json doc;
    std::string error;
    fs::path file = Root() / "scenes" / "build.json";
    std::vector<std::string> out;
    if (!ReadJsonFile(file, doc, error)) {
        Log::Errorf("{}: {}", file.string(), error);
        return out;
    }
    if (doc.is_object() && doc.contains("scenes") && doc["scenes"].is_array())
        for (auto& s : doc["scenes"])
            if (s.is_string()) out.push_back(s.get<std::string>());
    // The doubled braces are format escapes and print as single ones.
    if (out.empty()) Log::Errorf("{}: expected {{\"scenes\": [names]}}", file.string());
    return out;
}

// Refuses an empty path, a leading slash, any backslash and ".." anywhere, even inside a name such
// as "a..b". "enemies/orc" passes.
bool Content::IsContentPath(std::string_view p) {
    return !p.empty() && p.front() != '/' && p.find("..") == std::string_view::npos &&
           p.find('\\') == std::string_view::npos;
}

// The file maps layer numbers to names, as in {"8": "Enemy"}. Having no file is allowed and
// changes nothing; a bad entry is logged and the others still count.
void Content::LoadLayerNames() {
    fs::path file = Root() / "layers.json";
    if (!fs::exists(file)) return;
    json doc;
    std::string error;
    if (!ReadJsonFile(file, doc, error) || !doc.is_object()) {
        Log::Errorf("{}: {}", file.string(), error.empty() ? "expected an object" : error);
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        int layer = -1;
        // stoi throws when the key does not start with a number or is too large for an int. The
        // layer then stays -1 and fails the range test below.
        try {
            layer = std::stoi(it.key());
        } catch (...) {
        }
        if (layer < 0 || layer > 31 || !it.value().is_string()) {
            Log::Errorf("{}: bad layer entry \"{}\"", file.string(), it.key());
            continue;
        }
        Layers::SetName(layer, it.value().get<std::string>());
    }
}

// False means the scene file itself was unusable, and nothing was cleared. Mistakes inside objects
// do not change the result: what could be built is activated and true is returned.
bool Content::LoadScene(World& world, const std::string& name, const std::function<void()>& clearOld) {
    json doc;
    if (!ParseScene(name, doc)) return false;
    // Must come after parsing, so that a bad file leaves the running scene alone, and before
    // building, so that the new objects are not cleared with the old.
    if (clearOld) clearOld();
    LoadContext ctx(ScenePath(name).string());
    std::vector<GameObject*> roots = BuildRoots(world, doc, ctx);
    // Activating one root runs its Awake, which may destroy another. The Refs turn empty in that
    // case and the loop skips them.
    std::vector<Ref<GameObject>> alive(roots.begin(), roots.end());
    for (auto& r : alive)
        if (r) world.Activate(r.get());
    return true;
}

// A trial build that collects the errors of a scene. The roots are destroyed without being
// activated, so no Awake runs.
bool Content::CheckScene(World& world, const std::string& name, std::vector<std::string>& errors) {
    json doc;
    if (!ParseScene(name, doc)) {
        errors.push_back(ScenePath(name).string() + ": cannot be read");
        return false;
    }
    LoadContext ctx(ScenePath(name).string());
    for (GameObject* g : BuildRoots(world, doc, ctx)) world.DestroyImmediate(g);
    errors.insert(errors.end(), ctx.errors().begin(), ctx.errors().end());
    return ctx.ok();
}

// Returns the root still as a template, owned by the world, or null when there is no usable
// description. References that start at the roots see only this one tree.
GameObject* Content::BuildTemplate(World& world, const std::string& path) {
    fs::path file = ResourcePath(path);
    LoadContext ctx(file.string());
    const json* d = TemplateDescription(path, ctx);
    if (!d) return nullptr;
    Builder b(world, ctx);
    GameObject* root = b.BuildObject(*d, nullptr);
    if (root) b.Finish({root});
    return root;
}

namespace {
// Walks a description for "template" and "model" paths, loads them and follows each template into
// its own description. Expanding the templates fills the cache that a later scene load reads from.
void ReadAhead(const json& j, LoadContext& ctx, std::set<std::string>& seen,
               std::vector<std::shared_ptr<const Model>>& models, int depth) {
    if (depth > 64) return;
    if (j.is_array()) {
        for (const auto& v : j) ReadAhead(v, ctx, seen, models, depth + 1);
        return;
    }
    if (!j.is_object()) return;
    for (const auto& [key, v] : j.items()) {
        if (!v.is_string() || (key != "template" && key != "model")) {
            ReadAhead(v, ctx, seen, models, depth + 1);
            continue;
        }
        const std::string path = v.get<std::string>();
        // Each path is followed once. This saves work and also ends loops where a template
        // contains itself among its children.
        if (!Content::IsContentPath(path) || !seen.insert(path).second) continue;
        if (Model::IsModelPath(path))
            if (auto m = Model::Load(path)) models.push_back(m);
        if (key == "template")
            if (const json* d = TemplateDescription(path, ctx)) ReadAhead(*d, ctx, seen, models, depth + 1);
    }
}
} // namespace

// Loads ahead what a scene needs without creating any object. The returned pointers keep the
// models alive for as long as the caller holds them; an unreadable scene gives an empty list.
std::vector<std::shared_ptr<const Model>> Content::PrepareScene(const std::string& name) {
    std::vector<std::shared_ptr<const Model>> models;
    json doc;
    if (!ParseScene(name, doc)) return models;
    LoadContext ctx(ScenePath(name).string());
    std::set<std::string> seen;
    ReadAhead(doc["objects"], ctx, seen, models, 0);
    return models;
}

// Must not run during a build or an expansion, as both hold pointers into the cache or rely on the
// stack.
void Content::ClearCache() {
    DescriptionCache().clear();
    Loading().clear();
}

} // namespace engine
