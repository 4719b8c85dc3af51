/*
 * Builds an XML tree in memory and writes it out as text. The static factories make nodes of each
 * kind, append hands a child to its parent, and serialize walks the tree depth first into one
 * string. Each parent owns its children, so the root keeps the whole tree alive.
 */
#include "net/XmlBuilder.h"

namespace net {

std::unique_ptr<XmlBuilderNode> XmlBuilderNode::document() {
    return std::make_unique<XmlBuilderNode>(Kind::Document, std::string(), std::string());
}

std::unique_ptr<XmlBuilderNode> XmlBuilderNode::element(std::string name) {
    return std::make_unique<XmlBuilderNode>(Kind::Element, std::move(name), std::string());
}

std::unique_ptr<XmlBuilderNode> XmlBuilderNode::elementWithText(std::string name,
                                                                std::string characters) {
    auto e = element(std::move(name));
    e->append(text(std::move(characters)));
    return e;
}

std::unique_ptr<XmlBuilderNode> XmlBuilderNode::text(std::string characters) {
    return std::make_unique<XmlBuilderNode>(Kind::Text, std::string(), std::move(characters));
}

std::unique_ptr<XmlBuilderNode> XmlBuilderNode::whitespace(std::string characters) {
    return std::make_unique<XmlBuilderNode>(Kind::Whitespace, std::string(),
                                            std::move(characters));
}

// The child must not be null. The returned reference survives later appends, because growing the
// vector moves the owning pointers and not the nodes.
XmlBuilderNode& XmlBuilderNode::append(std::unique_ptr<XmlBuilderNode> child) {
    children_.push_back(std::move(child));
    return *children_.back();
}

std::string XmlBuilderNode::serialize() const {
    std::string out;
    serializeInto(out);
    return out;
}

void XmlBuilderNode::serializeInto(std::string& out) const {
    switch (kind_) {
    case Kind::Document:
        out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
        for (const auto& c : children_) c->serializeInto(out);
        break;
    // An element without children is still written as a pair of tags, such as "<a></a>". Names go
    // out as given; only Text nodes are escaped.
    case Kind::Element:
        out += '<';
        out += name_;
        out += '>';
        for (const auto& c : children_) c->serializeInto(out);
        out += "</";
        out += name_;
        out += '>';
        break;
    case Kind::Text: out += escapeXmlText(characters_); break;
    case Kind::Whitespace: out += characters_; break;
    }
}

std::string escapeXmlText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    // One pass over the input means the "&" of an added entity is not escaped again: "a<b&c"
    // becomes "a&lt;b&amp;c". Quotes can stay, since the builder writes no text inside attributes.
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
    return out;
}

}  // namespace net
