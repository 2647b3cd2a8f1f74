/*
 * Implements CString's out-of-line members over a byte std::string, plus the helpers for
 * fixed-width record fields. Positions and counts are int byte indices, clamped into [0,
 * GetLength()] instead of failing, and searches answer -1 when nothing is found. Formatting
 * measures the output with a first vsnprintf pass and then writes it with a second. The field
 * helpers take the record field's byte capacity and never read or write past it.
 */
#include "afxstr.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

static char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
static char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

int CString::Compare(const char *s) const
{
    // A null s compares as the empty string, and the sign of strcmp is folded to -1, 0 or 1; for
    // example, "abc" against "abd" gives -1.
    int r = std::strcmp(m_s.c_str(), s ? s : "");
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char *s) const
{
    // Bytes are compared unsigned, so Latin-1 letters order after ASCII, and only A-Z fold, so 'É'
    // and 'é' still differ.
    const unsigned char *a = reinterpret_cast<const unsigned char *>(m_s.c_str());
    const unsigned char *b = reinterpret_cast<const unsigned char *>(s ? s : "");
    for (;; ++a, ++b) {
        unsigned char ca = static_cast<unsigned char>(asciiLower(char(*a)));
        unsigned char cb = static_cast<unsigned char>(asciiLower(char(*b)));
        if (ca != cb)
            return ca < cb ? -1 : 1;
        // Reached only when both bytes match, so a shared NUL means equal strings; a shorter
        // string meets its NUL first and sorts lower, so "ab" is less than "abc".
        if (!ca)
            return 0;
    }
}

CString CString::Left(int n) const
{
    // Left(-3) gives "" and Left(99) on "abc" gives "abc".
    n = std::clamp(n, 0, GetLength());
    return CString(m_s.substr(0, size_t(n)));
}

CString CString::Right(int n) const
{
    n = std::clamp(n, 0, GetLength());
    // n is at most the size, so the subtraction cannot wrap; Right(2) on "hello" takes substr(3),
    // which is "lo".
    return CString(m_s.substr(m_s.size() - size_t(n)));
}

CString CString::Mid(int first) const { return Mid(first, GetLength()); }

CString CString::Mid(int first, int n) const
{
    // first is clamped before n, so GetLength() - first is never negative; Mid(3, 10) on "hello"
    // gives n = 2 and "lo", and Mid(9) gives "".
    first = std::clamp(first, 0, GetLength());
    n = std::clamp(n, 0, GetLength() - first);
    return CString(m_s.substr(size_t(first), size_t(n)));
}

CString &CString::TrimLeft()
{
    size_t i = 0;
    while (i < m_s.size() && AfxIsTrimSpace(m_s[i]))
        ++i;
    m_s.erase(0, i);
    return *this;
}

CString &CString::TrimRight()
{
    size_t n = m_s.size();
    while (n > 0 && AfxIsTrimSpace(m_s[n - 1]))
        --n;
    m_s.resize(n);
    return *this;
}

CString &CString::TrimLeft(char ch)
{
    size_t i = 0;
    while (i < m_s.size() && m_s[i] == ch)
        ++i;
    m_s.erase(0, i);
    return *this;
}

CString &CString::TrimRight(char ch)
{
    size_t n = m_s.size();
    while (n > 0 && m_s[n - 1] == ch)
        --n;
    m_s.resize(n);
    return *this;
}

CString &CString::TrimLeft(const char *set)
{
    if (!set)
        return *this;
    size_t i = m_s.find_first_not_of(set);
    // npos means every byte is in set, so the string empties.
    m_s.erase(0, i == std::string::npos ? m_s.size() : i);
    return *this;
}

CString &CString::TrimRight(const char *set)
{
    if (!set)
        return *this;
    size_t i = m_s.find_last_not_of(set);
    // npos means every byte is in set, so nothing is kept; otherwise the cut stops just after the
    // last byte outside set.
    m_s.resize(i == std::string::npos ? 0 : i + 1);
    return *this;
}

CString &CString::MakeUpper()
{
    for (char &c : m_s)
        c = asciiUpper(c);
    return *this;
}

CString &CString::MakeLower()
{
    for (char &c : m_s)
        c = asciiLower(c);
    return *this;
}

int CString::Find(char ch, int start) const
{
    // A start at or past the end finds nothing; the sub-string overload below allows start ==
    // length, where an empty sub matches.
    if (start < 0 || start >= GetLength())
        return -1;
    size_t i = m_s.find(ch, size_t(start));
    return i == std::string::npos ? -1 : int(i);
}

int CString::Find(const char *sub, int start) const
{
    if (!sub || start < 0 || start > GetLength())
        return -1;
    size_t i = m_s.find(sub, size_t(start));
    return i == std::string::npos ? -1 : int(i);
}

