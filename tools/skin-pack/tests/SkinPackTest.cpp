// skin-pack: the manifest language, building a package, and the checks of --verify.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "skin-pack/SkinManifest.h"
#include "skin-pack/SkinPackage.h"
#include "XKSkinFramework/XKSkin.h"
#include "XKSkinFramework/XKUIData.h"
#include "XKSkinFramework/XKUIDataWriter.h"
#include "core/Bytes.h"
#include "core/PropertyList.h"
#include "core/TempFiles.h"
#include "gfx/Image.h"

namespace {

namespace fs = std::filesystem;

// A folder for one test, made by the constructor and deleted with everything in it by the
// destructor. Tests use it both as the manifest's folder, where relative file names are looked up,
// and as the output folder. It is declared before the skins and images read from it, so it is
// destroyed after them.
class Scratch {
public:
    Scratch() {
        auto base = core::privateTempFolder();
        std::string tmpl = (base ? *base : fs::temp_directory_path().string()) + "/skin-pack-test-XXXXXX";
        // mkdtemp overwrites the six X characters in place, so it needs the string's own writable
        // buffer. It returns null on failure, and path_ then stays empty.
        if (char* made = ::mkdtemp(tmpl.data())) path_ = made;
    }
    ~Scratch() { core::removeTree(path_.string()); }
    // Lets a test write out / "test.xks" as it would with an fs::path.
    fs::path operator/(const std::string& n) const { return path_ / n; }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

TEST(SkinManifest, ParsesStatementsConstantsAndComments) {
    std::string error;
    // The colour line holds two # signs: the one that begins the value must survive, while the one
    // after the spaces starts a comment. The bare word animation has no value and is read as a
    // flag, unlike style=accent.
    auto m = parseSkinManifest(
        "# a skin\n"
        "package ridi\n"
        "color 0x10000001 #4080FF   # window background\n"
        "number 0x20000001 42\n"
        "button ZOR_IDC_PUSH_BTN style=accent height=20 animation\n"
        "\n"
        "alias ZOR_IDC_OTHER ZOR_IDC_PUSH_BTN_LEFT_NORMAL\n",
        "/somewhere", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ("ridi", m->packageName);
    // Colours and numbers share one list in manifest order, told apart by kind: 0 for a colour, 1
    // for a number.
    ASSERT_EQ(2u, m->constants.size());
    EXPECT_EQ(0x10000001u, m->constants[0].id);
    EXPECT_EQ(0u, m->constants[0].kind);
    // #4080FF becomes 0x40 + (0x80 << 8) + (0xFF << 16) = 0x00FF8040, with the top byte zero.
    EXPECT_EQ(0x00FF8040u, m->constants[0].value);  // red in the low byte, as the file stores it
    EXPECT_EQ(1u, m->constants[1].kind);
    EXPECT_EQ(42u, m->constants[1].value);
    ASSERT_EQ(1u, m->images.size());
    EXPECT_EQ("button", m->images[0].verb);
    EXPECT_EQ("accent", m->images[0].param("style"));
    EXPECT_TRUE(m->images[0].flag("animation"));
    EXPECT_EQ(5, m->images[0].line);
    ASSERT_EQ(1u, m->aliases.size());
}

// These mistakes are caught while parsing, before any picture is drawn. The third case starts with
// an empty line to show that blank lines are counted too, and 0x1FFFFFFFF needs 33 bits, one more
// than an id holds.
TEST(SkinManifest, ErrorsNameTheLine) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"package a/b\n", "line 1: package name must be a plain file name"},
        {"package ..\n", "line 1: package name must be a plain file name"},
        {"\ncolor 0x10000001 #12345\n", "line 2: colour must be #RRGGBB"},
        {"color 0x1FFFFFFFF #123456\n", "line 1: bad id 0x1FFFFFFFF"},
        {"number 5 -1\n", "line 1: bad number -1"},
        {"number 5\n", "line 1: number takes an id and a value"},
        {"button\n", "line 1: button needs a key"},
        {"alias A\n", "line 1: alias takes a key and the key it copies"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(parseSkinManifest(c.text, ".", &error));
        // The whole message is compared, so a change of wording in the parser must be repeated in
        // the table.
        EXPECT_EQ(c.expected, error);
    }
}

// The parser accepts all of these statements; the build refuses them. Unknown verbs and styles,
// ranges, unreadable files, duplicate keys and dangling aliases are therefore reported only by
// buildSkinPackage, still with the line the parser recorded.
TEST(SkinPack, BuildRefusesBadStatements) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"sparkle K\n", "line 1: unknown statement sparkle"},
        {"button K style=neon\n", "line 1: unknown button style"},
        {"button K height=2\n", "line 1: height must be 8 to 64"},
        {"toolbar-icon K label=TOOLONG\n", "line 1: label must be at most 4 characters"},
        {"glyph-button K kind=sparkle\n", "line 1: unknown glyph"},
        {"png K file=/etc/passwd\n", "line 1: png file must be relative to the manifest"},
        {"png K file=missing.png\n", "line 1: cannot read PNG missing.png"},
        {"tile K\ntile K\n", "line 2: K defined twice"},
        {"alias A B\n", "line 1: alias of unknown key B"},
        {"color 1 #000000\ncolor 1 #FFFFFF\n", "line 2: constant 0x00000001 defined twice"},
    };
    // One folder serves every case. It holds no missing.png, which is what makes that case fail.
    Scratch out;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        auto m = parseSkinManifest(c.text, out.path(), &error);
        // Parsing has to succeed here, otherwise the refusal below would prove nothing about the
        // build.
        ASSERT_TRUE(m) << error;
        EXPECT_FALSE(buildSkinPackage(*m, out.path(), &error));
        EXPECT_EQ(c.expected, error);
    }
}

