// What ostrel-check writes for a text is what the program shows for it on Qt: Qt's JSON reader
// takes the checker's JSON for any bytes, and every name, comment, function and path it reads
// there is the Qt host's own text for those bytes.

#include "menu/config_menu.h"
#include "menu/menu_node.h"
#include "menu/tree_dump.h"
#include "platform/qt/convert_p.h"
#include "tests/support/scratch_dir.h"
#include "tools/check/check.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using namespace std::string_literals;
using platform::qt::FromBytes;

// The JSON nodes against the loaded tree, entry for entry.
void ExpectShownAsOnQt(const QJsonArray& nodes, const CMenuBranch& branch)
{
    // Equal sizes are what make one index valid for both lists below. In a nested call a failure
    // leaves that branch only, and the caller goes on with its next node.
    ASSERT_EQ(nodes.size(), static_cast<qsizetype>(branch.m_children.size()));
    for (qsizetype i = 0; i < nodes.size(); ++i) {
        const CMenuNode& node = *branch.m_children[static_cast<std::size_t>(i)];
        const QJsonObject json = nodes[i].toObject();
        SCOPED_TRACE(QuoteForDump(node.m_strName));
        if (json["kind"] == "separator")
            continue;
        EXPECT_EQ(json["name"].toString(), FromBytes(node.m_strName));
        // A branch is compared by its name and then by its children; comment and function are
        // checked for items alone.
        if (const auto* pBranch = dynamic_cast<const CMenuBranch*>(&node)) {
            ExpectShownAsOnQt(json["children"].toArray(), *pBranch);
            continue;
        }
        EXPECT_EQ(json["comment"].toString(), FromBytes(node.m_strComment));
        EXPECT_EQ(json["function"].toString(), FromBytes(node.m_strFunction));
    }
}

TEST(ShownText, TheCheckersJsonReadsAsTheQtHostShowsEachText)
{
    // The s suffix keeps the bytes after the embedded NUL, where a plain literal would be cut
    // short. "BOM" is a separate literal because its B is a hex digit and would otherwise be read
    // as part of \xBF.
    const std::string hostile[] = {
        "Caf\xC3\xA9 \xF0\x9F\x8E\x88", "Caf\xE9 \x80 \x93quoted\x94", "holes \x81\x8D\x8F\x90\x9D",
        "\xC3\xA9 and \xE9", "a NUL \0 inside"s, "a bare CR \r inside", "\xFF\xFE", "cut short \xE2\x82",
        "\xC3", "\x1B]0;title\x07 \x7F", "C1 \xC2\x9B in UTF-8", "\x9B in Windows-1252",
        "\xC0\xAF \xED\xA0\x80 \xF4\x90\x80\x80", "\"\\\"", "\xEF\xBB\xBF" "BOM",
    };
    test_support::ScratchDir dir;
    std::string strFile;
    for (const std::string& strBytes : hostile)
        strFile += "ITEM " + strBytes + "\r\nCOMMENT " + strBytes + "\r\nFUNCTION " + strBytes +
                   "\r\nBEGIN_BRANCH\r\nBRANCH_NAME " + strBytes + "\r\nSEPARATOR\r\nEND_BRANCH\r\n";
    // The file name holds \xE9 bytes that are not valid UTF-8, which puts the reported path to the
    // same test as the texts.
    const std::string strPath = dir.Write("r\xE9sum\xE9.dat", strFile);

    CConfigMenu menu;
    const ostrel::check::FileReport report = ostrel::check::CheckFile(strPath, menu);
    ASSERT_TRUE(report.readable);
    // Each text gives two top-level nodes, an item and a branch: 15 texts, 30 nodes.
    ASSERT_EQ(menu.GetRoot().m_children.size(), 2 * std::size(hostile));
    // The report and the tree come from the same CheckFile() call, so the JSON is compared with
    // the very tree it was written from.
    const std::string strJson = ostrel::check::FormatJsonReport(report, menu);

    QJsonParseError error;
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray(strJson.data(), static_cast<qsizetype>(strJson.size())), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << " at " << error.offset;
    const QJsonObject file = document.object();
    EXPECT_EQ(file["path"].toString(), FromBytes(strPath));
    ExpectShownAsOnQt(file["tree"].toArray(), menu.GetRoot());
}

} // namespace
