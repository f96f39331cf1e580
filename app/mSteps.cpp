/*
 * Turns text such as name=value,value into a checked call of a step and runs it on a document.
 * Parse finds the step, splits the text and reads each argument by its kind; Check then applies
 * counts, ranges, choices and defaults, and Run calls the step. Callers with values in hand use
 * the Run that takes a name, which skips the text but goes through the same Check, so a new range
 * rule belongs there and not in ReadValue. The joined step table lives as long as the program, so
 * the Step pointers passed between these functions stay valid.
 */
#include "app/mSteps.h"

#include "io/mText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <new>

namespace mSteps {
namespace {

// A percentage of a side may scale up to this much (the resize limits still apply after).
constexpr double kMaxPercent = 10000;

// tolower is undefined for negative values, hence the casts: a char above 127 may be negative.
bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string ArgNames(const Step& s) {
    std::string names;
    for (const Param& p : s.Params) names += (names.empty() ? "" : ",") + p.Name;
    return names;
}

std::string UsageNote(const Step& s) {
    return " (usage: " + s.Usage() + ")";
}

Result BadValue(const Step& s, const Param& p, const std::string& text, const char* what) {
    return Result::Refused(s.Name + ": " + p.Name + " '" + text + "' is not " + what +
                           UsageNote(s));
}

Result OutOfRange(const Step& s, const Param& p, const std::string& shown) {
    return Result::Refused(s.Name + ": " + p.Name + " " + shown + " is outside " +
                           NumberText(p.Min) + ".." + NumberText(p.Max));
}

std::string ChoiceList(const Param& p) {
    std::string list;
    for (const std::string& c : p.Choices) list += (list.empty() ? "" : "|") + c;
    return list;
}

bool ParseWhole(std::string_view t, double& out) {
    // from_chars takes no leading space or plus sign, and the whole text must be used up, so
    // "12px" and "+5" are refused. For a number too large it still moves ptr past the digits, so
    // the end test holds in that case too.
    long long v = 0;
    const char* e = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(t.data(), e, v);
    if (ptr != e || t.empty()) return false;
    // Too large for any range: kept as a huge number so the range check names it.
    out = ec == std::errc::result_out_of_range ? (t[0] == '-' ? -1e300 : 1e300) : double(v);
    return ec == std::errc() || ec == std::errc::result_out_of_range;
}

// Unlike ParseWhole, a number too large for a double is refused here as not being a number, and so
// are "inf" and "nan".
bool ParseReal(std::string_view t, double& out) {
    const char* e = t.data() + t.size();
    auto [ptr, ec] = std::from_chars(t.data(), e, out);
    return ec == std::errc() && ptr == e && std::isfinite(out);
}

// One argument written as text into a value of its parameter's kind.
Result ReadValue(const Step& s, const Param& p, const std::string& t, cValue& v) {
    // Only the form of the text is judged here. A Bool of "7" passes as a whole number and is
    // refused later by Check.
    switch (p.Kind) {
    case ArgKind::Int:
    case ArgKind::Bool:
        if (!ParseWhole(t, v.Number))
            return BadValue(s, p, t, p.Kind == ArgKind::Bool ? "0 or 1" : "a whole number");
        return Result::Ok();
    case ArgKind::Float:
        if (!ParseReal(t, v.Number)) return BadValue(s, p, t, "a number");
        return Result::Ok();
    case ArgKind::Color: {
        // The outer bytes change places: #FF8000 is read as 0xFF8000 and stored as 0x0080FF.
        unsigned rgb = 0;
        const char* e = t.data() + t.size();
        if (t.size() != 7 || t[0] != '#') return BadValue(s, p, t, "a colour #RRGGBB");
        auto [ptr, ec] = std::from_chars(t.data() + 1, e, rgb, 16);
        if (ec != std::errc() || ptr != e) return BadValue(s, p, t, "a colour #RRGGBB");
        // #RRGGBB to a colour reference 0x00BBGGRR.
        v.Number = double(((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16));
        return Result::Ok();
    }
    case ArgKind::Size:
        // Only a percentage may have a fraction: "12.5%" is taken, "12.5" is not. A lone "%"
        // leaves an empty number and is refused.
        if (!t.empty() && t.back() == '%') {
            v.Percent = true;
            if (!ParseReal(std::string_view(t).substr(0, t.size() - 1), v.Number))
                return BadValue(s, p, t, "a size in pixels or a percentage");
            return Result::Ok();
        }
        if (!ParseWhole(t, v.Number)) return BadValue(s, p, t, "a size in pixels or a percentage");
        return Result::Ok();
    // Kept as text; Check looks a choice up in the list, as it needs to do so for callers without
    // text too.
    case ArgKind::Choice:
    case ArgKind::File:
        v.Text = t;
        return Result::Ok();
    }
    return Result::Ok();
}

// Edit distance ignoring case, a swap of neighbours counting one.
std::size_t Distance(std::string_view a, std::string_view b) {
    auto low = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    // d[i][j] is the cost of turning the first i characters of a into the first j of b; the first
    // row and column are plain insertions and deletions.
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t cost = low(a[i - 1]) == low(b[j - 1]) ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // The swap steps back two characters on both sides, so "bulr" is 1 away from "blur"
            // where single replacements would make it 2.
            if (i > 1 && j > 1 && low(a[i - 1]) == low(b[j - 2]) && low(a[i - 2]) == low(b[j - 1]))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    return d[a.size()][b.size()];
}

} // namespace

std::string NumberText(double v) {
    // 15 significant digits hide binary rounding, so 0.1 prints as 0.1, and whole values print
    // without a decimal point.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", v);
    return buf;
}

std::string Step::Usage() const {
    if (Params.empty()) return Name;
    std::string u = Name + "=", closing;
    // Each optional parameter opens a bracket and all are closed at the end: a required A followed
    // by optional B and C gives Name=A[,B[,C]].
    for (std::size_t i = 0; i < Params.size(); ++i) {
        const bool open = Params[i].Optional;
        u += std::string(open ? "[" : "") + (i ? "," : "") + Params[i].Name;
        if (open) closing += "]";
    }
    return u + closing;
}

const std::vector<Step>& AllSteps() {
    // Built on the first call and not changed afterwards, which keeps pointers to its elements
    // valid. The order of the families settles which step Find and NearestName prefer when several
    // fit.
    static const std::vector<Step> all = [] {
        std::vector<Step> v;
        for (const auto* family : {&PointSteps(), &NeighbourhoodSteps(), &RankSteps(),
                                   &SpatialSteps(), &ColorSteps(), &GeometrySteps()})
            v.insert(v.end(), family->begin(), family->end());
        return v;
    }();
    return all;
}

const Step* Find(std::string_view Name) {
    for (const Step& s : AllSteps())
        if (SameIgnoringCase(s.Name, Name)) return &s;
    return nullptr;
}

std::string NearestName(std::string_view Name) {
    if (Name.empty()) return {};
    // Names of up to 8 characters may be 2 edits away, one of 12 characters 4. Starting best at
    // one more than allowed lets the loop take nothing farther, and the strict comparison keeps
    // the earlier step on a tie.
    const std::size_t allowed = std::max<std::size_t>(2, Name.size() / 3);
    std::size_t best = allowed + 1;
    std::string nearest;
    for (const Step& s : AllSteps()) {
        const std::size_t d = Distance(Name, s.Name);
        if (d < best) {
            best = d;
            nearest = s.Name;
        }
    }
    return nearest;
}

std::string UnknownStepMessage(std::string_view Name) {
    const std::string nearest = NearestName(Name);
    const std::string head = "unknown step '" + std::string(Name) + "'";
    return nearest.empty() ? head + " (--list shows the steps)"
                           : head + " \xE2\x80\x94 did you mean " + nearest + "?";
}

Result Check(const Step& S, const std::vector<cValue>& Values, cArgs& Args) {
    // Counts the parameters before the first optional one. Arguments are matched by position, so
    // only those at the end can be left out.
    std::size_t required = 0;
    while (required < S.Params.size() && !S.Params[required].Optional) ++required;
    // A step whose every argument has a default runs without any, as --list promises.
    if (Values.empty() && std::all_of(S.Params.begin(), S.Params.end(),
                                      [](const Param& p) { return p.Optional || p.HasDefault(); }))
        required = 0;
    if (Values.size() < required || Values.size() > S.Params.size()) {
        std::string want = std::to_string(required);
        if (required != S.Params.size()) want += " to " + std::to_string(S.Params.size());
        return Result::Refused(S.Name + " takes " + want + " argument" +
                               (S.Params.size() == 1 ? "" : "s") +
                               (S.Params.empty() ? "" : " (" + ArgNames(S) + ")") + ", got " +
                               std::to_string(Values.size()) + UsageNote(S));
    }
    // A refusal further down leaves Args partly filled, so it may be used only when the result is
    // Ok.
    Args.m_values.clear();
    for (std::size_t i = 0; i < S.Params.size(); ++i) {
        const Param& p = S.Params[i];
        // Defaults go through the same tests as given values, so a default outside its own
        // parameter's range would be refused.
        cValue v = i < Values.size() ? Values[i] : cValue(p.Default);
        const double n = v.Number;
        const bool whole = std::isfinite(n) && n == std::trunc(n);
        switch (p.Kind) {
        case ArgKind::Int:
            // Infinity and NaN are left to the range test, which is written as a negated "inside"
            // because every comparison with NaN is false. The 1e300 that ParseWhole sets for an
            // overflow also ends there and is shown as "(so large)".
            if (!whole && std::isfinite(n)) return BadValue(S, p, NumberText(n), "a whole number");
            if (!(n >= p.Min && n <= p.Max))
                return OutOfRange(S, p, std::abs(n) >= 1e300 ? "(so large)" : NumberText(n));
            break;
        case ArgKind::Float:
            if (!(n >= p.Min && n <= p.Max)) return OutOfRange(S, p, NumberText(n));
            break;
        case ArgKind::Bool:
            if (n != 0 && n != 1) return BadValue(S, p, NumberText(n), "0 or 1");
            break;
        case ArgKind::Color:
            if (!whole || n < 0 || n > 0xFFFFFF) return BadValue(S, p, NumberText(n), "a colour");
            break;
        case ArgKind::Size:
            // Min and Max of a Size are in pixels, so a percentage has limits of its own; the
            // pixel size it leads to isn't known here.
            if (v.Percent) {
                if (!(n > 0 && n <= kMaxPercent))
                    return Result::Refused(S.Name + ": " + p.Name + " " + NumberText(n) +
                                           "% is outside what a side may be scaled by (above 0, "
                                           "at most " +
                                           NumberText(kMaxPercent) + "%)");
            } else {
                if (!whole && std::isfinite(n))
                    return BadValue(S, p, NumberText(n), "whole pixels");
                if (!(n >= p.Min && n <= p.Max))
                    return OutOfRange(S, p, std::abs(n) >= 1e300 ? "(so large)" : NumberText(n));
            }
            break;
        case ArgKind::Choice: {
            // A text wins over the number. Without a text the number is taken as an index into
            // Choices, which also refuses any index when the list is empty.
            if (!v.Text.empty()) {
                const auto it =
                    std::find_if(p.Choices.begin(), p.Choices.end(),
                                 [&](const std::string& c) { return SameIgnoringCase(c, v.Text); });
                if (it == p.Choices.end())
                    return Result::Refused(S.Name + ": unknown " + p.Name + " '" + v.Text +
                                           "' (one of " + ChoiceList(p) + ")");
                v.Number = double(it - p.Choices.begin());
            } else if (!whole || n < 0 || n >= double(p.Choices.size())) {
                return Result::Refused(S.Name + ": " + p.Name + " " + NumberText(n) +
                                       " is not one of " + ChoiceList(p));
            }
            // By now Number is a valid index in both cases. Text takes the list's own spelling, so
            // a step may compare it exactly whatever case the caller used.
            v.Text = p.Choices[std::size_t(v.Number)];
            break;
        }
        case ArgKind::File:
            // Only an empty name is refused; whether the file exists isn't tested here.
            if (v.Text.empty()) return Result::Refused(S.Name + ": no " + p.Name + UsageNote(S));
            break;
        }
        Args.m_values.push_back(std::move(v));
    }
    return Result::Ok();
}

Result Parse(std::string_view Text, cParsed& Out) {
    Out = cParsed();
    // The first '=' divides the text, so later ones stay in the argument, as a file name may need.
    // Without one, substr takes the whole text as the name.
    const std::size_t eq = Text.find('=');
    const std::string_view name = Text.substr(0, eq);
    const Step* s = Find(name);
    if (!s) return Result::Refused(UnknownStepMessage(name));
    const std::string_view argText = eq == std::string_view::npos ? "" : Text.substr(eq + 1);
    // A single file argument takes the whole rest, commas included.
    const bool wholeRest =
        s->Params.size() == 1 && s->Params[0].Kind == ArgKind::File && !argText.empty();
    const std::vector<std::string> parts = argText.empty() ? std::vector<std::string>()
                                           : wholeRest
                                               ? std::vector<std::string>{std::string(argText)}
                                               : mText::Split(argText, ',');
    // Too many arguments: the count check below names the mistake.
    std::vector<cValue> values(parts.size(), cValue(0));
    // With more parts than parameters, reading them would run past Params, so the values stay 0
    // and Check refuses the count.
    if (parts.size() <= s->Params.size())
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (Result r = ReadValue(*s, s->Params[i], parts[i], values[i]); !r) return r;
    // A step whose arguments all have defaults runs as "name" but not as "name=". A step without
    // parameters accepts both.
    if (eq != std::string_view::npos && argText.empty() && !s->Params.empty())
        return Result::Refused(s->Name + ": nothing after '='" + UsageNote(*s));
    // Set before Check, so Out.S can be filled in even when the result is a refusal; go by the
    // result, not by the pointer.
    Out.S = s;
    return Check(*s, values, Out.Args);
}

Result Run(cDocument& Doc, const cParsed& Parsed, cProgressListener* Listener) {
    if (!Parsed.S) return Result::Refused("no step");
    // Only a failed allocation is turned into a result; any other exception from the step passes
    // on to the caller.
    try {
        return Parsed.S->Run(Doc, Parsed.Args, Listener);
    } catch (const std::bad_alloc&) {
        return Result::OutOfMemory(Parsed.S->Name + ": not enough memory");
    }
}

Result Run(cDocument& Doc, std::string_view Name, const std::vector<cValue>& Values,
           cProgressListener* Listener) {
    cParsed parsed;
    parsed.S = Find(Name);
    if (!parsed.S) return Result::Refused(UnknownStepMessage(Name));
    // Values given directly haven't been tested yet, and the Run below calls the step without
    // checking, so this must come first.
    if (Result r = Check(*parsed.S, Values, parsed.Args); !r) return r;
    return Run(Doc, parsed, Listener);
}

Result RunStep(cDocument& Doc, std::string_view Text, cProgressListener* Listener) {
    cParsed parsed;
    // Parse ends with Check, so the arguments need no second test before Run.
    if (Result r = Parse(Text, parsed); !r) return r;
    return Run(Doc, parsed, Listener);
}

} // namespace mSteps