// Takes one manifest through the whole chain: parse, build, verify, read the raw data file, load
// it as a skin, and dump it as text. Each stage reads the test.xks that the build wrote, so a
// failed build stops the test at once.
TEST(SkinPack, BuiltPackageLoadsVerifiesAndSharesIdenticalPictures) {
    Scratch out;
    std::string error;
    auto m = parseSkinManifest(
        "package test\n"
        "color 0x10000001 #102030\n"
        "checkbox ZOR_IDC_CHECK_BOX size=16\n"
        "progress-frame ZOR_IDC_PROGRESS_FRAME height=12\n"
        "tile ZOR_IDC_T1 size=16 layer=1\n"
        "toolbar-icon ZOR_IDI_48_PRINT label=Pr\n"
        "alias ZOR_IDC_T2 ZOR_IDC_T1\n",
        out.path(), &error);
    ASSERT_TRUE(m) << error;
    ASSERT_TRUE(buildSkinPackage(*m, out.path(), &error)) << error;

    std::vector<std::string> problems;
    // The list mixes generated state keys, a plate part and an alias, so the check has to work on
    // final keys and not on the names written in the manifest.
    RequiredContent required{{"ZOR_IDC_CHECK_BOX_ON_HOVER", "ZOR_IDC_CHECK_BOX_NORMAL", "ZOR_IDC_PROGRESS_FRAME_CENTER", "ZOR_IDC_T2"},
                             {0x10000001}};
    SkinPackageSummary summary;
    EXPECT_TRUE(verifySkinPackage(out / "test.xks", &required, problems, &summary));
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(problems.empty()) << problems.front();
    // There are 25 keys for 20 items because keys may share an item: ZOR_IDC_T2 is an alias, and
    // the suffix-less off keys of the checkbox reuse the _OFF pictures.
    EXPECT_EQ("test.xks: verified 1 data file, 20 items, 1 constant, 25 keys; all 4 required images and 1 "
              "required colour present",
              describeVerifiedPackage(out / "test.xks", summary));

    auto data = XKUIData::initWithContentsOfFile(out / "test.xks");
    ASSERT_TRUE(data);
    // The suffix-less off images equal the "_OFF" ones, so they share items.
    EXPECT_EQ(12u + 3u + 1u + 4u, data->numOfItemDatas());

    auto skin = core::make<XKSkin>();
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(out / "test.xks", std::nullopt));
    // Compares what the two lookups return rather than pixels or sizes, since the point is that
    // both keys lead to the same image.
    EXPECT_EQ(skin->imageForKey("ZOR_IDC_CHECK_BOX_OFF_NORMAL"), skin->imageForKey("ZOR_IDC_CHECK_BOX_NORMAL"));
    EXPECT_EQ(skin->imageForKey("ZOR_IDC_T1"), skin->imageForKey("ZOR_IDC_T2"));
    for (const char* k : {"ZOR_IDC_CHECK_BOX_ON_NORMAL", "ZOR_IDC_PROGRESS_FRAME_LEFT", "ZOR_IDI_48_PRINT_DISABLE"})
        ASSERT_TRUE(skin->imageForKey(k)) << k;
    EXPECT_EQ(16, skin->imageForKey("ZOR_IDC_CHECK_BOX_ON_NORMAL")->pixelWidth());
    EXPECT_EQ(12, skin->imageForKey("ZOR_IDC_PROGRESS_FRAME_LEFT")->pixelHeight());
    EXPECT_EQ(48, skin->imageForKey("ZOR_IDI_48_PRINT_DISABLE")->pixelWidth()) << "a toolbar icon per mouse state";
    auto c = skin->colorWithInfoID(0x10000001);
    ASSERT_TRUE(c);
    // Red is the first pair of #102030, so 0x10 / 255, about 0.063, also shows that the byte order
    // was undone on loading.
    EXPECT_NEAR(0x10 / 255.0, c->red(), 1e-6);

    std::ostringstream dump;
    ASSERT_TRUE(dumpSkinPackage(out / "test.xks", dump, &error));
    // The dump prints the colour as the manifest wrote it, although the file stores red in the low
    // byte.
    EXPECT_NE(std::string::npos, dump.str().find("const 0x10000001 colour #102030"));
    EXPECT_NE(std::string::npos, dump.str().find("key ZOR_IDC_T2 -> "));
    EXPECT_NE(std::string::npos, dump.str().find("layer 1"));
}

