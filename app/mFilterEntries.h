// mFilterEntries: the 28 entries of the filter browser's list and what each one runs.
//
// An entry's identifier is its position in the sorted list (0 is "<None>"). Each entry has up
// to three parameter rows of its own (name, range, initial value) and, for the colour-selective
// filters, the From and To colours. The rows are the browser's scales, not the filter's: Blur's
// row 1..25 is the step's Level 76..100, Salt'n pepper removal passes 255 minus its row, and
// Colorize takes its hue through HueFrom240. StepText turns a setting into the pixmoor-cli step
// with the translated arguments, and Run runs exactly that step, so an entry applied in the
// browser and its step on the command line give the same pixels.
#pragma once

#include "app/cDocument.h"
#include "app/mSteps.h"
#include "image/cProgressListener.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mFilterEntries {

inline constexpr int kCount = 28;
inline constexpr int kMaxRows = 3;

enum class eColours { None, FromAndTo, FromOnly };

struct Row {
    const char* Name;
    int Min, Max, Value;
};

// One argument of the step, computed from the rows p and the colours.
struct Arg {
    enum class eKind {
        Row,        // p[Index] + Offset
        Complement, // 255 - p[Index]
        Hue,        // HueFromRow(p[Index])
        Percent,    // p[Index] / 100, a float
        Const,      // Offset
        From,       // the From colour
        To,         // the To colour
    };
    eKind Kind;
    int Index = 0;
    double Offset = 0;
};

struct Entry {
    const char* Text;
    std::vector<Row> Rows;
    eColours Colours;
    const char* Step; // nullptr for "<None>"
    std::vector<Arg> Args;
};

// Row values and colours (0x00BBGGRR) of one setting of an entry.
struct Setting {
    std::array<int, kMaxRows> P{};
    std::uint32_t From = 0;
    std::uint32_t To = 0;
};

// id is clamped to 0 .. kCount - 1.
const Entry& Get(int id);
// The identifier of the entry of that text ("Replace HS"); 0, "<None>", for none.
int Find(std::string_view text);

// The entry's setting with every row at its initial value and black colours.
Setting Initial(int id);

// Tops of the rows inside the parameter frame, in pixels, for 0 to 3 rows.
std::vector<int> RowTops(int nRows);

// Colorize's hue for a Hue row value: HueFrom240(round(2.4 * p)) / 40, in -1 .. 5.
float HueFromRow(int p);

// The step, e.g. "Blur=76"; empty for "<None>".
std::string StepText(int id, const Setting& s);

// Runs the entry's step with the translated arguments, the values StepText writes, through
// the catalogue of steps (which checks them against the step's ranges); "<None>" does nothing
// and succeeds.
mSteps::Result Run(int id, const Setting& s, cDocument& doc, cProgressListener* listener);

} // namespace mFilterEntries
