/*
 * Keeps a stack of live hosts: each one links to the host that was current when it was created,
 * and current() returns the newest.
 */
#include "platform/app/Host.hpp"

namespace platform::app {

namespace {
Host* running = nullptr;
}

Host::Host() : previous_(running) {
    running = this;
}

Host::~Host() {
    if (running == this) running = previous_;
}

Host* Host::current() {
    return running;
}

}  // namespace platform::app
