#include "sim/Sim.hpp"

#include <charconv>
#include <map>
#include <functional>
#include <ostream>

#include "velmora/gl/Random.hpp"

namespace sim {
namespace {

using Command = std::function<int(const std::vector<std::string>&, std::ostream&, std::ostream&)>;

int usage(std::ostream& err) {
    err << "usage: quillory-sim rng TEXT N\n";
    return 2;
}

bool parseInt(const std::string& text, long long& value) {
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// The generator's state after seeding from TEXT, then its first N values.
int rng(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    long long n = 0;
    if (args.size() != 2 || !parseInt(args[1], n) || n < 0) return usage(err);
    auto random = velmora::gl::Random::fromText(args[0]);
    out << random.getSeed() << '\n';
    for (long long i = 0; i < n; ++i) out << random.getRandInt() << '\n';
    return 0;
}

const std::map<std::string, Command>& commands() {
    static const std::map<std::string, Command> table{{"rng", rng}};
    return table;
}

}  // namespace

int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.empty()) return usage(err);
    auto it = commands().find(args[0]);
    if (it == commands().end()) return usage(err);
    return it->second({args.begin() + 1, args.end()}, out, err);
}

}  // namespace sim
