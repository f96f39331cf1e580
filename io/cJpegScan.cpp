#include "io/cJpegScan.h"

#include "image/mParallel.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

constexpr int kLook = cJpegScan::cHuffman::kLook;
// Zero bytes after the data: a block read from its last bit (64 codes of at most 31 bits) and
// the 8-byte loads of the reader stay inside the buffer.
constexpr std::size_t kTail = 512;
// The index keeps every kStride-th MCU's state; a chunk keeps its first kMarks block
// boundaries for the decoder of the chunk before it to meet.
constexpr std::int64_t kStride = 16;
constexpr std::size_t kMarks = 2048;
constexpr std::uint64_t kMinChunkBits = std::uint64_t{256} << 13; // 256 KiB

inline std::uint64_t Load(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
    return __builtin_bswap64(v);
}

// The data from bit pos on, at least 32 bits of it in buf at all times.
struct cReader {
    const std::uint8_t* data;
    std::uint64_t pos;
    std::uint64_t buf = 0;
    int avail = 0;

    cReader(const std::uint8_t* Data, std::uint64_t At) : data(Data), pos(At) { Fill(); }
    void Fill() {
        buf = Load(data + (pos >> 3)) << (pos & 7);
        avail = 64 - int(pos & 7);
    }
    std::uint32_t Peek(int n) const { return std::uint32_t(buf >> (64 - n)); }
    void Skip(int n) {
        pos += std::uint64_t(n);
        avail -= n;
        if (avail < 32)
            Fill();
        else
            buf <<= n;
    }
};

// A code longer than kLook bits, as libjpeg decodes it: its symbol, or -1 for none.
int SlowCode(cReader& r, const cJpegScan::cHuffman& h) {
    const std::uint32_t bits = r.Peek(16);
    for (int l = kLook + 1; l <= 16; ++l) {
        const std::int32_t code = std::int32_t(bits >> (16 - l));
        if (code <= h.MaxCode[l]) {
            r.Skip(l);
            return h.Values[(h.Offset[l] + code) & 0xFF];
        }
    }
    return -1;
}

inline std::int32_t Extend(std::uint32_t v, int s) {
    return v < (1u << (s - 1)) ? std::int32_t(v) - (1 << s) + 1 : std::int32_t(v);
}

// One block: its DC difference into Diff, where its AC codes start into AcBegin; false on a
// bad code. The coefficients run on as libjpeg runs them: a run past the 63rd ends the block.
inline bool Block(cReader& r, const cJpegScan::cHuffman& dc, const cJpegScan::cHuffman& ac,
                  std::int32_t& Diff, std::uint64_t& AcBegin) {
    int s;
    std::uint32_t e = dc.Fast[r.Peek(kLook)];
    if (e) {
        r.Skip(int(e & 0xFF));
        s = int(e >> 8);
    } else if ((s = SlowCode(r, dc)) < 0) {
        return false;
    }
    Diff = 0;
    if (s) {
        Diff = Extend(r.Peek(s), s);
        r.Skip(s);
    }
    AcBegin = r.pos;
    for (int k = 1; k < 64;) {
        e = ac.Fast[r.Peek(kLook)];
        if (e) {
            // The second symbol only while the first leaves the block open.
            if (k + int((e >> 19) & 127) >= 64) {
                r.Skip(int((e >> 6) & 63));
                break;
            }
            r.Skip(int(e & 63));
            k += int((e >> 12) & 127);
            continue;
        }
        const int sym = SlowCode(r, ac);
        if (sym < 0) return false;
        const int run = sym >> 4, size = sym & 15;
        if (size) {
            r.Skip(size);
            k += run + 1;
        } else if (run == 15) {
            k += 16;
        } else {
            break;
        }
    }
    return true;
}

