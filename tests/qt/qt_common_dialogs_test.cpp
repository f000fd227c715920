// Message boxes and common dialogs open with the request's values: each is inspected while it
// is open, then closed the way a person would.

#include "qt_test_support.h"

#include "platform/afx/common_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontInfo>
#include <QHeaderView>
#include <QScreen>
#include <QTreeView>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace platform;

// ---- [SECTION] message boxes

TEST(MessageBoxTest, IconCaptionAndPlainTextAsRequestedWithOneOkButton)
{
    // A row varies the icon bits alone. MB_OK is added where the request is filled in, so the
    // one-button check applies to all three icons.
    struct Case {
        int line;
        UINT flags;
        QMessageBox::Icon icon;
    };
    const std::vector<Case> cases = {
        {__LINE__, MB_ICONINFORMATION, QMessageBox::Information},
        {__LINE__, MB_ICONWARNING, QMessageBox::Warning},
        {__LINE__, MB_ICONERROR, QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.icon);
        MessageBoxRequest request;
        // The text holds a line break, a tag and percent signs together, so reading it as rich
        // text or passing it through a printf-style format would change it and fail the
        // comparisons below.
        request.text = "Item selected\nItem Name: <b>bold</b>\nAssociated data: %s & 100%";
        request.caption = "OstrelDemo";
        request.flags = c.flags | MB_OK;
        // The expectations sit in a callback, which would be skipped in silence if no box opened.
        // This flag turns that case into a failure.
        bool inspected = false;
        // The callback has to be registered before MessageBox is called, because that call does
        // not return until the box has been closed from inside the callback.
        qt_test::WhenModal<QMessageBox>([&](QMessageBox* box) {
            inspected = true;
            EXPECT_EQ(box->icon(), c.icon);
            EXPECT_EQ(box->windowTitle(), QStringLiteral("OstrelDemo"));
            EXPECT_EQ(box->text(), QString::fromStdString(request.text));
            // Left to Qt's automatic detection, the <b> tag would make the text count as rich
            // text, and the tag would vanish from the display.
            EXPECT_EQ(box->textFormat(), Qt::PlainText);
            // What a screen reader and a person see is the text as typed, markup and all.
            QStringList labels;
            for (QLabel* label : box->findChildren<QLabel*>())
                labels.append(label->text());
            EXPECT_TRUE(labels.contains(QString::fromStdString(request.text)));
            const QList<QAbstractButton*> buttons = box->buttons();
            // The size is asserted before front() is used, since front() on an empty list is
            // undefined.
            ASSERT_EQ(buttons.size(), 1);
            EXPECT_EQ(box->standardButton(buttons.front()), QMessageBox::Ok);
            QTest::mouseClick(buttons.front(), Qt::LeftButton);
        });
        EXPECT_EQ(qt_test::Host().MessageBox(request), IDOK);
        EXPECT_TRUE(inspected);
    }
}

// MB_OK is zero, so a request with the icon flag alone still asks for one OK button. With no
// Cancel button to stand for Escape, the box must answer IDOK rather than IDCANCEL.
TEST(MessageBoxTest, EscapeClosesAnOkBoxWithOk)
{
    MessageBoxRequest request;
    request.text = "This Item has no function associated with";
    request.caption = "OstrelDemo";
    request.flags = MB_ICONWARNING;
    qt_test::WhenModal<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
    EXPECT_EQ(qt_test::Host().MessageBox(request), IDOK);
}

// ---- [SECTION] file dialog

// The request the program's Load... command makes.
FileDialogRequest LoadRequest()
{
    // The initial name is a pattern, not a file: it selects the filter with the same pattern and
    // must not end up as a proposed name. The filters are pairs of display name and pattern.
    FileDialogRequest request;
    request.open = true;
    request.defaultExtension = "dat";
    request.initialName = "*.dat";
    request.flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    request.filters = {{"Data Config File (*.dat)", "*.dat"}, {"All Files (*.*)", "*.*"}};
    request.structSize = 88;
    return request;
}

// Gives each test a fresh temporary directory holding one file, menu.dat. The directory and
// whatever a test adds to it go away with the fixture, so tests that count entries do not see each
// other's files.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so the tests can take the
        // directory and menu.dat for granted.
        ASSERT_TRUE(m_dir.isValid());
        QFile file(m_dir.filePath("menu.dat"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("ITEM Open\r\n");
    }
    QTemporaryDir m_dir;
};

