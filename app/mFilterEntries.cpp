/*
 * Turns a filter browser setting into a step, either as text or as a direct run. A static table
 * gives each entry its rows, their ranges and a recipe for every step argument. StepText and Run
 * both walk that recipe: ArgText writes each argument as text, ArgValue gives it as a typed value.
 * The two evaluators must agree kind by kind, or the browser and the command line would produce
 * different pixels. Nothing is kept between calls but the table, which doesn't change once built.
 */
#include "app/mFilterEntries.h"

#include "filters/mHSL.h"
#include "image/mMath.h"

#include <charconv>
#include <cstdio>

namespace mFilterEntries {
namespace {

using K = Arg::eKind;
using C = eColours;

// A row passed on as it stands or shifted: with P(0, 75) the Sharpen row 25 becomes 100.
Arg P(int i, int offset = 0) {
    return {K::Row, i, double(offset)};
}

// The position here is the identifier, so a moved entry changes its id. Args stand in the order
// the step takes them, and each Index must name a row of the same entry. Keep exactly kCount
// entries: a missing one would leave a null Text, which Find can't compare.
const std::array<Entry, kCount>& Entries() {
    static const std::array<Entry, kCount> entries = {{
        {"<None>", {}, C::None, nullptr, {}},
        {"Blur", {{"Level", 1, 25, 1}}, C::None, "Blur", {P(0, 75)}},
        {"Brightness", {{"Level", -255, 255, 0}}, C::None, "ShiftRGB", {P(0), P(0), P(0)}},
        {"Colorize",
         {{"Hue", 0, 100, 0}, {"Saturation", 0, 100, 50}, {"Luminosity", 0, 100, 100}},
         C::None,
         "Colorize",
         {{K::Hue, 0}, {K::Percent, 1}, {K::Percent, 2}}},
        {"Contour", {}, C::None, "Contour", {}},
        {"Contrast", {{"Level", -100, 250, 0}}, C::None, "Contrast", {P(0)}},
        {"Despeckle", {}, C::None, "Despeckle", {}},
        {"Despeckle more", {}, C::None, "DespeckleMore", {}},
        {"Diffuse",
         {{"Horizontal factor", 0, 100, 0}, {"Vertical factor", 0, 100, 0}, {"Step", 1, 10, 1}},
         C::None,
         "Diffuse",
         {P(0), P(1), P(2)}},
        {"Dilate", {}, C::None, "RankFilterMaximum", {}},
        {"Emboss", {{"Level", 0, 200, 0}}, C::None, "Emboss", {P(0), {K::Const, 0, 1}}},
        {"Erode", {}, C::None, "RankFilterMinimum", {}},
        {"Greys", {}, C::None, "Greys", {}},
        {"Negative", {}, C::None, "Negative", {}},
        {"Noise", {{"Amount", 0, 200, 0}, {"Step", 1, 10, 1}}, C::None, "Noise", {P(0), P(1)}},
        {"Outline",
         {{"Level", -100, 100, 0}, {"Shift", -50, 50, 0}},
         C::None,
         "Outline",
         {P(0), P(1)}},
        {"Pixelaze", {{"Pixel size", 1, 25, 1}}, C::None, "Pixelize", {P(0)}},
        {"Relieve", {{"Level", 1, 100, 1}}, C::None, "Relieve", {P(0)}},
        {"Replace HS",
         {{"Extent", 0, 255, 0}, {"H Tolerance", 0, 100, 0}, {"S Tolerance", 0, 100, 0}},
         C::FromAndTo,
         "ReplaceHS",
         {{K::From}, {K::To}, P(0), P(1), P(2)}},
        {"Replace L",
         {{"Extent", 0, 255, 0}, {"L Tolerance", 0, 100, 0}},
         C::FromAndTo,
         "ReplaceL",
         {{K::From}, {K::To}, P(0), P(1)}},
        {"RGB levels",
         {{"Red", -255, 255, 0}, {"Green", -255, 255, 0}, {"Blue", -255, 255, 0}},
         C::None,
         "ShiftRGB",
         {P(0), P(1), P(2)}},
        {"Salt'n pepper removal",
         {{"Threshold", 0, 255, 0}},
         C::None,
         "SaltAndPepperRemoval",
         {{K::Complement, 0}}},
        {"Saturation", {{"Level", -100, 250, 0}}, C::None, "Saturation", {P(0)}},
        {"Scanlines",
         {{"Black point", 0, 100, 0}, {"White point", 0, 100, 0}},
         C::None,
         "Scanlines",
         {P(0), P(1)}},
        {"Sepia",
         {},
         C::None,
         "Colorize",
         {{K::Const, 0, 0.5}, {K::Const, 0, 0.25}, {K::Const, 0, 1}}},
        {"Sharpen", {{"Level", 1, 25, 1}}, C::None, "Sharpen", {P(0, 75)}},
        {"Shift",
         {{"Amount", -255, 255, 0}, {"Extent", 0, 255, 0}},
         C::FromOnly,
         "Shift",
         {{K::From}, P(0), P(1)}},
        {"Soften", {{"Level", 1, 25, 1}}, C::None, "Soften", {P(0, 75)}},
    }};
    return entries;
}

// The shortest text that reads back as the same float, so the step gets the very value.
std::string FloatText(float f) {
    // Thirty-two characters hold any float's shortest form. to_chars ignores the locale, so no
    // decimal comma can be mistaken for the comma between arguments, and it writes no terminator,
    // hence the string made from the range.
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
    return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

// Red is the lowest byte, so 0x000080FF gives "#FF8000". The seven characters and the terminator
// fill buf exactly.
std::string ColourText(std::uint32_t colour) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", colour & 0xFF, (colour >> 8) & 0xFF,
                  (colour >> 16) & 0xFF);
    return buf;
}

// Salt'n pepper removal at row 55 gives "200" here. A change to one case needs the same change in
// ArgValue.
std::string ArgText(const Arg& a, const Setting& s) {
    switch (a.Kind) {
    case K::Row:
        return std::to_string(s.P[a.Index] + int(a.Offset));
    case K::Complement:
        return std::to_string(255 - s.P[a.Index]);
    case K::Hue:
        return FloatText(HueFromRow(s.P[a.Index]));
    case K::Percent:
        // Narrowed to float before it is written, so row 30 reads "0.3".
        return FloatText(mMath::Single(s.P[a.Index] / 100.0));
    case K::Const:
        return FloatText(mMath::Single(a.Offset));
    case K::From:
        return ColourText(s.From);
    case K::To:
        return ColourText(s.To);
    }
    // The switch has no default, which lets a compiler warn when a new kind is left out.
    return {};
}

// The fractions are rounded to float and only then widened, so they equal what ArgText's digits
// stand for: row 30 as Percent is 0.3 as a float, not the slightly different double 0.3.
mSteps::cValue ArgValue(const Arg& a, const Setting& s) {
    switch (a.Kind) {
    case K::Row:
        return s.P[a.Index] + int(a.Offset);
    case K::Complement:
        return 255 - s.P[a.Index];
    case K::Hue:
        return double(HueFromRow(s.P[a.Index]));
    case K::Percent:
        return double(mMath::Single(s.P[a.Index] / 100.0));
    case K::Const:
        return double(mMath::Single(a.Offset));
    case K::From:
        return unsigned(s.From);
    case K::To:
        return unsigned(s.To);
    }
    return 0;
}

} // namespace