// The decoding tables of a Huffman table, with libjpeg's checks; false for a table libjpeg
// refuses.
bool Build(cJpegScan::cHuffman& h, bool Dc) {
    // First each code of up to kLook bits alone: its length and symbol.
    std::uint16_t single[1 << kLook] = {}; // (symbol << 8) | length, 0 for none
    int code = 0, k = 0;
    for (int len = 1; len <= 16; ++len) {
        const int n = h.Counts[len - 1];
        // More codes than the length holds (its all-ones code never one): refused before any
        // is put in the table, which has room for those a length holds only.
        if (code + n >= (1 << len)) return false;
        h.Offset[len] = k - code;
        for (int i = 0; i < n; ++i, ++code, ++k) {
            if (Dc && h.Values[k] > 15) return false;
            if (len <= kLook)
                std::fill_n(single + (code << (kLook - len)), 1 << (kLook - len),
                            std::uint16_t((h.Values[k] << 8) | len));
        }
        h.MaxCode[len] = n ? code - 1 : -1;
        code <<= 1;
    }
    // A symbol's bits with its value's and the coefficients it moves on.
    auto skip = [](int e, int& bits) {
        const int sym = e >> 8, size = sym & 15;
        bits = (e & 0xFF) + size;
        return size ? (sym >> 4) + 1 : (sym >> 4) == 15 ? 16 : 64;
    };
    for (int i = 0; i < (1 << kLook); ++i) {
        const int e = single[i];
        if (!e || Dc) {
            h.Fast[i] = std::uint32_t(e ? ((e >> 8) << 8) | (e & 0xFF) : 0);
            continue;
        }
        int bits = 0, bits2 = 0;
        const int advance = skip(e, bits);
        int total = bits, moved = advance;
        const int rest = kLook - bits;
        if (advance < 64 && rest > 0) {
            const int e2 = single[(i << bits) & ((1 << kLook) - 1)];
            if (e2 && (e2 & 0xFF) <= rest) {
                const int advance2 = skip(e2, bits2);
                if (bits2 <= rest) total += bits2, moved += advance2;
            }
        }
        h.Fast[i] = std::uint32_t(total | bits << 6 | moved << 12 | advance << 19);
    }
    return true;
}

struct cSegment {
    std::uint8_t marker;
    std::vector<std::uint8_t> body;
};

} // namespace

// A chunk of the data decoded from a guessed start (or, with restart markers, from its first
// interval's start).
struct cJpegScan::cChunk {
    struct cMark {
        std::uint64_t Bit = 0;
        std::int64_t Mcu = 0; // MCUs completed since the chunk's start
        int Block = 0;        // the block's place in its MCU
        std::int32_t Dc[kMaxComponents] = {};
    };
    std::uint64_t Begin = 0, End = 0; // bits; restart intervals with restart markers
    bool Exact = false;               // begins at a state known
    std::vector<cMark> Marks;         // the first block boundaries passed
    std::vector<cState> States;       // every kStride-th MCU start, counted from the chunk's
    cMark Last;                       // where the decode stopped
    bool Failed = false;              // on bad data, not at the chunk's end
    int Met = -1;                     // the later chunk its decode met, where
    cMark MetOwn, MetOther;
};

std::uint32_t cJpegScan::Bits(std::uint64_t At, int N) const {
    return std::uint32_t((Load(m_data.data() + (At >> 3)) << (At & 7)) >> (64 - N));
}

