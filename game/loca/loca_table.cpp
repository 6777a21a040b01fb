/*
 * Holds the texts of one language in memory, read from an XML document whose root's children are
 * groups and whose groups' children are entries. Loading runs from Load or LoadFromText to
 * ReadDocument, which hands each group element to LocaGroup::Load. A lookup splits the key into
 * group and id and returns a pointer into the table, or null. LocaManager owns the groups in
 * m_groups, in order, and m_byName points to the same objects by name, so both must change
 * together. Set edits the table and BuildText writes it back out in the same form.
 */
#include "game/loca/loca_table.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <sstream>

#include <pugixml.hpp>

#include "engine/core/utf8.h"
#include "engine/core/world.h"
#include "engine/platform/log.h"
#include "engine/platform/storage.h"

namespace MarbisTools {

namespace {

LocaManager& Table() {
    // Built at first use; Instance and GetEditor both hand out this one object, so an edit shows
    // at once in the lookups.
    static LocaManager table;
    return table;
}

// Text content of an entry: its character data, in order.
std::string TextOf(const pugi::xml_node& n) {
    // A text broken up by a CDATA section comes as several children and is joined again; a nested
    // element and its text are left out.
    std::string out;
    for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    return out;
}

// Group names and ids become element names, so they must be XML names without the splitter.
bool IsElementName(std::string_view s) {
    if (s.empty()) return false;
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        // Bytes from 0x80 up belong to multi-byte UTF-8 characters and pass as letters without a
        // closer look.
        bool letter = std::isalpha(c) || c == '_' || c >= 0x80;
        bool later = std::isdigit(c) || c == '-';
        if (!(letter || (i > 0 && later))) return false;
    }
    // XML reserves names that begin with "xml" in any case.
    return !(s.size() >= 3 && (s[0] == 'x' || s[0] == 'X') && (s[1] == 'm' || s[1] == 'M') &&
             (s[2] == 'l' || s[2] == 'L'));
}

// Splits "Group.Id[.more]" into its first two parts.
void SplitKey(std::string_view key, std::string_view& group, std::string_view& id, bool& hasId) {
    // "Farm.Barn.Title" gives "Farm" and "Barn"; "Farm" gives no id; "Farm." gives an id that is
    // present but empty. The results are views into key and last only as long as its characters
    // do.
    size_t dot = key.find('.');
    group = key.substr(0, dot);
    hasId = dot != std::string_view::npos;
    id = {};
    if (hasId) {
        std::string_view rest = key.substr(dot + 1);
        id = rest.substr(0, rest.find('.'));
    }
}

} // namespace

// The table lives for the whole program; a world's teardown empties it so each run starts clean.
STALLORA_STATIC_RESET({
    Table().Clear();
    Table().currentLocale.clear();
});

ILocaManager& ILocaManager::Instance() {
    return Table();
}
ILocaEdit& ILocaManager::GetEditor() {
    return Table();
}

// ---------------------------------------------------------------- LocaGroup

void LocaGroup::Load(const pugi::xml_node& groupElement, std::vector<std::string>* duplicates,
                     std::vector<std::string>* unreachable) {
    // m_ids holds the order of the file and m_entries the texts; both must carry the same ids, and
    // Save and CollectUniqueCharacters rely on it, because at() throws for an id the map lacks.
    m_ids.clear();
    m_entries.clear();
    for (pugi::xml_node e = groupElement.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element) continue;
        std::string id = e.name();
        if (id.find('.') != std::string::npos) {
            if (unreachable) unreachable->push_back(id);
            continue;
        }
        if (m_entries.count(id)) {
            if (duplicates) duplicates->push_back(id);
            continue;
        }
        // The map copies the id first; only then may it be moved into the list. An element without
        // text is kept as an empty string, which a lookup finds, unlike a missing entry.
        m_entries.emplace(id, TextOf(e));
        m_ids.push_back(std::move(id));
    }
}

void LocaGroup::Save(pugi::xml_document&, pugi::xml_node& groupElement) const {
    for (const std::string& id : m_ids)
        groupElement.append_child(id.c_str())
            .append_child(pugi::node_pcdata)
            .set_value(m_entries.at(id).c_str());
}

const std::string* LocaGroup::Get(std::string_view id) const {
    auto it = m_entries.find(id);
    return it == m_entries.end() ? nullptr : &it->second;
}

