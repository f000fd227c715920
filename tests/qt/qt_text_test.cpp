// The program's byte strings as the Qt host shows them: valid UTF-8 as UTF-8, any other string
// byte by byte as Windows-1252 — the very characters ostrel-check prints for them.

#include "qt_test_support.h"

#include "platform/qt/convert_p.h"

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace std::string_literals;
using platform::qt::FromBytes;

TEST(HostText, BytesShowAsUtf8WhenTheyAreUtf8AndAsWindows1252Otherwise)
{
    const struct {
        int line;
        std::string bytes;
        QString shown;
    } rows[] = {
        {__LINE__, "", QString()},
        {__LINE__, "&Load...\tCtrl+L", QStringLiteral("&Load...\tCtrl+L")},
        {__LINE__, "a\0b"s, QStringLiteral(u"a\uFFFDb")},
        {__LINE__, "Caf\xE9\0"s, QStringLiteral(u"Caf\u00E9\uFFFD")},
        {__LINE__, "Caf\xC3\xA9", QStringLiteral(u"Caf\u00E9")},
        {__LINE__, "\xF0\x9F\x8E\x88", QString::fromUcs4(U"\U0001F388", 1)},
        {__LINE__, "Caf\xE9 \x80", QStringLiteral(u"Caf\u00E9 \u20AC")},
        {__LINE__, "\x81\x8D\x8F\x90\x9D", QStringLiteral(u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD")},
        // Qt's own decoder would drop it; the checker prints it
        {__LINE__, "\xEF\xBB\xBF" "BOM", QStringLiteral(u"\uFEFFBOM")},
        // where a validator that only looks at the bit patterns would take the bytes for UTF-8
        {__LINE__, "\xC0\xAF", QStringLiteral(u"\u00C0\u00AF")},
        {__LINE__, "\xED\xA0\x80", QStringLiteral(u"\u00ED\u00A0\u20AC")},
        {__LINE__, "\xF4\x90\x80\x80", QStringLiteral(u"\u00F4\uFFFD\u20AC\u20AC")},
        {__LINE__, "ok \xC3", QStringLiteral(u"ok \u00C3")},
    };
    for (const auto& row : rows) {
        const ::testing::ScopedTrace trace(__FILE__, row.line, row.bytes);
        EXPECT_EQ(FromBytes(row.bytes), row.shown);
    }
}

} // namespace
