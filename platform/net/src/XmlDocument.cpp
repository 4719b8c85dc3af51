/*
 * Parses UTF-8 XML with pugixml and offers a read-only view of the tree. XmlDocument owns the
 * tree; an XmlNode is made from a bare pointer into it, so nodes, and the string views they
 * return, are usable only while the document lives. Moving past an edge of the tree gives a node
 * of kind None rather than a failure.
 */
#include "net/XmlDocument.h"

#include <pugixml.hpp>

#include "core/Utf8.h"

namespace net {

namespace {

// A null pointer makes an empty pugixml handle, whose calls return empty results, so the methods
// below need no null checks.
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
    // The XML declaration is reported as a processing instruction too.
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
    // For the XML declaration this is empty, as pugixml keeps its contents as attributes.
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
    // The count is taken by walking the siblings, so each call costs time in proportion to the
    // children.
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
    // pugixml also stores attributes on the XML declaration; this test keeps its version and
    // encoding out of the result.
    if (kind() != XmlNodeKind::Element) return out;
    for (pugi::xml_attribute a : wrap(node_).attributes()) out.emplace_back(a.name(), a.value());
    return out;
}

std::optional<std::string> XmlNode::attribute(std::string_view name) const {
    if (kind() != XmlNodeKind::Element) return std::nullopt;
    // If a name occurs twice, the first one wins. An attribute with an empty value gives an empty
    // string, distinct from no attribute.
    for (pugi::xml_attribute a : wrap(node_).attributes())
        if (name == a.name()) return std::string(a.value());
    return std::nullopt;
}

XmlDocument::XmlDocument(Private) : doc_(std::make_unique<pugi::xml_document>()) {}
XmlDocument::~XmlDocument() = default;

std::shared_ptr<XmlDocument> XmlDocument::parse(std::string_view bytes) {
    // pugixml does not validate the encoding itself, so malformed bytes are turned away before
    // parsing.
    if (!core::isValidUtf8(bytes)) return nullptr;
    auto doc = std::make_shared<XmlDocument>(Private{});
    // Whitespace-only text is not kept (no parse_ws_pcdata); the document type is kept as a node
    // but never interpreted, so its internal subset declares nothing.
    unsigned options = pugi::parse_cdata | pugi::parse_comments | pugi::parse_pi |
                       pugi::parse_declaration | pugi::parse_doctype | pugi::parse_escapes |
                       pugi::parse_eol | pugi::parse_wconv_attribute;
    // load_buffer parses a copy of its own, so `bytes` need not outlive this call.
    pugi::xml_parse_result r =
        doc->doc_->load_buffer(bytes.data(), bytes.size(), options, pugi::encoding_utf8);
    if (!r) return nullptr;
    if (!doc->doc_->document_element()) return nullptr;
    return doc;
}

XmlNode XmlDocument::document() const {
    return XmlNode(doc_->internal_object());
}

// This may differ from the document's first child, which can be a declaration, comment or document
// type. It is not None after a successful parse, which requires a root element.
XmlNode XmlDocument::rootElement() const {
    return XmlNode(doc_->document_element().internal_object());
}

}  // namespace net
