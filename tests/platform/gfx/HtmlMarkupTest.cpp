/*
 * Checks the HTML-to-markup converter against fixed pairs of input and expected output, and checks
 * that each output passes HtmlMarkup::valid. One parameterised test runs two tables. The first is
 * the supported subset: bold, italic, underline, font colour, line breaks, paragraphs and
 * entities. The second is hostile input: stray angle brackets, unknown tags, crossed tags, false
 * entities and attributes that try to inject markup. Separate tests cover plain-text escaping,
 * bytes that are not UTF-8, and the validator itself.
 */
#include <gtest/gtest.h>

#include "platform/text/HtmlMarkup.hpp"

using platform::text::HtmlMarkup;

namespace {

struct Case {
    const char* html;
    const char* markup;
};

class HtmlMarkupCases : public ::testing::TestWithParam<Case> {};

// Each case checks both the exact string and its validity, so an output that matches but is
// malformed, or is valid but different, still fails.
TEST_P(HtmlMarkupCases, ConvertsToWellFormedMarkup) {
    std::string markup = HtmlMarkup::fromHtml(GetParam().html);
    EXPECT_EQ(markup, GetParam().markup);
    EXPECT_TRUE(HtmlMarkup::valid(markup));
}

// Here font colours become span foregrounds with the hex lower-cased, br in any case or form
// becomes a newline, and paragraphs are separated by a newline with none at the end. Numeric
// entities, decimal or hex, decode to UTF-8, while the five markup entities stay escaped. Zero, a
// surrogate and an out-of-range number all come out as the same three-byte sequence.
INSTANTIATE_TEST_SUITE_P(
    Subset, HtmlMarkupCases,
    ::testing::Values(Case{"<u><b>Action Phase</b></u>: rooms act", "<u><b>Action Phase</b></u>: rooms act"},
                      Case{"<I>slanted</I>", "<i>slanted</i>"},
                      Case{"<font color=\"#FF0000\">red</font> rest", "<span foreground=\"#ff0000\">red</span> rest"},
                      Case{"<font color='#0a0'>g</font>", "<span foreground=\"#0a0\">g</span>"},
                      Case{"one<br>two<br/>three<BR />", "one\ntwo\nthree\n"},
                      Case{"<p>first</p><p>second</p>", "first\nsecond"},
                      Case{"before<p align=\"left\">para</p>", "before\npara"}, Case{"a\r\nb\rc\nd", "a\nb\nc\nd"},
                      Case{"&lt;&gt;&amp;&quot;&apos;&#65;&#x42;&#X43;", "&lt;&gt;&amp;&quot;&apos;ABC"},
                      Case{"&#233;t&#xE9;", "\xC3\xA9t\xC3\xA9"},
                      Case{"&#0;&#xD800;&#99999999999;", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}));

// Crossed tags are repaired by closing the inner tag early and reopening it afterwards, as the b/u
// case expects. A colour that holds quotes, or any face attribute, leaves a span with no
// attributes.
INSTANTIATE_TEST_SUITE_P(Hostile, HtmlMarkupCases,
                         ::testing::Values(
                             // Text that looks like markup stays text.
                             Case{"a < b and c > d", "a &lt; b and c &gt; d"}, Case{"1<2", "1&lt;2"},
                             Case{"trailing <", "trailing &lt;"}, Case{"<3 you", "&lt;3 you"},
                             // Tags outside the subset are dropped, their content kept.
                             Case{"<span weight=\"heavy\">x</span><script>y</script>", "xy"},
                             Case{"<a href=\"http://example.org\">link</a>", "link"},
                             // Unclosed, stray and crossed tags still nest properly.
                             Case{"<b>never closed", "<b>never closed</b>"}, Case{"</b>stray close", "stray close"},
                             Case{"<b><u>x</b>y</u>", "<b><u>x</u></b><u>y</u>"},
                             // Entities that are not entities are text.
                             Case{"AT&T &foo; &#xZZ; &", "AT&amp;T &amp;foo; &amp;#xZZ; &amp;"},
                             // An attribute cannot smuggle markup in.
                             Case{"<font color='\"><b>'>x</font>", "<span>x</span>"},
                             Case{"<font color=\"red\" face=\"Evil\">x</font>", "<span>x</span>"},
                             // Entities decode to text, never to markup.
                             Case{"&lt;b&gt;not bold&lt;/b&gt;", "&lt;b&gt;not bold&lt;/b&gt;"}));

TEST(HtmlMarkup, PlainTextIsEscapedAndBreaksLines) {
    EXPECT_EQ(HtmlMarkup::fromPlain("<b>x</b> & 'y'\r\n\"z\""),
              "&lt;b&gt;x&lt;/b&gt; &amp; &apos;y&apos;\n&quot;z&quot;");
    EXPECT_TRUE(HtmlMarkup::valid(HtmlMarkup::fromPlain("<<<&&&>>>")));
}

TEST(HtmlMarkup, BytesThatAreNotUtf8NeverBlankTheText) {
    // The bytes 0xFF and 0xFE never occur in UTF-8. The test requires that the valid text around
    // them survives and that the result stays valid, without fixing what replaces them.
    std::string bad = std::string("ok \xFF\xFE end");
    std::string markup = HtmlMarkup::fromHtml(bad);
    EXPECT_TRUE(HtmlMarkup::valid(markup));
    EXPECT_NE(markup.find("ok "), std::string::npos);
    EXPECT_NE(markup.find(" end"), std::string::npos);
    EXPECT_TRUE(HtmlMarkup::valid(HtmlMarkup::fromPlain(bad)));
}

TEST(HtmlMarkup, ValidRejectsBrokenMarkup) {
    // An unclosed tag and a bare less-than sign are both rejected; these are the same shapes that
    // fromHtml must repair.
    EXPECT_FALSE(HtmlMarkup::valid("<b>x"));
    EXPECT_FALSE(HtmlMarkup::valid("a < b"));
    EXPECT_TRUE(HtmlMarkup::valid("<b>x</b>"));
}

}  // namespace
