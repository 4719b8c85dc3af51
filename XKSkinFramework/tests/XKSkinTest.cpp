// The skin object: package loading, lookups, precedence between data files, tastes, colour
// matching, and the registration by which skinned objects receive the skin.
#include <gtest/gtest.h>

#include <lcms2.h>

#include <fstream>

#include "SkinTestSupport.h"
#include "XKSkinFramework/XKSkin.h"
#include "XKSkinFramework/XKSkinEffect.h"
#include "XKSkinFramework/XKSkinPackageWriter.h"
#include "gfx/ColorMatcher.h"
#include "gfx/Tiff.h"

namespace {

using namespace skintest;

// A package with two images (one item named by two keys), colours and a number.
class SkinPackage : public ::testing::Test {
protected:
    // The key map covers the cases the lookups must tell apart: two keys for item 1, one key for
    // item 2, a key for an item without pixels, and a key whose ID 99 belongs to no item. The
    // constants mix two colours with a plain number for the same reason.
    void SetUp() override {
        XKUIDataWriter w;
        ASSERT_TRUE(w.addItem(1, 2, 3, solid(2, 3, 0x30, 0x20, 0x10)));
        ASSERT_TRUE(w.addItem(2, 1, 1, solid(1, 1, 0, 0, 255)));
        ASSERT_TRUE(w.addItem(3, 0, 4, {}));  // empty: yields no image
        w.addColor(0x10000001, 0x40, 0x80, 0xFF);
        w.addConst(0x10000002, 1, 77);
        w.addColor(0x10000003, 1, 2, 3);
        writeData(folder / "ridi.xks", w);
        writeKeyMap(folder / "XKSkinRegister.dict",
                    {{"ZOR_IDC_A", 1}, {"ZOR_IDC_A_TOO", 1}, {"ZOR_IDC_B", 2}, {"ZOR_IDC_EMPTY", 3}, {"ZOR_IDC_NONE", 99}});
    }
    // Makes a new skin on each call, loaded without a hint image. The check is EXPECT_TRUE because
    // ASSERT_TRUE returns without a value on failure and so cannot be used in a function that
    // returns one.
    std::shared_ptr<XKSkin> loaded() {
        auto skin = core::make<XKSkin>();
        EXPECT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt));
        return skin;
    }
    TestFolder folder;
};

TEST_F(SkinPackage, ImagesByIdentifierSharedPerItem) {
    auto skin = loaded();
    auto a = skin->imageForKey("ZOR_IDC_A");
    ASSERT_TRUE(a);
    EXPECT_EQ(2, a->pixelWidth());
    EXPECT_EQ(3, a->pixelHeight());
    EXPECT_EQ((gfx::Pixel{0x30, 0x20, 0x10, 0xFF}), a->pixel(1, 2));
    // Compares the pointers, not the pixels: two equal copies would fail here.
    EXPECT_EQ(a, skin->imageForKey("ZOR_IDC_A_TOO"));  // one image object per item
    EXPECT_TRUE(skin->imageForKey("ZOR_IDC_B"));
    EXPECT_FALSE(skin->imageForKey("ZOR_IDC_EMPTY"));
    EXPECT_FALSE(skin->imageForKey("ZOR_IDC_NONE"));
    EXPECT_FALSE(skin->imageForKey("ZOR_IDC_NOT_IN_MAP"));
    // Five keys are in the map, but only ZOR_IDC_A, ZOR_IDC_A_TOO and ZOR_IDC_B lead to an image.
    // The count is of names, so the image shared by two keys counts twice.
    EXPECT_EQ(3u, skin->skinInfo()->size());
    EXPECT_FALSE(a->iccProfile());  // no hint image, no profile
}

