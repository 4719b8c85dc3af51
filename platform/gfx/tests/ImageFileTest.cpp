/*
 * Checks how images get in and out of memory, TIFF and PNG, and which inputs are refused. Pixels
 * usually start in a Bitmap, become an Image, are encoded, and are decoded again for comparison
 * with the start. Other tests build their input directly with libtiff or cairo, so that the
 * readers face data the library's own writers did not produce. Failure shows as an empty result,
 * which is why results are asserted before they are dereferenced.
 */
#include <cairo.h>
#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TestImages.h"
#include "gfx/Tiff.h"

namespace gfx {
namespace {

using namespace test;

// A real (if made-up) ICC profile, so the round trip carries what a skin's hint image carries.
Bytes madeUpProfile() {
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 1.8);
    cmsToneCurve* curves[3] = {gamma, gamma, gamma};
    cmsHPROFILE p = cmsCreateRGBProfile(&white, &primaries, curves);
    // The three channels share one curve, so it is freed once. The profile keeps its own copy,
    // which lets the curve go before the profile is saved.
    cmsFreeToneCurve(gamma);
    cmsUInt32Number size = 0;
    // With a null buffer lcms only reports the size needed; the second call then fills a buffer of
    // exactly that size.
    cmsSaveProfileToMem(p, nullptr, &size);
    Bytes out(size);
    cmsSaveProfileToMem(p, out.data(), &size);
    cmsCloseProfile(p);
    return out;
}

class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so the template has to be a writable
        // string, not a constant.
        std::string tmpl = (std::filesystem::temp_directory_path() / "gfx-test-XXXXXX").string();
        // The returned pointer is into tmpl, which ends with the constructor; the assignment
        // copies the text into the path.
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Colours are premultiplied: no sample exceeds its pixel's alpha, so turning the rows into an
// image clamps nothing and exact comparison is possible. The two partly transparent pixels and the
// fully clear one exercise alpha.
const std::vector<std::vector<Pixel>> kRows = {
    {kRed, {0, 64, 0, 128}, kNone},
    {kBlue, kWhite, {10, 20, 30, 40}},
};

TEST(ImageFiles, TiffRoundTripKeepsPixelsAndProfile) {
    auto image = imageFromRows(kRows);
    auto bitmap = image->bitmap();
    Bytes profile = madeUpProfile();
    // The profile belongs to the bitmap, so it has to be set before the bitmap is encoded or made
    // into an image.
    bitmap.setIccProfile(profile);

    auto tiff = writeTIFF(bitmap);
    ASSERT_TRUE(tiff);
    auto back = Image::fromTIFFData(*tiff);
    ASSERT_TRUE(back);
    EXPECT_EQ(rowsOf(*back), kRows);
    ASSERT_TRUE(back->iccProfile());
    EXPECT_EQ(*back->iccProfile(), profile);

    // Through a file as well, and the profile survives the image's own TIFF writer.
    TempFolder dir;
    auto withProfile = Image::fromBitmap(bitmap);
    ASSERT_TRUE(withProfile->writeTIFF(dir.path() / "a.tif"));
    auto fromFile = Image::fromFile(dir.path() / "a.tif");
    ASSERT_TRUE(fromFile);
    EXPECT_EQ(rowsOf(*fromFile), kRows);
    EXPECT_EQ(fromFile->iccProfile(), std::optional<Bytes>(profile));
    // The count works because the folder is this test's own: a.tif is the single entry expected,
    // and a leftover of any name would make it two.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1)
        << "no temporary file is left behind";
    using std::filesystem::perms;
    // The mode is compared for equality with 0644, so a file left at 0600, or one that is group
    // writable, fails alike.
    EXPECT_EQ(std::filesystem::status(dir.path() / "a.tif").permissions(),
              perms::owner_read | perms::owner_write | perms::group_read | perms::others_read)
        << "a picture written is readable by everyone";
}

// The reader must report the absence of a profile, not put a default in its place.
TEST(ImageFiles, TiffWithoutProfileHasNone) {
    auto tiff = imageFromRows(kRows)->tiffRepresentation();
    ASSERT_TRUE(tiff);
    auto back = Image::fromTIFFData(*tiff);
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->iccProfile());
}

