/*
 * Turns resource script text into tokens, and maps the symbol names a script may use to numbers.
 * AfxRcLexer keeps its own copy of the script and walks it with a position and a line counter.
 * Each Next call skips blanks and comments, then reads exactly one token, so callers pull tokens
 * one at a time until the kind is End. AfxRcLookupSymbol shares no state with the lexer.
 */
#include "afxrc.h"
#include "afxdlg.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <map>

// ---------------------------------------------------------------------------------------
// Lexer
AfxRcLexer::AfxRcLexer(const QByteArray &script) : m_s(script.constData(), size_t(script.size())) {}

// Advances past whitespace, // comments and any '#' outside a string, counting each newline into
// m_line. A comment run stops before its newline instead of consuming it, so the next pass through
// the whitespace branch still counts that line. A '#' starts a skipped run wherever it appears,
// not only at the start of a line. A lone '/' is not a comment and ends the skipping.
void AfxRcLexer::SkipBlanks()
{
    while (m_pos < m_s.size()) {
        char ch = m_s[m_pos];
        if (std::isspace(static_cast<unsigned char>(ch))) {
            if (ch == '\n')
                ++m_line;
            ++m_pos;
        } else if ((ch == '/' && m_pos + 1 < m_s.size() && m_s[m_pos + 1] == '/') || ch == '#') {
            // Comments, and preprocessor lines (#include ...): they carry nothing here.
            while (m_pos < m_s.size() && m_s[m_pos] != '\n')
                ++m_pos;
        } else {
            break;
        }
    }
}

// Fills t with one token, or fails with error. t is reset and stamped with the current line before
// the end check, so the End token reports the line the script ends on and a failed token keeps the
// line it began on. The single characters ',', '|', '{' and '}' are taken first; then strings,
// numbers and words are told apart by their first character; anything else, such as ';' or '(',
// fails.
bool AfxRcLexer::Next(AfxRcToken &t, std::string &error)
{
    SkipBlanks();
    t = AfxRcToken();
    t.line = m_line;
    if (m_pos >= m_s.size())
        return true;
    char ch = m_s[m_pos];
    switch (ch) {
    case ',':
        ++m_pos;
        t.kind = AfxRcToken::Comma;
        return true;
    case '|':
        ++m_pos;
        t.kind = AfxRcToken::Bar;
        return true;
    case '{':
        ++m_pos;
        t.kind = AfxRcToken::Open;
        return true;
    case '}':
        ++m_pos;
        t.kind = AfxRcToken::Close;
        return true;
    default:
        break;
    }
    // A string may not span lines: reaching a newline or the end of the script before the closing
    // quote fails, so m_line never moves inside a string.
    if (ch == '"') {
        ++m_pos;
        t.kind = AfxRcToken::String;
        for (;;) {
            if (m_pos >= m_s.size() || m_s[m_pos] == '\n') {
                error = "unterminated string";
                return false;
            }
            char c = m_s[m_pos++];
            if (c == '"') {
                if (m_pos < m_s.size() && m_s[m_pos] == '"') {  // "" is a quote
                    t.text += '"';
                    ++m_pos;
                    continue;
                }
                break;
            }
            // A backslash that is the very last character of the script is kept as text, and the
            // next pass then fails as unterminated. An unknown escape keeps both characters, so \q
            // gives a backslash and q.
            if (c == '\\' && m_pos < m_s.size()) {
                char e = m_s[m_pos++];
                switch (e) {
                case 't':
                case 'a':  // the marker of a right-aligned shortcut in a menu entry: a tab here
                    t.text += '\t';
                    break;
                case 'n':
                    t.text += '\n';
                    break;
                case '\\':
                case '"':
                    t.text += e;
                    break;
                default:
                    t.text += '\\';
                    t.text += e;
                    break;
                }
                continue;
            }
            t.text += c;
        }
        return true;
    }
    // A number starts with a digit or '-' and runs over letters and digits, so 0x1F and 10L are
    // read whole. A '-' followed directly by a blank is the token "-" alone and fails.
    if (std::isdigit(static_cast<unsigned char>(ch)) || ch == '-') {
        size_t start = m_pos++;
        while (m_pos < m_s.size() && std::isalnum(static_cast<unsigned char>(m_s[m_pos])))
            ++m_pos;
        std::string written = m_s.substr(start, m_pos - start);
        std::string num = written;
        if (!num.empty() && (num.back() == 'L' || num.back() == 'l'))
            num.pop_back();
        errno = 0;
        char *end = nullptr;
        // Base 0 lets strtoll choose the base from the prefix: "0x1F" is 31, "017" is 15 and "42"
        // is 42. Anything left over fails, so "08" (8 is no octal digit), "0x" and "12abc" are bad
        // numbers, as is a value outside long long, which sets errno. For "10L" the L is dropped
        // first, giving the value 10 and the text "10".
        long long v = std::strtoll(num.c_str(), &end, 0);
        if (num.empty() || num == "-" || !end || *end || errno) {
            error = "bad number \"" + written + "\"";
            return false;
        }
        t.kind = AfxRcToken::Number;
        t.value = v;
        t.text = num;
        return true;
    }
    // Words start with a letter or '_', and digits may follow. BEGIN and END come out as plain
    // words here; only AfxRcToken's helpers tell them apart.
    if (std::isalpha(static_cast<unsigned char>(ch)) || ch == '_') {
        size_t start = m_pos;
        while (m_pos < m_s.size() && (std::isalnum(static_cast<unsigned char>(m_s[m_pos])) || m_s[m_pos] == '_'))
            ++m_pos;
        t.kind = AfxRcToken::Word;
        t.text = m_s.substr(start, m_pos - start);
        return true;
    }
    // Reached for any other character, including a '/' that does not open a // comment.
    error = std::string("unexpected character '") + ch + "'";
    return false;
}

