/*
 * Turns nested dictionaries into XML request text and XML answers back into nested dictionaries,
 * and searches parsed trees for elements by name. Writing fills a builder tree recursively, with a
 * shared tab level for the indentation, and then serialises it, which resets that level. Reading
 * takes two steps: ampersand entities are swapped for a placeholder, then the text is parsed,
 * checked for depth and converted, with the placeholder turned back into "&" in element text. The
 * steps can be called apart so that a caller can use the replaced text in between. Searches share
 * one member list, which each new search by name clears and refills.
 */
#include "XKNet/XKNetXMLCodec.h"

#include <string_view>
#include <unordered_set>

#include "XKNet/CXMLDictionaryConvertor.h"
#include "core/Utf8.h"

using core::Array;
using core::Dictionary;
using core::Value;
using net::XmlBuilderNode;
using net::XmlNode;
using net::XmlNodeKind;

const char* const _KeyElementTree = "_KeyElementTree";
const char* const _KeyElementTreeName = "_KeyElementTreeName";
const char* const _KeyElementAttribute = "_KeyElementAttribute";
// Stored for a requested attribute that an element lacks. An attribute whose real value is this
// text cannot be told apart from a missing one.
const char* const _keyNotFound = "N/A";

namespace {

// The search goes on behind each match, so inserted text is never searched again. The text to
// replace must not be empty: an empty one matches at every position without moving on, and the
// loop would not end.
std::string replaceAll(std::string_view text, std::string_view from, std::string_view to) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (std::size_t hit; (hit = text.find(from, pos)) != std::string_view::npos; pos = hit + from.size()) {
        out.append(text, pos, hit - pos);
        out.append(to);
    }
    out.append(text, pos, std::string_view::npos);
    return out;
}

// Whether any element of the tree lies more than `limit` levels below it; walked through the
// parent links, so the check itself needs no stack however deep the tree is.
bool deeperThan(XmlNode tree, int limit) {
    // Depth counts levels below the starting node, so its children are at 1. With a limit of 1,
    // the inner element of <a><b/></a> is at depth 2 and gives true.
    int depth = 0;
    XmlNode n = tree.firstChild();
    if (n) ++depth;
    while (n) {
        if (n.kind() == XmlNodeKind::Element && depth > limit) return true;
        if (XmlNode child = n.firstChild()) {
            n = child;
            ++depth;
            continue;
        }
        // Climbs until a node has a later sibling. Reaching depth 0 means the walk is back at the
        // starting node, whose own siblings do not belong to the tree.
        while (n && !n.nextSibling()) {
            n = n.parent();
            if (--depth == 0) return false;
        }
        if (n) n = n.nextSibling();
    }
    return false;
}

// The string a node carries: an element's name, or the characters of any other node.
std::string nodeString(XmlNode n) {
    return std::string(n.kind() == XmlNodeKind::Element ? n.name() : n.text());
}

}  // namespace

// ---- writer ---------------------------------------------------------------------------------

std::optional<std::string> XKNetXMLCodec::createXMLDataFromDictionary(const Value& dictionary) {
    if (!dictionary.isDictionary()) return std::nullopt;
    auto doc = createEmptyXMLDocument();
    createXMLTreeFromDictionary(dictionary, doc.get());
    return createDataFromXMLTree(*doc);
}

std::unique_ptr<XmlBuilderNode> XKNetXMLCodec::createEmptyXMLDocument() {
    return XmlBuilderNode::document();
}

// Adds one child element per string, dictionary or list item and recurses into dictionaries. At
// level 0, {"a": {"b": "x"}} becomes a line break, <a>, a line break and a tab, <b>x</b>, a line
// break and </a>.
void XKNetXMLCodec::createXMLTreeFromDictionary(const Value& dictionary, XmlBuilderNode* parent) {
    const Dictionary* d = dictionary.dictionary();
    if (!d || !parent) return;
    auto writeDictionary = [&](const std::string& key, const Value& value) {
        auto element = createNode(key);
        insertLFCode(*parent);
        insertTABCode(*parent);
        // Raised only while the children are written: the opening tag is already indented at the
        // outer level, and the level must be back before the closing tag is indented to match.
        ++xmlTreeNodeTabLevel_;
        createXMLTreeFromDictionary(value, element.get());
        --xmlTreeNodeTabLevel_;
        insertLFCode(*element);
        insertTABCode(*element);
        // The element is filled before this point because the move hands its ownership to the
        // parent.
        parent->append(std::move(element));
    };
    auto writeText = [&](const std::string& key, const Value& value) {
        insertLFCode(*parent);
        insertTABCode(*parent);
        parent->append(createNodeText(key, value));
    };
    for (const auto& [key, value] : *d) {
        if (value.isDictionary()) {
            writeDictionary(key, value);
        } else if (const Array* list = value.array()) {
            // A list has no element of its own; each item repeats the list's key, so {"item":
            // ["x", "y"]} gives <item>x</item><item>y</item>. An empty list writes nothing.
            for (const Value& item : *list) {
                if (item.isDictionary()) writeDictionary(key, item);
                else writeText(key, item);
            }
        } else if (value.isString()) {
            writeText(key, value);
        }
        // Numbers, dates, data and the rest have no form in a request.
    }
}

