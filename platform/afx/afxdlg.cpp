#include "afxdlg.h"
#include "afxcmn.h"

#include "afxcmn.h"
#include "afxres.h"
#include "afxsvc.h"
#include "afxtest.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTimer>
#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

// ---------------------------------------------------------------------------------------
// Template symbols
namespace {
struct Sym {
    const char *name;
    DWORD value;
};
const Sym kSymbols[] = {
    {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6}, {"IDNO", 7},
    {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", DWORD(-1)},
    {"WS_OVERLAPPED", WS_OVERLAPPED}, {"WS_POPUP", WS_POPUP}, {"WS_CHILD", WS_CHILD}, {"WS_MINIMIZE", WS_MINIMIZE},
    {"WS_VISIBLE", WS_VISIBLE}, {"WS_DISABLED", WS_DISABLED}, {"WS_CLIPSIBLINGS", WS_CLIPSIBLINGS},
    {"WS_CLIPCHILDREN", WS_CLIPCHILDREN}, {"WS_MAXIMIZE", WS_MAXIMIZE}, {"WS_CAPTION", WS_CAPTION},
    {"WS_BORDER", WS_BORDER}, {"WS_DLGFRAME", WS_DLGFRAME}, {"WS_VSCROLL", WS_VSCROLL}, {"WS_HSCROLL", WS_HSCROLL},
    {"WS_SYSMENU", WS_SYSMENU}, {"WS_THICKFRAME", WS_THICKFRAME}, {"WS_GROUP", WS_GROUP}, {"WS_TABSTOP", WS_TABSTOP},
    {"WS_MINIMIZEBOX", WS_MINIMIZEBOX}, {"WS_MAXIMIZEBOX", WS_MAXIMIZEBOX}, {"WS_OVERLAPPEDWINDOW", WS_OVERLAPPEDWINDOW},
    {"WS_EX_DLGMODALFRAME", WS_EX_DLGMODALFRAME}, {"WS_EX_NOPARENTNOTIFY", WS_EX_NOPARENTNOTIFY},
    {"WS_EX_TOPMOST", WS_EX_TOPMOST}, {"WS_EX_TRANSPARENT", WS_EX_TRANSPARENT}, {"WS_EX_TOOLWINDOW", WS_EX_TOOLWINDOW},
    {"WS_EX_WINDOWEDGE", WS_EX_WINDOWEDGE}, {"WS_EX_CLIENTEDGE", WS_EX_CLIENTEDGE},
    {"WS_EX_CONTEXTHELP", WS_EX_CONTEXTHELP}, {"WS_EX_STATICEDGE", WS_EX_STATICEDGE},
    {"WS_EX_CONTROLPARENT", WS_EX_CONTROLPARENT},
    {"DS_ABSALIGN", DS_ABSALIGN}, {"DS_SYSMODAL", DS_SYSMODAL}, {"DS_3DLOOK", DS_3DLOOK}, {"DS_FIXEDSYS", DS_FIXEDSYS},
    {"DS_NOFAILCREATE", DS_NOFAILCREATE}, {"DS_LOCALEDIT", DS_LOCALEDIT}, {"DS_SETFONT", DS_SETFONT},
    {"DS_MODALFRAME", DS_MODALFRAME}, {"DS_NOIDLEMSG", DS_NOIDLEMSG}, {"DS_SETFOREGROUND", DS_SETFOREGROUND},
    {"DS_CONTROL", DS_CONTROL}, {"DS_CENTER", DS_CENTER}, {"DS_CENTERMOUSE", DS_CENTERMOUSE},
    {"DS_CONTEXTHELP", DS_CONTEXTHELP}, {"DS_SHELLFONT", DS_SHELLFONT},
    {"ES_LEFT", ES_LEFT}, {"ES_CENTER", ES_CENTER}, {"ES_RIGHT", ES_RIGHT}, {"ES_MULTILINE", ES_MULTILINE},
    {"ES_UPPERCASE", ES_UPPERCASE}, {"ES_LOWERCASE", ES_LOWERCASE}, {"ES_PASSWORD", ES_PASSWORD},
    {"ES_AUTOVSCROLL", ES_AUTOVSCROLL}, {"ES_AUTOHSCROLL", ES_AUTOHSCROLL}, {"ES_NOHIDESEL", ES_NOHIDESEL},
    {"ES_OEMCONVERT", ES_OEMCONVERT}, {"ES_READONLY", ES_READONLY}, {"ES_WANTRETURN", ES_WANTRETURN},
    {"ES_NUMBER", ES_NUMBER},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON}, {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON}, {"BS_CHECKBOX", BS_CHECKBOX},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX}, {"BS_RADIOBUTTON", BS_RADIOBUTTON}, {"BS_3STATE", BS_3STATE},
    {"BS_AUTO3STATE", BS_AUTO3STATE}, {"BS_GROUPBOX", BS_GROUPBOX}, {"BS_USERBUTTON", BS_USERBUTTON},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON}, {"BS_LEFTTEXT", BS_LEFTTEXT}, {"BS_LEFT", BS_LEFT},
    {"BS_RIGHT", BS_RIGHT}, {"BS_CENTER", BS_CENTER}, {"BS_PUSHLIKE", BS_PUSHLIKE}, {"BS_MULTILINE", BS_MULTILINE},
    {"BS_NOTIFY", BS_NOTIFY}, {"BS_FLAT", BS_FLAT},
    {"SS_LEFT", SS_LEFT}, {"SS_CENTER", SS_CENTER}, {"SS_RIGHT", SS_RIGHT}, {"SS_ICON", SS_ICON},
    {"SS_BLACKRECT", SS_BLACKRECT}, {"SS_GRAYRECT", SS_GRAYRECT}, {"SS_WHITERECT", SS_WHITERECT},
    {"SS_BLACKFRAME", SS_BLACKFRAME}, {"SS_GRAYFRAME", SS_GRAYFRAME}, {"SS_WHITEFRAME", SS_WHITEFRAME},
    {"SS_SIMPLE", SS_SIMPLE}, {"SS_LEFTNOWORDWRAP", SS_LEFTNOWORDWRAP}, {"SS_ETCHEDHORZ", SS_ETCHEDHORZ},
    {"SS_ETCHEDVERT", SS_ETCHEDVERT}, {"SS_ETCHEDFRAME", SS_ETCHEDFRAME}, {"SS_NOPREFIX", SS_NOPREFIX},
    {"SS_NOTIFY", SS_NOTIFY}, {"SS_CENTERIMAGE", SS_CENTERIMAGE}, {"SS_SUNKEN", SS_SUNKEN},
    {"LBS_NOTIFY", LBS_NOTIFY}, {"LBS_SORT", LBS_SORT}, {"LBS_NOREDRAW", LBS_NOREDRAW},
    {"LBS_MULTIPLESEL", LBS_MULTIPLESEL}, {"LBS_OWNERDRAWFIXED", LBS_OWNERDRAWFIXED},
    {"LBS_OWNERDRAWVARIABLE", LBS_OWNERDRAWVARIABLE}, {"LBS_HASSTRINGS", LBS_HASSTRINGS},
    {"LBS_USETABSTOPS", LBS_USETABSTOPS}, {"LBS_NOINTEGRALHEIGHT", LBS_NOINTEGRALHEIGHT},
    {"LBS_MULTICOLUMN", LBS_MULTICOLUMN}, {"LBS_WANTKEYBOARDINPUT", LBS_WANTKEYBOARDINPUT},
    {"LBS_EXTENDEDSEL", LBS_EXTENDEDSEL}, {"LBS_DISABLENOSCROLL", LBS_DISABLENOSCROLL}, {"LBS_NODATA", LBS_NODATA},
    {"LBS_NOSEL", LBS_NOSEL}, {"LBS_STANDARD", LBS_STANDARD},
    {"CBS_SIMPLE", CBS_SIMPLE}, {"CBS_DROPDOWN", CBS_DROPDOWN}, {"CBS_DROPDOWNLIST", CBS_DROPDOWNLIST},
    {"CBS_OWNERDRAWFIXED", CBS_OWNERDRAWFIXED}, {"CBS_OWNERDRAWVARIABLE", CBS_OWNERDRAWVARIABLE},
    {"CBS_AUTOHSCROLL", CBS_AUTOHSCROLL}, {"CBS_OEMCONVERT", CBS_OEMCONVERT}, {"CBS_SORT", CBS_SORT},
    {"CBS_HASSTRINGS", CBS_HASSTRINGS}, {"CBS_NOINTEGRALHEIGHT", CBS_NOINTEGRALHEIGHT},
    {"CBS_DISABLENOSCROLL", CBS_DISABLENOSCROLL}, {"CBS_UPPERCASE", CBS_UPPERCASE}, {"CBS_LOWERCASE", CBS_LOWERCASE},
    {"UDS_WRAP", UDS_WRAP}, {"UDS_SETBUDDYINT", UDS_SETBUDDYINT}, {"UDS_ALIGNRIGHT", UDS_ALIGNRIGHT},
    {"UDS_ALIGNLEFT", UDS_ALIGNLEFT}, {"UDS_AUTOBUDDY", UDS_AUTOBUDDY}, {"UDS_ARROWKEYS", UDS_ARROWKEYS},
    {"UDS_HORZ", UDS_HORZ}, {"UDS_NOTHOUSANDS", UDS_NOTHOUSANDS}, {"UDS_HOTTRACK", UDS_HOTTRACK},
    // Tree and list control styles (the controls themselves live with the frame classes).
    {"TVS_HASBUTTONS", 0x0001}, {"TVS_HASLINES", 0x0002}, {"TVS_LINESATROOT", 0x0004}, {"TVS_EDITLABELS", 0x0008},
    {"TVS_DISABLEDRAGDROP", 0x0010}, {"TVS_SHOWSELALWAYS", 0x0020}, {"TVS_RTLREADING", 0x0040},
    {"TVS_NOTOOLTIPS", 0x0080}, {"TVS_CHECKBOXES", 0x0100}, {"TVS_TRACKSELECT", 0x0200},
    {"TVS_SINGLEEXPAND", 0x0400}, {"TVS_INFOTIP", 0x0800}, {"TVS_FULLROWSELECT", 0x1000},
    {"LVS_ICON", 0x0000}, {"LVS_REPORT", 0x0001}, {"LVS_SMALLICON", 0x0002}, {"LVS_LIST", 0x0003},
    {"LVS_SINGLESEL", 0x0004}, {"LVS_SHOWSELALWAYS", 0x0008}, {"LVS_SORTASCENDING", 0x0010},
    {"LVS_SORTDESCENDING", 0x0020}, {"LVS_SHAREIMAGELISTS", 0x0040}, {"LVS_NOLABELWRAP", 0x0080},
    {"LVS_AUTOARRANGE", 0x0100}, {"LVS_EDITLABELS", 0x0200}, {"LVS_ALIGNLEFT", 0x0800}, {"LVS_NOSCROLL", 0x2000},
    {"LVS_NOCOLUMNHEADER", 0x4000}, {"LVS_NOSORTHEADER", 0x8000},
};
}  // namespace

