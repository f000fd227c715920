#pragma once
// CString: the framework's small 8-bit string, a thin wrapper over std::string. Texts are bytes
// in the system's code page; nothing here interprets them.

#include "platform/win_types.h"

#include <compare>
#include <string>

using LPCSTR = const char*;
using LPSTR = char*;

class CString {
public:
    CString() = default;
    // A null pointer gives the empty string.
    CString(const char* text) : m_str(text ? text : "") {}
    CString(std::string text) : m_str(std::move(text)) {}

    // Replaces the text with string resource `nID` of the current resources. FALSE, and the
    // empty string, when there is no such string.
    BOOL LoadString(UINT nID);
    BOOL LoadStringA(UINT nID) { return LoadString(nID); }

    BOOL IsEmpty() const { return m_str.empty() ? TRUE : FALSE; }
    int GetLength() const { return static_cast<int>(m_str.size()); }
    void Empty() { m_str.clear(); }
    // The byte at `nIndex`, or 0 outside the string.
    char GetAt(int nIndex) const;
    const char* GetString() const { return m_str.c_str(); }

    // Valid until the string next changes.
    operator const char*() const { return m_str.c_str(); }
    operator const std::string&() const { return m_str; }
    const std::string& str() const { return m_str; }

    CString& operator+=(const CString& other)
    {
        m_str += other.m_str;
        return *this;
    }
    CString& operator+=(const char* text)
    {
        if (text)
            m_str += text;
        return *this;
    }
    CString& operator+=(char c)
    {
        m_str += c;
        return *this;
    }
    friend CString operator+(CString a, const CString& b) { return a += b; }
    friend CString operator+(CString a, const char* b) { return a += b; }
    friend CString operator+(const char* a, const CString& b) { return CString(a) += b; }

    // Byte-wise comparison; a null pointer compares as the empty string.
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.m_str == (b ? b : ""); }
    friend std::strong_ordering operator<=>(const CString& a, const CString& b)
    {
        return a.m_str.compare(b.m_str) <=> 0;
    }
    friend std::strong_ordering operator<=>(const CString& a, const char* b)
    {
        return a.m_str.compare(b ? b : "") <=> 0;
    }

private:
    std::string m_str;
};
