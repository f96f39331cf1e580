/*
 * Holds the colour management switch and the display's profile once for all callers; For reads
 * both at each call, so a change shows when a view next asks.
 */
#include "view/mScreenColour.h"

namespace {

bool g_enabled = true;
std::vector<std::uint8_t> g_display;

} // namespace

bool mScreenColour::Enabled() {
    return g_enabled;
}

void mScreenColour::SetEnabled(bool On) {
    g_enabled = On;
}

const std::vector<std::uint8_t>& mScreenColour::DisplayProfile() {
    return g_display;
}

void mScreenColour::SetDisplayProfile(const std::vector<std::uint8_t>& Icc) {
    g_display = Icc;
}

std::shared_ptr<const cIccTransform> mScreenColour::For(const std::vector<std::uint8_t>& Icc) {
    return g_enabled ? cIccTransform::For(Icc, g_display) : nullptr;
}