BOOL AfxLookupTemplateSymbol(const char *name, DWORD &value)
{
    static const std::map<std::string, DWORD> table = [] {
        std::map<std::string, DWORD> m;
        for (const Sym &s : kSymbols)
            m[s.name] = s.value;
        return m;
    }();
    auto it = table.find(name ? name : "");
    if (it == table.end())
        return FALSE;
    value = it->second;
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// Template parser
namespace {
enum class Tok { End, Number, Ident, String, Comma, Pipe, Begin, Finish };

struct Token {
    Tok kind = Tok::End;
    std::string text;
    long long number = 0;
    int line = 0;
};

class Lexer {
public:
    explicit Lexer(const QByteArray &data) : m_s(data.constData(), size_t(data.size())) {}
    bool next(Token &t, std::string &err)
    {
        skipSpace();
        t = Token();
        t.line = m_line;
        if (m_pos >= m_s.size()) {
            t.kind = Tok::End;
            return true;
        }
        char ch = m_s[m_pos];
        if (ch == ',') {
            ++m_pos;
            t.kind = Tok::Comma;
            return true;
        }
        if (ch == '|') {
            ++m_pos;
            t.kind = Tok::Pipe;
            return true;
        }
        if (ch == '{') {
            ++m_pos;
            t.kind = Tok::Begin;
            return true;
        }
        if (ch == '}') {
            ++m_pos;
            t.kind = Tok::Finish;
            return true;
        }
        if (ch == '"') {
            ++m_pos;
            std::string v;
            for (;;) {
                if (m_pos >= m_s.size() || m_s[m_pos] == '\n') {
                    err = "unterminated string";
                    return false;
                }
                char c = m_s[m_pos++];
                if (c == '"') {
                    if (m_pos < m_s.size() && m_s[m_pos] == '"') {
                        v += '"';
                        ++m_pos;
                        continue;
                    }
                    break;
                }
                if (c == '\\' && m_pos < m_s.size()) {
                    char e = m_s[m_pos++];
                    v += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    continue;
                }
                v += c;
            }
            t.kind = Tok::String;
            t.text = v;
            return true;
        }
        if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '-') {
            size_t start = m_pos;
            if (ch == '-')
                ++m_pos;
            while (m_pos < m_s.size() && std::isalnum(static_cast<unsigned char>(m_s[m_pos])))
                ++m_pos;
            std::string num = m_s.substr(start, m_pos - start);
            if (!num.empty() && (num.back() == 'L' || num.back() == 'l'))
                num.pop_back();
            errno = 0;
            char *end = nullptr;
            long long v = std::strtoll(num.c_str(), &end, 0);
            if (num == "-" || !end || *end || errno) {
                err = "bad number '" + num + "'";
                return false;
            }
            t.kind = Tok::Number;
            t.number = v;
            t.text = num;
            return true;
        }
        if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '_') {
            size_t start = m_pos;
            while (m_pos < m_s.size() && (std::isalnum(static_cast<unsigned char>(m_s[m_pos])) || m_s[m_pos] == '_'))
                ++m_pos;
            t.text = m_s.substr(start, m_pos - start);
            t.kind = t.text == "BEGIN" ? Tok::Begin : t.text == "END" ? Tok::Finish : Tok::Ident;
            return true;
        }
        err = std::string("unexpected character '") + ch + "'";
        return false;
    }

private:
    void skipSpace()
    {
        while (m_pos < m_s.size()) {
            char ch = m_s[m_pos];
            if (ch == '\n') {
                ++m_line;
                ++m_pos;
            } else if (ch == ' ' || ch == '\t' || ch == '\r') {
                ++m_pos;
            } else if (ch == '/' && m_pos + 1 < m_s.size() && m_s[m_pos + 1] == '/') {
                while (m_pos < m_s.size() && m_s[m_pos] != '\n')
                    ++m_pos;
            } else if (ch == '#') {  // preprocessor lines (#include ...) carry nothing here
                while (m_pos < m_s.size() && m_s[m_pos] != '\n')
                    ++m_pos;
            } else {
                break;
            }
        }
    }
    std::string m_s;
    size_t m_pos = 0;
    int m_line = 1;
};

struct StyleExpr {
    DWORD add = 0;
    DWORD remove = 0;
};

class Parser {
public:
    explicit Parser(const QByteArray &data) : m_lex(data) {}

    bool parse(AfxDlgTemplate &out)
    {
        if (!advance())
            return false;
        // Header: <id> DIALOGEX x, y, cx, cy [, helpId]
        long long id = 0;
        if (m_tok.kind != Tok::Number)
            return fail("a template number was expected");
        if (!symbolOrNumber(id))
            return false;
        out.id = UINT(id);
        if (m_tok.kind != Tok::Ident || (m_tok.text != "DIALOGEX" && m_tok.text != "DIALOG"))
            return fail("DIALOGEX was expected");
        if (!advance())
            return false;
        int v[4];
        for (int i = 0; i < 4; ++i) {
            if (i > 0 && !expect(Tok::Comma))
                return false;
            long long n;
            if (!number(n))
                return false;
            v[i] = int(n);
        }
        out.x = v[0];
        out.y = v[1];
        out.cx = v[2];
        out.cy = v[3];
        if (m_tok.kind == Tok::Comma) {  // help ID of DIALOGEX
            if (!advance())
                return false;
            long long n;
            if (!number(n))
                return false;
        }
        out.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool styleGiven = false;
        // Options up to BEGIN.
        while (m_tok.kind == Tok::Ident) {
            std::string opt = m_tok.text;
            if (!advance())
                return false;
            if (opt == "STYLE") {
                StyleExpr e;
                if (!style(e))
                    return false;
                out.style = styleGiven ? (out.style | e.add) & ~e.remove : e.add & ~e.remove;
                styleGiven = true;
            } else if (opt == "EXSTYLE") {
                StyleExpr e;
                if (!style(e))
                    return false;
                out.exStyle = e.add & ~e.remove;
            } else if (opt == "CAPTION") {
                if (m_tok.kind != Tok::String)
                    return fail("CAPTION needs a string");
                out.caption = CString(m_tok.text);
                if (!advance())
                    return false;
            } else if (opt == "FONT") {
                long long size;
                if (!number(size) || !expect(Tok::Comma))
                    return false;
                if (m_tok.kind != Tok::String)
                    return fail("FONT needs a face name");
                out.fontSize = int(size);
                out.fontName = CString(m_tok.text);
                if (!advance())
                    return false;
                while (m_tok.kind == Tok::Comma) {  // weight, italic, charset
                    if (!advance())
                        return false;
                    long long n;
                    if (!number(n))
                        return false;
                }
            } else if (opt == "MENU" || opt == "CLASS") {
                if (m_tok.kind != Tok::String && m_tok.kind != Tok::Ident && m_tok.kind != Tok::Number)
                    return fail(opt + " needs a value");
                if (!advance())
                    return false;
            } else if (opt == "LANGUAGE") {
                if (!skipValue() || !expect(Tok::Comma) || !skipValue())
                    return false;
            } else if (opt == "CHARACTERISTICS" || opt == "VERSION") {
                if (!skipValue())
                    return false;
            } else {
                return fail("unknown option " + opt);
            }
        }
        if (!expect(Tok::Begin))
            return false;
        while (m_tok.kind != Tok::Finish) {
            if (m_tok.kind == Tok::End)
                return fail("END is missing");
            AfxDlgItemTemplate item;
            if (!control(item))
                return false;
            out.items.push_back(item);
        }
        return true;
    }

