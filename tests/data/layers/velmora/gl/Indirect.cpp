// A rules source that draws through a helper of its own: the include check
// must follow the helper and refuse the window library behind it.
#include "velmora/Helper.hpp"
