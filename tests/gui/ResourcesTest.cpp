/*
 * Checks the game's resource catalogue, a set of static getters that build art, pictures, glows
 * and text formats on first request and hand back the same shared object afterwards. Tests prove
 * caching by comparing returned pointers for identity, and prove content by comparing serialized
 * XML against a fresh parse of the named asset file through artOf and expectArtOf. Some tests also
 * read the catalogue's public cache fields, such as seaGraphic, mainMenuIcons and
 * obstructionGraphic, to confirm that the getter stored into them. The caches are static, so an
 * earlier test may already have filled an entry that a later one requests.
 */
#include <gtest/gtest.h>

#include "platform/assets/AssetLibrary.hpp"
#include "platform/svg/SvgDocument.hpp"
#include "velmora/gui/Resources.hpp"

using platform::svg::SvgDocument;
using platform::svg::SvgElement;
using velmora::gl::DiseaseType;
using velmora::gl::Phases;
using velmora::gl::rooms::BoostShape;
using velmora::gl::rooms::BoostType;
using velmora::gui::Resources;

namespace {

// The art of a file, as the catalogue would parse it on its own.
std::shared_ptr<SvgDocument> artOf(const std::string& path) {
    // The text comes straight from the shared asset library and is parsed again, so the result is
    // a new document outside any catalogue cache and can only be compared by content.
    return SvgDocument::parse(platform::assets::AssetLibrary::shared().text(path));
}

// The XML is compared rather than the pointers because the expected document is a separate parse.
// Each ASSERT returns early on a null result, so toXml is never called on null. The path is
// streamed into every failure so the message names the file.
void expectArtOf(const Resources::Svg& got, const std::string& path) {
    ASSERT_TRUE(got) << path;
    auto expected = artOf(path);
    ASSERT_TRUE(expected) << path;
    EXPECT_EQ(got->toXml(), expected->toXml()) << path;
}

// Keeps the low 24 bits and drops the alpha byte: 0x80FF2010 becomes 0xFF2010.
std::uint32_t rgb(std::uint32_t argb) {
    return argb & 0xFFFFFF;
}

}  // namespace

// Pointer equality is the proof of caching, since a getter that rebuilt its object would return a
// new pointer. Reading the public field right after the getter shows that the getter filled it.
// Different disease keys must still give distinct objects.
TEST(ResourcesTest, SecondRequestGivesTheSameObject) {
    EXPECT_EQ(Resources::getBackgroundGraphic(), Resources::getBackgroundGraphic());
    auto sea = Resources::getSeaGraphic();
    EXPECT_EQ(sea, Resources::seaGraphic);
    auto button = Resources::getButtonInvertedGraphic();
    EXPECT_EQ(button, Resources::buttonInvertedGraphic);
    EXPECT_EQ(Resources::getLevelSetGraphic(), Resources::getLevelSetGraphic());
    EXPECT_EQ(Resources::getPatientGraphic(DiseaseType::PURPLE), Resources::getPatientGraphic(DiseaseType::PURPLE));
    EXPECT_NE(Resources::getPatientGraphic(DiseaseType::PURPLE), Resources::getPatientGraphic(DiseaseType::RED));
    auto exit = Resources::getMainMenuIcon("exit");
    EXPECT_EQ(exit, Resources::mainMenuIcons.at("exit"));
}

// A picture is decoded once for the whole game: the catalogue hands out the
// asset library's own pixels rather than decoding a second copy from bytes
// it would keep as well.
TEST(ResourcesTest, PicturesAreTheLibrarysOwnDecodedImages) {
    // Equality here means the very same decoded image object, not merely equal pixels.
    auto& library = platform::assets::AssetLibrary::shared();
    EXPECT_EQ(Resources::getEdgeGraphic(), library.bitmapData("gfx/edge.png"));
    EXPECT_EQ(Resources::getSphereParticle(), library.bitmapData("gfx/particle_sphere.png"));
}

