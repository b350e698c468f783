#pragma once

#include <cstdlib>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "gl/HospitalFixture.hpp"
#include "velmora/gl/Tableau.hpp"
#include "velmora/gl/levels/LevelLoader.hpp"
#include "velmora/gl/levels/LevelPath.hpp"

namespace quillory_test {

inline std::string levelDataPath(const std::string& name) {
    const char* root = std::getenv("QUILLORY_SOURCE_DIR");
    return std::string(root ? root : ".") + "/tests/data/levels/" + name;
}

inline std::string readLevelData(const std::string& name) {
    std::ifstream in(levelDataPath(name), std::ios::binary);
    EXPECT_TRUE(in) << "cannot read " << levelDataPath(name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One level set up the way the level scene does it: the hospital with the
// level seed and type text, its hand, the file; Hospital::init is the
// test's to call.
struct LevelUnderTest {
    std::shared_ptr<velmora::gl::Hospital> hospital;
    std::shared_ptr<velmora::gl::Tableau> tableau;
    std::optional<velmora::gl::levels::LoadedLevel> level;
    std::string error;

    velmora::gl::PatientGenerator& patients() { return *hospital->getPatientQueue().getGenerator(); }
    velmora::gl::TableauGenerator& hand() { return *tableau->getGenerator(); }
};

class LevelFixture : public HospitalFixture {
protected:
    LevelUnderTest load(const std::string& xml, const std::string& path = "levels/test/level_1.xml",
                        const std::string& seed = "LEVELSEED") {
        LevelUnderTest out;
        out.hospital = std::make_shared<velmora::gl::Hospital>(5, seed, velmora::gl::levels::levelTypeText(path));
        out.tableau = std::make_shared<velmora::gl::Tableau>(out.hospital.get());
        out.level = velmora::gl::levels::LevelLoader::load(xml, path, *out.hospital, *out.tableau, out.error);
        return out;
    }

    // Loaded and initialised; the test fails when the file is refused.
    LevelUnderTest start(const std::string& xml, const std::string& path = "levels/test/level_1.xml",
                         const std::string& seed = "LEVELSEED") {
        auto out = load(xml, path, seed);
        EXPECT_TRUE(out.level) << out.error;
        if (out.level) out.hospital->init();
        return out;
    }

    // The root element around some children.
    static std::string level(const std::string& children) { return "<level>" + children + "</level>"; }
};

}  // namespace quillory_test
