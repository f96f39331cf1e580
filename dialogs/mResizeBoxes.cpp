/*
 * Parses the text of boxes into numbers and computes side lengths in double, which one shared
 * helper rounds back to 64-bit integers with an upper cap.
 */
#include "dialogs/mResizeBoxes.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace {

constexpr std::int64_t kSaturated = std::numeric_limits<std::int64_t>::max() / 16;

// Halves to even for values beyond the 32-bit range of mMath::RoundHalfEven.
std::int64_t RoundHalfEven64(double v) {
    // Written as a negated comparison so that NaN, which compares false, also takes the cap
    // instead of reaching the cast.
    if (!(v < double(kSaturated))) return kSaturated;
    // Halves go to even only under the default rounding mode: 400.5 gives 400, 401.5 gives 402.
    return static_cast<std::int64_t>(std::nearbyint(v));
}

} // namespace

std::int64_t mResizeBoxes::BoxValue(std::string_view Text) {
    std::int64_t value = 0;
    for (const char c : Text) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        // Checked after each digit, so value is below INT64_MAX / 16 before the next step and
        // times 10 plus 9 cannot overflow.
        if (value >= kSaturated) return kSaturated;
    }
    return value;
}

std::int64_t mResizeBoxes::Proportional(std::int64_t Value, int From, int To) {
    return RoundHalfEven64(double(Value) / double(From) * double(To));
}

float mResizeBoxes::QuickFactor(std::string_view Item) {
    if (!Item.empty()) Item.remove_suffix(1);
    // The copy supplies the terminating null that strtof needs and a string_view lacks.
    const float percent = std::strtof(std::string(Item).c_str(), nullptr);
    return float(double(percent) / 100.0);
}

float mResizeBoxes::QuickFactor(std::int64_t Percent) {
    return float(double(Percent) / 100.0);
}

std::int64_t mResizeBoxes::Scaled(int Side, float Factor) {
    return RoundHalfEven64(double(Side) * double(Factor));
}
