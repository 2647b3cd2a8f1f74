// CString: the system's 8-bit string. One byte per character, Latin-1 at the widget
// boundary; server records have fixed byte widths and names are hashed over signed bytes,
// so lengths and positions here are always byte counts.
#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

typedef const char *LPCSTR;
typedef const char *LPCTSTR;
typedef char *LPSTR;
typedef char *LPTSTR;

// One insert of a formatted message: text, or a number (for %n!d!, %n!u!, %n!x! forms).
struct AfxMsgArg {
    enum Kind { Text, Signed, Unsigned };
    Kind kind = Text;
    std::string text;
    long long sval = 0;
    unsigned long long uval = 0;
    AfxMsgArg(const char *s) : text(s ? s : "") {}
    AfxMsgArg(const std::string &s) : text(s) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_signed_v<T>, int> = 0>
    AfxMsgArg(T v) : kind(Signed), sval(v), uval(static_cast<unsigned long long>(static_cast<long long>(v))) {}
    template <typename T, std::enable_if_t<std::is_integral_v<T> && std::is_unsigned_v<T>, int> = 0>
    AfxMsgArg(T v) : kind(Unsigned), sval(static_cast<long long>(v)), uval(v) {}
};

class CString {
public:
    CString() = default;
    CString(const char *s) : m_s(s ? s : "") {}
    CString(const char *s, int n) : m_s(s ? std::string(s, n > 0 ? size_t(n) : 0) : std::string()) {}
    CString(char ch, int n = 1) : m_s(n > 0 ? size_t(n) : 0, ch) {}
    CString(const std::string &s) : m_s(s) {}
    CString(std::string &&s) : m_s(std::move(s)) {}
    explicit CString(std::string_view s) : m_s(s) {}
    CString(const CString &) = default;
    CString(CString &&) noexcept = default;
    CString &operator=(const CString &) = default;
    CString &operator=(CString &&) noexcept = default;
    CString &operator=(const char *s) { m_s = s ? s : ""; return *this; }
    CString &operator=(char ch) { m_s.assign(1, ch); return *this; }

    // Length and access.
    int GetLength() const { return int(m_s.size()); }
    bool IsEmpty() const { return m_s.empty(); }
    void Empty() { m_s.clear(); }
    char GetAt(int i) const { return m_s.at(size_t(i)); }
    void SetAt(int i, char ch) { m_s.at(size_t(i)) = ch; }
    char operator[](int i) const { return GetAt(i); }
    operator LPCTSTR() const { return m_s.c_str(); }
    const char *GetString() const { return m_s.c_str(); }
    const std::string &str() const { return m_s; }

    // Concatenation.
    CString &operator+=(const CString &o) { m_s += o.m_s; return *this; }
    CString &operator+=(const char *s) { if (s) m_s += s; return *this; }
    CString &operator+=(char ch) { m_s += ch; return *this; }
    friend CString operator+(const CString &a, const CString &b) { return CString(a.m_s + b.m_s); }
    friend CString operator+(const CString &a, const char *b) { CString r(a); r += b; return r; }
    friend CString operator+(const char *a, const CString &b) { CString r(a); r += b; return r; }
    friend CString operator+(const CString &a, char b) { CString r(a); r += b; return r; }
    friend CString operator+(char a, const CString &b) { CString r(a); r += b; return r; }

    // Comparison: byte-wise, case-sensitive unless named otherwise.
    int Compare(const char *s) const;
    int CompareNoCase(const char *s) const;
    friend bool operator==(const CString &a, const CString &b) { return a.m_s == b.m_s; }
    friend bool operator==(const CString &a, const char *b) { return a.m_s == (b ? b : ""); }
    friend bool operator==(const char *a, const CString &b) { return b == a; }
    friend bool operator!=(const CString &a, const CString &b) { return !(a == b); }
    friend bool operator!=(const CString &a, const char *b) { return !(a == b); }
    friend bool operator!=(const char *a, const CString &b) { return !(b == a); }
    friend bool operator<(const CString &a, const CString &b) { return a.Compare(b) < 0; }

