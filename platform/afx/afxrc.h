// Resource scripts: the one reader of the text in which dialog templates, menus, accelerator
// tables and toolbars are kept. The lexer turns a script into tokens; the symbol table gives
// the value of each name a script may write in place of a number (IDOK, WS_TABSTOP,
// ID_FILE_OPEN, ...). Each resource kind's own grammar (afxdlgtpl.cpp, afxmenu.cpp) reads
// these tokens.
//
// Tokens: numbers (decimal, 0x hex or 0 octal, an optional minus sign and an optional L
// suffix), words (letters, digits and '_'; BEGIN and END are words too, IsBegin/IsEnd tell
// them and the braces apart), strings in double quotes ("" and \" are a quote; \t and \a are
// a tab, \n a line break, \\ a backslash; any other backslash stays as written), and the
// punctuation ',', '|', '{' and '}'. Blanks, // comments and preprocessor lines (#...) are
// skipped.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <string>

struct AfxRcToken {
    enum Kind { End, Number, Word, String, Comma, Bar, Open, Close };
    Kind kind = End;
    std::string text;     // the word, the string's text, or the number as written (without the L)
    long long value = 0;  // a number's value
    int line = 0;         // the line the token starts on, from 1

    bool IsBegin() const { return kind == Open || (kind == Word && text == "BEGIN"); }
    bool IsEnd() const { return kind == Close || (kind == Word && text == "END"); }
    // A word other than BEGIN and END.
    bool IsName() const { return kind == Word && text != "BEGIN" && text != "END"; }
};

class AfxRcLexer {
public:
    explicit AfxRcLexer(const QByteArray &script);

    // Reads the next token (kind End at the end of the script). A malformed token gives FALSE,
    // with what is wrong in error (the token's line is in t.line).
    bool Next(AfxRcToken &t, std::string &error);

private:
    void SkipBlanks();

    std::string m_s;
    size_t m_pos = 0;
    int m_line = 1;
};

// The value of a symbol a script may use in place of a number; false for an unknown name.
bool AfxRcLookupSymbol(const std::string &name, long long &value);
