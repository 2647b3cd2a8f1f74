// Dialog templates: the DIALOGEX statement of a resource script read into AfxDlgTemplate.
#include "afxdlg.h"
#include "afxrc.h"
#include "afxres.h"

#include <string>

// Resolves a name through the resource-script symbol table, passing a null name on as an empty
// string; the 64-bit symbol value keeps only its low 32 bits in the DWORD result.
BOOL AfxLookupTemplateSymbol(const char *name, DWORD &value)
{
    long long v = 0;
    if (!AfxRcLookupSymbol(name ? name : "", v))
        return FALSE;
    value = DWORD(v);
    return TRUE;
}

namespace {
// Flags written plainly go into add and flags written after NOT go into remove, kept apart so each
// caller decides how they combine with its own defaults.
struct StyleExpr {
    DWORD add = 0;
    DWORD remove = 0;
};

// Recursive-descent parser over the lexer's tokens: m_tok always holds the current, not yet
// consumed token, each helper checks it and consumes it with advance, and every helper returns
// false at the first error, whose message fail has already stored.
class DialogParser {
public:
    explicit DialogParser(const QByteArray &data) : m_lex(data) {}

    bool parse(AfxDlgTemplate &out)
    {
        // Loads the first token; every check below reads m_tok, so nothing may run before this.
        if (!advance())
            return false;
        // Header: <id> DIALOGEX x, y, cx, cy [, helpId]
        long long id = 0;
        // Only a numeric token is taken as the template id here, although symbolOrNumber below
        // would also resolve a name.
        if (m_tok.kind != AfxRcToken::Number)
            return fail("a template number was expected");
        if (!symbolOrNumber(id))
            return false;
        out.id = UINT(id);
        if (!m_tok.IsName() || (m_tok.text != "DIALOGEX" && m_tok.text != "DIALOG"))
            return fail("DIALOGEX was expected");
        if (!advance())
            return false;
        // Four coordinates x, y, cx, cy; only the first has no comma before it.
        int v[4];
        for (int i = 0; i < 4; ++i) {
            if (i > 0 && !expectComma())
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
        // The help ID is read so that parsing can go on, and then dropped.
        if (m_tok.kind == AfxRcToken::Comma) {  // help ID of DIALOGEX
            if (!advance())
                return false;
            long long n;
            if (!number(n))
                return false;
        }
        // Default style when no STYLE is given; the first STYLE replaces it entirely and later
        // ones merge. For example STYLE WS_CHILD gives just WS_CHILD, dropping WS_POPUP, WS_BORDER
        // and WS_SYSMENU.
        out.style = WS_POPUP | WS_BORDER | WS_SYSMENU;
        bool styleGiven = false;
        // Options up to BEGIN.
        while (m_tok.IsName()) {
            // The option name is copied because advance overwrites m_tok.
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
                // Each EXSTYLE replaces the extended style; unlike STYLE, nothing is merged.
                out.exStyle = e.add & ~e.remove;
            } else if (opt == "CAPTION") {
                if (m_tok.kind != AfxRcToken::String)
                    return fail("CAPTION needs a string");
                out.caption = CString(m_tok.text);
                if (!advance())
                    return false;
            } else if (opt == "FONT") {
                long long size;
                if (!number(size) || !expectComma())
                    return false;
                if (m_tok.kind != AfxRcToken::String)
                    return fail("FONT needs a face name");
                out.fontSize = int(size);
                out.fontName = CString(m_tok.text);
                if (!advance())
                    return false;
                // Weight, italic and charset are parsed as numbers and ignored.
                while (m_tok.kind == AfxRcToken::Comma) {  // weight, italic, charset
                    if (!advance())
                        return false;
                    long long n;
                    if (!number(n))
                        return false;
                }
            } else if (opt == "MENU" || opt == "CLASS") {
                // The MENU or CLASS value may be a string, name or number; it is checked and
                // skipped.
                if (m_tok.kind != AfxRcToken::String && !m_tok.IsName() && m_tok.kind != AfxRcToken::Number)
                    return fail(opt + " needs a value");
                if (!advance())
                    return false;
            } else if (opt == "LANGUAGE") {
                // LANGUAGE takes two comma-separated values, both skipped.
                if (!skipValue() || !expectComma() || !skipValue())
                    return false;
            } else if (opt == "CHARACTERISTICS" || opt == "VERSION") {
                if (!skipValue())
                    return false;
            } else {
                return fail("unknown option " + opt);
            }
        }
        if (!expectBegin())
            return false;
        while (!m_tok.IsEnd()) {
            // A token of kind End here means the input ran out before the END keyword closed the
            // control list.
            if (m_tok.kind == AfxRcToken::End)
                return fail("END is missing");
            AfxDlgItemTemplate item;
            if (!control(item))
                return false;
            out.items.push_back(item);
        }
        return true;
    }

