#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class Texture;
class Text;
class Image;
class GameObject;
} // namespace engine

// One card of the news popup, authored on the popup: a picture, a headline and a message.
class NewsPopupEntry : public engine::Behaviour {
public:
    std::shared_ptr<engine::Texture> m_Image;
    std::string m_HeadlineLocaID, m_MessageLocaID;
};

// The popup of type News that pages through its cards with next and previous.
class NewsPopup : public engine::Behaviour {
public:
    engine::Ref<engine::Text> m_NewsHeadline, m_NewsMessage;
    engine::Ref<engine::Image> m_NewsImage;
    engine::Ref<engine::GameObject> m_NextButton, m_PrevButton;
    int m_CurrentNews = 0;

    void OnNextNews();
    void OnPrevNews();
    void OnCloseSelf();
    int cardCount() const { return static_cast<int>(m_Cards.size()); }

    void Start() override;

private:
    void ShowCard(int index);
    std::vector<engine::Ref<NewsPopupEntry>> m_Cards;
};
