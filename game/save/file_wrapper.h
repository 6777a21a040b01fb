#pragma once

#include <optional>
#include <string>
#include <string_view>

// File access that logs what it does.
class FileWrapper {
public:
    static bool Exists(const std::string& path);
    static void Delete(const std::string& path);
    // Replaces the file whole (atomically); false (logged) on failure.
    static bool WriteAllBytes(const std::string& path, std::string_view bytes);
    static std::optional<std::string> ReadAllBytes(const std::string& path);
};
