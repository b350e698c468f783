/*
 * Turns a LevelSet that has already been read into the problems that stop the map from being
 * built. An empty set returns one whole-file problem at once. Otherwise, files listed more than
 * once are reported first, then icons that leave their island's screen, island by island. Each
 * check appends to the shared problems vector; number() and at() format every position the
 * messages quote.
 */
#include "velmora/gl/levels/LevelSetCheck.hpp"

#include <algorithm>
#include <map>
#include <sstream>

namespace velmora::gl::levels {

namespace {

// Default stream formatting with six significant digits: 12.0 prints as 12, and 1234567 prints as
// 1.23457e+06.
std::string number(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

void checkScreens(const LevelSet& set, std::vector<SourceProblem>& problems) {
    for (int s = 0; s < set.numSets(); ++s) {
        const auto& island = set.islands[static_cast<std::size_t>(s)];
        const std::string screen =
            " reaches outside island " + std::to_string(s) + "'s screen (x -600 to 600, y -450 to 450)";
        // An island's problems are gathered apart, buttons before arrows. The stable sort below
        // interleaves them by line and keeps equal lines in this order.
        std::vector<SourceProblem> found;
        for (const auto& button : island.buttons) {
            // Optionals use their smaller side of 56, so an optional may sit 7 units nearer an
            // edge than a node.
            const double side = button.optional ? LevelSetCheck::OPTIONAL_ICON : LevelSetCheck::ICON;
            if (LevelSetCheck::insideScreen(button.position.x, button.position.y, side)) continue;
            found.push_back(
                {button.line, button.optional ? "optional" : "node",
                 quotePath(button.file) + " at " + LevelSetCheck::at(button.position.x, button.position.y) + screen});
        }
        for (const auto& placed : island.arrows) {
            const auto& arrow = placed.arrow;
            if (LevelSetCheck::insideScreen(arrow.x, arrow.y, LevelSetCheck::ICON)) continue;
            found.push_back({placed.line, "arrow", "the arrow at " + LevelSetCheck::at(arrow.x, arrow.y) + screen});
        }
        // The structure's own order.
        std::stable_sort(found.begin(), found.end(),
                         [](const SourceProblem& a, const SourceProblem& b) { return a.line < b.line; });
        problems.insert(problems.end(), found.begin(), found.end());
    }
}

void checkNamedOnce(const LevelSet& set, std::vector<SourceProblem>& problems) {
    std::map<std::string, int> seen;
    for (const auto& entry : set.entries) {
        if (entry.file.empty()) continue;  // nothing to open: the reader refuses it when it is placed
        const auto [first, isNew] = seen.emplace(entry.file, entry.line);
        if (isNew) continue;
        problems.push_back(
            {entry.line, entry.puzzle ? "puzzles" : "levels",
             quotePath(entry.file) + " is listed twice (first on line " + std::to_string(first->second) + ")"});
    }
}

}  // namespace

std::string LevelSetCheck::at(double x, double y) {
    return std::string("(") + number(x) + ", " + number(y) + ")";
}

// The bounds are inclusive: with side 70, a node at x = 565 reaches exactly 600 and is inside,
// while one at 570 reaches 605 and is outside.
bool LevelSetCheck::insideScreen(double x, double y, double side) {
    // Written so that NaN is outside too.
    return x - side / 2 >= -HALF_WIDTH && x + side / 2 <= HALF_WIDTH && y - side / 2 >= -HALF_HEIGHT &&
           y + side / 2 <= HALF_HEIGHT;
}

std::vector<SourceProblem> LevelSetCheck::problems(const LevelSet& set) {
    std::vector<SourceProblem> problems;
    if (set.numSets() == 0) {
        problems.push_back({0, "", "holds no island (no \"levelset\" element)"});
        return problems;
    }
    checkNamedOnce(set, problems);
    checkScreens(set, problems);
    return problems;
}

}  // namespace velmora::gl::levels
