#include "sim/TextEncoding.hpp"

#include <pugixml.hpp>

#include "velmora/Trace.hpp"
#include "platform/trace/Utf8.hpp"
#include "velmora/gl/levels/PanelText.hpp"
#include "velmora/gl/levels/SourceLines.hpp"

namespace sim {

namespace {

using velmora::gl::levels::SourceLines;

std::string problemFor(const std::string& what, std::string_view value) {
    return what + " " + velmora::gl::levels::PanelText::quote(value) +
           " holds bytes that are no UTF-8: the game shows each as U+FFFD";
}

// An element's text as the readers take it: its first child node's.
std::string_view textOf(const pugi::xml_node& node) {
    const auto first = node.first_child();
    if (first.type() == pugi::node_pcdata || first.type() == pugi::node_cdata) return first.value();
    return {};
}

void checkTexts(const pugi::xml_node& node, const std::string& file, const SourceLines& lines,
                std::vector<ContentProblem>& problems) {
    for (auto child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string_view name = child.name();
        if (name == "description" || name == "message") {
            const auto text = textOf(child);
            if (!isUtf8(text))
                problems.push_back({file, lines.lineOf(child), std::string(name), problemFor("the text", text)});
        }
        checkTexts(child, file, lines, problems);
    }
}

}  // namespace

std::size_t utf8Sequence(std::string_view text) {
    char32_t code = 0;
    return platform::trace::utf8Sequence(text, code);
}

bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        if (static_cast<unsigned char>(text[i]) < 0x80) {
            ++i;
            continue;
        }
        const std::size_t length = utf8Sequence(text.substr(i));
        if (length == 0) return false;
        i += length;
    }
    return true;
}

std::vector<ContentProblem> invalidUtf8InLevelFile(const std::string& file, const std::string& text) {
    std::vector<ContentProblem> problems;
    pugi::xml_document document;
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
