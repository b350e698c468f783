/*
 * Checks the trace helpers that turn outside text into a printable, bounded excerpt for messages.
 * A table of cases pairs each call's output with the exact string expected, and one loop compares
 * them under a scoped trace naming the case. The cases probe each helper's cut-off: 40 characters
 * for quoted text and elements, 256 for paths and places, 200 for reasons and 1000 for whole
 * messages. They also check the hex escaping of control bytes and direction marks, and that UTF-8
 * is kept and counted by character rather than by byte.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/trace/Trace.hpp"

namespace {

using platform::trace::Trace;
using Marks = Trace::QuoteMarks;

// Joins n copies of s and gives an empty string when n is 0; the expected strings of escaped bytes
// and multi-byte characters are built with it.
std::string repeat(const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
}

// Every message quotes outside text the one way: printable, a few dozen
// characters, then its length, whatever the text holds and however long.
TEST(TraceQuote, OutsideTextIsQuotedPrintableAndShortWithItsLength) {
    // Three million bytes that are not text on their own. The expected output escapes each one as
    // four characters, keeps only 40 of them and reports the full count, so the excerpt stays
    // short however big the input is.
    const std::string stray(3'000'000, '\x80');
    struct Case {
        const char* name;
        std::string quoted;
        std::string expected;
    };
    // Each case is worked out while the array is built, so a call that throws fails the whole test
    // before the loop can name a case. One past the bound, 41 characters keep 40, add "..." and
    // then "(41 characters)".
    const Case cases[] = {
        {"a plain word", Trace::quote("Wards"), "\"Wards\""},
        {"at the bound", Trace::quote(std::string(40, 'W')), "\"" + std::string(40, 'W') + "\""},
        {"one past it", Trace::quote(std::string(41, 'W')), "\"" + std::string(40, 'W') + "...\" (41 characters)"},
        {"stray bytes", Trace::quote(stray), "\"" + repeat("\\x80", 40) + "...\" (3000000 characters)"},
        {"a newline", Trace::quote("a\nb"), "\"a\\x0Ab\""},
        {"an escape", Trace::quote("\x1B[2J"), "\"\\x1B[2J\""},
        {"a C1 control", Trace::quote("a\xC2\x85"), "\"a\\xC2\\x85\""},
        {"UTF-8 kept", Trace::quote("caf\xC3\xA9"), "\"caf\xC3\xA9\""},
        {"UTF-8 counted by character", Trace::quote(repeat("\xC3\xA9", 41)),
         "\"" + repeat("\xC3\xA9", 40) + "...\" (41 characters)"},
        {"an element", platform::trace::quoteElement("levels"), "<levels>"},
        {"a long element", platform::trace::quoteElement(stray),
         "<" + repeat("\\x80", 40) + "...> (3000000 characters)"},
        {"a word", Trace::quote("bulid", Marks::WORD), "'bulid'"},
        {"a path", platform::trace::quotePath(std::string(256, 'p')), "\"" + std::string(256, 'p') + "\""},
        {"a long path", platform::trace::quotePath(std::string(300, 'p')),
         "\"" + std::string(256, 'p') + "...\" (300 characters)"},
        {"a place", platform::trace::placePath("levels/a.xml"), "levels/a.xml"},
        {"a long place", platform::trace::placePath(std::string(257, 'p')),
         std::string(256, 'p') + "... (257 characters)"},
        {"nothing", Trace::quote(""), "\"\""},
        // The marks that turn the rest of a line round, or hide where it
        // turns, each at both ends of its range and one past it.
        {"right-to-left override", Trace::quote("x\u202Edcba"), "\"x\\xE2\\x80\\xAEdcba\""},
        {"left-to-right embedding", Trace::quote("\u202A"), "\"\\xE2\\x80\\xAA\""},
        {"before the embeddings", Trace::quote("\u2029"), "\"\u2029\""},
        {"after the overrides", Trace::quote("\u202F"), "\"\u202F\""},
        {"left-to-right mark", Trace::quote("\u200E"), "\"\\xE2\\x80\\x8E\""},
        {"right-to-left mark", Trace::quote("\u200F"), "\"\\xE2\\x80\\x8F\""},
        {"before the marks", Trace::quote("\u200D"), "\"\u200D\""},
        {"Arabic letter mark", Trace::quote("\u061C"), "\"\\xD8\\x9C\""},
        {"the isolates", Trace::quote("\u2066\u2069"), "\"\\xE2\\x81\\xA6\\xE2\\x81\\xA9\""},
        {"after the isolates", Trace::quote("\u206A"), "\"\u206A\""},
        {"a library's reason", platform::trace::reason("Audio target 'x\x1B[31mRED\x07' not available"),
         "Audio target 'x\\x1B[31mRED\\x07' not available"},
        {"a long reason", platform::trace::reason(std::string(201, 'r')),
         std::string(200, 'r') + "... (201 characters)"},
        {"a whole message from elsewhere", platform::trace::message(std::string(1001, 'm')),
         std::string(1000, 'm') + "... (1001 characters)"},
    };
    // The case name is attached to any failure, since every expectation comes from the one line
    // below.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.quoted, c.expected);
    }
}

}  // namespace
