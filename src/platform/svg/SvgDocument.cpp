#include "platform/svg/SvgDocument.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <pugixml.hpp>
#include <sstream>

#include "platform/display/BitmapData.hpp"
#include "platform/trace/Trace.hpp"

namespace platform::svg {

struct SvgDocument::HitMask {
    cairo_surface_t* surface = nullptr;
    double scale = 1;
    ~HitMask() {
        if (surface != nullptr) cairo_surface_destroy(surface);
    }
};

namespace {

// The longest side of a hit mask, in pixels.
constexpr double MAX_MASK_SIZE = 2048;
// Our art nests a handful of groups. The walks below, and librsvg's, recurse
// once per level: a file nested thousands deep would overflow the stack.
constexpr int MAX_NESTING = 256;
// Smaller sides cannot be drawn: the scale to natural size would be singular.
constexpr double MIN_SIZE = 0.01;

std::uint64_t nextVersion() {
    static std::uint64_t next = 0;
    return ++next;
}

std::string_view localName(const char* name) {
    std::string_view n(name);
    auto colon = n.find(':');
    return colon == std::string_view::npos ? n : n.substr(colon + 1);
}

// A length in user units: a plain number or one in px; other units and
// percentages are not lengths we can use.
bool parseLength(const char* text, double& out) {
    std::string_view s(text);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    if (s.size() > 2 && s.substr(s.size() - 2) == "px") s.remove_suffix(2);
    if (s.empty()) return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || ptr != s.data() + s.size() || !std::isfinite(v) || v < 0) return false;
    out = v;
    return true;
}

bool parseViewBox(const char* text, double& w, double& h) {
    std::string s(text);
    for (char& c : s) {
        if (c == ',') c = ' ';
    }
    std::istringstream in(s);
    double x = 0, y = 0;
    if (!(in >> x >> y >> w >> h)) return false;
    return std::isfinite(w) && std::isfinite(h) && w >= 0 && h >= 0;
}

// The depth of the deepest element below `root` (its children are at 1),
// walked without recursion so that the check itself cannot overflow.
int nestingDepth(const pugi::xml_node& root) {
    int depth = 0;
    int deepest = 0;
    pugi::xml_node node = root.first_child();
    if (node) depth = 1;
    while (node && node != root) {
        if (node.type() == pugi::node_element && depth > deepest) deepest = depth;
        if (deepest > MAX_NESTING) return deepest;
        if (node.first_child()) {
            node = node.first_child();
            ++depth;
            continue;
        }
        while (node != root && !node.next_sibling()) {
            node = node.parent();
            --depth;
        }
        if (node != root) node = node.next_sibling();
    }
    return deepest;
}

void collect(const pugi::xml_node& node, std::vector<SvgElement>& out) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view name = localName(child.name());
        SvgElement e;
        if (name == "path") {
            e.kind = SvgElement::Kind::Path;
        } else if (name == "g") {
            e.kind = SvgElement::Kind::Group;
            collect(child, e.children);
        } else if (name == "text") {
            e.kind = SvgElement::Kind::Text;
        } else {
            continue;
        }
        e.id = child.attribute("id").as_string();
        out.push_back(std::move(e));
    }
}

// How the art is read: whitespace kept as it stands, so that the copy the
// renderer draws lays text out as the file does.
constexpr unsigned PARSE_OPTIONS = pugi::parse_default | pugi::parse_ws_pcdata;

