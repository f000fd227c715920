#pragma once
// CPoint, CSize and CRect: the framework's thin helpers over POINT and RECT.

#include "platform/win_types.h"

using LPPOINT = POINT*;
using LPRECT = RECT*;
using LPCRECT = const RECT*;

struct CSize {
    LONG cx = 0;
    LONG cy = 0;

    constexpr CSize() = default;
    constexpr CSize(int x, int y) : cx(x), cy(y) {}
    friend constexpr bool operator==(const CSize&, const CSize&) = default;
};

struct CPoint : POINT {
    constexpr CPoint() = default;
    constexpr CPoint(int initX, int initY) : POINT{initX, initY} {}
    constexpr CPoint(const POINT& p) : POINT(p) {}
    // A point packed into a mouse message's lParam: signed 16-bit x in the low word, y above.
    constexpr explicit CPoint(LPARAM packed)
        : POINT{static_cast<std::int16_t>(LOWORD(static_cast<std::uintptr_t>(packed))),
                static_cast<std::int16_t>(HIWORD(static_cast<std::uintptr_t>(packed)))}
    {
    }

    constexpr void Offset(int dx, int dy)
    {
        x += dx;
        y += dy;
    }
    friend constexpr bool operator==(const CPoint& a, const CPoint& b)
    {
        return a.x == b.x && a.y == b.y;
    }
    friend constexpr CPoint operator+(CPoint p, CSize s) { return {p.x + s.cx, p.y + s.cy}; }
    friend constexpr CSize operator-(CPoint a, CPoint b) { return {a.x - b.x, a.y - b.y}; }
};

struct CRect : RECT {
    constexpr CRect() = default;
    constexpr CRect(int l, int t, int r, int b) : RECT{l, t, r, b} {}
    constexpr CRect(const RECT& r) : RECT(r) {}
    constexpr CRect(CPoint topLeft, CSize size)
        : RECT{topLeft.x, topLeft.y, topLeft.x + size.cx, topLeft.y + size.cy}
    {
    }

    constexpr int Width() const { return right - left; }
    constexpr int Height() const { return bottom - top; }
    constexpr CSize Size() const { return {Width(), Height()}; }
    constexpr CPoint TopLeft() const { return {left, top}; }
    constexpr CPoint BottomRight() const { return {right, bottom}; }
    constexpr CPoint CenterPoint() const { return {(left + right) / 2, (top + bottom) / 2}; }
    // Empty when it has no area (width or height 0 or negative).
    constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
    // Left and top edges inside, right and bottom outside, as on the original platform.
    constexpr bool PtInRect(POINT p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    constexpr void OffsetRect(int dx, int dy)
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }

    operator LPRECT() { return this; }
    operator LPCRECT() const { return this; }
    friend constexpr bool operator==(const CRect& a, const CRect& b)
    {
        return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
    }
};