bool cJpegScan::ReadHeaders(const cByteSource& Bytes, std::string& Error) {
    auto refuse = [&](const char* why) {
        Error = why;
        return false;
    };
    std::uint8_t m[4];
    if (!Bytes.ReadAt(0, m, 2) || m[0] != 0xFF || m[1] != 0xD8) return refuse("not a JPEG file");
    std::size_t pos = 2;
    bool frame = false;
    for (;;) {
        if (!Bytes.ReadAt(pos, m, 2) || m[0] != 0xFF) return refuse("damaged markers");
        if (m[1] == 0xFF) { // fill byte
            ++pos;
            continue;
        }
        if (!Bytes.ReadAt(pos + 2, m + 2, 2)) return refuse("damaged markers");
        const std::size_t length = (std::size_t{m[2]} << 8) | m[3];
        if (length < 2) return refuse("damaged markers");
        const std::uint8_t marker = m[1];
        std::vector<std::uint8_t> b(length - 2);
        if (!Bytes.ReadAt(pos + 4, b.data(), b.size())) return refuse("damaged markers");
        pos += 2 + length;
        std::size_t i = 0;
        auto need = [&](std::size_t n) { return i + n <= b.size(); };
        switch (marker) {
        case 0xC0:
        case 0xC1: {
            if (frame || b.size() < 6 || b[0] != 8) return refuse("not an 8-bit frame");
            frame = true;
            m_extended = marker == 0xC1;
            m_height = (b[1] << 8) | b[2];
            m_width = (b[3] << 8) | b[4];
            const int n = b[5];
            if (m_width == 0 || m_height == 0 || (n != 1 && n != 3) ||
                b.size() < 6 + std::size_t(3 * n))
                return refuse("unsupported frame");
            m_components.resize(std::size_t(n));
            for (int c = 0; c < n; ++c) {
                cComponent& cc = m_components[std::size_t(c)];
                cc.Id = b[6 + 3 * c];
                cc.H = b[7 + 3 * c] >> 4, cc.V = b[7 + 3 * c] & 15;
                cc.Quant = b[8 + 3 * c];
                if (cc.H < 1 || cc.H > 4 || cc.V < 1 || cc.V > 4 || cc.Quant > 3)
                    return refuse("unsupported frame");
            }
            break;
        }
        case 0xC4: // Huffman tables
            while (need(17)) {
                const int cls = b[i] >> 4, slot = b[i] & 15;
                if (cls > 1 || slot > 3) return refuse("damaged Huffman table");
                cHuffman& h = cls ? m_ac[slot] : m_dc[slot];
                h = cHuffman();
                int count = 0;
                for (int l = 0; l < 16; ++l) count += h.Counts[l] = b[i + 1 + l];
                i += 17;
                if (count > 256 || !need(std::size_t(count)))
                    return refuse("damaged Huffman table");
                std::copy_n(b.begin() + std::ptrdiff_t(i), count, h.Values);
                h.NumValues = count;
                h.Defined = true;
                i += std::size_t(count);
            }
            break;
        case 0xDB: // quantisation tables
            while (need(1)) {
                const int precision = b[i] >> 4, slot = b[i] & 15;
                const std::size_t size = precision ? 128 : 64;
                if (precision > 1 || slot > 3 || !need(1 + size))
                    return refuse("damaged quantisation table");
                cQuant& q = m_quant[slot];
                q.Defined = true;
                q.Precision = precision;
                for (int k = 0; k < 64; ++k)
                    q.Values[k] = precision
                                      ? std::uint16_t((b[i + 1 + 2 * k] << 8) | b[i + 2 + 2 * k])
                                      : b[i + 1 + k];
                i += 1 + size;
            }
            break;
        case 0xDD: // restart interval
            if (b.size() < 2) return refuse("damaged restart interval");
            m_restart = (b[0] << 8) | b[1];
            break;
        case 0xDA: { // the scan
            if (!frame || b.empty()) return refuse("a scan before the frame");
            const std::size_t n = b[0];
            if (n != m_components.size() || b.size() < 4 + 2 * n)
                return refuse("not the one scan of every component");
            m_scan.clear();
            for (std::size_t c = 0; c < n; ++c) {
                const int id = b[1 + 2 * c];
                cScanComponent sc;
                sc.Frame = -1;
                for (std::size_t f = 0; f < m_components.size(); ++f)
                    if (m_components[f].Id == id) sc.Frame = int(f);
                for (const cScanComponent& o : m_scan)
                    if (o.Frame == sc.Frame) sc.Frame = -1;
                sc.Dc = b[2 + 2 * c] >> 4, sc.Ac = b[2 + 2 * c] & 15;
                if (sc.Frame < 0 || sc.Dc > 3 || sc.Ac > 3 || !m_dc[sc.Dc].Defined ||
                    !m_ac[sc.Ac].Defined || !Build(m_dc[sc.Dc], true) || !Build(m_ac[sc.Ac], false))
                    return refuse("damaged scan header");
                m_scan.push_back(sc);
            }
            if (b[1 + 2 * n] != 0 || b[2 + 2 * n] != 63 || b[3 + 2 * n] != 0)
                return refuse("not a sequential scan");
            for (const cComponent& c : m_components)
                if (!m_quant[c.Quant].Defined) return refuse("a quantisation table missing");
            m_dataStart = pos;
            // The MCUs: one block of a lone component, else every component's blocks.
            if (n == 1) {
                m_mcuW = m_mcuH = 8;
                m_blocks = 1;
                m_blockComp[0] = 0;
            } else {
                int maxH = 1, maxV = 1;
                for (const cComponent& c : m_components)
                    maxH = std::max(maxH, c.H), maxV = std::max(maxV, c.V);
                m_mcuW = 8 * maxH, m_mcuH = 8 * maxV;
                m_blocks = 0;
                for (std::size_t c = 0; c < n; ++c) {
                    const cComponent& fc = m_components[std::size_t(m_scan[c].Frame)];
                    if (m_blocks + fc.H * fc.V > kMaxBlocks) return refuse("MCU too large");
                    for (int k = 0; k < fc.H * fc.V; ++k) m_blockComp[m_blocks++] = int(c);
                }
            }
            m_mcuCols = (m_width + m_mcuW - 1) / m_mcuW;
            m_mcuRows = (m_height + m_mcuH - 1) / m_mcuH;
            m_mcus = std::int64_t{m_mcuCols} * m_mcuRows;
            return true;
        }
        case 0xD9:
            return refuse("no scan");
        default:
            // Other coding processes, arithmetic coding, DNL and standalone markers: not ours.
            if ((marker >= 0xC2 && marker <= 0xCF) || marker == 0xDC || marker < 0xC0 ||
                (marker >= 0xD0 && marker <= 0xD8))
                return refuse("not a sequential Huffman JPEG");
            break; // application data, comments
        }
    }
}

