/*
 * Turns zoom steps into scales and percentages and finds neighbouring steps. Step arguments first
 * pass through Valid, so one beyond either end acts as that end.
 */
#include "app/mZoomSteps.h"

#include "image/mMath.h"

#include <algorithm>

namespace {

int Valid(int Step) {
    if (Step >= 1) return std::min(Step, mZoomSteps::kMaxZoom);
    // 0 and -1 count as 1:1, which also keeps Scale from dividing by zero.
    if (Step >= -1) return 1;
    return std::max(Step, -mZoomSteps::kMaxShrink);
}

// Steps in order as one run of integers: 1/25 .. 1/2 are -24 .. -1, 1 is 0, n is n - 1.
int Rank(int Step) {
    return Step >= 1 ? Step - 1 : Step + 1;
}
int FromRank(int r) {
    return r >= 0 ? r + 1 : r - 1;
}

} // namespace

double mZoomSteps::Scale(int Step) {
    Step = Valid(Step);
    return Step >= 1 ? double(Step) : 1.0 / -Step;
}

int mZoomSteps::In(int Step) {
    // From -2, rank -1 becomes 0, which is step 1; from 25 the result 26 is clamped back.
    return Valid(FromRank(Rank(Valid(Step)) + 1));
}

int mZoomSteps::Out(int Step) {
    return Valid(FromRank(Rank(Valid(Step)) - 1));
}

int mZoomSteps::Above(double Value) {
    if (Value >= kMaxZoom) return kMaxZoom;
    // A whole Value is itself excluded: 2.0 and 2.5 both give 3.
    if (Value >= 1) return int(Value) + 1;
    // 1/n > Value while n < 1 / Value.
    int n = kMaxShrink;
    while (n > 1 && 1.0 / n <= Value) --n;
    return n == 1 ? 1 : -n;
}

int mZoomSteps::Below(double Value) {
    if (Value > kMaxZoom) return kMaxZoom;
    if (Value > 1) {
        const int whole = int(Value);
        return double(whole) < Value ? whole : whole - 1;
    }
    // 0.4 gives -3; at 1/25 or less the search ends at -25.
    int n = 2;
    while (n < kMaxShrink && 1.0 / n >= Value) ++n;
    return -n;
}

std::string mZoomSteps::Text(int Step) {
    return FitText(Scale(Step));
}

std::string mZoomSteps::FitText(double Value) {
    return std::to_string(mMath::RoundHalfEven(Value * 100)) + "%";
}
