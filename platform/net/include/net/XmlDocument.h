#pragma once
// net::XmlDocument: a parsed XML document as a tree of nodes that keeps every node kind the
// update-server answers are walked by (elements, text, CDATA, comments, processing instructions,
// the document type). Whitespace-only text is dropped at parse time. The bytes must be valid
// UTF-8; no DTD is read and no entity beyond the five predefined ones and character references is
// ever expanded, so nothing outside the bytes given can be pulled in.

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pugi {
struct xml_node_struct;
class xml_document;
}  // namespace pugi

namespace net {

enum class XmlNodeKind {
    None,
    Document,
    Element,
    Text,
    CData,
    Comment,
    ProcessingInstruction,  // the XML declaration included, under the name "xml"
    DocumentType,
};

// A non-owning handle to one node; valid as long as the document that holds it. A default handle
// is "no node": every query on it answers nothing.
class XmlNode {
public:
    XmlNode() = default;

    explicit operator bool() const { return node_ != nullptr; }
    XmlNodeKind kind() const;
    // Element or processing-instruction name; empty for other kinds.
    std::string_view name() const;
    // Characters of a text, CDATA, comment or document-type node; the data of a processing
    // instruction; empty for elements and the document.
    std::string_view text() const;

    XmlNode parent() const;
    XmlNode firstChild() const;
    XmlNode nextSibling() const;
    std::size_t childCount() const;
    std::vector<XmlNode> children() const;

    // Attributes of an element, in document order.
    std::vector<std::pair<std::string, std::string>> attributes() const;
    std::optional<std::string> attribute(std::string_view name) const;

    friend bool operator==(const XmlNode& a, const XmlNode& b) { return a.node_ == b.node_; }

private:
    friend class XmlDocument;
    explicit XmlNode(pugi::xml_node_struct* node) : node_(node) {}
    pugi::xml_node_struct* node_ = nullptr;
};

class XmlDocument {
public:
    // Null when the bytes are not valid UTF-8 or not a well-formed document with one root element.
    static std::shared_ptr<XmlDocument> parse(std::string_view bytes);
    ~XmlDocument();
    XmlDocument(const XmlDocument&) = delete;
    XmlDocument& operator=(const XmlDocument&) = delete;

    // The document node; its children are the declaration, comments and the root element.
    XmlNode document() const;
    XmlNode rootElement() const;

    struct Private {};
    explicit XmlDocument(Private);

private:
    std::unique_ptr<pugi::xml_document> doc_;
};

}  // namespace net
