/*
 * Turns and mirrors JPEG data through TurboJPEG's lossless transform, and works out which turn is
 * wanted and whether it fits. Turns are combined as 2 x 2 matrices and looked up again in the same
 * table. A lossless turn moves whole MCUs, so a partial one may only end up at the right or bottom
 * edge; the edge tests here decide between refusing, trimming and going ahead. Apply reads the
 * header first, since that decision needs the MCU size.
 */
#include "io/mJpegTransform.h"

#include <turbojpeg.h>

#include <memory>

namespace mJpegTransform {
namespace {

// A turn as the matrix it applies to coordinates about the centre, x right and y down.
struct cMatrix {
    int a, b, c, d; // (x, y) -> (a x + b y, c x + d y)
};

// The order must be that of Turn's values: Then indexes the table by them and FromMatrix casts the
// row number back. TjOp's list depends on the same order.
constexpr cMatrix kMatrices[] = {
    {1, 0, 0, 1},   // None
    {-1, 0, 0, 1},  // FlipH
    {1, 0, 0, -1},  // FlipV
    {0, 1, 1, 0},   // Transpose
    {0, -1, -1, 0}, // Transverse
    {0, -1, 1, 0},  // Rot90: the right side goes to the bottom
    {-1, 0, 0, -1}, // Rot180
    {0, 1, -1, 0},  // Rot270
};

Turn FromMatrix(const cMatrix& m) {
    for (int t = 0; t < 8; ++t) {
        const cMatrix& k = kMatrices[t];
        if (k.a == m.a && k.b == m.b && k.c == m.c && k.d == m.d) return Turn(t);
    }
    return Turn::None; // unreachable: the eight form a group
}

struct cHandleFree {
    // The unique_ptr doesn't call this for a null handle, so a failed init needs no care.
    void operator()(void* h) const { tjDestroy(h); }
};
using cHandle = std::unique_ptr<void, cHandleFree>;

int TjOp(Turn T) {
    static const int kOps[] = {TJXOP_NONE,       TJXOP_HFLIP, TJXOP_VFLIP,  TJXOP_TRANSPOSE,
                               TJXOP_TRANSVERSE, TJXOP_ROT90, TJXOP_ROT180, TJXOP_ROT270};
    return kOps[int(T)];
}

// Whether the turn puts the right column of blocks (the bottom row) elsewhere: a partial
// block there can't move.
bool MovesRightEdge(Turn T) {
    // Rot90 is absent because it sends the right side to the bottom, where a partial MCU may
    // stand; Transpose is in neither list, as it only swaps the two edges.
    return T == Turn::FlipH || T == Turn::Rot270 || T == Turn::Transverse || T == Turn::Rot180;
}
bool MovesBottomEdge(Turn T) {
    return T == Turn::FlipV || T == Turn::Rot90 || T == Turn::Transverse || T == Turn::Rot180;
}

bool SwapsSides(Turn T) {
    return T == Turn::Transpose || T == Turn::Transverse || T == Turn::Rot90 || T == Turn::Rot270;
}

} // namespace

// The matrix product has Second on the left, so First acts first, and the order matters: Rot90
// then FlipH gives {0, 1, 1, 0}, Transpose, while FlipH then Rot90 gives Transverse.
Turn Then(Turn First, Turn Second) {
    const cMatrix& p = kMatrices[int(Second)];
    const cMatrix& q = kMatrices[int(First)];
    return FromMatrix({p.a * q.a + p.b * q.c, p.a * q.b + p.b * q.d, p.c * q.a + p.d * q.c,
                       p.c * q.b + p.d * q.d});
}

// The quarter turn comes before the flips, and it is Rot270, which takes the right side to the
// top. With all three set, the flips add a half turn and the result is Rot90.
Turn FromOrientation(bool Rotate90, bool FlipH, bool FlipV) {
    Turn t = Rotate90 ? Turn::Rot270 : Turn::None;
    if (FlipH) t = Then(t, Turn::FlipH);
    if (FlipV) t = Then(t, Turn::FlipV);
    return t;
}

Turn Upright(int ExifOrientation) {
    // Indexed by the EXIF value itself, so entry 0 only fills the place; values outside 1 to 8
    // give None.
    static const Turn kUpright[] = {Turn::None,   Turn::None,       Turn::FlipH,
                                    Turn::Rot180, Turn::FlipV,      Turn::Transpose,
                                    Turn::Rot90,  Turn::Transverse, Turn::Rot270};
    return ExifOrientation >= 1 && ExifOrientation <= 8 ? kUpright[ExifOrientation] : Turn::None;
}

bool ReadHeader(const std::uint8_t* Data, std::size_t Size, cHeader& Header, std::string& Error) {
    Header = cHeader();
    cHandle h(tjInitDecompress());
    if (!h) {
        Error = "cannot start the JPEG library";
        return false;
    }
    int w = 0, ht = 0, sub = -1, space = 0;
    if (tjDecompressHeader3(h.get(), Data, static_cast<unsigned long>(Size), &w, &ht, &sub,
                            &space) != 0) {
        Error = tjGetErrorStr2(h.get());
        return false;
    }
    if (w <= 0 || ht <= 0) { // the library takes a stream cut before its frame for a picture
        Error = "no JPEG frame";
        return false;
    }
    Header.Width = w;
    Header.Height = ht;
    // A subsampling the library can't name leaves the MCU size as cHeader() set it.
    if (sub >= 0 && sub < TJ_NUMSAMP) {
        Header.McuWidth = tjMCUWidth[sub];
        Header.McuHeight = tjMCUHeight[sub];
    }
    return true;
}

bool IsPerfect(const cHeader& Header, Turn T) {
    // Without a known MCU size no turn counts as perfect, not even None.
    if (Header.McuWidth <= 0 || Header.McuHeight <= 0) return false;
    // At a width of 100 with MCUs 16 wide, FlipH fails, as 4 pixels are left over, but Transpose
    // passes.
    return (!MovesRightEdge(T) || Header.Width % Header.McuWidth == 0) &&
           (!MovesBottomEdge(T) || Header.Height % Header.McuHeight == 0);
}

void TurnedSize(const cHeader& Header, Turn T, bool Trim, int& Width, int& Height) {
    int w = Header.Width, h = Header.Height;
    // The cut is made on the source's sides, before they are swapped: 100 x 75 with 16 x 16 MCUs,
    // trimmed for Rot90, loses 11 rows and comes out as 64 x 100.
    if (Trim && Header.McuWidth > 0 && Header.McuHeight > 0) {
        if (MovesRightEdge(T)) w -= w % Header.McuWidth;
        if (MovesBottomEdge(T)) h -= h % Header.McuHeight;
    }
    Width = SwapsSides(T) ? h : w;
    Height = SwapsSides(T) ? w : h;
}

Result Apply(const std::uint8_t* Data, std::size_t Size, Turn T, bool Trim,
             std::vector<std::uint8_t>& Out, std::string& Error) {
    // Cleared before anything can fail, so Out is empty after every result but Done.
    Out.clear();
    cHeader header;
    if (!ReadHeader(Data, Size, header, Error)) return Result::Failed;
    if (!Trim && !IsPerfect(header, T)) {
        Error = "the sides are not whole blocks of the JPEG (" + std::to_string(header.McuWidth) +
                " x " + std::to_string(header.McuHeight) + ")";
        // Kept apart from Failed so that the caller can tell a picture that would need trimming
        // from one that can't be turned.
        return Result::NotPerfect;
    }
    cHandle h(tjInitTransform());
    if (!h) {
        Error = "cannot start the JPEG library";
        return Result::Failed;
    }
    tjtransform xform{};
    xform.op = TjOp(T);
    // TJXOPT_PERFECT makes the library refuse partial MCUs too, while TJXOPT_TRIM drops those that
    // can't move.
    xform.options = Trim ? TJXOPT_TRIM : TJXOPT_PERFECT;
    // Null with size 0 lets the library allocate the output, which must then go back through
    // tjFree.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const int rc = tjTransform(h.get(), Data, static_cast<unsigned long>(Size), 1, &buffer, &size,
                               &xform, TJFLAG_STOPONWARNING);
    // Takes the buffer before rc is looked at, so the failure returns below free it too.
    std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(buffer, tjFree);
    // A warning (a damaged stream) fails too: the caller then re-encodes what it decoded.
    if (rc != 0) {
        Error = tjGetErrorStr2(h.get());
        return Result::Failed;
    }
    if (!buffer || size == 0) {
        Error = "the JPEG library wrote nothing";
        return Result::Failed;
    }
    Out.assign(buffer, buffer + size);
    return Result::Done;
}

} // namespace mJpegTransform
