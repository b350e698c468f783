#pragma once

// Headless: the include check lets it be.
#include <string>

#include "platform/trace/Trace.hpp"
