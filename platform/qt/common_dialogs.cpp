#include "platform/qt/common_dialogs_p.h"

#include "platform/qt/convert_p.h"
#include "platform/qt/qt_workarounds_p.h"
#include "platform/window.h"

#include <QColorDialog>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextLayout>
#include <QTreeView>

#include <algorithm>
#include <utility>

namespace platform::qt {

namespace {

// ---- [SECTION] file filters

// Windows patterns are ';'-separated, Qt's space-separated; "*.*" means every file there,
// while here it would ask for a dot.
QString QtPatterns(const QString& patterns)
{
    // Empty pieces and stray blanks are dropped, so "*.dat; *.*;" becomes "*.dat *".
    QStringList out;
    for (QString pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        pattern = pattern.trimmed();
        if (pattern.isEmpty())
            continue;
        out.append(pattern == u"*.*" ? QStringLiteral("*") : pattern);
    }
    return out.join(u' ');
}

// Makes one Qt filter, which ends in its patterns in parentheses. "Text" with "*.txt;*.log" gives
// "Text (*.txt *.log)"; "All files (*.*)" with "*.*" gives "All files (*)" rather than a second
// pair of parentheses.
QString NameFilter(const QString& name, const QString& rawPatterns)
{
    const QString patterns = QtPatterns(rawPatterns);
    // Qt takes a filter's patterns from its last parentheses; a name that already shows them,
    // as "Data Config File (*.dat)" does, keeps its wording with Qt's spelling inside.
    for (const QString& shown : {rawPatterns, patterns}) {
        // The name may show the patterns in either spelling, so both are tried. Empty patterns are
        // passed over, or a name ending in "()" would count as showing them.
        const QString tail = u'(' + shown + u')';
        if (!shown.isEmpty() && name.endsWith(tail))
            return name.left(name.size() - tail.size()) + u'(' + patterns + u')';
    }
    return name + QStringLiteral(" (") + patterns + u')';
}

// Tells a pattern from a file name when RunFileDialog looks at the initial name.
bool HasWildcard(const QString& name) { return name.contains(u'*') || name.contains(u'?'); }

// ---- [SECTION] message boxes

int ResultOf(QMessageBox::StandardButton button)
{
    switch (button) {
    case QMessageBox::Ok: return IDOK;
    case QMessageBox::Cancel: return IDCANCEL;
    case QMessageBox::Abort: return IDABORT;
    case QMessageBox::Retry: return IDRETRY;
    case QMessageBox::Ignore: return IDIGNORE;
    case QMessageBox::Yes: return IDYES;
    case QMessageBox::No: return IDNO;
    default: return IDCANCEL;
    }
}

QMessageBox::Icon IconOf(UINT flags)
{
    // The icon values are codes within the mask, not separate bits: MB_ICONWARNING (0x30) contains
    // the bits of both MB_ICONERROR (0x10) and MB_ICONQUESTION (0x20). Hence the comparison of the
    // whole masked value.
    switch (flags & MB_ICONMASK) {
    case MB_ICONERROR: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

// The order is the Windows order and matters: RunMessageBox uses a position in this list as the
// default button's index. The list is never empty, which its calls to front() rely on.
QList<QMessageBox::StandardButton> ButtonsOf(UINT flags)
{
    switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL: return {QMessageBox::Ok, QMessageBox::Cancel};
    case MB_ABORTRETRYIGNORE: return {QMessageBox::Abort, QMessageBox::Retry, QMessageBox::Ignore};
    case MB_YESNOCANCEL: return {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
    case MB_YESNO: return {QMessageBox::Yes, QMessageBox::No};
    case MB_RETRYCANCEL: return {QMessageBox::Retry, QMessageBox::Cancel};
    default: return {QMessageBox::Ok};
    }
}

// ---- [SECTION] message boxes that stay on the screen

// Lines' worth of room for the title bar, the buttons and the margins; and, when the text is
// cut, for the details that show it whole.
constexpr int kLinesAroundMessage = 10;
constexpr int kLinesOfDetails = 9;

QRect AvailableFor(const QWidget* parent)
{
    const QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

// Moved as little as it takes to stand whole on its screen; a window's pos() is its frame's corner.
void KeepOnScreen(QWidget& window)
{
    const QRect available = AvailableFor(&window);
    const QSize outer = window.frameGeometry().size();
    QPoint at = window.pos();
    at.setX(std::clamp(at.x(), available.left(), std::max(available.left(), available.right() + 1 - outer.width())));
    at.setY(std::clamp(at.y(), available.top(), std::max(available.top(), available.bottom() + 1 - outer.height())));
    if (at != window.pos())
        window.move(at);
}

// A window placed by its size before it grew stays centred where it was, and on its screen.
void GrownAboutItsCentre(QWidget& window, QSize grown)
{
    window.move(window.pos() - QPoint(grown.width() / 2, grown.height() / 2));
    KeepOnScreen(window);
}

QString TrimmedRight(QString text)
{
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

struct FittedText {
    QString shown;
    bool cut = false;
};

// The text in lines no wider than `width`, broken at words and within a word too long for a
// line; beyond `maxLines` the last line ends with an ellipsis. Unchanged when it fits as it is.
FittedText FitText(const QString& text, const QFont& font, int width, int maxLines)
{
    const QFontMetrics metrics(font);
    const QString ellipsis(QChar(0x2026));
    QStringList lines;
    bool brokenInAWord = false;
    const QStringList paragraphs = text.split(u'\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        const QString& paragraph = paragraphs[p];
        if (paragraph.isEmpty()) {
            const bool last = lines.size() + 1 == maxLines && p + 1 < paragraphs.size();
            lines.append(last ? ellipsis : QString());
            if (last)
                return {lines.join(u'\n'), true};
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            const qsizetype end = line.textStart() + line.textLength();
            const bool more = end < paragraph.size() || p + 1 < paragraphs.size();
            if (lines.size() + 1 == maxLines && more) {
                const QString rest = TrimmedRight(paragraph.mid(line.textStart()));
                lines.append(metrics.horizontalAdvance(rest + ellipsis) <= width
                                 ? rest + ellipsis
                                 : metrics.elidedText(rest, Qt::ElideRight, width));
                layout.endLayout();
                return {lines.join(u'\n'), true};
            }
            if (end < paragraph.size() && !paragraph[end - 1].isSpace())
                brokenInAWord = true;
            lines.append(TrimmedRight(paragraph.mid(line.textStart(), line.textLength())));
        }
        layout.endLayout();
    }
    return {brokenInAWord ? lines.join(u'\n') : text, false};
}

// Qt sizes a message box as it shows, after the host placed it by the size it had before: the
// box is moved by half its growth, and into the screen. Showing its details it grows again,
// downwards, and is moved up as far as it must.
class ScreenMessageBox final : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        const QSize before = size();
        QMessageBox::showEvent(event);
        GrownAboutItsCentre(*this, size() - before);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QMessageBox::resizeEvent(event);
        if (isVisible())
            KeepOnScreen(*this);
    }
};

} // namespace

// ---- [SECTION] message box

int RunMessageBox(const MessageBoxRequest& request, QWidget* parent)
{
    // Windows titles a box without caption "Error".
    const QString caption = request.caption.empty() ? QStringLiteral("Error") : FromBytes(request.caption);
    ScreenMessageBox box(IconOf(request.flags), caption, QString(), QMessageBox::NoButton, parent);
    box.setTextFormat(Qt::PlainText);
    // Within the screen: the text in lines that fit, cut where there are too many, the whole
    // of it then in the details, where it scrolls and can be selected.
    const QString text = FromBytes(request.text);
    const QRect available = AvailableFor(parent);
    const int lineHeight = box.fontMetrics().lineSpacing();
    const int width = workarounds::MessageBoxLineWidth(available);
    const int lines = available.height() / lineHeight - kLinesAroundMessage;
    FittedText fitted = FitText(text, box.font(), width, std::max(1, lines));
    if (fitted.cut)
        fitted = FitText(text, box.font(), width, std::max(1, lines - kLinesOfDetails));
    box.setText(fitted.shown);
    if (fitted.cut)
        box.setDetailedText(text);
    const QList<QMessageBox::StandardButton> buttons = ButtonsOf(request.flags);
    for (QMessageBox::StandardButton button : buttons)
        box.addButton(button);
    const auto defaultIndex = static_cast<qsizetype>((request.flags & MB_DEFMASK) >> 8);
    box.setDefaultButton(buttons.value(defaultIndex, buttons.front()));
    if (buttons.contains(QMessageBox::Cancel))
        box.setEscapeButton(QMessageBox::Cancel);
    box.exec();
    // Closed without a button (Escape on a one-button box): that button's answer.
    QAbstractButton* clicked = box.clickedButton();
    if (!clicked)
        return buttons.size() == 1 ? ResultOf(buttons.front()) : IDCANCEL;
    return ResultOf(box.standardButton(clicked));
}

// ---- [SECTION] file dialog

QStringList NameFilters(const FileDialogRequest& request)
{
    // Keeps the request's order. RunFileDialog also searches these strings, and Qt selects a
    // filter by its full text.
    QStringList filters;
    for (const auto& [name, patterns] : request.filters)
        filters.append(NameFilter(FromBytes(name), FromBytes(patterns)));
    return filters;
}

namespace {

// Qt sizes the listing's columns for "128.88 GB" and "10/29/81 02:02PM"; this system's sizes
// and dates ("651 bytes", "24 Dec 2023 22:17:46") come out cut. Each column starts wide enough
// for what it will show and grows to what a folder holds once it is read; the dialog widens to
// show them side by side when it shows, and again if a folder's columns need it.
class ListingWidener final : public QObject {
public:
    // The dialog becomes the parent and deletes this object, so the caller keeps no pointer to it.
    ListingWidener(QFileDialog& dialog, QTreeView& tree) : QObject(&dialog), m_dialog(dialog), m_tree(tree)
    {
        QHeaderView* header = tree.header();
        const QFontMetrics metrics(tree.font());
        // An item view's text margin on either side (QStyle::CT_ItemViewItem).
        const int margin = 2 * (tree.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &tree) + 1);
        const QLocale locale;
        auto widest = [&](std::initializer_list<QString> texts) {
            int width = 0;
            for (const QString& text : texts)
                width = std::max(width, metrics.horizontalAdvance(text) + margin);
            return width;
        };
        // Indexed by column: name, size, type, date; 0 asks for nothing beyond Qt's own width.
        // 1048575 and 1073741823 are one byte short of the next unit, where the number has the
        // most digits, and the sample date has two digits in its day, hour, minute and second.
        const int wanted[] = {
            0,
            widest({locale.formattedDataSize(999), locale.formattedDataSize(Q_INT64_C(1048575)),
                    locale.formattedDataSize(Q_INT64_C(1073741823))}),
            0,
            widest({locale.toString(QDateTime(QDate(2000, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat)}),
        };
        // Takes the largest of three widths, so no column shrinks here. The limit of 4 is the
        // length of the array above.
        for (int column = 0; column < std::min(header->count(), 4); ++column)
            header->resizeSection(column, std::max({header->sectionSize(column), header->sectionSizeHint(column),
                                                    wanted[column]}));
        // With another kind of model the cast gives null, and the columns keep their starting
        // widths.
        if (auto* model = qobject_cast<QFileSystemModel*>(tree.model()))
            connect(model, &QFileSystemModel::directoryLoaded, this, [this] {
                const QAbstractItemView& view = m_tree; // where the measure is public
                // Starts at 1 so that long file names don't drive the width; the other columns
                // grow only when their contents need more than they have.
                for (int column = 1; column < m_tree.header()->count(); ++column)
                    if (m_tree.header()->sectionSize(column) < view.sizeHintForColumn(column))
                        m_tree.resizeColumnToContents(column);
                // Before the dialog is shown there is nothing to do: the Show event leads to the
                // same call.
                if (m_dialog.isVisible())
                    Widen();
            });
        dialog.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Laid out by now, and not yet on the screen.
        if (watched == &m_dialog && event->type() == QEvent::Show)
            Widen();
        // The event is only watched; true would keep it from the dialog.
        return false;
    }

private:
    void Widen()
    {
        QHeaderView* header = m_tree.header();
        int columns = 0;
        for (int column = 0; column < header->count(); ++column)
            columns += header->isSectionHidden(column) ? 0 : header->sectionSize(column);
        // A vertical scroll bar may come with a longer listing.
        const int room = m_tree.width() - 2 * m_tree.frameWidth() -
                         m_tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_tree);
        if (columns <= room)
            return;
        const QScreen* screen = m_dialog.screen();
        const int most = screen ? screen->availableGeometry().width() * 9 / 10 : m_dialog.width() + columns;
        const int wider = std::max(m_dialog.width(), std::min(m_dialog.width() + columns - room, most));
        // Past what the screen allows, the names give way: they end in "..." rather than the dates.
        const int still = columns - room - (wider - m_dialog.width());
        if (still > 0) {
            const int floor = std::max(header->sectionSizeHint(0), 12 * QFontMetrics(m_tree.font()).averageCharWidth());
            header->resizeSection(0, std::max(floor, header->sectionSize(0) - still));
        }
        const QSize before = m_dialog.size();
        m_dialog.resize(wider, m_dialog.height());
        // Placed by its old width, over its owner or on the screen.
        GrownAboutItsCentre(m_dialog, m_dialog.size() - before);
    }

    // Neither is owned: the dialog is this object's parent and the tree is one of its descendants.
    QFileDialog& m_dialog;
    QTreeView& m_tree;
};

} // namespace

bool RunFileDialog(FileDialogRequest& request, QWidget* parent)
{
    QFileDialog dialog(parent, request.open ? QStringLiteral("Open") : QStringLiteral("Save As"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (request.open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    }
    const QStringList filters = NameFilters(request);
    if (!filters.isEmpty())
        dialog.setNameFilters(filters);
    if (!request.defaultExtension.empty())
        dialog.setDefaultSuffix(FromBytes(request.defaultExtension));

    const QString initial = FromBytes(request.initialName);
    if (HasWildcard(initial)) {
        // A pattern as initial name picks the filter it belongs to; it names no file.
        const QString wanted = QtPatterns(initial);
        for (const QString& filter : filters) {
            const qsizetype open = filter.lastIndexOf(u'(');
            const QStringList patterns = filter.mid(open + 1).chopped(1).split(u' ', Qt::SkipEmptyParts);
            if (open >= 0 && patterns.contains(wanted)) {
                dialog.selectNameFilter(filter);
                break;
            }
        }
    } else if (!initial.isEmpty()) {
        dialog.selectFile(initial);
    }
    if (QTreeView* tree = workarounds::FileDialogListing(dialog))
        new ListingWidener(dialog, *tree);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return false;
    request.chosenPath = QFile::encodeName(QFileInfo(chosen.front()).absoluteFilePath()).toStdString();
    return true;
}

// ---- [SECTION] colour dialog

bool RunColorDialog(ColorDialogRequest& request, QWidget* parent)
{
    // Qt keeps custom colours per process, as the program's own array would be kept.
    for (int i = 0; i < static_cast<int>(request.customColors.size()); ++i)
        QColorDialog::setCustomColor(i, ToQColor(request.customColors[static_cast<std::size_t>(i)]));
    // Qt's dialog always shows its full form, so CC_FULLOPEN needs nothing more.
    QColorDialog dialog(parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    // The initial colour counts only with CC_RGBINIT; otherwise the dialog starts at black.
    dialog.setCurrentColor(ToQColor((request.flags & CC_RGBINIT) ? request.initial : RGB(0, 0, 0)));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    request.chosen = ToColorRef(dialog.currentColor());
    // Copied back only after acceptance. Edits made before a cancel don't reach the request, and
    // the next call's loop overwrites Qt's copies of these entries.
    for (int i = 0; i < static_cast<int>(request.customColors.size()); ++i)
        request.customColors[static_cast<std::size_t>(i)] = ToColorRef(QColorDialog::customColor(i));
    return true;
}

// ---- [SECTION] font dialog

bool RunFontDialog(FontDialogRequest& request, QWidget* parent, int pixelsPerInch)
{
    QFont font(ResolvedFamily(FromBytes(request.faceName)));
    int points = request.pointSize;
    if (points <= 0 && request.height != 0 && pixelsPerInch > 0)
        points = MulDiv(request.height < 0 ? -request.height : request.height, 72, pixelsPerInch);
    if (points > 0)
        font.setPointSize(points);
    if (request.weight > 0)
        font.setWeight(static_cast<QFont::Weight>(std::clamp<int>(request.weight, 1, 1000)));
    font.setItalic(request.italic);
    font.setUnderline(request.underline);
    font.setStrikeOut(request.strikeOut);

    QFontDialog dialog(font, parent);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Qt always offers strike-out and underline; without CF_EFFECTS Windows shows neither.
    if (!(request.flags & CF_EFFECTS))
        workarounds::HideFontEffects(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QFont chosen = dialog.selectedFont();
    request.chosenFace = ToBytes(chosen.family());
    request.chosenPointSize = chosen.pointSize();
    return true;
}

// ---- [SECTION] print dialog

bool RunPrintDialog(PrintDialogRequest& request, QWidget* parent)
{
    // Carries the copy count both ways: set here, changed by the print dialog, read back at the
    // end. It must outlive the dialogs, which hold a pointer to it.
    QPrinter printer;
    printer.setCopyCount(std::max(1, request.copies));
    if (request.setupOnly || (request.flags & PD_PRINTSETUP)) {
        QPageSetupDialog setup(&printer, parent);
        return setup.exec() == QDialog::Accepted;
    }

    QPrintDialog dialog(&printer, parent);
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    // The Windows flags forbid and Qt's options permit, hence the negations. Options not named
    // here keep Qt's defaults.
    options.setFlag(QAbstractPrintDialog::PrintSelection, !(request.flags & PD_NOSELECTION));
    options.setFlag(QAbstractPrintDialog::PrintPageRange, !(request.flags & PD_NOPAGENUMS));
    options.setFlag(QAbstractPrintDialog::PrintToFile,
                    !(request.flags & (PD_HIDEPRINTTOFILE | PD_DISABLEPRINTTOFILE)));
    dialog.setOptions(options);
    // Qt requires the lower bound not to exceed the upper, so unset (0) or reversed pairs are left
    // out, here and for the from-to pair.
    if (request.minPage > 0 && request.minPage <= request.maxPage)
        dialog.setMinMax(request.minPage, request.maxPage);
    if (request.fromPage > 0 && request.fromPage <= request.toPage)
        dialog.setFromTo(request.fromPage, request.toPage);
    // PD_ALLPAGES is 0 and can't be tested as a bit, so it is what remains when neither other flag
    // is set. PD_SELECTION wins if both are.
    if (request.flags & PD_SELECTION)
        dialog.setPrintRange(QAbstractPrintDialog::Selection);
    else if (request.flags & PD_PAGENUMS)
        dialog.setPrintRange(QAbstractPrintDialog::PageRange);
    else
        dialog.setPrintRange(QAbstractPrintDialog::AllPages);

    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The result is a single range flag, not the request's flags with one changed.
    switch (dialog.printRange()) {
    case QAbstractPrintDialog::Selection: request.chosenFlags = PD_SELECTION; break;
    case QAbstractPrintDialog::PageRange: request.chosenFlags = PD_PAGENUMS; break;
    case QAbstractPrintDialog::CurrentPage: request.chosenFlags = PD_CURRENTPAGE; break;
    case QAbstractPrintDialog::AllPages: request.chosenFlags = PD_ALLPAGES; break;
    }
    request.fromPage = dialog.fromPage();
    request.toPage = dialog.toPage();
    request.copies = printer.copyCount();
    return true;
}

} // namespace platform::qt