    // Extraction. Counts beyond the ends are clamped, as the framework does.
    CString Left(int n) const;
    CString Right(int n) const;
    CString Mid(int first) const;
    CString Mid(int first, int n) const;

    // Trimming: the white space set is blank, tab, CR, LF, VT and FF.
    CString &TrimLeft();
    CString &TrimRight();
    CString &Trim() { TrimRight(); return TrimLeft(); }
    CString &TrimLeft(char ch);
    CString &TrimRight(char ch);
    CString &TrimLeft(const char *set);
    CString &TrimRight(const char *set);

    // Case: ASCII letters only, so Latin-1 names never change beyond what the server expects.
    CString &MakeUpper();
    CString &MakeLower();

    // Search: -1 when not found.
    int Find(char ch, int start = 0) const;
    int Find(const char *sub, int start = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char *set) const;

    int Replace(char from, char to);
    int Replace(const char *from, const char *to);
    int Remove(char ch);
    int Insert(int index, char ch);
    int Insert(int index, const char *s);
    int Delete(int index, int count = 1);

    // printf-style formatting.
    void Format(const char *fmt, ...) __attribute__((format(printf, 2, 3)));

    // Message formatting (%1..%99, %1!d!-style, %%, %n, %0 ...): an insert without an
    // argument becomes empty.
    template <typename... Args>
    void FormatMessage(const char *fmt, const Args &...args)
    {
        *this = AfxFormatMessageText(fmt, std::vector<AfxMsgArg>{AfxMsgArg(ArgText(args))...});
    }
    static CString AfxFormatMessageText(const char *fmt, const std::vector<AfxMsgArg> &args);

    // Loads string id of the current resource library (afxres.h); false, and the string
    // emptied, when there is none.
    bool LoadString(unsigned int id);

    // Direct buffer access: GetBuffer(n) gives room for n characters plus a NUL;
    // ReleaseBuffer(-1) ends the string at its first NUL.
    char *GetBuffer(int minLength = 0);
    char *GetBufferSetLength(int length);
    void ReleaseBuffer(int newLength = -1);

    // Widget boundary. Characters outside Latin-1 become '?'.
    QString ToQString() const { return QString::fromLatin1(m_s.data(), qsizetype(m_s.size())); }
    static CString FromQString(const QString &s);

private:
    static const char *ArgText(const CString &s) { return s.GetString(); }
    static const char *ArgText(const char *s) { return s; }
    static const char *ArgText(char *s) { return s; }
    static std::string ArgText(const std::string &s) { return s; }
    template <typename T, std::enable_if_t<std::is_integral_v<T>, int> = 0>
    static T ArgText(T v) { return v; }

    std::string m_s;
};

// True for the characters that the trims remove.
inline bool AfxIsTrimSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// True for the digits 0 to 9, whatever the locale.
inline bool AfxIsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A copy of the text without the white space of both ends (that of TrimLeft and TrimRight).
inline CString AfxTrimmed(const CString &str)
{
    CString copy = str;
    copy.Trim();
    return copy;
}

// Copies text into a fixed record field of cap bytes: at most cap-1 bytes, the rest
// zero-filled, always NUL-terminated. Longer text is cut; the return value tells. Every
// writer of a fixed record field uses it. The text is what it is given: a C string (a CString
// passed as one included) up to its NUL; a string view (a CString's str()) whole, a NUL in it
// and what follows included.
bool AfxCopyField(char *dst, size_t cap, std::string_view text);
inline bool AfxCopyField(char *dst, size_t cap, const char *src)
{
    return AfxCopyField(dst, cap, std::string_view(src != nullptr ? src : ""));
}
// Reads a fixed record field that may lack its NUL.
CString AfxReadField(const char *src, size_t cap);
// The same, trimmed on both sides (the white space of TrimLeft and TrimRight): the string is
// made once, from the bytes between the blanks.
CString AfxReadTrimmedField(const char *src, size_t cap);
