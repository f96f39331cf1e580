// Rank and noise-removal filters: Dilate and Erode over a five-pixel cross, the despeckle
// passes and the salt-and-pepper repair. None takes a parameter it could refuse.
#include "filters/cDIBFilter.h"

#include "filters/mDespeckle.h"
#include "filters/mSaltAndPepper.h"

bool cDIBFilter::Despeckle(cDIB& DIB) {
    if (!DIB.hDIB()) return false;
    mDespeckle::Run(DIB, false, [this](int p) { RaiseProgress(p); });
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::DespeckleMore(cDIB& DIB) {
    if (!DIB.hDIB()) return false;
    mDespeckle::Run(DIB, true, [this](int p) { RaiseProgress(p); });
    RaiseProgressEnd();
    return true;
}

bool cDIBFilter::SaltAndPepperRemoval(cDIB& DIB, int Threshold) {
    if (!DIB.hDIB()) return false;
    if (!mSaltAndPepper::Run(DIB, Threshold, [this](int p) { RaiseProgress(p); })) return false;
    RaiseProgressEnd();
    return true;
}
