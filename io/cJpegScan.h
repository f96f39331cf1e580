// cJpegScan: the entropy-coded data of a one-scan Huffman JPEG (sequential, 8-bit, one or three
// components), walked block by block without dequantising or transforming, and an index of the
// state at the start of MCU rows, found on every core.
//
//   cJpegScan scan;
//   if (scan.Open(bytes, error) && scan.Index(row + 1) && scan.RowStart(row, state))
//       ... scan.Mcu(state, blocks) for each MCU of the row ...
//
// The data is held unstuffed (no 0xFF 0x00 pairs, no restart markers; where each restart
// interval starts is kept aside), so a place in it is a bit offset. A state is what a decoder
// needs to go on from an MCU's start: that offset, the MCU's number and the DC predictor of each
// component. Without restart markers the state of a row far down the picture depends on every
// block above it; Index finds it in parallel by self-synchronising decoding: the data is cut
// into chunks, each decoded from a guessed state (its first bit, the MCU's first block), and the
// decoder of each chunk goes on past its end until it meets a block boundary the next chunk's
// decoder also passed, in the same place of the MCU. From there on the two agree; the MCU counts
// and DC predictors of the later chunk are its own sums plus the earlier chunk's state at that
// boundary. A chunk whose first boundaries the decoder before it passes without meeting one is
// decoded by that decoder on its way: never wrong, sequential at worst. The data the rows wanted
// take is guessed from their share of the picture, in rounds from the last state known until
// they are reached. With restart markers every interval's state is known and the chunks start
// at intervals.
//
// Files of other kinds (progressive, arithmetic-coded, 12-bit, CMYK, several scans) are refused
// by Open; data that doesn't decode as libjpeg would decode it (bad codes, too short, restart
// markers out of place) fails Index, RowStart or Mcu. No Qt.
#pragma once

#include "io/cBigBuffer.h"
#include "io/cByteSource.h"

#include <cstdint>
#include <string>
#include <vector>

class cJpegScan {
  public:
    static constexpr int kMaxComponents = 3;
    static constexpr int kMaxBlocks = 10; // in an MCU, JPEG's own limit

    struct cComponent {
        int Id = 0, H = 1, V = 1; // sampling factors
        int Quant = 0;            // quantisation table slot
    };
    // A component of the scan, in the scan's order.
    struct cScanComponent {
        int Frame = 0; // its index in Components()
        int Dc = 0;    // DC table slot
        int Ac = 0;    // AC table slot
    };
    struct cQuant {
        bool Defined = false;
        int Precision = 0;             // 0: 8-bit values, 1: 16-bit
        std::uint16_t Values[64] = {}; // in the file's (zigzag) order
    };
    // A Huffman table as the file defines it, with its decoding tables.
    struct cHuffman {
        static constexpr int kLook = 12; // bits looked up at once
        bool Defined = false;
        std::uint8_t Counts[16] = {}; // codes of each length 1..16
        std::uint8_t Values[256] = {};
        int NumValues = 0;
        // Codes of up to kLook bits, by the next kLook bits; 0 for a longer code. DC tables:
        // (size of the difference << 8) | bits of the code. AC tables: the symbol and, when it
        // fits in the rest of the kLook bits with its value, the next one too, for skipping:
        //   bits  0-5  bits of both, code and value      12-18  coefficients both move on
        //   bits  6-11 bits of the first                 19-25  coefficients the first moves on
        // A symbol moves on run + 1 coefficients, 16 for ZRL, 64 for EOB.
        std::uint32_t Fast[1 << kLook] = {};
        std::int32_t MaxCode[18] = {}; // largest code of each length, -1 for none
        std::int32_t Offset[18] = {};  // Values index of a length's codes, less its first code
    };
    struct cState {
        std::uint64_t Bit = 0;                // in the unstuffed data
        std::int64_t Mcu = 0;                 // MCUs before this one, in raster order
        std::int32_t Dc[kMaxComponents] = {}; // predictor per component of the scan
    };
    // One block as Mcu decoded it: its DC value and where its AC codes lie.
    struct cBlock {
        std::int32_t Dc = 0;
        std::uint64_t AcBegin = 0, AcEnd = 0; // bits in Data()
    };