int CString::ReverseFind(char ch) const
{
    size_t i = m_s.rfind(ch);
    return i == std::string::npos ? -1 : int(i);
}

int CString::FindOneOf(const char *set) const
{
    if (!set)
        return -1;
    size_t i = m_s.find_first_of(set);
    return i == std::string::npos ? -1 : int(i);
}

int CString::Replace(char from, char to)
{
    int n = 0;
    for (char &c : m_s)
        if (c == from) {
            c = to;
            ++n;
        }
    return n;
}

int CString::Replace(const char *from, const char *to)
{
    if (!from || !*from)
        return 0;
    std::string f(from), t(to ? to : "");
    int n = 0;
    // Searching resumes after the inserted text, so replacement text is never rescanned:
    // Replace("a", "aa") on "aa" gives "aaaa" and returns 2.
    for (size_t pos = m_s.find(f); pos != std::string::npos; pos = m_s.find(f, pos + t.size())) {
        m_s.replace(pos, f.size(), t);
        ++n;
    }
    return n;
}

int CString::Remove(char ch)
{
    size_t before = m_s.size();
    m_s.erase(std::remove(m_s.begin(), m_s.end(), ch), m_s.end());
    return int(before - m_s.size());
}

int CString::Insert(int index, char ch)
{
    // Out-of-range indexes prepend or append; the return value is the new length.
    index = std::clamp(index, 0, GetLength());
    m_s.insert(size_t(index), 1, ch);
    return GetLength();
}

int CString::Insert(int index, const char *s)
{
    index = std::clamp(index, 0, GetLength());
    if (s)
        m_s.insert(size_t(index), s);
    return GetLength();
}

int CString::Delete(int index, int count)
{
    // A bad index or a non-positive count leaves the string as it is; count is cut to the bytes
    // that remain.
    if (index >= 0 && count > 0 && index < GetLength())
        m_s.erase(size_t(index), size_t(std::min(count, GetLength() - index)));
    return GetLength();
}

void CString::Format(const char *fmt, ...)
{
    va_list ap, ap2;
    va_start(ap, fmt);
    va_copy(ap2, ap);
    // The null-buffer pass only measures and consumes ap, which is why ap2 was copied for the
    // writing pass; on a format error the string is emptied.
    int n = std::vsnprintf(nullptr, 0, fmt, ap);
    va_end(ap);
    if (n < 0) {
        va_end(ap2);
        m_s.clear();
        return;
    }
    // The extra byte holds the NUL that vsnprintf writes, and the resize below drops it.
    std::string out(size_t(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), fmt, ap2);
    va_end(ap2);
    out.resize(size_t(n));
    m_s = std::move(out);
}

char *CString::GetBuffer(int minLength)
{
    // The buffer only grows; the added bytes are NULs, so ReleaseBuffer(-1) cuts the string back
    // at the first of them.
    if (minLength > GetLength())
        m_s.resize(size_t(minLength));
    return m_s.data();
}

char *CString::GetBufferSetLength(int length)
{
    m_s.resize(size_t(std::max(length, 0)));
    return m_s.data();
}

void CString::ReleaseBuffer(int newLength)
{
    if (newLength < 0)
        m_s.resize(std::strlen(m_s.c_str()));
    else
        m_s.resize(size_t(std::min(newLength, GetLength())));
}

CString CString::FromQString(const QString &s)
{
    std::string out;
    out.reserve(size_t(s.size()));
    for (QChar c : s)
        out += c.unicode() < 256 ? char(c.unicode()) : '?';
    return CString(std::move(out));
}

bool AfxCopyField(char *dst, size_t cap, std::string_view text)
{
    if (!dst || cap == 0)
        return false;
    std::memset(dst, 0, cap);
    const bool fits = text.size() < cap;
    // The field is zeroed whole first, so a cut copy still ends in NUL: cap 4 with "hello" stores
    // "hel\0" and returns false.
    std::memcpy(dst, text.data(), fits ? text.size() : cap - 1);
    return fits;
}

CString AfxReadField(const char *src, size_t cap)
{
    if (!src)
        return CString();
    // strnlen stops at cap, so a field that fills all its bytes without a NUL reads as exactly cap
    // bytes.
    return CString(src, int(strnlen(src, cap)));
}

CString AfxReadTrimmedField(const char *src, size_t cap)
{
    if (!src)
        return CString();
    // The ends are trimmed on the raw bytes, so only one CString is built.
    size_t last = strnlen(src, cap);
    size_t first = 0;
    while (first < last && AfxIsTrimSpace(src[first]))
        ++first;
    while (last > first && AfxIsTrimSpace(src[last - 1]))
        --last;
    return CString(src + first, int(last - first));
}