TEST_F(SkinPackage, ColoursAndNumbers) {
    // The display profile belongs to the matcher as a whole and not to one skin, so it is cleared
    // before the load. With a profile left over from another test, the components below would be
    // matched and differ from the stored bytes.
    gfx::ColorMatcher::setDisplayProfile(std::nullopt);
    auto skin = loaded();
    auto c = skin->colorWithInfoID(0x10000001);
    ASSERT_TRUE(c);
    EXPECT_EQ(gfx::ColorSpace::DeviceRGB, c->colorSpace());
    EXPECT_NEAR(0x40 / 255.0, c->red(), 1e-6);
    EXPECT_NEAR(0x80 / 255.0, c->green(), 1e-6);
    EXPECT_DOUBLE_EQ(1.0, c->blue());
    EXPECT_DOUBLE_EQ(1.0, c->alpha());
    EXPECT_FALSE(skin->colorWithInfoID(0x10000002));  // kind 1 is no colour...
    EXPECT_EQ(77u, skin->numberWithInfoID(0x10000002));  // ...but a number
    // A colour read as a number shows how it is packed, with red in the lowest byte: 0x40 + (0x80
    // << 8) + (0xFF << 16) gives 0x00FF8040.
    EXPECT_EQ(0x00FF8040u, skin->numberWithInfoID(0x10000001));
    EXPECT_FALSE(skin->colorWithInfoID(0x1000FFFF));
    EXPECT_FALSE(skin->numberWithInfoID(0x1000FFFF));
    const auto record = skin->constInfoWithID(0x10000003);
    ASSERT_TRUE(record);
    EXPECT_EQ(0x030201u, record->value);
}

TEST_F(SkinPackage, UnreadableMainFileChangesNothingAndPostsNothing) {
    auto skin = loaded();
    auto before = skin->skinInfo();
    // Created after the successful load, so its record starts empty and anything found in it at
    // the end must come from one of the refused loads.
    auto thing = core::make<SkinnedThing>();
    EXPECT_FALSE(skin->loadSkinWithContentsOfFile(folder / "missing.xks", std::nullopt));
    {
        // The inner block closes the stream, so the four bytes are in the file before the skin
        // reads it. They are fewer than the header the writer lays down, which has a signature and
        // five 32-bit fields.
        std::ofstream truncated(folder / "short.xks", std::ios::binary);
        truncated << "XKSD";
    }
    EXPECT_FALSE(skin->loadSkinWithContentsOfFile(folder / "short.xks", std::nullopt));
    EXPECT_EQ(before, skin->skinInfo());
    EXPECT_TRUE(skin->colorWithInfoID(0x10000001));
    EXPECT_TRUE(thing->received.empty());
}

TEST_F(SkinPackage, AMainFileThatCannotBeLoadedIsRefusedWithItsReason) {
    auto skin = loaded();
    auto before = skin->skinInfo();
    auto thing = core::make<SkinnedThing>();
    // A whole package, made larger than any real one by a hole at its end that costs no disk.
    std::filesystem::copy_file(folder / "ridi.xks", folder / "huge.xks");
    // One byte past the limit is the smallest size that must be refused. The front of the file is
    // still the valid package copied above, so its size is the only ground for refusing it.
    std::filesystem::resize_file(folder / "huge.xks", kXKUIMaxFileSize + 1);
    {
        std::ofstream truncated(folder / "short.xks", std::ios::binary);
        truncated << "XKSD";
    }
    // The reason is a fragment looked for inside the message, since the full text also holds the
    // path of the scratch folder, which differs from run to run.
    struct Case {
        const char* file;
        const char* reason;
    };
    for (const Case& c : std::vector<Case>{
             {"huge.xks", "bytes, more than the 134217728 bytes"},
             {"missing.xks", "no file"},
             {"short.xks", "no skin data file"},
         }) {
        std::string error;
        EXPECT_FALSE(skin->loadSkinWithContentsOfFile(folder / c.file, std::nullopt, &error)) << c.file;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.file << ": " << error;
        EXPECT_NE(error.find((folder / c.file).string()), std::string::npos) << "names the file: " << error;
    }
    // Compares the table object itself, after all three refusals: a failed load must not even swap
    // in an equal table.
    EXPECT_EQ(before, skin->skinInfo());
    EXPECT_TRUE(thing->received.empty());
}

