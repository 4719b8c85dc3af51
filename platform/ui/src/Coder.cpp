/*
 * Carries an object's description as keyed properties, ordered extra values and nested children,
 * for both reading and writing. When reading, typed getters convert text attributes and return the
 * caller's fallback if the text does not parse, while children are decoded on first request. When
 * writing, encodeChild() collects nested coders and writeInto() turns the tree into XML nodes.
 * Extras have no keys, so an object must read them in the order in which they were written.
 */
#include "ui/Coder.h"

#include <pugixml.hpp>

#include <charconv>
#include <cstdlib>
#include <sstream>

#include "ui/ClassRegistry.h"

namespace ui {

std::string Coder::string(const std::string& key, const std::string& fallback) const {
    const core::Value& v = properties_[key];
    if (auto s = v.string()) return *s;
    if (auto i = v.integer()) return std::to_string(*i);
    return fallback;
}

// Text must be a number as a whole: "12px" gives the fallback. Base 0 also takes prefixes, so
// "0x10" reads as 16 and "010" as octal 8. Values that are not text go through toInteger().
long Coder::integer(const std::string& key, long fallback) const {
    const core::Value& v = properties_[key];
    if (auto s = v.string()) {
        char* end = nullptr;
        long r = std::strtol(s->c_str(), &end, 0);
        // For empty text strtol stops at the terminator at once, so the end test alone would
        // accept it as 0.
        return end && *end == '\0' && !s->empty() ? r : fallback;
    }
    return long(v.toInteger().value_or(fallback));
}

double Coder::real(const std::string& key, double fallback) const {
    const core::Value& v = properties_[key];
    if (auto s = v.string()) {
        char* end = nullptr;
        double r = std::strtod(s->c_str(), &end);
        return end && *end == '\0' && !s->empty() ? r : fallback;
    }
    return v.toReal().value_or(fallback);
}

bool Coder::boolean(const std::string& key, bool fallback) const {
    const core::Value& v = properties_[key];
    if (auto s = v.string()) {
        // The spellings are matched exactly: "Yes" or "TRUE" is neither true nor false here and
        // gives the fallback.
        if (*s == "YES" || *s == "yes" || *s == "true" || *s == "1") return true;
        if (*s == "NO" || *s == "no" || *s == "false" || *s == "0") return false;
        return fallback;
    }
    return v.toBool().value_or(fallback);
}

gfx::Rect Coder::rect(const std::string& key, gfx::Rect fallback) const {
    auto s = properties_[key].string();
    if (!s) return fallback;
    std::istringstream in(*s);
    double x, y, w, h;
    // Four numbers parted by blanks, as encodeRect() writes them: "10 20 100 50" is x 10, y 20,
    // width 100, height 50. With commas the second read fails and the fallback is returned.
    if (!(in >> x >> y >> w >> h)) return fallback;
    return {x, y, w, h};
}

gfx::Size Coder::size(const std::string& key, gfx::Size fallback) const {
    auto s = properties_[key].string();
    if (!s) return fallback;
    std::istringstream in(*s);
    double w, h;
    if (!(in >> w >> h)) return fallback;
    return {w, h};
}

gfx::ImagePtr Coder::image(const std::string& key) const {
    auto s = properties_[key].string();
    // Without a resolver an image name cannot be turned into an image, so the answer is null.
    if (!s || !images_) return nullptr;
    return images_(*s);
}

// Hands out the extras one after another, moving next_ along. Past the end it returns an empty
// value, which looks the same as a stored null.
core::Value Coder::decodeObject() {
    if (next_ >= extras_.size()) return {};
    return extras_[next_++];
}

std::shared_ptr<core::Object> Coder::child(const std::string& name) {
    auto it = children_.find(name);
    if (it == children_.end()) return nullptr;
    if (!it->second.done) {
        // Marked before decoding, so each child is decoded at most once. A failure is kept as null
        // and not tried again.
        it->second.done = true;
        it->second.object = it->second.decode ? it->second.decode() : nullptr;
    }
    return it->second.object;
}

// Defined outside the class body because it holds a whole Coder, a type that is complete only once
// its own definition has ended.
struct Coder::Element {
    std::string name;
    Coder coder;
};

namespace {
// The shortest text that reads back as the same double.
std::string realText(double v) {
    // The shortest form of a double needs at most 24 characters, as in "-2.2250738585072014e-308",
    // so it fits.
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
    return ec == std::errc() ? std::string(buffer, end) : std::to_string(v);
}
}  // namespace

void Coder::encodeReal(const std::string& key, double v) { encodeString(key, realText(v)); }

void Coder::encodeRect(const std::string& key, const gfx::Rect& r) {
    encodeString(key, realText(r.origin.x) + " " + realText(r.origin.y) + " " + realText(r.size.width) + " " +
                          realText(r.size.height));
}

// Refuses an object that is not Decodable or whose exact type has no registered name, since the
// loader could not make it again. On false nothing has been added to elements_.
bool Coder::encodeChild(const std::string& element, const core::Object& object) {
    const auto* encodable = dynamic_cast<const Decodable*>(&object);
    std::string name = ClassRegistry::shared().nameOf(object);
    if (!encodable || name.empty()) return false;
    auto e = std::make_shared<Element>();
    e->name = element;
    e->coder.className_ = std::move(name);
    encodable->encodeWithCoder(e->coder);
    elements_.push_back(std::move(e));
    return true;
}

void Coder::writeInto(void* where) const {
    // The caller must pass a pugi::xml_node*; the type is lost in the void pointer and is not
    // checked.
    auto& node = *static_cast<pugi::xml_node*>(where);
    for (const auto& [key, value] : properties_) {
        // Only text and integers become attributes. Properties of another kind are left out.
        if (const std::string* text = value.string()) node.append_attribute(key.c_str()) = text->c_str();
        else if (auto i = value.integer()) node.append_attribute(key.c_str()) = std::to_string(*i).c_str();
    }
    for (const core::Value& v : extras_) {
        auto extra = node.append_child("extra");
        // Text gets no type attribute because the loader takes a missing type as a string. The
        // other kinds are named so that they read back as what they were.
        if (const std::string* text = v.string()) {
            extra.text() = text->c_str();
        } else if (auto i = v.integer()) {
            extra.append_attribute("type") = "integer";
            extra.text() = std::to_string(*i).c_str();
        } else if (auto b = v.boolean()) {
            extra.append_attribute("type") = "bool";
            extra.text() = *b ? "true" : "false";
        } else if (auto r = v.real()) {
            extra.append_attribute("type") = "real";
            extra.text() = realText(*r).c_str();
        } else {
            // A value of no kind above loses its content but keeps its place, so the extras after
            // it stay in step with decodeObject().
            extra.append_attribute("type") = "null";
        }
    }
    for (const auto& e : elements_) {
        auto child = node.append_child(e->name.c_str());
        child.append_attribute("class") = e->coder.className_.c_str();
        e->coder.writeInto(&child);
    }
}

// Returns a whole XML document with the object as the one element in <interface>, or an empty
// string if it cannot be encoded. InterfaceLoader accepts only window, menu, view and object as
// element names at this level.
std::string Coder::interfaceDescription(const core::Object& object, const std::string& element, const std::string& id) {
    Coder root;
    if (!root.encodeChild(element, object)) return {};
    pugi::xml_document doc;
    auto decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    auto interface = doc.append_child("interface");
    auto node = interface.append_child(element.c_str());
    // Written here and not through root.writeInto(), which would add the class but no id.
    node.append_attribute("id") = id.c_str();
    node.append_attribute("class") = root.elements_.front()->coder.className_.c_str();
    root.elements_.front()->coder.writeInto(&node);
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

}  // namespace ui
