/*
 * Fills a stage with a fixed scene. It holds an opaque 1200-by-900 backdrop, a translucent rounded
 * panel with a curve, four differently placed and turned copies of one SVG, and an auto-sized HTML
 * text field.
 */
#pragma once

#include <memory>

#include "platform/display/Shape.hpp"
#include "platform/display/Sprite.hpp"
#include "platform/display/Stage.hpp"
#include "platform/display/TextField.hpp"
#include "platform/svg/SvgDocument.hpp"

namespace gfxtest {

// A small scene using every kind of content, built the same way into any stage.
inline void buildTestScene(platform::display::Stage& stage) {
    using namespace platform::display;
    auto backdrop = std::make_shared<Sprite>();
    backdrop->graphics().beginFill(0x203040);
    backdrop->graphics().drawRect(0, 0, 1200, 900);
    backdrop->graphics().endFill();
    stage.addChild(backdrop);

    auto panel = std::make_shared<Sprite>();
    panel->graphics().beginFill(0xEDEDED);
    panel->graphics().drawRoundRect(100, 100, 600, 400, 20);
    panel->graphics().endFill();
    // The curve is drawn after the fill has ended, with an 8-wide dark red line.
    panel->graphics().lineStyle(8, 0xA00000);
    panel->graphics().moveTo(150, 450);
    panel->graphics().curveTo(400, 300, 650, 450);
    panel->setAlpha(0.9);
    stage.addChild(panel);

    // Parsed once; all four sprites draw this same document.
    auto art = platform::svg::SvgDocument::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="140" height="140">
        <circle cx="70" cy="70" r="60" fill="#f7f12c"/><path id="eye" d="M50 50 h40 v20 h-40 z" fill="#000"/></svg>)");
    for (int i = 0; i < 4; ++i) {
        auto sprite = std::make_shared<Sprite>();
        sprite->graphics().drawSvg(art);
        // Two columns 180 apart and two rows 200 apart: i = 3 lands at (980, 350), turned 45
        // degrees and scaled by 1.3.
        sprite->setX(800 + (i % 2) * 180);
        sprite->setY(150 + (i / 2) * 200);
        sprite->setRotation(i * 15);
        sprite->setScaleX(1 + i * 0.1);
        sprite->setScaleY(1 + i * 0.1);
        stage.addChild(sprite);
    }

    auto text = std::make_shared<TextField>();
    TextFormat f;
    f.font = "Lato";
    f.size = 48;
    f.color = 0x000000;
    text->setDefaultTextFormat(f);
    text->setAutoSize(TextFieldAutoSize::LEFT);
    text->setHtmlText("<b>Quillory</b> test stage");
    text->setX(140);
    text->setY(140);
    stage.addChild(text);
}

}  // namespace gfxtest
