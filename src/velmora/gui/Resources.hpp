#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/Bitmap.hpp"
#include "platform/display/BitmapData.hpp"
#include "platform/display/TextFormat.hpp"
#include "platform/svg/SvgDocument.hpp"
#include "velmora/Enum.hpp"
#include "velmora/fit/PlainText.hpp"
#include "velmora/gl/DiseaseType.hpp"
#include "velmora/gl/Phases.hpp"
#include "velmora/gl/rooms/BoostShape.hpp"
#include "velmora/gl/rooms/BoostType.hpp"

namespace velmora::gui {

// The catalogue of the game's art, its font and its text formats. Views ask
// for art by role; each file is read (and parsed) on first use and the same
// object comes back for the rest of the run. Never instantiated.
//
// A missing or broken file is reported once, naming it, and gives art that
// draws nothing, so a damaged install shows gaps rather than crashing.
class Resources {
public:
    Resources() = delete;

    using Svg = std::shared_ptr<const platform::svg::SvgDocument>;
    using Pixels = std::shared_ptr<platform::display::BitmapData>;
    using Format = std::shared_ptr<const platform::display::TextFormat>;

    // The game font: its family name, as text formats name it, and its file.
    struct Font {
        std::string fontName;
        std::filesystem::path file;
    };

    static constexpr int OBSTRUCTIONS = 6;
    static constexpr int EMPTIES = 5;
    static constexpr int GRASS_TUFTS = 2;

    // The bundled libre font stands in for the one the art was made with
    // (the content check lays the labels out in it too).
    static inline const std::string FONT_PATH = fit::FONT_FILE;

    static Svg getMakerLogoGraphic();
    static Svg getLogoLargeGraphic();
    static Svg getBackgroundGraphic();
    static Svg getSeaGraphic();
    static Pixels getLevelSetGraphic();
    static Pixels getEdgeGraphic();
    static Svg getPatientDead();
    static Pixels getPatientShadow();
    static Pixels getPatientGlow();
    static Svg getPatientWait();
    static Svg getPatientDrain();
    static Svg getLobbyGraphic();
    static Svg getLobbyGraphicWin();
    static Svg getLobbyGraphicLose();
    static Svg getHallwayFloorGraphic();
    static Svg getQueueGraphic();
    static Svg getTableauGraphic();
    static Svg getFoundationGraphic();
    static Svg getBarCapIcon();
    static Svg getCapacityIcon();
    static Svg getNegativeCapacityIcon();
    static Svg getCureRateIcon();
    static Svg getMenuIcon();
    static Svg getDrawIcon();
    static Svg getButtonGraphic();
    static Svg getButtonInvertedGraphic();
    static Svg getCureActionIcon();
    static Svg getCureActionEmbossIcon();
    static Svg getHallwayActionIcon();
    static Svg getHallwayActionEmbossIcon();
    static Pixels getSphereParticle();
    static Pixels getFacebookIcon();
    static Pixels getTwitterIcon();
    static Pixels getWebIcon();

    static Svg getPatientGraphic(gl::DiseaseType type);
    static Svg getWardGraphic(gl::DiseaseType type);
    static Svg getBoosterGraphic(gl::rooms::BoostType type);
    // SQUARE and ROWANDCOL have no art: null.
    static Svg getAreaGraphic(gl::rooms::BoostShape shape);
    static Svg getHallwayGraphic(bool horizontal);
    // The number is clamped into 0 .. OBSTRUCTIONS - 1.
    static Svg getObstructionGraphic(int index);
    // The number is clamped into 0 .. EMPTIES - 1.
    static Svg getEmptyGraphic(int index);
    // The tuft (id clamped into 0 .. GRASS_TUFTS - 1) with its "tuft" path
    // filled with `col` (0xRRGGBB); one document per (id, col).
    static Svg getGrassTuftGraphic(int id, int col);
    // Health clamped into 0 .. 9; none gives 9.
    static Svg getHeartIcon(std::optional<int> health = std::nullopt);
    static Svg getLevelIcon(bool tutorial, bool locked, bool done);
    static Svg getLevelArrow(bool locked, bool reversed);
    static Svg getMainMenuIcon(const std::string& name);
    static Svg getPhaseIcon(gl::Phases phase);

