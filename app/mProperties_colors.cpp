// The "Colors used" figure, kept apart: it is cDIBDither's colour count, which arrives with
// the colour reductions.
#include "app/mProperties.h"

std::string mProperties::ColorsUsedText(const cDocument&) {
    return "not counted yet";
}
