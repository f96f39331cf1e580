/*
 * Chooses between the picture's own size and the size GetBestFitInfo reports, then centres it or
 * leaves it at the corner.
 */
#include "app/mPrintLayout.h"

mPrintLayout::Placement mPrintLayout::Place(const cDIB& Image, int PageWidth, int PageHeight,
                                            bool Center, bool FitToPage) {
    Placement p;
    int bfx = 0, bfy = 0, bfW = 0, bfH = 0;
    Image.GetBestFitInfo(PageWidth, PageHeight, bfx, bfy, bfW, bfH, true);
    // A best fit smaller than the picture means the page can't hold it: 6000 x 3000 on 4800 x
    // 6600.
    p.OneToOne = !FitToPage && bfW >= Image.Width() && bfH >= Image.Height();
    if (p.OneToOne) {
        p.Width = Image.Width();
        p.Height = Image.Height();
        if (Center) {
            p.x = (PageWidth - Image.Width()) / 2;
            p.y = (PageHeight - Image.Height()) / 2;
        }
    } else {
        p.Width = bfW;
        p.Height = bfH;
        if (Center) {
            p.x = bfx;
            p.y = bfy;
        }
    }
    return p;
}