bool cJpegScan::ReadData(const cByteSource& Bytes, int UpToRow, std::string& Error) {
    // All of the data after a part of it read before: the states indexed lie in that part.
    const bool readOn = m_bits > 0 && !m_whole;
    m_fileData = Bytes.Size() - m_dataStart;
    const double share = double(std::max(UpToRow, 0)) / m_height * 1.25;
    const std::size_t n =
        share >= 1 ? m_fileData
                   : std::min(m_fileData, std::size_t(share * double(m_fileData)) + (256 << 10));
    const std::uint8_t* raw = Bytes.Data() ? Bytes.Data() + m_dataStart : nullptr;
    cBigBuffer copy;
    constexpr std::size_t kPiece = std::size_t{1} << 20;
    const int pieces = int((n + kPiece - 1) / kPiece);
    if (!raw) {
        if (!copy.Allocate(n + kTail, false)) {
            Error = "out of memory";
            return false;
        }
        std::atomic<bool> failed{false};
        mParallel::ForRows(pieces, [&](int p0, int p1) {
            const std::size_t from = std::size_t(p0) * kPiece;
            const std::size_t to = std::min(n, std::size_t(p1) * kPiece);
            if (!Bytes.ReadAt(m_dataStart + from, copy.data() + from, to - from)) failed = true;
        });
        if (failed) {
            Error = "read failed";
            return false;
        }
        raw = copy.data();
    }
    // Each piece finds the bytes to leave out that start in it: a run of 0xFF bytes and the
    // zero after it stand for one 0xFF; a restart marker goes (its place kept); any other
    // marker ends the data. A piece starting inside a run leaves it to the piece it started in.
    struct cGap {
        std::size_t at, length;
        int restart; // the marker's number, -1 for a stuffed byte
    };
    struct cPieceGaps {
        std::size_t first = 0, end = SIZE_MAX;
        bool cut = false;
        std::vector<cGap> gaps;
    };
    std::vector<cPieceGaps> found(std::size_t(std::max(pieces, 1)));
    mParallel::ForRows(pieces, [&](int p0, int p1) {
        for (int k = p0; k < p1; ++k) {
            cPieceGaps& g = found[std::size_t(k)];
            std::size_t p = std::size_t(k) * kPiece;
            const std::size_t stop = std::min(n, p + kPiece);
            if (p > 0 && raw[p - 1] == 0xFF) {
                while (p < n && raw[p] == 0xFF) ++p;
                ++p;
            }
            g.first = p;
            while (p < stop) {
                const void* ff = std::memchr(raw + p, 0xFF, stop - p);
                if (!ff) break;
                const std::size_t q = std::size_t(static_cast<const std::uint8_t*>(ff) - raw);
                std::size_t r = 1;
                while (q + r < n && raw[q + r] == 0xFF) ++r;
                if (q + r == n && n < m_fileData) { // the run goes on past what is read
                    g.end = q, g.cut = true;
                    break;
                }
                const int code = q + r < n ? raw[q + r] : -1;
                if (code == 0) {
                    g.gaps.push_back({q + 1, r, -1});
                } else if (m_restart && code >= 0xD0 && code <= 0xD7) {
                    g.gaps.push_back({q, r + 1, code - 0xD0});
                } else {
                    g.end = q;
                    break;
                }
                p = q + r + 1;
            }
        }
    });
    // Where the data ends, and where each piece's bytes and each restart interval go.
    std::size_t end = SIZE_MAX, removed = 0;
    bool cut = n < m_fileData;
    std::vector<std::size_t> to(found.size());
    m_intervals.clear();
    for (std::size_t k = 0; k < found.size() && end == SIZE_MAX; ++k) {
        to[k] = found[k].first - removed;
        for (const cGap& g : found[k].gaps) {
            // Restart markers numbered in turn, as libjpeg expects them; the first out of
            // turn ends the list.
            if (g.restart >= 0)
                m_intervals.push_back(g.restart == int(m_intervals.size() % 8) ? g.at - removed
                                                                               : SIZE_MAX);
            removed += g.length;
        }
        end = found[k].end;
        if (end != SIZE_MAX) cut = found[k].cut;
    }
    m_whole = end != SIZE_MAX && !cut;
    if (end == SIZE_MAX && n == m_fileData) {
        Error = "the scan's data has no end";
        return false;
    }
    if (end == SIZE_MAX) end = n;
    if (auto bad = std::find(m_intervals.begin(), m_intervals.end(), SIZE_MAX);
        bad != m_intervals.end())
        m_intervals.erase(bad, m_intervals.end());
    const std::size_t clean = end - removed;
    // Bytes read from the file are unstuffed in their own buffer, which becomes the data: no
    // second buffer as large. A piece's bytes move down by those left out before it, onto the
    // end of the piece before, so that end is set aside before any piece moves; a file with
    // more than a piece left out (no photo has) moves its pieces one after another.
    const bool inPlace = raw == copy.data();
    const bool together = !inPlace || removed <= kPiece;
    std::vector<std::vector<std::uint8_t>> ends(found.size());
    std::vector<std::size_t> endFrom(found.size(), SIZE_MAX);
    auto stopOf = [&](std::size_t k) { return std::min({n, (k + 1) * kPiece, end}); };
    if (inPlace && together)
        for (std::size_t k = 0; k + 1 < found.size(); ++k) {
            const std::size_t stop = stopOf(k);
            const std::size_t from = std::max(found[k].first, to[k + 1]);
            if (found[k + 1].first >= stopOf(k + 1) || from >= stop) continue;
            endFrom[k] = from;
            ends[k].assign(raw + from, raw + stop);
        }
    if (inPlace) {
        m_data = std::move(copy);
    } else if (!m_data.Allocate(clean + kTail)) {
        Error = "out of memory";
        return false;
    }
    std::uint8_t* const data = m_data.data();
    // Bytes [from, to) of piece k, to out: those set aside from there.
    auto move = [&](std::size_t k, std::size_t from, std::size_t to, std::size_t out) {
        const std::size_t aside = std::clamp(endFrom[k], from, to);
        std::memmove(data + out, raw + from, aside - from);
        if (aside < to)
            std::memcpy(data + out + (aside - from), ends[k].data() + (aside - endFrom[k]),
                        to - aside);
    };
    auto piece = [&](std::size_t k) {
        const cPieceGaps& g = found[k];
        const std::size_t stop = stopOf(k);
        std::size_t p = g.first, out = to[k];
        if (p >= stop) return;
        for (const cGap& gap : g.gaps) {
            if (gap.at >= stop) break;
            move(k, p, gap.at, out);
            out += gap.at - p;
            p = gap.at + gap.length;
        }
        if (p < stop) move(k, p, stop, out);
    };
    if (together)
        mParallel::ForRows(pieces, [&](int p0, int p1) {
            for (int k = p0; k < p1; ++k) piece(std::size_t(k));
        });
    else
        for (int k = 0; k < pieces; ++k) piece(std::size_t(k));
    std::memset(data + clean, 0, kTail);
    m_bits = std::uint64_t(clean) * 8;
    if (!readOn || n < m_fileData) {
        m_index.clear();
        m_indexedTo = 0;
    }
    return true;
}

