// mScreenColour: how pictures' colours go to this screen, for every view of the window.
//
// The main window sets the display's profile (from cDisplayProfile) and whether colour
// management is on (View > "Color management"); each view asks For its picture's profile when
// it draws and converts what it draws through the answer (cDisplayCopy, or DrawDIB's small
// pictures). Off, For answers null and the stored values go to the screen as they are.
//
//   const auto t = mScreenColour::For(doc.Metadata.Icc);   // null or identity: draw as stored
#pragma once

#include "color/cIccTransform.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace mScreenColour {

bool Enabled();
void SetEnabled(bool On);
// The display's profile; empty for sRGB.
const std::vector<std::uint8_t>& DisplayProfile();
void SetDisplayProfile(const std::vector<std::uint8_t>& Icc);

// The transform for a picture with profile Icc (empty: sRGB) to this screen; null while
// colour management is off.
std::shared_ptr<const cIccTransform> For(const std::vector<std::uint8_t>& Icc);

} // namespace mScreenColour
