#include "LeftPaneLayout.h"

#include <cmath>

namespace mainwindow {

namespace {

int clampLength(double x)
{
    const long v = std::lround(x);
    return v >= 1 ? int(v) : 0;
}

} // namespace

LeftPaneLayout resizeControl(int paneWidth, int height, bool collapsed)
{
    constexpr int kCaptionHeight = 255;
    constexpr int kArrowSize = 255;
    constexpr int kTreeTop = 300;
    LeftPaneLayout l;
    l.title = QRect(0, 0, clampLength(paneWidth - 25), kCaptionHeight);
    const int arrowLeft = clampLength(paneWidth - kArrowSize - 25);
    const int urlTop = collapsed ? height - kCaptionHeight : int(std::lround(2.0 * height / 3));
    l.urlTitle = QRect(0, urlTop, clampLength(arrowLeft - 20), kCaptionHeight);
    l.arrow = QRect(arrowLeft, urlTop, kArrowSize, kArrowSize);
    l.tree = QRect(0, kTreeTop, l.title.width(), clampLength(urlTop - kCaptionHeight - 110));
    const int listTop = urlTop + kCaptionHeight + 20;
    const int listHeight = height - listTop - 100;
    l.urlList = QRect(0, listTop, l.tree.width(), listHeight > 0 ? listHeight : 0);
    l.urlColumnWidth = clampLength(l.urlList.width() - 350);
    return l;
}

} // namespace mainwindow