TEST_F(FileDialogTest, FiltersSuffixAndThePatternAsInitialNameComeFromTheRequest)
{
    FileDialogRequest request = LoadRequest();
    const QString existing = QDir(m_dir.path()).absoluteFilePath("menu.dat");
    qt_test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        // "*.*" has to turn into "*" on the way to Qt: taken literally as a wildcard it requires a
        // dot, and a file called README would be missing under "All Files".
        EXPECT_EQ(dialog->nameFilters(), (QStringList{"Data Config File (*.dat)", "All Files (*)"}));
        EXPECT_EQ(dialog->selectedNameFilter(), QStringLiteral("Data Config File (*.dat)"));
        EXPECT_EQ(dialog->defaultSuffix(), QStringLiteral("dat"));
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
        // The pattern is not offered as a file name.
        for (const QString& selected : dialog->selectedFiles())
            EXPECT_FALSE(selected.endsWith(QStringLiteral("*.dat")));
        // The directory is changed after the opening state has been checked, so the checks above
        // see what the request alone produced.
        dialog->setDirectory(m_dir.path());
        qt_test::TypeFileName(dialog, existing);
    });
    // The request is both input and output: the host returns true on acceptance and writes the
    // accepted path into chosenPath.
    ASSERT_TRUE(qt_test::Host().FileDialog(request));
    EXPECT_EQ(request.chosenPath, existing.toStdString());
}

TEST_F(FileDialogTest, OpenModeRefusesAFileThatDoesNotExist)
{
    FileDialogRequest request = LoadRequest();
    // Both values are recorded inside the callback and checked after FileDialog returns, when the
    // dialog itself can no longer be asked.
    bool stayedOpen = false;
    QString warning;
    qt_test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        dialog->setDirectory(m_dir.path());
        // Qt says so in a box of its own, over the file dialog.
        qt_test::WhenModal<QMessageBox>([&](QMessageBox* box) {
            warning = box->text();
            box->accept();
        });
        // Typing the name sets off Qt's warning box, which is modal, so the callback that
        // dismisses it is registered beforehand. After the box is accepted, control comes back
        // here with the file dialog still open.
        qt_test::TypeFileName(dialog, QDir(m_dir.path()).absoluteFilePath("missing.dat"));
        stayedOpen = dialog->isVisible();
        dialog->reject();
    });
    EXPECT_FALSE(qt_test::Host().FileDialog(request));
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(warning.contains(QStringLiteral("missing.dat"))) << warning.toStdString();
    // A cancelled dialog must leave the path empty, so a caller cannot mistake the refused name
    // for a choice.
    EXPECT_TRUE(request.chosenPath.empty());
}

TEST_F(FileDialogTest, FilterTextsAndInitialPatternsConvert)
{
    // The expected list is what Qt is given after conversion, and selected is the entry the
    // initial pattern must pick from it.
    struct Case {
        int line;
        const char* name;
        std::vector<std::pair<std::string, std::string>> filters;
        std::string initialName;
        QStringList expected;
        QString selected;
    };
    // Qt reads patterns from parentheses, separated by spaces. So "Pictures" with "*.bmp;*.ico"
    // becomes "Pictures (*.bmp *.ico)", and a name already showing that list is rewritten, not
    // given a second one. In the second row the initial name "*.txt" matches the second pair,
    // which is selected in place of the first.
    const std::vector<Case> cases = {
        {__LINE__, "*.* means every file", {{"All Files (*.*)", "*.*"}}, "*.*", {"All Files (*)"}, "All Files (*)"},
        {__LINE__, "several patterns, name without them",
         {{"Pictures", "*.bmp;*.ico"}, {"Text (*.txt)", "*.txt"}}, "*.txt",
         {"Pictures (*.bmp *.ico)", "Text (*.txt)"}, "Text (*.txt)"},
        {__LINE__, "name that shows the ;-list", {{"Pictures (*.bmp;*.ico)", "*.bmp;*.ico"}}, "",
         {"Pictures (*.bmp *.ico)"}, "Pictures (*.bmp *.ico)"},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.name);
        FileDialogRequest request;
        request.filters = c.filters;
        request.initialName = c.initialName;
        // The dialog is rejected once it has been read, which is why FileDialog is expected to
        // return false for each row.
        qt_test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            EXPECT_EQ(dialog->nameFilters(), c.expected);
            EXPECT_EQ(dialog->selectedNameFilter(), c.selected);
            dialog->reject();
        });
        EXPECT_FALSE(qt_test::Host().FileDialog(request));
    }
}