    std::string error;

private:
    bool fail(const std::string &msg)
    {
        if (error.empty())
            error = "line " + std::to_string(m_tok.line) + ": " + msg;
        return false;
    }
    bool advance()
    {
        std::string err;
        if (!m_lex.next(m_tok, err))
            return fail(err);
        return true;
    }
    bool expect(Tok k)
    {
        if (m_tok.kind != k)
            return fail(k == Tok::Comma ? "',' was expected" : k == Tok::Begin ? "BEGIN was expected" : "unexpected token");
        return advance();
    }
    bool number(long long &n)
    {
        if (m_tok.kind != Tok::Number)
            return fail("a number was expected");
        n = m_tok.number;
        return advance();
    }
    bool skipValue()
    {
        if (m_tok.kind != Tok::Number && m_tok.kind != Tok::Ident)
            return fail("a value was expected");
        return advance();
    }
    bool symbolOrNumber(long long &n)
    {
        if (m_tok.kind == Tok::Number) {
            n = m_tok.number;
            return advance();
        }
        if (m_tok.kind == Tok::Ident) {
            DWORD v;
            if (!AfxLookupTemplateSymbol(m_tok.text.c_str(), v))
                return fail("unknown symbol " + m_tok.text);
            n = static_cast<int>(v);
            return advance();
        }
        return fail("a number or symbol was expected");
    }
    bool style(StyleExpr &e)
    {
        for (;;) {
            bool neg = false;
            if (m_tok.kind == Tok::Ident && m_tok.text == "NOT") {
                neg = true;
                if (!advance())
                    return false;
            }
            long long v = 0;
            if (!symbolOrNumber(v))
                return false;
            (neg ? e.remove : e.add) |= DWORD(v);
            if (m_tok.kind != Tok::Pipe)
                return true;
            if (!advance())
                return false;
        }
    }
    bool text(CString &out)
    {
        if (m_tok.kind == Tok::String) {
            out = CString(m_tok.text);
            return advance();
        }
        if (m_tok.kind == Tok::Number) {
            out = CString(m_tok.text);
            return advance();
        }
        return fail("a text was expected");
    }
    bool rect(AfxDlgItemTemplate &item)
    {
        long long v[4];
        for (int i = 0; i < 4; ++i) {
            if (!expect(Tok::Comma) || !number(v[i]))
                return false;
        }
        item.x = int(v[0]);
        item.y = int(v[1]);
        item.cx = int(v[2]);
        item.cy = int(v[3]);
        return true;
    }
    // Optional ", style [, exstyle [, helpid]]" after the rectangle.
    bool trailingStyles(AfxDlgItemTemplate &item, DWORD typeMask)
    {
        if (m_tok.kind != Tok::Comma)
            return true;
        if (!advance())
            return false;
        StyleExpr e;
        if (!style(e))
            return false;
        if (e.add & typeMask)
            item.style &= ~typeMask;  // an explicit type replaces the statement's
        item.style = (item.style | e.add) & ~e.remove;
        if (m_tok.kind != Tok::Comma)
            return true;
        if (!advance())
            return false;
        StyleExpr x;
        if (!style(x))
            return false;
        item.exStyle = x.add & ~x.remove;
        if (m_tok.kind == Tok::Comma) {
            if (!advance())
                return false;
            long long n;
            if (!number(n))
                return false;
        }
        return true;
    }
    bool control(AfxDlgItemTemplate &item)
    {
        if (m_tok.kind != Tok::Ident)
            return fail("a control statement was expected");
        std::string st = m_tok.text;
        item.statement = CString(st);
        if (!advance())
            return false;
        const DWORD base = WS_CHILD | WS_VISIBLE;
        struct Def {
            const char *name;
            const char *cls;
            DWORD style;
            DWORD mask;
            bool hasText;
        };
        static const Def defs[] = {
            {"LTEXT", "Static", SS_LEFT | WS_GROUP, SS_TYPEMASK, true},
            {"RTEXT", "Static", SS_RIGHT | WS_GROUP, SS_TYPEMASK, true},
            {"CTEXT", "Static", SS_CENTER | WS_GROUP, SS_TYPEMASK, true},
            {"GROUPBOX", "Button", BS_GROUPBOX, BS_TYPEMASK, true},
            {"PUSHBUTTON", "Button", BS_PUSHBUTTON | WS_TABSTOP, BS_TYPEMASK, true},
            {"DEFPUSHBUTTON", "Button", BS_DEFPUSHBUTTON | WS_TABSTOP, BS_TYPEMASK, true},
            {"CHECKBOX", "Button", BS_CHECKBOX | WS_TABSTOP, BS_TYPEMASK, true},
            {"AUTOCHECKBOX", "Button", BS_AUTOCHECKBOX | WS_TABSTOP, BS_TYPEMASK, true},
            {"STATE3", "Button", BS_3STATE | WS_TABSTOP, BS_TYPEMASK, true},
            {"AUTO3STATE", "Button", BS_AUTO3STATE | WS_TABSTOP, BS_TYPEMASK, true},
            {"RADIOBUTTON", "Button", BS_RADIOBUTTON, BS_TYPEMASK, true},
            {"AUTORADIOBUTTON", "Button", BS_AUTORADIOBUTTON, BS_TYPEMASK, true},
            {"EDITTEXT", "Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, 0, false},
            {"COMBOBOX", "ComboBox", CBS_SIMPLE | WS_TABSTOP, CBS_TYPEMASK, false},
            {"LISTBOX", "ListBox", LBS_NOTIFY | WS_BORDER, 0, false},
        };
        for (const Def &d : defs) {
            if (st != d.name)
                continue;
            item.className = d.cls;
            item.style = base | d.style;
            if (d.hasText) {
                if (!text(item.text) || !expect(Tok::Comma))
                    return false;
            }
            long long id;
            if (!symbolOrNumber(id))
                return false;
            item.id = int(id);
            return rect(item) && trailingStyles(item, d.mask);
        }
        if (st == "ICON") {
            item.className = "Static";
            item.style = base | SS_ICON;
            long long id;
            if (!text(item.text) || !expect(Tok::Comma) || !symbolOrNumber(id))
                return false;
            item.id = int(id);
            long long v;
            if (!expect(Tok::Comma) || !number(v))
                return false;
            item.x = int(v);
            if (!expect(Tok::Comma) || !number(v))
                return false;
            item.y = int(v);
            if (m_tok.kind == Tok::Comma) {
                if (!advance() || !number(v))
                    return false;
                item.cx = int(v);
                if (!expect(Tok::Comma) || !number(v))
                    return false;
                item.cy = int(v);
                return trailingStyles(item, SS_TYPEMASK);
            }
            return true;
        }
        if (st == "CONTROL") {
            long long id;
            if (!text(item.text) || !expect(Tok::Comma) || !symbolOrNumber(id) || !expect(Tok::Comma))
                return false;
            item.id = int(id);
            if (m_tok.kind != Tok::String && m_tok.kind != Tok::Ident)
                return fail("a control class was expected");
            item.className = CString(m_tok.text);
            if (!advance() || !expect(Tok::Comma))
                return false;
            StyleExpr e;
            if (!style(e))
                return false;
            item.style = (base | e.add) & ~e.remove;
            if (!rect(item))
                return false;
            if (m_tok.kind == Tok::Comma) {
                if (!advance())
                    return false;
                StyleExpr x;
                if (!style(x))
                    return false;
                item.exStyle = x.add & ~x.remove;
            }
            return true;
        }
        return fail("unknown control statement " + st);
    }

    Lexer m_lex;
    Token m_tok;
};
}  // namespace

BOOL AfxParseDialogTemplate(const QByteArray &text, AfxDlgTemplate &out, CString &error)
{
    out = AfxDlgTemplate();
    Parser p(text);
    if (!p.parse(out)) {
        error = CString(p.error);
        return FALSE;
    }
    error.Empty();
    return TRUE;
}

BOOL AfxLoadDialogTemplate(UINT nID, AfxDlgTemplate &out, CString &error)
{
    QByteArray bytes = AfxLoadResourceBytes("DIALOG", nID);
    if (bytes.isEmpty()) {
        error.Format("dialog template %u is missing", nID);
        return FALSE;
    }
    if (!AfxParseDialogTemplate(bytes, out, error)) {
        CString msg;
        msg.Format("dialog template %u: %s", nID, error.GetString());
        error = msg;
        return FALSE;
    }
    return TRUE;
}

CSize AfxGetDialogBaseUnits(const QFont &font)
{
    QFontMetrics fm(font);
    int cx = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return CSize((cx / 26 + 1) / 2, fm.height());
}

template <class T> static CWnd *makeCommonControl(const AfxDlgItemTemplate &item, QWidget *parent)
{
    CWnd *parentWnd = CWnd::FromWidget(parent);
    auto *ctl = new T;
    if (!parentWnd || !ctl->Create(item.style, CRect(0, 0, 10, 10), parentWnd, UINT(item.id))) {
        delete ctl;
        return nullptr;
    }
    AfxMakeAutoHandle(ctl);
    return ctl;
}

LONG GetDialogBaseUnits()
{
    CSize b = AfxGetDialogBaseUnits(QApplication::font());
    return MAKELONG(b.cx, b.cy);
}

static std::map<std::string, AfxControlFactory> &controlFactories()
{
    static std::map<std::string, AfxControlFactory> m = {
        {"systreeview32", &makeCommonControl<CTreeCtrl>},
        {"syslistview32", &makeCommonControl<CListCtrl>},
    };
    return m;
}

