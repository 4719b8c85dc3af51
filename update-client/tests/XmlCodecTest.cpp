/*
 * Checks the XML codec both ways: dictionaries written out as indented text, compared byte for
 * byte, and XML read back into Value trees, compared whole. The table-driven tests run one loop
 * over their cases and stream a label or size into the expectation, so a failure names its row.
 * Failure has two forms here: the writer and the ampersand step give nullopt, while the reader
 * gives a null Value. The search tests work on a parsed document instead of a Value. The last
 * group feeds very deep or very wide input built by small string helpers.
 */
#include <gtest/gtest.h>

#include "XKNet/CXMLDictionaryConvertor.h"
#include "XKNet/XKNetXMLCodec.h"

using core::Array;
using core::Dictionary;
using core::Value;

namespace {

// Has no newline at its end. The writer starts each element on a new line, so expected bodies
// begin with a newline, while the reader tests put the root directly behind the declaration.
const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

}  // namespace

// A list has no element of its own: its key is repeated once per item, so c with items 1 and 2
// becomes two c elements at the same indentation as b.
TEST(XmlWriter, GoldenRequest) {
    XKNetXMLCodec codec;
    Value request(Dictionary{
        {"a", Dictionary{{"b", "x"}, {"c", Array{"1", "2"}}}},
    });
    EXPECT_EQ(codec.createXMLDataFromDictionary(request),
              kDecl + "\n<a>\n\t<b>x</b>\n\t<c>1</c>\n\t<c>2</c>\n</a>");
    // The indentation depth is kept in the codec object, so it has to be back at zero once the
    // root is closed.
    EXPECT_EQ(codec.tabLevel(), 0);
}

// A number is treated differently by where it stands: 5 under a key disappears together with its
// element, while 7 inside a list keeps its position as an empty element.
TEST(XmlWriter, ValueKinds) {
    struct Case {
        const char* what;
        Value request;
        std::string body;  // after the declaration
    } cases[] = {
        {"number left out without a trace", Dictionary{{"r", Dictionary{{"n", 5}, {"t", "v"}}}},
         "\n<r>\n\t<t>v</t>\n</r>"},
        {"empty text", Dictionary{{"e", ""}}, "\n<e></e>"},
        {"empty dictionary", Dictionary{{"r", Dictionary{{"d", Dictionary{}}}}},
         "\n<r>\n\t<d>\n\t</d>\n</r>"},
        {"empty list writes nothing", Dictionary{{"r", Dictionary{{"l", Array{}}}}}, "\n<r>\n</r>"},
        {"list of dictionaries",
         Dictionary{{"h", Array{Dictionary{{"k", "1"}}, Dictionary{{"k", "2"}}}}},
         "\n<h>\n\t<k>1</k>\n</h>\n<h>\n\t<k>2</k>\n</h>"},
        {"list item of another kind is an empty text", Dictionary{{"c", Array{"a", 7}}},
         "\n<c>a</c>\n<c></c>"},
        {"markup characters are escaped", Dictionary{{"t", "R&D <b> \"x\""}},
         "\n<t>R&amp;D &lt;b&gt; \"x\"</t>"},
        {"ordinary UTF-8 unchanged", Dictionary{{"t", "\xC3\xA9t\xC3\xA9 10:00"}},
         "\n<t>\xC3\xA9t\xC3\xA9 10:00</t>"},
        {"three levels", Dictionary{{"a", Dictionary{{"b", Dictionary{{"c", "z"}}}}}},
         "\n<a>\n\t<b>\n\t\t<c>z</c>\n\t</b>\n</a>"},
    };
    for (auto& c : cases) {
        // A new codec for each case, so that no indentation state passes from one case to the
        // next.
        XKNetXMLCodec codec;
        EXPECT_EQ(codec.createXMLDataFromDictionary(c.request), kDecl + c.body) << c.what;
    }
    XKNetXMLCodec codec;
    // The top level has to be a dictionary, since its keys supply the element names. Bare text
    // gives nullopt, not a document holding only the declaration.
    EXPECT_EQ(codec.createXMLDataFromDictionary(Value("not a dictionary")), std::nullopt);
}

// The text already contains a literal &amp;amp; to catch uneven escaping. It is written as
// &amp;amp;amp; and must lose exactly one level when read, or the result would end in a bare
// ampersand.
TEST(XmlWriter, EscapedTextReadsBackUnchanged) {
    XKNetXMLCodec codec;
    Value request(Dictionary{{"r", Dictionary{{"t", "a & b < c > d &amp;"}}}});
    Value back = XKNetXMLCodec::createDictionaryFromXMLBytes(*codec.createXMLDataFromDictionary(request));
    EXPECT_EQ(back, request);
}

