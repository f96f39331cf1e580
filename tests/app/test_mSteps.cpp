// The catalogue itself: checks before running, messages, names, typed calls.
#include "app/mSteps.h"

#include "tests/app/mTestDocument.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>

using mTestDocument::MakeDocument;

namespace {

// A copy of the raw pixel memory, so that a plain vector comparison covers the whole picture.
std::vector<std::uint8_t> Bytes(const cDIB& d) {
    return std::vector<std::uint8_t>(d.lpBits(), d.lpBits() + d.Size());
}

} // namespace

// Parse works on the text alone, with no document. The texts must match to the letter: a value out
// of range is answered with the range, a malformed one or a wrong count with the usage, an unknown
// name with the nearest step or a pointer to --list.
TEST(StepCatalogue, MessagesNameTheStepTheValueAndTheRange) {
    struct Case {
        const char* step;
        const char* message;
    };
    // The range check has to see the number before it is cut to an int: 99999999999 in 32 bits
    // would be 1215752191, and the message would then show a value nobody typed. A number too long
    // even for 64 bits is shown as "(so large)".
    const Case cases[] = {
        {"Blur=102", "Blur: L 102 is outside 0..101"},
        {"Scanlines=-1,-1", "Scanlines: B -1 is outside 0..100"},
        {"Emboss=-1,0", "Emboss: L -1 is outside 0..200"},
        {"Colorize=0,0,1.5", "Colorize: L 1.5 is outside 0..1"},
        {"Blur=99999999999", "Blur: L 99999999999 is outside 0..101"},
        {"Blur=-999999999999999999999", "Blur: L (so large) is outside 0..101"},
        {"Blur=1.5", "Blur: L '1.5' is not a whole number (usage: Blur=L)"},
        {"Emboss=100,2", "Emboss: CM '2' is not 0 or 1 (usage: Emboss=L,CM)"},
        {"Shift=red,1,1", "Shift: FROM 'red' is not a colour #RRGGBB (usage: Shift=FROM,INC,T)"},
        {"Blur=", "Blur: nothing after '=' (usage: Blur=L)"},
        {"Emboss=100", "Emboss takes 2 arguments (L,CM), got 1 (usage: Emboss=L,CM)"},
        {"Shift", "Shift takes 3 arguments (FROM,INC,T), got 0 (usage: Shift=FROM,INC,T)"},
        {"Resize=1,2,1,0", "Resize takes 1 to 3 arguments (W,H,RESAMPLE), got 4 (usage: "
                           "Resize=W[,H[,RESAMPLE]])"},
        {"Colors=64colors", "Colors: unknown ITEM '64colors' (one of "
                            "bw|16greys|256greys|2colors|16colors|256colors|truecolor)"},
        {"Blurr=3", "unknown step 'Blurr' \xE2\x80\x94 did you mean Blur?"},
        {"despekle", "unknown step 'despekle' \xE2\x80\x94 did you mean Despeckle?"},
        {"Shrapen=3", "unknown step 'Shrapen' \xE2\x80\x94 did you mean Sharpen?"},
        {"photo", "unknown step 'photo' (--list shows the steps)"},
    };
    for (const Case& c : cases) {
        mSteps::cParsed parsed;
        const mSteps::Result r = mSteps::Parse(c.step, parsed);
        EXPECT_EQ(r.Code, mSteps::Outcome::Refused) << c.step;
        EXPECT_EQ(r.Message, c.message) << c.step;
    }
}

TEST(StepCatalogue, NamesMatchIgnoringCase) {
    for (const char* name : {"greys", "GREYS", "Greys", "gReYs"}) {
        // Stops the test here on a null result, since the next check dereferences it.
        ASSERT_NE(mSteps::Find(name), nullptr) << name;
        EXPECT_EQ(mSteps::Find(name)->Name, "Greys");
    }
    // Find wants the whole name, so a beginning of one finds nothing. NearestName then offers the
    // close one, and gives an empty string when nothing is close, as for "x".
    EXPECT_EQ(mSteps::Find("Grey"), nullptr);
    EXPECT_EQ(mSteps::NearestName("Grey"), "Greys");
    EXPECT_EQ(mSteps::NearestName("x"), "");
}

