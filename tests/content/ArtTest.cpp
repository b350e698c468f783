// Checks the game's art files straight from assets/gfx/: every file the asset
// catalogue names is present, each SVG parses, has the frame its views expect
// and draws no font text, each PNG decodes with its expected size.

#include <cairo.h>
#include <gtest/gtest.h>
#include <librsvg/rsvg.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <pugixml.hpp>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

struct ArtFile {
    std::string name;  // path under gfx/
    double width;
    double height;
    std::vector<std::string> pathIds;  // paths the game looks up by name
};

// Test names and failure messages show the file, not the struct's bytes.
void PrintTo(const ArtFile& art, std::ostream* os) {
    *os << art.name;
}

std::vector<ArtFile> expectedArt() {
    std::vector<ArtFile> files;
    auto add = [&files](std::string name, double w, double h, std::vector<std::string> ids = {}) {
        files.push_back({std::move(name), w, h, std::move(ids)});
    };
    const std::vector<std::string> colours = {"red", "green", "blue", "yellow", "purple", "brown"};
    for (const auto& c : colours) {
        add("patient_" + c + ".svg", 64, 64);
        add("ward_" + c + ".svg", 140, 140);
    }
    for (const char* b : {"capacity", "curerate", "supercure", "deathcap", "waiting", "stabilisequeue"}) {
        add(std::string("booster_") + b + ".svg", 140, 140);
    }
    // Drawn into the booster's sprite before scaling, so they share its frame.
    for (const char* a : {"row", "column", "adjacent", "diagonal"}) {
        add(std::string("area_") + a + ".svg", 140, 140);
    }
    for (int i = 0; i < 6; ++i) {
        add("obstruction_" + std::to_string(i) + ".svg", 140, 140);
    }
    for (int i = 0; i < 5; ++i) {
        add("empty_" + std::to_string(i) + ".svg", 140, 140);
    }
    for (int i = 0; i < 2; ++i) {
        add("grass_tuft_" + std::to_string(i) + ".svg", 32, 32, {"tuft"});
    }
    for (int i = 0; i < 10; ++i) {
        add("heart_" + std::to_string(i) + ".svg", 32, 32);
    }
    for (const char* kind : {"tut_", "lvl_"}) {
        for (const char* state : {"locked", "done", "normal"}) {
            add(std::string("level_") + kind + state + ".svg", 64, 64);
        }
    }
    for (const char* k : {"normal", "locked", "reversed"}) {
        add(std::string("level_arrow_") + k + ".svg", 96, 64);
    }
    for (const char* m : {"play", "random", "random_locked", "help", "options", "about", "exit"}) {
        add(std::string("menu_") + m + ".svg", 128, 128);
    }
    for (const char* p : {"action", "heal", "move", "sick", "new"}) {
        add(std::string("phase_") + p + ".svg", 48, 48);
    }
    for (const char* r : {"lobby", "lobby_win", "lobby_lose"}) {
        add(std::string(r) + ".svg", 140, 140);
    }
    for (const char* m : {"patient_dead", "patient_wait", "patient_drain"}) {
        add(std::string(m) + ".svg", 64, 64);
    }
    for (const char* i : {"capacity", "capacity_neg", "cure"}) {
        add(std::string(i) + ".svg", 32, 32);
    }
    for (const char* i :
         {"action_cure", "action_cure_emboss", "action_hallway", "action_hallway_emboss", "action_draw", "menu"}) {
        add(std::string(i) + ".svg", 80, 80);
    }
    add("barcap.svg", 64, 64);
    add("button.svg", 260, 120);
    add("button_inverted.svg", 260, 120);
    add("background.svg", 1200, 900);
    add("sea.svg", 1200, 900);
    add("hallway_h.svg", 210, 35);
    add("hallway_v.svg", 35, 210);
    // Its height is what the floor strip measures at 35 wide.
    add("hallway_floor.svg", 35, 14);
    add("foundation.svg", 210, 240);
    add("queue.svg", 176, 482);
    add("tableau.svg", 143, 650);
    add("logo_large.svg", 840, 280);
    add("logo_maker.svg", 600, 400);
    // Bitmaps, in pixels.
    add("level_select_background.png", 1200, 90 + 900 * 9 + 90);
    add("edge.png", 1200, 900);
    add("patient_shadow.png", 128, 128);
    add("patient_glow.png", 128, 128);
    add("particle_sphere.png", 88, 88);
    add("facebook.png", 140, 140);
    add("twitter.png", 140, 140);
    add("web.png", 140, 140);
    return files;
}