// Each key selects one file: DIAGONALS gives area_diagonal.svg, and true or false for the hallway
// gives hallway_h or hallway_v.
TEST(ResourcesTest, KeyedArtComesFromItsFile) {
    expectArtOf(Resources::getPatientGraphic(DiseaseType::BROWN), "gfx/patient_brown.svg");
    expectArtOf(Resources::getWardGraphic(DiseaseType::YELLOW), "gfx/ward_yellow.svg");
    expectArtOf(Resources::getBoosterGraphic(BoostType::STABILISEQUEUE), "gfx/booster_stabilisequeue.svg");
    expectArtOf(Resources::getAreaGraphic(BoostShape::DIAGONALS), "gfx/area_diagonal.svg");
    expectArtOf(Resources::getAreaGraphic(BoostShape::ADJACENT), "gfx/area_adjacent.svg");
    expectArtOf(Resources::getHallwayGraphic(true), "gfx/hallway_h.svg");
    expectArtOf(Resources::getHallwayGraphic(false), "gfx/hallway_v.svg");
    expectArtOf(Resources::getPhaseIcon(Phases::ACTION), "gfx/phase_action.svg");
    expectArtOf(Resources::getPhaseIcon(Phases::SICK), "gfx/phase_sick.svg");
    expectArtOf(Resources::getMainMenuIcon("random_locked"), "gfx/menu_random_locked.svg");
    expectArtOf(Resources::getCureActionEmbossIcon(), "gfx/action_cure_emboss.svg");
    expectArtOf(Resources::getNegativeCapacityIcon(), "gfx/capacity_neg.svg");
}

// A shape with no art file yields null rather than an error.
TEST(ResourcesTest, AreaShapesWithoutArtGiveNone) {
    EXPECT_EQ(Resources::getAreaGraphic(BoostShape::SQUARE), nullptr);
    EXPECT_EQ(Resources::getAreaGraphic(BoostShape::ROWANDCOL), nullptr);
}

// Numbers are clamped before lookup: obstruction into 0 to 5, empty into 0 to 4, heart into 0 to
// 9. getHeartIcon with no argument gives heart_9.
TEST(ResourcesTest, NumbersAreClampedIntoTheirRange) {
    struct Case {
        Resources::Svg got;
        const char* file;
    };
    const Case cases[] = {
        {Resources::getObstructionGraphic(-3), "gfx/obstruction_0.svg"},
        {Resources::getObstructionGraphic(6), "gfx/obstruction_5.svg"},
        {Resources::getObstructionGraphic(99), "gfx/obstruction_5.svg"},
        {Resources::getObstructionGraphic(2), "gfx/obstruction_2.svg"},
        {Resources::getEmptyGraphic(5), "gfx/empty_4.svg"},
        {Resources::getEmptyGraphic(-1), "gfx/empty_0.svg"},
        {Resources::getHeartIcon(), "gfx/heart_9.svg"},
        {Resources::getHeartIcon(12), "gfx/heart_9.svg"},
        {Resources::getHeartIcon(-1), "gfx/heart_0.svg"},
        {Resources::getHeartIcon(4), "gfx/heart_4.svg"},
    };
    for (const auto& c : cases) expectArtOf(c.got, c.file);
    // The clamped number is the cache key: one object per file.
    EXPECT_EQ(Resources::getObstructionGraphic(6), Resources::getObstructionGraphic(99));
    EXPECT_EQ(Resources::getHeartIcon(), Resources::getHeartIcon(12));
    // Only clamped numbers become cache keys, so asking for 99 leaves no entry under 99.
    EXPECT_EQ(Resources::obstructionGraphic.count(99), 0u);
}

