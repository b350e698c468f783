/*
 * Builds the information card for a clicked patient, room or phase strip. The constructor creates
 * the title and stats fields and hands the clicked view to patientInfo, roomInfo or phasesInfo. It
 * then adds the close icon and lays everything out. Each of those three puts a copy into object,
 * has resizeObject scale it into the image box and record its centre, fills the texts, and calls
 * updateElementPositions and draw. Layout and background both follow getHeight, so any change to a
 * text or to the buttons needs another layout and draw.
 */
#include "velmora/gui/InfoCard.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>
#include <string>

#include "platform/display/Sprite.hpp"
#include "velmora/NumberText.hpp"
#include "velmora/gl/DiseaseType.hpp"
#include "velmora/gl/Hospital.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/rooms/Booster.hpp"
#include "velmora/gl/rooms/Lobby.hpp"
#include "velmora/gl/rooms/Ward.hpp"
#include "velmora/gui/GuiHospital.hpp"
#include "velmora/gui/GuiPatient.hpp"
#include "velmora/gui/GuiPhases.hpp"
#include "velmora/gui/GuiRoom.hpp"
#include "velmora/gui/Resources.hpp"
#include "velmora/gui/TextFit.hpp"
#include "velmora/gui/scenes/Game.hpp"
#include "velmora/gui/scenes/LevelScene.hpp"

