/*
 * Saves a JPEG whose picture was only turned by turning the source file again instead of encoding
 * pixels. NoteOpened stores the file's identity, its turn and a hash of the pixels in
 * Doc.JpegSource, the state the document functions share. Pristine has to be asked before the
 * pixels are turned, and its answer goes to NoteTurned afterwards. Check compares pixels and file
 * with that record; Save then turns the file through Write, and Saved makes the target the new
 * source. SaveTurnedFile reaches the same Write without a document.
 */
#include "app/mLosslessJpeg.h"

#include "image/cAtomicFile.h"
#include "image/mParallel.h"
#include "io/cBigBuffer.h"
#include "io/cInputFile.h"

#include <sys/stat.h>

#include <cstring>

#include <vector>

namespace mLosslessJpeg {
namespace {

// A 64-bit hash of every cell, rows on the pool and combined in order (a few milliseconds for
// 24 megapixels). Each word goes through an odd multiply, a one-to-one map, so a change of
// any one cell always changes the fingerprint.
std::uint64_t Fingerprint(const cDIB& DIB) {
    const int w = DIB.Width(), h = DIB.Height();
    // Each band fills only the entries of its own rows, so the workers need no lock.
    std::vector<std::uint64_t> rows(static_cast<std::size_t>(h));
    mParallel::ForRows(
        h,
        [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y) {
                // Two cells a word, four words in flight: the multiplies don't wait on each
                // other.
                const auto* row = reinterpret_cast<const unsigned char*>(DIB.Row(y));
                std::uint64_t lane[4] = {0x9E3779B97F4A7C15ULL, 0xC2B2AE3D27D4EB4FULL,
                                         0x165667B19E3779F9ULL, 0x27D4EB2F165667C5ULL};
                // For w = 11 there are 5 words: the first loop takes words 0 to 3, the second puts
                // word 4 into lane 0, and the odd cell 10 goes into lane 1.
                const int words = w / 2;
                int i = 0;
                for (; i + 4 <= words; i += 4)
                    for (int k = 0; k < 4; ++k) {
                        std::uint64_t v;
                        std::memcpy(&v, row + std::size_t(i + k) * 8, 8);
                        lane[k] = (lane[k] ^ v) * 0x100000001B3ULL;
                    }
                for (; i < words; ++i) {
                    std::uint64_t v;
                    std::memcpy(&v, row + std::size_t(i) * 8, 8);
                    lane[0] = (lane[0] ^ v) * 0x100000001B3ULL;
                }
                if (w % 2) lane[1] = (lane[1] ^ DIB.Row(y)[w - 1]) * 0x100000001B3ULL;
                // Each lane is rotated by its own amount before the XOR, so equal values in two
                // lanes don't simply cancel out.
                rows[std::size_t(y)] = lane[0] ^ (lane[1] << 1 | lane[1] >> 63) ^
                                       (lane[2] << 2 | lane[2] >> 62) ^
                                       (lane[3] << 3 | lane[3] >> 61);
            }
        },
        {}, mParallel::BandRowsFor(w));
    // The size starts the hash, so the same cells in another shape, 2 x 6 instead of 3 x 4, start
    // from another value.
    std::uint64_t f = std::uint64_t(w) << 32 | std::uint32_t(h);
    for (const std::uint64_t r : rows) f = (f ^ r) * 0x9E3779B97F4A7C15ULL + (f >> 29);
    return f;
}

// A rewrite in place normally shows in the size or the time, a file renamed over the old one in
// the inode.
struct cIdentity {
    std::int64_t Size = 0, ModifiedNs = 0, Inode = 0;
};

bool Identify(const std::string& Path, cIdentity& Id) {
    struct stat st {};
    if (stat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    Id.Size = st.st_size;
    // Both parts in one number: 1700000000 s and 5 ns give 1700000000000000005, within the 64-bit
    // limit of about 9.2e18.
    Id.ModifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    Id.Inode = std::int64_t(st.st_ino);
    return true;
}

void Record(cJpegSource& Source, const std::string& Path, const cIdentity& Id,
            mJpegTransform::Turn Turn, std::uint64_t Fingerprint) {
    Source.Path = Path;
    Source.Size = Id.Size;
    Source.ModifiedNs = Id.ModifiedNs;
    Source.Inode = Id.Inode;
    Source.Turn = Turn;
    Source.Fingerprint = Fingerprint;
}

bool SameFile(const cJpegSource& Source) {
    cIdentity id;
    return Identify(Source.Path, id) && id.Size == Source.Size &&
           id.ModifiedNs == Source.ModifiedNs && id.Inode == Source.Inode;
}

bool ReadWhole(const std::string& Path, cBigBuffer& Bytes, std::string& Error) {
    cInputFile file;
    return file.Open(Path, Error) && file.ReadAll(Bytes, Error);
}

// The turned file, its metadata made that of the turned picture, committed over Target.
mJpegTransform::Result Write(const cBigBuffer& Bytes, mJpegTransform::Turn T, bool Trim,
                             mMetadata::cMetadata Meta, const std::string& Target,
                             std::string& Error) {
    std::vector<std::uint8_t> turned;
    // Any result but Done goes back as it is, before Target is touched, so the caller can tell an
    // imperfect turn from a failure.
    const mJpegTransform::Result r =
        mJpegTransform::Apply(Bytes.data(), Bytes.size(), T, Trim, turned, Error);
    if (r != mJpegTransform::Result::Done) return r;
    // The sizes are read from the turned bytes, since a quarter turn swaps the sides and trimming
    // shortens them.
    mJpegTransform::cHeader header;
    if (!mJpegTransform::ReadHeader(turned.data(), turned.size(), header, Error))
        return mJpegTransform::Result::Failed;
    // The metadata library rewrites the file only when there is metadata to put in; the
    // markers the transform copied (with their old orientation) would otherwise stay.
    if (Meta.Empty()) Meta.Orientation = 1;
    if (!mMetadata::Write(turned, Meta, header.Width, header.Height, Error))
        return mJpegTransform::Result::Failed;
    // The new file is complete in memory before Target is opened, so a failed turn or metadata
    // step never gets this far.
    cAtomicFile file;
    if (!file.Open(Target, Error) || !file.Write(turned.data(), turned.size()) ||
        !file.Commit(Error)) {
        // Write takes no Error argument, so its reason has to be fetched from the file object.
        if (Error.empty()) Error = file.Failure();
        return mJpegTransform::Result::Failed;
    }
    return mJpegTransform::Result::Done;
}

} // namespace

void NoteOpened(cDocument& Doc, bool IsJpeg, mJpegTransform::Turn Turn) {
    // Forgetting comes first, so an early return can't leave the previous file's source behind.
    Doc.JpegSource = cJpegSource();
    cIdentity id;
    if (!IsJpeg || !Doc.HasImage() || Doc.Filename.empty() || !Identify(Doc.Filename, id)) return;
    // The hash is of the pixels as they stand after Turn, so the two must describe the same
    // moment.
    Record(Doc.JpegSource, Doc.Filename, id, Turn, Fingerprint(Doc.DIB));
}

bool Pristine(const cDocument& Doc) {
    // The hash reads the whole picture, so the cheap tests stand before it.
    return Doc.JpegSource.Known() && Doc.HasImage() &&
           Fingerprint(Doc.DIB) == Doc.JpegSource.Fingerprint;
}

void NoteTurned(cDocument& Doc, bool WasPristine, bool Rotate90, bool FlipH, bool FlipV) {
    if (!WasPristine) {
        Doc.JpegSource = cJpegSource();
        return;
    }
    // Turns add up to a single one, so however often the picture was turned, the source's
    // coefficients are turned once at saving. The hash must be taken again after the pixels
    // changed, or the next Pristine would say no.
    Doc.JpegSource.Turn = mJpegTransform::Then(
        Doc.JpegSource.Turn, mJpegTransform::FromOrientation(Rotate90, FlipH, FlipV));
    Doc.JpegSource.Fingerprint = Fingerprint(Doc.DIB);
}

Fit Check(const cDocument& Doc) {
    if (!Pristine(Doc) || !SameFile(Doc.JpegSource)) return Fit::No;
    // The header alone: the first 64 KiB hold it in any file a camera writes.
    cInputFile file;
    std::string error;
    if (!file.Open(Doc.JpegSource.Path, error)) return Fit::No;
    std::vector<std::uint8_t> head(std::min<std::size_t>(file.Size(), 1 << 16));
    mJpegTransform::cHeader header;
    // A header that runs past the first part, behind long metadata for instance, fails here; the
    // whole file is then read and tried once more.
    if (!file.ReadAt(0, head.data(), head.size()) ||
        !mJpegTransform::ReadHeader(head.data(), head.size(), header, error)) {
        cBigBuffer bytes;
        if (!file.ReadAll(bytes, error) ||
            !mJpegTransform::ReadHeader(bytes.data(), bytes.size(), header, error))
            return Fit::No;
    }
    if (mJpegTransform::IsPerfect(header, Doc.JpegSource.Turn)) return Fit::Lossless;
    // Without a block width there are no whole blocks to trim to, which leaves encoding the
    // pixels.
    return header.McuWidth > 0 ? Fit::NeedsTrim : Fit::No;
}

// Meant to follow a Check that allowed it: neither the pixels nor the file's identity are compared
// here.
bool Save(const cDocument& Doc, const std::string& Target, bool Trim, std::string& Error) {
    cBigBuffer bytes;
    if (!ReadWhole(Doc.JpegSource.Path, bytes, Error)) return false;
    return Write(bytes, Doc.JpegSource.Turn, Trim, Doc.Metadata, Target, Error) ==
           mJpegTransform::Result::Done;
}

void Saved(cDocument& Doc, const std::string& Target) {
    cIdentity id;
    if (!Identify(Target, id)) {
        Doc.JpegSource = cJpegSource();
        return;
    }
    // Target already holds the turned picture, so the turn starts again at None; keeping the old
    // one would turn it twice at the next save. The fingerprint stays because the document's
    // pixels did not change.
    Record(Doc.JpegSource, Target, id, mJpegTransform::Turn::None, Doc.JpegSource.Fingerprint);
}

mJpegTransform::Result SaveTurnedFile(const std::string& Source, mJpegTransform::Turn T,
                                      bool KeepOrientation, const std::string& Target,
                                      std::string& Error) {
    cBigBuffer bytes;
    if (!ReadWhole(Source, bytes, Error)) return mJpegTransform::Result::Failed;
    mMetadata::cMetadata meta;
    mMetadata::Read(bytes.data(), bytes.size(), meta);
    if (!KeepOrientation) {
        // The upright turn comes first because T is meant for the upright picture; turns and flips
        // don't commute. The orientation then has to be 1, or viewers would turn the result again.
        T = mJpegTransform::Then(mJpegTransform::Upright(meta.Orientation), T);
        if (meta.Orientation != 0) meta.Orientation = 1;
    }
    // Trim is off, so no edge is cut without asking.
    return Write(bytes, T, false, meta, Target, Error);
}

} // namespace mLosslessJpeg