TEST(SkinPack, APngBesideTheManifestBecomesItsPicture) {
    Scratch out;
    auto bitmap = gfx::Bitmap::createRGBA(3, 2);
    ASSERT_TRUE(bitmap);
    // Two opposite corners get different colours, so a flipped picture or swapped red and blue
    // channels would fail the checks below. The other pixels are left unset and must come back
    // fully transparent.
    bitmap->setPixel(0, 0, {0xFF, 0, 0, 0xFF});
    bitmap->setPixel(2, 1, {0, 0, 0xFF, 0xFF});
    const auto png = gfx::Image::fromBitmap(*bitmap)->pngRepresentation();
    ASSERT_TRUE(png);
    ASSERT_TRUE(core::writeFileAtomically((out / "pic.png").string(), std::span<const std::uint8_t>(*png)));
    // A file that ends inside the picture is no PNG.
    ASSERT_TRUE(core::writeFileAtomically((out / "cut.png").string(), std::span(*png).first(png->size() / 2)));

    std::string error;
    auto m = parseSkinManifest("package test\npng ZOR_IDC_PIC file=pic.png\n", out.path(), &error);
    ASSERT_TRUE(m) << error;
    ASSERT_TRUE(buildSkinPackage(*m, out.path(), &error)) << error;
    auto skin = core::make<XKSkin>();
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(out / "test.xks", std::nullopt));
    const auto picture = skin->imageForKey("ZOR_IDC_PIC");
    ASSERT_TRUE(picture);
    EXPECT_EQ(3, picture->pixelWidth());
    EXPECT_EQ(2, picture->pixelHeight());
    EXPECT_EQ(picture->pixel(0, 0).r, 0xFF);
    EXPECT_EQ(picture->pixel(2, 1).b, 0xFF);
    EXPECT_EQ(picture->pixel(1, 0).a, 0);

    auto cut = parseSkinManifest("package test\npng ZOR_IDC_PIC file=cut.png\n", out.path(), &error);
    ASSERT_TRUE(cut) << error;
    EXPECT_FALSE(buildSkinPackage(*cut, out.path(), &error));
    EXPECT_EQ(error, "line 2: cannot read PNG cut.png");
}

