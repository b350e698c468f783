/*
 * Builds the sprites and text fields the menu scenes share, and shows modal questions and messages
 * on a scene. The drawing helpers return new sprites placed in the scene's centred coordinates.
 * `ask` and `tell` stack a full-screen cover and a panel onto the scene and register both as
 * transients. A shared `Pieces` list holds the two weakly, and every close path runs through it.
 */
#include "velmora/gui/scenes/MenuParts.hpp"

#include <vector>

#include "platform/events/MouseEvent.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/SceneManager.hpp"

namespace velmora::gui::scenes {

using platform::display::Sprite;
using platform::display::TextField;
using platform::display::TextFieldAutoSize;

namespace {
constexpr double PANEL_CORNER = 10;
constexpr double COVER_ALPHA = 0.7;
constexpr double TITLE_SCALE = 1.5;
constexpr double TITLE_MIDDLE_BELOW_TOP = 70;
}  // namespace

std::shared_ptr<Sprite> MenuParts::icon(const std::string& name, double width, double height) {
    auto sprite = std::make_shared<Sprite>();
    sprite->graphics().drawSvg(Resources::getMainMenuIcon(name));
    sprite->setWidth(width);
    sprite->setHeight(height);
    sprite->setCacheAsBitmap(true);
    return sprite;
}

std::shared_ptr<Sprite> MenuParts::picture(const std::shared_ptr<const platform::svg::SvgDocument>& art,
                                           double height) {
    auto sprite = std::make_shared<Sprite>();
    sprite->graphics().drawSvg(art);
    // Read before resizing, so the proportions are the art's own. Art 400 by 200 gives aspect 2,
    // and height 280 then gives width 560. Art with zero height is treated as square.
    const double aspect = sprite->height() > 0 ? sprite->width() / sprite->height() : 1;
    sprite->setHeight(height);
    sprite->setWidth(height * aspect);
    sprite->setCacheAsBitmap(true);
    return sprite;
}

std::shared_ptr<Sprite> MenuParts::cornerIcon(const std::string& name, bool left) {
    auto sprite = icon(name, CORNER_ICON_SIZE, CORNER_ICON_SIZE);
    const double halfW = SceneManager::WIDTH / 2.0;
    const double halfH = SceneManager::HEIGHT / 2.0;
    // The sprite's x is its left edge. On the right, size 60 and inset 50 put it at halfW - 30 -
    // 50, so its centre lies at halfW - 50.
    sprite->setX(left ? -halfW - sprite->width() / 2 + CORNER_INSET : halfW - sprite->width() / 2 - CORNER_INSET);
    sprite->setY(-halfH - sprite->height() / 2 + CORNER_INSET);
    return sprite;
}

std::shared_ptr<Sprite> MenuParts::exitIcon() {
    return cornerIcon("exit", false);
}

std::shared_ptr<Sprite> MenuParts::panel(double width, double height) {
    auto sprite = std::make_shared<Sprite>();
    sprite->graphics().beginFill(PANEL_COLOR, 1);
    // The rectangle starts at minus half of each size, so the panel is centred on its own origin.
    sprite->graphics().drawRoundRect(-width / 2, -height / 2, width, height, PANEL_CORNER, PANEL_CORNER);
    sprite->graphics().endFill();
    sprite->setCacheAsBitmap(true);
    return sprite;
}

std::shared_ptr<TextField> MenuParts::textField(bool small, bool white) {
    auto field = std::make_shared<TextField>();
    field->setEmbedFonts(true);
    // The field grows from its left edge to fit its text, so callers can read width() right after
    // setText.
    field->setAutoSize(TextFieldAutoSize::LEFT);
    field->setSelectable(false);
    field->setDefaultTextFormat(*Resources::getFormat(small, white));
    return field;
}

std::shared_ptr<TextField> MenuParts::title(const std::string& text, double panelHeight) {
    auto field = textField(false, false);
    field->setText(text);
    field->setScaleX(TITLE_SCALE);
    field->setScaleY(TITLE_SCALE);
    // Width and height are read after scaling, so they already include the 1.5 factor. With panel
    // height 765 and field height h, y is -382.5 - h/2 + 70, so the middle lies at -312.5.
    field->setX(-field->width() / 2);
    field->setY(-panelHeight / 2 - field->height() / 2 + TITLE_MIDDLE_BELOW_TOP);
    return field;
}

std::shared_ptr<Sprite> MenuParts::cover() {
    auto sprite = std::make_shared<Sprite>();
    sprite->graphics().beginFill(0x000000, COVER_ALPHA);
    // Covers exactly the design area around the centred origin.
    sprite->graphics().drawRect(-SceneManager::WIDTH / 2.0, -SceneManager::HEIGHT / 2.0, SceneManager::WIDTH,
                                SceneManager::HEIGHT);
    sprite->graphics().endFill();
    return sprite;
}

namespace {

// The pieces of one question or message, held weakly: a panel owns the
// actions that would hold it, and a strong hold from there would keep it
// alive for ever.
struct Pieces {
    std::vector<std::weak_ptr<platform::display::DisplayObject>> list;

    // Takes them off whatever shows them.
    void remove() const {
        for (const auto& weak : list) {
            auto piece = weak.lock();
            // A piece that is already gone or already off its parent is skipped, so removing twice
            // does nothing.
            if (piece && piece->parent()) piece->parent()->removeChild(piece.get());
        }
    }
};

}  // namespace

MenuParts::Question MenuParts::ask(Scene& scene, const std::string& text, std::function<void()> confirm,
                                   std::function<void()> cancel, std::optional<std::string> confirmLabel,
                                   std::optional<std::string> cancelLabel) {
    Question question;
    question.cover = cover();
    scene.addChild(question.cover);

    // Both answers share one list. It is filled only after the confirmation exists, because the
    // confirmation has to be built with the answers first.
    auto pieces = std::make_shared<Pieces>();
    auto answer = [pieces](const std::function<void()>& action) {
        return [pieces, action] {
            // Removed before the action runs, so the action can open another question on a clean
            // scene.
            pieces->remove();
            if (action) action();
        };
    };
    question.confirmation = std::make_shared<Confirmation>(text, answer(confirm), answer(cancel),
                                                           std::move(confirmLabel), std::move(cancelLabel));
    pieces->list = {question.cover, question.confirmation};
    // Drawn before it is added, so it appears with its final size.
    question.confirmation->draw();
    scene.addChild(question.confirmation);
    scene.addTransient(question.cover);
    scene.addTransient(question.confirmation);
    return question;
}

MenuParts::Message MenuParts::tell(Scene& scene, const std::string& text, double y) {
    Message message;
    message.cover = cover();
    message.popup = std::make_shared<Popup>(text, nullptr);
    auto pieces = std::make_shared<Pieces>();
    pieces->list = {message.cover, message.popup};
    message.popup->click = [pieces] { pieces->remove(); };
    // Stops the click so nothing under the cover reacts to the click that closes the message.
    message.cover->addEventListener(platform::events::MouseEvent::CLICK, [pieces](platform::events::Event& event) {
        event.stopImmediatePropagation();
        pieces->remove();
    });
    message.popup->draw();
    // Set after `draw`, so the placement holds whatever size drawing gave the popup.
    message.popup->setX(0);
    message.popup->setY(y);
    scene.addChild(message.cover);
    scene.addChild(message.popup);
    scene.addTransient(message.cover);
    scene.addTransient(message.popup);
    return message;
}

}  // namespace velmora::gui::scenes