// Any id gives a valid entry: -1 yields "<None>" and 28 yields "Soften".
const Entry& Get(int id) {
    return Entries()[id < 0 ? 0 : (id >= kCount ? kCount - 1 : id)];
}

// The match is exact, case included. A result of 0 doesn't tell an unknown text from "<None>"
// itself.
int Find(std::string_view text) {
    for (int id = 0; id < kCount; ++id)
        if (text == Entries()[id].Text) return id;
    return 0;
}

// Colorize starts as 0, 50, 100. Values past the entry's rows stay 0, and no entry may have more
// than kMaxRows rows, or this would write past P.
Setting Initial(int id) {
    Setting s;
    const Entry& e = Get(id);
    for (std::size_t i = 0; i < e.Rows.size(); ++i) s.P[i] = e.Rows[i].Value;
    return s;
}

// Neighbouring rows stand 22 pixels apart. Counts other than 1 to 3 give an empty list.
std::vector<int> RowTops(int nRows) {
    switch (nRows) {
    case 1:
        return {42};
    case 2:
        return {29, 51};
    case 3:
        return {20, 42, 64};
    default:
        return {};
    }
}

// The row is first brought to a whole number on a 0..240 scale: row 33 is 79.2 and becomes 79
// before HueFrom240 sees it.
float HueFromRow(int p) {
    return mMath::Single(mHSL::HueFrom240(mMath::RoundHalfEven(2.4 * p)) / 40.0);
}

// RGB levels at 10, -20 and 0 gives "ShiftRGB=10,-20,0". An entry without arguments gives the bare
// step name, such as "Contour".
std::string StepText(int id, const Setting& s) {
    const Entry& e = Get(id);
    // Must come before the string is built, since a std::string can't be made from a null pointer.
    if (!e.Step) return {};
    std::string text = e.Step;
    for (std::size_t i = 0; i < e.Args.size(); ++i) {
        text += i == 0 ? '=' : ',';
        text += ArgText(e.Args[i], s);
    }
    return text;
}

// For "<None>" neither the document nor the listener is touched. Otherwise the values go on in the
// table's order, without a range check here.
mSteps::Result Run(int id, const Setting& s, cDocument& doc, cProgressListener* listener) {
    const Entry& e = Get(id);
    if (!e.Step) return mSteps::Result::Ok();
    std::vector<mSteps::cValue> values;
    for (const Arg& a : e.Args) values.push_back(ArgValue(a, s));
    return mSteps::Run(doc, e.Step, values, listener);
}

} // namespace mFilterEntries