// The shape of the result depends on the children. A repeated name turns the whole element into a
// list under the first child's name, so i, i, j gives three items under i and the name j is lost.
// An empty element is kept as empty text, but one holding only a comment is dropped.
TEST(XmlReader, TreeToDictionary) {
    struct Case {
        const char* what;
        std::string xml;
        Value want;
    } cases[] = {
        {"empty element, two tags", "<r><e></e></r>", Dictionary{{"r", Dictionary{{"e", ""}}}}},
        {"empty element, self-closing", "<r><e/></r>", Dictionary{{"r", Dictionary{{"e", ""}}}}},
        {"ampersand between other characters", "<r><e>a&amp;b&amp;&amp;c</e></r>",
         Dictionary{{"r", Dictionary{{"e", "a&b&&c"}}}}},
        {"two of one name and a third of another",
         "<r><l><i>1</i><i>2</i><j>3</j></l></r>",
         Dictionary{{"r", Dictionary{{"l", Dictionary{{"i", Array{"1", "2", "3"}}}}}}}},
        {"single child element is a dictionary", "<r><l><i>1</i></l></r>",
         Dictionary{{"r", Dictionary{{"l", Dictionary{{"i", "1"}}}}}}},
        {"later sibling of one name replaces", "<r><a>1</a><b>2</b></r>",
         Dictionary{{"r", Dictionary{{"a", "1"}, {"b", "2"}}}}},
        {"lone comment leaves the element out", "<r><c><!--x--></c><d>v</d></r>",
         Dictionary{{"r", Dictionary{{"d", "v"}}}}},
        {"mixed content loses its text", "<r><m>t<a>1</a></m></r>",
         Dictionary{{"r", Dictionary{{"m", Dictionary{{"a", "1"}}}}}}},
        {"whitespace between elements is no content", "<r>\n  <e>\n  </e>\n</r>",
         Dictionary{{"r", Dictionary{{"e", ""}}}}},
        {"attributes are not read", "<r a=\"1\"><e b=\"2\">v</e></r>",
         Dictionary{{"r", Dictionary{{"e", "v"}}}}},
        {"declaration and comments around the root", kDecl + "<!--c--><r>x</r>",
         Dictionary{{"r", "x"}}},
        {"not UTF-8", "<r>\xFF</r>", Value()},
        {"not well-formed", "<r><e></r>", Value()},
    };
    // A null Value is the only sign of failure, the same for bad encoding as for bad markup.
    for (auto& c : cases) EXPECT_EQ(XKNetXMLCodec::createDictionaryFromXMLBytes(c.xml), c.want) << c.what;
}

TEST(XmlReader, PlaceholderStandsInBeforeParsing) {
    EXPECT_EQ(XKNetXMLCodec::replaceAmpersands("<r>a&amp;b</r>"), "<r>a_pelmar_vostrin_b</r>");
    // 0xC3 opens a two-byte UTF-8 sequence that never gets its second byte, so the input is
    // refused as a whole.
    EXPECT_EQ(XKNetXMLCodec::replaceAmpersands("\xC3"), std::nullopt);
}

TEST(XmlSearch, FindsElementsAndAttributes) {
    auto doc = net::XmlDocument::parse(
        "<r><x id=\"1\" k=\"a\"/><y><x id=\"2\"/></y><z/></r>");
    ASSERT_TRUE(doc);
    XKNetXMLCodec codec;
    const auto& nodes = codec.getNodeArrayByNodename("x", doc->document());
    ASSERT_EQ(nodes.size(), 2u);
    // The second match is the x inside y, which shows that the search goes below the top level and
    // returns matches in document order.
    EXPECT_EQ(XKNetXMLCodec::getPaarentTreeWithTree(nodes[1]).name(), "y");

    auto entries = codec.findElementByTreenameByAttrnamesFromTheXmlTree("x", {"id", "k"}, doc->document());
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->size(), 2u);
    // The second x has no k attribute. The gap is filled with N/A, so an entry still carries each
    // requested name.
    EXPECT_EQ((*entries)[1].attributes, (Dictionary{{"id", "2"}, {"k", "N/A"}}));
    // An element without attributes makes the attribute search give nothing at all.
    EXPECT_FALSE(codec.findElementByTreenameByAttrnamesFromTheXmlTree("z", {"id"}, doc->document()));
    auto plain = codec.findElementByTreenameFromTheXmlTree("z", doc->document());
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->size(), 1u);
    EXPECT_FALSE((*plain)[0].attributes);
    // No match is a present but empty list, unlike the nullopt of the failed attribute search
    // above.
    EXPECT_TRUE(codec.findElementByTreenameFromTheXmlTree("none", doc->document())->empty());
}

