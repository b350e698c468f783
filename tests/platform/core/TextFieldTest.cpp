/*
 * Checks how TextField sizes, wraps, cuts and reads its text. A FixedLayout engine is installed
 * globally in place of real font measurement, so every expected size is plain arithmetic. Fields
 * take their metrics from whichever engine is installed, and installing another makes existing
 * fields measure again. The HtmlToPlain table pins htmlToPlain on its own, and the last plain TEST
 * runs the default engine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "platform/display/HtmlText.hpp"
#include "platform/display/TextField.hpp"
#include "platform/display/TextLayoutEngine.hpp"

using namespace platform::display;

namespace {

// Ten units per character, twenty per line; wraps by whole characters.
class FixedLayout : public TextLayoutEngine {
public:
    int calls = 0;
    double lastWrap = -1;
    TextMetrics measure(const TextField& field, double wrapWidth) override {
        ++calls;
        lastWrap = wrapWidth;
        // Measures text(), the plain form, so markup costs nothing: "<b>Resume</b>" counts 6
        // characters and measures 60.
        std::string text = field.text();
        double width = 10.0 * static_cast<double>(text.size());
        double lines = 1;
        // Wraps only for a positive wrap width. For example, 25 characters measure 250, and a wrap
        // width of 100 gives ceil(2.5) = 3 lines, 60 high.
        if (wrapWidth > 0 && width > wrapWidth) {
            lines = std::ceil(width / wrapWidth);
            width = wrapWidth;
        }
        // A cut keeps what fits of one line.
        if (wrapWidth <= 0 && width > field.cutWidth()) return {field.cutWidth(), 20 * lines, true};
        return {width, 20 * lines};
    }
};

class TextFieldTest : public ::testing::Test {
protected:
    std::shared_ptr<FixedLayout> layout = std::make_shared<FixedLayout>();
    // The engine is global, so each fixture test installs its own engine, and TearDown removes it
    // so that later tests see no fixed engine.
    void SetUp() override { TextLayoutEngine::install(layout); }
    void TearDown() override { TextLayoutEngine::install(nullptr); }
};

}  // namespace

TEST_F(TextFieldTest, AutoSizeFitsTheTextPlusGutters) {
    auto f = std::make_shared<TextField>();
    f->setAutoSize(TextFieldAutoSize::LEFT);
    f->setText("Resume");
    // "Resume" is 6 characters, so it measures 60; the box adds 4 each way, giving 64 x 24.
    EXPECT_DOUBLE_EQ(f->textWidth(), 60);
    EXPECT_DOUBLE_EQ(f->width(), 64);
    EXPECT_DOUBLE_EQ(f->height(), 24);
    // Displayed sizes include the scale and are exact right after a change.
    f->setScaleX(1.5);
    f->setScaleY(1.5);
    f->setText("Resume game");
    // "Resume game" measures 110, plus 4 gives 114, times the 1.5 scale; the height is 24 x 1.5 =
    // 36.
    EXPECT_DOUBLE_EQ(f->width(), 114 * 1.5);
    EXPECT_DOUBLE_EQ(f->height(), 36);
}

TEST_F(TextFieldTest, WordWrapKeepsTheSetWidthAndGrowsTheHeight) {
    auto f = std::make_shared<TextField>();
    f->setScaleX(1.5);
    f->setScaleY(1.5);
    f->setWordWrap(true);
    f->setAutoSize(TextFieldAutoSize::LEFT);
    f->setWidth(104);                  // own units: displayed 156
    f->setText(std::string(25, 'a'));  // 250 wide: three lines of 100
    // The engine is asked to wrap at the box width of 104 less the 4 of gutter. Three lines are 60
    // high, plus 4 gives 64.
    EXPECT_DOUBLE_EQ(layout->lastWrap, 100);
    EXPECT_DOUBLE_EQ(f->boxWidth(), 104);
    EXPECT_DOUBLE_EQ(f->width(), 156);
    EXPECT_DOUBLE_EQ(f->boxHeight(), 64);
}

TEST_F(TextFieldTest, CentredAutoSizeKeepsTheCentre) {
    auto f = std::make_shared<TextField>();
    f->setAutoSize(TextFieldAutoSize::CENTER);
    f->setText("ab");  // box 24 wide
    double centre = f->x() + f->width() / 2;
    f->setText("abcdef");
    // The box grows from 24 to 64 wide, so to hold the centre, x moves left by (64 - 24) / 2 = 20.
    EXPECT_DOUBLE_EQ(f->x() + f->width() / 2, centre);
}

TEST_F(TextFieldTest, HtmlTextAndPlainText) {
    auto f = std::make_shared<TextField>();
    f->setHtmlText("<u><b>Action Phase</b></u>: a &amp; b &#65;&#x42;<br>next");
    EXPECT_TRUE(f->isHtml());
    EXPECT_EQ(f->text(), "Action Phase: a & b AB\nnext");
    f->setText("a < b");
    EXPECT_FALSE(f->isHtml());
    // Setting plain text drops the HTML, so htmlText reads empty.
    EXPECT_EQ(f->htmlText(), "");
    EXPECT_EQ(f->text(), "a < b");
    // Malformed markup shows as typed.
    f->setHtmlText("3 < 4 &bogus; &#xZZ;");
    EXPECT_EQ(f->text(), "3 < 4 &bogus; &#xZZ;");
}

// text() must say what the field draws; the drawn form reads the HTML with
// the same rules, so this table pins both.
TEST(HtmlToPlain, SaysWhatTheFieldDraws) {
    struct Case {
        const char* html;
        const char* plain;
    };
    // A paragraph break gives a single newline whether or not text precedes it, and both "\r\n"
    // and a lone "\r" become "\n".
    const Case cases[] = {
        {"1 < 2 & 3 > 2", "1 < 2 & 3 > 2"},  // a '<' that opens no tag is text
        {"<>", "<>"},
        {"<b>bold", "bold"},  // an unclosed tag closes at the end
        {"<p>one</p><p>two</p>", "one\ntwo"},
        {"intro<p>para</p>", "intro\npara"},
        {"a<br>b<br/>c", "a\nb\nc"},
        {"<font color='#ff0000'>red > blue</font>", "red > blue"},
        {"<font color=\"a>b\">x</font>", "x"},  // '>' inside quotes does not end the tag
        {"&#x41;&amp;&lt;&nosuch;", "A&<&nosuch;"},
        {"line\r\nnext\rlast", "line\nnext\nlast"},
        {"<unknown>kept</unknown>", "kept"},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::display::htmlToPlain(c.html), c.plain) << c.html;
}

TEST_F(TextFieldTest, FormatsApplyToTheCurrentTextUntilNewTextIsSet) {
    auto f = std::make_shared<TextField>();
    TextFormat small;
    small.size = 16;
    small.color = 0x000000;
    f->setDefaultTextFormat(small);
    f->setText("x");
    EXPECT_EQ(f->format().size, 16);
    TextFormat bold;
    bold.bold = true;
    f->setTextFormat(bold);
    // setTextFormat merges into the current format: size 16 from the default stays and bold is
    // added. The next setText goes back to the default alone.
    EXPECT_EQ(f->format().size, 16);
    EXPECT_EQ(f->format().bold, true);
    f->setText("y");
    EXPECT_FALSE(f->format().bold.has_value());
}

TEST_F(TextFieldTest, InstallingAnEngineRemeasures) {
    auto f = std::make_shared<TextField>();
    f->setAutoSize(TextFieldAutoSize::LEFT);
    f->setText("abc");
    EXPECT_DOUBLE_EQ(f->textWidth(), 30);
    struct Wider : FixedLayout {
        TextMetrics measure(const TextField& field, double wrap) override {
            TextMetrics m = FixedLayout::measure(field, wrap);
            m.width *= 2;
            return m;
        }
    };
    TextLayoutEngine::install(std::make_shared<Wider>());
    // No setter is called on f after the install, yet textWidth doubles from 30 to 60.
    EXPECT_DOUBLE_EQ(f->textWidth(), 60);
}

TEST(TextFieldEstimate, DefaultEngineGivesUsableSizes) {
    auto f = std::make_shared<TextField>();
    f->setAutoSize(TextFieldAutoSize::LEFT);
    f->setText("Hello\nworld");
    EXPECT_GT(f->width(), 4);
    EXPECT_GT(f->height(), 4);
    // This runs the default engine, with no FixedLayout installed, so only rough sizes are checked
    // and a point near the corner must hit.
    EXPECT_TRUE(f->hitTestContent(1, 1));
}

// The engine lays a cut field out cut; a new text, plain or HTML, is whole
// again, whatever cut the old one had.
TEST_F(TextFieldTest, ACutReachesTheEngineAndANewTextIsWholeAgain) {
    auto f = std::make_shared<TextField>();
    f->setAutoSize(TextFieldAutoSize::LEFT);
    f->setText("Resume game");
    EXPECT_FALSE(f->isCut());
    f->setCut(35, std::numeric_limits<double>::infinity());
    EXPECT_TRUE(f->isCut());
    // "Resume game" measures 110, which is more than the cut width of 35, so the engine returns
    // 35; plus the 4 of gutter, the width is 39.
    EXPECT_DOUBLE_EQ(f->textWidth(), 35);
    EXPECT_DOUBLE_EQ(f->width(), 39);
    for (const bool html : {false, true}) {
        f->setCut(35, 10);
        if (html) {
            f->setHtmlText("<b>Resume</b>");
        } else {
            f->setText("Resume");
        }
        EXPECT_FALSE(f->isCut()) << html;
        EXPECT_EQ(f->cutWidth(), std::numeric_limits<double>::infinity()) << html;
        EXPECT_EQ(f->cutHeight(), std::numeric_limits<double>::infinity()) << html;
        // Both "Resume" and "<b>Resume</b>" measure 6 characters, that is 60, uncut, even though a
        // cut of 35 was set just before.
        EXPECT_DOUBLE_EQ(f->textWidth(), 60) << html;
    }
}
