/*
 * Keeps one state below MAX that every draw advances exactly once, and seeds it in one of three
 * ways: a text through its MD5 digest and a times-33 hash, a number folded into range, or the time
 * from a clock that all instances share and tests can replace.
 */
#include "velmora/gl/Random.hpp"

#include <md5.h>

#include <chrono>
#include <climits>
#include <utility>

namespace velmora::gl {
namespace {

double systemMillis() {
    using namespace std::chrono;
    return static_cast<double>(duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count());
}

Random::Clock& clockRef() {
    static Random::Clock c = systemMillis;
    return c;
}

}  // namespace

Random::Clock Random::setClock(Clock clock) {
    // An empty clock brings back the system clock; the old one is returned so a test can put it
    // back.
    if (!clock) clock = systemMillis;
    return std::exchange(clockRef(), std::move(clock));
}

std::int64_t Random::normalise(std::int64_t v) {
    // E.g. MAX + 5 gives 5 and -3 gives 3, while 0 stays 0.
    if (v >= 1 && v < MAX) return v;
    // |v| mod MAX without overflowing on INT64_MIN.
    std::int64_t r = v % MAX;
    return r < 0 ? -r : r;
}

Random::Random(std::optional<std::int64_t> longSeed, std::optional<std::int32_t> intSeed,
               std::optional<std::string> textSeed) {
    if (textSeed) {
        seed_ = seedFromString(*textSeed);
    } else if (intSeed) {
        seed_ = normalise(*intSeed);
    } else if (longSeed && *longSeed != 0) {
        seed_ = normalise(*longSeed);
    } else {
        // Seconds rounded half up, then two steps thrown away.
        seed_ = normalise(static_cast<std::int64_t>(std::floor(clockRef()() / 1000.0 + 0.5)));
        step();
        step();
    }
}

std::string Random::md5Hex(std::string_view text) {
    char out[MD5_DIGEST_STRING_LENGTH];
    MD5Data(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), out);
    // The buffer ends in a terminator; only the 32 hex characters are kept.
    return std::string(out, 32);
}

std::int64_t Random::seedFromString(std::string_view text) {
    const std::string digest = md5Hex(text);
    std::int32_t hash = 5381;
    for (char c : digest) {
        // The multiplication wraps like a 32-bit integer; the addition
        // saturates at INT32_MIN when it would pass INT32_MAX.
        const auto times33 = static_cast<std::int32_t>(static_cast<std::uint32_t>(hash) * 33u);
        const std::int64_t sum = static_cast<std::int64_t>(times33) + static_cast<unsigned char>(c);
        hash = sum > INT32_MAX ? INT32_MIN : static_cast<std::int32_t>(sum);
    }
    std::int64_t state = static_cast<std::int64_t>(hash);
    // Widened to 64 bits first, so negating INT32_MIN cannot overflow; it then folds to 1 under
    // MAX.
    if (state < 0) state = -state;
    state %= MAX;
    return state == 0 ? 1 : state;
}

void Random::step() {
    // The state stays below MAX, so the product fits in 64 bits; from seed 1 the first step gives
    // 16807.
    seed_ = (seed_ * 16807) % MAX;
    if (seed_ == 0) seed_ = 1;
}

std::int64_t Random::getRand() {
    step();
    return seed_;
}

std::int32_t Random::getRandInt() {
    step();
    return static_cast<std::int32_t>(seed_);
}

double Random::getFloat() {
    step();
    // After a step the state is 1 .. MAX - 1, so the result lies strictly between 0 and 1.
    return static_cast<double>(seed_) / static_cast<double>(MAX);
}

std::string Random::getRandomString(std::string_view alphabet, int length) {
    std::string out;
    if (length <= 0) return out;
    out.reserve(static_cast<std::size_t>(length));
    for (int i = 0; i < length; ++i) {
        // Drawn before the alphabet check, so an empty alphabet still takes one step per character
        // and returns "".
        const double f = getFloat();
        if (!alphabet.empty()) out.push_back(alphabet[pick(f, alphabet.size())]);
    }
    return out;
}

}  // namespace velmora::gl
