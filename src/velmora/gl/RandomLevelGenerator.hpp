#pragma once

#include <string>
#include <vector>

#include "velmora/gl/DiseaseType.hpp"
#include "velmora/gl/PatientGenerator.hpp"

namespace velmora::gl {

class Hospital;
class Tableau;

// What the random level generator drew, in draw order, so that tools and
// tests can show a level without reading it back out of the model.
struct RandomLevel {
    struct Cell {
        int x = 0;
        int y = 0;
    };
    // One arrival section as handed to the patient generator: its length in
    // turns, the patient weights of the picked colours, the arrival rate.
    struct Section {
        int duration = 0;
        ColourWeights weights;
        int rate = 0;
    };

    std::vector<DiseaseType> picks;
    int killNumber = 0;
    // Every drawn cell, a cell drawn twice listed twice and the lobby's cell
    // included (the model drops that one).
    std::vector<Cell> obstructions;
    std::string description;
    double startRate = 0;
    // The last section is the closing one (0 turns, rate 2).
    std::vector<Section> sections;
    // Values taken from the hospital's generator.
    int draws = 0;
};

// Fills a fresh hospital and its hand for random mode: colours, kill number,
// obstructions, the hand's generator and starting hand, the description and
// the patient generator with its sections. Every draw comes from the
// hospital's own generator in a fixed order, so the level follows from the
// hospital's seed alone. Call after the hand exists and before
// Hospital::init.
RandomLevel generateRandomLevel(Hospital& hospital, Tableau& tableau);

// The colour's word in level descriptions ("orange" for BROWN).
std::string randomLevelColourName(DiseaseType colour);

}  // namespace velmora::gl
