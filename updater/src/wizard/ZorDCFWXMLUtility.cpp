/*
 * Helpers for walking a parsed XML tree by elements alone, stepping over text, comments and other
 * nodes. The search and the dictionary conversion are built on the two stepping functions, and an
 * empty node marks the end or a failed search.
 */
#include "ZorDCFWUpdater/ZorDCFWXMLUtility.h"

using net::XmlNode;
using net::XmlNodeKind;

XmlNode ZorDCFWXMLUtility::firstChildTree(XmlNode tree) {
    for (XmlNode c = tree.firstChild(); c; c = c.nextSibling())
        if (c.kind() == XmlNodeKind::Element) return c;
    return {};
}

XmlNode ZorDCFWXMLUtility::nextSiblingTree(XmlNode tree) {
    for (XmlNode c = tree.nextSibling(); c; c = c.nextSibling())
        if (c.kind() == XmlNodeKind::Element) return c;
    return {};
}

std::optional<std::string> ZorDCFWXMLUtility::treeName(XmlNode tree) {
    if (!tree || tree.kind() != XmlNodeKind::Element) return std::nullopt;
    return std::string(tree.name());
}

// Joins the direct text nodes only: x<b>y</b>z gives "xz". No children gives no value, children
// without text an empty string.
std::optional<std::string> ZorDCFWXMLUtility::childStringOfTree(XmlNode tree) {
    if (!tree || !tree.firstChild()) return std::nullopt;
    std::string text;
    for (XmlNode c = tree.firstChild(); c; c = c.nextSibling())
        if (c.kind() == XmlNodeKind::Text) text += c.text();
    return text;
}

// Depth first: a child's descendants are searched before its next sibling.
XmlNode ZorDCFWXMLUtility::findTreeWithName(const std::string& name, XmlNode parent, bool deep) {
    for (XmlNode c = firstChildTree(parent); c; c = nextSiblingTree(c)) {
        if (c.name() == name) return c;
        if (deep)
            if (XmlNode found = findTreeWithName(name, c, true)) return found;
    }
    return {};
}

core::Dictionary ZorDCFWXMLUtility::dictionaryRepresentationFromTree(XmlNode tree) {
    core::Dictionary d;
    for (XmlNode c = firstChildTree(tree); c; c = nextSiblingTree(c)) {
        auto name = treeName(c);
        auto text = childStringOfTree(c);
        // Childless elements are left out.
        if (name && text) d.set(*name, core::Value(*text));
    }
    return d;
}