// Further data files are found in the folder of the main file, each paired with a key map of the
// same base name. They all have to be written before loaded() is called, because the load is what
// gathers them.
TEST_F(SkinPackage, FurtherFilesOverrideImagesAndTheMainFileOverridesConstants) {
    XKUIDataWriter extra;
    ASSERT_TRUE(extra.addItem(5, 1, 1, solid(1, 1, 9, 9, 9)));
    extra.addColor(0x10000001, 1, 1, 1);      // also in the main file: the main file's wins
    extra.addConst(0x20000001, 1, 5);         // only here
    writeData(folder / "extra.xks", extra);
    // ZOR_IDC_B is also in the main key map, where it names item 2. Here it names item 5, so the
    // colour found under the key tells which of the two maps won.
    writeKeyMap(folder / "extra.dict", {{"ZOR_IDC_B", 5}, {"ZOR_IDC_EXTRA", 5}});
    // A further file without its key map contributes nothing at all.
    XKUIDataWriter orphan;
    // Reuses ID 1, the item behind ZOR_IDC_A in the main file. If this picture were taken in by
    // its ID alone, the check of ZOR_IDC_A further down would find 1, 2, 3.
    ASSERT_TRUE(orphan.addItem(1, 1, 1, solid(1, 1, 1, 2, 3)));
    orphan.addConst(0x20000002, 1, 6);
    writeData(folder / "orphan.xks", orphan);
    // A further file whose key map is there but unreadable names no images; its constants count.
    XKUIDataWriter garbled;
    // Reuses ID 2, which the main key map gives to ZOR_IDC_B, and the broken map below mentions
    // that key as well. Neither may bring this picture forward: the key has to keep the 9, 9, 9 of
    // the extra file.
    ASSERT_TRUE(garbled.addItem(2, 1, 1, solid(1, 1, 4, 5, 6)));
    garbled.addConst(0x20000003, 1, 7);
    writeData(folder / "garbled.xks", garbled);
    {
        std::ofstream keys(folder / "garbled.dict", std::ios::binary);
        keys << "<plist><dict><key>ZOR_IDC_B";
    }

    auto skin = loaded();
    EXPECT_EQ((gfx::Pixel{9, 9, 9, 255}), pixelOf(*skin, "ZOR_IDC_B", 0, 0));
    EXPECT_TRUE(skin->imageForKey("ZOR_IDC_EXTRA"));
    EXPECT_EQ(0x00FF8040u, skin->numberWithInfoID(0x10000001));
    EXPECT_EQ(5u, skin->numberWithInfoID(0x20000001));
    EXPECT_FALSE(skin->numberWithInfoID(0x20000002));
    EXPECT_EQ(7u, skin->numberWithInfoID(0x20000003));
    EXPECT_EQ((gfx::Pixel{0x30, 0x20, 0x10, 0xFF}), pixelOf(*skin, "ZOR_IDC_A", 0, 0));

    // Reloading a package without those files drops their constants and images.
    TestFolder other;
    // This package has one colour, no key map and no further files. Whatever the skin still
    // answers from the first folder after this load would be left over from it.
    XKUIDataWriter plain;
    plain.addColor(0x10000004, 4, 4, 4);
    writeData(other / "ridi.xks", plain);
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(other / "ridi.xks", std::nullopt));
    EXPECT_FALSE(skin->numberWithInfoID(0x20000001));
    EXPECT_FALSE(skin->numberWithInfoID(0x10000001));
    EXPECT_TRUE(skin->colorWithInfoID(0x10000004));
    EXPECT_TRUE(skin->skinInfo()->empty());  // no key map: images built, none named
}

TEST(XKSkinKeys, RotationAliasesAndTypeCheckedKeyMaps) {
    // The long spelling gains a short alias with the same ID. CLOCKWISE is also the tail of
    // COUNTER_CLOCKWISE, so the check that no CCW key appears makes sure the two directions are
    // not mixed up.
    XKSkin::KeyMap onlyLong{{"ZOR_IDI_48_ROTATE_CLOCKWISE_NORMAL", 4}};
    XKSkin::fixPlatformDependentKeys(onlyLong);
    EXPECT_EQ(4u, onlyLong.at("ZOR_IDI_48_ROTATE_CW_NORMAL"));
    EXPECT_FALSE(onlyLong.count("ZOR_IDI_48_ROTATE_CCW_NORMAL"));
    XKSkin::KeyMap both{{"ZOR_IDI_48_ROTATE_COUNTER_CLOCKWISE_HOVER", 4}, {"ZOR_IDI_48_ROTATE_CCW_HOVER", 9}};
    XKSkin::fixPlatformDependentKeys(both);
    // A short key that is already present keeps its own ID 9; the alias made from the long key,
    // with ID 4, does not overwrite it.
    EXPECT_EQ(9u, both.at("ZOR_IDI_48_ROTATE_CCW_HOVER"));

    TestFolder folder;
    core::Dictionary d{{"ZOR_OK", 3}, {"ZOR_TEXT", "3"}, {"ZOR_NEGATIVE", -1}, {"ZOR_REAL", 2.5}};
    ASSERT_TRUE(core::writePropertyList((folder / "XKSkinRegister.dict").string(), core::Value(d)));
    auto map = XKSkin::keyToIDDictionary(folder.path());
    ASSERT_TRUE(map);
    EXPECT_EQ((XKSkin::KeyMap{{"ZOR_OK", 3}}), *map);  // wrong types count as absent
    // A folder without a key map gives no map at all, which a caller can tell apart from a map
    // that is there but empty.
    EXPECT_FALSE(XKSkin::keyToIDDictionary(folder / "nowhere"));
}