// Every declaration is usable by a menu or a browser row as it stands.
TEST(StepCatalogue, DeclarationsAreWhole) {
    std::set<std::string> names;
    for (const mSteps::Step& s : mSteps::AllSteps()) {
        std::string lower;
        // Compared in lower case because Find ignores case: of two names differing in case alone,
        // one could not be reached. The cast is needed since tolower is undefined for negative
        // char values.
        for (char c : s.Name) lower += char(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_TRUE(names.insert(lower).second) << s.Name;
        EXPECT_FALSE(s.Summary.empty()) << s.Name;
        EXPECT_NE(s.Run, nullptr) << s.Name;
        bool optional = false;
        for (const mSteps::Param& p : s.Params) {
            EXPECT_FALSE(p.Meaning.empty()) << s.Name << " " << p.Name;
            // Arguments are given by position and left off from the end, as in
            // Resize=W[,H[,RESAMPLE]]. Optional, then required fails here, because the flag still
            // holds the previous parameter's value.
            EXPECT_TRUE(!optional || p.Optional) << s.Name << ": optional ones come last";
            optional = p.Optional;
            // These kinds carry a numeric range, and the default has to lie within it.
            if (p.Kind == mSteps::ArgKind::Int || p.Kind == mSteps::ArgKind::Float ||
                p.Kind == mSteps::ArgKind::Size) {
                EXPECT_LE(p.Min, p.Default) << s.Name << " " << p.Name;
                EXPECT_LE(p.Default, p.Max) << s.Name << " " << p.Name;
            }
        }
    }
    // The next test leaves out steps by this flag; a random step without it would be compared over
    // two different runs.
    EXPECT_TRUE(mSteps::Find("Noise")->DrawsRandom);
    EXPECT_TRUE(mSteps::Find("Diffuse")->DrawsRandom);
    EXPECT_FALSE(mSteps::Find("Blur")->DrawsRandom);
}

// From code: the same checks, the same pixels as the text form; a refusal touches nothing.
// A step whose every argument has a default (as --list shows it) runs without them, as with
// the defaults written out; "NAME=" with nothing after it stays a usage error.
TEST(StepCatalogue, StepsWithEveryDefaultRunWithoutArguments) {
    int withDefaults = 0;
    for (const mSteps::Step& s : mSteps::AllSteps()) {
        if (s.Params.empty() || s.DrawsRandom) continue; // two runs draw different numbers
        // Builds the text form with the defaults spelled out, such as "NAME=d1,d2"; the address
        // comparison keeps the comma away from the first one. If some parameter has no default,
        // the text is not run, as the loop goes on before that.
        std::string written = s.Name + "=";
        bool all = true;
        for (const mSteps::Param& p : s.Params) {
            all = all && (p.HasDefault() || p.Optional);
            if (&p != &s.Params.front()) written += ',';
            written += mSteps::NumberText(p.Default);
        }
        cDocument bare, full;
        MakeDocument(bare, 9, 7);
        MakeDocument(full, 9, 7);
        const mSteps::Result r = mSteps::RunStep(bare, s.Name, nullptr);
        // A required argument without a default makes the bare name a usage error.
        if (!all) {
            EXPECT_EQ(r.Code, mSteps::Outcome::Refused) << s.Name;
            continue;
        }
        ++withDefaults;
        // The same outcome (Resize's two zero sides are refused either way) and pixels.
        const mSteps::Result w = mSteps::RunStep(full, written, nullptr);
        EXPECT_EQ(r.Code, w.Code) << s.Name << ": " << r.Message;
        EXPECT_EQ(r.Message, w.Message) << s.Name;
        EXPECT_EQ(Bytes(bare.DIB), Bytes(full.DIB)) << s.Name;
        EXPECT_EQ(mSteps::RunStep(bare, s.Name + "=", nullptr).Code, mSteps::Outcome::Refused)
            << s.Name;
    }
    // Without this the test would pass even if no step had reached the comparison.
    EXPECT_GT(withDefaults, 0);
    cDocument blur, colorize;
    MakeDocument(blur, 9, 7);
    MakeDocument(colorize, 9, 7);
    // Two steps named outright, so they stay covered whatever the loop above picks out.
    EXPECT_TRUE(mSteps::RunStep(blur, "Blur", nullptr));
    EXPECT_TRUE(mSteps::RunStep(colorize, "colorize", nullptr));
}

// Run takes the name and a list of values instead of one text. Both forms start from equal
// documents and have to end with equal pixels and depth.
TEST(StepCatalogue, TypedCallsRunAsTheTextForm) {
    struct Case {
        const char* text;
        const char* name;
        std::vector<mSteps::cValue> values;
    };
    // A colour given as a number has red in its low byte, so #102030 is 0x302010. A choice can be
    // its text or its position counted from 0: in bw, 16greys, 256greys, 2colors, 16colors the
    // last is 4.
    const std::vector<Case> cases = {
        {"Blur=90", "Blur", {90}},
        {"Emboss=100,1", "emboss", {100, true}},
        {"ReplaceL=#102030,#A0B0C0,40,50", "ReplaceL", {0x302010u, 0xC0B0A0u, 40, 50}},
        {"Colorize=0.5,0.25,1", "Colorize", {0.5, 0.25, 1}},
        {"Colors=16colors", "Colors", {"16colors"}},
        {"Colors=16colors", "Colors", {4}},
        {"Resize=50%", "Resize", {mSteps::cValue::Percentage(50)}},
        {"Crop=1,1,5,5", "Crop", {1, 1, 5, 5}},
    };
    for (const Case& c : cases) {
        cDocument text, typed;
        MakeDocument(text, 9, 7);
        MakeDocument(typed, 9, 7);
        ASSERT_TRUE(mSteps::RunStep(text, c.text, nullptr)) << c.text;
        ASSERT_TRUE(mSteps::Run(typed, c.name, c.values, nullptr)) << c.text;
        EXPECT_EQ(Bytes(typed.DIB), Bytes(text.DIB)) << c.text;
        EXPECT_EQ(typed.DIBbpp, text.DIBbpp) << c.text;
    }
    cDocument doc, before;
    MakeDocument(doc, 9, 7);
    MakeDocument(before, 9, 7);
    // In turn: above the range, not a whole number, one past the last choice (truecolor is 6), one
    // argument too many, a flag that is neither 0 nor 1, and a shift above the range. They share
    // one document, so the single comparison after the loop covers the six refusals.
    for (const auto& [name, values] :
         std::vector<std::pair<const char*, std::vector<mSteps::cValue>>>{
             {"Blur", {102}},
             {"Blur", {90.5}},
             {"Colors", {7}},
             {"Pixelize", {2, 2}},
             {"Orientation", {1, 0, 2}},
             {"ShiftRGB", {0, 0, 256}}}) {
        const mSteps::Result r = mSteps::Run(doc, name, values, nullptr);
        EXPECT_EQ(r.Code, mSteps::Outcome::Refused) << name;
        EXPECT_NE(r.Message.find(name), std::string::npos) << r.Message;
    }
    EXPECT_EQ(Bytes(doc.DIB), Bytes(before.DIB));
}
