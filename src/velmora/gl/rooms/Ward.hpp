#pragma once

#include <memory>
#include <string>

#include "velmora/gl/Callback.hpp"
#include "velmora/gl/DiseaseType.hpp"
#include "velmora/gl/Patient.hpp"
#include "velmora/gl/Room.hpp"

namespace velmora::gl::rooms {

// A room that treats patients of one colour: admits them up to its beds and
// heals them by its cure rate each HEAL phase.
class Ward : public Room {
public:
    explicit Ward(DiseaseType cures);

    std::shared_ptr<Room> clone() const override;
    void removed() override;
    void placed(Hospital& hospital, int x, int y) override;
    // The heal of the HEAL phase; the ward must be on the grid.
    void update() override;
    std::string toString() const override;

    virtual void setDefaultValues();
    virtual int getNumPatients() const { return static_cast<int>(patients.size()); }
    // Most recently admitted first. Read-only: patients come and go only
    // through addPatient, the heal and the hospital's moves.
    virtual const PatientList& getPatients() const { return patients; }
    virtual int getVacancies() const;
    virtual int getPredictedVacancies() const;
    virtual int getEffectiveCapacity() const;
    virtual int getEffectiveCureRate() const;
    // Checks neither colour nor beds: callers do.
    virtual void addPatient(const std::shared_ptr<Patient>& patient);
    virtual DiseaseType getDiseaseType() const { return cures; }
    virtual bool canCure(DiseaseType type) const { return type == cures; }
    virtual void increaseCapacity(int n) { capacity += n; }
    // On the grid, sends the most recently admitted patients away until the
    // beds suffice again.
    virtual void decreaseCapacity(int n);
    virtual void increaseCureRate(int n) { cureRate += n; }
    // Keeps the cure rate at 1 or more.
    virtual void decreaseCureRate(int n);

    // A ward of a uniform colour: one step of the generator.
    static std::shared_ptr<Ward> createRandom(Random& random);

    int getCureRate() const { return cureRate; }
    int getCureRateMultiplier() const { return cureRateMultiplier; }
    int getCapacity() const { return capacity; }
    int getMaxCureRate() const { return maxCureRate; }
    int getMaxCapacity() const { return maxCapacity; }

    // Fired after each heal, also when nobody was cured.
    Callback<> afterCuring;

private:
    DiseaseType cures;
    int cureRate = 2;
    int cureRateMultiplier = 1;
    int capacity = 1;
    int maxCureRate = 8;
    int maxCapacity = 3;
    // Most recently admitted first.
    PatientList patients;
};

}  // namespace velmora::gl::rooms
