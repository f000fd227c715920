#pragma once
// Private to the Qt host: the group box of a dialog template.

#include <QGroupBox>

namespace platform::qt {

// A QGroupBox that paints exactly the pixels Qt's does, only cheaper where it can: under Qt 6.4's
// Fusion style the frame is an image stretched over the whole box, and the raster engine hands
// any fill of 96 rows or more to its thread pool and waits for it. For a dialog's group box the
// stretching and the hand-over took a third of the time from DoModal to the first paint. Where
// FramePaintedByHost says so, the box paints the frame itself: the image's rim through Qt in
// bands of fewer rows, its one-coloured centre as a fill; everywhere else Qt paints it all.
class GroupBox final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Whether `box`, painted as a GroupBox, paints its frame itself: the Fusion style of the Qt
// version this was checked against, a box neither checkable nor flat, and a frame image whose
// centre is one colour.
bool FramePaintedByHost(const QGroupBox& box);

} // namespace platform::qt
