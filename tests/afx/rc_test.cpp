// The resource-script reader shared by dialog templates, menus, accelerators and toolbars.
#include "afxdlg.h"
#include "afxmenu.h"
#include "afxrc.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects tokens until End, or until Next fails. The failing token is appended anyway, so a test
// can read its line, and error holds the message.
std::vector<AfxRcToken> readAll(const char *script, std::string &error)
{
    AfxRcLexer lex(script);
    std::vector<AfxRcToken> out;
    for (;;) {
        AfxRcToken t;
        if (!lex.Next(t, error)) {
            out.push_back(t);  // the token that failed, for its line
            return out;
        }
        if (t.kind == AfxRcToken::End)
            return out;
        out.push_back(t);
    }
}

}  // namespace

TEST(ResourceScript, TokensOfAStatement)
{
    std::string error;
    auto t = readAll("#include \"resource.h\"\n// a comment\n7 MENU { \"a\", -0x10L | IDOK }\nBEGIN END", error);
    ASSERT_TRUE(error.empty()) << error;
    // Eleven tokens: 7, MENU, {, "a", the comma, -0x10L, |, IDOK, }, BEGIN and END.
    ASSERT_EQ(t.size(), 11u);
    EXPECT_EQ(t[0].kind, AfxRcToken::Number);
    EXPECT_EQ(t[0].value, 7);
    EXPECT_EQ(t[0].line, 3);
    EXPECT_EQ(t[1].kind, AfxRcToken::Word);
    EXPECT_EQ(t[1].text, "MENU");
    EXPECT_EQ(t[2].kind, AfxRcToken::Open);
    EXPECT_EQ(t[3].kind, AfxRcToken::String);
    EXPECT_EQ(t[4].kind, AfxRcToken::Comma);
    EXPECT_EQ(t[5].kind, AfxRcToken::Number);
    // The minus sign belongs to the number and the L suffix is accepted, giving -16.
    EXPECT_EQ(t[5].value, -16);
    EXPECT_EQ(t[5].text, "-0x10");  // the number as written, without the L
    EXPECT_EQ(t[6].kind, AfxRcToken::Bar);
    // A symbolic name stays a name token, to be looked up later.
    EXPECT_TRUE(t[7].IsName());
    EXPECT_EQ(t[8].kind, AfxRcToken::Close);
    // Braces and the words BEGIN and END open and close a block alike; neither word is a name.
    EXPECT_TRUE(t[2].IsBegin() && t[9].IsBegin());
    EXPECT_TRUE(t[8].IsEnd() && t[10].IsEnd());
    EXPECT_FALSE(t[9].IsName() || t[10].IsName());
    // Lines count from 1, and BEGIN END follow the third newline.
    EXPECT_EQ(t[10].line, 4);
}

TEST(ResourceScript, StringEscapes)
{
    // Inside quotes, a doubled quote is one quote and \a becomes a tab. An unknown escape such as
    // \p keeps its backslash.
    struct Case {
        const char *script;
        const char *text;
    } cases[] = {
        {R"("Say ""hi""")", "Say \"hi\""},
        {R"("a\tb")", "a\tb"},
        {R"("&Open\aCtrl+O")", "&Open\tCtrl+O"},
        {R"("two\nlines")", "two\nlines"},
        {R"("back\\slash \"q\"")", "back\\slash \"q\""},
        {R"("C:\path")", "C:\\path"},  // an unknown escape stays as written
    };
    for (const Case &c : cases) {
        std::string error;
        auto t = readAll(c.script, error);
        ASSERT_TRUE(error.empty()) << c.script << ": " << error;
        ASSERT_EQ(t.size(), 1u) << c.script;
        EXPECT_EQ(t[0].text, c.text) << c.script;
    }
}

TEST(ResourceScript, MalformedTokensNameWhatAndWhere)
{
    // A digit run followed by letters is one bad number, as are a lone minus, a bare 0x and a
    // literal too large to hold. An unterminated string is reported on the line it is on.
    struct Case {
        const char *script;
        const char *error;
        int line;
    } cases[] = {
        {"1 MENU\n\"open", "unterminated string", 2},
        {"1 MENU\n\n12ab", "bad number \"12ab\"", 3},
        {"- 1", "bad number \"-\"", 1},
        {"0x", "bad number \"0x\"", 1},
        {"99999999999999999999", "bad number", 1},
        {"1 MENU\n  @", "unexpected character '@'", 2},
    };
    for (const Case &c : cases) {
        std::string error;
        auto t = readAll(c.script, error);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.script << ": " << error;
        ASSERT_FALSE(t.empty());
        // The line is taken from the failing token, which readAll appends last.
        EXPECT_EQ(t.back().line, c.line) << c.script;
    }
}

TEST(ResourceScript, OneSymbolTableForEveryKindOfResource)
{
    // The lookup fills v and returns true for a known name. Unknown and empty names return false.
    long long v = 0;
    ASSERT_TRUE(AfxRcLookupSymbol("IDC_STATIC", v));
    EXPECT_EQ(v, -1);
    ASSERT_TRUE(AfxRcLookupSymbol("WS_TABSTOP", v));
    EXPECT_EQ(v, (long long)WS_TABSTOP);
    ASSERT_TRUE(AfxRcLookupSymbol("ID_FILE_OPEN", v));
    EXPECT_EQ(v, (long long)ID_FILE_OPEN);
    EXPECT_FALSE(AfxRcLookupSymbol("ID_NOT_KNOWN", v));
    EXPECT_FALSE(AfxRcLookupSymbol("", v));

    // Templates and menus read the same names.
    DWORD d = 0;
    // The template lookup gives the same value as a DWORD, so -1 arrives with all bits set.
    ASSERT_TRUE(AfxLookupTemplateSymbol("IDC_STATIC", d));
    EXPECT_EQ(d, DWORD(-1));
    std::shared_ptr<AfxMenuNode> menu;
    CString error;
    // The menu item's IDHELP resolves through the same table.
    ASSERT_TRUE(AfxParseMenu("1 MENU BEGIN MENUITEM \"&Help\", IDHELP END", menu, error)) << error.GetString();
    ASSERT_EQ(menu->entries.size(), 1u);
    EXPECT_EQ(menu->entries[0].id, UINT(IDHELP));
    AfxDlgTemplate tpl;
    // So does the dialog item's ID_FILE_OPEN.
    ASSERT_TRUE(AfxParseDialogTemplate("1 DIALOGEX 0,0,10,10\nBEGIN\n  PUSHBUTTON \"Open\",ID_FILE_OPEN,0,0,5,5\nEND\n",
                                       tpl, error))
        << error.GetString();
    ASSERT_EQ(tpl.items.size(), 1u);
    EXPECT_EQ(tpl.items[0].id, int(ID_FILE_OPEN));
}