bool cJpegScan::Mcu(cState& State, cBlock* Blocks) const {
    if (State.Mcu >= m_mcus || State.Bit > m_bits) return false;
    cReader r(m_data.data(), State.Bit);
    for (int b = 0; b < m_blocks; ++b) {
        const int c = m_blockComp[b];
        std::int32_t diff;
        std::uint64_t ac;
        if (!Block(r, m_dc[m_scan[std::size_t(c)].Dc], m_ac[m_scan[std::size_t(c)].Ac], diff, ac) ||
            r.pos > m_bits)
            return false;
        State.Dc[c] = std::int32_t(std::uint32_t(State.Dc[c]) + std::uint32_t(diff));
        if (Blocks) Blocks[b] = {State.Dc[c], ac, r.pos};
    }
    State.Bit = r.pos;
    ++State.Mcu;
    if (m_restart && State.Mcu < m_mcus && State.Mcu % m_restart == 0) {
        const std::size_t i = std::size_t(State.Mcu / m_restart) - 1;
        if (i >= m_intervals.size() || (State.Bit + 7) / 8 != m_intervals[i]) return false;
        State.Bit = std::uint64_t(m_intervals[i]) * 8;
        std::fill(std::begin(State.Dc), std::end(State.Dc), 0);
    }
    return true;
}

