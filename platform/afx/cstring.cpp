/*
 * Fetches resource text into the string and gives bounds-checked access to single bytes.
 */
#include "platform/afx/cstring.h"

#include "platform/resources.h"

BOOL CString::LoadString(UINT nID)
{
    std::optional<std::string> text = platform::FindString(static_cast<int>(nID));
    if (!text) {
        m_str.clear();
        return FALSE;
    }
    m_str = std::move(*text);
    return TRUE;
}

char CString::GetAt(int nIndex) const
{
    // For "abc", index 2 gives 'c' while 3 and -1 give 0.
    if (nIndex < 0 || static_cast<std::size_t>(nIndex) >= m_str.size())
        return 0;
    return m_str[static_cast<std::size_t>(nIndex)];
}
