#include "platform/qt/convert_p.h"

#include "common/program_text.h"
#include "platform/bitmaps.h"
#include "platform/icons.h"

#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QStringDecoder>
#include <QStyle>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

namespace platform::qt {

// ---- [SECTION] text

QString FromBytes(const std::string& bytes)
{
    const std::string shown = ostrel::ShownAsUtf8(bytes);
    // A leading U+FEFF is kept as well, so that the host shows every character the checker prints.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return utf8(QByteArrayView(shown.data(), static_cast<qsizetype>(shown.size())));
}

std::string ToBytes(const QString& text) { return text.toStdString(); }

// ---- [SECTION] pictures

QImage ToQImage(const Image* image)
{
    if (!image || image->width <= 0 || image->height <= 0)
        return {};
    const auto count = static_cast<std::size_t>(image->width) * static_cast<std::size_t>(image->height);
    if (image->pixels.size() < count)
        return {};
    // 0xAARRGGBB words are exactly Format_ARGB32's pixels; copy so the image owns its data.
    QImage view(reinterpret_cast<const uchar*>(image->pixels.data()), image->width, image->height,
                image->width * 4, QImage::Format_ARGB32);
    return view.copy();
}

namespace {

struct SharedIcon {
    const Image* image = nullptr; // what the handle stood for when the icon was made
    QIcon icon;
};

// Handle values are not handed out again, but a dead handle's entry is useless: the map is
// swept of them when it grows, and emptied with the application, before its pixmaps would
// outlive it.
std::unordered_map<std::uintptr_t, SharedIcon>& SharedIcons()
{
    static std::unordered_map<std::uintptr_t, SharedIcon> icons;
    return icons;
}

bool g_sharedIconsRegistered = false;

void DropSharedIcons()
{
    SharedIcons().clear();
    g_sharedIconsRegistered = false;
}

constexpr std::size_t kSweepAbove = 64;

} // namespace

QIcon BitmapIcon(HBITMAP bitmap)
{
    const Image* image = platform::ReadBitmap(bitmap);
    if (!image)
        return {};
    auto& icons = SharedIcons();
    const auto key = reinterpret_cast<std::uintptr_t>(bitmap);
    if (auto it = icons.find(key); it != icons.end() && it->second.image == image)
        return it->second.icon;
    QIcon icon;
    AddPictures(icon, image, platform::ReadDoubleSizeBitmap(bitmap), KeyColour::Transparent,
                QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize));
    if (icon.isNull())
        return {};
    if (icons.size() >= kSweepAbove)
        std::erase_if(icons, [](const auto& item) {
            return platform::ReadBitmap(reinterpret_cast<HBITMAP>(item.first)) != item.second.image;
        });
    if (!g_sharedIconsRegistered) {
        qAddPostRoutine(DropSharedIcons);
        g_sharedIconsRegistered = true;
    }
    icons.insert_or_assign(key, SharedIcon{image, icon});
    return icon;
}

QIcon IconPictures(HICON icon)
{
    QIcon pictures;
    AddPictures(pictures, platform::ReadIcon(icon), platform::ReadDoubleSizeIcon(icon), KeyColour::Kept);
    return pictures;
}

void AddPictures(QIcon& icon, const Image* image, const Image* doubled, KeyColour key, int cell)
{
    QImage picture = ToQImage(image);
    if (picture.isNull())
        return;
    QImage twice = ToQImage(doubled);
    if (key == KeyColour::Transparent) {
        for (QImage* p : {&picture, &twice})
            for (int y = 0; y < p->height(); ++y) {
                auto* row = reinterpret_cast<QRgb*>(p->scanLine(y));
                std::replace(row, row + p->width(), kBitmapKeyColour, QRgb(0));
            }
    }
    // Qt takes a pixmap smaller than the size asked for as one made for a lower ratio and
    // scales it up; centred in a cell of the asked size, each picture is drawn pixel for pixel.
    auto padded = [](const QImage& p, int side) {
        if (p.isNull() || (p.width() >= side && p.height() >= side))
            return p;
        QImage out(std::max(side, p.width()), std::max(side, p.height()), QImage::Format_ARGB32);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        painter.drawImage((out.width() - p.width()) / 2, (out.height() - p.height()) / 2, p);
        return out;
    };
    icon.addPixmap(QPixmap::fromImage(padded(picture, cell)));
    if (!twice.isNull()) {
        twice = padded(twice, 2 * cell);
        twice.setDevicePixelRatio(2.0);
        icon.addPixmap(QPixmap::fromImage(twice));
    }
}

// ---- [SECTION] fonts

QFont DialogFont(const std::string& face, int points)
{
    struct Alias {
        const char* windowsFace;
        const char* family;
        QFont::StyleHint hint;
    };
    // The faces Windows dialogs name for their system look; left to fontconfig, some of them
    // come out as bitmap fonts or whatever happens to be installed.
    static constexpr Alias kAliases[] = {
        {"MS Sans Serif", "Sans Serif", QFont::SansSerif},
        {"MS Shell Dlg", "Sans Serif", QFont::SansSerif},
        {"MS Shell Dlg 2", "Sans Serif", QFont::SansSerif},
        {"Microsoft Sans Serif", "Sans Serif", QFont::SansSerif},
        {"Helv", "Sans Serif", QFont::SansSerif},
        {"System", "Sans Serif", QFont::SansSerif},
        {"MS Serif", "Serif", QFont::Serif},
        {"Tms Rmn", "Serif", QFont::Serif},
        {"Courier", "Monospace", QFont::Monospace},
        {"Fixedsys", "Monospace", QFont::Monospace},
        {"Terminal", "Monospace", QFont::Monospace},
    };
    QString family = FromBytes(face);
    QFont::StyleHint hint = QFont::AnyStyle;
    if (family.isEmpty()) {
        family = QStringLiteral("Sans Serif");
        hint = QFont::SansSerif;
    }
    for (const Alias& alias : kAliases) {
        if (family.compare(QLatin1String(alias.windowsFace), Qt::CaseInsensitive) == 0) {
            family = QLatin1String(alias.family);
            hint = alias.hint;
            break;
        }
    }
    QFont font(family);
    font.setStyleHint(hint);
    font.setPointSize(points > 0 ? points : 8);
    return font;
}

QString ResolvedFamily(const QString& face)
{
    if (face.isEmpty())
        return face;
    return QFontInfo(QFont(face)).family();
}

QString StripPrefix(const QString& text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&') {
                out.append(u'&');
                ++i;
            }
            continue;
        }
        out.append(text[i]);
    }
    return out;
}

// ---- [SECTION] colours

QColor ToQColor(COLORREF color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

COLORREF ToColorRef(const QColor& color)
{
    QColor rgb = color.toRgb();
    return RGB(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace platform::qt
