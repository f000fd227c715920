#include "platform/qt/group_box_p.h"

#include <QImage>
#include <QPaintEvent>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QStylePainter>

#include <algorithm>
#include <iterator>
#include <optional>

namespace platform::qt {

namespace {

// How Fusion draws a group box's frame in Qt 6.4: this image over the box below the title's
// line, its 6-pixel rim kept and the rest stretched (qfusionstyle.cpp, PE_FrameGroupBox).
const QLatin1String kFrameImage(":/qt-project.org/styles/commonstyle/images/fusion_groupbox.png");
constexpr int kFrameRim = 6;
constexpr int kSpaceAboveFrame = 3;
// The raster engine shares a blend of 96 rows or more out among its threads and waits.
constexpr int kBandRows = 95;

// The image from Qt's pixmap cache under a key of its own: loading it by its name, as Fusion
// does, asks for the file's date, and so for the time zone, at every paint.
QPixmap FrameImage()
{
    static const QString key = QStringLiteral("ostrel-group-box-frame");
    QPixmap image;
    if (!QPixmapCache::find(key, &image) && image.load(kFrameImage))
        QPixmapCache::insert(key, image);
    return image;
}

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

// The centre's colour when `box` may paint its frame itself (see GroupBox::PaintsOwnFrame).
std::optional<QColor> HostFrameColour(const QGroupBox& box, const QPixmap& image)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 4, 0) && QT_VERSION < QT_VERSION_CHECK(6, 5, 0)
    if (box.isCheckable() || box.isFlat() || image.devicePixelRatio() != 1.0)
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

// The cell in `column` and `row` (0 to 2) of the nine that `inner` cuts `outer` into.
QRect Cell(const QRect& outer, const QRect& inner, int column, int row)
{
    const int xs[] = {outer.left(), inner.left(), inner.right() + 1, outer.right() + 1};
    const int ys[] = {outer.top(), inner.top(), inner.bottom() + 1, outer.bottom() + 1};
    return QRect(QPoint(xs[column], ys[row]), QPoint(xs[column + 1] - 1, ys[row + 1] - 1));
}

} // namespace

bool GroupBox::PaintsOwnFrame() const
{
    if (!HostFrameColour(*this, FrameImage()))
        return false;
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    return !FrameRect(*this, option).marginsRemoved(QMargins(kFrameRim, kFrameRim, kFrameRim, kFrameRim)).isEmpty();
}

void GroupBox::paintEvent(QPaintEvent* event)
{
    const QPixmap image = FrameImage();
    const std::optional<QColor> centreColour = HostFrameColour(*this, image);
    QStyleOptionGroupBox option;
    initStyleOption(&option);
    const QMargins rim(kFrameRim, kFrameRim, kFrameRim, kFrameRim);
    const QRect frame = centreColour ? FrameRect(*this, option) : QRect();
    const QRect centre = frame.marginsRemoved(rim);
    // Qt paints the rest: other styles and boxes, and frames whose rims meet, which its
    // stretching turns inside out.
    if (!centreColour || centre.isEmpty()) {
        QGroupBox::paintEvent(event);
        return;
    }
    // Each cell of the image as qDrawBorderPixmap draws it: a fragment centred on its place in
    // the frame, scaled from its size in the image to its size there.
    const QRect imageCentre = image.rect().marginsRemoved(rim);
    const auto cell = [&](int column, int row) {
        const QRect place = Cell(frame, centre, column, row);
        const QRect source = Cell(image.rect(), imageCentre, column, row);
        return QPainter::PixmapFragment::create(QPointF(place.left() + 0.5 * place.width(), place.top() + 0.5 * place.height()),
                                                QRectF(source), qreal(place.width()) / source.width(),
                                                qreal(place.height()) / source.height());
    };
    const QPainter::PixmapFragment rims[] = {cell(0, 0), cell(1, 0), cell(2, 0), cell(0, 2), cell(1, 2), cell(2, 2)};
    const QPainter::PixmapFragment sides[] = {cell(0, 1), cell(2, 1)};
    QStylePainter painter(this);
    painter.save();
    painter.drawPixmapFragments(rims, int(std::size(rims)), image);
    for (int top = centre.top(); top <= centre.bottom(); top += kBandRows) {
        const QRect band(frame.left(), top, frame.width(), std::min(kBandRows, centre.bottom() + 1 - top));
        if (!band.intersects(event->rect()))
            continue;
        painter.setClipRect(band);
        painter.drawPixmapFragments(sides, int(std::size(sides)), image);
        painter.fillRect(band & centre, *centreColour);
    }
    painter.restore();
    // The title and everything else as the style draws them.
    option.subControls &= ~QStyle::SC_GroupBoxFrame;
    painter.drawComplexControl(QStyle::CC_GroupBox, option);
}

} // namespace platform::qt