namespace velmora::gui {

using platform::display::DisplayObject;
using platform::display::Sprite;
using platform::display::TextField;
using platform::display::TextFieldAutoSize;
using platform::geom::Point;
using platform::geom::Rectangle;

namespace {
constexpr double TEXT_SCALE = 1.5;
constexpr double GAP = 10;
constexpr double CORNER = 10;
constexpr double CLOSE_SIZE = 40;
constexpr double CLOSE_INSET = 40;
constexpr double CLOSE_ALPHA = 0.25;
// Left of the image box's centre: the strip's centre goes a third of the
// card's width to the right of it.
constexpr double PHASES_SHIFT = InfoCard::WIDTH / 3;
// The tallest the lobby card stands: the 900-unit screen, 5 units clear at
// the top and the bottom.
constexpr double LOBBY_ROOM = 900 - 2 * 5;

// The colour's word as everywhere else in the game, with a capital.
std::string titledColourName(gl::DiseaseType type) {
    // An empty colour name is returned unchanged. The character goes through unsigned char because
    // std::toupper accepts only values in that range or EOF.
    std::string name = gl::colourName(type);
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

struct BoosterNames {
    const char* title;
    const char* type;
};
// Indexed by the booster's type as an integer, so the entries must follow that type's values in
// order, and only values 0 to 5 have an entry.
constexpr std::array<BoosterNames, 6> BOOSTER_NAMES{{{"Capacity Booster", "capacity"},
                                                     {"Cure Rate Booster", "cure rate"},
                                                     {"Diagnostics Booster", "diagnostics"},
                                                     {"Chapel", "chapel"},
                                                     {"Waiting Room", "waiting"},
                                                     {"Paramedic Room", "paramedic"}}};
// Indexed the same way by the booster's shape value.
constexpr std::array<const char*, 6> SHAPE_NAMES{"square", "row", "column", "row & column", "adjacent", "diagonals"};

// Set as HTML text, so <br> breaks lines and the tags underline and bold the phase names.
const std::string PHASES_TEXT =
    "Each Turn is split into the following phases and are represented by the icons shown above:<br><br>"
    "<u><b>Action Phase</b></u>: This is the phase where you perform an action. <br><br>"
    "<u><b>Cure Phase</b></u>: Monsters are in the hospital are treated and have their health increased. Fully cured "
    "monsters move out of the hospital.<br><br>"
    "<u><b>Move Phase</b></u>: Monsters at the front of the queue move in to occupy any open beds in your hospital."
    "<br><br>"
    "<u><b>Sicken Phase</b></u>: Any monsters still in the queue have their health reduced by 1.<br><br>"
    "<u><b>Arrival Phase</b></u>: New Monsters arrive at the end of the queue.";

// A wrapped text field at the card's scale whose displayed width is `width`.
void wrapAt(TextField& field, double width) {
    // A field drawn at TEXT_SCALE needs its own width to be the displayed width divided by it. For
    // example, the stats column's (750 − 50 − 21.875) / 2 = 339.0625 becomes about 226.04.
    field.setWordWrap(true);
    field.setWidth(width / TEXT_SCALE);
}

std::string num(double value) {
    return numberToText(value);
}
}  // namespace

InfoCard::InfoCard(scenes::Game* game, const std::shared_ptr<DisplayObject>& clicked, std::function<void()> callback)
    : Popup("", nullptr, DEFAULT_COLOR, true), game(game) {
    // Closing drops the copied view before control goes back to the scene.
    click = [this, callback = std::move(callback)] {
        object.reset();
        callback();
    };

    titleText = std::make_shared<TextField>();
    titleText->setEmbedFonts(true);
    titleText->setAutoSize(TextFieldAutoSize::LEFT);
    titleText->setSelectable(false);
    titleText->setDefaultTextFormat(*Resources::getFormat(false, false));
    titleText->setScaleX(TEXT_SCALE);
    titleText->setScaleY(TEXT_SCALE);
    addChild(titleText);

    statsText = Button::createTextField(false, TEXT_SCALE);
    wrapAt(*statsText, (WIDTH - BORDER - IMAGE_SPACING) / 2);
    addChild(statsText);

    // The description spans the card's full inner width of 700.
    wrapAt(*textField, WIDTH - BORDER);

    if (auto patient = std::dynamic_pointer_cast<GuiPatient>(clicked))
        patientInfo(patient);
    else if (auto room = std::dynamic_pointer_cast<GuiRoom>(clicked))
        roomInfo(room);
    else if (auto strip = std::dynamic_pointer_cast<GuiPhases>(clicked))
        phasesInfo(strip);
    else
        Popup::setText("No information about this object.");

    setDismissText("");

    auto icon = std::make_shared<Sprite>();
    icon->graphics().drawSvg(Resources::getMainMenuIcon("exit"));
    icon->setWidth(CLOSE_SIZE);
    icon->setHeight(CLOSE_SIZE);
    icon->setBlendMode(platform::display::BlendMode::DIFFERENCE);
    icon->setAlpha(CLOSE_ALPHA);
    // Placed after the content so getHeight already covers it: x = 375 − 40 − 20 = 315, and y = −h
    // / 2 + 40 − 20 for a card h high.
    icon->setX(getWidth() / 2 - CLOSE_INSET - icon->width() / 2);
    icon->setY(-getHeight() / 2 + CLOSE_INSET - icon->height() / 2);
    addChild(icon);
    closeIcon = icon;

    updateElementPositions();
}

bool InfoCard::hasDescription() const {
    // The description row exists only while its field holds text; getHeight and the layout both
    // ask this.
    return !textField->text().empty();
}

void InfoCard::resizeObject() {
    // The copy stands at the origin and is not on the card yet: its bounds
    // on the card are its own bounds at its scale. A room's picture is
    // measured without its patients.
    auto measure = [this] {
        // A room view's own getRect leaves out its patient views, so the picture is scaled to the
        // room alone.
        if (auto room = std::dynamic_pointer_cast<GuiRoom>(object)) return room->getRect(room.get());
        return object->getRect(object.get());
    };
    const Rectangle local = measure();
    // The smaller ratio fits both sides into the box. A 140 × 280 picture gets min(1.5625,
    // 0.78125) = 0.78125 and becomes about 109.4 × 218.75.
    const double s = std::min(IMAGE_SIZE / local.height, IMAGE_SIZE / local.width);
    object->setScaleX(s);
    object->setScaleY(s);
    object->setRotation(0);
    // The scaled bounds stand for the copy's bounds on the card; updateElementPositions puts their
    // centre on the image box's centre.
    const Rectangle b(local.x * s, local.y * s, local.width * s, local.height * s);
    objectCenter = Point(b.x + b.width / 2, b.y + b.height / 2);
}

void InfoCard::patientInfo(const std::shared_ptr<GuiPatient>& view) {
    const auto& p = view->getObject();
    // The patient model is cloned, so nothing the card's view does reaches the board's patient.
    object = std::make_shared<GuiPatient>(p->clone(), view->getParent());
    resizeObject();
    addChild(object);

    titleText->setText("Monster");
    std::string stats =
        "Type: " + titledColourName(p->getDiseaseType()) + "\nHealth: " + num(p->getHealth()) + "/9\n\n";
    // A monster moving in gets only that line. Otherwise each forecast that applies is added, and
    // death replaces a cure. A monster that waits and dies unsaved gets "…allow others past him.
    // This monster will die."
    if (p->willMoveIntoRoom()) {
        stats += "This monster will move into the hospital. ";
    } else {
        if (p->willWait()) stats += "This monster will allow others past him. ";
        if (p->getFeeding()) stats += "This monster will gain health from another. ";
        // A monster the paramedics will save is not reported as drained.
        if (p->willBeFedUpon() && !view->willBeSaved) stats += "This monster will be drained of health. ";
        if (p->willDie())
            stats +=
                view->willBeSaved ? "Paramedics will prevent this monster from dying. " : "This monster will die. ";
        else if (p->willBeCured())
            stats += "This monster will be completely cured! ";
    }
    statsText->setText(stats);
    textField->setText(view->getFlavourText());
    updateElementPositions();
    draw();
}

void InfoCard::roomInfo(const std::shared_ptr<GuiRoom>& view) {
    const auto& r = view->getObject();
    // A view without a model gets a copy without one, and the checks below then leave only the
    // no-information description.
    auto copy = std::make_shared<GuiRoom>(r ? r->clone() : nullptr, view->getParent(), view->getGfxNum());
    // Patient views are copied at their places in the room but upright, so the picture shows the
    // occupants.
    for (const auto& child : view->children()) {
        auto pv = std::dynamic_pointer_cast<GuiPatient>(child);
        if (!pv) continue;
        auto patient = std::make_shared<GuiPatient>(pv->getObject()->clone(), pv->getParent());
        patient->setX(pv->x());
        patient->setY(pv->y());
        patient->setRotation(0);
        copy->addChild(patient);
    }
    object = copy;
    resizeObject();
    addChild(object);
    // Set before the type checks; lobbyInfo replaces it with the lobby description.
    textField->setText(view->getFlavourText());

    // typeid demands the exact type, so a subclass of Lobby, Ward or Booster falls to the last
    // branch; a plain Room is the obstruction.
    if (r && typeid(*r) == typeid(gl::rooms::Lobby)) {
        lobbyInfo(view);
    } else if (r && typeid(*r) == typeid(gl::rooms::Ward)) {
        const auto& ward = static_cast<const gl::rooms::Ward&>(*r);
        titleText->setText("Ward");
        statsText->setText("Cure rate: " + num(ward.getEffectiveCureRate()) + "\nCapacity: " +
                           num(ward.getEffectiveCapacity()) + "/3\nVacancies: " + num(ward.getVacancies()));
    } else if (r && typeid(*r) == typeid(gl::rooms::Booster)) {
        const auto& booster = static_cast<const gl::rooms::Booster&>(*r);
        const auto& names = BOOSTER_NAMES[static_cast<std::size_t>(booster.getType())];
        titleText->setText(names.title);
        std::string stats = std::string("Type: ") + names.type;
        if (auto shape = booster.getShape())
            stats += std::string("\nArea: ") + SHAPE_NAMES[static_cast<std::size_t>(*shape)];
        statsText->setText(stats);
    } else if (r && typeid(*r) == typeid(gl::Room)) {
        titleText->setText("Obstruction");
        statsText->setText("You can't build here");
    } else {
        // Title and stats stay empty here; only the description speaks.
        textField->setText("No information about this object.");
    }
    updateElementPositions();
    draw();
}

void InfoCard::lobbyInfo(const std::shared_ptr<GuiRoom>& view) {
    titleText->setText("Lobby");
    const auto& h = view->getParent()->getObject();
    const auto& e = h->getEndCondition();
    std::string stats = "Cured: " + num(h->getCureCount()) + "/" + num(e.getNumPatsToCure()) +
                        "\nDeaths: " + num(h->getDeathCount()) + "/" + num(e.getNumPatsToKill());
    // Once the game is over no turn follows: nothing is foretold.
    const int c = e.gameOver() ? 0 : h->getPredictedCured();
    const int d = e.gameOver() ? 0 : h->getPatientQueue().getPredictedDeaths();
    // A blank line separates the counts from the forecasts only when there is at least one. With c
    // = 2 and d = 1, the card adds "2 monsters will be fully cured this turn." and "1 monster will
    // die this turn."
    if (c > 0 || d > 0) stats += "\n";
    if (c > 1) stats += std::string("\n") + num(c) + " monsters will be fully cured this turn.";
    if (c == 1) stats += std::string("\n") + num(c) + " monster will be fully cured this turn.";
    if (d > 1) stats += std::string("\n") + num(d) + " monsters will die this turn.";
    if (d == 1) stats += std::string("\n") + num(d) + " monster will die this turn.";
    statsText->setText(stats);

    auto* level = dynamic_cast<scenes::LevelScene*>(game);
    const bool skippable = level && level->isSkippable();
    if (e.gameOver()) {
        auto* scene = game;
        // The board's parent decides the buttons. A Game that is not a LevelScene gets Back and
        // New Level whatever the outcome. Otherwise a win gets Continue, and a loss gets Restart
        // Level plus Skip Level when the level allows it.
        auto* parent = dynamic_cast<scenes::Game*>(view->getParent()->parent());
        const bool randomMode = parent && !dynamic_cast<scenes::LevelScene*>(parent);
        if (randomMode) {
            addButton("Back", [scene] { scene->back(); });
            addButton("New Level", [scene] { scene->restart(); });
        } else if (e.gameWon()) {
            addButton("Continue", [scene] { scene->back(); });
        } else {
            addButton("Restart Level", [scene] { scene->restart(); });
            if (skippable) {
                addButton("Skip Level", [scene, level] {
                    // The level is skipped before the scene goes back.
                    level->skip();
                    scene->back();
                });
            }
        }
    }
    textField->setText(game->getLobbyDescription());
    // The card stands in the middle of the screen with room to spare at its
    // edges, its buttons at the end of a level counted from the start so the
    // description keeps its size: a longer one is drawn smaller, and cut at
    // the smallest size.
    const double around = getHeight() - textField->height() + (buttons.empty() ? GAP + BUTTON_HEIGHT : 0);
    // It wraps at the card's width, which it keeps.
    fitText(*textField, std::numeric_limits<double>::infinity(), LOBBY_ROOM - around);
}

void InfoCard::addButton(const std::string& label, std::function<void()> action) {
    // The card closes first, which gives the scene its modal state back, so
    // the scene does not ignore what the button asks.
    auto button = std::make_shared<Button>(BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_SCALE, true, label,
                                           [this, action = std::move(action)] {
                                               eventClick(nullptr);
                                               action();
                                           });
    addChild(button);
    // Kept in buttons, which getHeight and the layout read to reserve and place the row.
    buttons.push_back(button);
}

void InfoCard::phasesInfo(const std::shared_ptr<GuiPhases>& view) {
    // A new strip for the same hospital stands in for the clicked one.
    object = std::make_shared<GuiPhases>(view->getHospital());
    resizeObject();
    addChild(object);
    titleText->setText("Phase Description");
    textField->setHtmlText(PHASES_TEXT);
    updateElementPositions();
    // Applied after this layout, so it takes effect in the constructor's final
    // updateElementPositions. The object moves 250 right, putting the strip's centre at about 9.4
    // instead of the image box's −240.625.
    objectCenter.x -= PHASES_SHIFT;
    draw();
}

double InfoCard::getWidth() {
    // The width is fixed; only the height follows the content.
    return WIDTH;
}

double InfoCard::getHeight() {
    // BORDER is split into half above the title and half below the last row, since
    // updateElementPositions starts the title BORDER / 2 below the top.
    double h = titleText->height() + BORDER + GAP + std::max(IMAGE_SIZE, statsText->height());
    if (hasDescription()) h += textField->height() + GAP;
    if (!buttons.empty()) h += GAP + BUTTON_HEIGHT;
    return h;
}

void InfoCard::updateElementPositions() {
    // Called by the popup part before the card's own fields exist.
    if (!titleText || !statsText) return;
    const double h = getHeight();
    titleText->setX(-titleText->width() / 2);
    titleText->setY(BORDER / 2 - h / 2);
    const double y0 = titleText->y() + titleText->height() + GAP;

    // The image box's centre with the box against the inner left edge: 109.375 − 350 = −240.625.
    const double cx = IMAGE_SIZE / 2 - (WIDTH - BORDER) / 2;
    const double cy = y0 + IMAGE_SIZE / 2;
    if (object) {
        object->setX(cx - objectCenter.x);
        object->setY(cy - objectCenter.y);
    }

    // The stats column starts IMAGE_SPACING to the right of the box, at −109.375.
    statsText->setX(cx + IMAGE_SIZE / 2 + IMAGE_SPACING);
    statsText->setY(y0);

    // The description starts below whichever of the image box and the stats text ends lower.
    const double belowImage = std::max(y0 + IMAGE_SIZE, statsText->y() + statsText->height());
    textField->setX(-(WIDTH - BORDER) / 2);
    textField->setY(belowImage + GAP);

    const double top = hasDescription() ? textField->y() + textField->height() : belowImage;
    // by is the button row's centre line, GAP below the description or the image row.
    const double by = top + GAP + BUTTON_HEIGHT / 2;
    const double n = static_cast<double>(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // The row is centred: two buttons make it 2 × 210 − 10 = 410 wide, with centres at −105
        // and 105.
        buttons[i]->setX(BUTTON_WIDTH / 2 - (n * (BUTTON_WIDTH + GAP) - GAP) / 2 +
                         static_cast<double>(i) * (BUTTON_WIDTH + GAP));
        buttons[i]->setY(by);
    }
}

void InfoCard::draw() {
    graphics().clear();
    const double w = getWidth();
    const double h = getHeight();
    graphics().beginFill(static_cast<std::uint32_t>(bgcol), 1);
    // The background is redrawn at the card's current height and centred on the origin, like the
    // layout.
    graphics().drawRoundRect(-w / 2, -h / 2, w, h, CORNER, CORNER);
    graphics().endFill();
    textField->setVisible(true);
    setCacheAsBitmap(true);
}

}  // namespace velmora::gui