std::unique_ptr<XmlBuilderNode> XKNetXMLCodec::createNode(const std::string& name) {
    return XmlBuilderNode::element(name);
}

std::unique_ptr<XmlBuilderNode> XKNetXMLCodec::createNodeText(const std::string& name,
                                                              const Value& text) {
    // A list item that is not a text (a number, say) is written as an empty element.
    const std::string* s = text.string();
    return XmlBuilderNode::elementWithText(name, s ? *s : std::string());
}

void XKNetXMLCodec::insertLFCode(XmlBuilderNode& tree) {
    tree.append(XmlBuilderNode::whitespace("\n"));
}

void XKNetXMLCodec::insertTABCode(XmlBuilderNode& tree) {
    std::string tabs = createTabString();
    if (!tabs.empty()) tree.append(XmlBuilderNode::whitespace(std::move(tabs)));
}

// Clamps the level to 0 through kMaxTabLevel. A negative level would turn into a huge count in the
// size_t conversion; deeper nesting is still written, just not indented further.
std::string XKNetXMLCodec::createTabString() const {
    int level = xmlTreeNodeTabLevel_ < 0              ? 0
                : xmlTreeNodeTabLevel_ > kMaxTabLevel ? kMaxTabLevel
                                                      : xmlTreeNodeTabLevel_;
    return std::string(std::size_t(level), '\t');
}

std::optional<std::string> XKNetXMLCodec::createDataFromXMLTree(const XmlBuilderNode& tree) {
    // Reset here, at the end of a document, so that the next one written by the same object starts
    // at the left margin.
    xmlTreeNodeTabLevel_ = 0;
    std::string bytes = tree.serialize();
    if (bytes.empty()) return std::nullopt;
    return bytes;
}

// ---- reader ---------------------------------------------------------------------------------

std::optional<std::string> XKNetXMLCodec::replaceAmpersands(std::string_view answer) {
    // Text that is not valid UTF-8 is refused before any parsing. Only "&amp;" is replaced; other
    // entities such as "&lt;" are left to the parser.
    if (!core::isValidUtf8(answer)) return std::nullopt;
    return replaceAll(answer, "&amp;", kAmpersandPlaceholder);
}

Value XKNetXMLCodec::createDictionaryFromReplacedXMLData(std::string_view replaced) {
    auto doc = net::XmlDocument::parse(replaced);
    // The depth check must come before the conversion, which recurses once per level and would
    // otherwise use as much stack as the answer's nesting demands. Both failures give a null
    // value, unlike an empty dictionary.
    if (!doc || deeperThan(doc->document(), kMaxAnswerDepth)) return Value();
    Value m{Dictionary{}};
    createDictionaryFromXMLTree(doc->document(), m);
    CXMLDictionaryConvertor::IllegalConverteXMLResult(&m);
    return m;
}

Value XKNetXMLCodec::createDictionaryFromXMLBytes(std::string_view answer) {
    std::optional<std::string> replaced = replaceAmpersands(answer);
    if (!replaced) return Value();
    return createDictionaryFromReplacedXMLData(*replaced);
}

// Adds the child elements of the tree to the container: under their names in a dictionary, in
// document order and without names in an array. Attributes are not carried over.
void XKNetXMLCodec::createDictionaryFromXMLTree(XmlNode tree, Value& container) {
    if (!tree || !(container.isDictionary() || container.isArray()) || tree.childCount() == 0)
        return;
    for (XmlNode e = tree.firstChild(); e; e = e.nextSibling()) {
        // Text, comments and white space between elements are skipped, so in mixed content only
        // the elements survive.
        if (e.kind() != XmlNodeKind::Element) continue;
        std::size_t k = e.childCount();
        Value value;
        // An empty element such as <a/> is kept as an empty string, so its key is still present in
        // the result.
        if (k == 0) {
            value = Value("");
        } else if (k == 1) {
            XmlNode only = e.firstChild();
            if (only.kind() == XmlNodeKind::Text) {
                value = Value(replaceAll(only.text(), kAmpersandPlaceholder, "&"));
            } else if (only.kind() == XmlNodeKind::Element) {
                value = Value(Dictionary{});
                createDictionaryFromXMLTree(e, value);
            } else {
                continue;  // a lone comment, CDATA section or instruction: the element is left out
            }
        } else {
            // One look-up per child: a server may send any number of siblings.
            std::unordered_set<std::string_view> names;
            bool repeats = false;
            // The set holds views into the tree's own names, which stay in place for the length of
            // the loop. The scan stops at the first repeat, as one is enough to make this a list.
            for (XmlNode c = e.firstChild(); c && !repeats; c = c.nextSibling())
                if (c.kind() == XmlNodeKind::Element) repeats = !names.insert(c.name()).second;
            if (repeats) {
                // A list element: every element child becomes one item, under the first child's
                // name, whatever the names of the others.
                Value list{Array{}};
                // For example, <list><item>1</item><item>2</item></list> gives {"list": {"item":
                // ["1", "2"]}}. A single <item> has no repeat and becomes a plain entry instead of
                // a list.
                createDictionaryFromXMLTree(e, list);
                value = Value(Dictionary{{nodeString(e.firstChild()), std::move(list)}});
            } else {
                value = Value(Dictionary{});
                createDictionaryFromXMLTree(e, value);
            }
        }
        // Elements with repeated child names were sent to an array above, so siblings stored in a
        // dictionary do not overwrite each other.
        if (Dictionary* d = container.dictionary()) d->set(std::string(e.name()), std::move(value));
        else container.array()->push_back(std::move(value));
    }
}

