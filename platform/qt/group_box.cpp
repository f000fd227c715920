#include "platform/qt/group_box_p.h"

#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>
#include <qdrawutil.h>

#include <algorithm>
#include <optional>

namespace platform::qt {

namespace {

// How Fusion draws a group box's frame in Qt 6.4: this image, stretched by its 6-pixel rim over
// the box below the title's line (qfusionstyle.cpp, PE_FrameGroupBox).
const QLatin1String kFrameImage(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
constexpr int kFrameRim = 6;
constexpr int kSpaceAboveFrame = 3;
// The raster engine shares out a blend of 96 rows or more among its threads.
constexpr int kBandRows = 95;

// The colour a fill of the image's centre takes, when the centre is one colour that a fill
// blends exactly as Qt blends the image's pixels.
std::optional<QColor> CentreColourOf(const QPixmap& image)
{
    // Plain values only: the image itself stays in Qt's pixmap cache, as Fusion keeps it.
    static qint64 s_image = 0;
    static std::optional<QColor> s_colour;
    if (image.isNull())
        return std::nullopt;
    if (image.cacheKey() == s_image)
        return s_colour;
    s_image = image.cacheKey();
    s_colour.reset();
    const QImage pixels = image.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QRect centre = pixels.rect().marginsRemoved(QMargins(kFrameRim, kFrameRim, kFrameRim, kFrameRim));
    if (centre.isEmpty())
        return s_colour;
    const auto pixelAt = [&pixels](int x, int y) { return reinterpret_cast<const QRgb*>(pixels.constScanLine(y))[x]; };
    const QRgb first = pixelAt(centre.left(), centre.top());
    for (int y = centre.top(); y <= centre.bottom(); ++y)
        for (int x = centre.left(); x <= centre.right(); ++x)
            if (pixelAt(x, y) != first)
                return s_colour;
    // The engine premultiplies a fill's colour through 16 bits a channel.
    const QColor colour = QColor::fromRgba(qUnpremultiply(first));
    if (colour.rgba64().premultiplied().toArgb32() == first)
        s_colour = colour;
    return s_colour;
}

// The centre's colour when `box` paints its frame itself (see FramePaintedByHost).
std::optional<QColor> HostFrameColour(const QGroupBox& box, const QPixmap& image)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    if (box.isCheckable() || box.isFlat())
        return std::nullopt;
    // Not a subclass or a proxy either: they may draw the frame otherwise.
    if (qstrcmp(box.style()->metaObject()->className(), "QFusionStyle") != 0)
        return std::nullopt;
    return CentreColourOf(image);
#else
    Q_UNUSED(box);
    Q_UNUSED(image);
    return std::nullopt;
#endif
}

// Where Fusion puts the image: below the title's line, or a little below the top without a title.
QRect FrameRect(const QGroupBox& box, const QStyleOptionGroupBox& option)
{
    QStyle* style = box.style();
    QRect frame = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame, &box);
    int space = kSpaceAboveFrame;
    if (!box.title().isEmpty())
        space += std::max(style->pixelMetric(QStyle::PM_ExclusiveIndicatorHeight), option.fontMetrics.height());
    frame.setTop(frame.top() + space);
    return frame;
}

} // namespace

bool FramePaintedByHost(const QGroupBox& box) { return HostFrameColour(box, QPixmap(kFrameImage)).has_value(); }

void GroupBox::paintEvent(QPaintEvent* event)
{
    const QPixmap image(kFrameImage);
    const std::optional<QColor> centreColour = HostFrameColour(*this, image);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QRect frame = centreColour ? FrameRect(*this, option) : QRect();
    // A box lower than its title's line turns Qt's stretching inside out: Qt paints that itself.
    if (!frame.isValid()) {
        QGroupBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    const QMargins rim(kFrameRim, kFrameRim, kFrameRim, kFrameRim);
    const QRect centre = frame.marginsRemoved(rim);
    const QRect exposed = event->rect();
    // Qt stretches the image over the whole frame; a clip keeps each call to one part of it.
    const auto paintImagePart = [&](const QRect& part) {
        if (!part.intersects(exposed))
            return;
        painter.setClipRect(part);
        qDrawBorderPixmap(&painter, frame, rim, image);
    };
    painter.save();
    if (centre.isEmpty()) {
        // Too small for a centre: the rims meet, and Qt paints it whole, in whole rows.
        for (int top = frame.top(); top <= frame.bottom(); top += kBandRows)
            paintImagePart(QRect(frame.left(), top, frame.width(), std::min(kBandRows, frame.bottom() + 1 - top)));
    } else {
        paintImagePart(QRect(frame.left(), frame.top(), frame.width(), kFrameRim));
        paintImagePart(QRect(frame.left(), centre.bottom() + 1, frame.width(), kFrameRim));
        for (int top = centre.top(); top <= centre.bottom(); top += kBandRows) {
            const int rows = std::min(kBandRows, centre.bottom() + 1 - top);
            paintImagePart(QRect(frame.left(), top, kFrameRim, rows));
            paintImagePart(QRect(centre.right() + 1, top, kFrameRim, rows));
            const QRect filled(centre.left(), top, centre.width(), rows);
            if (filled.intersects(exposed)) {
                painter.setClipRect(filled);
                painter.fillRect(filled, *centreColour);
            }
        }
    }
    painter.restore();
    // The title and everything else as the style draws them.
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

} // namespace platform::qt