// Where `what` (in lower case) first stands in `text`, in any case.
std::size_t findNoCase(std::string_view text, std::string_view what) {
    const auto it = std::search(text.begin(), text.end(), what.begin(), what.end(),
                                [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    return it == text.end() ? std::string_view::npos : std::size_t(it - text.begin());
}

bool containsNoCase(std::string_view text, std::string_view what) {
    return findNoCase(text, what) != std::string_view::npos;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// The first `want` bytes that a data: URL carries (base64 or percent
// encoded), enough to read a picture's header.
std::string dataPrefix(std::string_view url, std::size_t want) {
    const auto comma = url.find(',');
    if (comma == std::string_view::npos) return {};
    const bool base64 = containsNoCase(url.substr(0, comma), ";base64");
    std::string out;
    if (base64) {
        std::uint32_t bits = 0;
        int count = 0;
        for (std::size_t i = comma + 1; i < url.size() && out.size() < want; ++i) {
            const char c = url[i];
            int v = -1;
            if (c >= 'A' && c <= 'Z') v = c - 'A';
            if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
            if (c >= '0' && c <= '9') v = c - '0' + 52;
            if (c == '+') v = 62;
            if (c == '/') v = 63;
            if (v < 0) continue;  // white space, padding
            bits = (bits << 6) | std::uint32_t(v);
            count += 6;
            if (count >= 8) {
                count -= 8;
                out += static_cast<char>((bits >> count) & 0xFF);
            }
        }
        return out;
    }
    for (std::size_t i = comma + 1; i < url.size() && out.size() < want; ++i) {
        if (url[i] == '%' && i + 2 < url.size()) {
            unsigned v = 0;
            const auto [end, ec] = std::from_chars(url.data() + i + 1, url.data() + i + 3, v, 16);
            if (ec == std::errc() && end == url.data() + i + 3) {
                out += static_cast<char>(v);
                i += 2;
                continue;
            }
        }
        out += url[i];
    }
    return out;
}

// Why the renderer must not be given this picture: embedded PNG data whose
// header declares more than a picture of the game may have, or that is no
// PNG at all. The renderer would decode it whole, whatever it declares.
std::optional<std::string> pictureRefusal(std::string_view url) {
    const std::string head = dataPrefix(url, 64);
    return display::BitmapData::judgePng(std::span(reinterpret_cast<const unsigned char*>(head.data()), head.size()));
}

// Why `element` must be left out of what the renderer draws, or nothing.
// The renderer follows a reference (an href, a url(...) in an attribute or
// a style sheet) to any document or picture, data: URLs included, and
// decodes what it finds whole: art refers only to its own parts, by "#id",
// and embeds pictures only as PNG data within the pictures' bound. An
// escape in an attribute or a style sheet could spell a reference that no
// look at its text finds, and our art has none.
std::optional<std::string> outsideReference(const pugi::xml_node& element) {
    const std::string_view name = localName(element.name());
    const auto refersOutside = [](std::string_view text) {
        for (std::size_t at = 0;;) {
            const std::size_t found = findNoCase(text.substr(at), "url(");
            if (found == std::string_view::npos) return false;
            at += found + 4;
            std::string_view target = trimmed(text.substr(at));
            if (!target.empty() && (target.front() == '"' || target.front() == '\'')) target.remove_prefix(1);
            if (target.empty() || target.front() != '#') return true;
        }
    };
    if (name == "style") {
        std::string sheet;
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) sheet += child.value();
        if (sheet.find('\\') != std::string::npos) return "a style sheet with escapes";
        if (containsNoCase(sheet, "@import")) return "a style sheet that imports another";
        if (refersOutside(sheet)) return "a style sheet that refers outside the art";
    }
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute; attribute = attribute.next_attribute()) {
        const std::string_view value = attribute.value();
        const std::string quotedName = trace::Trace::quote(attribute.name(), trace::Trace::QuoteMarks::WORD);
        if (value.find('\\') != std::string_view::npos) return "an escape in its attribute " + quotedName;
        if (localName(attribute.name()) == "href") {
            const std::string_view target = trimmed(value);
            if (!target.empty() && target.front() == '#') continue;
            if (name == "a") continue;  // a link, which drawing never follows
            if ((name == "image" || name == "feImage") && target.size() >= 5 &&
                containsNoCase(target.substr(0, 5), "data:")) {
                if (auto why = pictureRefusal(target)) return "the picture it embeds " + *why;
                continue;
            }
            return "its attribute " + quotedName + " refers outside the art (" + trace::quote(target) + ")";
        }
        if (refersOutside(value)) return "its attribute " + quotedName + " refers outside the art";
    }
    return std::nullopt;
}

// Takes out of the document every element that refers outside the art
// (with what is inside it), and says which in `notes`; false, with `error`,
// when it is the root.
bool leaveOutsideOut(pugi::xml_node root, std::vector<std::string>& notes, std::string* error) {
    if (auto why = outsideReference(root)) {
        if (error) *error = "its root element: " + *why;
        return false;
    }
    std::vector<pugi::xml_node> stack{root};
    std::vector<pugi::xml_node> out;
    while (!stack.empty()) {
        const pugi::xml_node node = stack.back();
        stack.pop_back();
        for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element) continue;
            if (auto why = outsideReference(child)) {
                notes.push_back(trace::quoteElement(child.name()) + " left out of the drawing: " + *why);
                out.push_back(child);
            } else {
                stack.push_back(child);
            }
        }
    }
    for (auto& node : out) node.parent().remove_child(node);
    return true;
}