template <class Reader, class Mark>
bool cJpegScan::Step(Reader& R, Mark& M, std::vector<cState>& States) const {
    if (M.Block == 0 && M.Mcu % kStride == 0) {
        cState s;
        s.Bit = R.pos, s.Mcu = M.Mcu;
        std::copy(std::begin(M.Dc), std::end(M.Dc), s.Dc);
        States.push_back(s);
    }
    const std::uint64_t at = R.pos;
    const int c = m_blockComp[M.Block];
    std::int32_t diff;
    std::uint64_t ac;
    if (!Block(R, m_dc[m_scan[std::size_t(c)].Dc], m_ac[m_scan[std::size_t(c)].Ac], diff, ac) ||
        R.pos > m_bits) {
        R.pos = at;
        return false;
    }
    M.Dc[c] = std::int32_t(std::uint32_t(M.Dc[c]) + std::uint32_t(diff));
    if (++M.Block == m_blocks) M.Block = 0, ++M.Mcu;
    return true;
}

void cJpegScan::Speculate(cChunk& Chunk) const {
    cChunk::cMark m;
    m.Bit = Chunk.Begin;
    cReader r(m_data.data(), m.Bit);
    while (r.pos < Chunk.End) {
        if (Chunk.Marks.size() < kMarks) {
            m.Bit = r.pos;
            Chunk.Marks.push_back(m);
        }
        if (!Step(r, m, Chunk.States)) {
            // Early on in a chunk after the first, most likely a guess that hasn't found the
            // blocks yet: guess again a bit further on.
            if (!Chunk.Exact && Chunk.Marks.size() < kMarks && r.pos + 1 < Chunk.End) {
                Chunk.Marks.clear();
                Chunk.States.clear();
                m = cChunk::cMark();
                r = cReader(m_data.data(), r.pos + 1);
                continue;
            }
            Chunk.Failed = true;
            break;
        }
    }
    m.Bit = r.pos;
    Chunk.Last = m;
}

