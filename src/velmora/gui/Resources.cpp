/*
 * Loads game art, pixel images, the font and text formats the first time each is asked for. Each
 * result is kept in a member slot or map, so later calls return the same object. Art goes through
 * loadSvg and images through loadPng, which fall back to a blank 1x1 document or bitmap when the
 * file gives nothing usable. Keyed getters first clamp their index into the file range, or turn an
 * enum name into a lower-case file name, and then look up the cache. Tinted particles and grass
 * tufts change a copy of loaded art before caching it.
 */
#include "velmora/gui/Resources.hpp"

#include <fontconfig/fontconfig.h>

#include <algorithm>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/geom/ColorTransform.hpp"
#include "platform/text/PangoTextEngine.hpp"
#include "velmora/Trace.hpp"

namespace velmora::gui {

using platform::assets::AssetLibrary;
using platform::display::BitmapData;
using platform::svg::SvgDocument;
using platform::svg::SvgElement;

namespace {

// Pins an index into 0..limit-1, so 12 with a limit of 4 loads file 3. The limit must be at least
// 1, or std::clamp gets a lower bound above its upper one.
int clampIndex(int value, int limit) {
    return std::clamp(value, 0, limit - 1);
}

// The cast to unsigned char keeps bytes above 127 away from negative values, which tolower does
// not accept.
std::string lowerCase(std::string_view name) {
    std::string out(name);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// The family name inside a font file, read with fontconfig; empty when the
// file is not a font.
std::string familyOf(const std::filesystem::path& file) {
    int count = 0;
    // Only face 0 of the file is queried; a null pattern means fontconfig could not read the file
    // as a font.
    FcPattern* pattern = FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(file.c_str()), 0, nullptr, &count);
    if (!pattern) return {};
    std::string family;
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, FC_FAMILY, 0, &value) == FcResultMatch)
        family = reinterpret_cast<const char*>(value);
    // The pattern owns the string that value points into, so the family is copied out before the
    // pattern is destroyed.
    FcPatternDestroy(pattern);
    return family;
}

}  // namespace

// Empty text or a failed parse falls back to the built-in 1x1 SVG, so callers draw the result
// without their own check.
Resources::Svg Resources::loadSvg(const std::string& path) {
    const std::string& text = AssetLibrary::shared().text(path);
    std::string error;
    std::shared_ptr<SvgDocument> document;
    // A missing file was already reported by the asset library.
    if (!text.empty()) {
        document = SvgDocument::parse(text, &error);
        if (!document)
            TRACE("Resources: " + quotePath(path) + " is not usable SVG art (" + error + "); drawn as nothing");
        // Notes on the parts the parser skipped are traced one per line; after a failed parse, the
        // loop runs over an empty list.
        for (const auto& note : document ? document->leftOut() : std::vector<std::string>{})
            TRACE("Resources: " + quotePath(path) + ": " + note);
    }
    if (!document) document = SvgDocument::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="1" height="1"/>)");
    return document;
}

// A null result from the asset library becomes a 1x1 bitmap, so the pixel getters hand out a
// drawable image.
Resources::Pixels Resources::loadPng(const std::string& path) {
    // The library decodes each image once and keeps only the pixels; a
    // missing or unreadable file was already reported there.
    Pixels data = AssetLibrary::shared().bitmapData(path);
    if (!data) data = std::make_shared<BitmapData>(1, 1, 0x00000000);
    return data;
}

// Once the slot holds a document, later calls return it without reading the file again.
const Resources::Svg& Resources::svg(Svg& slot, const std::string& path) {
    if (!slot) slot = loadSvg(path);
    return slot;
}

const Resources::Pixels& Resources::png(Pixels& slot, const std::string& path) {
    if (!slot) slot = loadPng(path);
    return slot;
}

// cache[key] creates an empty slot the first time a key is seen, and svg() then fills it.
template <typename Key>
const Resources::Svg& Resources::svgIn(std::map<Key, Svg>& cache, const Key& key, const std::string& path) {
    return svg(cache[key], path);
}

