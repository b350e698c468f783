#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "velmora/gl/Callback.hpp"

namespace {

using velmora::gl::Callback;
using velmora::gl::CallbackConnection;

// Stands in for a model object with one notification.
struct Model {
    Callback<int> changed;
};

// Stands in for a view: it counts the calls it receives for as long as it
// lives, through a connection that ends with it.
struct View {
    explicit View(Model& model, std::shared_ptr<int> calls) : calls(std::move(calls)) {
        connection = model.changed.connect([counter = this->calls](int) { ++*counter; });
    }
    std::shared_ptr<int> calls;
    CallbackConnection connection;
};

TEST(CallbackTest, DiscardedViewIsNeverCalledAgain) {
    Model model;
    auto calls = std::make_shared<int>(0);
    auto view = std::make_unique<View>(model, calls);
    model.changed(1);
    EXPECT_EQ(*calls, 1);
    view.reset();
    model.changed(2);
    model.changed(3);
    EXPECT_EQ(*calls, 1);
}

TEST(CallbackTest, EndingAnOlderViewLeavesTheNewerHandlerInPlace) {
    Model model;
    auto first = std::make_shared<int>(0);
    auto second = std::make_shared<int>(0);
    auto oldView = std::make_unique<View>(model, first);
    auto newView = std::make_unique<View>(model, second);
    EXPECT_FALSE(oldView->connection.connected());
    EXPECT_TRUE(newView->connection.connected());
    oldView.reset();
    model.changed(7);
    EXPECT_EQ(*first, 0);
    EXPECT_EQ(*second, 1);
}

TEST(CallbackTest, PlainAssignmentSupersedesAConnection) {
    Model model;
    int direct = 0;
    auto calls = std::make_shared<int>(0);
    auto view = std::make_unique<View>(model, calls);
    model.changed = [&direct](int) { ++direct; };
    view.reset();  // must not remove the handler assigned since
    model.changed(1);
    EXPECT_EQ(direct, 1);
    EXPECT_EQ(*calls, 0);
}

TEST(CallbackTest, ResetPutsTheDefaultBackAndIsIdempotent) {
    Model model;
    int calls = 0;
    auto connection = model.changed.connect([&calls](int) { ++calls; });
    EXPECT_TRUE(connection.connected());
    connection.reset();
    connection.reset();
    EXPECT_FALSE(connection.connected());
    model.changed(1);
    EXPECT_EQ(calls, 0);
    CallbackConnection none;
    EXPECT_FALSE(none.connected());
    none.reset();
}

TEST(CallbackTest, ConnectionMayOutliveTheModel) {
    CallbackConnection connection;
    {
        Model model;
        connection = model.changed.connect([](int) {});
        EXPECT_TRUE(connection.connected());
    }
    EXPECT_FALSE(connection.connected());
    connection.reset();  // no model to touch: nothing happens
}

TEST(CallbackTest, MovedConnectionKeepsTheHandlerAndEndsIt) {
    Model model;
    int calls = 0;
    std::optional<CallbackConnection> held;
    {
        auto connection = model.changed.connect([&calls](int) { ++calls; });
        held.emplace(std::move(connection));
        EXPECT_FALSE(connection.connected());
    }
    model.changed(1);
    EXPECT_EQ(calls, 1);
    CallbackConnection other = model.changed.connect([&calls](int) { calls += 10; });
    // Assigning over a connection ends the handler it held first; here that
    // handler was already replaced, so the new one stays.
    *held = std::move(other);
    model.changed(1);
    EXPECT_EQ(calls, 11);
    held.reset();
    model.changed(1);
    EXPECT_EQ(calls, 11);
}

TEST(CallbackTest, CopyTakesTheHandlerButNotTheConnection) {
    Model model;
    int calls = 0;
    auto connection = model.changed.connect([&calls](int) { ++calls; });
    Model copy = model;  // a model clone
    connection.reset();
    model.changed(1);
    copy.changed(1);
    EXPECT_EQ(calls, 1);
}

TEST(CallbackTest, HandlerMayEndItsOwnConnectionWhileRunning) {
    Model model;
    std::vector<int> seen;
    auto view = std::make_unique<CallbackConnection>();
    // The captured vector is what a freed handler would lose.
    *view = model.changed.connect([&view, &seen, big = std::vector<int>(64, 5)](int value) {
        view.reset();  // the view is discarded inside its own notification
        seen.push_back(value + big[63]);
    });
    model.changed(1);
    model.changed(2);
    EXPECT_EQ(seen, std::vector<int>{6});
}

TEST(CallbackTest, HandlerMayDestroyTheModelWhileRunning) {
    auto model = std::make_unique<Model>();
    int calls = 0;
    model->changed = [&model, &calls](int) {
        model.reset();
        ++calls;
    };
    (*model).changed(1);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(model, nullptr);
}

TEST(CallbackTest, EmptyFunctionRestoresTheDefault) {
    Model model;
    auto connection = model.changed.connect(nullptr);
    model.changed(1);  // the default: nothing, no throw
    EXPECT_TRUE(connection.connected());
}

}  // namespace