    // Copies of the sphere particle, tinted yellow and dark red.
    static Pixels getCuredGlow();
    static Pixels getDeathGlow();

    static std::shared_ptr<const Font> getFont();
    // 16 points when small, else 48; white when white, else black.
    static Format getFormat(bool small = false, bool white = false);

    // A new smoothed, bitmap-cached display bitmap over the shared data.
    static std::shared_ptr<platform::display::Bitmap> createBitmap(Pixels data);
    // The first path named `name`, depth first in document order, texts
    // skipped; null when there is none.
    static const platform::svg::SvgElement* findSVGPath(const std::vector<platform::svg::SvgElement>& group,
                                                        const std::string& name);

    // Caches, filled on first use and kept for the run.
    static inline Svg makerLogoGraphic;
    static inline Svg logoLargeGraphic;
    static inline Svg backgroundGraphic;
    static inline Svg seaGraphic;
    static inline Pixels levelSetGraphic;
    static inline Pixels edgeGraphic;
    static inline Svg patientDead;
    static inline Pixels patientShadow;
    static inline Pixels patientGlow;
    static inline Svg patientWait;
    static inline Svg patientDrain;
    static inline Svg lobbyGraphic;
    static inline Svg lobbyGraphicWin;
    static inline Svg lobbyGraphicLose;
    static inline Svg hallwayFloorGraphic;
    static inline Svg queueGraphic;
    static inline Svg tableauGraphic;
    static inline Svg foundationGraphic;
    static inline Svg barCapIcon;
    static inline Svg capacityIcon;
    static inline Svg negativeCapacityIcon;
    static inline Svg cureRateIcon;
    static inline Svg menuIcon;
    static inline Svg drawIcon;
    static inline Svg buttonGraphic;
    static inline Svg buttonInvertedGraphic;
    static inline Svg cureActionIcon;
    static inline Svg cureActionEmbossIcon;
    static inline Svg hallwayActionIcon;
    static inline Svg hallwayActionEmbossIcon;
    static inline Pixels sphereParticle;
    static inline Pixels facebookIcon;
    static inline Pixels twitterIcon;
    static inline Pixels webIcon;
    static inline Pixels curedGlow;
    static inline Pixels deathGlow;

    static inline EnumMap<gl::DiseaseType, Svg> patientGraphics;
    static inline EnumMap<gl::DiseaseType, Svg> wardGraphics;
    static inline EnumMap<gl::rooms::BoostType, Svg> boosterGraphics;
    static inline EnumMap<gl::rooms::BoostShape, Svg> areaGraphics;
    static inline EnumMap<gl::Phases, Svg> phaseIcon;
    static inline std::map<int, Svg> obstructionGraphic;
    static inline std::map<int, Svg> emptyGraphic;
    static inline std::map<int, Svg> heartIcon;
    static inline std::map<std::string, Svg> hallwayGraphic;
    static inline std::map<std::string, Svg> levelIcon;
    static inline std::map<std::string, Svg> levelArrow;
    static inline std::map<std::string, Svg> mainMenuIcons;
    static inline std::map<std::pair<int, int>, Svg> grassTuftGraphic;

    static inline std::shared_ptr<const Font> fontAmbleReg;
    static inline Format formatAmbleSmallBlack;
    static inline Format formatAmbleSmallWhite;
    static inline Format formatAmbleLargeBlack;
    static inline Format formatAmbleLargeWhite;

private:
    // Reads and parses an SVG file; art that draws nothing when it fails.
    static Svg loadSvg(const std::string& path);
    // Decodes a PNG file; one transparent pixel when it fails.
    static Pixels loadPng(const std::string& path);
    static const Svg& svg(Svg& slot, const std::string& path);
    static const Pixels& png(Pixels& slot, const std::string& path);
    template <typename Key>
    static const Svg& svgIn(std::map<Key, Svg>& cache, const Key& key, const std::string& path);
    static Pixels tintedParticle(Pixels& slot, double red, double green, double blue);
};

}  // namespace velmora::gui