// The art folder: under QUILLORY_ASSETS, else the source tree's assets, else ./assets.
std::filesystem::path gfxDir() {
    if (const char* assets = std::getenv("QUILLORY_ASSETS")) return std::filesystem::path(assets) / "gfx";
    if (const char* source = std::getenv("QUILLORY_SOURCE_DIR")) {
        return std::filesystem::path(source) / "assets" / "gfx";
    }
    return std::filesystem::path("assets") / "gfx";
}

bool isSvg(const std::string& name) {
    return name.size() > 4 && name.substr(name.size() - 4) == ".svg";
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface loadPng(const std::filesystem::path& path) {
    return Surface(cairo_image_surface_create_from_png(path.c_str()), &cairo_surface_destroy);
}

// Alpha of one pixel of an ARGB32 surface.
int alphaAt(cairo_surface_t* s, int x, int y) {
    cairo_surface_flush(s);
    const unsigned char* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
    uint32_t px = reinterpret_cast<const uint32_t*>(row)[x];
    return static_cast<int>(px >> 24);
}

class ArtFileTest : public ::testing::TestWithParam<ArtFile> {};

TEST_P(ArtFileTest, ExistsAndHasItsFrame) {
    const ArtFile& art = GetParam();
    const auto path = gfxDir() / art.name;
    ASSERT_TRUE(std::filesystem::is_regular_file(path)) << "missing " << path;

    if (!isSvg(art.name)) {
        Surface png = loadPng(path);
        ASSERT_EQ(cairo_surface_status(png.get()), CAIRO_STATUS_SUCCESS) << path << " does not decode";
        EXPECT_EQ(cairo_image_surface_get_width(png.get()), art.width) << path;
        EXPECT_EQ(cairo_image_surface_get_height(png.get()), art.height) << path;
        return;
    }

    const std::string text = readFile(path);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_string(text.c_str());
    ASSERT_TRUE(parsed) << path << ": " << parsed.description();
    const pugi::xml_node svg = doc.child("svg");
    ASSERT_TRUE(svg) << path << " has no svg root";
    // Natural size is the frame: width, height and a view box from 0 0 agree.
    EXPECT_DOUBLE_EQ(svg.attribute("width").as_double(), art.width) << path;
    EXPECT_DOUBLE_EQ(svg.attribute("height").as_double(), art.height) << path;
    std::istringstream box(svg.attribute("viewBox").as_string());
    double bx = -1, by = -1, bw = -1, bh = -1;
    box >> bx >> by >> bw >> bh;
    EXPECT_EQ(bx, 0) << path;
    EXPECT_EQ(by, 0) << path;
    EXPECT_DOUBLE_EQ(bw, art.width) << path;
    EXPECT_DOUBLE_EQ(bh, art.height) << path;

    // Letters are drawn as paths: the art never depends on installed fonts.
    EXPECT_FALSE(doc.select_node("//text")) << path << " uses font text";
    EXPECT_FALSE(doc.select_node("//*[local-name()='text']")) << path << " uses font text";

    for (const auto& id : art.pathIds) {
        const std::string query = "//path[@id='" + id + "']";
        const pugi::xpath_node found = doc.select_node(query.c_str());
        ASSERT_TRUE(found) << path << " has no path named " << id;
        // The game recolours the path by replacing its fill attribute; a fill
        // given in a style attribute would win over it.
        EXPECT_TRUE(found.node().attribute("fill")) << path;
        EXPECT_EQ(std::string(found.node().attribute("style").as_string()).find("fill"), std::string::npos) << path;
    }

    // The renderer the game uses accepts the document and sees the same size.
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &error);
    ASSERT_NE(handle, nullptr) << path << ": " << (error ? error->message : "unknown error");
    gdouble w = 0, h = 0;
    EXPECT_TRUE(rsvg_handle_get_intrinsic_size_in_pixels(handle, &w, &h)) << path;
    EXPECT_DOUBLE_EQ(w, art.width) << path;
    EXPECT_DOUBLE_EQ(h, art.height) << path;
    g_object_unref(handle);
}

