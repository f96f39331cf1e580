// The "Colors used" figure: cDIBDither's colour count of the image (exact up to 32767
// distinct red and blue pairs, a lower bound beyond).
#include "app/mProperties.h"

std::string mProperties::ColorsUsedText(const cDocument& Doc) {
    return std::to_string(cDIBDither::CountColors(Doc.DIB));
}