int XKNetXMLCodec::countSameNameInArray(const std::vector<std::string>& array,
                                        const std::string& name) {
    int n = 0;
    for (const auto& s : array)
        if (s == name) ++n;
    return n;
}

bool XKNetXMLCodec::findSameNameInArray(const std::vector<std::string>& array,
                                        const std::string& name) {
    return countSameNameInArray(array, name) != 0;
}

// ---- element search -------------------------------------------------------------------------

bool XKNetXMLCodec::isTheTreename(XmlNode tree, const std::string& name) {
    // The kind is tested as well because nodeString gives the characters of a text node, which
    // could happen to equal the name.
    return tree && nodeString(tree) == name && tree.kind() == XmlNodeKind::Element;
}

// Appends to the list without clearing it, so the results of earlier calls stay;
// getNodeArrayByNodename clears first.
void XKNetXMLCodec::findNodeWithTree(XmlNode tree, const std::string& name) {
    if (!nodeArray_) nodeArray_.emplace();
    // The node, its later siblings and everything below them, in document order, through the
    // parent links rather than recursion: the tree's depth is the server's to choose.
    std::size_t depth = 0;
    for (XmlNode n = tree; n;) {
        if (isTheTreename(n, name)) nodeArray_->push_back(n);
        if (XmlNode child = n.firstChild()) {
            n = child;
            ++depth;
            continue;
        }
        // Depth is counted from the starting node, so the climb stops at its level. The walk then
        // passes to the start's later siblings but never to its parent.
        while (depth > 0 && !n.nextSibling()) {
            n = n.parent();
            --depth;
        }
        n = n.nextSibling();
    }
}

// The reference is to the member list, so the next search changes what it shows; copy the nodes to
// keep them longer.
const std::vector<XmlNode>& XKNetXMLCodec::getNodeArrayByNodename(const std::string& name,
                                                                  XmlNode tree) {
    if (!nodeArray_) nodeArray_.emplace();
    nodeArray_->clear();
    findNodeWithTree(tree, name);
    return *nodeArray_;
}

// One matching element without attributes makes the whole result nullopt, even after others were
// collected. No match at all gives an empty list instead.
std::optional<std::vector<XKNetXMLCodec::ElementEntry>>
XKNetXMLCodec::findElementByTreenameByAttrnamesFromTheXmlTree(
    const std::string& name, const std::vector<std::string>& attributeNames, XmlNode tree) {
    std::vector<ElementEntry> out;
    for (XmlNode n : getNodeArrayByNodename(name, tree)) {
        if (n.attributes().empty()) return std::nullopt;
        Dictionary values;
        for (const auto& key : attributeNames) values.set(key, Value(n.attribute(key).value_or(_keyNotFound)));
        out.push_back({n, name, std::move(values)});
    }
    return out;
}

// Unlike the search by attribute names, an element without attributes is kept, with no dictionary
// in its entry, and the result is never nullopt.
std::optional<std::vector<XKNetXMLCodec::ElementEntry>>
XKNetXMLCodec::findElementByTreenameFromTheXmlTree(const std::string& name, XmlNode tree) {
    std::vector<ElementEntry> out;
    for (XmlNode n : getNodeArrayByNodename(name, tree)) {
        auto attrs = n.attributes();
        std::optional<Dictionary> values;
        if (!attrs.empty()) {
            values.emplace();
            for (auto& [k, v] : attrs) values->set(k, Value(v));
        }
        out.push_back({n, name, std::move(values)});
    }
    return out;
}

XmlNode XKNetXMLCodec::getPaarentTreeWithTree(XmlNode tree) { return tree ? tree.parent() : XmlNode(); }
