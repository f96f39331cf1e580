// The JPEG writer (libjpeg-turbo), fed straight from the image's cells.
#include "io/mGDIpEx_codecs.h"

#include <csetjmp>
#include <cstdio>
#include <jerror.h>
#include <jpeglib.h>

#include <vector>

namespace {

constexpr std::size_t kBufferBytes = std::size_t{1} << 20;

struct Destination {
    jpeg_destination_mgr pub;
    cAtomicFile* file;
    std::vector<JOCTET> buffer;
};

void InitDestination(j_compress_ptr cinfo) {
    auto* dst = reinterpret_cast<Destination*>(cinfo->dest);
    dst->pub.next_output_byte = dst->buffer.data();
    dst->pub.free_in_buffer = dst->buffer.size();
}

boolean EmptyBuffer(j_compress_ptr cinfo) {
    auto* dst = reinterpret_cast<Destination*>(cinfo->dest);
    if (!dst->file->Write(dst->buffer.data(), dst->buffer.size())) ERREXIT(cinfo, JERR_FILE_WRITE);
    dst->pub.next_output_byte = dst->buffer.data();
    dst->pub.free_in_buffer = dst->buffer.size();
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo) {
    auto* dst = reinterpret_cast<Destination*>(cinfo->dest);
    const std::size_t n = dst->buffer.size() - dst->pub.free_in_buffer;
    if (n && !dst->file->Write(dst->buffer.data(), n)) ERREXIT(cinfo, JERR_FILE_WRITE);
}

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->jump, 1);
}
void OnMessage(j_common_ptr, int) {}

} // namespace

bool mGDIpEx::EncodeJPEG(const cDIB& DIB, int Quality, cAtomicFile& File, std::string& Error) {
    const int w = DIB.Width(), h = DIB.Height();
    if (w > JPEG_MAX_DIMENSION || h > JPEG_MAX_DIMENSION) {
        Error = "image too large for JPEG";
        return false;
    }
    jpeg_compress_struct cinfo;
    ErrorManager err;
    Destination dst;
    dst.file = &File;
    dst.buffer.resize(kBufferBytes);
    std::vector<JSAMPROW> rows(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) rows[y] = reinterpret_cast<JSAMPROW>(DIB.Row(h - 1 - y));
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = OnError;
    err.pub.emit_message = OnMessage;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        File.SetFailed("JPEG encoding failed");
        Error = "JPEG encoding failed";
        return false;
    }
    jpeg_create_compress(&cinfo);
    dst.pub.init_destination = InitDestination;
    dst.pub.empty_output_buffer = EmptyBuffer;
    dst.pub.term_destination = TermDestination;
    cinfo.dest = &dst.pub;
    cinfo.image_width = static_cast<JDIMENSION>(w);
    cinfo.image_height = static_cast<JDIMENSION>(h);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_EXT_BGRX;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, Quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height)
        jpeg_write_scanlines(&cinfo, &rows[cinfo.next_scanline],
                             cinfo.image_height - cinfo.next_scanline);
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}
