#pragma once

#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class RawImage;
class Text;
class Texture;
} // namespace engine

// A list element that shows one random cross-promotion banner inside another scrolling list
// (achievements, gear). Its link opens behind the parental gate.
class AdScrollableListElement : public engine::Behaviour {
public:
    engine::Ref<engine::Text> m_ForeGround, m_BackGround;
    engine::Ref<engine::RawImage> m_Banner;

    // Fills the element with a random banner; false (and the element stays hidden) without one.
    bool Populate();
    void OnClicked();
    const std::string& bannerName() const { return m_name; }
    const std::string& link() const { return m_link; }

private:
    std::shared_ptr<engine::Texture> m_picture;
    std::string m_link, m_name;
};