void AfxRegisterControlClass(const char *className, AfxControlFactory factory)
{
    CString key(className ? className : "");
    key.MakeLower();
    controlFactories()[key.str()] = std::move(factory);
}

// ---------------------------------------------------------------------------------------
// Hooks
static AFX_MODAL_LOOP_HOOK g_modalLoopHook = nullptr;
static AFX_MODAL_TEST_HOOK g_modalTestHook = nullptr;
void AfxSetModalLoopHook(AFX_MODAL_LOOP_HOOK pfn) { g_modalLoopHook = pfn; }
void AfxModalLoopEnter()
{
    AfxSuspendWaitCursor();
    if (g_modalLoopHook)
        g_modalLoopHook(true);
}
void AfxModalLoopLeave()
{
    if (g_modalLoopHook)
        g_modalLoopHook(false);
    AfxResumeWaitCursor();
}
void AfxSetModalTestHook(AFX_MODAL_TEST_HOOK pfn) { g_modalTestHook = pfn; }
AFX_MODAL_TEST_HOOK AfxGetModalTestHook() { return g_modalTestHook; }

static AFX_DDX_MESSAGE_HANDLER g_ddxMessage = nullptr;
void AfxSetDdxMessageHandler(AFX_DDX_MESSAGE_HANDLER pfn) { g_ddxMessage = pfn; }

