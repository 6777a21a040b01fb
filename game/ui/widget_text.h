#pragma once

#include <string>

namespace engine {
class GameObject;
}

// Sets the text of the first text widget in the object's tree (inactive ones included); false
// when there is none.
bool SetFirstText(engine::GameObject* root, const std::string& text);
