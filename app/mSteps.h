// mSteps: the one catalogue of editing steps, shared by pixmoor-cli, the menus and the filter
// browser.
//
// Each step is declared once, in its family's table (mSteps_<family>.cpp): its name, a line
// saying what it does, its parameters (name, kind, range, default, meaning) and the function
// that runs it on a document through the same code as its menu command. Everything that shows
// or checks a step reads that declaration: the usage text and --list, the check of a command
// line before any file is opened, the menus, the filter browser's rows.
//
// Running a step from code, with typed arguments:
//
//     const mSteps::Result r = mSteps::Run(doc, "Blur", {100}, listener);
//     if (r.Code == mSteps::Outcome::OutOfMemory) ...
//
// and from text, as pixmoor-cli writes it ("NAME" or "NAME=ARG,ARG,..."):
//
//     mSteps::cParsed step;
//     mSteps::Result r = mSteps::Parse("Emboss=100,1", step);   // checks, runs nothing
//     if (r) r = mSteps::Run(doc, step, listener);
//
// Names match ignoring case. Arguments are checked against the kinds and ranges before the
// step runs, so a step's function only sees values it accepts; a filter that then fails has
// run out of memory. A refused or failed step leaves the document as it was.
#pragma once

#include "app/cDocument.h"
#include "image/cProgressListener.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace mSteps {

// What a step did. The command layer reports outcomes; only pixmoor-cli maps them to exit codes.
enum class Outcome {
    Ok,
    Refused,     // a value outside its range, a malformed argument, no picture, an empty crop
    OutOfMemory, // the values are good but the new picture could not be made
    LoadFailed   // a file the step reads (a texture) could not be loaded
};

struct Result {
    Outcome Code = Outcome::Ok;
    std::string Message; // names the step and the reason; empty when Ok

    explicit operator bool() const { return Code == Outcome::Ok; }
    static Result Ok() { return {}; }
    static Result Refused(std::string m) { return {Outcome::Refused, std::move(m)}; }
    static Result OutOfMemory(std::string m) { return {Outcome::OutOfMemory, std::move(m)}; }
    static Result LoadFailed(std::string m) { return {Outcome::LoadFailed, std::move(m)}; }
};

enum class ArgKind {
    Int,    // whole number in Min..Max
    Float,  // number in Min..Max
    Bool,   // 0 or 1
    Color,  // #RRGGBB as text; a colour reference 0x00BBGGRR from code
    Size,   // pixels in Min..Max, or a percentage of the picture's side ("50%")
    Choice, // one of Choices (ignoring case); the index from code
    File    // a file name (the rest of the step's text, commas included)
};

struct Param {
    std::string Name; // as in the usage: "L"
    ArgKind Kind;
    double Min = 0; // Int, Float, Size: the accepted range, both ends included
    double Max = 0;
    double Default = 0;    // what the menu command passes, or the filter browser's first value
    std::string Meaning;   // one line: what the value does
    bool Optional = false; // may be left off at the end of the arguments, taking Default
    std::vector<std::string> Choices; // Choice only

    Param(std::string name, ArgKind kind, double min, double max, double def, std::string meaning,
          bool optional = false, std::vector<std::string> choices = {})
        : Name(std::move(name)), Kind(kind), Min(min), Max(max), Default(def),
          Meaning(std::move(meaning)), Optional(optional), Choices(std::move(choices)) {}

    // Whether Default stands for the value when none is given: numbers in a range, sizes and
    // booleans have one; colours, files, choices and unbounded numbers don't.
    bool HasDefault() const {
        return Kind == ArgKind::Size || Kind == ArgKind::Bool ||
               ((Kind == ArgKind::Int || Kind == ArgKind::Float) && Min >= -1e9);
    }
};

struct Step;

// One argument given from code or read from text.
struct cValue {
    double Number = 0;
    bool Percent = false; // Size: Number is a percentage
    std::string Text;     // File, Choice from text

    cValue(int v) : Number(v) {}
    cValue(unsigned v) : Number(v) {}
    cValue(double v) : Number(v) {}
    cValue(bool v) : Number(v ? 1 : 0) {}
    cValue(const char* t) : Text(t) {}
    cValue(std::string t) : Text(std::move(t)) {}
    static cValue Percentage(double p) {
        cValue v(p);
        v.Percent = true;
        return v;
    }
};