// ---------------------------------------------------------------------------------------
// Symbols
namespace {
// One name a script may write and the number it stands for.
struct Sym {
    const char *name;
    long long value;
};
// The window, dialog and control style entries take their values from the WS_, DS_, ES_, BS_, SS_,
// LBS_, CBS_ and UDS_ constants of the included headers; the tree, list and command ID entries are
// written as numbers here.
const Sym kSymbols[] = {
    {"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5}, {"IDYES", 6}, {"IDNO", 7},
    {"IDCLOSE", 8}, {"IDHELP", 9}, {"IDC_STATIC", -1},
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
    // Framework command IDs of menus, accelerators and toolbars.
    {"ID_SEPARATOR", 0}, {"ID_FILE_NEW", 57600}, {"ID_FILE_OPEN", 57601},
    {"ID_FILE_CLOSE", 57602}, {"ID_FILE_SAVE", 57603}, {"ID_EDIT_COPY", 57634},
    {"ID_EDIT_CUT", 57635}, {"ID_EDIT_PASTE", 57637}, {"ID_APP_ABOUT", 57664},
    {"ID_APP_EXIT", 57665}, {"ID_HELP_INDEX", 57666}, {"ID_HELP_FINDER", 57667},
    {"ID_HELP_USING", 57668}, {"ID_CONTEXT_HELP", 57669}, {"ID_HELP", 57670},
    {"ID_DEFAULT_HELP", 57671}, {"ID_VIEW_TOOLBAR", 59392}, {"ID_VIEW_STATUS_BAR", 59393},
};
}  // namespace

// Looks the name up, case-sensitively, in a map built from kSymbols on the first call; a static
// local's initializer runs once, even when first calls come at the same time. For an unknown name,
// value is left as it was and false is returned. If kSymbols held a name twice, the later entry's
// value would win.
bool AfxRcLookupSymbol(const std::string &name, long long &value)
{
    static const std::map<std::string, long long> table = [] {
        std::map<std::string, long long> m;
        for (const Sym &s : kSymbols)
            m[s.name] = s.value;
        return m;
    }();
    auto it = table.find(name);
    if (it == table.end())
        return false;
    value = it->second;
    return true;
}
