#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <limits>

#include "gui/GameTestSupport.hpp"
#include "velmora/external/Storage.hpp"
#include "velmora/gui/GuiHospital.hpp"

namespace {

using platform::storage::Value;
using velmora::external::Storage;
using velmora::gui::GuiHospital;

class PhasePeriod : public ::testing::Test {
protected:
    PhasePeriod() {
        // The period is one value for the whole program: start each test
        // from the default and an empty store.
        GuiHospital::setPhasePeriod(GuiHospital::DEFAULT_PHASE_PERIOD);
        std::filesystem::remove(optionsFile());
        game_test::FreshRun::newRunOfStore();
    }
    ~PhasePeriod() override { GuiHospital::setPhasePeriod(GuiHospital::DEFAULT_PHASE_PERIOD); }

    static std::filesystem::path optionsFile() {
        return platform::storage::SharedObject::storeFolder() / "velmora.options.json";
    }
    // The stored record as a new run would read it.
    static Value storedPhaseDuration() {
        game_test::FreshRun::newRunOfStore();
        return Storage::getData("options").get("phaseDuration");
    }
    // Every write replaces the file by a new one: its inode changes.
    static ino_t fileId() {
        struct stat st {};
        return ::stat(optionsFile().c_str(), &st) == 0 ? st.st_ino : 0;
    }

    game_test::FreshRun run;
};

TEST_F(PhasePeriod, NothingStoredGivesTheDefaultAndStoresIt) {
    ASSERT_FALSE(std::filesystem::exists(optionsFile()));
    EXPECT_DOUBLE_EQ(GuiHospital::getPhasePeriod(), 0.3);
    EXPECT_EQ(storedPhaseDuration(), Value::record({{"period", 0.3}}));
}

TEST_F(PhasePeriod, SetPeriodReadsBackAsStored) {
    GuiHospital::setPhasePeriod(1.05);
    EXPECT_DOUBLE_EQ(GuiHospital::getPhasePeriod(), 1.05);
    EXPECT_EQ(storedPhaseDuration(), Value::record({{"period", 1.05}}));
    // A new run reads it from the store.
    EXPECT_DOUBLE_EQ(GuiHospital::getPhasePeriod(), 1.05);
    for (double period : {0.1, 0.55, 1.0, 10.0}) {
        GuiHospital::setPhasePeriod(period);
        game_test::FreshRun::newRunOfStore();
        EXPECT_DOUBLE_EQ(GuiHospital::getPhasePeriod(), period);
    }
}

TEST_F(PhasePeriod, BadStoredPeriodsReadAsTheDefaultAndAreWrittenBackOnce) {
    const double inf = std::numeric_limits<double>::infinity();
    const Value cases[] = {
        Value::record(),                            // no period
        Value::record({{"period", Value()}}),       // null
        Value::record({{"period", "fast"}}),        // text
        Value::record({{"period", 0}}),             // a phase on every frame
        Value::record({{"period", 0.0}}),           //
        Value::record({{"period", -1.5}}),          // races
        Value::record({{"period", 10.5}}),          // freezes
        Value::record({{"period", 1e300}}),         //
        Value::record({{"period", inf}}),           //
        Value::record({{"period", std::nan("")}}),  //
        Value("0.5"),                               // not a record at all
    };
    for (const Value& bad : cases) {
        GuiHospital::setPhasePeriod(0.7);
        Storage::getData("options").set("phaseDuration", bad);
        Storage::flushData("options");
        game_test::FreshRun::newRunOfStore();
        game_test::TraceRecorder trace;
        EXPECT_DOUBLE_EQ(GuiHospital::getPhasePeriod(), 0.3) << Storage::objectToString(bad);
        EXPECT_TRUE(trace.contains("GuiHospital.cpp:")) << Storage::objectToString(bad);
        EXPECT_EQ(trace.lines.size(), 1u);
        const ino_t written = fileId();
        EXPECT_DOUBLE_EQ(GuiHospital::getPhasePeriod(), 0.3);
        EXPECT_EQ(fileId(), written) << "written back once only";
        EXPECT_EQ(trace.lines.size(), 1u);
        EXPECT_EQ(storedPhaseDuration(), Value::record({{"period", 0.3}})) << Storage::objectToString(bad);
    }
}

TEST_F(PhasePeriod, ReadingEveryFrameWritesTheRecordAtMostOnce) {
    int writes = 0;
    ino_t last = fileId();
    for (int frame = 0; frame < 300; ++frame) {
        EXPECT_DOUBLE_EQ(GuiHospital::getPhasePeriod(), 0.3);
        run.frames(1);
        if (fileId() != last) {
            ++writes;
            last = fileId();
        }
    }
    EXPECT_EQ(writes, 1);

    // With a stored value, none at all; a change elsewhere in the record
    // in memory is read at once.
    writes = 0;
    for (int frame = 0; frame < 300; ++frame) {
        if (frame == 150) Storage::getData("options").set("phaseDuration", Value::record({{"period", 0.9}}));
        EXPECT_DOUBLE_EQ(GuiHospital::getPhasePeriod(), frame < 150 ? 0.3 : 0.9);
        run.frames(1);
        if (fileId() != last) {
            ++writes;
            last = fileId();
        }
    }
    EXPECT_EQ(writes, 0);
}

}  // namespace