void LocaGroup::Set(const std::string& id, const std::string& value) {
    auto it = m_entries.find(id);
    if (value.empty()) {
        if (it == m_entries.end()) return;
        m_entries.erase(it);
        std::erase(m_ids, id);
        return;
    }
    if (it != m_entries.end()) {
        it->second = value;
        return;
    }
    m_entries.emplace(id, value);
    m_ids.push_back(id);
}

std::vector<std::string> LocaGroup::GetIDs() const {
    return m_ids;
}

void LocaGroup::CollectUniqueCharacters(std::vector<char32_t>& builder) const {
    for (const std::string& id : m_ids)
        for (char32_t c : engine::DecodeUtf8(m_entries.at(id))) builder.push_back(c);
}

// ---------------------------------------------------------------- LocaManager

LocaGroup* LocaManager::FindGroup(std::string_view name) {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

const LocaGroup* LocaManager::FindGroup(std::string_view name) const {
    auto it = m_byName.find(name);
    return it == m_byName.end() ? nullptr : it->second;
}

// currentLocale is left alone: InitNewLocaTable sets it before calling this. Dropping
// usedCharacters makes the next GetUsedCharacterSet collect again.
void LocaManager::Clear() {
    m_groups.clear();
    m_byName.clear();
    usedCharacters.reset();
}

const std::string* LocaManager::operator[](std::string_view key) const {
    std::string_view group, id;
    bool hasId = false;
    SplitKey(key, group, id, hasId);
    if (!hasId) return nullptr;
    const LocaGroup* g = FindGroup(group);
    return g ? g->Get(id) : nullptr;
}

int LocaManager::NumEntries() const {
    int n = 0;
    for (auto& g : m_groups)
        n += g->NumEntries();
    return n;
}

bool LocaManager::Load(const std::string& fileName) {
    std::optional<std::string> bytes = engine::Storage::ReadFile(fileName);
    if (!bytes) {
        engine::Log::Errorf("loca file cannot be read: {}", fileName);
        return false;
    }
    return LoadFromText(*bytes);
}

bool LocaManager::LoadFromText(std::string_view bytes) {
    pugi::xml_document doc;
    // parse_ws_pcdata_single keeps a text made of blanks alone when it is its element's only
    // child; the default would drop it.
    pugi::xml_parse_result r = doc.load_buffer(
        bytes.data(), bytes.size(), pugi::parse_default | pugi::parse_ws_pcdata_single, pugi::encoding_auto);
    if (!r) {
        // The texts loaded before stay in place rather than every label turning into an id.
        engine::Log::Errorf("loca file is not valid XML ({} at offset {}); {}", r.description(), r.offset,
                            NumEntries() > 0 ? "keeping the texts loaded before" : "no texts are loaded");
        return false;
    }
    // Only after a successful parse. From here the old texts are gone, so a well-formed document
    // with another root leaves the table empty.
    Clear();
    return ReadDocument(doc);
}

bool LocaManager::ReadDocument(const pugi::xml_document& doc) {
    pugi::xml_node root = doc.document_element();
    if (!root || std::strcmp(root.name(), "language") != 0) {
        engine::Log::Error("loca file has no <language> root; no texts loaded");
        return false;
    }
    currentLocale = root.attribute("id").value();
    for (pugi::xml_node e = root.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element) continue;
        std::string name = e.name();
        if (name == "characterset") {
            // The file may name its character set itself; GetUsedCharacterSet then takes it as it
            // stands, unless it is empty, instead of collecting one.
            usedCharacters = TextOf(e);
            continue;
        }
        // A key is split at its first ".", so a name holding one could never be found.
        if (name.find('.') != std::string::npos) {
            engine::Log::Errorf("loca file: group {} has a \".\" in its name and could never be looked up; skipped",
                                name);
            continue;
        }
        std::vector<std::string> duplicates, unreachable;
        if (LocaGroup* existing = FindGroup(name)) {
            engine::Log::Errorf("loca file: group {} appears twice; its entries are merged", name);
            // LocaGroup::Load empties its group first, so the second part is read into a group of
            // its own and carried over id by id.
            LocaGroup extra(name);
            extra.Load(e, &duplicates, &unreachable);
            for (const std::string& id : extra.GetIDs()) {
                if (existing->Get(id))
                    duplicates.push_back(id);
                else
                    existing->Set(id, *extra.Get(id));
            }
        } else {
            auto g = std::make_unique<LocaGroup>(name);
            g->Load(e, &duplicates, &unreachable);
            // The pointer stays good after the move and when m_groups grows, because the group
            // itself lives on the heap and does not move.
            m_byName[name] = g.get();
            m_groups.push_back(std::move(g));
        }
        for (const std::string& id : duplicates)
            engine::Log::Errorf("loca file: {}.{} appears twice; the first text is kept", name, id);
        for (const std::string& id : unreachable)
            engine::Log::Errorf("loca file: entry {} of group {} has a \".\" in its id and could never be looked "
                                "up; skipped",
                                id, name);
    }
    return true;
}

