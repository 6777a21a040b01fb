#pragma once

#include <memory>
#include <string>
#include <string_view>

class SaveData;

// The XML text of a save record: declaration, root `SaveData` with the xsi and xsd prefixes, one
// element per member in record order, tab indentation, enumerations by name, shortest floats.
class SaveFormat {
public:
    static std::string Write(const SaveData& record);
    // A fresh record with the file's members read over it (unknown elements skipped), or none
    // with the reason in `error`.
    static std::unique_ptr<SaveData> Read(std::string_view text, std::string* error = nullptr);

    // Shortest text that reads back to the same float ("100", "0.1", "1E+09", "INF", "NaN").
    static std::string FormatFloat(float value);
    static bool ParseFloat(std::string_view text, float& out);
};
