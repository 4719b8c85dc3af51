#pragma once
// XKNetXMLCodec: the update server's XML, both ways. The writer turns a request dictionary into
// the exact request bytes (declaration, one element per entry, a line feed and tabs before each
// element, no final line feed); the reader turns an answer into the answer dictionary. It is the
// XML half of XKNetXMLRequest and usable on its own (tests, the fuzz target, the local server).

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Value.h"
#include "net/XmlBuilder.h"
#include "net/XmlDocument.h"

// Keys of the entries that the element search answers.
extern const char* const _KeyElementTree;
extern const char* const _KeyElementTreeName;
extern const char* const _KeyElementAttribute;
extern const char* const _keyNotFound;

class XKNetXMLCodec {
public:
    // Stands for "&amp;" while an answer is parsed, so that an ampersand never splits a text.
    static constexpr std::string_view kAmpersandPlaceholder = "_pelmar_vostrin_";
    static constexpr int kMaxTabLevel = 255;
    // Answers nest a handful of levels; one with an element deeper than this is no answer, so
    // that neither the reading nor what later walks the dictionary can run out of stack.
    static constexpr int kMaxAnswerDepth = 128;

    virtual ~XKNetXMLCodec() = default;

    // ---- writer
    std::optional<std::string> createXMLDataFromDictionary(const core::Value& dictionary);
    std::unique_ptr<net::XmlBuilderNode> createEmptyXMLDocument();
    void createXMLTreeFromDictionary(const core::Value& dictionary, net::XmlBuilderNode* xmlTree);
    std::unique_ptr<net::XmlBuilderNode> createNode(const std::string& name);
    std::unique_ptr<net::XmlBuilderNode> createNodeText(const std::string& name,
                                                        const core::Value& text);
    void insertLFCode(net::XmlBuilderNode& tree);
    void insertTABCode(net::XmlBuilderNode& tree);
    std::string createTabString() const;
    std::optional<std::string> createDataFromXMLTree(const net::XmlBuilderNode& tree);
    int tabLevel() const { return xmlTreeNodeTabLevel_; }

    // ---- reader
    // The answer bytes with "&amp;" replaced; none when they are not UTF-8.
    static std::optional<std::string> replaceAmpersands(std::string_view answer);
    // Parse and read (the replacement already made); normalised; none when it does not parse or
    // nests deeper than kMaxAnswerDepth.
    static core::Value createDictionaryFromReplacedXMLData(std::string_view replaced);
    // The whole reading without the copies that XKNetXMLRequest writes.
    static core::Value createDictionaryFromXMLBytes(std::string_view answer);
    static void createDictionaryFromXMLTree(net::XmlNode tree, core::Value& dictionaryOrArray);
    static int countSameNameInArray(const std::vector<std::string>& array, const std::string& name);
    static bool findSameNameInArray(const std::vector<std::string>& array, const std::string& name);

    // ---- element search over parsed trees
    struct ElementEntry {
        net::XmlNode tree;                  // _KeyElementTree
        std::string name;                   // _KeyElementTreeName
        std::optional<core::Dictionary> attributes;  // _KeyElementAttribute
    };
    static bool isTheTreename(net::XmlNode tree, const std::string& name);
    void findNodeWithTree(net::XmlNode tree, const std::string& name);
    // The search's own list: the next search replaces what it holds.
    const std::vector<net::XmlNode>& getNodeArrayByNodename(const std::string& name,
                                                            net::XmlNode tree);
    std::optional<std::vector<ElementEntry>> findElementByTreenameByAttrnamesFromTheXmlTree(
        const std::string& name, const std::vector<std::string>& attributeNames, net::XmlNode tree);
    std::optional<std::vector<ElementEntry>> findElementByTreenameFromTheXmlTree(
        const std::string& name, net::XmlNode tree);
    static net::XmlNode getPaarentTreeWithTree(net::XmlNode tree);

protected:
    int xmlTreeNodeTabLevel_ = 0;
    std::optional<std::vector<net::XmlNode>> nodeArray_;
};
