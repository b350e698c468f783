#include "platform/render/BlendFold.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/render/RasterCache.hpp"

namespace platform::render {

namespace {

// A new transparent image holding `image` painted at (x, y) with `op`.
cairo_surface_t* placed(cairo_surface_t* target, const BlendFold::Image& image, int x, int y, cairo_operator_t op) {
    cairo_t* cr = cairo_create(target);
    cairo_set_operator(cr, op);
    cairo_set_source_surface(cr, image.image, image.x - x, image.y - y);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_destroy(cr);
    return target;
}

cairo_surface_t* blank(int w, int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    return s;
}

}  // namespace

BlendFold::Entry::~Entry() {
    for (cairo_surface_t* s : {base, full, mixed, spare})
        if (s) cairo_surface_destroy(s);
}

BlendFold::~BlendFold() = default;

bool BlendFold::folds(cairo_operator_t op) {
    switch (op) {
        case CAIRO_OPERATOR_MULTIPLY:
        case CAIRO_OPERATOR_SCREEN:
        case CAIRO_OPERATOR_OVERLAY:
        case CAIRO_OPERATOR_DARKEN:
        case CAIRO_OPERATOR_LIGHTEN:
        case CAIRO_OPERATOR_HARD_LIGHT:
        case CAIRO_OPERATOR_DIFFERENCE:
            return true;
        default:
            return false;
    }
}

bool BlendFold::fold(const Image& base, const Image& over, cairo_operator_t op, double alpha, const Box& within,
                     Image& out) {
    if (!base.image || !over.image || !folds(op)) return false;
    // Nothing outside the two images, or outside the group, can show.
    const int x0 = std::max(within.x0, std::min(base.x, over.x));
    const int y0 = std::max(within.y0, std::min(base.y, over.y));
    const int x1 = std::min(within.x1, std::max(base.x + cairo_image_surface_get_width(base.image),
                                                over.x + cairo_image_surface_get_width(over.image)));
    const int y1 = std::min(within.y1, std::max(base.y + cairo_image_surface_get_height(base.image),
                                                over.y + cairo_image_surface_get_height(over.image)));
    if (x1 <= x0 || y1 <= y0) return false;
    const int w = x1 - x0;
    const int h = y1 - y0;
    Key key{base.source, over.source, int(op), over.x - base.x, over.y - base.y, x0 - base.x, y0 - base.y, w, h};
    Entry& e = entries_[key];
    e.used = true;
    if (!e.full) {
        e.base = blank(w, h);
        e.full = blank(w, h);
        if (!e.base || !e.full) return false;
        placed(e.base, base, x0, y0, CAIRO_OPERATOR_OVER);
        placed(placed(e.full, base, x0, y0, CAIRO_OPERATOR_OVER), over, x0, y0, op);
        cairo_surface_flush(e.base);
        cairo_surface_flush(e.full);
    }
    // Cairo hands pixman the alpha in 16 bits, of which it uses the top 8:
    // alphas that share those draw the same.
    const int mask = int(std::clamp(alpha, 0.0, 1.0) * 65535 + 0.5) >> 8;
    if (!e.mixed || e.mixedMask != mask) {
        // Linear in the alpha: base + alpha × (full − base), on premultiplied
        // bytes. Never into an image a kept frame may still paint: into the
        // one before the last once no paint list holds it (a pulse mixes
        // every frame, and a new image each time is an allocation and a
        // clearing of it for nothing), else into a new one. Every byte is
        // written below.
        cairo_surface_t* into = nullptr;
        if (e.spare && cairo_surface_get_reference_count(e.spare) == 1) std::swap(into, e.spare);
        if (e.spare) cairo_surface_destroy(e.spare);
        e.spare = e.mixed;
        e.mixed = into ? into : blank(w, h);
        if (!e.mixed) return false;
        cairo_surface_flush(e.mixed);
        const unsigned t = unsigned((mask * 256 + 127) / 255);
        const std::size_t bytes = std::size_t(h) * std::size_t(cairo_image_surface_get_stride(e.mixed));
        const unsigned char* pb = cairo_image_surface_get_data(e.base);
        const unsigned char* pf = cairo_image_surface_get_data(e.full);
        unsigned char* pm = cairo_image_surface_get_data(e.mixed);
        // Eight bytes at a time, each in a 16-bit lane of its own: the sum
        // stays under 65 536, so no lane spills into the next.
        constexpr std::uint64_t kLanes = 0x00FF00FF00FF00FFull;
        constexpr std::uint64_t kHalf = 0x0080008000800080ull;
        const std::uint64_t keep = 256 - t;
        std::size_t i = 0;
#if defined(__SSE2__)
        // Sixteen at a time where the processor has the lanes for it.
        const __m128i zero = _mm_setzero_si128();
        const __m128i keepLanes = _mm_set1_epi16(short(keep));
        const __m128i takeLanes = _mm_set1_epi16(short(t));
        const __m128i half = _mm_set1_epi16(0x80);
        auto lanes = [&](__m128i b, __m128i f) {
            return _mm_srli_epi16(
                _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(b, keepLanes), _mm_mullo_epi16(f, takeLanes)), half), 8);
        };
        for (; i + 16 <= bytes; i += 16) {
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pb + i));
            const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pf + i));
            const __m128i low = lanes(_mm_unpacklo_epi8(b, zero), _mm_unpacklo_epi8(f, zero));
            const __m128i high = lanes(_mm_unpackhi_epi8(b, zero), _mm_unpackhi_epi8(f, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(pm + i), _mm_packus_epi16(low, high));
        }
#endif
        for (; i + 8 <= bytes; i += 8) {
            std::uint64_t b, f;
            std::memcpy(&b, pb + i, 8);
            std::memcpy(&f, pf + i, 8);
            const std::uint64_t even = (((b & kLanes) * keep + (f & kLanes) * t + kHalf) >> 8) & kLanes;
            const std::uint64_t odd = ((((b >> 8) & kLanes) * keep + ((f >> 8) & kLanes) * t + kHalf) >> 8) & kLanes;
            const std::uint64_t m = even | (odd << 8);
            std::memcpy(pm + i, &m, 8);
        }
        for (; i < bytes; ++i) pm[i] = static_cast<unsigned char>((pb[i] * (256 - t) + pf[i] * t + 128) >> 8);
        cairo_surface_mark_dirty(e.mixed);
        e.mixedMask = mask;
        e.mixedSource = RasterCache::newGeneration();
    }
    out.image = e.mixed;
    out.source = e.mixedSource;
    out.x = x0;
    out.y = y0;
    return true;
}

void BlendFold::endFrame() {
    // A pulse rests at alpha 0 for a few frames, when nothing is folded:
    // what it folds then is kept a while.
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& e = it->second;
        e.idle = e.used ? 0 : e.idle + 1;
        e.used = false;
        it = e.idle > kKeep ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace platform::render