// The framework parses the filter and the host shows exactly the pairs it found.
TEST_F(FileDialogTest, TheFilterShownIsTheOneTheFrameworkRead)
{
    // The filter is one string of names and patterns parted by "|". It goes through CFileDialog
    // here, so parsing and conversion are tested together.
    struct Case {
        int line;
        const char* filter;
        const char* initialName;
        std::string shown; // empty: Qt's own default, as for a dialog given no filter
        std::string selected;
    };
    // In the first row the initial "*.*" selects the second pair. "|*.txt||" has an empty name, so
    // the pattern serves as the name. In the last row "Lonely" has no pattern after it and the
    // string ends without "||": the pair before it is kept and the lone name dropped.
    const std::vector<Case> cases = {
        {__LINE__, "Data (*.dat)|*.dat|Any|*.*||", "*.*", "Data (*.dat) | Any (*)", "Any (*)"},
        {__LINE__, "A||B|*.b||", "", "", ""},                       // "||" ends the list at once
        {__LINE__, "A|*.a|*.b||", "", "A (*.a) | *.b (*.b)", "A (*.a)"}, // a pattern that names itself
        {__LINE__, "|*.txt||", "", "*.txt (*.txt)", "*.txt (*.txt)"},
        {__LINE__, "A|*.a|Lonely", "", "A (*.a)", "A (*.a)"},
    };
    // Joining the list into one string lets a row state its expectation as a single literal and
    // makes a mismatch readable in the failure output.
    const auto joined = [](const QStringList& list) { return list.join(QStringLiteral(" | ")).toStdString(); };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.filter);
        std::string shown;
        std::string selected;
        qt_test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            shown = joined(dialog->nameFilters());
            selected = dialog->selectedNameFilter().toStdString();
            dialog->reject();
        });
        CFileDialog dialog(TRUE, nullptr, c.initialName, OFN_HIDEREADONLY, c.filter);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        // For a filter that yields no pairs, the expected text is Qt's own default. It is read
        // from a second dialog created without a filter instead of being written down, so the test
        // does not depend on Qt's wording.
        if (c.shown.empty()) {
            CFileDialog plain(TRUE);
            std::string plainShown;
            qt_test::WhenModal<QFileDialog>([&](QFileDialog* d) {
                plainShown = joined(d->nameFilters());
                d->reject();
            });
            plain.DoModal();
            EXPECT_EQ(shown, plainShown);
        } else {
            EXPECT_EQ(shown, c.shown);
            EXPECT_EQ(selected, c.selected);
        }
    }
}