// For icons, (false, true, true) gives the locked level icon even though the last flag is also
// set. For arrows, (true, true) gives reversed, (true, false) gives locked and (false, false)
// gives normal.
TEST(ResourcesTest, LevelIconsAndArrowsFollowTheirKeys) {
    expectArtOf(Resources::getLevelIcon(false, true, true), "gfx/level_lvl_locked.svg");
    expectArtOf(Resources::getLevelIcon(true, false, true), "gfx/level_tut_done.svg");
    expectArtOf(Resources::getLevelIcon(true, false, false), "gfx/level_tut_normal.svg");
    expectArtOf(Resources::getLevelArrow(true, true), "gfx/level_arrow_reversed.svg");
    expectArtOf(Resources::getLevelArrow(true, false), "gfx/level_arrow_locked.svg");
    expectArtOf(Resources::getLevelArrow(false, false), "gfx/level_arrow_normal.svg");
}

// Id 7 yields grass_tuft_1, and (1, 0) then returns the same pointer, so the key is the clamped id
// together with the colour.
TEST(ResourcesTest, GrassTuftIsRecolouredAndCachedPerClampedIdAndColour) {
    auto tuft = Resources::getGrassTuftGraphic(7, 0);
    auto plain = artOf("gfx/grass_tuft_1.svg");
    ASSERT_TRUE(plain);
    // Without a path named tuft, withPathFill would change nothing and the comparison would prove
    // nothing.
    ASSERT_TRUE(plain->findPath("tuft"));
    auto black = plain->withPathFill("tuft", 0x000000);
    EXPECT_EQ(tuft->toXml(), black->toXml());
    EXPECT_EQ(Resources::getGrassTuftGraphic(1, 0), tuft);
    // Another colour is another document; the black one is left alone.
    auto red = Resources::getGrassTuftGraphic(1, 0xFF0000);
    EXPECT_NE(red, tuft);
    EXPECT_EQ(red->toXml(), plain->withPathFill("tuft", 0xFF0000)->toXml());
    // After the red one is made, the cached black document still serializes as black, so
    // recolouring never alters a document that is already handed out.
    EXPECT_EQ(Resources::getGrassTuftGraphic(1, 0)->toXml(), black->toXml());
}

// findSVGPath returns the first Path element carrying the id, in depth-first document order. A
// text or group with the same id does not match it.
TEST(ResourcesTest, FindSvgPathSearchesDepthFirstAndSkipsTexts) {
    auto doc = SvgDocument::parse(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
        <text id="target">not a path</text>
        <g id="outer"><g><path id="target" d="M0 0H1V1Z" fill="#111111"/></g></g>
        <path id="target" d="M0 0H2V2Z" fill="#222222"/>
        <path id="other" d="M0 0H3V3Z"/>
    </svg>)");
    ASSERT_TRUE(doc);
    const SvgElement* found = Resources::findSVGPath(doc->elements(), "target");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->kind, SvgElement::Kind::Path);
    // The nested one comes first in document order.
    EXPECT_EQ(found, &doc->elements()[1].children[0].children[0]);
    // A group's id is not a match, and an unknown id gives null.
    EXPECT_EQ(Resources::findSVGPath(doc->elements(), "outer"), nullptr);
    EXPECT_EQ(Resources::findSVGPath(doc->elements(), "missing"), nullptr);
}

