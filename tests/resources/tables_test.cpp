// Checks of the string table and the message table.
#include "resource_source_util.h"

#include <fstream>
#include <iterator>

#include <QString>
#include <set>

using namespace vltres;

namespace {

// The return codes that are shown under their own message number.
std::vector<unsigned> OwnMessageCodes()
{
    std::vector<std::vector<unsigned>> parts = {
        {2004, 2005, 3024}, Range(3354, 3356), Range(4600, 4606), {5001, 6020}, Range(6051, 6055),
        {6057, 6062, 6064, 6065}, Range(6080, 6087), {6100, 6106}, Range(6108, 6111),
        Range(6210, 6213), {6216, 6219, 6220}, Range(6223, 6225), Range(6227, 6229),
        {6235, 6243, 6245, 6250, 6259, 6260, 6266, 6274, 6279, 6280, 6282, 6285, 6289, 6290, 6292, 6293},
        Range(6296, 6304), Range(6307, 6310), {6316, 6322, 7005, 7013, 7014, 7018, 7021, 7023, 7025, 7055, 7059},
        Range(7064, 7066), Range(7069, 7073), Range(7076, 7084), Range(7086, 7088), Range(7091, 7094),
        {7097, 7105, 7117}, Range(7207, 7210), {7311, 7366, 7376}, Range(7380, 7387), {7389, 7390},
        Range(7393, 7399), {7406, 7450}, Range(7637, 7640), {7738, 8077}, Range(8125, 8131), {8179},
        Range(8183, 8185), {8233, 8234}, Range(8248, 8251),
        {8255, 8274, 8276, 8361, 8368, 8375, 8376, 8383, 8384}, Range(8386, 8389),
        {8391, 8392, 8396, 8397, 8403, 8405, 8408, 8409, 8410, 8439}, Range(8457, 8460),
        {8466, 8467, 8470, 8475, 8477, 8488, 8535, 9100, 9101}, Range(9103, 9105), Range(9124, 9126),
        {9128, 9129, 9136, 9139}, Range(9942, 9947), {9949, 9954, 9955, 9957, 9958, 9964, 9967, 9968, 9970, 9971},
        Range(9973, 9975), {9978, 9980}, Range(9982, 9984), Range(9988, 9991), Range(9993, 9998)};
    std::vector<unsigned> all;
    for (const auto &p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

TEST(MessageTable, LinesAreWellFormedAndUnique)
{
    Table t = ReadTable(kRoot + "/vltmsg/messages.txt");
    EXPECT_TRUE(t.errors.empty()) << Join(t.errors);
}

TEST(MessageTable, TextsFitTheLoadBuffer)
{
    Table t = ReadTable(kRoot + "/vltmsg/messages.txt");
    for (const auto &[n, text] : t.texts)
        EXPECT_LE(text.size(), 255u) << "message " << n;
}

TEST(MessageTable, EveryOwnReturnCodeHasItsText)
{
    auto codes = OwnMessageCodes();
    ASSERT_EQ(codes.size(), 247u);
    EXPECT_EQ(std::set<unsigned>(codes.begin(), codes.end()).size(), 247u);
    Table t = ReadTable(kRoot + "/vltmsg/messages.txt");
    for (unsigned c : codes)
        EXPECT_TRUE(t.texts.count(c)) << "return code " << c << " has no message text";
}

TEST(MessageTable, EveryMessageTheProgramShowsIsPresent)
{
    const unsigned shown[] = {
        // mappings of the library-server, storage and logon results
        8516, 8517, 8180, 7311, 6056, 6288, 8541, 8536, 8545, 8538, 7055, 8411,
        3010, 3011, 3012, 3013, 3031, 6235, 6240, 6243, 6245, 6316, 3355, 3356, 3357, 3358,
        6731, 6734, 6737, 2712, 2713,
        // shown by the editors and the main window
        2190, 2191, 4606, 4620, 6721, 8128, 8131, 8179, 8183, 8184, 8185, 8488, 8523, 8531, 8532, 8537,
        8560, 8561, 8562, 8570,
        // codes that are named and explained
        3016, 7213, 7214, 8175, 8415, 9954, 9958, 9978, 9982};
    Table t = ReadTable(kRoot + "/vltmsg/messages.txt");
    for (unsigned n : shown)
        EXPECT_TRUE(t.texts.count(n)) << "message " << n << " missing";
}

// A refused delete says what still names the object (8560), and deleting the user ID of one's
// own session has a text of its own (8561); the bare 6064 no longer speaks of that case.
TEST(MessageTable, TheInUseMessagesNameWhatIsInUse)
{
    Table t = ReadTable(kRoot + "/vltmsg/messages.txt");
    EXPECT_NE(t.texts[8561].find("logged on with"), std::string::npos) << t.texts[8561];
    EXPECT_EQ(t.texts[6064].find("logged on with"), std::string::npos) << t.texts[6064];
    EXPECT_NE(t.texts[8560].find("%1"), std::string::npos);
    EXPECT_NE(t.texts[8560].find("%2"), std::string::npos);
    EXPECT_NE(t.texts[8561].find("%1"), std::string::npos);
}

// The messages for an object that is not there hold for a name that never existed (Open by
// Name) as well as for one that was deleted meanwhile.
TEST(MessageTable, TheNotFoundMessagesSayThereIsNoneOfThatName)
{
    Table t = ReadTable(kRoot + "/vltmsg/messages.txt");
    for (unsigned n : {2191u, 6054u, 8128u, 8183u})
        EXPECT_EQ(t.texts[n].rfind("There is no ", 0), 0u) << "message " << n << ": " << t.texts[n];
}

// Every kind that can be named or name another has its words for the in-use message.
TEST(StringTable, EveryKindHasItsPhraseForTheInUseMessage)
{
    Table t = ReadTable(kRoot + "/vltlom/strings.txt");
    for (unsigned type : {1u, 2u, 3u, 4u, 7u, 8u, 9u, 10u, 12u, 13u, 14u, 17u, 19u, 21u, 22u, 23u, 24u, 25u, 26u, 27u, 28u}) {
        ASSERT_TRUE(t.texts.count(34200 + type)) << "type " << type;
        EXPECT_NE(t.texts[34200 + type].find("%1"), std::string::npos) << "type " << type;
    }
}

TEST(MessageTable, InsertsMatchWhatTheProgramFillsIn)
{
    Table t = ReadTable(kRoot + "/vltmsg/messages.txt");
    auto has = [&](unsigned n, const char *seq) { return t.texts[n].find(seq) != std::string::npos; };
    EXPECT_TRUE(has(6056, "%1") && has(6056, "%2"));
    EXPECT_TRUE(has(6288, "%1") && has(6288, "%2"));   // %2: the data store's problem
    EXPECT_TRUE(has(6734, "%1"));                       // the data store's problem
    EXPECT_TRUE(has(8517, "%1"));
    EXPECT_TRUE(has(7311, "%1"));
    EXPECT_TRUE(has(8570, "%1"));                       // the object server saved
    EXPECT_TRUE(has(8411, "%1"));                       // the servers whose references follow later
    // Shown exactly as loaded: an insert marker would appear literally.
    for (unsigned n : {2712u, 2713u, 6731u})
        EXPECT_EQ(t.texts[n].find('%'), std::string::npos) << "message " << n;
    // Shown without inserts: no %1/%2 that would stay empty in the middle of a sentence.
    for (unsigned n : OwnMessageCodes()) {
        if (n == 7311)
            continue;
        EXPECT_EQ(t.texts[n].find('%'), std::string::npos) << "message " << n;
    }
}

TEST(StringTable, LinesAreWellFormedAndUnique)
{
    Table t = ReadTable(kRoot + "/vltlom/strings.txt");
    EXPECT_TRUE(t.errors.empty()) << Join(t.errors);
}

TEST(StringTable, EveryStringTheProgramLoadsIsPresent)
{
    std::vector<unsigned> ids = {33003, 33028, 33029, 33032, 33033, 33034, 33036, 33037, 33038, 33040,
                                 33041, 33043, 33045, 33047, 33048, 33051, 33052, 33053, 33054, 33055,
                                 33056, 33057, 33058, 33059, 33071, 33072, 33073, 33074, 33075, 33076,
                                 33077, 33078, 33079, 33080, 33081, 33082, 33083, 33084, 33085, 33086,
                                 33087, 33088, 33089, 33090, 33094, 34401, 34402, 34403, 34404, 34405, 34406, 34407, 34408, 33133, 33142, 33143, 33144, 33145,
                                 33147, 33148, 33149, 33150, 33151, 33152, 33153, 33154, 33155, 33156,
                                 33157, 33158, 33159, 33160, 33161, 33428, 33392, 33393, 33394, 33395,
                                 33431, 33432, 33597, 33521, 33573, 33625, 33626};
    for (unsigned i = 33105; i <= 33116; ++i)
        ids.push_back(i);
    for (unsigned i = 33367; i <= 33374; ++i)
        ids.push_back(i);
    Table t = ReadTable(kRoot + "/vltlom/strings.txt");
    for (unsigned id : ids)
        EXPECT_TRUE(t.texts.count(id)) << "string " << id << " missing";
    EXPECT_NE(t.texts[33088].find("%1"), std::string::npos);
    EXPECT_NE(t.texts[33088].find("%2"), std::string::npos);
    EXPECT_NE(t.texts[33094].find("%1"), std::string::npos);
    // The no-limit keyword is compared with upper-cased input.
    EXPECT_EQ(QString::fromStdString(t.texts[33090]).toUpper().toStdString(), t.texts[33090]);
    // A drive entry is the letter followed by at most 40 characters of this text.
    EXPECT_LE(t.texts[33089].size(), 40u);
}

TEST(StringTable, EveryMainWindowCommandHasPromptAndToolTip)
{
    std::vector<unsigned> commands = {32772, 32773, 32775, 32778, 32780, 32781, 32782, 32783, 32784,
                                      32785, 32790, 32792, 32793, 32794, 32795, 32796, 32797, 32799,
                                      32800, 32801, 32802, 32803, 32804, 32805, 32806, 32807, 32808,
                                      32809, 32810, 32811, 32812, 32813, 32814, 32815, 32816, 57601,
                                      57634, 57664, 57665, 59392};
    Table t = ReadTable(kRoot + "/vltlom/strings.txt");
    for (unsigned id : commands) {
        auto it = t.texts.find(id);
        ASSERT_NE(it, t.texts.end()) << "command " << id << " has no string";
        size_t nl = it->second.find('\n');
        ASSERT_NE(nl, std::string::npos) << "command " << id << " has no tool tip";
        EXPECT_GT(nl, 0u) << "command " << id << " has no prompt";
        EXPECT_LT(nl + 1, it->second.size()) << "command " << id << " has an empty tool tip";
    }
}

} // namespace

// The packed files beside the test executable come from these sources; the framework's own
// reader must accept every line and give the texts back by number.
#include "afxres.h"

namespace {

TEST(PackedFiles, FrameworkReaderAcceptsEveryLine)
{
    for (const char *file : {"/vltlom/strings.txt", "/vltmsg/messages.txt"}) {
        std::ifstream in(kRoot + file, std::ios::binary);
        std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        int bad = 0; // the reader adds its count
        auto table = AfxParseStringTable(QByteArray::fromStdString(data), &bad);
        EXPECT_EQ(bad, 0) << file;
        EXPECT_EQ(table.size(), ReadTable(kRoot + file).texts.size()) << file;
    }
}

TEST(PackedFiles, LibrariesGiveTheTextsByNumber)
{
    HINSTANCE msg = LoadLibrary("vltmsg.dll");
    ASSERT_NE(msg, nullptr) << "error " << GetLastError();
    HINSTANCE res = LoadLibrary("vltlom.dll");
    ASSERT_NE(res, nullptr) << "error " << GetLastError();
    Table messages = ReadTable(kRoot + "/vltmsg/messages.txt");
    Table strings = ReadTable(kRoot + "/vltlom/strings.txt");
    for (unsigned n : {6056u, 8517u, 2191u, 9998u}) {
        CString text;
        ASSERT_TRUE(AfxLoadMessageText(msg, n, &text)) << n;
        EXPECT_EQ(std::string(text.GetString()), messages.texts[n]) << n;
    }
    // Message boxes and help are captioned with the application's title: the main window's.
    EXPECT_EQ(strings.texts[57344], strings.texts[33034]);
    for (unsigned n : {33034u, 33088u, 32815u, 57344u}) {
        CString text;
        ASSERT_TRUE(AfxLoadString(res, n, &text)) << n;
        EXPECT_EQ(std::string(text.GetString()), strings.texts[n]) << n;
    }
    FreeLibrary(res);
    FreeLibrary(msg);
}

} // namespace

namespace {

// Every % starts an insert the formatter knows (%1..%9, %%): a stray % would eat the next
// character or be shown oddly.
TEST(Tables, PercentSignsAreInsertsOnly)
{
    for (const char *file : {"/vltlom/strings.txt", "/vltmsg/messages.txt"}) {
        Table t = ReadTable(kRoot + file);
        for (const auto &[n, text] : t.texts) {
            for (size_t i = 0; i < text.size(); ++i) {
                if (text[i] != '%')
                    continue;
                ASSERT_LT(i + 1, text.size()) << file << " " << n;
                char next = text[i + 1];
                EXPECT_TRUE((next >= '1' && next <= '9') || next == '%') << file << " " << n << ": " << text;
                ++i;
            }
        }
    }
}

} // namespace

// The packed resource file serves every menu, the toolbar, the accelerators and the icons.
#include "afxmenu.h"
#include <QDir>

namespace {

TEST(PackedFiles, ResourceFileServesMenusToolbarAcceleratorsAndIcons)
{
    HINSTANCE res = LoadLibrary("vltlom.dll");
    ASSERT_NE(res, nullptr) << "error " << GetLastError();
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(res);

    CMenu main;
    ASSERT_TRUE(main.LoadMenu(128));
    EXPECT_EQ(main.GetMenuItemCount(), 4);
    CMenu *file = main.GetSubMenu(0);
    ASSERT_NE(file, nullptr);
    // The tree's context menu borrows the File menu's second entry: the New sub-menu.
    EXPECT_NE(file->GetSubMenu(1), nullptr);
    CMenu context;
    ASSERT_TRUE(context.LoadMenu(189));
    EXPECT_EQ(context.GetMenuItemCount(), 4);
    ASSERT_NE(context.GetSubMenu(1), nullptr);
    EXPECT_EQ(context.GetSubMenu(1)->GetMenuItemID(0), 32816u);

    AfxToolbarResource bar;
    ASSERT_TRUE(AfxLoadToolbarResource(181, bar));
    for (UINT id : bar.buttons) {
        if (id != 0) {
            EXPECT_FALSE(AfxLoadIconPixmap(id, 16).isNull()) << "toolbar button " << id;
        }
    }
    EXPECT_NE(AfxLoadAccelTable(128), nullptr);

    QDir icons(QString::fromStdString(kRoot + "/vltlom/icons"));
    for (const QString &f : icons.entryList({"*.svg"}, QDir::Files)) {
        UINT id = f.chopped(4).toUInt();
        EXPECT_FALSE(AfxLoadIconPixmap(id, 16).isNull()) << "icon " << id;
        EXPECT_FALSE(AfxLoadIconPixmap(id, 32).isNull()) << "icon " << id;
    }

    AfxSetResourceHandle(previous);
    FreeLibrary(res);
}

// Refresh is a command of the main window only (its menu, toolbar and F5 key); the dialogs and
// sheets over which most messages are shown (editors, Open by Name, Delete, Find) have none.
// Every text that advises Refresh says where it is, in the words of the main menu.
TEST(PackedFiles, RefreshAdviceSaysWhereTheCommandIs)
{
    const UINT ID_REFRESH = 32815;
    HINSTANCE res = LoadLibrary("vltlom.dll");
    ASSERT_NE(res, nullptr) << "error " << GetLastError();
    HINSTANCE previous = AfxGetResourceHandle();
    AfxSetResourceHandle(res);
    CMenu main;
    const BOOL bLoaded = main.LoadMenu(128);
    AfxSetResourceHandle(previous);
    FreeLibrary(res);
    ASSERT_TRUE(bLoaded);

    auto plain = [](const CString &text) {
        std::string s(text.GetString());
        s = s.substr(0, s.find('\t'));
        std::erase(s, '&');
        return s;
    };
    std::string strMenu, strCommand;
    for (int i = 0; i < main.GetMenuItemCount(); ++i) {
        CMenu *pPopup = main.GetSubMenu(i);
        for (int j = 0; pPopup && j < pPopup->GetMenuItemCount(); ++j) {
            if (pPopup->GetMenuItemID(j) != ID_REFRESH)
                continue;
            CString text;
            main.GetMenuString(UINT(i), text, MF_BYPOSITION);
            strMenu = plain(text);
            pPopup->GetMenuString(ID_REFRESH, text, MF_BYCOMMAND);
            strCommand = plain(text);
        }
    }
    ASSERT_EQ(strCommand, "Refresh") << "the main menu has no Refresh command under that name";
    const std::string strWhere = "Refresh on the main window's " + strMenu + " menu";

    auto advisesRefresh = [](const std::string &text) {
        return QString::fromLatin1(text.c_str()).contains(QLatin1String("refresh"), Qt::CaseInsensitive);
    };
    int nAdvice = 0;
    for (const char *file : {"/vltmsg/messages.txt", "/vltlom/strings.txt"}) {
        Table t = ReadTable(kRoot + file);
        for (const auto &[n, text] : t.texts) {
            if (n == ID_REFRESH || !advisesRefresh(text))
                continue;   // the command's own prompt and tool tip
            ++nAdvice;
            EXPECT_NE(text.find(strWhere), std::string::npos)
                << file << " " << n << " does not say \"" << strWhere << "\": " << text;
        }
    }
    EXPECT_GT(nAdvice, 0);
}

} // namespace

// The packed help file shows every topic under its title, and the contents page links to
// every topic.
#include "afxhelpwnd.h"
#include "afxsvc.h"
#include <QRegularExpression>

namespace {

TEST(PackedFiles, HelpWindowShowsEveryTopic)
{
    std::map<unsigned, std::string> titles;
    QRegularExpression head(QStringLiteral("^@@ (\\d+) (.*)$"));
    for (const auto &line : ReadLines(kRoot + "/help/topics.txt")) {
        auto m = head.match(QString::fromStdString(line));
        if (m.hasMatch())
            titles[m.captured(1).toUInt()] = m.captured(2).toStdString();
    }
    ASSERT_GT(titles.size(), 50u);
    CHelpWindow help;
    ASSERT_TRUE(help.LoadFile("vltlom.hlp"));
    for (const auto &[id, title] : titles) {
        ASSERT_TRUE(help.HasTopic(id)) << id;
        help.ShowTopic(id);
        EXPECT_EQ(help.CurrentTopic(), id);
        EXPECT_EQ(help.TopicTitle().toStdString(), title) << id;
        EXPECT_FALSE(help.PageText().trimmed().isEmpty()) << id;
    }
    // A first start's only other word on the first logon is standard error: the Log On topic
    // says how a demonstration installation is first logged on to.
    help.ShowTopic(4900);
    for (const char *fact : {"VLTLIB01", "VLTADMIN", "PASSWORD", "VLT_ADMIN_PASSWORD", "VLT_DATA_DIR"})
        EXPECT_TRUE(help.PageText().contains(QLatin1String(fact))) << fact;
    for (const auto &[id, title] : titles) {
        if (id == 0)
            continue;
        help.ShowTopic(0);
        EXPECT_TRUE(help.FollowLink(QStringLiteral("topic:%1").arg(id))) << id;
        EXPECT_EQ(help.CurrentTopic(), id);
        EXPECT_TRUE(help.PageHtml().contains(QStringLiteral("topic:"))) << "topic " << id << " links nowhere";
    }
}

} // namespace