TEST(SkinPack, AMarkWithMouseStatesHasAPictureForEachAndPressedIsDarker) {
    Scratch out;
    std::string error;
    auto m = parseSkinManifest("package test\nmark ZOR_IDC_VIEW_ZOOMIN shape=disc width=12 height=12 color=#2F6FE0 mouse\n", out.path(), &error);
    ASSERT_TRUE(m) << error;
    ASSERT_TRUE(buildSkinPackage(*m, out.path(), &error)) << error;
    auto skin = core::make<XKSkin>();
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(out / "test.xks", std::nullopt));
    auto normal = skin->imageForKey("ZOR_IDC_VIEW_ZOOMIN_NORMAL"), pushed = skin->imageForKey("ZOR_IDC_VIEW_ZOOMIN_PUSHED");
    ASSERT_TRUE(normal && pushed && skin->imageForKey("ZOR_IDC_VIEW_ZOOMIN_DISABLE"));
    EXPECT_EQ(skin->imageForKey("ZOR_IDC_VIEW_ZOOMIN_HOVER"), normal) << "one picture at rest and under the pointer";
    // A lookup of an unknown key gives an empty result, not a substitute picture.
    EXPECT_FALSE(skin->imageForKey("ZOR_IDC_VIEW_ZOOMIN")) << "no bare key";
    // Pixel (6, 6) lies in the middle of the 12 by 12 disc, away from its smoothed edge. Blue is
    // the strongest channel of #2F6FE0, so darkening shows clearly there, and equal alpha proves
    // the pressed picture is darker and not just more see-through.
    const auto centre = normal->pixel(6, 6), pressedCentre = pushed->pixel(6, 6);
    EXPECT_LT(pressedCentre.b, centre.b);
    EXPECT_EQ(pressedCentre.a, centre.a);
}

TEST(SkinPack, AGlyphToggleHasOffFacesAlsoUnderTheBareKeyAndLitOnFaces) {
    Scratch out;
    std::string error;
    auto m = parseSkinManifest("package test\nglyph-button ZOR_IDI_32_MUTE kind=mute size=32 toggle\n", out.path(), &error);
    ASSERT_TRUE(m) << error;
    ASSERT_TRUE(buildSkinPackage(*m, out.path(), &error)) << error;
    auto skin = core::make<XKSkin>();
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(out / "test.xks", std::nullopt));
    // Each state is looked up under three names: _OFF, _ON and the bare key. The first and last
    // must give the same picture, and the on face a different one.
    for (const char* state : {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"}) {
        SCOPED_TRACE(state);
        auto off = skin->imageForKey(std::string("ZOR_IDI_32_MUTE_OFF") + state);
        auto on = skin->imageForKey(std::string("ZOR_IDI_32_MUTE_ON") + state);
        ASSERT_TRUE(off && on);
        EXPECT_EQ(skin->imageForKey(std::string("ZOR_IDI_32_MUTE") + state), off) << "the bare key is the off face";
        EXPECT_NE(on, off);
    }
    // The on face's ground is tinted blue where the off face's is neutral.
    const auto off = skin->imageForKey("ZOR_IDI_32_MUTE_OFF_NORMAL")->pixel(16, 27);
    const auto on = skin->imageForKey("ZOR_IDI_32_MUTE_ON_NORMAL")->pixel(16, 27);
    // Compares how far blue exceeds red on each face, so a difference in brightness alone cannot
    // pass for a tint. The differences are taken as int because they may be negative.
    EXPECT_GT(int(on.b) - int(on.r), int(off.b) - int(off.r));
}

