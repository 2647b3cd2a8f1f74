// Message formatting with the inserts of the system's message formatter:
//   %1 .. %99          insert n (a text, or a number in decimal)
//   %n!directive!           insert n formatted with a printf conversion (d i u x X o c s, with
//                      flags, width, precision, '*' taking the next inserts, and h/l/ll/I64
//                      size prefixes; without a 64-bit prefix numbers are 32-bit)
//   %0                 ends the output here, without a trailing line break
//   %n  %r  %t         line break, carriage return, tab
//   %b  %space         a (hard) blank
//   %%  %.  %!         the character itself; any other %c gives c
// An insert for which no argument was given becomes empty text.
#include "afxstr.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const AfxMsgArg *argAt(const std::vector<AfxMsgArg> &args, int n)
{
    return (n >= 1 && size_t(n) <= args.size()) ? &args[size_t(n) - 1] : nullptr;
}

long long argSigned(const AfxMsgArg *a)
{
    if (!a)
        return 0;
    switch (a->kind) {
    case AfxMsgArg::Signed:
        return a->sval;
    case AfxMsgArg::Unsigned:
        return static_cast<long long>(a->uval);
    case AfxMsgArg::Text:
        break;
    }
    return std::strtoll(a->text.c_str(), nullptr, 10);
}

std::string argText(const AfxMsgArg *a)
{
    if (!a)
        return std::string();
    switch (a->kind) {
    case AfxMsgArg::Signed:
        return std::to_string(a->sval);
    case AfxMsgArg::Unsigned:
        return std::to_string(a->uval);
    case AfxMsgArg::Text:
        break;
    }
    return a->text;
}

template <typename T>
std::string printfOne(const std::string &fmt, T value)
{
    int n = std::snprintf(nullptr, 0, fmt.c_str(), value);
    if (n <= 0)
        return std::string();
    std::string out(size_t(n) + 1, '\0');
    std::snprintf(out.data(), out.size(), fmt.c_str(), value);
    out.resize(size_t(n));
    return out;
}

// Formats insert n with a printf conversion directive (the text between the two '!').
// Returns the number of the last insert consumed (width/precision '*' take extra ones).
int formatWithDirective(const std::string &directive, const std::vector<AfxMsgArg> &args, int n, std::string &out)
{
    size_t i = 0;
    std::string flags, width, precision;
    while (i < directive.size() && std::string("-+ #0").find(directive[i]) != std::string::npos)
        flags += directive[i++];
    if (i < directive.size() && directive[i] == '*') {
        long long w = argSigned(argAt(args, n++));
        width = std::to_string(w);
        ++i;
    } else {
        while (i < directive.size() && std::isdigit(static_cast<unsigned char>(directive[i])))
            width += directive[i++];
    }
    bool hasPrecision = false;
    if (i < directive.size() && directive[i] == '.') {
        hasPrecision = true;
        ++i;
        if (i < directive.size() && directive[i] == '*') {
            long long p = argSigned(argAt(args, n++));
            precision = std::to_string(p < 0 ? 0 : p);
            ++i;
        } else {
            while (i < directive.size() && std::isdigit(static_cast<unsigned char>(directive[i])))
                precision += directive[i++];
        }
    }
    // Size prefixes.
    int bits = 32;
    for (;;) {
        if (directive.compare(i, 3, "I64") == 0) {
            bits = 64;
            i += 3;
        } else if (directive.compare(i, 3, "I32") == 0) {
            bits = 32;
            i += 3;
        } else if (directive.compare(i, 2, "ll") == 0) {
            bits = 64;
            i += 2;
        } else if (i < directive.size() && directive[i] == 'h') {
            bits = 16;
            ++i;
        } else if (i < directive.size() && (directive[i] == 'l' || directive[i] == 'w' || directive[i] == 'L' || directive[i] == 'z'
                                       || directive[i] == 'j' || directive[i] == 't' || directive[i] == 'I')) {
            if (directive[i] == 'z' || directive[i] == 'j' || directive[i] == 't' || directive[i] == 'I')
                bits = 64;
            ++i;
        } else {
            break;
        }
    }
    char conv = i < directive.size() ? directive[i] : 's';
    const AfxMsgArg *a = argAt(args, n);
    std::string head = "%" + flags + width + (hasPrecision ? "." + precision : std::string());

    switch (conv) {
    case 'd':
    case 'i': {
        long long v = argSigned(a);
        if (bits == 32)
            v = static_cast<int32_t>(static_cast<uint32_t>(v));
        else if (bits == 16)
            v = static_cast<int16_t>(static_cast<uint16_t>(v));
        out += printfOne(head + "lld", v);
        break;
    }
    case 'u':
    case 'x':
    case 'X':
    case 'o': {
        unsigned long long v = static_cast<unsigned long long>(argSigned(a));
        if (bits == 32)
            v = static_cast<uint32_t>(v);
        else if (bits == 16)
            v = static_cast<uint16_t>(v);
        out += printfOne(head + "ll" + conv, v);
        break;
    }
    case 'c':
    case 'C': {
        char c = a ? (a->kind == AfxMsgArg::Text ? (a->text.empty() ? '\0' : a->text[0])
                                                 : static_cast<char>(argSigned(a)))
                   : '\0';
        if (c)
            out += printfOne(head + "c", static_cast<int>(static_cast<unsigned char>(c)));
        else
            out += printfOne(head + "s", "");
        break;
    }
    case 'p': {
        unsigned long long v = static_cast<unsigned long long>(argSigned(a));
        out += printfOne("%016llX", v);
        break;
    }
    default: {
        // 's', 'S' and every conversion the formatter does not know: the insert as text.
        std::string t = argText(a);
        out += printfOne(head + "s", t.c_str());
        break;
    }
    }
    return n;
}

} // namespace

CString CString::AfxFormatMessageText(const char *fmt, const std::vector<AfxMsgArg> &args)
{
    std::string out;
    if (!fmt)
        return CString();
    const char *p = fmt;
    while (*p) {
        if (*p != '%') {
            out += *p++;
            continue;
        }
        ++p; // past '%'
        char c = *p;
        if (c == '\0')
            break;
        if (c >= '1' && c <= '9') {
            int n = c - '0';
            ++p;
            if (*p >= '0' && *p <= '9') {
                n = n * 10 + (*p - '0');
                ++p;
            }
            if (*p == '!') {
                const char *end = std::strchr(p + 1, '!');
                if (end) {
                    formatWithDirective(std::string(p + 1, end), args, n, out);
                    p = end + 1;
                    continue;
                }
            }
            out += argText(argAt(args, n));
            continue;
        }
        ++p;
        switch (c) {
        case '0':
            return CString(std::move(out));
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'b':
            out += ' ';
            break;
        default:
            out += c; // %% %. %! %space and any other character stand for themselves
            break;
        }
    }
    return CString(std::move(out));
}
