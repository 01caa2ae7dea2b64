#pragma once

#include <QRect>

// The main window's left pane: the account tree over the competitor URL list.
namespace mainwindow {

// Twips per logical pixel, as the window system counted them for the program's layout.
constexpr int kTwipsPerPixel = 15;
constexpr int kMinLeftPaneTwips = 500;

// The controls of the left pane, in twips relative to the pane.
struct LeftPaneLayout
{
    QRect title;    // lblProjectTitle
    QRect tree;     // tvwAccount
    QRect urlTitle; // lblURLs
    QRect arrow;    // cmdArrow
    QRect urlList;  // lvwURLs
    int urlColumnWidth = 0;
};

// The layout of a pane `paneWidth` wide whose usable height is `height`, with the competitor list
// collapsed or shown. A length below 1 becomes 0.
LeftPaneLayout resizeControl(int paneWidth, int height, bool collapsed);

} // namespace mainwindow