    // Reads the markers up to the scan and the scan's data: all of it, or about as much as the
    // picture's rows [0, UpToRow) take, with room to spare. False with a reason when the file
    // is not of the kind this reads or can't be read.
    bool Open(const cByteSource& Bytes, std::string& Error, int UpToRow = INT32_MAX) {
        return ReadHeaders(Bytes, Error) && ReadData(Bytes, UpToRow, Error);
    }
    // Open's two halves, for a caller that sizes the second by the frame. ReadData of all the
    // data after a part of it keeps the index made so far, for Index to go on from.
    bool ReadHeaders(const cByteSource& Bytes, std::string& Error);
    bool ReadData(const cByteSource& Bytes, int UpToRow, std::string& Error);
    // Whether the data read reaches the scan's end (else walks past what was read fail).
    bool Whole() const { return m_whole; }

    // Indexes the states of MCU rows [0, UpToRow) (at least; the whole picture for
    // McuRows()), going on from where an earlier Index reached, on the pool, the data cut into
    // Chunks (0: by its size and the cores); false when the data fails before them.
    bool Index(int UpToRow, int Chunks = 0);
    // The states indexed, in order: every few MCUs up to where Index reached.
    const std::vector<cState>& Indexed() const { return m_index; }
    // The state at the start of MCU row Row: from the index and a walk of a few MCUs (or from
    // the last state indexed, walking on); false when the data fails before it.
    bool RowStart(int Row, cState& State) const;
    // Decodes the MCU at State and moves State to the next one (through a restart marker when
    // one follows). Blocks, when given, receives each block of the MCU in the scan's order.
    // False on a bad code, data that ends, or a restart marker missing.
    bool Mcu(cState& State, cBlock* Blocks = nullptr) const;

    // The frame.
    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Extended() const { return m_extended; } // SOF1 rather than SOF0
    const std::vector<cComponent>& Components() const { return m_components; }
    const std::vector<cScanComponent>& ScanComponents() const { return m_scan; }
    const cQuant& Quant(int Slot) const { return m_quant[Slot]; }
    const cHuffman& AcTable(int Slot) const { return m_ac[Slot]; }
    // MCUs: their size in pixels, how many across and down, their blocks and which component of
    // the scan each block is of.
    int McuWidth() const { return m_mcuW; }
    int McuHeight() const { return m_mcuH; }
    int McuCols() const { return m_mcuCols; }
    int McuRows() const { return m_mcuRows; }
    int BlocksPerMcu() const { return m_blocks; }
    int BlockComponent(int Block) const { return m_blockComp[Block]; }
    // N bits (1 .. 32) of the data from bit At (which lies within it).
    std::uint32_t Bits(std::uint64_t At, int N) const;

  private:
    struct cChunk;
    // One block of a walk from M, the state noted first at every kStride-th MCU start; false,
    // the reader back at the block, when it does not decode within the data.
    template <class Reader, class Mark>
    bool Step(Reader& R, Mark& M, std::vector<cState>& States) const;
    void Speculate(cChunk& Chunk) const;
    void RunOn(std::vector<cChunk>& Chunks, int K) const;
    void Intervals(cChunk& Chunk) const;

    int m_width = 0, m_height = 0;
    bool m_extended = false;
    std::vector<cComponent> m_components;
    std::vector<cScanComponent> m_scan;
    cQuant m_quant[4];
    cHuffman m_dc[4], m_ac[4];
    int m_restart = 0; // MCUs per restart interval, 0 for none
    int m_mcuW = 8, m_mcuH = 8, m_mcuCols = 0, m_mcuRows = 0, m_blocks = 0;
    std::int64_t m_mcus = 0;
    int m_blockComp[kMaxBlocks] = {};

    cBigBuffer m_data;        // unstuffed, with zero bytes after it
    std::uint64_t m_bits = 0; // its length in bits
    bool m_whole = false;
    std::size_t m_dataStart = 0; // the scan's first byte in the file
    std::size_t m_fileData = 0;  // bytes from there to the file's end
    std::vector<std::uint64_t>
        m_intervals;              // byte where each restart interval after the first starts
    std::vector<cState> m_index;  // states at MCU starts, in order
    std::int64_t m_indexedTo = 0; // MCUs the index reaches
};