    // The first failure message, prefixed with the line of the token where it occurred; it stays
    // empty while parsing succeeds.
    std::string error;

private:
    // Always returns false so callers can write return fail(...); only the first message is kept,
    // so the innermost cause is reported when a failure passes back through several helpers.
    bool fail(const std::string &msg)
    {
        if (error.empty())
            error = "line " + std::to_string(m_tok.line) + ": " + msg;
        return false;
    }
    bool advance()
    {
        // A lexer error becomes the parse error, with the line of the last token read.
        std::string err;
        if (!m_lex.Next(m_tok, err))
            return fail(err);
        return true;
    }
    bool expectComma()
    {
        if (m_tok.kind != AfxRcToken::Comma)
            return fail("',' was expected");
        return advance();
    }
    bool expectBegin()
    {
        if (!m_tok.IsBegin())
            return fail("BEGIN was expected");
        return advance();
    }
    bool number(long long &n)
    {
        if (m_tok.kind != AfxRcToken::Number)
            return fail("a number was expected");
        n = m_tok.value;
        return advance();
    }
    bool skipValue()
    {
        if (m_tok.kind != AfxRcToken::Number && !m_tok.IsName())
            return fail("a value was expected");
        return advance();
    }
    // A symbol's value goes through int on its way to long long, so a value with the high bit set
    // turns negative: 0x80000000 becomes -2147483648, and DWORD(v) in style restores the same
    // bits.
    bool symbolOrNumber(long long &n)
    {
        if (m_tok.kind == AfxRcToken::Number) {
            n = m_tok.value;
            return advance();
        }
        if (m_tok.IsName()) {
            DWORD v;
            if (!AfxLookupTemplateSymbol(m_tok.text.c_str(), v))
                return fail("unknown symbol " + m_tok.text);
            n = static_cast<int>(v);
            return advance();
        }
        return fail("a number or symbol was expected");
    }
    // Parses terms joined by '|', each optionally preceded by the word NOT. For example WS_CHILD |
    // NOT WS_VISIBLE | WS_BORDER gives add = WS_CHILD|WS_BORDER and remove = WS_VISIBLE; the loop
    // stops at the first token after a term that is not '|'.
    bool style(StyleExpr &e)
    {
        for (;;) {
            bool neg = false;
            if (m_tok.kind == AfxRcToken::Word && m_tok.text == "NOT") {
                neg = true;
                if (!advance())
                    return false;
            }
            long long v = 0;
            if (!symbolOrNumber(v))
                return false;
            (neg ? e.remove : e.add) |= DWORD(v);
            if (m_tok.kind != AfxRcToken::Bar)
                return true;
            if (!advance())
                return false;
        }
    }
    // A number is also accepted as control text and keeps its text as written in the script.
    bool text(CString &out)
    {
        if (m_tok.kind == AfxRcToken::String) {
            out = CString(m_tok.text);
            return advance();
        }
        if (m_tok.kind == AfxRcToken::Number) {
            out = CString(m_tok.text);
            return advance();
        }
        return fail("a text was expected");
    }
    // Every coordinate is preceded by a comma, because the rectangle always follows the id.
    bool rect(AfxDlgItemTemplate &item)
    {
        long long v[4];
        for (int i = 0; i < 4; ++i) {
            if (!expectComma() || !number(v[i]))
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
        if (m_tok.kind != AfxRcToken::Comma)
            return true;
        if (!advance())
            return false;
        StyleExpr e;
        if (!style(e))
            return false;
        if (e.add & typeMask)
            item.style &= ~typeMask;  // an explicit type replaces the statement's
        item.style = (item.style | e.add) & ~e.remove;
        if (m_tok.kind != AfxRcToken::Comma)
            return true;
        if (!advance())
            return false;
        StyleExpr x;
        if (!style(x))
            return false;
        item.exStyle = x.add & ~x.remove;
        if (m_tok.kind == AfxRcToken::Comma) {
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
        if (!m_tok.IsName())
            return fail("a control statement was expected");
        std::string st = m_tok.text;
        item.statement = CString(st);
        if (!advance())
            return false;
        // Every control starts as a visible child; only CONTROL can take these off with NOT.
        const DWORD base = WS_CHILD | WS_VISIBLE;
        struct Def {
            const char *name;
            const char *cls;
            DWORD style;
            DWORD mask;
            bool hasText;
        };
        // Each row gives the statement's class, its default style, the mask of type bits an
        // explicit style replaces, and whether a text argument comes before the id; EDITTEXT,
        // COMBOBOX and LISTBOX take no text.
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
        // The statement name must match exactly; the first matching row decides.
        for (const Def &d : defs) {
            if (st != d.name)
                continue;
            item.className = d.cls;
            item.style = base | d.style;
            if (d.hasText) {
                if (!text(item.text) || !expectComma())
                    return false;
            }
            long long id;
            if (!symbolOrNumber(id))
                return false;
            item.id = int(id);
            return rect(item) && trailingStyles(item, d.mask);
        }
        // ICON takes text, id, x and y; width and height are optional, cx and cy otherwise stay as
        // the item was constructed, and trailing styles are read only after a size.
        if (st == "ICON") {
            item.className = "Static";
            item.style = base | SS_ICON;
            long long id;
            if (!text(item.text) || !expectComma() || !symbolOrNumber(id))
                return false;
            item.id = int(id);
            long long v;
            if (!expectComma() || !number(v))
                return false;
            item.x = int(v);
            if (!expectComma() || !number(v))
                return false;
            item.y = int(v);
            if (m_tok.kind == AfxRcToken::Comma) {
                if (!advance() || !number(v))
                    return false;
                item.cx = int(v);
                if (!expectComma() || !number(v))
                    return false;
                item.cy = int(v);
                return trailingStyles(item, SS_TYPEMASK);
            }
            return true;
        }
        // CONTROL gives its class and style before the rectangle; the style adds to the base child
        // flags only, with no statement default type to replace.
        if (st == "CONTROL") {
            long long id;
            if (!text(item.text) || !expectComma() || !symbolOrNumber(id) || !expectComma())
                return false;
            item.id = int(id);
            if (m_tok.kind != AfxRcToken::String && !m_tok.IsName())
                return fail("a control class was expected");
            item.className = CString(m_tok.text);
            if (!advance() || !expectComma())
                return false;
            StyleExpr e;
            if (!style(e))
                return false;
            item.style = (base | e.add) & ~e.remove;
            if (!rect(item))
                return false;
            if (m_tok.kind == AfxRcToken::Comma) {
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

    AfxRcLexer m_lex;
    AfxRcToken m_tok;
};
}  // namespace

// out is reset first, so fields absent from the text keep their defaults; after a failure out may
// hold the fields parsed so far.
BOOL AfxParseDialogTemplate(const QByteArray &text, AfxDlgTemplate &out, CString &error)
{
    out = AfxDlgTemplate();
    DialogParser p(text);
    if (!p.parse(out)) {
        error = CString(p.error);
        return FALSE;
    }
    error.Empty();
    return TRUE;
}

BOOL AfxLoadDialogTemplate(UINT nID, AfxDlgTemplate &out, CString &error)
{
    // An empty resource is reported as a missing template rather than parsed.
    QByteArray bytes = AfxLoadResourceBytes("DIALOG", nID);
    if (bytes.isEmpty()) {
        error.Format("dialog template %u is missing", nID);
        return FALSE;
    }
    if (!AfxParseDialogTemplate(bytes, out, error)) {
        CString msg;
        // The parser's message is prefixed with the template number.
        msg.Format("dialog template %u: %s", nID, error.GetString());
        error = msg;
        return FALSE;
    }
    return TRUE;
}
