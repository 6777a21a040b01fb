#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pugi {
class xml_node;
class xml_document;
} // namespace pugi

namespace MarbisTools {

// Lets the maps be searched with a string_view without building a string.
struct StringHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
};
template <class V> using StringMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

// One group of entries (id -> text), kept in insertion order.
class LocaGroup {
public:
    explicit LocaGroup(std::string name) : group(std::move(name)) {}
    const std::string group;

    // Replaces the entries with the element's children; a repeated id keeps its first text and
    // is reported in `duplicates`.
    // Ids seen twice go to `duplicates`; ids with a "." (which a key lookup splits) to `unreachable`;
    // neither is loaded.
    void Load(const pugi::xml_node& groupElement, std::vector<std::string>* duplicates = nullptr,
              std::vector<std::string>* unreachable = nullptr);
    void Save(pugi::xml_document& document, pugi::xml_node& groupElement) const;
    const std::string* Get(std::string_view id) const;
    // An empty value removes the entry.
    void Set(const std::string& id, const std::string& value);
    std::vector<std::string> GetIDs() const;
    int NumEntries() const { return static_cast<int>(m_ids.size()); }
    void CollectUniqueCharacters(std::vector<char32_t>& builder) const;

private:
    std::vector<std::string> m_ids;
    StringMap<std::string> m_entries;
};

// The read side of the table.
class ILocaManager {
public:
    virtual ~ILocaManager() = default;
    // The one table, created on the first call.
    static ILocaManager& Instance();
    static class ILocaEdit& GetEditor();

    virtual const std::string& CurrentLocale() const = 0;
    // Lookup by full key "Group.Id"; none when missing.
    virtual const std::string* operator[](std::string_view key) const = 0;
    virtual int NumEntries() const = 0;
    virtual bool Load(const std::string& fileName) = 0;
    virtual bool LoadFromText(std::string_view bytes) = 0;
    virtual std::string GetUsedCharacterSet() = 0;
    virtual std::vector<std::string> GetKeys() const = 0;
    virtual std::optional<std::vector<std::string>> GetKeys(std::string_view group) const = 0;
};

// The editing side, for tools.
class ILocaEdit {
public:
    virtual ~ILocaEdit() = default;
    virtual const std::string* operator[](std::string_view key) const = 0;
    virtual bool Set(std::string_view key, const std::string& value) = 0;
    virtual void InitNewLocaTable(const std::string& locale) = 0;
    virtual std::vector<std::string> GetLocaGroupNames() const = 0;
    virtual std::optional<std::vector<std::string>> GetLocaIDs(std::string_view groupName) const = 0;
    // Writes the file; returns the used character set (empty when the file could not be written).
    virtual std::string Save(const std::string& fileName) = 0;
    virtual std::string SaveToText() = 0;
};

class LocaManager : public ILocaManager, public ILocaEdit {
public:
    static inline const std::string KeySplitter = ".";

    std::string currentLocale;
    std::optional<std::string> usedCharacters;

    const std::string& CurrentLocale() const override { return currentLocale; }
    const std::string* operator[](std::string_view key) const override;
    int NumEntries() const override;
    bool Load(const std::string& fileName) override;
    bool LoadFromText(std::string_view bytes) override;
    std::string GetUsedCharacterSet() override;
    std::vector<std::string> GetKeys() const override;
    std::optional<std::vector<std::string>> GetKeys(std::string_view group) const override;

    bool Set(std::string_view key, const std::string& value) override;
    void InitNewLocaTable(const std::string& locale) override;
    std::vector<std::string> GetLocaGroupNames() const override;
    std::optional<std::vector<std::string>> GetLocaIDs(std::string_view groupName) const override;
    std::string Save(const std::string& fileName) override;
    std::string SaveToText() override;

    LocaGroup* FindGroup(std::string_view name);
    const LocaGroup* FindGroup(std::string_view name) const;
    void Clear();

private:
    bool ReadDocument(const pugi::xml_document& doc);
    std::string BuildText(bool indent);
    std::string CollectUniqueCharacters() const;

    std::vector<std::unique_ptr<LocaGroup>> m_groups;
    StringMap<LocaGroup*> m_byName;
};

} // namespace MarbisTools
