/*
 * Takes the hospital's lifetime token only when given a hospital, so a reference made from null
 * stays expired.
 */
#include "velmora/gl/BoardRef.hpp"

#include "velmora/gl/Hospital.hpp"

namespace velmora::gl {

BoardRef::BoardRef(Hospital* hospital) : hospital_(hospital) {
    if (hospital != nullptr) alive_ = hospital->lifetime();
}

}  // namespace velmora::gl
