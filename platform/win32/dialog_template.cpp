#include "platform/win32/dialog_template_p.h"

#include "platform/win32/win32_api.h"

namespace platform::win32 {

namespace {

// The predefined window classes, by atom, as templates name them.
constexpr std::uint16_t kButtonClass = 0x0080;
constexpr std::uint16_t kStaticClass = 0x0082;
constexpr DWORD BS_TYPEMASK = 0x0000000F;
constexpr DWORD SS_TYPEMASK = 0x0000001F;

struct ControlClass {
    std::uint16_t atom;
    DWORD typeMask; // the style bits that say which kind of control of the class it is
    DWORD type;
};

ControlClass ClassOf(ControlKind kind)
{
    switch (kind) {
    case ControlKind::PushButton: return {kButtonClass, BS_TYPEMASK, BS_PUSHBUTTON};
    case ControlKind::DefPushButton: return {kButtonClass, BS_TYPEMASK, BS_DEFPUSHBUTTON};
    case ControlKind::GroupBox: return {kButtonClass, BS_TYPEMASK, BS_GROUPBOX};
    case ControlKind::Icon: return {kStaticClass, SS_TYPEMASK, SS_ICON};
    case ControlKind::StaticText: break;
    }
    // Left, centred or right: the text's own style says.
    return {kStaticClass, 0, SS_LEFT};
}

class Words {
public:
    void Word(std::uint16_t w) { m_words.push_back(w); }
    void Short(int v) { Word(static_cast<std::uint16_t>(static_cast<std::int16_t>(v))); }
    void Dword(DWORD d)
    {
        Word(static_cast<std::uint16_t>(d & 0xFFFF));
        Word(static_cast<std::uint16_t>(d >> 16));
    }
    void Text(const std::string& bytes)
    {
        for (char16_t c : api::Widen(bytes))
            Word(static_cast<std::uint16_t>(c));
        Word(0);
    }
    // Each control's part starts on a 32-bit boundary.
    void AlignToDword()
    {
        if (m_words.size() % 2 != 0)
            Word(0);
    }
    std::vector<std::uint16_t> Take() { return std::move(m_words); }

private:
    std::vector<std::uint16_t> m_words;
};

} // namespace

std::vector<std::uint16_t> DialogTemplateWords(const DialogTemplate& dialogTemplate)
{
    Words out;
    DWORD style = dialogTemplate.style;
    if (!dialogTemplate.fontFace.empty())
        style |= DS_SETFONT;
    else
        style &= ~DS_SETFONT;
    out.Dword(style);
    out.Dword(0); // extended style
    out.Word(static_cast<std::uint16_t>(dialogTemplate.controls.size()));
    out.Short(dialogTemplate.x);
    out.Short(dialogTemplate.y);
    out.Short(dialogTemplate.cx);
    out.Short(dialogTemplate.cy);
    out.Word(0); // no menu
    out.Word(0); // the standard dialog class
    out.Text(dialogTemplate.caption);
    if (style & DS_SETFONT) {
        out.Word(static_cast<std::uint16_t>(dialogTemplate.fontPoints));
        out.Text(dialogTemplate.fontFace);
    }
    for (const DialogControl& control : dialogTemplate.controls) {
        const ControlClass kind = ClassOf(control.kind);
        out.AlignToDword();
        out.Dword((control.style & ~kind.typeMask) | kind.type | WS_CHILD | WS_VISIBLE);
        out.Dword(0); // extended style
        out.Short(control.x);
        out.Short(control.y);
        out.Short(control.cx);
        out.Short(control.cy);
        out.Word(static_cast<std::uint16_t>(control.id)); // IDC_STATIC (-1) as 0xFFFF
        out.Word(0xFFFF);
        out.Word(kind.atom);
        out.Text(control.kind == ControlKind::Icon ? std::string() : control.text);
        out.Word(0); // no creation data
    }
    return out.Take();
}

} // namespace platform::win32