// clang-format off
Resources::Svg Resources::getMakerLogoGraphic() { return svg(makerLogoGraphic, "gfx/logo_maker.svg"); }
// Each fixed getter names its own member slot, so its file is read on the first call only.
Resources::Svg Resources::getLogoLargeGraphic() { return svg(logoLargeGraphic, "gfx/logo_large.svg"); }
Resources::Svg Resources::getBackgroundGraphic() { return svg(backgroundGraphic, "gfx/background.svg"); }
Resources::Svg Resources::getSeaGraphic() { return svg(seaGraphic, "gfx/sea.svg"); }
Resources::Pixels Resources::getLevelSetGraphic() { return png(levelSetGraphic, "gfx/level_select_background.png"); }
Resources::Pixels Resources::getEdgeGraphic() { return png(edgeGraphic, "gfx/edge.png"); }
Resources::Svg Resources::getPatientDead() { return svg(patientDead, "gfx/patient_dead.svg"); }
Resources::Pixels Resources::getPatientShadow() { return png(patientShadow, "gfx/patient_shadow.png"); }
Resources::Pixels Resources::getPatientGlow() { return png(patientGlow, "gfx/patient_glow.png"); }
Resources::Svg Resources::getPatientWait() { return svg(patientWait, "gfx/patient_wait.svg"); }
Resources::Svg Resources::getPatientDrain() { return svg(patientDrain, "gfx/patient_drain.svg"); }
Resources::Svg Resources::getLobbyGraphic() { return svg(lobbyGraphic, "gfx/lobby.svg"); }
Resources::Svg Resources::getLobbyGraphicWin() { return svg(lobbyGraphicWin, "gfx/lobby_win.svg"); }
Resources::Svg Resources::getLobbyGraphicLose() { return svg(lobbyGraphicLose, "gfx/lobby_lose.svg"); }
Resources::Svg Resources::getHallwayFloorGraphic() { return svg(hallwayFloorGraphic, "gfx/hallway_floor.svg"); }
Resources::Svg Resources::getQueueGraphic() { return svg(queueGraphic, "gfx/queue.svg"); }
Resources::Svg Resources::getTableauGraphic() { return svg(tableauGraphic, "gfx/tableau.svg"); }
Resources::Svg Resources::getFoundationGraphic() { return svg(foundationGraphic, "gfx/foundation.svg"); }
Resources::Svg Resources::getBarCapIcon() { return svg(barCapIcon, "gfx/barcap.svg"); }
Resources::Svg Resources::getCapacityIcon() { return svg(capacityIcon, "gfx/capacity.svg"); }
Resources::Svg Resources::getNegativeCapacityIcon() { return svg(negativeCapacityIcon, "gfx/capacity_neg.svg"); }
Resources::Svg Resources::getCureRateIcon() { return svg(cureRateIcon, "gfx/cure.svg"); }
Resources::Svg Resources::getMenuIcon() { return svg(menuIcon, "gfx/menu.svg"); }
Resources::Svg Resources::getDrawIcon() { return svg(drawIcon, "gfx/action_draw.svg"); }
Resources::Svg Resources::getButtonGraphic() { return svg(buttonGraphic, "gfx/button.svg"); }
Resources::Svg Resources::getButtonInvertedGraphic() { return svg(buttonInvertedGraphic, "gfx/button_inverted.svg"); }
Resources::Svg Resources::getCureActionIcon() { return svg(cureActionIcon, "gfx/action_cure.svg"); }
Resources::Svg Resources::getCureActionEmbossIcon() { return svg(cureActionEmbossIcon, "gfx/action_cure_emboss.svg"); }
Resources::Svg Resources::getHallwayActionIcon() { return svg(hallwayActionIcon, "gfx/action_hallway.svg"); }
Resources::Svg Resources::getHallwayActionEmbossIcon() { return svg(hallwayActionEmbossIcon, "gfx/action_hallway_emboss.svg"); }
Resources::Pixels Resources::getSphereParticle() { return png(sphereParticle, "gfx/particle_sphere.png"); }
Resources::Pixels Resources::getFacebookIcon() { return png(facebookIcon, "gfx/facebook.png"); }
Resources::Pixels Resources::getTwitterIcon() { return png(twitterIcon, "gfx/twitter.png"); }
Resources::Pixels Resources::getWebIcon() { return png(webIcon, "gfx/web.png"); }
// clang-format on

