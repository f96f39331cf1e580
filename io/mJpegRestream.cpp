/*
 * Cuts a rectangle of MCUs out of a scanned JPEG and writes it as a complete file without going
 * through pixels. The MCU rows are coded in parallel, each into its own buffer, which works
 * because each starts from fresh DC predictors and ends on a whole byte. Only when all have
 * succeeded are the headers written and the buffers joined in order with restart markers between
 * them. The DC codes PutDc writes must agree with the DC table put in the header.
 */
#include "io/mJpegRestream.h"

#include "image/mParallel.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// Bits into bytes, most significant first, a zero after each 0xFF.
struct cBitWriter {
    std::vector<std::uint8_t>& out;
    std::uint64_t acc = 0;
    int n = 0; // bits in acc not yet written

    // At most 7 bits wait between calls, so 7 + 32 fit in acc. Bits already written stay above the
    // lowest n and are cut off by the cast to a byte.
    void Put(std::uint32_t bits, int len) { // len 0 .. 32, bits < 2^len
        acc = (acc << len) | bits;
        n += len;
        while (n >= 8) {
            n -= 8;
            const std::uint8_t b = std::uint8_t(acc >> n);
            out.push_back(b);
            if (b == 0xFF) out.push_back(0);
        }
    }
    // The last byte filled with ones, as at the end of every restart interval.
    void Pad() {
        // With 3 bits waiting this puts five ones. Going through Put also adds the zero if the
        // filled byte is 0xFF.
        if (n) Put((1u << (8 - n)) - 1, 8 - n);
    }
};

// The part's DC table: differences of size 0 .. 14 as their size in 4 bits, 15 as 11110.
constexpr std::uint8_t kDcCounts[16] = {0, 0, 0, 15, 1};

// The size s is the bit length of |d|, followed by s bits, a negative d being written as d - 1. So
// 5 gives 0011 101, -5 gives 0011 010, and 0 gives 0000 alone. The caller keeps |d| within 15
// bits.
void PutDc(cBitWriter& w, std::int32_t d) {
    const std::uint32_t magnitude = std::uint32_t(d < 0 ? -d : d);
    const int s = magnitude ? 32 - __builtin_clz(magnitude) : 0;
    if (s < 15)
        w.Put(std::uint32_t(s), 4);
    else
        w.Put(0x1E, 5);
    if (s) w.Put(std::uint32_t(d < 0 ? d - 1 : d) & ((1u << s) - 1), s);
}

// MCU row Row's columns [Col0, Col1), coded again; false when the data fails before them.
bool CodeRow(const cJpegScan& Scan, int Row, int Col0, int Col1, std::vector<std::uint8_t>& Out) {
    cJpegScan::cState s;
    if (!Scan.RowStart(Row, s)) return false;
    cBitWriter w{Out};
    std::int32_t pred[cJpegScan::kMaxComponents] = {};
    cJpegScan::cBlock blocks[cJpegScan::kMaxBlocks];
    // Starts at column 0 even when Col0 is greater: Huffman-coded data has no index, so the
    // columns before the part must be walked to reach it.
    for (int c = 0; c < Col1; ++c) {
        if (!Scan.Mcu(s, c >= Col0 ? blocks : nullptr)) return false;
        if (c < Col0) continue;
        for (int b = 0; b < Scan.BlocksPerMcu(); ++b) {
            const int comp = Scan.BlockComponent(b);
            // libjpeg keeps a block's DC value as a 16-bit coefficient: the difference that
            // gives the same 16 bits.
            const std::int32_t d = std::int16_t(
                std::uint16_t(std::uint32_t(blocks[b].Dc) - std::uint32_t(pred[comp])));
            // This one difference would need size 16, which the DC table has no code for.
            if (d == -32768) return false;
            // Follows the 16-bit value and not Dc itself: from 0, a Dc of 40000 gives d = -25536,
            // and pred becomes -25536, with the same low 16 bits.
            pred[comp] += d;
            PutDc(w, d);
            // The AC range is in bits and is copied in pieces of at most 32: 70 bits go as 32, 32
            // and 6.
            for (std::uint64_t a = blocks[b].AcBegin; a < blocks[b].AcEnd;) {
                const int len = int(std::min<std::uint64_t>(32, blocks[b].AcEnd - a));
                w.Put(Scan.Bits(a, len), len);
                a += std::uint64_t(len);
            }
        }
    }
    w.Pad();
    return true;
}

void Put16(std::vector<std::uint8_t>& f, int v) {
    f.push_back(std::uint8_t(v >> 8));
    f.push_back(std::uint8_t(v));
}

// The length counts its own two bytes but not the marker's.
void Marker(std::vector<std::uint8_t>& f, std::uint8_t m, int length) {
    f.push_back(0xFF);
    f.push_back(m);
    Put16(f, length);
}

