/*
 * Finds the texts a player reads in level XML that hold bytes which are not UTF-8, and reports
 * each with its file, line and element. A level file is parsed as one document: its root's name
 * attribute is checked, then a tree walker visits every element below it and checks the text of
 * each description and message. A level set is parsed as a fragment, and only the name attributes
 * of entries inside the levels and puzzles lists of each top-level node are checked. When pugixml
 * cannot parse the text, both return an empty list. Lines come from a SourceLines built over the
 * same buffer.
 */
#include "sim/TextEncoding.hpp"

#include <pugixml.hpp>

#include "platform/trace/Utf8.hpp"
#include "velmora/Trace.hpp"
#include "velmora/gl/levels/SourceLines.hpp"

namespace sim {

namespace {

using velmora::gl::levels::SourceLines;

std::string problemFor(const std::string& what, std::string_view value) {
    return what + " " + velmora::quote(value) + " holds bytes that are no UTF-8: the game shows each as U+FFFD";
}

// An element's text as the readers take it: its first child node's.
std::string_view textOf(const pugi::xml_node& node) {
    const auto first = node.first_child();
    // Only the first child counts: an element whose first child is a nested element or a comment
    // yields an empty view, which isUtf8 accepts.
    if (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata) return first.value();
    return {};
}

// Every element below the one walked, in document order. The library's
// walk goes by the nodes' links, not by calls, so a file nested however
// deep is walked without growing the stack.
class TextCheck : public pugi::xml_tree_walker {
public:
    TextCheck(const std::string& file, const SourceLines& lines, std::vector<ContentProblem>& problems)
        : file_(file), lines_(lines), problems_(problems) {}

    bool for_each(pugi::xml_node& node) override {
        // Returning true keeps the walk going; false would stop it at this node.
        if (node.type() != pugi::node_element) return true;
        const std::string_view name = node.name();
        if (name == "description" || name == "message") {
            const auto text = textOf(node);
            if (!isUtf8(text))
                problems_.push_back({file_, lines_.lineOf(node), std::string(name), problemFor("the text", text)});
        }
        return true;
    }

private:
    const std::string& file_;
    const SourceLines& lines_;
    std::vector<ContentProblem>& problems_;
};

void checkTexts(pugi::xml_node node, const std::string& file, const SourceLines& lines,
                std::vector<ContentProblem>& problems) {
    TextCheck check(file, lines, problems);
    node.traverse(check);
}

}  // namespace

std::size_t utf8Sequence(std::string_view text) {
    char32_t code = 0;
    // The decoded code point is discarded; only the sequence length is used.
    return platform::trace::utf8Sequence(text, code);
}

bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        // Bytes below 0x80 are one-byte characters and skip the decoder. For example, "é" is 0xC3
        // 0xA9, so the decoder gives 2 and i moves past both bytes.
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8Sequence(text.substr(i));
        // A length of 0 means no well-formed sequence starts at i, so the whole text fails.
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::vector<ContentProblem> invalidUtf8InLevelFile(const std::string& file, const std::string& text) {
    std::vector<ContentProblem> problems;
    pugi::xml_document document;
    // With parse_ws_pcdata, whitespace-only text is kept as a node, so textOf sees an element's
    // leading text exactly as written.
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_ws_pcdata,
                              pugi::encoding_utf8)) {
        return problems;  // the reader refuses it first
    }
    const SourceLines lines(text);
    const auto root = document.document_element();
    if (const auto name = root.attribute("name"); name && !isUtf8(name.value())) {
        problems.push_back({file, lines.lineOf(root), root.name(), problemFor("the name", name.value())});
    }
    checkTexts(root, file, lines, problems);
    return problems;
}

std::vector<ContentProblem> invalidUtf8InLevelSet(const std::string& file, const std::string& text) {
    std::vector<ContentProblem> problems;
    pugi::xml_document document;
    // parse_fragment accepts several top-level nodes, which a level set's islands need.
    if (!document.load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_fragment,
                              pugi::encoding_utf8)) {
        return problems;
    }
    const SourceLines lines(text);
    for (auto island : document.children()) {
        for (auto list : island.children()) {
            const std::string_view listName = list.name();
            if (listName != "levels" && listName != "puzzles") continue;
            for (auto entry : list.children()) {
                // Text and comment nodes in a list have no name attribute, so only elements are
                // checked.
                if (entry.type() != pugi::node_element) continue;
                const auto name = entry.attribute("name");
                if (name && !isUtf8(name.value())) {
                    problems.push_back({file, lines.lineOf(entry), entry.name(), problemFor("the name", name.value())});
                }
            }
        }
    }
    return problems;
}

}  // namespace sim
