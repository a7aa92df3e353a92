// The monster card of the gallery: the kind's animated picture, its name, its description and
// the hits it takes, on a paper card with a close button. Built at the origin; the gallery
// places it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/u.hpp"
#include "helpers/LayoutClass.hpp"
#include "platform/Group.hpp"
#include "platform/Image.hpp"
#include "platform/Tweens.hpp"
#include "view/MonstersAnimation.hpp"
#include "view/Picture.hpp"

namespace iq {

class MonsterPopup : public platform::Group, public Cleanable {
public:
    static constexpr double WIDTH = 256;
    static constexpr double HEIGHT = 253;
    static constexpr double GROW_MS = 150;
    static constexpr double SHRINK_MS = 100;
    static constexpr double SMALL_SCALE = 0.3;
    static constexpr double PICTURE_SCALE = 2.2;
    static constexpr std::size_t DESCRIPTION_WRAP = 50;
    static constexpr const char* LOOP_GROUP = "monsterPopup";

    explicit MonsterPopup(App& app) : app_(app) {}
    // The card of a kind of the monster catalogue with its hits; onClosed runs at the end of
    // clean (once). Throws AppError when a picture of the card is missing.
    static std::shared_ptr<MonsterPopup> make(App& app, const std::string& kind, int hits,
                                              std::function<void()> onClosed = {});

    // Grows in from 0.3 of its size; then the close button listens and the picture moves.
    void animateIn(std::function<void()> onDone = {});
    // Shrinks to 0.3 of its size, then runs onDone.
    void animateOut(std::function<void()> onDone = {});
    // Stops the close button and the picture's loop, removes the card, calls onClosed.
    void clean() override;

    const std::string& kind() const { return kind_; }
    bool listening() const { return closeListener_ != 0; }
    bool cleaned() const { return cleaned_; }
    const std::shared_ptr<platform::Image>& background() const { return background_; }
    const std::shared_ptr<platform::Image>& closeButton() const { return close_; }
    const PicturePtr& picture() const { return picture_; }
    const MonsterIdlePtr& idle() const { return idle_; }
    const platform::DisplayPtr& name() const { return name_; }
    const platform::DisplayPtr& description() const { return description_; }
    const platform::DisplayPtr& hits() const { return hits_; }

private:
    void build(const std::string& kind, int hits);
    void listen();

    App& app_;
    std::string kind_;
    std::function<void()> onClosed_;
    std::shared_ptr<platform::Image> background_, close_;
    PicturePtr picture_;
    MonsterIdlePtr idle_;
    platform::DisplayPtr name_, description_, hits_;
    platform::TweenHandle tween_;
    ListenerId closeListener_ = 0;
    bool looping_ = false, closing_ = false, cleaned_ = false;
};

using MonsterPopupPtr = std::shared_ptr<MonsterPopup>;

}  // namespace iq