// The decoder of chunk K goes on from where it stopped until it passes a block boundary that a
// later chunk's decoder passed too, at the same place in an MCU; chunks whose first boundaries
// it passes without meeting one are decoded by it on the way.
void cJpegScan::RunOn(std::vector<cChunk>& Chunks, int K) const {
    cChunk& own = Chunks[std::size_t(K)];
    if (own.Failed) return;
    cChunk::cMark m = own.Last;
    const std::uint64_t stop = Chunks.back().End;
    cReader r(m_data.data(), m.Bit);
    std::size_t j = std::size_t(K) + 1, i = 0;
    while (r.pos < stop) {
        for (; j < Chunks.size(); ++j, i = 0) {
            const std::vector<cChunk::cMark>& marks = Chunks[j].Marks;
            while (i < marks.size() && marks[i].Bit < r.pos) ++i;
            if (i < marks.size()) break;
        }
        if (j < Chunks.size()) {
            const cChunk::cMark& other = Chunks[j].Marks[i];
            if (other.Bit == r.pos && other.Block == m.Block) {
                m.Bit = r.pos;
                own.Met = int(j);
                own.MetOwn = m;
                own.MetOther = other;
                return;
            }
        }
        if (!Step(r, m, own.States)) {
            own.Failed = true;
            break;
        }
    }
    m.Bit = r.pos;
    own.Last = m;
}

// With restart markers a chunk is a run of whole intervals, decoded from the known state at its
// first.
void cJpegScan::Intervals(cChunk& Chunk) const {
    cState s;
    s.Mcu = std::int64_t(Chunk.Begin) * m_restart;
    s.Bit = Chunk.Begin ? std::uint64_t(m_intervals[Chunk.Begin - 1]) * 8 : 0;
    const std::int64_t stop = std::min(m_mcus, std::int64_t(Chunk.End) * m_restart);
    while (s.Mcu < stop) {
        if (s.Mcu % kStride == 0) Chunk.States.push_back(s);
        if (!Mcu(s)) {
            Chunk.Failed = true;
            break;
        }
    }
    Chunk.Last.Mcu = s.Mcu;
}

