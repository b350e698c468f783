/*
 * Merges formats field by field: any field present in `over`, even bold set to false, replaces
 * this format's value, and absent ones are kept.
 */
#include "platform/display/TextFormat.hpp"

namespace platform::display {

TextFormat TextFormat::merged(const TextFormat& over) const {
    TextFormat r = *this;
    if (over.font) r.font = over.font;
    if (over.size) r.size = over.size;
    if (over.color) r.color = over.color;
    if (over.bold) r.bold = over.bold;
    if (over.italic) r.italic = over.italic;
    if (over.underline) r.underline = over.underline;
    return r;
}

}  // namespace platform::display