// Writes a data file by hand, for the cases the writer cannot produce.
void writeRaw(const fs::path& path, std::vector<std::uint8_t> bytes) {
    // Binary mode keeps the bytes unchanged on every platform. The stream closes when the function
    // returns, so the file is complete before a test reads it.
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Builds a 100-byte data file: a 64-byte header, two 16-byte item records and one 4-byte pixel.
// The header gives, from byte 8, the item count 2 and the offset 64 of the records. Both records
// describe a 1 by 1 picture at offset 96 (64 + 32), with ids 1 and 2, so their pixel blocks
// coincide.
std::vector<std::uint8_t> twoItemsSharingABlock() {
    std::vector<std::uint8_t> b(64 + 32 + 4, 0);
    core::ByteWriter(std::span(b).subspan(8)).u32(2).u32(64);
    core::ByteWriter items{std::span(b).subspan(64)};
    for (std::uint32_t i = 0; i < 2; ++i) items.u16(1).u16(1).u32(96).u32(i + 1).u32(0);
    return b;
}

// Puts several faults into one folder and expects verification to report all of them instead of
// stopping at the first. Passing main.xks also brings in shared.xks, because a .dict of the same
// name lies beside it.
TEST(SkinPack, VerifyReportsEachBrokenInvariant) {
    Scratch dir;
    XKUIDataWriter w;
    ASSERT_TRUE(w.addItem(1, 1, 1, {1, 2, 3, 4}));
    // The writer accepts a repeated item id without complaint, so finding it is left to
    // verification.
    ASSERT_TRUE(w.addItem(1, 1, 1, {1, 2, 3, 4}));
    w.addColor(0x10000001, 0, 0, 0);
    // Reuses the colour's id for a constant of kind 1. That one record causes two of the reports:
    // the id is defined twice, and the required colour is no colour record.
    w.addConst(0x10000001, 1, 0);
    ASSERT_TRUE(w.writeToFile(dir / "main.xks"));
    // GOOD points at item 1, which exists, while DANGLING points at item 7, which does not.
    ASSERT_TRUE(core::writePropertyList((dir / "XKSkinRegister.dict").string(),
                                        core::Value(core::Dictionary{{"GOOD", 1}, {"DANGLING", 7}})));
    writeRaw(dir / "shared.xks", twoItemsSharingABlock());
    {
        std::ofstream keys(dir / "shared.dict");
        keys << "not a property list";
    }
    writeRaw(dir / "ignored.xks", {1, 2, 3});  // no key map beside it: not part of the package

    std::vector<std::string> problems;
    RequiredContent required{{"GOOD", "ABSENT"}, {0x10000001, 0x10000002}};
    EXPECT_FALSE(verifySkinPackage(dir / "main.xks", &required, problems));
    // Order matters, as the loop below compares by position: shared.xks and its key map come
    // first, then main.xks, then the required images and colours.
    const std::vector<std::string> expected = {
        "shared.dict: not a property-list dictionary",
        "shared.xks: pixel blocks at 96 and 96 overlap",
        "main.xks: item id 1 used twice",
        "main.xks: constant 0x10000001 defined twice",
        "main.xks: key DANGLING names missing item 7",
        "required image missing: ABSENT",
        "required colour is no colour record: 0x10000001",
        "required colour missing: 0x10000002",
    };
    ASSERT_EQ(expected.size(), problems.size());
    // find must return 0, so each expected text is only the beginning of a problem and the message
    // may go on with more detail.
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(0u, problems[i].find(expected[i])) << problems[i];

    // A null list means no required content is checked; the absent file alone must make
    // verification fail.
    problems.clear();
    EXPECT_FALSE(verifySkinPackage(dir / "nothing.xks", nullptr, problems));
}

// The package the build draws from resources/skin for the application.
TEST(DefaultSkin, ProvidesEveryRequiredIdentifierAndColour) {
    RequiredContent required;
    std::string error;
    ASSERT_TRUE(readRequiredContent(ZORDC_DEFAULT_SKIN_REQUIRED, required, &error)) << error;
    EXPECT_GT(required.identifiers.size(), 100u);
    // The exact count means that adding or removing a required colour also needs a change here.
    ASSERT_EQ(13u, required.colors.size());

    std::vector<std::string> problems;
    EXPECT_TRUE(verifySkinPackage(ZORDC_DEFAULT_SKIN, &required, problems));
    // Reports each problem as its own failure, so one run shows everything wrong with the skin.
    for (const auto& p : problems) ADD_FAILURE() << p;

    auto skin = core::make<XKSkin>();
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(ZORDC_DEFAULT_SKIN, std::nullopt));
    for (const std::string& id : required.identifiers) EXPECT_TRUE(skin->imageForKey(id)) << id;
    for (std::uint32_t c : required.colors) EXPECT_TRUE(skin->colorWithInfoID(c)) << std::hex << c;
    // The three parts of a face share its height, as the controls stretch the centre between ends.
    for (const char* state : {"_NORMAL", "_HOVER", "_PUSHED", "_DISABLE"}) {
        const std::string k = "ZOR_IDC_EXECUTION_BTN";
        // The state comes after the part, as in ZOR_IDC_EXECUTION_BTN_RIGHT_ANIMATION_NORMAL.
        // Asserting that all three parts exist protects the height comparisons, which dereference
        // them.
        for (const char* part : {"_CENTER", "_LEFT", "_RIGHT_ANIMATION"}) ASSERT_TRUE(skin->imageForKey(k + part + state)) << part << state;
        const int h = skin->imageForKey(k + "_CENTER" + state)->pixelHeight();
        EXPECT_EQ(h, skin->imageForKey(k + "_LEFT" + state)->pixelHeight());
        EXPECT_EQ(h, skin->imageForKey(k + "_RIGHT_ANIMATION" + state)->pixelHeight());
    }
}

}  // namespace