bool cJpegScan::Index(int UpToRow, int Chunks) {
    const std::int64_t want = std::min(m_mcus, std::int64_t(std::max(UpToRow, 0)) * m_mcuCols);
    if (want <= m_indexedTo) return true;
    bool failed = false;
    std::vector<cChunk> chunks;
    const int most = Chunks > 0 ? Chunks : 4 * mParallel::ThreadCount();
    if (m_restart) {
        m_index.clear();
        m_indexedTo = 0;
        // Interval starts are known: an index is needed only where intervals are long.
        if (m_restart <= kStride) {
            m_indexedTo = want;
            return true;
        }
        const std::uint64_t intervals = std::min<std::uint64_t>(
            m_intervals.size() + 1, std::uint64_t((want + m_restart - 1) / m_restart));
        const std::uint64_t n = std::clamp<std::uint64_t>(intervals, 1, std::uint64_t(most));
        chunks.resize(n);
        for (std::uint64_t k = 0; k < n; ++k)
            chunks[k].Begin = intervals * k / n, chunks[k].End = intervals * (k + 1) / n;
        mParallel::ForRows(int(n), [&](int c0, int c1) {
            for (int c = c0; c < c1; ++c) Intervals(chunks[std::size_t(c)]);
        });
        for (const cChunk& c : chunks) {
            m_index.insert(m_index.end(), c.States.begin(), c.States.end());
            m_indexedTo = c.Last.Mcu;
            if ((failed = c.Failed)) break;
        }
    } else {
        // Rounds from the last state known: each over the data the rows still wanted take,
        // guessed from their share of the picture, the next going on where one falls short (or
        // where an earlier Index ended).
        cState start = m_index.empty() ? cState() : m_index.back();
        for (bool last = false; !failed && !last && m_indexedTo < want;) {
            const double share = double(want - start.Mcu) / double(m_mcus) * 1.05;
            const std::uint64_t end = std::min(
                m_bits, start.Bit + std::uint64_t(share * double(m_fileData) + (64 << 10)) * 8);
            last = end == m_bits;
            const std::uint64_t bytes = (end - start.Bit) / 8;
            const std::uint64_t n =
                Chunks > 0
                    ? std::uint64_t(Chunks)
                    : std::clamp<std::uint64_t>(bytes * 8 / kMinChunkBits, 1, std::uint64_t(most));
            chunks.assign(n, cChunk());
            for (std::uint64_t k = 0; k < n; ++k)
                chunks[k].Begin = start.Bit + bytes * k / n * 8,
                chunks[k].End = k + 1 < n ? start.Bit + bytes * (k + 1) / n * 8 : end;
            chunks[0].Begin = start.Bit;
            chunks[0].Exact = true;
            mParallel::ForRows(int(n), [&](int c0, int c1) {
                for (int c = c0; c < c1; ++c) Speculate(chunks[std::size_t(c)]);
            });
            // The first chunk starts at a state known, so it is right throughout; the chunk
            // each met is right from where they met, counted from the first one's counts there.
            mParallel::ForRows(int(n) - 1, [&](int c0, int c1) {
                for (int c = c0; c < c1; ++c) RunOn(chunks, c);
            });
            std::int64_t mcus = start.Mcu;
            std::uint32_t dc[kMaxComponents];
            std::copy(std::begin(start.Dc), std::end(start.Dc), dc);
            std::uint64_t from = start.Bit;
            for (std::size_t k = 0;;) {
                const cChunk& c = chunks[k];
                for (cState s : c.States) {
                    if (s.Bit < from) continue;
                    s.Mcu += mcus;
                    if (s.Mcu >= m_mcus) break;
                    for (int i = 0; i < kMaxComponents; ++i)
                        s.Dc[i] = std::int32_t(std::uint32_t(s.Dc[i]) + dc[i]);
                    if (m_index.empty() || s.Mcu > m_index.back().Mcu) m_index.push_back(s);
                }
                if (c.Met < 0) {
                    m_indexedTo = std::min(m_mcus, c.Last.Mcu + mcus);
                    failed = c.Failed;
                    break;
                }
                mcus += c.MetOwn.Mcu - c.MetOther.Mcu;
                for (int i = 0; i < kMaxComponents; ++i)
                    dc[i] += std::uint32_t(c.MetOwn.Dc[i]) - std::uint32_t(c.MetOther.Dc[i]);
                from = c.MetOwn.Bit;
                k = std::size_t(c.Met);
            }
            if (m_index.empty()) break;
            start = m_index.back();
        }
    }
    return m_indexedTo >= want || !failed;
}

bool cJpegScan::RowStart(int Row, cState& State) const {
    const std::int64_t target = std::int64_t(Row) * m_mcuCols;
    if (Row < 0 || target > m_mcus) return false;
    State = cState();
    auto later = std::upper_bound(m_index.begin(), m_index.end(), target,
                                  [](std::int64_t t, const cState& s) { return t < s.Mcu; });
    if (later != m_index.begin()) State = *(later - 1);
    if (m_restart) {
        const std::int64_t interval = target / m_restart;
        if (interval > 0 && std::size_t(interval) <= m_intervals.size() &&
            interval * m_restart > State.Mcu) {
            State = cState();
            State.Mcu = interval * m_restart;
            State.Bit = std::uint64_t(m_intervals[std::size_t(interval) - 1]) * 8;
        }
    }
    while (State.Mcu < target)
        if (!Mcu(State)) return false;
    return true;
}