TEST(ImageFiles, UnassociatedAlphaIsPremultipliedOnRead) {
    // Written directly with libtiff: straight (unassociated) alpha, as other programs write it.
    TempFolder dir;
    auto file = dir.path() / "straight.tif";
    TIFF* t = TIFFOpen(file.c_str(), "w");
    ASSERT_TRUE(t);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1u);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1u);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // Four samples less three for RGB leave one extra, and this tag declares it as straight alpha.
    // The reader has to look at it to know that the colours still need multiplying.
    std::uint16_t extra[] = {EXTRASAMPLE_UNASSALPHA};
    TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    std::uint8_t pixel[] = {255, 0, 0, 128};
    TIFFWriteScanline(t, pixel, 0, 0);
    // Closing writes out the directory and the pending data, so it has to come before the file is
    // read back.
    TIFFClose(t);

    auto image = Image::fromFile(file);
    ASSERT_TRUE(image);
    // Red 255 at alpha 128 becomes 255 * 128 / 255 = 128. The comparison allows one step for
    // rounding.
    EXPECT_TRUE(near(image->pixel(0, 0), {128, 0, 0, 128}));
}

TEST(ImageFiles, SixteenBitBitmapsBecomeImagesAndTiffs) {
    BitmapFormat format;
    format.width = 1;
    format.height = 1;
    format.bitsPerSample = 16;
    // Three samples leave no room for alpha, so the pixel is written with alpha 255 and has to
    // read back as opaque.
    format.samplesPerPixel = 3;
    auto bitmap = Bitmap::create(format);
    ASSERT_TRUE(bitmap);
    bitmap->setPixel(0, 0, {255, 128, 0, 255});
    auto image = Image::fromBitmap(*bitmap);
    EXPECT_EQ(image->pixel(0, 0), (Pixel{255, 128, 0, 255}));
    auto tiff = writeTIFF(*bitmap);
    ASSERT_TRUE(tiff);
    // This reads back to a bitmap instead of an image, so the 16-bit path is checked without the
    // conversion to an image. The middle value 128 would show a scaling error that 0 and 255 could
    // hide.
    auto back = readTIFF(*tiff);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pixel(0, 0), (Pixel{255, 128, 0, 255}));
}

TEST(ImageFiles, DamagedDataIsRefused) {
    Bytes good = *imageFromRows(kRows)->tiffRepresentation();
    // The cases fail at different depths: no data, a TIFF signature without the rest of its
    // header, a header alone, a file cut in half, bytes of no known format, and a PNG signature
    // with nothing usable after it.
    const std::vector<Bytes> bad = {
        {},
        {'I', 'I', 42, 0},
        Bytes(good.begin(), good.begin() + 8),
        Bytes(good.begin(), good.begin() + good.size() / 2),
        Bytes(64, 0xFF),
        {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0},
    };
    for (const auto& data : bad) {
        EXPECT_FALSE(Image::fromData(data)) << data.size() << " bytes";
    }
    EXPECT_FALSE(Image::fromFile("/nonexistent/image.tif"));
    // A directory exists and can be opened, yet has to be refused like a missing file.
    EXPECT_FALSE(Image::fromFile("/tmp"));
}

TEST(ImageFiles, PngRoundTripKeepsPixels) {
    auto png = imageFromRows(kRows)->pngRepresentation();
    ASSERT_TRUE(png);
    auto back = Image::fromData(*png);
    ASSERT_TRUE(back);
    // PNG stores straight alpha, so half-transparent samples may move by one step.
    auto rows = rowsOf(*back);
    for (std::size_t y = 0; y < kRows.size(); ++y) {
        for (std::size_t x = 0; x < kRows[y].size(); ++x) {
            // For example, 30 at alpha 40 is stored as 30 * 255 / 40, about 191, and comes back as
            // 191 * 40 / 255 = 29.96, which is 29 or 30 depending on the rounding.
            EXPECT_TRUE(near(rows[y][x], kRows[y][x], 2)) << x << "," << y;
        }
    }
}

// An opaque PNG comes back from cairo as RGB24 and is copied onto ARGB32: every pixel opaque.
TEST(ImageFiles, OpaquePngBecomesAnOpaqueImage) {
    SurfaceHandle rgb(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3, 2));
    {
        CairoHandle cr(cairo_create(rgb.get()));
        cairo_set_source_rgb(cr.get(), 1, 0, 0);
        cairo_paint(cr.get());
        // Blue covers the last column in both rows, over the red already painted. Columns that
        // differ let the checks below notice a shifted or mirrored copy.
        cairo_rectangle(cr.get(), 2, 0, 1, 2);
        cairo_set_source_rgb(cr.get(), 0, 0, 1);
        cairo_fill(cr.get());
    }
    Bytes png;
    cairo_surface_write_to_png_stream(
        rgb.get(),
        [](void* out, const unsigned char* data, unsigned int length) {
            // Cairo hands over the PNG in several pieces, so each is appended to what has already
            // arrived.
            static_cast<Bytes*>(out)->insert(static_cast<Bytes*>(out)->end(), data, data + length);
            return CAIRO_STATUS_SUCCESS;
        },
        &png);

    auto image = Image::fromData(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 0), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image->pixel(1, 1), (Pixel{255, 0, 0, 255}));
    EXPECT_EQ(image->pixel(2, 1), (Pixel{0, 0, 255, 255}));
}