// Each glow is its own cached bitmap, the particle's size, holding a tinted copy of its pixels.
TEST(ResourcesTest, GlowsAreTintedCopiesOfTheParticle) {
    auto particle = Resources::getSphereParticle();
    // The snapshot is taken before any glow is made, so any later write into the particle's pixels
    // shows up as a mismatch.
    auto original = particle->clone();
    auto cured = Resources::getCuredGlow();
    auto death = Resources::getDeathGlow();
    ASSERT_NE(cured, particle);
    ASSERT_NE(death, particle);
    EXPECT_EQ(Resources::getSphereParticle(), particle);
    EXPECT_EQ(Resources::getCuredGlow(), cured);
    ASSERT_EQ(cured->width(), particle->width());
    ASSERT_EQ(cured->height(), particle->height());

    // The particle's own pixels are untouched; the copies carry the tint.
    platform::geom::ColorTransform yellow;
    // The expected tints are per-channel multipliers: cured uses red 0.8, green 0.8, blue 0; death
    // uses red 0.6 and zeroes green and blue.
    yellow.redMultiplier = 0.8;
    yellow.greenMultiplier = 0.8;
    yellow.blueMultiplier = 0;
    platform::geom::ColorTransform red;
    red.redMultiplier = 0.6;
    red.greenMultiplier = 0;
    red.blueMultiplier = 0;
    int checked = 0;
    // Samples every third pixel in each direction.
    for (int y = 0; y < particle->height(); y += 3) {
        for (int x = 0; x < particle->width(); x += 3) {
            const auto source = particle->getPixel32(x, y);
            ASSERT_EQ(source, original->getPixel32(x, y));
            if ((source >> 24) < 200) continue;  // premultiplied rounding blurs faint pixels
            // Shifting the 24-bit colour right by 16 keeps only red: rgb(0xFFC84020) >> 16 is
            // 0xC8. Only red is compared, within 2.
            EXPECT_NEAR(double(rgb(cured->getPixel32(x, y)) >> 16), double(rgb(yellow.apply(source)) >> 16), 2);
            EXPECT_EQ(cured->getPixel32(x, y) & 0xFF, 0u);
            // Mask 0xFFFF covers green and blue, which the death tint zeroes.
            EXPECT_EQ(death->getPixel32(x, y) & 0xFFFF, 0u);
            EXPECT_NEAR(double(rgb(death->getPixel32(x, y)) >> 16), double(rgb(red.apply(source)) >> 16), 2);
            ++checked;
        }
    }
    // Guarantees that some opaque pixels were sampled, so the loop cannot pass with nothing
    // checked.
    EXPECT_GT(checked, 0);
}

// getFormat takes (small, white), both false by default: small gives size 16 and large gives 48;
// white gives 0xFFFFFF and otherwise the colour is black.
TEST(ResourcesTest, FourFormatsOfTheBundledFont) {
    auto largeBlack = Resources::getFormat();
    EXPECT_EQ(largeBlack, Resources::getFormat(false, false));
    EXPECT_EQ(largeBlack, Resources::formatAmbleLargeBlack);
    EXPECT_EQ(largeBlack->size, 48);
    EXPECT_EQ(largeBlack->color, 0x000000u);
    auto smallBlack = Resources::getFormat(true);
    EXPECT_EQ(smallBlack, Resources::formatAmbleSmallBlack);
    EXPECT_EQ(smallBlack->size, 16);
    EXPECT_EQ(smallBlack->color, 0x000000u);
    auto smallWhite = Resources::getFormat(true, true);
    EXPECT_EQ(smallWhite->size, 16);
    EXPECT_EQ(smallWhite->color, 0xFFFFFFu);
    auto largeWhite = Resources::getFormat(false, true);
    EXPECT_EQ(largeWhite->size, 48);
    EXPECT_EQ(largeWhite->color, 0xFFFFFFu);

    // The font object is cached too, and every format names it by its fontName.
    const auto font = Resources::getFont();
    EXPECT_EQ(font, Resources::getFont());
    EXPECT_EQ(font->fontName, "Lato");
    for (const auto& format : {largeBlack, smallBlack, smallWhite, largeWhite}) {
        EXPECT_EQ(format->font, font->fontName);
        EXPECT_FALSE(format->bold || format->italic || format->underline);
    }
}

// Each call makes a new display object, but all of them wrap the same pixel data. Both come with
// cacheAsBitmap and smoothing on. A width above 1 shows that real image data was loaded.
TEST(ResourcesTest, CreateBitmapSharesTheDataEveryTime) {
    auto data = Resources::getWebIcon();
    auto first = Resources::createBitmap(data);
    auto second = Resources::createBitmap(data);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->bitmapData(), data);
    EXPECT_EQ(second->bitmapData(), data);
    EXPECT_TRUE(first->cacheAsBitmap());
    EXPECT_TRUE(first->smoothing());
    EXPECT_GT(data->width(), 1);
}