TEST_F(FileDialogTest, TheListingsColumnsReadWholeSideBySide)
{
    // A size in bytes and a date with the widest digits, as this system writes them.
    QFile small(m_dir.filePath("small.dat"));
    // setFileTime needs an open file. The time is set after the resize, because changing the size
    // would update the modification time again.
    ASSERT_TRUE(small.open(QIODevice::WriteOnly));
    ASSERT_TRUE(small.resize(651));
    ASSERT_TRUE(small.setFileTime(QDateTime(QDate(2000, 12, 28), QTime(23, 58, 48)), QFileDevice::FileModificationTime));
    small.close();
    QFile large(m_dir.filePath("large.dat"));
    ASSERT_TRUE(large.open(QIODevice::WriteOnly));
    // 1023 MiB is the last whole number of MiB before the unit changes to GiB, which gives the
    // size column four digits before the decimal point. resize sets the length without the test
    // having to write the data.
    ASSERT_TRUE(large.resize(Q_INT64_C(1023) * 1024 * 1024));
    large.close();

    FileDialogRequest request = LoadRequest();
    qt_test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        // The name belongs to the tree inside Qt's own widget dialog. A native platform dialog
        // would have no such child, so the assertion also shows which kind is in use.
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(tree, nullptr);
        const QAbstractItemView* view = tree; // where the measure is public
        auto* model = qobject_cast<QFileSystemModel*>(tree->model());
        ASSERT_NE(model, nullptr);
        // Read by a thread of Qt's; the dialog's own handling of the folder comes first.
        bool loaded = false;
        // Connected before setDirectory, because the signal for this folder could otherwise arrive
        // before anyone listens.
        QObject::connect(model, &QFileSystemModel::directoryLoaded, dialog, [&] { loaded = true; });
        dialog->setViewMode(QFileDialog::Detail);
        dialog->setDirectory(m_dir.path());
        // Three rows are menu.dat from SetUp plus small.dat and large.dat. Measuring before they
        // are all there would give widths for a partly filled listing.
        EXPECT_TRUE(qt_test::WaitFor([&] { return loaded && model->rowCount(tree->rootIndex()) == 3; }));
        QHeaderView* header = tree->header();
        ASSERT_GE(header->count(), 4);
        // Adds up the four columns checked below: name, size, type and modification date.
        auto total = [&] {
            int sum = 0;
            for (int column = 0; column < 4; ++column)
                sum += header->sectionSize(column);
            return sum;
        };
        // A window's new size reaches its widgets through the window system.
        qt_test::WaitFor([&] { return total() <= tree->viewport()->width(); }, 2000);
        int columns = 0;
        for (int column = 0; column < 4; ++column) {
            SCOPED_TRACE(header->model()->headerData(column, Qt::Horizontal).toString().toStdString());
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << "the heading is cut";
            // The name column is held to its heading alone, as file names have no fixed longest
            // length. Size, type and date must show their widest entry in full.
            if (column > 0) {
                EXPECT_GE(header->sectionSize(column), view->sizeHintForColumn(column)) << "an entry is cut";
            }
            columns += header->sectionSize(column);
        }
        EXPECT_LE(columns, tree->viewport()->width()) << "a column stands past the dialog's edge";
        // Widening to fit the columns has a limit: the frame may not become wider than the usable
        // part of the screen.
        EXPECT_LE(dialog->frameGeometry().width(), dialog->screen()->availableGeometry().width());
        // Widened after it was placed, it is still whole on the screen, its buttons reachable.
        EXPECT_TRUE(dialog->screen()->availableGeometry().contains(dialog->frameGeometry()))
            << "the dialog stands at " << dialog->frameGeometry().x() << "," << dialog->frameGeometry().y() << " "
            << dialog->frameGeometry().width() << "x" << dialog->frameGeometry().height();
        dialog->reject();
    });
    EXPECT_FALSE(qt_test::Host().FileDialog(request));
}

// ---- [SECTION] colour dialog

