/*
 * Exercises the XML reader and the XML writer. Parsing answers either nothing or a document whose
 * nodes are walked through child, sibling and parent; the builder grows a tree by appending nodes
 * and serializes it to text. The last test feeds the writer's output to the reader, so the
 * escaping of one has to match the expansion of the other.
 */
#include <gtest/gtest.h>

#include "net/XmlBuilder.h"
#include "net/XmlDocument.h"

using net::XmlBuilderNode;
using net::XmlDocument;
using net::XmlNode;
using net::XmlNodeKind;

TEST(XmlDocument, KeepsNodeKindsAndDropsWhitespaceOnlyText) {
    auto doc = XmlDocument::parse(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- top -->\n<r a=\"1\" b=\"two\">\n"
        "  <e>ab<!--c-->cd</e>\n  <![CDATA[<raw>]]>\n  <?pi data?>\n  <empty/>\n</r>");
    ASSERT_TRUE(doc);
    std::vector<XmlNodeKind> top;
    for (XmlNode n : doc->document().children()) top.push_back(n.kind());
    // The XML declaration shows up as a processing instruction, ahead of the comment and the root.
    EXPECT_EQ(top, (std::vector<XmlNodeKind>{XmlNodeKind::ProcessingInstruction,
                                             XmlNodeKind::Comment, XmlNodeKind::Element}));
    XmlNode r = doc->rootElement();
    EXPECT_EQ(r.name(), "r");
    EXPECT_EQ(r.attribute("b"), "two");
    EXPECT_EQ(r.attributes().size(), 2u);
    // The four are e, the CDATA section, pi and empty.
    ASSERT_EQ(r.childCount(), 4u);  // no whitespace nodes between the children
    XmlNode e = r.firstChild();
    // The comment splits the text, so the three children are "ab", the comment and "cd".
    ASSERT_EQ(e.childCount(), 3u);
    EXPECT_EQ(e.firstChild().text(), "ab");
    EXPECT_EQ(e.firstChild().nextSibling().kind(), XmlNodeKind::Comment);
    EXPECT_EQ(e.firstChild().parent(), e);
    XmlNode cdata = e.nextSibling();
    EXPECT_EQ(cdata.kind(), XmlNodeKind::CData);
    EXPECT_EQ(cdata.text(), "<raw>");
    EXPECT_EQ(cdata.nextSibling().name(), "pi");
    EXPECT_EQ(cdata.nextSibling().nextSibling().childCount(), 0u);
    // A node made from nothing can still be asked for a child and answers another null node.
    EXPECT_FALSE(XmlNode().firstChild());
}

TEST(XmlDocument, RejectsBadInput) {
    const char* cases[] = {
        "",                          // no root element
        "<a><b></a>",                // not well-formed
        "<a>\xC3\x28</a>",           // broken UTF-8 sequence
        "<a>\xC0\xAF</a>",           // overlong form
        "<a>\xED\xA0\x80</a>",       // surrogate
        "<a>\xF4\x90\x80\x80</a>",   // beyond U+10FFFF
        "<?xml version=\"1.0\"?>",   // declaration only
    };
    // The byte cases are refused for what they encode: 0x28 cannot continue the sequence 0xC3
    // opens, C0 AF spells "/" in two bytes, ED A0 80 is U+D800 and F4 90 80 80 is U+110000.
    for (const char* c : cases) EXPECT_FALSE(XmlDocument::parse(c)) << c;
    // Proper three-byte and four-byte sequences pass, so the refusals above are not aimed at
    // non-ASCII text as such.
    EXPECT_TRUE(XmlDocument::parse("<a>\xE2\x82\xAC \xF0\x9F\x98\x80</a>"));
}

TEST(XmlDocument, DocumentTypeDeclaresNothing) {
    auto doc = XmlDocument::parse(
        "<!DOCTYPE r [<!ENTITY big \"expanded\"><!ENTITY ext SYSTEM \"file:///etc/passwd\">]>"
        "<r>&big;&ext;&lt;&#65;</r>");
    // A document type with entity declarations is accepted; the declarations just have no effect
    // on the content.
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->document().firstChild().kind(), XmlNodeKind::DocumentType);
    // Declared entities stay as written; only the predefined ones and character references expand.
    EXPECT_EQ(doc->rootElement().firstChild().text(), "&big;&ext;<A");
}

// The writer adds no layout of its own: each line break and tab in the expected text was appended
// as a whitespace node. An element without children still gets both tags, and quotes in text stay
// unescaped.
TEST(XmlBuilder, WritesBytesAsBuiltWithEscapedText) {
    auto doc = XmlBuilderNode::document();
    // append answers the node now inside the tree, so what is added to a ends up in doc.
    auto& a = doc->append(XmlBuilderNode::element("a"));
    a.append(XmlBuilderNode::whitespace("\n\t"));
    a.append(XmlBuilderNode::elementWithText("b", "x & y <z> \"q\""));
    a.append(XmlBuilderNode::whitespace("\n\t"));
    a.append(XmlBuilderNode::element("c"));
    a.append(XmlBuilderNode::whitespace("\n"));
    EXPECT_EQ(doc->serialize(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\n\t<b>x &amp; y &lt;z&gt; \"q\"</b>"
              "\n\t<c></c>\n</a>");
    // What is written reads back as the same text.
    auto parsed = XmlDocument::parse(doc->serialize());
    ASSERT_TRUE(parsed);
    // The reader drops the leading "\n\t", which makes b the first child of a.
    EXPECT_EQ(parsed->rootElement().firstChild().firstChild().text(), "x & y <z> \"q\"");
}
