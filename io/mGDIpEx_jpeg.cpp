// The JPEG writer (libjpeg-turbo), fed straight from the image's cells.
#include "io/mGDIpEx_codecs.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <vector>

namespace {

// Compresses an image to JPEG through a 1 MiB buffer that libjpeg fills and the destination
// callbacks pass on to the cAtomicFile. EncodeJPEG owns the buffer and the row pointers, and
// Compress runs the library over them. A failed write or library error leaves by OnError's longjmp
// to Compress, which returns false, and EncodeJPEG then marks the file failed.
constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

// Everything libjpeg's callbacks and the jumping frame touch is plain data: after a longjmp
// no C++ object of the frames it crossed or landed in has to be in a known state.
struct Destination {
    // Must stay first: libjpeg holds a pointer to this member, and the callbacks cast it back to
    // Destination.
    jpeg_destination_mgr pub;
    cAtomicFile* file;
    JOCTET* buffer;
    std::size_t size;
};

void InitDestination(j_compress_ptr cinfo) {
    auto* dst = reinterpret_cast<Destination*>(cinfo->dest);
    dst->pub.next_output_byte = dst->buffer;
    dst->pub.free_in_buffer = dst->size;
}

boolean EmptyBuffer(j_compress_ptr cinfo) {
    auto* dst = reinterpret_cast<Destination*>(cinfo->dest);
    // The whole buffer goes out, whatever free_in_buffer says, as libjpeg expects of this
    // callback.
    if (!dst->file->Write(dst->buffer, dst->size)) ERREXIT(cinfo, JERR_FILE_WRITE);
    dst->pub.next_output_byte = dst->buffer;
    dst->pub.free_in_buffer = dst->size;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dst = reinterpret_cast<Destination*>(cinfo->dest);
    // Just the filled part remains: 1048576 bytes with 1048000 free leaves 576 to write.
    const std::size_t n = dst->size - dst->pub.free_in_buffer;
    if (n && !dst->file->Write(dst->buffer, n)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
void OnMessage(j_common_ptr, int) {}

// The whole compression, the frame libjpeg jumps back to: plain data only. rows are the
// image's rows top-down.
bool Compress(Destination* dst, JSAMPROW* rows, int w, int h, int quality) {
    jpeg_compress_struct cinfo;
    ErrorManager err;
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    // Armed before the compressor is created, since OnError may jump here from then on.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    dst->pub.init_destination = InitDestination;
    dst->pub.empty_output_buffer = EmptyBuffer;
    dst->pub.term_destination = TermDestination;
    cinfo.dest = &dst->pub;
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    // The defaults depend on in_color_space and reset the quantization tables, so this stands
    // after the one and before jpeg_set_quality.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, &rows[cinfo.next_scanline],
                             cinfo.image_height - cinfo.next_scanline);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool mGDIpEx::EncodeJPEG(const cDIB& DIB, int Quality, cAtomicFile& File, std::string& Error) {
    const int w = DIB.Width(), h = DIB.Height();
    if (w > JPEG_MAX_DIMENSION || h > JPEG_MAX_DIMENSION) {
        Error = "image too large for JPEG";
        return false;
    }
    std::vector<JOCTET> buffer(kBufferBytes);
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(h));
    // Reverses the bottom-up memory rows without copying pixels: with h = 4, rows[0] points at row
    // 3.
    for (int y = 0; y < h; ++y) rows[y] = reinterpret_cast<JSAMPROW>(DIB.Row(h - 1 - y));
    Destination dst{{}, &File, buffer.data(), buffer.size()};
    if (!Compress(&dst, rows.data(), w, h, Quality)) {
        File.SetFailed("JPEG encoding failed");
        Error = "JPEG encoding failed";
        return false;
    }
    return true;
}
