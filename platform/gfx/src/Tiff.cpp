/*
 * Decodes TIFF data into RGBA bitmaps and encodes bitmaps as uncompressed TIFF, all in memory.
 * Both directions open libtiff on a Memory record, whose callbacks read from a borrowed buffer or
 * grow a Bytes while pos and size stand in for the file position and length. The record and its
 * buffer must outlive the TIFF handle, because closing the handle can still call back into them.
 */
#include "gfx/Tiff.h"

#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <limits>

#include "core/Owned.h"

namespace gfx {

namespace {

// libtiff reads and writes through these callbacks, so no temporary files are needed.
struct Memory {
    // Set for reading, while out is set for writing; the callbacks tell the direction by which one
    // is null. Neither is owned.
    const std::uint8_t* in = nullptr;
    Bytes* out = nullptr;
    std::uint64_t size = 0;
    std::uint64_t pos = 0;
};

// Near the end the count is cut short: with size 100 and pos 90, a request for 20 bytes returns
// 10, and the next one returns 0.
tmsize_t memRead(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<Memory*>(h);
    if (!m->in || n < 0 || m->pos >= m->size) return 0;
    std::uint64_t count = std::min<std::uint64_t>(std::uint64_t(n), m->size - m->pos);
    std::memcpy(buf, m->in + m->pos, count);
    m->pos += count;
    return tmsize_t(count);
}

tmsize_t memWrite(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<Memory*>(h);
    if (!m->out || n < 0) return 0;
    std::uint64_t end = m->pos + std::uint64_t(n);
    // Output stops at 2^31 - 1 bytes; the 0 returned tells libtiff that the write failed.
    if (end > std::uint64_t(std::numeric_limits<std::int32_t>::max())) return 0;
    // libtiff also seeks back to patch earlier bytes, so the buffer grows only when a write ends
    // beyond it.
    if (end > m->out->size()) m->out->resize(end);
    std::memcpy(m->out->data() + m->pos, buf, std::size_t(n));
    m->pos = end;
    m->size = std::max<std::uint64_t>(m->size, end);
    return n;
}

toff_t memSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<Memory*>(h);
    std::uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
    // off is unsigned, so a negative offset arrives as a huge value and the sum wraps to the right
    // place: size 100 with off -8 gives 92. Seeking past the end is refused for reading only, as a
    // writer may extend the data later.
    std::uint64_t target = base + off;
    if (m->in && target > m->size) return toff_t(-1);
    m->pos = target;
    return target;
}

int memClose(thandle_t) { return 0; }
toff_t memSize(thandle_t h) { return static_cast<Memory*>(h)->size; }
// Returning 0 declines memory mapping, which leaves libtiff to use memRead.
int memMap(thandle_t, void**, toff_t*) { return 0; }
void memUnmap(thandle_t, void*, toff_t) {}

using TiffHandle = core::Owned<TIFF, TIFFClose>;

// libtiff reports problems through global handlers that print; callers here only want the
// result, so the handlers are silenced once.
void quietLibtiff() {
    static const bool once = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)once;
}

}  // namespace

std::optional<Bitmap> readTIFF(std::span<const std::uint8_t> data) {
    quietLibtiff();
    // A classic TIFF header alone takes 8 bytes.
    if (data.size() < 8) return std::nullopt;
    Memory mem{data.data(), nullptr, data.size(), 0};
    TiffHandle tif(TIFFClientOpen("memory", "rm", &mem, memRead, memWrite, memSeek, memClose,
                                  memSize, memMap, memUnmap));
    if (!tif) return std::nullopt;
    std::uint32_t w = 0, h = 0;
    if (!TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &w) ||
        !TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &h)) {
        return std::nullopt;
    }
    // Sides up to 32768 keep the int casts below in range, but two such sides still make 2^30
    // pixels, hence the separate check on the product.
    if (w == 0 || h == 0 || w > (1u << 15) || h > (1u << 15)) return std::nullopt;
    // A few bytes of compressed data can claim a huge picture; nothing we read (skin images, hint
    // images) comes near 64 megapixels, so a larger claim is refused before anything is decoded.
    if (std::uint64_t(w) * h > (std::uint64_t(1) << 26)) return std::nullopt;
    auto bitmap = Bitmap::createRGBA(int(w), int(h));
    if (!bitmap) return std::nullopt;
    std::vector<std::uint32_t> raster(std::size_t(w) * h);
    // The RGBA interface decodes every photometric and sample layout and gives associated
    // (premultiplied) alpha, which is what bitmaps hold.
    if (!TIFFReadRGBAImageOriented(tif.get(), w, h, raster.data(), ORIENTATION_TOPLEFT, 0)) {
        return std::nullopt;
    }
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint8_t* out = bitmap->row(int(y));
        for (std::uint32_t x = 0; x < w; ++x, out += 4) {
            std::uint32_t v = raster[std::size_t(y) * w + x];
            out[0] = TIFFGetR(v), out[1] = TIFFGetG(v), out[2] = TIFFGetB(v), out[3] = TIFFGetA(v);
        }
    }
    // The profile pointer refers to memory held by the TIFF handle, so the bytes are copied into
    // the bitmap while the handle is open.
    std::uint32_t iccLength = 0;
    void* icc = nullptr;
    if (TIFFGetField(tif.get(), TIFFTAG_ICCPROFILE, &iccLength, &icc) && icc && iccLength > 0) {
        auto* p = static_cast<const std::uint8_t*>(icc);
        bitmap->setIccProfile(Bytes(p, p + iccLength));
    }
    return bitmap;
}

std::optional<Bytes> writeTIFF(const Bitmap& bitmap) {
    quietLibtiff();
    Bytes out;
    Memory mem{nullptr, &out, 0, 0};
    TiffHandle tif(TIFFClientOpen("memory", "w", &mem, memRead, memWrite, memSeek, memClose,
                                  memSize, memMap, memUnmap));
    if (!tif) return std::nullopt;
    TIFF* t = tif.get();
    // The tags describing the layout have to be set before the first scanline is written.
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, std::uint32_t(bitmap.width()));
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, std::uint32_t(bitmap.height()));
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, std::uint16_t(bitmap.bitsPerSample()));
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, std::uint16_t(bitmap.samplesPerPixel()));
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, std::uint32_t(bitmap.height()));
    if (bitmap.hasAlpha()) {
        // Declares the extra sample as premultiplied alpha, so that readers do not multiply the
        // colours by it again.
        std::uint16_t extra[] = {EXTRASAMPLE_ASSOCALPHA};
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, extra);
    }
    if (const auto& icc = bitmap.iccProfile(); icc && !icc->empty()) {
        TIFFSetField(t, TIFFTAG_ICCPROFILE, std::uint32_t(icc->size()), icc->data());
    }
    // Counts pixel bytes only: a width of 10 at 32 bits per pixel gives 40.
    std::size_t rowBytes = std::size_t(bitmap.width()) * bitmap.bitsPerPixel() / 8;
    Bytes row(rowBytes);
    for (int y = 0; y < bitmap.height(); ++y) {
        // TIFFWriteScanline takes a non-const buffer and may alter it, so it gets a copy and the
        // bitmap stays unchanged.
        std::memcpy(row.data(), bitmap.row(y), rowBytes);
        if (TIFFWriteScanline(t, row.data(), std::uint32_t(y), 0) < 0) return std::nullopt;
    }
    if (!TIFFWriteDirectory(t)) return std::nullopt;
    // Closing may flush remaining data through memWrite, so it comes before out and mem.size are
    // used for the result.
    tif.reset();
    out.resize(std::size_t(mem.size));
    return out;
}

}  // namespace gfx
