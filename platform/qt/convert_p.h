#pragma once
// Private to the Qt host: conversions between the platform layer's data and Qt's.

#include "platform/images.h"
#include "platform/win_types.h"

#include <QFont>
#include <QIcon>
#include <QImage>
#include <QString>

#include <string>

namespace platform::qt {

// The program's byte strings as the program shows them (common/program_text.h): UTF-8 when
// they are valid UTF-8, otherwise Windows-1252.
QString FromBytes(const std::string& bytes);
// Back to bytes: UTF-8, the system code page here.
std::string ToBytes(const QString& text);

// A copy of the decoded picture; a null image for a null or inconsistent one.
QImage ToQImage(const Image* image);

// Whether a picture's pixels of kBitmapKeyColour (platform/images.h) stay or show what is
// behind them.
enum class KeyColour { Kept, Transparent };

// Adds a picture to the icon, with its companion for twice the pixels (when given; the platform
// keeps only one of that size) as the pixmap Qt takes on screens of two device pixels a point, so that it is never
// scaled up there. Pictures smaller than `cell` pixels each way are centred in a transparent
// cell of that size (twice that for the companion), the size the icon will be asked for. A null
// or inconsistent picture adds nothing.
void AddPictures(QIcon& icon, const Image* image, const Image* doubled, KeyColour key, int cell = 0);
// The bitmap as a menu entry's icon, in the cell of the style's small icons, its key colour
// transparent; made once per bitmap while the application lives: every entry that shows it
// shares one QIcon (the same cacheKey), so Qt keeps one pixmap of it. Null for a bad handle or
// picture.
QIcon BitmapIcon(HBITMAP bitmap);
// The icon's pictures; null for a bad handle.
QIcon IconPictures(HICON icon);

// The font a dialog template names, mapped to what this system has: the Windows sans-serif
// dialog faces become the generic sans-serif family, other faces go to fontconfig as named.
QFont DialogFont(const std::string& face, int points);
// A font face as the system resolves it ("Times New Roman" -> its metric-compatible substitute).
QString ResolvedFamily(const QString& face);

// Windows static-text prefix handling: "&&" shows one "&", a single "&" marks the next
// character as the mnemonic and is not shown.
QString StripPrefix(const QString& text);

QColor ToQColor(COLORREF color);
COLORREF ToColorRef(const QColor& color);

} // namespace platform::qt
