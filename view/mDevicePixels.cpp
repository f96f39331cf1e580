/*
 * Converts between logical and device pixels, rounding places to the nearest and spans outward.
 */
#include "view/mDevicePixels.h"

#include "image/mMath.h"

#include <algorithm>
#include <cmath>

int mDevicePixels::ToDevice(double Logical, double Ratio) {
    return mMath::RoundHalfEven(Logical * Ratio);
}

void mDevicePixels::Covering(int DeviceFirst, int DeviceEnd, double Ratio, int& First, int& End) {
    First = int(std::floor(DeviceFirst / Ratio));
    End = int(std::ceil(DeviceEnd / Ratio));
}

int mDevicePixels::ArtScale(double Ratio) {
    // Ratio 1.25 gives floor(1.75) = 1, and 1.5 gives 2.
    return std::max(1, int(std::floor(Ratio + 0.5)));
}