static void ddxMessage(CWnd *pDlg, const CString &text)
{
    if (g_ddxMessage)
        g_ddxMessage(pDlg, text);
    else
        AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

// ---------------------------------------------------------------------------------------
// Window classes of dialogs and pages
namespace {
class DialogWindow : public QDialog {
public:
    explicit DialogWindow(QWidget *parent) : QDialog(parent) { setProperty("afxDialog", true); }

protected:
    void keyPressEvent(QKeyEvent *e) override { QWidget::keyPressEvent(e); }  // no Qt dialog keys
    void closeEvent(QCloseEvent *e) override
    {
        e->ignore();
        if (CWnd *w = CWnd::FromWidget(this))
            w->OnClose();
    }
    void reject() override
    {
        if (CWnd *w = CWnd::FromWidget(this))
            w->OnClose();
    }
};

class PageWindow : public QWidget {
public:
    explicit PageWindow(QWidget *parent) : QWidget(parent) {}
};

AfxControlKind kindOf(const AfxDlgItemTemplate &item, bool &known)
{
    known = true;
    CString cls = item.className;
    cls.MakeLower();
    if (cls == "static")
        return AfxControlKind::Static;
    if (cls == "button")
        return AfxControlKind::Button;
    if (cls == "edit")
        return AfxControlKind::Edit;
    if (cls == "listbox")
        return AfxControlKind::ListBox;
    if (cls == "combobox")
        return AfxControlKind::ComboBox;
    if (cls == "msctls_updown32")
        return AfxControlKind::SpinButton;
    known = false;
    return AfxControlKind::Static;
}

int mulDiv(int a, int b, int c) { return c ? int((static_cast<long long>(a) * b + (a >= 0 ? c / 2 : -c / 2)) / c) : 0; }
}  // namespace

BOOL CDialog::CreateFromTemplate(QWidget *parent, BOOL bChild)
{
    AfxDlgTemplate tpl;
    CString err;
    if (!AfxLoadDialogTemplate(m_nIDTemplate, tpl, err)) {
        qWarning("%s", err.GetString());
        return FALSE;
    }
    QWidget *w = bChild ? static_cast<QWidget *>(new PageWindow(parent)) : static_cast<QWidget *>(new DialogWindow(parent));
    QFont f = QApplication::font();
    if (tpl.fontSize > 0)
        f.setPointSize(tpl.fontSize);
    w->setFont(f);
    CSize base = AfxGetDialogBaseUnits(f);
    auto px = [&](int d) { return mulDiv(d, base.cx, 4); };
    auto py = [&](int d) { return mulDiv(d, base.cy, 8); };
    w->resize(px(tpl.cx), py(tpl.cy));
    DWORD exStyle = tpl.exStyle | (bChild ? WS_EX_CONTROLPARENT : DWORD(0));
    if (tpl.style & DS_CONTEXTHELP)
        exStyle |= WS_EX_CONTEXTHELP;
    AfxSetWidgetStyle(w, tpl.style, exStyle);
    if (!bChild) {
        Qt::WindowFlags flags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint;
        if (tpl.style & WS_SYSMENU)
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if (exStyle & WS_EX_CONTEXTHELP)
            flags |= Qt::WindowContextHelpButtonHint;
        w->setWindowFlags(flags);
        w->setWindowTitle(tpl.caption.ToQString());
    }
    if (!Attach(w, TRUE)) {
        delete w;
        return FALSE;
    }
    std::vector<CWnd *> made;
    for (const AfxDlgItemTemplate &item : tpl.items) {
        bool known = false;
        AfxControlKind kind = kindOf(item, known);
        CWnd *ctl = nullptr;
        if (known) {
            ctl = AfxCreateControl(kind, item.style, item.exStyle, item.text, item.id, w);
        } else {
            CString key = item.className;
            key.MakeLower();
            AfxRegisterCommonControls();   // the tree and list controls (afxcmn)
            auto it = controlFactories().find(key.str());
            if (it == controlFactories().end()) {
                qWarning("dialog template %u: control class \"%s\" is not available", m_nIDTemplate,
                         item.className.GetString());
                DestroyWindow();
                return FALSE;
            }
            ctl = it->second(item, w);
            if (ctl && ctl->GetWidget()) {
                AfxSetWidgetStyle(ctl->GetWidget(), item.style, item.exStyle);
                AfxSetWidgetCtrlID(ctl->GetWidget(), item.id);
            }
        }
        if (!ctl || !ctl->GetWidget()) {
            qWarning("dialog template %u: control %d could not be made", m_nIDTemplate, item.id);
            DestroyWindow();
            return FALSE;
        }
        QWidget *cw = ctl->GetWidget();
        int h = py(item.cy);
        if (kind == AfxControlKind::ComboBox && known)
            h = std::min(h, cw->sizeHint().height());  // the template height includes the list
        int cx = item.cx, cy = h;
        if (kind == AfxControlKind::Static && known && (item.style & SS_TYPEMASK) == SS_ICON && item.cx == 0) {
            cx = 32;
            cy = 32;
            cw->setGeometry(px(item.x), py(item.y), cx, cy);
        } else {
            cw->setGeometry(px(item.x), py(item.y), px(cx), cy);
        }
        if (kind == AfxControlKind::SpinButton && known && (item.style & UDS_AUTOBUDDY) && !made.empty())
            static_cast<CSpinButtonCtrl *>(ctl)->SetBuddy(made.back());
        made.push_back(ctl);
    }
    // Labels show their mnemonic and point at the control they name (the next one).
    for (size_t i = 0; i < made.size(); ++i) {
        auto *label = qobject_cast<QLabel *>(made[i]->GetWidget());
        if (!label || (made[i]->GetStyle() & SS_NOPREFIX))
            continue;
        // A label without a mnemonic names only a control right after it: an instruction line
        // followed by the control's own label names nothing.
        const bool mnemonic = label->text().contains(QRegularExpression(QStringLiteral("&[^&]")));
        for (size_t j = i + 1; j < made.size(); ++j) {
            QWidget *named = made[j]->GetWidget();
            if (!mnemonic && qobject_cast<QLabel *>(named))
                break;
            if (named->focusPolicy() != Qt::NoFocus) {
                label->setBuddy(named);
                // Lists and trees take no name from their buddy label: give it to them.
                if (qobject_cast<QAbstractItemView *>(named) && named->accessibleName().isEmpty()) {
                    QString name = label->text();
                    name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
                    named->setAccessibleName(name.replace(QStringLiteral("&&"), QStringLiteral("&")));
                }
                break;
            }
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------------------
// CDialog
BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd *pParentWnd) : m_nIDHelp(nIDTemplate), m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog()
{
    if (GetWidget())
        DestroyWindow();
}

static CWnd *defaultOwner(CWnd *pParent)
{
    if (pParent)
        return pParent;
    if (CWnd *m = AfxGetModalWindow())
        return m;
    if (QWidget *aw = QApplication::activeWindow())
        return CWnd::FromWidgetOrAncestor(aw);
    return nullptr;
}

static CWnd *firstTabStop(CWnd *pDlg) { return pDlg->GetNextDlgTabItem(nullptr, FALSE); }

static void showModalWindow(QWidget *w, CWnd *owner)
{
    w->setWindowModality(Qt::ApplicationModal);
    if (owner && owner->GetWidget()) {
        QRect area = owner->GetWidget()->window()->frameGeometry();
        QRect g(QPoint(0, 0), w->size());
        g.moveCenter(area.center());
        w->move(g.topLeft());
    }
    w->show();
    w->activateWindow();
}

// Runs the loop of a modal window that OnInitDialog has not ended yet; returns when ended.
static void runModalLoop(CWnd *pWnd, UINT nIDTemplate, void *&loopSlot, BOOL &ended,
                         const std::function<void(int)> &endWith)
{
    AFX_MODAL_TEST_HOOK hook = AfxGetModalTestHook();
    if (!hook && QGuiApplication::platformName() == QLatin1String("offscreen"))
        hook = &AfxTestModalHook;  // the tests' platform: modal windows run scripts
    AfxModalHookResult r = hook ? hook(pWnd, nIDTemplate) : AfxModalHookResult::NotActive;
    if (r == AfxModalHookResult::NoScript) {
        endWith(IDCANCEL);
        return;
    }
    if (ended)
        return;
    QEventLoop loop;
    loopSlot = &loop;
    loop.exec(QEventLoop::DialogExec);
    loopSlot = nullptr;
}

INT_PTR CDialog::DoModal()
{
    if (GetWidget())
        return -1;
    CWnd *owner = defaultOwner(m_pParentWnd);
    m_bEnded = FALSE;
    m_nModalResult = -1;
    QWidget *ownerWidget = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
    if (!CreateFromTemplate(ownerWidget, FALSE))
        return -1;
    SetOwner(owner);
    AfxPushModalWindow(this);
    AfxModalLoopEnter();
    QPointer<QWidget> w = GetWidget();
    BOOL focusFirst = OnInitDialog();
    if (!m_bEnded && w) {
        showModalWindow(w, owner);
        if (focusFirst)
            if (CWnd *first = firstTabStop(this))
                GotoDlgCtrl(first);
        runModalLoop(this, m_nIDTemplate, m_pLoop, m_bEnded, [this](int n) { EndDialog(n); });
    }
    AfxModalLoopLeave();
    AfxPopModalWindow(this);
    int result = m_nModalResult;
    if (GetWidget())
        DestroyWindow();
    return result;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd *pParentWnd)
{
    if (GetWidget())
        return FALSE;
    m_nIDTemplate = nIDTemplate;
    if (!m_nIDHelp)
        m_nIDHelp = nIDTemplate;
    m_pParentWnd = pParentWnd;
    CWnd *owner = defaultOwner(pParentWnd);
    m_bEnded = FALSE;
    if (!CreateFromTemplate(owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr, FALSE))
        return FALSE;
    SetOwner(owner);
    BOOL focusFirst = OnInitDialog();
    if (GetWidget() && (GetStyle() & WS_VISIBLE)) {
        GetWidget()->show();
        if (focusFirst)
            if (CWnd *first = firstTabStop(this))
                GotoDlgCtrl(first);
    }
    return TRUE;
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::OnClose() { OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

void CDialog::DoDataExchange(CDataExchange *) {}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    if (!GetWidget())
        return FALSE;
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException &) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::EndDialog(int nResult)
{
    // A page ends its sheet.
    if (GetWidget() && !GetWidget()->isWindow()) {
        if (auto *sheet = dynamic_cast<CPropertySheet *>(GetParent())) {
            sheet->EndDialog(nResult);
            return;
        }
    }
    m_nModalResult = nResult;
    m_bEnded = TRUE;
    if (m_pLoop)
        static_cast<QEventLoop *>(m_pLoop)->exit(0);
    else if (GetWidget() && GetWidget()->isWindow() && AfxGetModalWindow() != this)
        GetWidget()->hide();  // a modeless dialog hides; its owner destroys it
}

void CDialog::GotoDlgCtrl(CWnd *pWndCtrl)
{
    if (!pWndCtrl || !pWndCtrl->GetWidget())
        return;
    QWidget *w = pWndCtrl->GetWidget();
    w->setFocus(Qt::TabFocusReason);
    if (auto *e = qobject_cast<QLineEdit *>(w))
        e->selectAll();
    else if (auto *c = qobject_cast<QComboBox *>(w))
        if (c->lineEdit())
            c->lineEdit()->selectAll();
}

void CDialog::MapDialogRect(LPRECT lpRect) const
{
    if (!lpRect)
        return;
    CSize base = AfxGetDialogBaseUnits(GetWidget() ? GetWidget()->font() : QApplication::font());
    lpRect->left = mulDiv(lpRect->left, base.cx, 4);
    lpRect->right = mulDiv(lpRect->right, base.cx, 4);
    lpRect->top = mulDiv(lpRect->top, base.cy, 8);
    lpRect->bottom = mulDiv(lpRect->bottom, base.cy, 8);
}

void CDialog::NextDlgCtrl()
{
    if (CWnd *n = GetNextDlgTabItem(GetFocus(), FALSE))
        GotoDlgCtrl(n);
}

void CDialog::PrevDlgCtrl()
{
    if (CWnd *n = GetNextDlgTabItem(GetFocus(), TRUE))
        GotoDlgCtrl(n);
}

void CDialog::SetDefID(UINT nID)
{
    m_nDefID = nID;
    for (CWnd *c : AfxGetDialogControls(this))
        if (auto *pb = qobject_cast<QPushButton *>(c->GetWidget()))
            pb->setDefault(UINT(c->GetDlgCtrlID()) == nID);
}

CWnd *CDialog::GetDefaultButton() const
{
    if (m_nDefID)
        return GetDlgItem(int(m_nDefID));
    for (CWnd *c : AfxGetDialogControls(this))
        if (qobject_cast<QPushButton *>(c->GetWidget()) && (c->GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON)
            return c;
    return nullptr;
}

DWORD CDialog::GetDefID() const
{
    if (CWnd *b = GetDefaultButton())
        return DWORD(MAKELONG(b->GetDlgCtrlID(), DC_HASDEFID));
    return DWORD(MAKELONG(IDOK, DC_HASDEFID));
}

BOOL CDialog::PreTranslateMessage(MSG *pMsg)
{
    if (!GetWidget() || !GetWidget()->isWindow())
        return FALSE;
    return HandleDialogKey(this, pMsg);
}

// ---------------------------------------------------------------------------------------
// Dialog keys
static CString mnemonicOf(CWnd *c)
{
    CString t;
    c->GetWindowText(t);
    for (int i = 0; i + 1 < t.GetLength(); ++i) {
        if (t[i] != '&')
            continue;
        if (t[i + 1] == '&') {
            ++i;
            continue;
        }
        return CString(char(std::toupper(static_cast<unsigned char>(t[i + 1]))), 1);
    }
    return CString();
}

static bool isButtonWidget(CWnd *c) { return c && qobject_cast<QAbstractButton *>(c->GetWidget()); }

static bool isPushButton(CWnd *c) { return c && qobject_cast<QPushButton *>(c->GetWidget()); }

static bool isAutoRadio(CWnd *c)
{
    return c && qobject_cast<QRadioButton *>(c->GetWidget()) && (c->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON;
}

static void clickControl(CWnd *c)
{
    if (auto *b = qobject_cast<QAbstractButton *>(c->GetWidget()))
        if (b->isEnabled())
            b->click();
}

static void gotoCtrl(CWnd *pDlg, CWnd *c)
{
    if (auto *d = dynamic_cast<CDialog *>(pDlg))
        d->GotoDlgCtrl(c);
    else if (c && c->GetWidget())
        c->GetWidget()->setFocus(Qt::TabFocusReason);
}

static CWnd *defaultButtonOf(CWnd *pDlg)
{
    if (auto *d = dynamic_cast<CDialog *>(pDlg))
        if (CWnd *b = d->GetDefaultButton())
            return b;
    return pDlg->GetDlgItem(IDOK);
}

BOOL CDialog::HandleDialogKey(CWnd *pDlg, MSG *pMsg)
{
    if (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)
        return FALSE;
    int vk = int(pMsg->wParam);
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool ctrl = GetKeyState(VK_CONTROL) < 0;
    bool alt = pMsg->message == WM_SYSKEYDOWN || GetKeyState(VK_MENU) < 0;
    CWnd *focus = CWnd::GetFocus();
    if (focus && focus != pDlg && !pDlg->IsChild(focus))
        focus = nullptr;
    switch (vk) {
    case VK_TAB: {
        if (ctrl || alt)
            return FALSE;
        CWnd *next = pDlg->GetNextDlgTabItem(focus, shift ? TRUE : FALSE);
        if (next && qobject_cast<QRadioButton *>(next->GetWidget())) {
            // Into a group of radio buttons: to its checked one.
            for (CWnd *g : AfxGetDialogGroup(next))
                if (auto *r = qobject_cast<QRadioButton *>(g->GetWidget()))
                    if (r->isChecked() && r->isEnabled() && !r->isHidden()) {
                        next = g;
                        break;
                    }
        }
        if (next)
            gotoCtrl(pDlg, next);
        return TRUE;
    }
    case VK_RETURN: {
        if (focus && (focus->GetStyle() & ES_WANTRETURN) && qobject_cast<QPlainTextEdit *>(focus->GetWidget()))
            return FALSE;
        CWnd *button = isPushButton(focus) ? focus : defaultButtonOf(pDlg);
        if (button) {
            if (!button->IsWindowEnabled() || !button->GetWidget()->isVisibleTo(pDlg->GetWidget()))
                return TRUE;
            pDlg->OnCommand(MAKEWPARAM(button->GetDlgCtrlID(), BN_CLICKED), reinterpret_cast<LPARAM>(button->GetSafeHwnd()));
        } else {
            pDlg->OnCommand(MAKEWPARAM(IDOK, BN_CLICKED), 0);
        }
        return TRUE;
    }
    case VK_ESCAPE: {
        CWnd *cancel = pDlg->GetDlgItem(IDCANCEL);
        if (cancel && !cancel->IsWindowEnabled())
            return TRUE;
        pDlg->OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), cancel ? reinterpret_cast<LPARAM>(cancel->GetSafeHwnd()) : 0);
        return TRUE;
    }
    case VK_F1: {
        HELPINFO info;
        info.iContextType = HELPINFO_WINDOW;
        CWnd *item = focus ? focus : pDlg;
        info.iCtrlId = item->GetDlgCtrlID();
        info.hItemHandle = item->GetSafeHwnd();
        pDlg->OnHelpInfo(&info);
        return TRUE;
    }
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: {
        if (!isButtonWidget(focus) || alt || ctrl)
            return FALSE;
        CWnd *next = pDlg->GetNextDlgGroupItem(focus, vk == VK_LEFT || vk == VK_UP);
        if (next && next != focus) {
            gotoCtrl(pDlg, next);
            if (isAutoRadio(next))
                clickControl(next);
        }
        return TRUE;
    }
    default:
        break;
    }
    // Mnemonics: Alt+key anywhere; a plain key while a button has the focus.
    bool letter = (vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9');
    if (letter && !ctrl && (alt || isButtonWidget(focus))) {
        std::vector<CWnd *> all = AfxGetDialogControls(pDlg);
        int n = int(all.size());
        int start = 0;
        for (int i = 0; i < n; ++i)
            if (all[size_t(i)] == focus)
                start = i + 1;
        CString key(char(vk), 1);
        for (int k = 0; k < n; ++k) {
            CWnd *c = all[size_t((start + k) % n)];
            QWidget *w = c->GetWidget();
            if (!w || w->isHidden() || !w->isEnabled() || mnemonicOf(c) != key)
                continue;
            if (qobject_cast<QLabel *>(w) || (c->GetStyle() & BS_TYPEMASK) == BS_GROUPBOX) {
                // A label: the next control that takes the focus.
                for (int j = 1; j < n; ++j) {
                    CWnd *t = all[size_t((start + k + j) % n)];
                    QWidget *tw = t->GetWidget();
                    if (tw && !tw->isHidden() && tw->isEnabled() && tw->focusPolicy() != Qt::NoFocus &&
                        !qobject_cast<QLabel *>(tw)) {
                        gotoCtrl(pDlg, t);
                        break;
                    }
                }
            } else if (isButtonWidget(c)) {
                gotoCtrl(pDlg, c);
                clickControl(c);
            } else {
                gotoCtrl(pDlg, c);
            }
            return TRUE;
        }
        return alt ? TRUE : FALSE;
    }
    return FALSE;
}

// ---------------------------------------------------------------------------------------
// Data exchange
CWnd *CDataExchange::PrepareCtrl(int nIDC)
{
    CWnd *c = m_pDlgWnd ? m_pDlgWnd->GetDlgItem(nIDC) : nullptr;
    if (!c) {
        qWarning("dialog data exchange: control %d does not exist", nIDC);
        throw CUserException();
    }
    m_idLastControl = nIDC;
    m_bEditLastControl = FALSE;
    return c;
}

CWnd *CDataExchange::PrepareEditCtrl(int nIDC)
{
    CWnd *c = PrepareCtrl(nIDC);
    m_bEditLastControl = TRUE;
    return c;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_pDlgWnd && m_idLastControl) {
        if (CWnd *c = m_pDlgWnd->GetDlgItem(m_idLastControl)) {
            c->SetFocus();
            if (auto *e = qobject_cast<QLineEdit *>(c->GetWidget()))
                e->selectAll();
        }
    }
    throw CUserException();
}

void DDX_Text(CDataExchange *pDX, int nIDC, CString &value)
{
    CWnd *c = pDX->PrepareEditCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        c->GetWindowText(value);
    else
        c->SetWindowText(value);
}

template <typename T>
static void ddxNumber(CDataExchange *pDX, int nIDC, T &value, bool isSigned, const char *fmt, const char *msg)
{
    CWnd *c = pDX->PrepareEditCtrl(nIDC);
    if (!pDX->m_bSaveAndValidate) {
        CString s;
        s.Format(fmt, value);
        c->SetWindowText(s);
        return;
    }
    CString s;
    c->GetWindowText(s);
    s.Trim();
    const char *p = s.GetString();
    errno = 0;
    char *end = nullptr;
    bool ok = *p != '\0';
    long long v = 0;
    unsigned long long u = 0;
    if (ok && isSigned) {
        v = std::strtoll(p, &end, 10);
        ok = end && *end == '\0' && errno == 0 && v >= static_cast<long long>(std::numeric_limits<T>::min()) &&
             v <= static_cast<long long>(std::numeric_limits<T>::max());
    } else if (ok) {
        ok = *p != '-';
        u = std::strtoull(p, &end, 10);
        ok = ok && end && *end == '\0' && errno == 0 && u <= static_cast<unsigned long long>(std::numeric_limits<T>::max());
    }
    if (!ok) {
        ddxMessage(pDX->m_pDlgWnd, msg);
        pDX->Fail();
    }
    value = isSigned ? static_cast<T>(v) : static_cast<T>(u);
}

void DDX_Text(CDataExchange *pDX, int nIDC, int &value) { ddxNumber(pDX, nIDC, value, true, "%d", "Enter a whole number."); }
void DDX_Text(CDataExchange *pDX, int nIDC, UINT &value)
{
    ddxNumber(pDX, nIDC, value, false, "%u", "Enter a whole number that is not negative.");
}
void DDX_Text(CDataExchange *pDX, int nIDC, long &value) { ddxNumber(pDX, nIDC, value, true, "%ld", "Enter a whole number."); }

void DDX_Check(CDataExchange *pDX, int nIDC, int &value)
{
    CWnd *c = pDX->PrepareCtrl(nIDC);
    if (pDX->m_bSaveAndValidate)
        value = int(pDX->m_pDlgWnd->IsDlgButtonChecked(nIDC));
    else
        pDX->m_pDlgWnd->CheckDlgButton(c->GetDlgCtrlID(), UINT(value));
}

void DDX_Radio(CDataExchange *pDX, int nIDC, int &value)
{
    CWnd *first = pDX->PrepareCtrl(nIDC);
    std::vector<CWnd *> group = AfxGetDialogGroup(first);
    auto it = std::find(group.begin(), group.end(), first);
    int index = 0;
    if (pDX->m_bSaveAndValidate)
        value = -1;
    for (; it != group.end(); ++it) {
        auto *r = qobject_cast<QRadioButton *>((*it)->GetWidget());
        if (!r)
            continue;
        if (pDX->m_bSaveAndValidate) {
            if (r->isChecked() && value == -1)
                value = index;
        } else {
            r->setChecked(index == value);
        }
        ++index;
    }
}

void DDX_Control(CDataExchange *pDX, int nIDC, CWnd &rControl)
{
    if (rControl.GetSafeHwnd())
        return;
    CWnd *c = pDX->PrepareCtrl(nIDC);
    if (!rControl.SubclassWindow(c->GetSafeHwnd())) {
        qWarning("dialog data exchange: control %d is bound to another object", nIDC);
        throw CUserException();
    }
}

void DDX_CBString(CDataExchange *pDX, int nIDC, CString &value)
{
    auto *c = static_cast<CComboBox *>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        c->GetWindowText(value);
        return;
    }
    if (c->SelectString(-1, value) == CB_ERR || (c->GetStyle() & CBS_TYPEMASK) != CBS_DROPDOWNLIST)
        c->SetWindowText(value);
}

void DDX_CBStringExact(CDataExchange *pDX, int nIDC, CString &value)
{
    auto *c = static_cast<CComboBox *>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        c->GetWindowText(value);
        return;
    }
    int i = c->FindStringExact(-1, value);
    if (i != CB_ERR)
        c->SetCurSel(i);
    else if ((c->GetStyle() & CBS_TYPEMASK) != CBS_DROPDOWNLIST)
        c->SetWindowText(value);
}

void DDX_CBIndex(CDataExchange *pDX, int nIDC, int &index)
{
    auto *c = static_cast<CComboBox *>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        index = c->GetCurSel();
    else
        c->SetCurSel(index);
}

void DDX_LBString(CDataExchange *pDX, int nIDC, CString &value)
{
    auto *c = static_cast<CListBox *>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate) {
        int i = c->GetCurSel();
        if (i == LB_ERR)
            value.Empty();
        else
            c->GetText(i, value);
    } else if (c->SelectString(-1, value) == LB_ERR) {
        c->SetCurSel(-1);
    }
}

void DDX_LBIndex(CDataExchange *pDX, int nIDC, int &index)
{
    auto *c = static_cast<CListBox *>(pDX->PrepareCtrl(nIDC));
    if (pDX->m_bSaveAndValidate)
        index = c->GetCurSel();
    else
        c->SetCurSel(index);
}

void DDV_MaxChars(CDataExchange *pDX, const CString &value, int nChars)
{
    if (!pDX->m_bSaveAndValidate) {
        if (CWnd *c = pDX->m_pDlgWnd->GetDlgItem(pDX->m_idLastControl)) {
            if (auto *e = dynamic_cast<CEdit *>(c))
                e->LimitText(nChars);
            else if (auto *cb = dynamic_cast<CComboBox *>(c))
                cb->LimitText(nChars);
        }
        return;
    }
    if (value.GetLength() > nChars) {
        CString msg;
        msg.Format("Enter no more than %d characters.", nChars);
        ddxMessage(pDX->m_pDlgWnd, msg);
        pDX->Fail();
    }
}

template <typename T> static void ddvRange(CDataExchange *pDX, T value, T lo, T hi, const char *fmt)
{
    if (!pDX->m_bSaveAndValidate || (value >= lo && value <= hi))
        return;
    CString msg;
    msg.Format(fmt, lo, hi);
    ddxMessage(pDX->m_pDlgWnd, msg);
    pDX->Fail();
}

void DDV_MinMaxInt(CDataExchange *pDX, int value, int minVal, int maxVal)
{
    ddvRange(pDX, value, minVal, maxVal, "Enter a whole number from %d to %d.");
}
void DDV_MinMaxUInt(CDataExchange *pDX, UINT value, UINT minVal, UINT maxVal)
{
    ddvRange(pDX, value, minVal, maxVal, "Enter a whole number from %u to %u.");
}
void DDV_MinMaxLong(CDataExchange *pDX, long value, long minVal, long maxVal)
{
    ddvRange(pDX, value, minVal, maxVal, "Enter a whole number from %ld to %ld.");
}

// ---------------------------------------------------------------------------------------
// Property pages
CPropertyPage::CPropertyPage() = default;

CPropertyPage::CPropertyPage(UINT nIDTemplate, UINT nIDCaption) { Construct(nIDTemplate, nIDCaption); }

void CPropertyPage::Construct(UINT nIDTemplate, UINT nIDCaption)
{
    m_nIDTemplate = nIDTemplate;
    m_nIDHelp = nIDTemplate;
    m_nIDCaption = nIDCaption;
    m_psp.pszTemplate = nIDTemplate;
    if (nIDCaption) {
        m_psp.dwFlags |= PSP_USETITLE;
        m_psp.pszTitle = LoadResString(nIDCaption);
    }
}

BOOL CPropertyPage::OnSetActive()
{
    if (m_bFirstSetActive)
        m_bFirstSetActive = FALSE;
    else
        UpdateData(FALSE);
    return TRUE;
}

BOOL CPropertyPage::OnKillActive() { return UpdateData(TRUE); }

BOOL CPropertyPage::OnApply()
{
    OnOK();
    return TRUE;
}

void CPropertyPage::OnOK() {}
void CPropertyPage::OnCancel() {}
void CPropertyPage::OnReset() { OnCancel(); }
BOOL CPropertyPage::OnQueryCancel() { return TRUE; }
BOOL CPropertyPage::PreTranslateMessage(MSG *) { return FALSE; }

void CPropertyPage::SetModified(BOOL bChanged)
{
    m_bModified = bChanged ? TRUE : FALSE;
    if (m_pSheet)
        m_pSheet->PageModified();
}

CString CPropertyPage::GetTitle() const
{
    if ((m_psp.dwFlags & PSP_USETITLE) && !m_psp.pszTitle.IsEmpty())
        return m_psp.pszTitle;
    AfxDlgTemplate tpl;
    CString err;
    if (AfxLoadDialogTemplate(m_nIDTemplate, tpl, err))
        return tpl.caption;
    return CString();
}

// ---------------------------------------------------------------------------------------
// Property sheets
namespace {
class SheetTabBar : public QTabBar {
public:
    explicit SheetTabBar(QWidget *parent) : QTabBar(parent) { setDrawBase(true); }
    std::function<void(int)> onUserSelect;

protected:
    void mousePressEvent(QMouseEvent *e) override
    {
        int i = tabAt(e->position().toPoint());
        if (e->button() == Qt::LeftButton && i >= 0 && i != currentIndex() && onUserSelect)
            onUserSelect(i);
        e->accept();
    }
    void keyPressEvent(QKeyEvent *e) override
    {
        int n = count();
        if (n > 0 && (e->key() == Qt::Key_Left || e->key() == Qt::Key_Right) && onUserSelect) {
            onUserSelect(((currentIndex() + (e->key() == Qt::Key_Right ? 1 : -1)) % n + n) % n);
            e->accept();
            return;
        }
        QTabBar::keyPressEvent(e);
    }
    void wheelEvent(QWheelEvent *e) override { e->accept(); }
};
}  // namespace

enum : int { AFX_IDC_TAB_CONTROL = 12320 };

CPropertySheet::CPropertySheet() = default;

CPropertySheet::CPropertySheet(UINT nIDCaption, CWnd *pParentWnd, UINT iSelectPage)
{
    Construct(LoadResString(nIDCaption), pParentWnd, iSelectPage);
}

CPropertySheet::CPropertySheet(LPCTSTR pszCaption, CWnd *pParentWnd, UINT iSelectPage)
{
    Construct(pszCaption, pParentWnd, iSelectPage);
}

CPropertySheet::~CPropertySheet()
{
    if (GetWidget())
        DestroyWindow();
}

void CPropertySheet::Construct(LPCTSTR pszCaption, CWnd *pParentWnd, UINT iSelectPage)
{
    m_strCaption = pszCaption ? pszCaption : "";
    m_psh.pszCaption = m_strCaption;
    m_pParentWnd = pParentWnd;
    m_psh.nStartPage = iSelectPage;
}

void CPropertySheet::SetTitle(LPCTSTR lpszText, UINT nStyle)
{
    CString t = lpszText ? lpszText : "";
    m_psh.dwFlags = (m_psh.dwFlags & ~DWORD(PSH_PROPTITLE)) | (nStyle & PSH_PROPTITLE);
    m_strCaption = (nStyle & PSH_PROPTITLE) ? CString("Properties for ") + t : t;
    m_psh.pszCaption = m_strCaption;
    if (GetWidget())
        GetWidget()->setWindowTitle(m_strCaption.ToQString());
}

void CPropertySheet::AddPage(CPropertyPage *pPage)
{
    if (!pPage || std::find(m_pages.begin(), m_pages.end(), pPage) != m_pages.end())
        return;
    m_pages.push_back(pPage);
    pPage->m_pSheet = this;
    if (auto *tb = static_cast<QTabBar *>(m_pTabBar))
        tb->addTab(pPage->GetTitle().ToQString());
}

void CPropertySheet::RemovePage(CPropertyPage *pPage) { RemovePage(GetPageIndex(pPage)); }

void CPropertySheet::RemovePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return;
    CPropertyPage *page = m_pages[size_t(nPage)];
    bool wasActive = nPage == m_nActive;
    m_pages.erase(m_pages.begin() + nPage);
    if (auto *tb = static_cast<QTabBar *>(m_pTabBar)) {
        QSignalBlocker b(tb);
        tb->removeTab(nPage);
    }
    if (page->GetWidget())
        page->DestroyWindow();
    m_creationOrder.erase(std::remove(m_creationOrder.begin(), m_creationOrder.end(), page), m_creationOrder.end());
    page->m_pSheet = nullptr;
    if (!GetWidget())
        return;
    if (wasActive) {
        m_nActive = -1;
        if (!m_pages.empty())
            ShowPage(std::min(nPage, GetPageCount() - 1));
    } else if (m_nActive > nPage) {
        --m_nActive;
    }
}