// Builds a taste list in which each taste is the same entry. The index chosen then matters only
// for being inside or outside the list, not for which taste it picks.
core::Dictionary tasteList(std::size_t count, core::Dictionary entry) {
    core::Array list;
    for (std::size_t i = 0; i < count; ++i) list.push_back(core::Value(entry));
    return core::Dictionary{{"tasteArray", core::Value(list)}};
}

TEST(XKSkinTaste, IndexCountAndWhichItemsAreAdjusted) {
    TestFolder folder;
    XKUIDataWriter w;
    // Red, of each layer-set type.
    ASSERT_TRUE(w.addItem(1, 1, 1, solid(1, 1, 255, 0, 0), 0));
    ASSERT_TRUE(w.addItem(2, 1, 1, solid(1, 1, 255, 0, 0), 1));
    // Grey rather than red, because the colour balance test further down needs a pixel whose three
    // samples can each move up or down.
    ASSERT_TRUE(w.addItem(3, 1, 1, solid(1, 1, 128, 128, 128), 2));
    // Type 7 is neither 1 nor 2, so no taste entry applies to this item and it must keep its red
    // through the load with a valid index.
    ASSERT_TRUE(w.addItem(4, 1, 1, solid(1, 1, 255, 0, 0), 7));
    writeData(folder / "ridi.xks", w);
    writeKeyMap(folder / "XKSkinRegister.dict", {{"T0", 1}, {"T1", 2}, {"T2", 3}, {"T7", 4}});

    auto skin = core::make<XKSkin>();
    // A turn of 120 degrees makes red green; "luminosity" is absent, so red/green/blue are not read.
    skin->setSkinTasteInfoDictionary(tasteList(100, core::Dictionary{
        {"layerSetType1", core::Value(core::Dictionary{{"hlsHue", 120}, {"red", 100}})}}));
    EXPECT_EQ(100, skin->getSkinTasteCount());
    // The index is 100 before anything has set it. The list has tastes 0 to 99, so this start
    // value lies just past its end and the first load adjusts nothing.
    EXPECT_EQ(100, skin->getSkinTasteIndex());
    EXPECT_EQ(nullptr, skin->getCurrentSkinTasteDictionary());  // index 100 of 100 tastes: none
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt));
    EXPECT_EQ((gfx::Pixel{255, 0, 0, 255}), pixelOf(*skin, "T1", 0, 0));

    // Index 3 stays in force for the loads that follow. The later lists hold four tastes, so 3 is
    // also the last valid index there.
    skin->setSkinTasteIndex(3);
    ASSERT_TRUE(skin->getCurrentSkinTasteDictionary());
    EXPECT_EQ((gfx::Pixel{255, 0, 0, 255}), pixelOf(*skin, "T1", 0, 0));  // only the next load
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt));
    EXPECT_EQ((gfx::Pixel{255, 0, 0, 255}), pixelOf(*skin, "T0", 0, 0));
    EXPECT_EQ((gfx::Pixel{0, 255, 0, 255}), pixelOf(*skin, "T1", 0, 0));
    // The exact 128 matters: even an HSV step with all settings at 0 rounds this grey down to 127,
    // so the value shows that the step did not run on this item.
    EXPECT_EQ((gfx::Pixel{128, 128, 128, 255}), pixelOf(*skin, "T2", 0, 0));  // no layerSetType2 entry
    EXPECT_EQ((gfx::Pixel{255, 0, 0, 255}), pixelOf(*skin, "T7", 0, 0));

    // With "luminosity" the colour balance follows the HSV step: lifting blue on a grey pixel
    // with brightness kept lowers red and green and raises blue.
    skin->setSkinTasteInfoDictionary(tasteList(4, core::Dictionary{
        {"layerSetType2", core::Value(core::Dictionary{{"luminosity", true}, {"blue", 100}})}}));
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt));
    const std::optional<gfx::Pixel> balanced = pixelOf(*skin, "T2", 0, 0);
    ASSERT_TRUE(balanced);
    // The bound is 127 and not 128 because the HSV step runs first with zero settings and takes
    // the grey from 128 to 127. The balance then works on that value.
    EXPECT_LT(balanced->r, 127);
    EXPECT_LT(balanced->g, 127);
    EXPECT_GT(balanced->b, 127);
    EXPECT_EQ(255, balanced->a);
    // The new taste has no layerSetType1 entry. The pixel is red again, not the green of the
    // earlier load, because each load starts from the pixels in the file and adjustments do not
    // add up.
    EXPECT_EQ((gfx::Pixel{255, 0, 0, 255}), pixelOf(*skin, "T1", 0, 0));

    // Values of the wrong type count as absent: a hue given as text turns nothing, an entry that
    // is no dictionary adjusts nothing.
    skin->setSkinTasteInfoDictionary(tasteList(4, core::Dictionary{
        {"layerSetType1", core::Value(core::Dictionary{{"hlsHue", "120"}, {"light", -100}})},
        {"layerSetType2", core::Value("hlsHue")}}));
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt));
    EXPECT_EQ((gfx::Pixel{0, 0, 0, 255}), pixelOf(*skin, "T1", 0, 0));  // only the value step
    EXPECT_EQ((gfx::Pixel{128, 128, 128, 255}), pixelOf(*skin, "T2", 0, 0));

    skin->setSkinTasteIndex(-1);
    EXPECT_EQ(nullptr, skin->getCurrentSkinTasteDictionary());
    skin->setSkinTasteInfoDictionary(core::Dictionary{{"tasteArray", "not a list"}});
    // A tasteArray of the wrong type counts as an empty list, so the count is 0 instead of the 4
    // of the list before.
    EXPECT_EQ(0, skin->getSkinTasteCount());
}