// A bytesPerRow of 0 leaves the choice to the bitmap; any other value must hold a row. Two pixels
// of 3 samples need 6 bytes, so 8 is accepted as padding, while two of 4 samples need 8, so 7 is
// refused. The last case would take 2^42 bytes and must fail without an exception or a crash.
TEST(ImageFiles, BitmapFormatsOutsideTheSupportedSetAreRefused) {
    struct Case {
        int w, h, bits, samples;
        std::size_t bytesPerRow;
        bool ok;
    } cases[] = {
        {2, 2, 8, 4, 0, true},   {2, 2, 16, 4, 0, true}, {2, 2, 8, 3, 8, true},
        {0, 2, 8, 4, 0, false},  {2, -1, 8, 4, 0, false}, {2, 2, 12, 4, 0, false},
        {2, 2, 8, 2, 0, false},  {2, 2, 8, 4, 7, false},  {1 << 20, 1 << 20, 8, 4, 0, false},
    };
    for (const auto& c : cases) {
        BitmapFormat f;
        f.width = c.w;
        f.height = c.h;
        f.bitsPerSample = c.bits;
        f.samplesPerPixel = c.samples;
        f.bytesPerRow = c.bytesPerRow;
        auto b = Bitmap::create(f);
        EXPECT_EQ(b.has_value(), c.ok) << c.w << "x" << c.h << " " << c.bits << "/" << c.samples;
        if (b) {
            // Only a lower bound is checked, since rows may be padded.
            EXPECT_GE(b->byteCount(), b->bytesPerRow() * std::size_t(c.h));
        }
    }
}

// An image keeps the surface it takes over for as long as it lives, and one it refuses is
// released at once; a reference of the test's own shows which.
TEST(ImageFiles, AnAdoptedSurfaceIsHeldByTheImageOrReleasedWhenRefused) {
    struct Case {
        const char* what;
        cairo_format_t format;
        int width, height;
        bool kept;
    } cases[] = {
        {"an ARGB32 image", CAIRO_FORMAT_ARGB32, 3, 2, true},
        {"an opaque image", CAIRO_FORMAT_RGB24, 3, 2, false},
        {"an alpha mask", CAIRO_FORMAT_A8, 3, 2, false},
        {"an image without pixels", CAIRO_FORMAT_ARGB32, 0, 2, false},
    };
    for (const auto& c : cases) {
        cairo_surface_t* raw = cairo_image_surface_create(c.format, c.width, c.height);
        ASSERT_EQ(cairo_surface_status(raw), CAIRO_STATUS_SUCCESS) << c.what;
        // The second reference keeps the surface alive whatever the image does, so its count can
        // still be read after a refusal. The first reference passes to adoptSurface through the
        // temporary handle.
        SurfaceHandle ours(cairo_surface_reference(raw));
        ImagePtr image = Image::adoptSurface(SurfaceHandle(raw));
        EXPECT_EQ(bool(image), c.kept) << c.what;
        // Kept means two holders, the image and this test; refused means the handle passed in has
        // already let go and one remains.
        EXPECT_EQ(cairo_surface_get_reference_count(raw), c.kept ? 2u : 1u) << c.what;
        image.reset();
        EXPECT_EQ(cairo_surface_get_reference_count(raw), 1u) << c.what << ": released with its image";
    }
    // Not an image surface at all.
    SurfaceHandle recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
    SurfaceHandle ours(cairo_surface_reference(recording.get()));
    EXPECT_FALSE(Image::adoptSurface(std::move(recording)));
    // The moved-from handle is no longer usable, so the count is read through the test's own
    // reference.
    EXPECT_EQ(cairo_surface_get_reference_count(ours.get()), 1u);
    EXPECT_FALSE(Image::adoptSurface(SurfaceHandle()));
}

// Premultiplied colour cannot exceed its alpha: red 200 is cut to 100, while green 10 is already
// below it and stays.
TEST(ImageFiles, ColourAboveAlphaIsClampedWhenMadeAnImage) {
    auto bitmap = Bitmap::createRGBA(1, 1);
    bitmap->setPixel(0, 0, {200, 10, 0, 100});
    EXPECT_EQ(Image::fromBitmap(*bitmap)->pixel(0, 0), (Pixel{100, 10, 0, 100}));
}

}  // namespace
}  // namespace gfx