// Checked arguments of one step, in the declared order, optional ones filled in.
class cArgs {
  public:
    std::size_t Count() const { return m_values.size(); }
    int Int(std::size_t i) const { return static_cast<int>(m_values.at(i).Number); }
    float Float(std::size_t i) const { return static_cast<float>(m_values.at(i).Number); }
    bool Bool(std::size_t i) const { return m_values.at(i).Number != 0; }
    std::uint32_t Color(std::size_t i) const {
        return static_cast<std::uint32_t>(m_values.at(i).Number);
    }
    int Choice(std::size_t i) const { return Int(i); }
    const std::string& Text(std::size_t i) const { return m_values.at(i).Text; }
    // Size: pixels, or the percentage when IsPercent.
    double Number(std::size_t i) const { return m_values.at(i).Number; }
    bool IsPercent(std::size_t i) const { return m_values.at(i).Percent; }

  private:
    friend Result Check(const Step&, const std::vector<cValue>&, cArgs&);
    std::vector<cValue> m_values;
};

using StepFn = Result (*)(cDocument& Doc, const cArgs& Args, cProgressListener* Listener);

struct Step {
    std::string Name;    // "Blur"
    std::string Summary; // what it does, one line
    std::vector<Param> Params;
    StepFn Run;
    bool DrawsRandom = false; // takes numbers from the program's one random sequence

    Step(std::string name, std::string summary, std::vector<Param> params, StepFn run,
         bool drawsRandom = false)
        : Name(std::move(name)), Summary(std::move(summary)), Params(std::move(params)), Run(run),
          DrawsRandom(drawsRandom) {}

    // "Blur=L", "Resize=W[,H[,RESAMPLE]]", "Negative".
    std::string Usage() const;
};

// A number as the catalogue's texts show it ("0.25", "101", "-255").
std::string NumberText(double v);

// The catalogue, family by family.
const std::vector<Step>& AllSteps();
// The step of that name, ignoring case; nullptr when there is none.
const Step* Find(std::string_view Name);
// The step name nearest to a mistyped one (edit distance, ignoring case), or "" when none
// is close enough to be a likely slip.
std::string NearestName(std::string_view Name);
// "unknown step 'Blurr' — did you mean Blur?" (or "… (--list shows the steps)").
std::string UnknownStepMessage(std::string_view Name);

// Checks typed arguments against the step's parameters: count (optional ones may be left
// off the end, and all of them when every one has a default), kinds, ranges, choices. Refused with
// a reason such as "Blur: L 102 is outside 0..101".
Result Check(const Step& S, const std::vector<cValue>& Values, cArgs& Args);

struct cParsed {
    const Step* S = nullptr;
    cArgs Args;
};
// Reads "NAME" or "NAME=ARG,ARG,..." and checks it; runs nothing.
Result Parse(std::string_view Text, cParsed& Out);

// Runs a checked step on the document. A step that runs out of memory says so (OutOfMemory)
// and leaves the document as it was.
Result Run(cDocument& Doc, const cParsed& Parsed, cProgressListener* Listener);
// Checks and runs the named step with typed arguments.
Result Run(cDocument& Doc, std::string_view Name, const std::vector<cValue>& Values,
           cProgressListener* Listener);
// Parses and runs one step written as text.
Result RunStep(cDocument& Doc, std::string_view Text, cProgressListener* Listener);

// Runs a filter method on the document: a palette document first becomes true colour, the
// result is 24 bits. The values are already checked, so a method that fails ran out of memory.
template <class Fn>
Result RunFilter(cDocument& Doc, cProgressListener* Listener, const std::string& Name, Fn&& F);

// The tables of the families.
const std::vector<Step>& PointSteps();
const std::vector<Step>& NeighbourhoodSteps();
const std::vector<Step>& RankSteps();
const std::vector<Step>& SpatialSteps();
const std::vector<Step>& ColorSteps();
const std::vector<Step>& GeometrySteps();

} // namespace mSteps

#include "filters/cDIBFilter.h"

template <class Fn>
mSteps::Result mSteps::RunFilter(cDocument& Doc, cProgressListener* Listener,
                                 const std::string& Name, Fn&& F) {
    if (!Doc.HasImage()) return Result::Refused(Name + ": no picture");
    cDIBFilter filter;
    filter.SetProgressListener(Listener);
    // A failed call touches nothing, so the document keeps its depth and palette.
    if (!F(filter, Doc.DIB)) return Result::OutOfMemory(Name + ": not enough memory");
    Doc.MakeTrueColor();
    return Result::Ok();
}