void PutTable(std::vector<std::uint8_t>& f, int ClassSlot, const std::uint8_t* Counts,
              const std::uint8_t* Values, int n) {
    Marker(f, 0xC4, 2 + 17 + n);
    f.push_back(std::uint8_t(ClassSlot));
    f.insert(f.end(), Counts, Counts + 16);
    f.insert(f.end(), Values, Values + n);
}

} // namespace

bool mJpegRestream::Make(const cJpegScan& Scan, int Row0, int Row1, int Col0, int Col1,
                         std::vector<std::uint8_t>& File, std::string& Error) {
    const int rows = Row1 - Row0, cols = Col1 - Col0;
    std::vector<std::vector<std::uint8_t>> coded(std::size_t(std::max(rows, 0)));
    std::atomic<bool> failed{false};
    // Each task writes only its own rows' elements of coded, so failed is the only state they
    // share.
    mParallel::ForRows(rows, [&](int y0, int y1) {
        for (int y = y0; y < y1 && !failed; ++y)
            if (!CodeRow(Scan, Row0 + y, Col0, Col1, coded[std::size_t(y)])) failed = true;
    });
    if (failed || rows <= 0 || cols <= 0) {
        Error = "damaged JPEG data";
        return false;
    }
    std::vector<std::uint8_t>& f = File;
    f.assign({0xFF, 0xD8});
    const std::vector<cJpegScan::cComponent>& comps = Scan.Components();
    bool quantPut[4] = {};
    for (const cJpegScan::cComponent& c : comps) {
        // Components may share a table, which is written once, at its first user.
        if (std::exchange(quantPut[c.Quant], true)) continue;
        const cJpegScan::cQuant& q = Scan.Quant(c.Quant);
        Marker(f, 0xDB, 2 + 1 + 64 * (1 + q.Precision));
        f.push_back(std::uint8_t((q.Precision << 4) | c.Quant));
        for (std::uint16_t v : q.Values) {
            if (q.Precision) f.push_back(std::uint8_t(v >> 8));
            f.push_back(std::uint8_t(v));
        }
    }
    // With a width of 100, MCUs 16 wide and columns 4 to 7, this is min(100, 112) - 64 = 36.
    const int width = std::min(Scan.Width(), Col1 * Scan.McuWidth()) - Col0 * Scan.McuWidth();
    const int height = std::min(Scan.Height(), Row1 * Scan.McuHeight()) - Row0 * Scan.McuHeight();
    Marker(f, Scan.Extended() ? 0xC1 : 0xC0, 8 + 3 * int(comps.size()));
    f.push_back(8);
    Put16(f, height);
    Put16(f, width);
    f.push_back(std::uint8_t(comps.size()));
    for (const cJpegScan::cComponent& c : comps) {
        f.push_back(std::uint8_t(c.Id));
        f.push_back(comps.size() == 1 ? 0x11 : std::uint8_t((c.H << 4) | c.V));
        f.push_back(std::uint8_t(c.Quant));
    }
    constexpr std::uint8_t kDcValues[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    PutTable(f, 0x00, kDcCounts, kDcValues, 16);
    bool acPut[4] = {};
    for (const cJpegScan::cScanComponent& c : Scan.ScanComponents()) {
        if (std::exchange(acPut[c.Ac], true)) continue;
        const cJpegScan::cHuffman& h = Scan.AcTable(c.Ac);
        PutTable(f, 0x10 | c.Ac, h.Counts, h.Values, h.NumValues);
    }
    // The restart interval is one MCU row, so libjpeg resets its DC predictors where CodeRow did.
    // A single row needs none.
    if (rows > 1) {
        Marker(f, 0xDD, 4);
        Put16(f, cols);
    }
    Marker(f, 0xDA, 6 + 2 * int(Scan.ScanComponents().size()));
    f.push_back(std::uint8_t(Scan.ScanComponents().size()));
    for (const cJpegScan::cScanComponent& c : Scan.ScanComponents()) {
        f.push_back(std::uint8_t(comps[std::size_t(c.Frame)].Id));
        // The high half is 0, the one DC table; the low half is the AC slot kept from the source.
        f.push_back(std::uint8_t(c.Ac));
    }
    f.insert(f.end(), {0, 63, 0});
    std::size_t size = f.size() + 2;
    for (const std::vector<std::uint8_t>& r : coded) size += r.size() + 2;
    f.reserve(size);
    for (int y = 0; y < rows; ++y) {
        // The marker numbers run from 0 to 7 and round again: row 1 follows D0, row 8 D7, row 9
        // D0.
        if (y > 0) f.insert(f.end(), {0xFF, std::uint8_t(0xD0 + (y - 1) % 8)});
        f.insert(f.end(), coded[std::size_t(y)].begin(), coded[std::size_t(y)].end());
    }
    f.insert(f.end(), {0xFF, 0xD9});
    return true;
}
