// The HEIF reader (libheif): the primary image of a HEIC file (or of a HEIF file holding
// another codec), turned upright and cropped as the file says by libheif itself; samples
// deeper than 8 bits rounded to 8. From an open file libheif reads the boxes and the items it
// decodes as it needs them, with no copy of the whole file.
#include "image/mParallel.h"
#include "io/mCells.h"
#include "io/mCodecLibs.h"
#include "io/mDecoders.h"
#include "io/mHeifItems.h"
#include "io/mPixelLimit.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {

// What the decoder holds beside the cells: its planes and its interleaved picture, up to 16
// bits a sample.
constexpr std::uint64_t kWorkPerPixel = 6 + 8;

// The picture's EXIF and XMP blocks and its ICC profile, as libheif hands them over.
mMetadata::cMetadata MetadataOf(const mCodecLibs::cHEIF& heif, const heif_image_handle* handle) {
    // The first block of an item type (and content type, for XMP's "mime" items).
    const auto block = [&](const char* type, const char* content) {
        // The count sizes ids before the next call fills it; a negative count gives an empty list.
        const int n = heif.heif_image_handle_get_number_of_metadata_blocks(handle, type);
        std::vector<heif_item_id> ids(std::size_t(std::max(n, 0)));
        heif.heif_image_handle_get_list_of_metadata_block_IDs(handle, type, ids.data(), n);
        // A block of another content type, an empty one or one that can't be read is passed over,
        // so a later one may still serve. An empty result means that none did.
        for (const heif_item_id id : ids) {
            std::vector<std::uint8_t> bytes(heif.heif_image_handle_get_metadata_size(handle, id));
            if (content && heif.heif_image_handle_get_metadata_content_type(handle, id) !=
                               std::string(content))
                continue;
            if (!bytes.empty() &&
                heif.heif_image_handle_get_metadata(handle, id, bytes.data()).code == heif_error_Ok)
                return bytes;
        }
        return std::vector<std::uint8_t>();
    };
    const std::vector<std::uint8_t> exif = block("Exif", nullptr);
    const std::vector<std::uint8_t> xmp = block("mime", "application/rdf+xml");
    std::vector<std::uint8_t> icc;
    icc.resize(heif.heif_image_handle_get_raw_color_profile_size(handle));
    // A profile that fails to read is dropped whole, so that a partly filled buffer isn't taken
    // for one.
    if (!icc.empty() &&
        heif.heif_image_handle_get_raw_color_profile(handle, icc.data()).code != heif_error_Ok)
        icc.clear();
    mMetadata::cMetadata meta;
    mMetadata::FromBlocks(exif.data(), exif.size(), std::string(xmp.begin(), xmp.end()), icc, meta);
    // Set after FromBlocks has filled meta, so that no orientation from there turns the upright
    // picture again.
    meta.Orientation = 0; // libheif turned the picture as the container says
    return meta;
}

// libheif's reader over a cByteSource.
struct cReaderState {
    // Only a reference: the source has to outlive the reading.
    const cByteSource& Bytes;
    // Offset of the next read, moved by a seek or a complete read.
    std::int64_t At = 0;
};

std::int64_t ReaderPosition(void* state) {
    return static_cast<cReaderState*>(state)->At;
}

// Returns 0 for success, as libheif expects. The position moves only after a full read: 16 bytes
// at 100 leave it at 116, a failed read leaves it at 100.
int ReaderRead(void* data, std::size_t size, void* state) {
    auto* s = static_cast<cReaderState*>(state);
    if (s->At < 0 || !s->Bytes.ReadAt(std::size_t(s->At), static_cast<std::uint8_t*>(data), size))
        return 1;
    s->At += std::int64_t(size);
    return 0;
}

int ReaderSeek(std::int64_t position, void* state) {
    auto* s = static_cast<cReaderState*>(state);
    // The end itself is a valid position, anything past it is not.
    if (position < 0 || std::uint64_t(position) > s->Bytes.Size()) return 1;
    s->At = position;
    return 0;
}

