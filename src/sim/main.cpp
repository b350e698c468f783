/*
 * Passes the arguments after the program name to sim::run; an escaped exception becomes one error
 * line and status -1.
 */
#include <exception>
#include <iostream>

#include "platform/trace/Trace.hpp"
#include "sim/Sim.hpp"

int main(int argc, char** argv) {
    try {
        return sim::run({argv + 1, argv + argc}, std::cout, std::cerr);
    } catch (const std::exception& e) {
        std::cout << "Error : " << platform::trace::message(e.what()) << '\n';
        return -1;
    }
}
