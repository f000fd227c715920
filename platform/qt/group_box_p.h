#pragma once
// Private to the Qt host: the group box of a dialog template.

#include <QGroupBox>

namespace platform::qt {

// A QGroupBox that paints exactly the pixels Qt's does, only cheaper where it can. Under Qt 6.4's
// Fusion style the frame is an image whose middle is stretched over the whole box, and the
// raster engine hands every blend of 96 rows or more to its thread pool and waits for it: for a
// dialog's group box the scaling and the hand-over took a third of the time from DoModal to the
// first paint. Where PaintsOwnFrame says so, the box draws the image's rim as Qt does, in bands
// of fewer rows, fills its one-coloured centre and leaves the title to the style; everywhere
// else Qt paints it all.
class GroupBox final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

    // Whether the box paints its frame itself at its present size: the Fusion style of the Qt
    // version this was checked against, a box neither checkable nor flat, a frame image whose
    // centre is one colour, and a frame larger than the image's rims.
    bool PaintsOwnFrame() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace platform::qt
