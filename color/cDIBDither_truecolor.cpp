// DitherToTrueColor: the pixels stay; only the progress protocol runs.
#include "image/cDIB.h"
#include "image/cDIBDither.h"

void cDIBDither::DitherToTrueColor(const cDIB& DIB) {
    if (!DIB.hDIB()) return;
    for (int i = 0; i <= DIB.Height(); ++i) RaiseProgress(i);
    RaiseProgressEnd();
}
