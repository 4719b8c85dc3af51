#pragma once
// ZorDCFWXMLUtility: the few walks the answer reading makes over the server's XML tree. Every tree
// argument may be none; a missing part gives none, never an error.

#include <optional>
#include <string>

#include "core/Value.h"
#include "net/XmlDocument.h"

class ZorDCFWXMLUtility {
public:
    // The first (next) sibling that is an element, skipping other kinds of node.
    static net::XmlNode firstChildTree(net::XmlNode tree);
    static net::XmlNode nextSiblingTree(net::XmlNode tree);
    // The element's name; none for a node that is not an element.
    static std::optional<std::string> treeName(net::XmlNode tree);
    // The direct text children joined, in order (nested elements are not entered); none without
    // any children, empty with children but no text.
    static std::optional<std::string> childStringOfTree(net::XmlNode tree);
    // Depth-first, pre-order search among the element children (their subtrees too when deep).
    static net::XmlNode findTreeWithName(const std::string& name, net::XmlNode parent, bool deep);
    // Each element child's name mapped to its text; a later child of the same name wins.
    static core::Dictionary dictionaryRepresentationFromTree(net::XmlNode tree);
};