// An RGB profile whose primaries differ from sRGB's, so that matching visibly moves colours.
gfx::Bytes madeUpProfile() {
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries{{0.70, 0.29, 1.0}, {0.17, 0.80, 1.0}, {0.13, 0.05, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    // One curve serves all three channels, which is why it is freed once at the end.
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    // With no buffer the call only reports the size needed; the second call fills a buffer of that
    // size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    gfx::Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(gamma);
    return bytes;
}

TEST_F(SkinPackage, ColourMatchingToTheDisplayAndTheHintProfileOnImages) {
    const gfx::Bytes display = madeUpProfile();
    // Set before the skin is made and loaded, so that the load finds a display to match colours
    // to.
    gfx::ColorMatcher::setDisplayProfile(display);
    auto skin = loaded();
    EXPECT_TRUE(skin->hasColorWorld());
    const gfx::Color matched = *skin->colorWithInfoID(0x10000001);
    // Multiplying by 257 spreads an 8-bit sample over the 16-bit range without changing its share:
    // 0xFF becomes 65535, and 0x40 becomes 16448, where 16448 / 65535 equals 64 / 255. match()
    // then changes these samples in place, giving the values the skin's colour is compared with.
    gfx::ColorMatcher::RGB16 expect{0x40 * 257, 0x80 * 257, 0xFF * 257};
    ASSERT_TRUE(gfx::ColorMatcher::toDisplay(std::nullopt)->match(expect));
    EXPECT_NEAR(expect[0] / 65535.0, matched.red(), 1e-4);
    EXPECT_NEAR(expect[1] / 65535.0, matched.green(), 1e-4);
    EXPECT_GT(std::abs(matched.green() - 0x80 / 255.0), 0.01);  // it really moved

    // A hint image with an embedded profile: images carry it.
    auto hint = gfx::Bitmap::createRGBA(1, 1);
    // The profile travels inside the picture file: it is set on the bitmap, embedded by the TIFF
    // writer, and read back by the skin from the hint image.
    hint->setIccProfile(display);
    auto tiff = gfx::writeTIFF(*hint);
    ASSERT_TRUE(tiff);
    {
        std::ofstream out(folder / "hint.tiff", std::ios::binary);
        out.write(reinterpret_cast<const char*>(tiff->data()), std::streamsize(tiff->size()));
    }
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", folder / "hint.tiff"));
    ASSERT_TRUE(skin->imageForKey("ZOR_IDC_A"));
    EXPECT_EQ(display, skin->imageForKey("ZOR_IDC_A")->iccProfile());

    // No display profile: no transform, colours unmatched.
    gfx::ColorMatcher::setDisplayProfile(std::nullopt);
    // Clearing the profile takes effect on the skin with this reload. It also leaves no display
    // profile behind for tests that run afterwards.
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", folder / "hint.tiff"));
    EXPECT_FALSE(skin->hasColorWorld());
    EXPECT_NEAR(0x80 / 255.0, skin->colorWithInfoID(0x10000001)->green(), 1e-6);
}

TEST_F(SkinPackage, AnnouncedObjectsGetTheSkinAtOnceAndOnEveryLoad) {
    auto early = core::make<SkinnedThing>();
    early->announce();  // no skin yet: nobody answers
    EXPECT_TRUE(early->received.empty());

    auto skin = core::make<XKSkin>();
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt));
    // The object has been observing skin changes since its init(), so the load reaches it although
    // its announcement went unanswered. The single message also shows that the early announcement
    // was not kept and answered later.
    ASSERT_EQ(1u, early->received.size());  // the broadcast

    auto late = core::make<SkinnedThing>();
    late->announce();
    ASSERT_EQ(1u, late->received.size());  // the answer, synchronously inside the post
    EXPECT_EQ(1u, early->received.size());  // nobody else is told
    // The answer carries exactly what the broadcast carries.
    for (SkinnedThing* t : {early.get(), late.get()}) {
        const core::Dictionary& info = t->received[0];
        EXPECT_EQ(2u, info.size());
        EXPECT_EQ(skin, XKSkinFromUserInfo(info));
        EXPECT_EQ(skin->skinInfo(), XKSkinInfoFromUserInfo(info));
        EXPECT_EQ(XKSkinChangeSkin, t->names[0]);
        EXPECT_EQ(skin, t->senders[0]);
        // The handler counts calls that arrive without a notification. Zero for both objects means
        // that the direct answer hands over a notification just as the broadcast does.
        EXPECT_EQ(0, t->answersWithoutNotification);
    }

    // An object that announces another selector gets no answer. It also observes skin changes, so
    // the check has to come before the next load, whose broadcast would reach it.
    auto wrongSelector = core::make<SkinnedThing>("skinDidChange:");
    wrongSelector->announce();
    EXPECT_TRUE(wrongSelector->received.empty());

    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt));
    EXPECT_EQ(2u, early->received.size());
    EXPECT_EQ(2u, late->received.size());
    EXPECT_EQ(skin->skinInfo(), XKSkinInfoFromUserInfo(late->received.back()));

    // A second skin answers announcements too; a destroyed object hears nothing.
    auto second = core::make<XKSkin>();
    late->announce();
    // Two messages were there before: the first answer and one broadcast. This announcement adds
    // two, one from each living skin, and the last comes from the skin made later.
    ASSERT_EQ(4u, late->received.size());
    EXPECT_EQ(second, XKSkinFromUserInfo(late->received.back()));
    EXPECT_TRUE(XKSkinInfoFromUserInfo(late->received.back())->empty());  // before its first load
    // What was received holds the skins; skinned objects keep only images and colours.
    late->received.clear();
    late->senders.clear();
    std::weak_ptr<XKSkin> secondGone = second;
    second.reset();
    EXPECT_TRUE(secondGone.expired());
    std::weak_ptr<SkinnedThing> gone = early;
    early.reset();
    // Observing and having announced must not keep an object alive. If either held a strong
    // reference, dropping the test's own pointer would leave the object in place.
    EXPECT_TRUE(gone.expired());
    EXPECT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt));
    late->announce();
    // The record was cleared above, so it starts again from zero. The second skin is gone and only
    // one skin is left to answer.
    EXPECT_EQ(2u, late->received.size());  // one broadcast, one answer
}

