#pragma once

#include <string>
#include <string_view>

namespace engine {

// The key-value preference store (integers, floats and strings), kept in the data folder as
// prefs.json. Changes are written at the end of the frame in which they happen, atomically.
class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // Writes pending changes now; false (logged) when the file cannot be written.
    static bool Save();
    // Writes when something changed since the last write.
    static void FlushIfDirty();
    // Forgets what is in memory (after a flush) so the next read loads the file again.
    static void Unload();
};

} // namespace engine