CPropertyPage *CPropertySheet::GetPage(int nPage) const
{
    return nPage >= 0 && nPage < GetPageCount() ? m_pages[size_t(nPage)] : nullptr;
}

int CPropertySheet::GetPageIndex(CPropertyPage *pPage) const
{
    auto it = std::find(m_pages.begin(), m_pages.end(), pPage);
    return it == m_pages.end() ? -1 : int(it - m_pages.begin());
}

CPropertyPage *CPropertySheet::GetActivePage() const
{
    return GetWidget() ? GetPage(m_nActive) : GetPage(int(m_psh.nStartPage));
}

int CPropertySheet::GetActiveIndex() const { return GetWidget() ? m_nActive : int(m_psh.nStartPage); }

BOOL CPropertySheet::SetActivePage(CPropertyPage *pPage) { return SetActivePage(GetPageIndex(pPage)); }

BOOL CPropertySheet::SetActivePage(int nPage)
{
    if (nPage < 0 || nPage >= GetPageCount())
        return FALSE;
    if (!GetWidget()) {
        m_psh.nStartPage = UINT(nPage);
        return TRUE;
    }
    if (nPage == m_nActive)
        return TRUE;
    if (CPropertyPage *cur = GetPage(m_nActive))
        if (!cur->OnKillActive())
            return FALSE;
    ShowPage(nPage);
    return TRUE;
}