TEST_F(SkinPackage, ImageExportStaysInTheGivenFolder) {
    auto skin = loaded();
    // Works on a copy, so the odd names below do not end up in the table of the skin itself.
    auto table = skin->skinInfo()->copy();
    table->setImage("../escape", skin->imageForKey("ZOR_IDC_A"));
    table->setImage(".hidden", skin->imageForKey("ZOR_IDC_A"));
    table->setImage("sub/dir", skin->imageForKey("ZOR_IDC_A"));
    // The length is given because a string built from the literal alone would stop at the null
    // character and hold just "cut". Nine characters keep the null inside the name.
    table->setImage(std::string("cut\0short", 9), skin->imageForKey("ZOR_IDC_A"));
    TestFolder out;
    // Seven names are in the table: three from the package and four added here. The ones with a
    // slash, a leading dot or an embedded null are left out, so three files remain.
    EXPECT_EQ(3u, XKSkin::expandImageFromDict(*table, out.path()));
    EXPECT_TRUE(fs::exists(out / "ZOR_IDC_A.tif"));
    EXPECT_TRUE(fs::exists(out / "ZOR_IDC_B.tif"));
    // Counts everything in the folder, names with a leading dot included, so a file written under
    // some other name would show up here.
    EXPECT_EQ(3, std::distance(fs::directory_iterator(out.path()), fs::directory_iterator()));
    EXPECT_FALSE(fs::exists(out.path().parent_path() / "escape.tif"));
    EXPECT_EQ(0u, XKSkin::expandImageFromDict(*table, out / "missing"));
}

