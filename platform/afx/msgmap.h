#pragma once
// Message tables without macros. A class lists its handlers in a function-local static array of
// entries made by the templates below, and returns it from GetMessageMap, linked to its base
// class's table:
//
//   const MessageMap* CMyDlg::GetMessageMap() const
//   {
//       static const MessageMapEntry entries[] = {
//           OnCommandEntry<&CMyDlg::OnLoad>(ID_LOAD),
//           OnCommandRangeEntry<&CMyDlg::OnItem>(FIRST_ITEM, FIRST_ITEM + g_span),
//           OnPaintEntry<&CMyDlg::OnPaint>(),
//       };
//       static const MessageMap map{CDialog::GetMessageMap(), entries};
//       return &map;
//   }
//
// The array is built the first time it is asked for, so a bound may come from a global.

#include "platform/afx/geometry.h"
#include "platform/win_types.h"

#include <span>
#include <type_traits>

class CCmdTarget;

struct MessageMapEntry {
    UINT message = 0;
    // For WM_COMMAND, the commands it takes (inclusive); ignored for other messages.
    UINT firstId = 0;
    UINT lastId = 0;
    LRESULT (*call)(CCmdTarget* target, WPARAM wParam, LPARAM lParam) = nullptr;

    // A command matches by the low word of wParam when the high word says "menu" (0) or
    // "accelerator" (1); control notifications with other codes do not match.
    constexpr bool Matches(UINT msg, WPARAM wParam) const
    {
        if (msg != message)
            return false;
        if (msg != WM_COMMAND)
            return true;
        const UINT code = HIWORD(wParam);
        const UINT id = LOWORD(wParam);
        return code <= 1 && id >= firstId && id <= lastId;
    }
};

// A class's table: its own entries, searched first to last, then its base class's table.
struct MessageMap {
    const MessageMap* base = nullptr;
    std::span<const MessageMapEntry> entries;
};

namespace afx_detail {

template <class>
struct MemberOf;
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...)> {
    using Class = C;
};
template <class C, class R, class... A>
struct MemberOf<R (C::*)(A...) const> {
    using Class = C;
};

template <auto F>
using ClassOf = typename MemberOf<decltype(F)>::Class;

template <auto F>
ClassOf<F>* Self(CCmdTarget* target)
{
    static_assert(std::is_base_of_v<CCmdTarget, ClassOf<F>>,
                  "a message handler must be a member of a class derived from CCmdTarget");
    return static_cast<ClassOf<F>*>(target);
}

} // namespace afx_detail

// WM_COMMAND `id` -> void F().
template <auto F>
constexpr MessageMapEntry OnCommandEntry(UINT id)
{
    return {WM_COMMAND, id, id, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {
                (afx_detail::Self<F>(t)->*F)();
                return 0;
            }};
}

// WM_COMMAND `first` through `last` -> void F(UINT command).
template <auto F>
constexpr MessageMapEntry OnCommandRangeEntry(UINT first, UINT last)
{
    return {WM_COMMAND, first, last, [](CCmdTarget* t, WPARAM w, LPARAM) -> LRESULT {
                (afx_detail::Self<F>(t)->*F)(static_cast<UINT>(LOWORD(w)));
                return 0;
            }};
}

// WM_SYSCOMMAND -> void F(UINT nID, LPARAM lParam).
template <auto F>
constexpr MessageMapEntry OnSysCommandEntry()
{
    return {WM_SYSCOMMAND, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {
                (afx_detail::Self<F>(t)->*F)(static_cast<UINT>(w), l);
                return 0;
            }};
}

// WM_PAINT -> void F().
template <auto F>
constexpr MessageMapEntry OnPaintEntry()
{
    return {WM_PAINT, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {
                (afx_detail::Self<F>(t)->*F)();
                return 0;
            }};
}

// WM_QUERYDRAGICON -> HCURSOR F(); the cursor is the message's result.
template <auto F>
constexpr MessageMapEntry OnQueryDragIconEntry()
{
    return {WM_QUERYDRAGICON, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {
                return reinterpret_cast<LRESULT>((afx_detail::Self<F>(t)->*F)());
            }};
}

// WM_CLOSE -> void F().
template <auto F>
constexpr MessageMapEntry OnCloseEntry()
{
    return {WM_CLOSE, 0, 0, [](CCmdTarget* t, WPARAM, LPARAM) -> LRESULT {
                (afx_detail::Self<F>(t)->*F)();
                return 0;
            }};
}

// WM_RBUTTONDOWN -> void F(UINT nFlags, CPoint point), the point in client coordinates.
template <auto F>
constexpr MessageMapEntry OnRButtonDownEntry()
{
    return {WM_RBUTTONDOWN, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {
                (afx_detail::Self<F>(t)->*F)(static_cast<UINT>(w), CPoint(l));
                return 0;
            }};
}

// WM_CONTEXTMENU -> void F(HWND window, CPoint point): the window the request came from and the
// point in screen coordinates, or (-1, -1) when it came from the keyboard.
template <auto F>
constexpr MessageMapEntry OnContextMenuEntry()
{
    return {WM_CONTEXTMENU, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {
                (afx_detail::Self<F>(t)->*F)(reinterpret_cast<HWND>(w), CPoint(l));
                return 0;
            }};
}

// Any message -> LRESULT F(WPARAM, LPARAM); the handler's result is the message's.
template <auto F>
constexpr MessageMapEntry OnMessageEntry(UINT message)
{
    return {message, 0, 0, [](CCmdTarget* t, WPARAM w, LPARAM l) -> LRESULT {
                return (afx_detail::Self<F>(t)->*F)(w, l);
            }};
}
