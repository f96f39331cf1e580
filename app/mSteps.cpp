#include "app/mSteps.h"

#include <charconv>
#include <cmath>

namespace mSteps {
namespace {

bool ParseNumber(const std::string& s, ArgKind kind, double& out) {
    const char* b = s.data();
    const char* e = s.data() + s.size();
    if (kind == ArgKind::Color) {
        if (s.size() != 7 || s[0] != '#') return false;
        unsigned v = 0;
        auto [p, ec] = std::from_chars(b + 1, e, v, 16);
        if (ec != std::errc() || p != e) return false;
        // #RRGGBB to a colour reference 0x00BBGGRR.
        out = double(((v >> 16) & 0xFF) | (v & 0xFF00) | ((v & 0xFF) << 16));
        return true;
    }
    if (kind == ArgKind::Float) {
        float f = 0;
        auto [p, ec] = std::from_chars(b, e, f);
        if (ec != std::errc() || p != e || !std::isfinite(f)) return false;
        out = f;
        return true;
    }
    int v = 0;
    auto [p, ec] = std::from_chars(b, e, v);
    if (ec != std::errc() || p != e) return false;
    if (kind == ArgKind::Bool && v != 0 && v != 1) return false;
    out = v;
    return true;
}

std::vector<std::string> SplitCommas(const std::string& text) {
    std::vector<std::string> parts;
    if (text.empty()) return parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t comma = text.find(',', start);
        parts.push_back(text.substr(start, comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return parts;
}

const char* KindName(ArgKind k) {
    switch (k) {
    case ArgKind::Int:
        return "an integer";
    case ArgKind::Float:
        return "a number";
    case ArgKind::Color:
        return "a colour #RRGGBB";
    case ArgKind::Bool:
        return "0 or 1";
    case ArgKind::Text:
        return "a file";
    }
    return "";
}

} // namespace

bool cArgs::Parse(const std::string& text, const std::vector<ArgKind>& kinds, std::string& error) {
    m_numbers.clear();
    m_texts.clear();
    // A single text argument takes the whole rest, commas included (file names).
    const std::vector<std::string> parts =
        (kinds.size() == 1 && kinds[0] == ArgKind::Text && !text.empty())
            ? std::vector<std::string>{text}
            : SplitCommas(text);
    if (parts.size() != kinds.size()) {
        error = "takes " + std::to_string(kinds.size()) + " argument(s), got " +
                std::to_string(parts.size());
        return false;
    }
    for (std::size_t i = 0; i < kinds.size(); ++i) {
        double v = 0;
        if (kinds[i] != ArgKind::Text && !ParseNumber(parts[i], kinds[i], v)) {
            error = "argument " + std::to_string(i + 1) + " '" + parts[i] + "' is not " +
                    KindName(kinds[i]);
            return false;
        }
        m_numbers.push_back(v);
        m_texts.push_back(parts[i]);
    }
    return true;
}

const std::vector<Step>& AllSteps() {
    static const std::vector<Step> all = [] {
        std::vector<Step> v;
        for (const auto* family : {&PointSteps(), &NeighbourhoodSteps(), &RankSteps(),
                                   &SpatialSteps(), &ColorSteps(), &GeometrySteps()})
            v.insert(v.end(), family->begin(), family->end());
        return v;
    }();
    return all;
}

const Step* Find(const std::string& name) {
    for (const Step& s : AllSteps())
        if (s.Name == name) return &s;
    return nullptr;
}

Result RunStep(cDocument& doc, const std::string& text, cProgressListener* listener) {
    const std::size_t eq = text.find('=');
    const std::string name = text.substr(0, eq);
    const Step* step = Find(name);
    if (!step) return Result::Usage("unknown step '" + name + "'");
    const std::string argText = eq == std::string::npos ? std::string() : text.substr(eq + 1);
    cArgs args;
    std::string error;
    if (!args.Parse(argText, step->Args, error))
        return Result::Usage(name + " " + error + " (usage: " + step->Usage + ")");
    Result result = step->Run(doc, args, listener);
    // A refused value says which values the step takes.
    if (result.Code == Outcome::Usage && result.Message.find("(usage: ") == std::string::npos)
        result.Message += " (usage: " + step->Usage + ")";
    return result;
}

} // namespace mSteps
