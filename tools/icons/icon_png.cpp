// ostrel-icon-png: the program's icon as the PNG files a Linux desktop looks for, made at build
// time from res/ostrel.ico through our own decoder, so they always show that icon.
//   ostrel-icon-png ICON.ico OUT.png SIZE [OUT.png SIZE]...

#include "platform/images.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <numeric>
#include <optional>
#include <string>
#include <vector>

namespace {

int Fail(const std::string& strMessage)
{
    std::fprintf(stderr, "ostrel-icon-png: %s\n", strMessage.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4 || argc % 2 != 0)
        return Fail("usage: ostrel-icon-png ICON.ico OUT.png SIZE [OUT.png SIZE]...");
    std::ifstream in(argv[1], std::ios::binary);
    if (!in)
        return Fail(std::string(argv[1]) + ": cannot be read");
    const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::optional<platform::Image> icon = platform::DecodeIconFile(bytes);
    if (!icon || icon->width < 1 || icon->height < 1)
        return Fail(std::string(argv[1]) + ": not an icon we can read");

    QImage image(icon->width, icon->height, QImage::Format_ARGB32);
    for (int y = 0; y < icon->height; ++y)
        for (int x = 0; x < icon->width; ++x)
            image.setPixel(x, y, icon->pixels[static_cast<std::size_t>(y * icon->width + x)]);

    for (int i = 2; i + 1 < argc; i += 2) {
        const int nSize = std::atoi(argv[i + 1]);
        if (nSize < 1 || nSize > 1024)
            return Fail(std::string("not a size: ") + argv[i + 1]);
        // Area sampling: enlarged by a whole factor with hard edges first, so a size that is no
        // multiple of the drawing's blends only the pixels it splits, not the whole picture.
        const int nWhole = nSize / std::gcd(nSize, icon->width);
        const QImage sharp = image.scaled(icon->width * nWhole, icon->height * nWhole);
        const QImage scaled =
            sharp.width() == nSize ? sharp : sharp.scaled(nSize, nSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (!scaled.save(QString::fromLocal8Bit(argv[i]), "PNG"))
            return Fail(std::string("cannot write ") + argv[i]);
    }
    return 0;
}