const SvgElement* findIn(const std::vector<SvgElement>& elements, std::string_view id) {
    for (const SvgElement& e : elements) {
        if (e.kind == SvgElement::Kind::Path && e.id == id) return &e;
        if (e.kind == SvgElement::Kind::Group) {
            if (const SvgElement* found = findIn(e.children, id)) return found;
        }
    }
    return nullptr;
}

pugi::xml_node findPathNode(const pugi::xml_node& node, std::string_view id) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view name = localName(child.name());
        if (name == "path" && id == child.attribute("id").as_string()) return child;
        if (name == "g") {
            if (pugi::xml_node found = findPathNode(child, id)) return found;
        }
    }
    return {};
}

// Drops "fill:..." from a style attribute so that the fill attribute rules.
std::string withoutStyleFill(const std::string& style) {
    std::string out;
    std::size_t start = 0;
    while (start <= style.size()) {
        std::size_t end = style.find(';', start);
        if (end == std::string::npos) end = style.size();
        std::string decl = style.substr(start, end - start);
        std::size_t colon = decl.find(':');
        std::string key = decl.substr(0, colon);
        key.erase(0, key.find_first_not_of(" \t\n"));
        key.erase(key.find_last_not_of(" \t\n") + 1);
        if (key != "fill" && !decl.empty() && decl.find_first_not_of(" \t\n") != std::string::npos) {
            if (!out.empty()) out += ';';
            out += decl;
        }
        start = end + 1;
    }
    return out;
}

}  // namespace

SvgDocument::~SvgDocument() = default;

bool SvgDocument::load(std::string_view text, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result result = doc.load_buffer(text.data(), text.size(), PARSE_OPTIONS);
    if (!result) {
        if (error)
            *error = "not well-formed XML (" + trace::reason(result.description()) + " at offset " +
                     std::to_string(result.offset) + ")";
        return false;
    }
    pugi::xml_node root = doc.document_element();
    if (!root || localName(root.name()) != "svg") {
        if (error) *error = "the root element is not <svg>";
        return false;
    }
    double w = 0, h = 0;
    bool hasW = parseLength(root.attribute("width").as_string(), w);
    bool hasH = parseLength(root.attribute("height").as_string(), h);
    if (!hasW || !hasH) {
        double vw = 0, vh = 0;
        if (parseViewBox(root.attribute("viewBox").as_string(), vw, vh)) {
            if (!hasW) w = vw;
            if (!hasH) h = vh;
        } else if (!hasW && !hasH) {
            if (error) *error = "no usable width, height or viewBox";
            return false;
        }
    }
    if (!(w >= MIN_SIZE && h >= MIN_SIZE)) {
        if (error) *error = "width and height must be finite numbers of at least 0.01";
        return false;
    }
    if (nestingDepth(root) > MAX_NESTING) {
        if (error) *error = "elements nested more than " + std::to_string(MAX_NESTING) + " deep";
        return false;
    }
    // The renderer draws the tree read here, written out again, never the
    // file's own text: what the file declares beyond the tree (entities
    // that stand for elements, style sheets named in processing
    // instructions) would be seen by the renderer's parser and by no check.
    leftOut_.clear();
    if (!leaveOutsideOut(root, leftOut_, error)) return false;
    width_ = w;
    height_ = h;
    elements_.clear();
    collect(root, elements_);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    xml_ = out.str();
    version_ = nextVersion();
    return true;
}