Resources::Svg Resources::getPatientGraphic(gl::DiseaseType type) {
    // The file name is the enum's name in lower case, and the map holds one slot per type, so each
    // type's file is read once.
    return svg(patientGraphics[type], "gfx/patient_" + lowerCase(enumName(type)) + ".svg");
}

Resources::Svg Resources::getWardGraphic(gl::DiseaseType type) {
    return svg(wardGraphics[type], "gfx/ward_" + lowerCase(enumName(type)) + ".svg");
}

Resources::Svg Resources::getBoosterGraphic(gl::rooms::BoostType type) {
    return svg(boosterGraphics[type], "gfx/booster_" + lowerCase(enumName(type)) + ".svg");
}

Resources::Svg Resources::getAreaGraphic(gl::rooms::BoostShape shape) {
    using gl::rooms::BoostShape;
    const char* file = nullptr;
    switch (shape) {
        case BoostShape::ROW:
            file = "gfx/area_row.svg";
            break;
        case BoostShape::COLUMN:
            file = "gfx/area_column.svg";
            break;
        case BoostShape::ADJACENT:
            file = "gfx/area_adjacent.svg";
            break;
        case BoostShape::DIAGONALS:
            file = "gfx/area_diagonal.svg";
            break;
        case BoostShape::SQUARE:
        case BoostShape::ROWANDCOL:
            // These two shapes have no area art and return null, so callers must check the result;
            // they also leave the map without a slot.
            return nullptr;
    }
    // Every shape that reaches here has set file in the switch above.
    return svg(areaGraphics[shape], file);
}

Resources::Svg Resources::getHallwayGraphic(bool horizontal) {
    // The key doubles as the file suffix: true reads gfx/hallway_h.svg and false reads
    // gfx/hallway_v.svg.
    const std::string key = horizontal ? "h" : "v";
    return svgIn(hallwayGraphic, key, "gfx/hallway_" + key + ".svg");
}

Resources::Svg Resources::getObstructionGraphic(int index) {
    // Out-of-range indices clamp to the nearest file, so -3 loads obstruction_0 and the cache
    // never gets a key outside the range.
    const int key = clampIndex(index, OBSTRUCTIONS);
    return svgIn(obstructionGraphic, key, "gfx/obstruction_" + std::to_string(key) + ".svg");
}

Resources::Svg Resources::getEmptyGraphic(int index) {
    const int key = clampIndex(index, EMPTIES);
    return svgIn(emptyGraphic, key, "gfx/empty_" + std::to_string(key) + ".svg");
}

Resources::Svg Resources::getGrassTuftGraphic(int id, int col) {
    id = clampIndex(id, GRASS_TUFTS);
    // Tufts are cached per pair of clamped id and colour, because each colour gets its own
    // recoloured document; loadSvg is called directly, so the plain file is not cached here.
    Svg& slot = grassTuftGraphic[{id, col}];
    if (slot) return slot;
    Svg document = loadSvg("gfx/grass_tuft_" + std::to_string(id) + ".svg");
    if (findSVGPath(document->elements(), "tuft")) {
        // Only the low 24 bits of col are used as the fill. When the art has no path with the id
        // tuft, or the recolouring returns null, the document is cached as it was loaded.
        if (auto filled = document->withPathFill("tuft", static_cast<std::uint32_t>(col) & 0xFFFFFF))
            document = std::move(filled);
    }
    slot = std::move(document);
    return slot;
}

Resources::Svg Resources::getHeartIcon(std::optional<int> health) {
    // With no health given, heart 9 is shown; otherwise the value clamps into 0..9, so 14 shows
    // heart 9 and -1 shows heart 0.
    const int key = health ? clampIndex(*health, 10) : 9;
    return svgIn(heartIcon, key, "gfx/heart_" + std::to_string(key) + ".svg");
}

Resources::Svg Resources::getLevelIcon(bool tutorial, bool locked, bool done) {
    // Locked is checked before done, so a locked tutorial level that is done still reads
    // gfx/level_tut_locked.svg.
    const std::string key = std::string(tutorial ? "tut_" : "lvl_") + (locked ? "locked" : done ? "done" : "normal");
    return svgIn(levelIcon, key, "gfx/level_" + key + ".svg");
}

