#include "net/XmlDocument.h"

#include <pugixml.hpp>

namespace net {

namespace {

pugi::xml_node wrap(pugi::xml_node_struct* n) { return pugi::xml_node(n); }

}  // namespace

XmlNodeKind XmlNode::kind() const {
    switch (wrap(node_).type()) {
    case pugi::node_null: return XmlNodeKind::None;
    case pugi::node_document: return XmlNodeKind::Document;
    case pugi::node_element: return XmlNodeKind::Element;
    case pugi::node_pcdata: return XmlNodeKind::Text;
    case pugi::node_cdata: return XmlNodeKind::CData;
    case pugi::node_comment: return XmlNodeKind::Comment;
    case pugi::node_pi:
    case pugi::node_declaration: return XmlNodeKind::ProcessingInstruction;
    case pugi::node_doctype: return XmlNodeKind::DocumentType;
    }
    return XmlNodeKind::None;
}

std::string_view XmlNode::name() const {
    switch (kind()) {
    case XmlNodeKind::Element:
    case XmlNodeKind::ProcessingInstruction: return wrap(node_).name();
    default: return {};
    }
}

std::string_view XmlNode::text() const {
    switch (kind()) {
    case XmlNodeKind::Text:
    case XmlNodeKind::CData:
    case XmlNodeKind::Comment:
    case XmlNodeKind::DocumentType:
    case XmlNodeKind::ProcessingInstruction: return wrap(node_).value();
    default: return {};
    }
}

XmlNode XmlNode::parent() const { return XmlNode(wrap(node_).parent().internal_object()); }
XmlNode XmlNode::firstChild() const { return XmlNode(wrap(node_).first_child().internal_object()); }
XmlNode XmlNode::nextSibling() const {
    return XmlNode(wrap(node_).next_sibling().internal_object());
}

std::size_t XmlNode::childCount() const {
    std::size_t n = 0;
    for (pugi::xml_node c = wrap(node_).first_child(); c; c = c.next_sibling()) ++n;
    return n;
}

std::vector<XmlNode> XmlNode::children() const {
    std::vector<XmlNode> out;
    for (pugi::xml_node c = wrap(node_).first_child(); c; c = c.next_sibling())
        out.push_back(XmlNode(c.internal_object()));
    return out;
}

std::vector<std::pair<std::string, std::string>> XmlNode::attributes() const {
    std::vector<std::pair<std::string, std::string>> out;
    if (kind() != XmlNodeKind::Element) return out;
    for (pugi::xml_attribute a : wrap(node_).attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

std::optional<std::string> XmlNode::attribute(std::string_view name) const {
    if (kind() != XmlNodeKind::Element) return std::nullopt;
    for (pugi::xml_attribute a : wrap(node_).attributes())
        if (name == a.name()) return std::string(a.value());
    return std::nullopt;
}

XmlDocument::XmlDocument(Private) : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;

std::shared_ptr<XmlDocument> XmlDocument::parse(std::string_view bytes) {
    if (!isValidUtf8(bytes)) return nullptr;
    auto doc = std::make_shared<XmlDocument>(Private{});
    // Whitespace-only text is not kept (no parse_ws_pcdata); the document type is kept as a node
    // but never interpreted, so its internal subset declares nothing.
    unsigned options = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi |
                       pugi::parse_declaration | pugi::parse_doctype | pugi::parse_escapes |
                       pugi::parse_eol | pugi::parse_wconv_attribute;
    pugi::xml_parse_result r =
        doc->doc_->load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
    if (!r) return nullptr;
    if (!doc->doc_->document_element()) return nullptr;
    return doc;
}

XmlNode XmlDocument::document() const {
    return XmlNode(doc_->internal_object());
}

XmlNode XmlDocument::rootElement() const {
    return XmlNode(doc_->document_element().internal_object());
}

bool isValidUtf8(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t n = bytes.size(), i = 0;
    while (i < n) {
        unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

}  // namespace net