BOOL CPropertySheet::CreatePage(CPropertyPage *pPage)
{
    pPage->m_pSheet = this;
    pPage->m_bFirstSetActive = TRUE;
    pPage->m_bModified = FALSE;
    if (!pPage->CreateFromTemplate(m_pPageArea, TRUE))
        return FALSE;
    QWidget *w = pPage->GetWidget();
    w->setGeometry(QRect(QPoint(0, 0), m_pPageArea->size()));
    w->hide();
    m_creationOrder.push_back(pPage);
    pPage->OnInitDialog();
    return TRUE;
}

void CPropertySheet::ShowPage(int nPage)
{
    CPropertyPage *page = GetPage(nPage);
    if (!page)
        return;
    if (!page->GetWidget() && !CreatePage(page))
        return;
    if (m_bEnded && !page->GetWidget())
        return;
    QWidget *fw = QApplication::focusWidget();
    CPropertyPage *old = GetPage(m_nActive);
    bool focusInOld = old && old->GetWidget() && fw && old->GetWidget()->isAncestorOf(fw);
    if (old && old != page && old->GetWidget())
        old->GetWidget()->hide();
    m_nActive = nPage;
    if (auto *tb = static_cast<QTabBar *>(m_pTabBar)) {
        QSignalBlocker b(tb);
        tb->setCurrentIndex(nPage);
    }
    if (page->GetWidget())
        page->GetWidget()->show();
    page->OnSetActive();
    if ((focusInOld || !QApplication::focusWidget()) && page->GetWidget())
        if (CWnd *first = page->GetNextDlgTabItem(nullptr, FALSE))
            first->GetWidget()->setFocus(Qt::TabFocusReason);
}