std::string testName(const ::testing::TestParamInfo<ArtFile>& info) {
    std::string s;
    for (char c : info.param.name) {
        s += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return s;
}

INSTANTIATE_TEST_SUITE_P(Gfx, ArtFileTest, ::testing::ValuesIn(expectedArt()), testName);

TEST(ArtFolderTest, HoldsNoArtTheGameDoesNotName) {
    std::set<std::string> named;
    for (const auto& art : expectedArt()) {
        named.insert(art.name);
    }
    EXPECT_EQ(named.size(), 94u + 8u);
    for (const auto& entry : std::filesystem::directory_iterator(gfxDir())) {
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(named.count(name)) << "unexpected art file " << name;
    }
}

// The level select lays island s over the band 90 + 900 s .. 990 + 900 s of
// the map picture and shows the sea through everything else.
TEST(ArtMapTest, IslandsFillTheMiddleOfTheirBandsOverOpenSea) {
    Surface map = loadPng(gfxDir() / "level_select_background.png");
    ASSERT_EQ(cairo_surface_status(map.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_format(map.get()), CAIRO_FORMAT_ARGB32);
    for (int s = 0; s < 9; ++s) {
        const int top = 90 + 900 * s;
        for (int x : {300, 600, 900}) {
            EXPECT_EQ(alphaAt(map.get(), x, top + 450), 255) << "island " << s << " at x " << x;
        }
        EXPECT_EQ(alphaAt(map.get(), 5, top + 5), 0) << "sea above island " << s;
        EXPECT_EQ(alphaAt(map.get(), 1195, top + 895), 0) << "sea below island " << s;
    }
}

// The darker meadows are see-through grass: laid over the beach or the
// shallows they show as a green stain past the island's outline. Their colour
// there is known from the palette, so no pixel of the map may have it.
TEST(ArtMapTest, MeadowsStayOnTheGrass) {
    Surface map = loadPng(gfxDir() / "level_select_background.png");
    ASSERT_EQ(cairo_surface_status(map.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_format(map.get()), CAIRO_FORMAT_ARGB32);
    // Premultiplied alpha, red, green, blue in 0..1: painting over is a blend.
    using Pixel = std::array<double, 4>;
    auto over = [](const Pixel& below, const Pixel& colour, double opacity) {
        Pixel out{};
        out[0] = opacity + below[0] * (1 - opacity);
        for (int i = 1; i < 4; ++i) {
            out[i] = colour[i] * opacity + below[i] * (1 - opacity);
        }
        return out;
    };
    auto opaque = [](uint32_t rgb) {
        return Pixel{1, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
    };
    const Pixel meadow = opaque(0x5E9636);  // dark grass, laid at 0.45
    const Pixel beach = opaque(0xF2E6C0);
    const Pixel shallows = over(Pixel{}, opaque(0xE8F6FC), 0.55);  // foam over the open sea
    const std::vector<std::pair<const char*, Pixel>> stains = {
        {"the beach", over(beach, meadow, 0.45)}, {"the shallows", over(shallows, meadow, 0.45)}};

    cairo_surface_flush(map.get());
    const unsigned char* data = cairo_image_surface_get_data(map.get());
    const int stride = cairo_image_surface_get_stride(map.get());
    const int width = cairo_image_surface_get_width(map.get());
    for (int s = 0; s < 9; ++s) {
        for (const auto& [where, stain] : stains) {
            int count = 0;
            for (int y = 90 + 900 * s; y < 990 + 900 * s; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
                for (int x = 0; x < width; ++x) {
                    const uint32_t px = row[x];
                    bool same = true;
                    for (int i = 0; i < 4; ++i) {
                        const int channel = static_cast<int>((px >> (24 - 8 * i)) & 0xFF);
                        same = same && std::abs(channel - stain[i] * 255) <= 3;
                    }
                    count += same ? 1 : 0;
                }
            }
            EXPECT_EQ(count, 0) << "island " << s << ": pixels of meadow over " << where;
        }
    }
}

// The border lies over the board: the grid, the queue lane and the hand must
// stay visible through it.
TEST(ArtEdgeTest, BorderLeavesThePlayAreaClear) {
    Surface edge = loadPng(gfxDir() / "edge.png");
    ASSERT_EQ(cairo_surface_status(edge.get()), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_format(edge.get()), CAIRO_FORMAT_ARGB32);
    struct Point {
        int x, y;
    };
    for (Point p : {Point{447, 450}, Point{40, 40}, Point{860, 860}, Point{940, 250}, Point{1100, 450}}) {
        EXPECT_EQ(alphaAt(edge.get(), p.x, p.y), 0) << "at " << p.x << "," << p.y;
    }
    // The rim itself is drawn along the grid's left edge.
    EXPECT_EQ(alphaAt(edge.get(), 10, 450), 255);
}

}  // namespace