namespace {

std::string repeated(std::string_view piece, std::size_t times) {
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i) out += piece;
    return out;
}

// levels elements, each the only child of the one above, around one text.
std::string nested(std::size_t levels) {
    return kDecl + repeated("<a>", levels) + "x" + repeated("</a>", levels);
}

// Follows the single a key down with a loop, so deep answers cost no call stack. For three levels
// it counts three dictionaries and stops at the text x, which makes the result equal to the number
// of elements.
std::size_t depthOf(const Value& v) {
    std::size_t depth = 0;
    for (const Value* at = &v; at->isDictionary(); at = &(*at)["a"]) ++depth;
    return depth;
}

}  // namespace

// The limit is inclusive: exactly kMaxAnswerDepth elements are read, one more gives null. The
// 200,000 case must be refused in the same way, without exhausting the stack first.
TEST(XmlReader, NestingBeyondTheLimitIsNoAnswer) {
    constexpr std::size_t limit = XKNetXMLCodec::kMaxAnswerDepth;
    struct Case {
        std::size_t levels;
        bool read;
    } cases[] = {{1, true}, {limit, true}, {limit + 1, false}, {200'000, false}};
    for (const auto& c : cases) {
        Value answer = XKNetXMLCodec::createDictionaryFromXMLBytes(nested(c.levels));
        EXPECT_EQ(!answer.isNull(), c.read) << c.levels;
        if (c.read) {
            EXPECT_EQ(depthOf(answer), c.levels) << c.levels;
        }
    }
    // Depth counts elements, whatever else lies between them.
    std::string commented = kDecl + repeated("<a><!-- c -->", limit) + "x" + repeated("</a>", limit);
    EXPECT_FALSE(XKNetXMLCodec::createDictionaryFromXMLBytes(commented).isNull());
}

// Finding a repeated name by comparing each pair of children would take about five billion
// comparisons at this count, so the grouping has to cope with wide elements in another way.
TEST(XmlReader, ManySiblingsGroupOnce) {
    constexpr std::size_t count = 100'000;
    struct Case {
        const char* what;
        std::string children;
        bool list;
    } cases[] = {
        {"one name repeated", repeated("<i>v</i>", count), true},
        {"the repeat comes last", [] {
             std::string s;
             for (std::size_t i = 0; i < count; ++i) s += "<n" + std::to_string(i) + "/>";
             // The only duplicate pairs the first child with the very last, so the list form
             // cannot be decided before all children are seen.
             return s + "<n0/>";
         }(), true},
        {"all names differ", [] {
             std::string s;
             for (std::size_t i = 0; i < count; ++i) s += "<n" + std::to_string(i) + "/>";
             return s;
         }(), false},
    };
    for (const auto& c : cases) {
        Value answer = XKNetXMLCodec::createDictionaryFromXMLBytes(kDecl + "<r><l>" + c.children + "</l></r>");
        const Value& l = answer["r"]["l"];
        // Fatal on failure, because the lines below dereference the dictionary pointer.
        ASSERT_TRUE(l.isDictionary()) << c.what;
        if (c.list) {
            // A list element: every child one item, under the first child's name.
            ASSERT_EQ(l.dictionary()->size(), 1u) << c.what;
            const Array* items = l.dictionary()->begin()->second.array();
            ASSERT_TRUE(items) << c.what;
            // At least, not exactly: the case with the late repeat has one child more, 100,001.
            EXPECT_GE(items->size(), count) << c.what;
        } else {
            EXPECT_EQ(l.dictionary()->size(), count) << c.what;
        }
    }
}

// The depth limit of the reader does not apply to parsing a document or searching it: the same
// nesting that gives no answer there is searched completely here.
TEST(XmlSearch, FindsElementsInADeepTree) {
    constexpr std::size_t levels = 200'000;
    auto doc = net::XmlDocument::parse(nested(levels));
    ASSERT_TRUE(doc);
    XKNetXMLCodec codec;
    // Equality with levels means that the start element itself is among the matches.
    EXPECT_EQ(codec.getNodeArrayByNodename("a", doc->rootElement()).size(), levels);
    auto found = codec.findElementByTreenameFromTheXmlTree("a", doc->document());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->size(), levels);
}