std::shared_ptr<SvgDocument> SvgDocument::parse(std::string_view text, std::string* error) {
    auto doc = std::make_shared<SvgDocument>(Token{});
    if (!doc->load(text, error)) return nullptr;
    return doc;
}

const SvgElement* SvgDocument::findPath(std::string_view id) const {
    return findIn(elements_, id);
}

std::shared_ptr<SvgDocument> SvgDocument::withPathFill(std::string_view id, std::uint32_t color) const {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml_.data(), xml_.size(), PARSE_OPTIONS)) return nullptr;
    pugi::xml_node path = findPathNode(doc.document_element(), id);
    if (!path) return nullptr;
    char fill[8];
    std::snprintf(fill, sizeof fill, "#%06x", static_cast<unsigned>(color & 0xFFFFFF));
    if (pugi::xml_attribute style = path.attribute("style")) {
        std::string rest = withoutStyleFill(style.as_string());
        if (rest.empty()) {
            path.remove_attribute(style);
        } else {
            style.set_value(rest.c_str());
        }
    }
    pugi::xml_attribute attr = path.attribute("fill");
    if (!attr) attr = path.append_attribute("fill");
    attr.set_value(fill);
    if (pugi::xml_attribute opacity = path.attribute("fill-opacity")) path.remove_attribute(opacity);
    std::ostringstream out;
    doc.save(out, "", pugi::format_raw);
    auto copy = std::make_shared<SvgDocument>(Token{});
    if (!copy->load(out.str(), nullptr)) return nullptr;
    return copy;
}

bool SvgDocument::hitTest(double x, double y) const {
    if (!(x >= 0 && y >= 0 && x < width_ && y < height_)) return false;
    if (!hitMask_) {
        // Rasterised once: hits test the art's own pixels. Very large art is
        // sampled at a reduced scale.
        hitMask_ = std::make_shared<HitMask>();
        hitMask_->scale = std::min(1.0, MAX_MASK_SIZE / std::max(width_, height_));
        int w = std::max(1, static_cast<int>(std::ceil(width_ * hitMask_->scale)));
        int h = std::max(1, static_cast<int>(std::ceil(height_ * hitMask_->scale)));
        hitMask_->surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        GError* err = nullptr;
        RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(xml_.data()), xml_.size(), &err);
        if (handle != nullptr) {
            cairo_t* cr = cairo_create(hitMask_->surface);
            RsvgRectangle viewport{0, 0, width_ * hitMask_->scale, height_ * hitMask_->scale};
            rsvg_handle_render_document(handle, cr, &viewport, nullptr);
            cairo_destroy(cr);
            g_object_unref(handle);
        }
        if (err != nullptr) g_error_free(err);
        cairo_surface_flush(hitMask_->surface);
    }
    cairo_surface_t* s = hitMask_->surface;
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) return false;
    int px = static_cast<int>(std::floor(x * hitMask_->scale));
    int py = static_cast<int>(std::floor(y * hitMask_->scale));
    if (px >= cairo_image_surface_get_width(s) || py >= cairo_image_surface_get_height(s)) return false;
    const unsigned char* data = cairo_image_surface_get_data(s);
    if (data == nullptr) return false;
    return data[py * cairo_image_surface_get_stride(s) + px] != 0;
}

}  // namespace platform::svg