TEST(ColorDialogTest, InitialAndCustomColoursFromTheRequest)
{
    ColorDialogRequest request;
    // Three different channel values make a swap of red and blue visible.
    request.initial = RGB(10, 120, 230);
    request.flags = CC_RGBINIT | CC_FULLOPEN;
    // Each slot gets its own colour, so a shifted or reordered palette shows. Slot 1 is (15, 245,
    // 7) and slot 15 is (225, 105, 7), all within 0 to 255.
    for (std::size_t i = 0; i < request.customColors.size(); ++i)
        request.customColors[i] = RGB(static_cast<int>(i) * 15, 255 - static_cast<int>(i) * 10, 7);
    qt_test::WhenModal<QColorDialog>([&](QColorDialog* dialog) {
        EXPECT_EQ(dialog->currentColor(), QColor(10, 120, 230));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(QColorDialog::customColor(i), QColor(i * 15, 255 - i * 10, 7)) << i;
        // The colour accepted differs from the initial one, so chosen cannot pass by merely
        // repeating the input.
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    ASSERT_TRUE(qt_test::Host().ColorDialog(request));
    EXPECT_EQ(request.chosen, RGB(1, 2, 3));
}

TEST(ColorDialogTest, WithoutRgbInitItStartsFromBlackAndCancelReportsFalse)
{
    ColorDialogRequest request;
    // A colour other than black is supplied on purpose. Without CC_RGBINIT it must be ignored, and
    // the dialog opens on black.
    request.initial = RGB(200, 100, 50);
    request.flags = CC_FULLOPEN;
    qt_test::WhenModal<QColorDialog>([](QColorDialog* dialog) {
        EXPECT_EQ(dialog->currentColor(), QColor(0, 0, 0));
        dialog->reject();
    });
    EXPECT_FALSE(qt_test::Host().ColorDialog(request));
}

// ---- [SECTION] font dialog

TEST(FontDialogTest, TimesNewRomanTwelvePointsWithEffects)
{
    FontDialogRequest request;
    request.faceName = "Times New Roman";
    // A negative height is a character height in pixels. At 96 dots per inch 16 pixels are 16 * 72
    // / 96 = 12 points, in agreement with pointSize.
    request.height = -16;
    request.pointSize = 12;
    request.flags = CF_SCREENFONTS | CF_EFFECTS;
    // The face as fontconfig substitutes it (Liberation Serif on our machines).
    const QString substitute = QFontInfo(QFont(QStringLiteral("Times New Roman"))).family();
    qt_test::WhenModal<QFontDialog>([&](QFontDialog* dialog) {
        EXPECT_EQ(dialog->currentFont().family(), substitute);
        EXPECT_EQ(dialog->currentFont().pointSize(), 12);
        QStringList effects;
        // Qt's dialog may hold check boxes that are hidden. isVisibleTo leaves those out without
        // depending on whether the dialog itself is on the screen yet.
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->isVisibleTo(dialog))
                effects.append(box->text());
        EXPECT_EQ(effects.size(), 2) << effects.join(", ").toStdString(); // strike-out, underline
        dialog->accept();
    });
    ASSERT_TRUE(qt_test::Host().FontDialog(request));
    // The host reports the face actually in use, not the requested name, so the result equals the
    // substitute.
    EXPECT_EQ(request.chosenFace, substitute.toStdString());
    EXPECT_EQ(request.chosenPointSize, 12);
}

TEST(FontDialogTest, HeightAloneGivesThePointSizeAndNoEffectsHidesThem)
{
    FontDialogRequest request;
    request.faceName = "Times New Roman";
    // The point size is left unset, so it has to be derived from the height. At 96 dots per inch
    // this gives -(12 * 96 / 72) = -16, and converting back gives 12. Using the host's own
    // resolution keeps the expectation valid on other screens.
    request.height = -(12 * qt_test::Host().DeviceCaps(LOGPIXELSY) / 72);
    request.flags = CF_SCREENFONTS;
    qt_test::WhenModal<QFontDialog>([&](QFontDialog* dialog) {
        EXPECT_EQ(dialog->currentFont().pointSize(), 12);
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            EXPECT_FALSE(box->isVisibleTo(dialog)) << box->text().toStdString();
        dialog->reject();
    });
    EXPECT_FALSE(qt_test::Host().FontDialog(request));
}

// ---- [SECTION] print dialog

TEST(PrintDialogTest, SelectionFlagOpensWithTheSelectionRangeChosen)
{
    struct Case {
        int line;
        DWORD flags;
        bool selectionOffered;
        QAbstractPrintDialog::PrintRange range;
    };
    // The second row names no range, and "all pages" is the zero value of the range flags, so
    // AllPages is expected. With PD_NOSELECTION the selection choice must not be offered at all.
    const std::vector<Case> cases = {
        {__LINE__, PD_USEDEVMODECOPIES | PD_SELECTION, true, QAbstractPrintDialog::Selection},
        {__LINE__, PD_USEDEVMODECOPIES | PD_NOSELECTION, false, QAbstractPrintDialog::AllPages},
    };
    for (const Case& c : cases) {
        const ::testing::ScopedTrace trace(__FILE__, c.line, c.flags);
        PrintDialogRequest request;
        request.flags = c.flags;
        qt_test::WhenModal<QPrintDialog>([&](QPrintDialog* dialog) {
            EXPECT_EQ(dialog->testOption(QAbstractPrintDialog::PrintSelection), c.selectionOffered);
            EXPECT_EQ(dialog->printRange(), c.range);
            // Rejecting keeps the test from printing anything, and the host must then return
            // false.
            dialog->reject();
        });
        EXPECT_FALSE(qt_test::Host().PrintDialog(request));
    }
}

} // namespace
