#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace platform::trace {

// The one trace facility of the program, for the platform and the game
// alike: "File.cpp:LINE: message" lines on standard error, for values that
// were corrected and things that were skipped or refused. It depends on
// nothing, so the headless rules engine uses it too.
//
// Tests capture the lines by installing a sink. Lines may come from a
// background thread (the web worker): the sink is called under a lock, one
// line at a time.
class Trace {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void write(std::string_view file, int line, std::string_view message);
    // An empty sink restores standard error. Returns the previous sink.
    static Sink setSink(Sink sink);
    // The file name without its folders, as trace lines show it.
    static std::string_view fileName(std::string_view path);

    // How a quote is marked: "text", <element>, 'word', or bare.
    enum class QuoteMarks { QUOTES, ELEMENT, WORD, BARE };

    // A piece of outside text (from a file, the command line, the
    // environment, a library's own reason) as every message quotes it: at
    // most `characters` of its characters, control characters (newlines
    // included), the marks that reorder a line (U+200E, U+200F, U+061C,
    // U+202A to U+202E, U+2066 to U+2069) and bytes that are not UTF-8
    // written as \xNN byte by byte, so that a quote can neither drive the
    // terminal nor split or reorder a message; when there is more, "..." and the
    // text's length in characters follow. The cost is one pass over the text
    // and a short result, whatever its size.
    static std::string quote(std::string_view text, QuoteMarks marks = QuoteMarks::QUOTES,
                             std::size_t characters = QUOTED_CHARACTERS);
    // What a quote keeps of a name, value or text, and of a path.
    static constexpr std::size_t QUOTED_CHARACTERS = 40;
    static constexpr std::size_t QUOTED_PATH_CHARACTERS = 256;
    // What a quote keeps of a library's reason (which may itself quote a
    // file or the environment), and of a whole message from elsewhere (an
    // exception's text, built of quotes already).
    static constexpr std::size_t QUOTED_REASON_CHARACTERS = 200;
    static constexpr std::size_t QUOTED_MESSAGE_CHARACTERS = 1000;

    // The characters of a text as a quote counts them: each UTF-8 character
    // one, and each byte that is no UTF-8 one.
    static std::size_t characterCount(std::string_view text);
};

// "text": a value, a name, a text.
inline std::string quote(std::string_view text) {
    return Trace::quote(text);
}
// <name>: an element.
inline std::string quoteElement(std::string_view name) {
    return Trace::quote(name, Trace::QuoteMarks::ELEMENT);
}
// "path": a file or folder, kept longer than other quotes.
inline std::string quotePath(std::string_view path) {
    return Trace::quote(path, Trace::QuoteMarks::QUOTES, Trace::QUOTED_PATH_CHARACTERS);
}
// path: a file as the place a message starts with ("path: line N: ...").
inline std::string placePath(std::string_view path) {
    return Trace::quote(path, Trace::QuoteMarks::BARE, Trace::QUOTED_PATH_CHARACTERS);
}

// A library's or the system's own reason (SDL_GetError(), Mix_GetError(),
// a GError's message, curl's or cairo's text, strerror), bare: printable
// and within its bound, whatever the environment or a file put in it.
inline std::string reason(std::string_view text) {
    return Trace::quote(text, Trace::QuoteMarks::BARE, Trace::QUOTED_REASON_CHARACTERS);
}
// A whole message that comes from elsewhere (an exception's text), bare.
inline std::string message(std::string_view text) {
    return Trace::quote(text, Trace::QuoteMarks::BARE, Trace::QUOTED_MESSAGE_CHARACTERS);
}

}  // namespace platform::trace

#define PLATFORM_TRACE(msg) ::platform::trace::Trace::write(__FILE__, __LINE__, (msg))