TEST(XKSkinTrim, CutOutFromTheFarEdges) {
    // 4 x 2: left half red, right half blue; the top row is brighter.
    auto bitmap = gfx::Bitmap::createRGBA(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y)
            bitmap->setPixel(x, y, x < 2 ? gfx::Pixel{std::uint8_t(y ? 200 : 255), 0, 0, 255}
                                         : gfx::Pixel{0, 0, std::uint8_t(y ? 200 : 255), 255});
    XKSkinInfo table;
    table.setImage("K", gfx::Image::fromBitmap(*bitmap));
    XKSkin::trimPlatformDependentImageWithKey("K", table, {2, 1}, {-1, -1});  // top-right 2 x 1
    auto cut = table.imageForKey("K");
    ASSERT_EQ(2, cut->pixelWidth());
    ASSERT_EQ(1, cut->pixelHeight());
    // Blue shows that the cut began at x = 4 - 2 = 2. The 255, where the lower row has 200, shows
    // that it came from pixel row 0: an offset of -1 reaches the right edge in x and the top edge
    // in y.
    EXPECT_EQ((gfx::Pixel{0, 0, 255, 255}), cut->pixel(0, 0));
    XKSkin::trimPlatformDependentImageWithKey("K", table, {0, 1}, {0, 0});  // empty size: nothing
    EXPECT_EQ(cut, table.imageForKey("K"));
}

TEST(XKSkinEffectImage, AdjustingAnImageReplacesItAndKeepsItsProfile) {
    auto bitmap = gfx::Bitmap::createRGBA(1, 1);
    bitmap->setPixel(0, 0, {255, 0, 0, 255});
    // Three arbitrary bytes are enough, as the test only asks that they are carried over to the
    // new image.
    bitmap->setIccProfile(gfx::Bytes{1, 2, 3});
    gfx::ImagePtr image = gfx::Image::fromBitmap(*bitmap);
    const gfx::ImagePtr original = image;
    // The pointer is passed by reference and set to a new image. Others that still hold the old
    // image, like original here, keep seeing unchanged pixels.
    ASSERT_TRUE(XKSkinEffect::applyHSVtoImage(image, -120, 0, 0));
    EXPECT_NE(original, image);
    EXPECT_EQ((gfx::Pixel{0, 0, 255, 255}), image->pixel(0, 0));
    EXPECT_EQ((gfx::Pixel{255, 0, 0, 255}), original->pixel(0, 0));
    EXPECT_EQ(original->iccProfile(), image->iccProfile());
    gfx::ImagePtr none;
    EXPECT_FALSE(XKSkinEffect::applyHSVtoImage(none, 0, 0, 0));
    XKSLUT l16;
    ASSERT_TRUE(XKSkinEffect::allocLUT(l16, 16));
    EXPECT_FALSE(XKSkinEffect::applyLUT8(nullptr, &l16, image));  // the image is 8-bit
}

}  // namespace