void CPropertySheet::LayoutSheet()
{
    QWidget *w = GetWidget();
    const int margin = 7;
    QSize page(0, 0);
    for (CPropertyPage *p : m_pages) {
        AfxDlgTemplate tpl;
        CString err;
        if (!AfxLoadDialogTemplate(p->GetTemplateID(), tpl, err))
            continue;
        QFont f = QApplication::font();
        if (tpl.fontSize > 0)
            f.setPointSize(tpl.fontSize);
        CSize base = AfxGetDialogBaseUnits(f);
        page = page.expandedTo(QSize(mulDiv(tpl.cx, base.cx, 4), mulDiv(tpl.cy, base.cy, 8)));
    }
    auto *tb = static_cast<QTabBar *>(m_pTabBar);
    int tabH = tb->sizeHint().height();
    tb->setGeometry(margin, margin, page.width(), tabH);
    m_pPageArea->setGeometry(margin, margin + tabH, page.width(), page.height());
    int y = margin + tabH + page.height() + margin;
    int bw = 75, bh = 23, gap = 6;
    std::vector<CWnd *> buttons;
    for (int id : {int(IDOK), int(IDCANCEL), int(ID_APPLY_NOW), int(IDHELP)})
        if (CWnd *b = GetDlgItem(id))
            buttons.push_back(b);
    int x = margin + page.width();
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        x -= bw;
        (*it)->GetWidget()->setGeometry(x, y, bw, bh);
        x -= gap;
    }
    w->resize(margin + page.width() + margin, y + bh + margin);
}

INT_PTR CPropertySheet::DoModal()
{
    if (GetWidget() || m_pages.empty())
        return -1;
    for (CPropertyPage *p : m_pages) {
        AfxDlgTemplate tpl;
        CString err;
        if (!AfxLoadDialogTemplate(p->GetTemplateID(), tpl, err)) {
            qWarning("%s", err.GetString());
            return -1;
        }
    }
    CWnd *owner = defaultOwner(m_pParentWnd);
    m_bEnded = FALSE;
    m_nModalResult = -1;
    m_nActive = -1;
    m_creationOrder.clear();
    QWidget *ownerWidget = owner && owner->GetWidget() ? owner->GetWidget()->window() : nullptr;
    auto *w = new DialogWindow(ownerWidget);
    w->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowSystemMenuHint |
                      Qt::WindowCloseButtonHint);
    w->setWindowTitle(m_strCaption.ToQString());
    AfxSetWidgetStyle(w, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_CONTROLPARENT);
    Attach(w, TRUE);
    SetOwner(owner);

    auto *tb = new SheetTabBar(w);
    tb->setFocusPolicy(Qt::TabFocus);
    AfxSetWidgetStyle(tb, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_GROUP, 0);
    AfxSetWidgetCtrlID(tb, AFX_IDC_TAB_CONTROL);
    m_pTabBar = tb;
    for (CPropertyPage *p : m_pages)
        tb->addTab(p->GetTitle().ToQString());
    tb->onUserSelect = [this](int i) { SetActivePage(i); };
    m_pPageArea = new QWidget(w);
    AfxSetWidgetStyle(m_pPageArea, WS_CHILD | WS_VISIBLE, WS_EX_CONTROLPARENT);
    const DWORD bs = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    AfxCreateControl(AfxControlKind::Button, bs | BS_DEFPUSHBUTTON | WS_GROUP, 0, "OK", IDOK, w);
    AfxCreateControl(AfxControlKind::Button, bs, 0, "Cancel", IDCANCEL, w);
    if (!(m_psh.dwFlags & PSH_NOAPPLYNOW)) {
        CWnd *apply = AfxCreateControl(AfxControlKind::Button, bs, 0, "&Apply", ID_APPLY_NOW, w);
        apply->EnableWindow(FALSE);
    }
    if (m_psh.dwFlags & PSH_HASHELP)
        AfxCreateControl(AfxControlKind::Button, bs, 0, "Help", IDHELP, w);
    LayoutSheet();

    AfxPushModalWindow(this);
    AfxModalLoopEnter();
    QPointer<QWidget> guard = w;
    OnInitDialog();
    if (!m_bEnded && guard) {
        showModalWindow(w, owner);
        CPropertyPage *page = GetActivePage();
        CWnd *first = page ? page->GetNextDlgTabItem(nullptr, FALSE) : nullptr;
        if (!first)
            first = GetNextDlgTabItem(nullptr, FALSE);
        if (first)
            first->GetWidget()->setFocus(Qt::TabFocusReason);
        runModalLoop(this, 0, m_pLoop, m_bEnded, [this](int n) { EndDialog(n); });
    }
    AfxModalLoopLeave();
    AfxPopModalWindow(this);
    int result = m_nModalResult;
    if (GetWidget())
        DestroyWindow();
    m_pTabBar = nullptr;
    m_pPageArea = nullptr;
    m_nActive = -1;
    return result;
}

BOOL CPropertySheet::OnInitDialog()
{
    int start = int(m_psh.nStartPage);
    if (start < 0 || start >= GetPageCount())
        start = 0;
    ShowPage(start);
    return TRUE;
}

void CPropertySheet::EndDialog(int nEndID)
{
    m_nModalResult = nEndID;
    m_bEnded = TRUE;
    if (m_pLoop)
        static_cast<QEventLoop *>(m_pLoop)->exit(0);
}

void CPropertySheet::CancelToClose()
{
    if (CWnd *ok = GetDlgItem(IDOK))
        ok->SetWindowText("Close");
    if (CWnd *cancel = GetDlgItem(IDCANCEL))
        cancel->EnableWindow(FALSE);
}

void CPropertySheet::PageModified()
{
    CWnd *apply = GetDlgItem(ID_APPLY_NOW);
    if (!apply)
        return;
    bool any = false;
    for (CPropertyPage *p : m_creationOrder)
        any = any || p->m_bModified;
    apply->EnableWindow(any);
}

BOOL CPropertySheet::ApplyAll(BOOL bClose)
{
    if (CPropertyPage *cur = GetActivePage())
        if (!cur->OnKillActive())
            return FALSE;
    for (CPropertyPage *p : std::vector<CPropertyPage *>(m_pages)) {
        if (!p->GetWidget())
            continue;  // never shown in this run: nothing to apply
        if (!p->OnApply()) {
            // The sheet stays open; a page that failed becomes the shown one.
            int i = GetPageIndex(p);
            if (i >= 0 && i != m_nActive)
                ShowPage(i);
            else if (CPropertyPage *cur = GetActivePage())
                cur->OnSetActive();
            return FALSE;
        }
        if (m_bEnded)
            return TRUE;
    }
    for (CPropertyPage *p : m_pages)
        p->m_bModified = FALSE;
    PageModified();
    if (bClose)
        EndDialog(IDOK);
    else if (CPropertyPage *cur = GetActivePage())
        cur->OnSetActive();
    return TRUE;
}

void CPropertySheet::DoCancel()
{
    if (CPropertyPage *cur = GetActivePage())
        if (!cur->OnQueryCancel())
            return;
    for (CPropertyPage *p : std::vector<CPropertyPage *>(m_pages))
        if (p->GetWidget())
            p->OnReset();
    EndDialog(IDCANCEL);
}

BOOL CPropertySheet::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (CWnd::OnCommand(wParam, lParam))
        return TRUE;
    UINT id = LOWORD(wParam);
    UINT code = HIWORD(wParam);
    if (code != BN_CLICKED)
        return FALSE;
    switch (id) {
    case IDOK:
        ApplyAll(TRUE);
        return TRUE;
    case IDCANCEL:
        DoCancel();
        return TRUE;
    case ID_APPLY_NOW:
        ApplyAll(FALSE);
        return TRUE;
    case IDHELP:
        SendHelp();
        return TRUE;
    default:
        return FALSE;
    }
}

void CPropertySheet::OnClose()
{
    CWnd *cancel = GetDlgItem(IDCANCEL);
    if (cancel && !cancel->IsWindowEnabled())
        return;
    OnCommand(MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
}

BOOL CPropertySheet::PreTranslateMessage(MSG *pMsg)
{
    if (pMsg->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 && GetPageCount() > 0) {
        int vk = int(pMsg->wParam);
        int step = 0;
        if (vk == VK_TAB)
            step = GetKeyState(VK_SHIFT) < 0 ? -1 : 1;
        else if (vk == VK_NEXT)
            step = 1;
        else if (vk == VK_PRIOR)
            step = -1;
        if (step) {
            int n = GetPageCount();
            SetActivePage(((m_nActive + step) % n + n) % n);
            return TRUE;
        }
    }
    return CDialog::HandleDialogKey(this, pMsg);
}