std::string LocaManager::CollectUniqueCharacters() const {
    std::vector<char32_t> all;
    for (auto& g : m_groups)
        g->CollectUniqueCharacters(all);
    // std::unique drops only equal neighbours, hence the sort: "abba" becomes "aabb", then "ab".
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return engine::EncodeUtf8(std::u32string_view(all.data(), all.size()));
}

std::string LocaManager::GetUsedCharacterSet() {
    if (usedCharacters && !usedCharacters->empty()) return *usedCharacters;
    usedCharacters = CollectUniqueCharacters();
    return *usedCharacters;
}

std::vector<std::string> LocaManager::GetKeys() const {
    std::vector<std::string> keys;
    for (auto& g : m_groups)
        for (const std::string& id : g->GetIDs())
            keys.push_back(g->group + KeySplitter + id);
    return keys;
}

std::optional<std::vector<std::string>> LocaManager::GetKeys(std::string_view group) const {
    const LocaGroup* g = FindGroup(group);
    // No list means an unknown group; an empty list means a group without entries.
    if (!g) return std::nullopt;
    return g->GetIDs();
}

// For a group that exists, "Farm.Title" with a text adds or replaces that entry and with an empty
// text removes it; "Farm" alone, or "Farm.", removes the whole group, whatever the value.
bool LocaManager::Set(std::string_view key, const std::string& value) {
    std::string_view group, id;
    bool hasId = false;
    SplitKey(key, group, id, hasId);
    if (group.empty()) return false;
    // BuildText writes group and id as element names, so a name XML cannot hold is refused here.
    if (!IsElementName(group) || (!id.empty() && !IsElementName(id))) {
        engine::Log::Warningf("loca: {} cannot be stored (group and id must be XML names)", key);
        return false;
    }
    if (LocaGroup* g = FindGroup(group)) {
        if (!id.empty()) {
            g->Set(std::string(id), value);
            return true;
        }
        // The lookup entry goes before the group it points to, so m_byName holds no pointer to a
        // destroyed group.
        std::string name(group);
        m_byName.erase(name);
        std::erase_if(m_groups, [&](const std::unique_ptr<LocaGroup>& p) { return p->group == name; });
        return true;
    }
    if (id.empty() || value.empty()) return false;
    auto g = std::make_unique<LocaGroup>(std::string(group));
    g->Set(std::string(id), value);
    m_byName[g->group] = g.get();
    m_groups.push_back(std::move(g));
    return true;
}

void LocaManager::InitNewLocaTable(const std::string& locale) {
    currentLocale = locale;
    Clear();
}

std::vector<std::string> LocaManager::GetLocaGroupNames() const {
    std::vector<std::string> names;
    for (auto& g : m_groups)
        names.push_back(g->group);
    return names;
}

std::optional<std::vector<std::string>> LocaManager::GetLocaIDs(std::string_view groupName) const {
    return GetKeys(groupName);
}

std::string LocaManager::BuildText(bool indent) {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("language");
    root.append_attribute("id") = currentLocale.c_str();
    for (auto& g : m_groups) {
        pugi::xml_node ge = root.append_child(g->group.c_str());
        g->Save(doc, ge);
    }
    // Collected anew instead of using the kept set, since Set changes texts without touching it.
    // Save returns this fresh value.
    usedCharacters = CollectUniqueCharacters();
    if (!usedCharacters->empty())
        root.append_child("characterset").append_child(pugi::node_pcdata).set_value(usedCharacters->c_str());
    std::ostringstream out;
    doc.save(out, indent ? "  " : "", indent ? pugi::format_default : pugi::format_raw, pugi::encoding_utf8);
    return out.str();
}

std::string LocaManager::SaveToText() {
    return BuildText(false);
}

std::string LocaManager::Save(const std::string& fileName) {
    std::string text = BuildText(true);
    // An empty result means that the write failed, or that the table has no characters at all.
    if (!engine::Storage::WriteFileAtomic(fileName, text)) return {};
    return *usedCharacters;
}

} // namespace MarbisTools
