// mCodecLibs: libavif, libheif and libjxl, loaded on first use.
//
// Linked in directly, these libraries and the encoders and decoders they bring start up in
// about 15 ms, which every run of pixmoor-cli would pay for formats it mostly never meets. So
// they are opened only when an AVIF, HEIF or JPEG XL file is read or written, and called
// through a table of their functions:
//
//   const mCodecLibs::cAVIF* avif = mCodecLibs::AVIF(Error);
//   if (!avif) return false;              // Error names the library that is missing
//   avifDecoder* d = avif->avifDecoderCreate();
//
// Each table is filled once per process (thread-safe) and lives until the end of it.
#pragma once

#include <avif/avif.h>
#include <jxl/decode.h>
#include <jxl/thread_parallel_runner.h>
#include <libheif/heif.h>

#include <string>

namespace mCodecLibs {

#define PIXMOOR_AVIF_FUNCTIONS(X)                                                                  \
    X(avifDecoderCreate)                                                                           \
    X(avifDecoderDestroy)                                                                          \
    X(avifDecoderSetIOMemory)                                                                      \
    X(avifDecoderParse)                                                                            \
    X(avifDecoderNextImage)                                                                        \
    X(avifResultToString)                                                                          \
    X(avifCropRectConvertCleanApertureBox)                                                         \
    X(avifImageCreate)                                                                             \
    X(avifImageCreateEmpty)                                                                        \
    X(avifImageDestroy)                                                                            \
    X(avifImageSetViewRect)                                                                        \
    X(avifRGBImageSetDefaults)                                                                     \
    X(avifImageYUVToRGB)                                                                           \
    X(avifImageRGBToYUV)                                                                           \
    X(avifEncoderCreate)                                                                           \
    X(avifEncoderDestroy)                                                                          \
    X(avifEncoderWrite)                                                                            \
    X(avifRWDataFree)                                                                              \
    X(avifImageSetMetadataExif)                                                                    \
    X(avifImageSetMetadataXMP)                                                                     \
    X(avifImageSetProfileICC)

// These names serve decoding: there is no encoder among them. Contexts, image handles, images and
// decoding options are each released by their own function from this list.
// heif_context_read_from_memory_without_copy leaves the bytes with the caller, who must keep them
// until the context is freed. The ispe sizes are those before the file's rotation and cropping,
// the plain handle sizes those after, so one pair cannot stand in for the other.
#define PIXMOOR_HEIF_FUNCTIONS(X)                                                                  \
    X(heif_context_alloc)                                                                          \
    X(heif_context_free)                                                                           \
    X(heif_context_set_maximum_image_size_limit)                                                   \
    X(heif_context_set_max_decoding_threads)                                                       \
    X(heif_context_read_from_memory_without_copy)                                                  \
    X(heif_context_read_from_reader)                                                               \
    X(heif_context_get_primary_image_handle)                                                       \
    X(heif_image_handle_release)                                                                   \
    X(heif_image_handle_get_ispe_width)                                                            \
    X(heif_image_handle_get_ispe_height)                                                           \
    X(heif_image_handle_get_width)                                                                 \
    X(heif_image_handle_get_height)                                                                \
    X(heif_image_handle_get_luma_bits_per_pixel)                                                   \
    X(heif_image_handle_has_alpha_channel)                                                         \
    X(heif_image_handle_is_premultiplied_alpha)                                                    \
    X(heif_decoding_options_alloc)                                                                 \
    X(heif_decoding_options_free)                                                                  \
    X(heif_decode_image)                                                                           \
    X(heif_image_release)                                                                          \
    X(heif_image_get_width)                                                                        \
    X(heif_image_get_height)                                                                       \
    X(heif_image_get_bits_per_pixel_range)                                                         \
    X(heif_image_get_plane_readonly)                                                               \
    X(heif_image_handle_get_number_of_metadata_blocks)                                             \
    X(heif_image_handle_get_list_of_metadata_block_IDs)                                            \
    X(heif_image_handle_get_metadata_content_type)                                                 \
    X(heif_image_handle_get_metadata_size)                                                         \
    X(heif_image_handle_get_metadata)                                                              \
    X(heif_image_handle_get_raw_color_profile_size)                                                \
    X(heif_image_handle_get_raw_color_profile)

// Decoding only, as with HEIF. The bytes given to JxlDecoderSetInput and the buffer given to
// JxlDecoderSetBoxBuffer stay in use by the decoder until the matching Release call, so neither
// may be freed or moved before it. Both Release functions return how many bytes were left over,
// which a caller needs when it feeds input or grows a box buffer in pieces.
#define PIXMOOR_JXL_FUNCTIONS(X)                                                                   \
    X(JxlDecoderCreate)                                                                            \
    X(JxlDecoderDestroy)                                                                           \
    X(JxlDecoderSetParallelRunner)                                                                 \
    X(JxlDecoderSubscribeEvents)                                                                   \
    X(JxlDecoderSetInput)                                                                          \
    X(JxlDecoderCloseInput)                                                                        \
    X(JxlDecoderReleaseInput)                                                                      \
    X(JxlDecoderProcessInput)                                                                      \
    X(JxlDecoderGetBasicInfo)                                                                      \
    X(JxlDecoderSetImageOutCallback)                                                               \
    X(JxlDecoderSetDecompressBoxes)                                                                \
    X(JxlDecoderGetBoxType)                                                                        \
    X(JxlDecoderSetBoxBuffer)                                                                      \
    X(JxlDecoderReleaseBoxBuffer)                                                                  \
    X(JxlDecoderGetColorAsEncodedProfile)                                                          \
    X(JxlDecoderGetICCProfileSize)                                                                 \
    X(JxlDecoderGetColorAsICCProfile)                                                              \
    X(JxlDecoderGetFrameHeader)

// Kept apart from the decoder's list because libjxl ships these in a library of their own, so each
// list can be looked up in the right one. JxlThreadParallelRunner is the function to pass to
// JxlDecoderSetParallelRunner, together with the pointer that JxlThreadParallelRunnerCreate
// returns; that runner must outlive the decoder's use of it.
#define PIXMOOR_JXL_THREADS_FUNCTIONS(X)                                                           \
    X(JxlThreadParallelRunnerCreate)                                                               \
    X(JxlThreadParallelRunnerDestroy)                                                              \
    X(JxlThreadParallelRunner)

// For avifImageCreate this declares a member of that name, a null pointer with exactly the type
// the library's header gives the function, so calls through it are checked like direct ones.
// decltype does not evaluate its operand, so naming the function here adds no link dependency. The
// leading :: reaches the global function rather than the member of the same name.
#define PIXMOOR_CODEC_MEMBER(f) decltype(&::f) f = nullptr;
// Calls have to go through these members: a plain avifImageCreate(...) compiles just as well, but
// needs the library at link time again, which the table is there to avoid.
struct cAVIF {
    PIXMOOR_AVIF_FUNCTIONS(PIXMOOR_CODEC_MEMBER)
};
// Built the same way from the HEIF list. The table holds nothing but function pointers, so
// contexts and images made through it remain the caller's to release.
struct cHEIF {
    PIXMOOR_HEIF_FUNCTIONS(PIXMOOR_CODEC_MEMBER)
};
// Two lists in one table, so a caller needs a single pointer for the decoder and its thread
// runner. A name may not stand in both lists, or the member would be declared twice.
struct cJXL {
    PIXMOOR_JXL_FUNCTIONS(PIXMOOR_CODEC_MEMBER)
    PIXMOOR_JXL_THREADS_FUNCTIONS(PIXMOOR_CODEC_MEMBER)
};
#undef PIXMOOR_CODEC_MEMBER

// The library's table, or null with Error naming what could not be loaded.
const cAVIF* AVIF(std::string& Error);
// The table belongs to the process, so the pointer may be kept but must not be deleted.
const cHEIF* HEIF(std::string& Error);
const cJXL* JXL(std::string& Error);

} // namespace mCodecLibs
