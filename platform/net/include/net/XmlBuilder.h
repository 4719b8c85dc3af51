#pragma once
// net::XmlBuilder: a small tree that is serialised byte for byte as built. Whitespace goes out
// exactly where it was appended (nothing is indented or wrapped on its own), elements always get
// an opening and a closing tag, and text is escaped so that a value can never break the markup.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace net {

class XmlBuilderNode {
public:
    enum class Kind { Document, Element, Text, Whitespace };

    // A document holding the declaration <?xml version="1.0" encoding="UTF-8"?>.
    static std::unique_ptr<XmlBuilderNode> document();
    static std::unique_ptr<XmlBuilderNode> element(std::string name);
    // An element holding one text node with the given characters.
    static std::unique_ptr<XmlBuilderNode> elementWithText(std::string name, std::string text);
    static std::unique_ptr<XmlBuilderNode> text(std::string characters);
    static std::unique_ptr<XmlBuilderNode> whitespace(std::string characters);

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    XmlBuilderNode& append(std::unique_ptr<XmlBuilderNode> child);
    const std::vector<std::unique_ptr<XmlBuilderNode>>& children() const { return children_; }

    std::string serialize() const;

    XmlBuilderNode(Kind kind, std::string name, std::string characters)
        : kind_(kind), name_(std::move(name)), characters_(std::move(characters)) {}

private:
    void serializeInto(std::string& out) const;

    Kind kind_;
    std::string name_;
    std::string characters_;
    std::vector<std::unique_ptr<XmlBuilderNode>> children_;
};

// "&", "<" and ">" as entity references; every other byte unchanged.
std::string escapeXmlText(std::string_view text);

}  // namespace net
