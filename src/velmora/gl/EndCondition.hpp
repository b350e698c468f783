#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "velmora/Enum.hpp"

namespace velmora::gl {

class Hospital;

// Every hospital is won by curing; FILLGRID exists but nothing selects it.
enum class WinCondition { CUREPATIENTS, FILLGRID };
enum class LoseCondition { KILLPATIENTS };

// The win and lose rules of one game, read against the hospital's counters.
class EndCondition {
public:
    // A number that is absent or -1 leaves its field at 0.
    EndCondition(Hospital* hospital, WinCondition win, LoseCondition lose,
                 std::optional<int> numPatientsToCure = std::nullopt,
                 std::optional<int> numPatientsToKill = std::nullopt);

    bool winCheck() const;
    bool loseCheck() const;
    void increaseNumPatsToKill(int n) { numPatientsToKill += n; }
    void decreaseNumPatsToKill(int n) { numPatientsToKill -= n; }
    void setForceWin(bool value) { forceWin = value; }
    void setNumPatsToCure(int n) { numPatientsToCure = n; }
    int getNumPatsToCure() const { return numPatientsToCure; }
    void setNumPatsToKill(int n) { numPatientsToKill = n; }
    int getNumPatsToKill() const { return numPatientsToKill; }
    // When both rules hold at once the game counts as won.
    bool gameOver() const { return winCheck() || loseCheck(); }
    bool gameWon() const { return winCheck(); }

    WinCondition getWinCondition() const { return winCondition; }
    LoseCondition getLoseCondition() const { return loseCondition; }
    bool getForceWin() const { return forceWin; }

private:
    Hospital* hospital;
    WinCondition winCondition;
    LoseCondition loseCondition;
    int numPatientsToCure = 0;
    int numPatientsToKill = 0;
    bool forceWin = false;
};

}  // namespace velmora::gl

namespace velmora {
template <>
struct EnumNames<gl::WinCondition> {
    static constexpr std::array<std::string_view, 2> names{"CUREPATIENTS", "FILLGRID"};
};
template <>
struct EnumNames<gl::LoseCondition> {
    static constexpr std::array<std::string_view, 1> names{"KILLPATIENTS"};
};
}  // namespace velmora