namespace {

// Writes a hint image, loads a skin with it, and checks that the profile found in the hint is the
// one the skin's images carry.
TEST(SkinPack, HintImageTagsSkinImagesWithItsProfile) {
    Scratch dir;
    std::string error;
    ASSERT_TRUE(writeHintImage(dir / "hint.tiff", &error)) << error;
    auto m = parseSkinManifest("package p\ntile ZOR_IDC_T size=4\n", dir.path(), &error);
    ASSERT_TRUE(m && buildSkinPackage(*m, dir.path(), &error)) << error;
    auto skin = core::make<XKSkin>();
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(dir / "p.xks", dir / "hint.tiff"));
    ASSERT_TRUE(skin->hintProfileData());
    // An ICC profile starts with a 128-byte header, so a larger size shows that there is content
    // after it.
    EXPECT_GT(skin->hintProfileData()->size(), 128u);
    ASSERT_TRUE(skin->imageForKey("ZOR_IDC_T"));
    EXPECT_EQ(skin->hintProfileData(), skin->imageForKey("ZOR_IDC_T")->iccProfile());
}

TEST(SkinPack, PicturesAreWrittenAsTiffFilesNamedByTheirIdentifiers) {
    Scratch dir;
    std::string error;
    auto m = parseSkinManifest("mark chevron.tif shape=chevron width=7 height=5 color=#FFFFFF\n"
                               "solid band.tif width=3 height=8 color=#000000 to=#FFFFFF\n"
                               "solid ramp.tif width=8 height=2 color=#000000 to=#FFFFFF across\n",
                               dir.path(), &error);
    ASSERT_TRUE(m) << error;
    // The out folder does not exist yet, so writing the pictures has to create it. Each
    // statement's key is used as the file name, extension included.
    ASSERT_TRUE(writePictureFiles(*m, dir / "out", &error)) << error;
    auto chevron = gfx::Image::fromFile(dir / "out" / "chevron.tif");
    ASSERT_TRUE(chevron);
    EXPECT_EQ(chevron->pixelWidth(), 7);
    EXPECT_EQ(chevron->pixelHeight(), 5);
    auto band = gfx::Image::fromFile(dir / "out" / "band.tif");
    ASSERT_TRUE(band);
    // Over eight rows an even ramp sampled at pixel centres runs from about 16 to about 239, in
    // steps of about 32. The limits 40 and 215 therefore leave room for rounding but not for a
    // shift of a whole row.
    EXPECT_LT(band->pixel(1, 0).r, 40) << "dark at the top";
    EXPECT_GT(band->pixel(1, 7).r, 215) << "light at the bottom";
    auto ramp = gfx::Image::fromFile(dir / "out" / "ramp.tif");
    ASSERT_TRUE(ramp);
    EXPECT_LT(ramp->pixel(0, 1).r, 40) << "dark at the left";
    EXPECT_GT(ramp->pixel(7, 1).r, 215) << "light at the right";
    // With across the colour changes from left to right only, so both rows of a column must match.
    EXPECT_EQ(ramp->pixel(3, 0).r, ramp->pixel(3, 1).r) << "the same down each column";

    const struct {
        const char* text;
        const char* expected;
    } refused[] = {
        {"mark ../up.tif shape=up\n", "line 1: picture name must be a plain file name: ../up.tif"},
        {"mark .hidden shape=up\n", "line 1: picture name must be a plain file name: .hidden"},
        {"tile a.tif\ntile a.tif\n", "line 2: a.tif defined twice"},
        {"color 0x10000001 #000000\n", "line 1: pictures take no colours or constants"},
        {"tile a.tif\nalias b.tif a.tif\n", "line 2: pictures take no aliases"},
        {"solid a.tif color=#000000 across\n", "line 1: across needs to=#RRGGBB"},
    };
    // All of these parse; writePictureFiles refuses them. Constants and aliases are valid in a
    // package but have no meaning as separate picture files, and a name with a folder part or a
    // leading dot is rejected.
    for (const auto& c : refused) {
        SCOPED_TRACE(c.text);
        auto bad = parseSkinManifest(c.text, dir.path(), &error);
        ASSERT_TRUE(bad) << error;
        EXPECT_FALSE(writePictureFiles(*bad, dir / "refused", &error));
        EXPECT_EQ(c.expected, error);
    }
    // Seen from the refused folder, ../up.tif would land here, so its absence shows that nothing
    // was written outside the output folder before the name was rejected.
    EXPECT_FALSE(fs::exists(dir / "up.tif"));
}

}  // namespace