namespace {

TEST(XKSkinPackageWriter, WritesAPackageTheSkinLoads) {
    TestFolder folder;
    XKSkinPackageWriter main;
    ASSERT_TRUE(main.addSolidImage("ZOR_IDC_PUSH_BTN_LEFT_NORMAL", 4, 20, {255, 0, 0, 255}));
    ASSERT_TRUE(main.addSolidImage("ZOR_IDC_PUSH_BTN_RIGHT_NORMAL", 4, 20, {255, 0, 0, 255}));  // same picture
    ASSERT_TRUE(main.addSolidImage("ZOR_IDC_PUSH_BTN_CENTER_NORMAL", 1, 20, {0, 255, 0, 255}));
    EXPECT_FALSE(main.addSolidImage("ZOR_IDC_PUSH_BTN_CENTER_NORMAL", 1, 1, {0, 0, 0, 255}));  // given twice
    // A 2 x 2 picture needs 16 bytes, so three are refused and the key stays unused.
    EXPECT_FALSE(main.addImage("ZOR_IDC_BAD", 2, 2, std::vector<std::uint8_t>(3)));
    ASSERT_TRUE(main.addAlias("ZOR_IDC_ALIAS", "ZOR_IDC_PUSH_BTN_CENTER_NORMAL"));
    EXPECT_FALSE(main.addAlias("ZOR_IDC_ALIAS_2", "ZOR_IDC_UNKNOWN"));
    main.addColor(0x10000006, 1, 2, 3);
    main.addNumber(0x20000000, 12);
    // The left and right pictures are identical and share one item; the centre picture is the
    // second. The alias names an existing item, and the refused calls add none.
    EXPECT_EQ(2u, main.itemCount());
    ASSERT_TRUE(main.write(folder.path()));

    XKSkinPackageWriter further;
    ASSERT_TRUE(further.addSolidImage("ZOR_IDC_PUSH_BTN_CENTER_NORMAL", 1, 20, {0, 0, 255, 255}));
    ASSERT_TRUE(further.writeFurther(folder.path(), "override"));

    auto skin = core::make<XKSkin>();
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt));
    EXPECT_EQ(skin->imageForKey("ZOR_IDC_PUSH_BTN_LEFT_NORMAL"), skin->imageForKey("ZOR_IDC_PUSH_BTN_RIGHT_NORMAL"));
    EXPECT_EQ((gfx::Pixel{0, 0, 255, 255}), pixelOf(*skin, "ZOR_IDC_PUSH_BTN_CENTER_NORMAL", 0, 0));
    // The alias keeps the green of the main file although the further file turned the centre key
    // blue. An alias is tied to the item it was given, not to the other key, so overriding that
    // key leaves it alone.
    EXPECT_EQ((gfx::Pixel{0, 255, 0, 255}), pixelOf(*skin, "ZOR_IDC_ALIAS", 0, 5));
    EXPECT_EQ(12u, skin->numberWithInfoID(0x20000000));
    EXPECT_TRUE(skin->colorWithInfoID(0x10000006));

    // Images round-trip through the writer.
    XKSkinPackageWriter again;
    ASSERT_TRUE(skin->imageForKey("ZOR_IDC_ALIAS"));
    ASSERT_TRUE(again.addImage("K", *skin->imageForKey("ZOR_IDC_ALIAS")));
    TestFolder second;
    // Written under another name than the default, to show that the main file need not be called
    // ridi for its key map to be found.
    ASSERT_TRUE(again.write(second.path(), "copy"));
    auto reloaded = core::make<XKSkin>();
    ASSERT_TRUE(reloaded->loadSkinWithContentsOfFile(second / "copy.xks", std::nullopt));
    // Row 19 is the last of the 20 rows, so a picture cut short on the way would not pass.
    EXPECT_EQ((gfx::Pixel{0, 255, 0, 255}), pixelOf(*reloaded, "K", 0, 19));
}

}  // namespace

namespace {

TEST(XKSkinItems, LaterItemOfAnIdWinsUnlessItHasNoImage) {
    TestFolder folder;
    XKUIDataWriter w;
    // The writer accepts the same ID several times and keeps the order of adding, which is what
    // decides between the items here.
    ASSERT_TRUE(w.addItem(1, 1, 1, solid(1, 1, 1, 1, 1)));
    ASSERT_TRUE(w.addItem(1, 1, 1, solid(1, 1, 2, 2, 2)));  // replaces the first
    ASSERT_TRUE(w.addItem(1, 0, 0, {}));                     // yields nothing: skipped
    ASSERT_TRUE(w.addItem(2, 1, 1, solid(1, 1, 3, 3, 3)));  // named by no key
    writeData(folder / "ridi.xks", w);
    writeKeyMap(folder / "XKSkinRegister.dict", {{"K", 1}});
    auto skin = core::make<XKSkin>();
    ASSERT_TRUE(skin->loadSkinWithContentsOfFile(folder / "ridi.xks", std::nullopt));
    EXPECT_EQ((gfx::Pixel{2, 2, 2, 255}), pixelOf(*skin, "K", 0, 0));
    // Item 2 has a valid picture, but the table is filled by key and no key names it, so only K is
    // counted.
    EXPECT_EQ(1u, skin->skinInfo()->size());
}

}  // namespace
