// mSteps: the named editing steps that the menus and pixmoor-cli share.
//
// A step is written NAME or NAME=ARG,ARG,... and runs on a document through the same code as
// its menu command. Each family of steps lives in its own mSteps_<family>.cpp and lists its
// steps in a table; AllSteps() joins the tables.
#pragma once

#include "app/cDocument.h"
#include "image/cProgressListener.h"

#include <cstdint>
#include <string>
#include <vector>

namespace mSteps {

enum class ArgKind { Int, Float, Color, Bool, Text };

// Exit codes of pixmoor-cli, which a step's failure maps onto.
enum class Outcome { Ok = 0, Usage = 2, Load = 3 };

struct Result {
    Outcome Code = Outcome::Ok;
    std::string Message;
    static Result Ok() { return {}; }
    static Result Usage(std::string m) { return {Outcome::Usage, std::move(m)}; }
    static Result Load(std::string m) { return {Outcome::Load, std::move(m)}; }
};

// Parsed arguments of one step, already checked against the step's kinds.
class cArgs {
  public:
    int Int(std::size_t i) const { return static_cast<int>(m_numbers.at(i)); }
    float Float(std::size_t i) const { return static_cast<float>(m_numbers.at(i)); }
    std::uint32_t Color(std::size_t i) const { return static_cast<std::uint32_t>(m_numbers.at(i)); }
    bool Bool(std::size_t i) const { return m_numbers.at(i) != 0; }
    const std::string& Text(std::size_t i) const { return m_texts.at(i); }

    // Parses "a,b,c" for the given kinds; false with a reason on a wrong count or value.
    bool Parse(const std::string& text, const std::vector<ArgKind>& kinds, std::string& error);

  private:
    std::vector<double> m_numbers;
    std::vector<std::string> m_texts;
};

using StepFn = Result (*)(cDocument& doc, const cArgs& args, cProgressListener* listener);

struct Step {
    std::string Name;
    std::vector<ArgKind> Args;
    std::string Usage; // e.g. "Blur=L"
    StepFn Run;
};

const std::vector<Step>& AllSteps();
const Step* Find(const std::string& name);

// Parses and runs one "NAME=ARGS" step on doc.
Result RunStep(cDocument& doc, const std::string& text, cProgressListener* listener);

// Runs a filter method on the document: a palette document first becomes true colour, the
// result is 24 bits. A method that refuses its parameters is a usage error.
template <class Fn>
Result RunFilter(cDocument& doc, cProgressListener* listener, const std::string& name, Fn&& fn);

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
mSteps::Result mSteps::RunFilter(cDocument& doc, cProgressListener* listener,
                                 const std::string& name, Fn&& fn) {
    if (!doc.HasImage()) return Result::Usage(name + ": no picture");
    cDIBFilter filter;
    filter.SetProgressListener(listener);
    // A refused call touches nothing, so the document keeps its depth and palette.
    if (!fn(filter, doc.DIB))
        return Result::Usage(name + ": a value outside what it accepts, or not enough memory");
    doc.MakeTrueColor();
    return Result::Ok();
}