Resources::Svg Resources::getLevelArrow(bool locked, bool reversed) {
    // Reversed is checked before locked, so there are only three arrow files.
    const std::string key = reversed ? "reversed" : locked ? "locked" : "normal";
    return svgIn(levelArrow, key, "gfx/level_arrow_" + key + ".svg");
}

// The name goes into the path unchanged, so it must match a gfx/menu_ file exactly; each distinct
// name gets its own cache entry.
Resources::Svg Resources::getMainMenuIcon(const std::string& name) {
    return svgIn(mainMenuIcons, name, "gfx/menu_" + name + ".svg");
}

Resources::Svg Resources::getPhaseIcon(gl::Phases phase) {
    return svg(phaseIcon[phase], "gfx/phase_" + lowerCase(enumName(phase)) + ".svg");
}

Resources::Pixels Resources::tintedParticle(Pixels& slot, double red, double green, double blue) {
    if (slot) return slot;
    // A copy: the particle itself stays untinted for its other users.
    slot = getSphereParticle()->clone();
    // The multipliers scale each colour channel and leave alpha at 1; the cured glow keeps 80% of
    // red and green and drops blue, and the death glow keeps 60% of red only.
    platform::geom::ColorTransform tint;
    tint.redMultiplier = red;
    tint.greenMultiplier = green;
    tint.blueMultiplier = blue;
    tint.alphaMultiplier = 1;
    slot->colorTransform(slot->rect(), tint);
    return slot;
}

Resources::Pixels Resources::getCuredGlow() {
    return tintedParticle(curedGlow, 0.8, 0.8, 0);
}

Resources::Pixels Resources::getDeathGlow() {
    return tintedParticle(deathGlow, 0.6, 0, 0);
}

// The Font is built once, even when its file is missing or not a font. In that case fontName stays
// empty, nothing is registered with Pango, and every format names an empty font.
std::shared_ptr<const Resources::Font> Resources::getFont() {
    if (fontAmbleReg) return fontAmbleReg;
    auto font = std::make_shared<Font>();
    font->file = AssetLibrary::shared().fontFile(FONT_PATH);
    if (!font->file.empty()) {
        font->fontName = familyOf(font->file);
        if (font->fontName.empty()) TRACE("Resources: " + FONT_PATH + " is not a font file");
    }
    // Text is set by Pango in a private font set, so the game's font has to
    // be registered there before any text field can name it.
    if (!font->fontName.empty()) platform::text::PangoTextEngine::shared()->addFontFile(font->file.string());
    fontAmbleReg = std::move(font);
    return fontAmbleReg;
}

// There are four cached formats, one for each size and colour pair. Small text is 16 and large is
// 48. Building the first format calls getFont(), which registers the font before any text field
// can use it.
Resources::Format Resources::getFormat(bool small, bool white) {
    Format& slot = small ? (white ? formatAmbleSmallWhite : formatAmbleSmallBlack)
                         : (white ? formatAmbleLargeWhite : formatAmbleLargeBlack);
    if (slot) return slot;
    auto format = std::make_shared<platform::display::TextFormat>();
    format->font = getFont()->fontName;
    format->size = small ? 16 : 48;
    format->color = white ? 0xFFFFFF : 0x000000;
    slot = std::move(format);
    return slot;
}

// Every bitmap made here is cached as a bitmap and smoothed.
std::shared_ptr<platform::display::Bitmap> Resources::createBitmap(Pixels data) {
    auto bitmap = std::make_shared<platform::display::Bitmap>(std::move(data));
    bitmap->setCacheAsBitmap(true);
    bitmap->setSmoothing(true);
    return bitmap;
}

// Searches depth first in document order: a group's children are searched before its later
// siblings, so the first path with the name wins. Text elements are skipped, and null means no
// match. The returned pointer points into the given vector and lasts only as long as that vector
// does.
const SvgElement* Resources::findSVGPath(const std::vector<SvgElement>& group, const std::string& name) {
    for (const auto& element : group) {
        switch (element.kind) {
            case SvgElement::Kind::Path:
                if (element.id == name) return &element;
                break;
            case SvgElement::Kind::Group:
                if (const auto* found = findSVGPath(element.children, name)) return found;
                break;
            case SvgElement::Kind::Text:
                break;
        }
    }
    return nullptr;
}

}  // namespace velmora::gui
