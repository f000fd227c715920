// The program's resource script, as data.

#include "res/ostrel_resources.h"

#include "res/resource.h"

#include <array>
#include <span>

namespace ostrel::embedded {
// Defined by the sources generated from the image files (res/CMakeLists.txt).
extern const std::span<const unsigned char> ball_green_bmp, ball_orange_bmp, ball_red_bmp, ostrel_ico, about_ico;
// Pictures drawn for twice the pixels; Storage lists each under its plain picture's id plus
// kDoubleSize.
extern const std::span<const unsigned char> ball_green_2x_bmp, ball_orange_2x_bmp, ball_red_2x_bmp, ostrel_2x_ico,
    about_2x_ico;
} // namespace ostrel::embedded

namespace ostrel {

namespace {

using platform::ControlKind;
using platform::DialogControl;
using platform::DialogTemplate;
using platform::ImageResource;
using platform::MenuTemplate;
using platform::MenuTemplateItem;
using platform::ResourceSet;
using platform::StringResource;

// The offset comes from the platform layer, so both sides agree on how a doubled picture is
// numbered. A sum must miss the plain ids of its own kind: with an offset of 1, the green ball's
// companion would be 101, which is the orange ball.
constexpr int kDoubleSize = platform::kDoubleSizeOffset;
// Control() adds no style bits of its own, so the tab stop has to be spelled out here. The OK
// button is the only control in either dialog that has one.
constexpr DWORD kDefPushButton = BS_DEFPUSHBUTTON | WS_TABSTOP;
constexpr DWORD kGroupBox = BS_GROUPBOX;
constexpr DWORD kStatic = SS_LEFT;
constexpr DWORD kIcon = SS_ICON;

// Fills the fields that every control needs; the rest keep their defaults, and AboutBox() sets
// iconId afterwards. Positions and sizes are in dialog units, so they scale with the dialog's
// font.
DialogControl Control(ControlKind kind, int id, const char* text, int x, int y, int cx, int cy, DWORD style)
{
    DialogControl c;
    c.kind = kind;
    c.id = id;
    c.text = text;
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.style = style;
    return c;
}

// ---- [SECTION] dialogs

DialogTemplate AboutBox()
{
    DialogTemplate d;
    d.id = IDD_ABOUTBOX;
    d.caption = "About OstrelDemo";
    d.x = 0;
    d.y = 0;
    d.cx = 229;
    d.cy = 87;
    // DS_SETFONT belongs with fontFace and fontPoints below: in a Win32 template, the font counts
    // only when this bit is set.
    d.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_SETFONT;
    d.fontFace = "MS Sans Serif";
    d.fontPoints = 8;
    d.controls.push_back(Control(ControlKind::DefPushButton, IDOK, "OK", 172, 7, 50, 14, kDefPushButton));
    DialogControl icon = Control(ControlKind::Icon, IDC_STATIC, "", 9, 13, 21, 20, kIcon);
    // The picture is named by iconId, not by the text. It must be set before push_back, which
    // stores a copy.
    icon.iconId = IDI_ABOUT;
    d.controls.push_back(icon);
    d.controls.push_back(Control(ControlKind::StaticText, IDC_STATIC, "Ostrel - version 2.0", 38, 8, 132, 8, kStatic));
    d.controls.push_back(Control(ControlKind::StaticText, IDC_STATIC,
                                 "Builds menus at run time from\n"
                                 "menu configuration files (.dat):\n"
                                 "items, separators and branches.\n"
                                 "\n"
                                 "Component and demo written by\n"
                                 "the OstrelDemo developers.",
                                 38, 21, 132, 51, kStatic));
    return d;
}

DialogTemplate MainDialog()
{
    DialogTemplate d;
    d.id = IDD_MAIN_DIALOG;
    d.caption = "OstrelDemo";
    d.x = 0;
    d.y = 0;
    d.cx = 294;
    d.cy = 134;
    // WS_SYSMENU gives the dialog its system menu, and without it there is no place for the about
    // entry. There is no minimize or maximize box, so those system menu entries are grayed.
    d.style = DS_MODALFRAME | DS_SETFONT | WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU;
    d.fontFace = "MS Sans Serif";
    d.fontPoints = 8;
    // Must be the id of a template in Storage::menus.
    d.menuId = IDR_MAINMENU;
    // All the texts share IDC_STATIC (-1), so none of them can be told apart by id. One that has
    // to change at run time needs an id of its own.
    d.controls = {
        Control(ControlKind::DefPushButton, IDOK, "OK", 236, 7, 50, 14, kDefPushButton),
        Control(ControlKind::GroupBox, IDC_STATIC, "Infos", 13, 10, 215, 110, kGroupBox),
        Control(ControlKind::StaticText, IDC_STATIC, "This demo demonstrates the use of Ostrel object.", 18,
                25, 200, 13, kStatic),
        Control(ControlKind::StaticText, IDC_STATIC,
                "Click on Options->Load... to open a menu configuration file.", 18, 38, 196, 12, kStatic),
        Control(ControlKind::StaticText, IDC_STATIC, "Then your Ostrel will be loaded in the menu bar.", 18,
                51, 198, 11, kStatic),
        Control(ControlKind::StaticText, IDC_STATIC,
                "Depending on your selection you will have different function calls.", 18, 65, 200, 18,
                kStatic),
        Control(ControlKind::StaticText, IDC_STATIC,
                "You can also use right-click menu to see that it can be load into a popup menu as well.",
                17, 84, 200, 23, kStatic),
    };
    return d;
}

// ---- [SECTION] menus

MenuTemplateItem Item(const char* text, UINT command)
{
    MenuTemplateItem item;
    item.text = text;
    item.command = command;
    item.flags = MF_STRING;
    return item;
}

// A popup opens its children instead of sending a command, so command keeps its default. The
// children are taken by value and moved in, which lets MainMenu() nest the calls as the menu
// nests.
MenuTemplateItem Popup(const char* text, std::vector<MenuTemplateItem> children)
{
    MenuTemplateItem item;
    item.text = text;
    item.flags = MF_POPUP;
    item.children = std::move(children);
    return item;
}

MenuTemplate MainMenu()
{
    MenuTemplate m;
    m.id = IDR_MAINMENU;
    m.items = {Popup("&Menu", {Item("&Load...", ID_MENU_LOAD), Item("&Remove", ID_MENU_REMOVE),
                               Item("&About...", ID_APP_ABOUT)})};
    return m;
}

MenuTemplate ItemsMenu()
{
    MenuTemplate m;
    m.id = IDR_ITEMS_MENU;
    // "Dummy" only holds the popup's place until the loaded items replace it.
    m.items = {Popup("Ostrel", {Item("Dummy", ID_DUMMY)})};
    return m;
}

// ---- [SECTION] the set

struct Storage {
    // The array sizes are written out, so a new entry needs a higher count: too many initialisers
    // do not compile, while a count set too high leaves a default-made entry at the end.
    std::array<DialogTemplate, 2> dialogs{AboutBox(), MainDialog()};
    std::array<MenuTemplate, 2> menus{MainMenu(), ItemsMenu()};
    // Ids need to be unique only within one kind: 101 is both IDS_ABOUTBOX here and
    // IDB_BALL_ORANGE among the bitmaps. The about text also decides whether the system menu gets
    // its entry, since an empty or missing string leaves it out.
    std::array<StringResource, 2> strings{
        StringResource{IDS_ABOUTBOX, "&About OstrelDemo..."},
        StringResource{IDS_DEFAULT_CONFIG_PATH, "C:\\"},
    };
    // Each picture, then its companion drawn for twice the pixels.
    std::array<ImageResource, 6> bitmaps{
        ImageResource{IDB_BALL_GREEN, embedded::ball_green_bmp},
        ImageResource{IDB_BALL_ORANGE, embedded::ball_orange_bmp},
        ImageResource{IDB_BALL_RED, embedded::ball_red_bmp},
        ImageResource{IDB_BALL_GREEN + kDoubleSize, embedded::ball_green_2x_bmp},
        ImageResource{IDB_BALL_ORANGE + kDoubleSize, embedded::ball_orange_2x_bmp},
        ImageResource{IDB_BALL_RED + kDoubleSize, embedded::ball_red_2x_bmp},
    };
    std::array<ImageResource, 4> icons{
        ImageResource{IDI_ABOUT, embedded::about_ico},
        ImageResource{IDR_MAINFRAME, embedded::ostrel_ico},
        ImageResource{IDI_ABOUT + kDoubleSize, embedded::about_2x_ico},
        ImageResource{IDR_MAINFRAME + kDoubleSize, embedded::ostrel_2x_ico},
    };
    // Must stay the last member: members are initialised in the order of their declaration, and
    // the set is made from the five arrays above.
    ResourceSet set{dialogs, menus, strings, bitmaps, icons};
};

} // namespace

// Each call returns the same object. Should two threads make the first call together, the language
// lets one build the storage while the other waits.
const ResourceSet& Resources()
{
    // Built on first use and never destroyed, so no static of another file depends on the
    // order of initialisation or of destruction at exit.
    static const Storage* storage = new Storage();
    return storage->set;
}

} // namespace ostrel