// The file is already complete, so there is nothing to wait for: of 1000 bytes, a size of 1000 is
// reached and 1001 lies beyond the end.
heif_reader_grow_status ReaderWaitForSize(std::int64_t size, void* state) {
    return size >= 0 && std::uint64_t(size) <= static_cast<cReaderState*>(state)->Bytes.Size()
               ? heif_reader_grow_status_size_reached
               : heif_reader_grow_status_size_beyond_eof;
}

// The leading 1 is the version of the reader interface. The state is passed separately, so this
// one constant table serves every decode.
const heif_reader kReader{1, ReaderPosition, ReaderRead, ReaderSeek, ReaderWaitForSize};

} // namespace

bool mDecoders::HEIF(const std::uint8_t* data, std::size_t size, cDecodeTarget& Target,
                     std::string& Error) {
    return HEIFFrom(cByteSource(data, size), Target, Error);
}

bool mDecoders::HEIFFrom(const cByteSource& Bytes, cDecodeTarget& Target, std::string& Error) {
    // Turns a libheif error into the text for the caller and returns false, so that a step can end
    // with "return failed(e)".
    const auto failed = [&](const heif_error& e) {
        Error = e.code == heif_error_Memory_allocation_error
                    ? std::string("out of memory")
                    : std::string("damaged or unsupported HEIF file (") + e.message + ")";
        return false;
    };
    // Runs on the file's bytes before libheif is given them, so a refusal here costs no decoding.
    if (!mHeifItems::DerivedSizesAllowed(Bytes, kWorkPerPixel, Target, Error)) return false;
    const mCodecLibs::cHEIF* heif = mCodecLibs::HEIF(Error);
    if (!heif) return false;
    // Declared before the handle and the image, so it is freed after them. The deleters come from
    // the loaded function table, like the other calls.
    std::unique_ptr<heif_context, decltype(heif->heif_context_free)> context(
        heif->heif_context_alloc(), heif->heif_context_free);
    if (!context) {
        Error = "out of memory";
        return false;
    }
    // No side may exceed what the pixel limit allows with the other side 1.
    heif->heif_context_set_maximum_image_size_limit(
        context.get(), static_cast<int>(std::clamp<std::int64_t>(mPixelLimit::MaxPixels(),
                                                                 std::int64_t{1} << 16, 1 << 30)));
    heif->heif_context_set_max_decoding_threads(context.get(), mParallel::ThreadCount());
    // Serves only a source without a memory block, through kReader. With one, libheif works in
    // those bytes without a copy, so they have to stay in place while the context is used.
    cReaderState file{Bytes};
    heif_error e =
        Bytes.Data() ? heif->heif_context_read_from_memory_without_copy(context.get(), Bytes.Data(),
                                                                        Bytes.Size(), nullptr)
                     : heif->heif_context_read_from_reader(context.get(), &kReader, &file, nullptr);
    if (e.code != heif_error_Ok) return failed(e);
    heif_image_handle* raw = nullptr;
    e = heif->heif_context_get_primary_image_handle(context.get(), &raw);
    if (e.code != heif_error_Ok) return failed(e);
    // Owned only once the call has succeeded; from here every return releases it.
    std::unique_ptr<heif_image_handle, decltype(heif->heif_image_handle_release)> handle(
        raw, heif->heif_image_handle_release);
    const std::int64_t shownW = heif->heif_image_handle_get_width(handle.get());
    const std::int64_t shownH = heif->heif_image_handle_get_height(handle.get());
    // The ispe size is the one before turning and cropping. It is checked apart from the shown
    // size because a picture of 8000 x 6000 cropped to 100 x 100 is still decoded from its full
    // planes. Only the BadSize verdict refuses here.
    if (mPixelLimit::Check(heif->heif_image_handle_get_ispe_width(handle.get()),
                           heif->heif_image_handle_get_ispe_height(handle.get())) ==
        mPixelLimit::Verdict::BadSize) {
        Error = "picture too large";
        return false;
    }
    // Asks for the shown size with 14 bytes of work a pixel: 1000 x 1000 pixels count as
    // 14,000,000 bytes beside the cells.
    if (!Target.Admits(shownW, shownH,
                       std::uint64_t(shownW) * std::uint64_t(shownH) * kWorkPerPixel, Error))
        return false;

    const bool deep = heif->heif_image_handle_get_luma_bits_per_pixel(handle.get()) > 8;
    // Premultiplied colours are already composed onto black: their alpha is left out.
    const bool alpha = heif->heif_image_handle_has_alpha_channel(handle.get()) != 0;
    // Decides the layout asked of libheif and, with it, the 3 or 4 channels the rows are read
    // with; the two have to agree.
    const bool takeAlpha = alpha && !heif->heif_image_handle_is_premultiplied_alpha(handle.get());
    // A 10-bit picture with straight alpha comes as RRGGBBAA, 8 bytes a pixel; an opaque 8-bit one
    // as RGB, 3 bytes.
    const heif_chroma chroma =
        deep ? (takeAlpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
             : (takeAlpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
    // Left at the defaults, under which libheif applies the file's turns and crops.
    std::unique_ptr<heif_decoding_options, decltype(heif->heif_decoding_options_free)> options(
        heif->heif_decoding_options_alloc(), heif->heif_decoding_options_free);
    heif_image* decoded = nullptr;
    e = heif->heif_decode_image(handle.get(), &decoded, heif_colorspace_RGB, chroma, options.get());
    if (e.code != heif_error_Ok) return failed(e);
    std::unique_ptr<heif_image, decltype(heif->heif_image_release)> image(decoded,
                                                                          heif->heif_image_release);

    // The copy goes by the decoded image's own size, not by the one the handle announced.
    const int w = heif->heif_image_get_width(image.get(), heif_channel_interleaved);
    const int h = heif->heif_image_get_height(image.get(), heif_channel_interleaved);
    const int bits =
        heif->heif_image_get_bits_per_pixel_range(image.get(), heif_channel_interleaved);
    // Bytes from one row to the next, which may be more than the pixels fill.
    int stride = 0;
    const std::uint8_t* plane =
        heif->heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    // The limit is checked again because Admits saw only the announced size. Deep samples must
    // have 9 to 16 bits, the range in which RowFromRGB16 is given them.
    if (!plane || !mPixelLimit::Allows(w, h) || (deep && (bits <= 8 || bits > 16))) {
        Error = "damaged or unsupported HEIF file";
        return false;
    }
    std::uint8_t* cells = Target.TrueColour(w, h);
    if (!cells) {
        Error = "out of memory";
        return false;
    }
    const int channels = takeAlpha ? 4 : 3;
    // Shared by the bands on several threads; they only ever set it to true, so their order
    // doesn't matter.
    std::atomic<bool> seeThrough{false};
    // Each band writes the cells of its own rows, so the workers need no lock.
    mParallel::ForRows(
        h,
        [&](int y0, int y1) {
            // Gathered per band, so that the shared flag is written at most once for each.
            bool any = false;
            for (int y = y0; y < y1; ++y) {
                const std::uint8_t* src = plane + std::size_t(y) * stride;
                // Cells are stored bottom-up, 4 bytes each: with h = 100, source row 0 goes to row
                // 99. The offset is computed as size_t, so a large picture doesn't overflow int.
                std::uint8_t* dst = cells + std::size_t(h - 1 - y) * w * 4;
                // The |= evaluates its right side each time, so a row is converted even when any
                // is already true; a || here would skip rows.
                any |= deep ? mCells::RowFromRGB16(reinterpret_cast<const std::uint16_t*>(src),
                                                   channels, bits, w, dst)
                            : mCells::RowFromRGB8(src, channels, w, dst);
            }
            if (any) seeThrough = true;
        },
        {}, mParallel::BandRowsFor(w));
    // Alpha that was left out as premultiplied can't show up in 3-channel rows, so it is reported
    // from the handle's flags instead.
    if (seeThrough || (alpha && !takeAlpha)) Target.NoteTransparency();
    // Read from the handle while it is still held, and only after the pixels have succeeded.
    Target.SetMetadata(MetadataOf(*heif, handle.get()));
    return true;
}
