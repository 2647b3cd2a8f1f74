/*
 * Exercises a resource layer behind Windows-style calls. LoadLibrary opens resource files only
 * from the module directory, which the fixture points at a temporary folder, and a loaded handle
 * serves strings, message texts, raw resources by kind and number, embedded files and icons. Tests
 * set global state (the resource handle, the message library and the module directory), and
 * TearDown clears it so each test starts from none. Later tests cover the string-table text format
 * and CResourceFixture, whose in-memory strings and messages apply only within its scope.
 */
#include "afxres.h"
#include "afxseams.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Test resource files are built beside the test executable, not in the temporary folder.
QString builtFile(const char *name) { return QCoreApplication::applicationDirPath() + "/" + name; }

// Each test loads from a temporary folder that stands in for the executable's folder.
class ResourceLibrary : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // LoadLibrary then resolves names against this folder instead of the executable's.
        AfxSetModuleDirectoryForTest(dir.path());
    }
    void TearDown() override
    {
        // Clearing the override and both handles keeps one test's library from reaching the next.
        AfxSetModuleDirectoryForTest(QString());
        AfxSetResourceHandle(nullptr);
        AfxSetMessageLibrary(nullptr);
    }
    void copyIn(const char *built, const char *as)
    {
        ASSERT_TRUE(QFile::copy(builtFile(built), dir.filePath(as))) << built;
    }
    void writeFile(const char *name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QTemporaryDir dir;
};

TEST_F(ResourceLibrary, MissingFileGivesError126)
{
    // Clearing the error first shows that the failed load set 126 itself.
    SetLastError(0);
    EXPECT_EQ(LoadLibrary("vltmsg.dll"), nullptr);
    EXPECT_EQ(GetLastError(), 126u);
}

TEST_F(ResourceLibrary, DamagedFileGivesError193)
{
    // A file with a plausible start but no valid content, and an empty file, both give 193.
    writeFile("vltmsg.dll", QByteArray("MZ this is not a resource file", 30));
    EXPECT_EQ(LoadLibrary("vltmsg.dll"), nullptr);
    EXPECT_EQ(GetLastError(), 193u);
    writeFile("empty.dll", QByteArray());
    EXPECT_EQ(LoadLibrary("empty.dll"), nullptr);
    EXPECT_EQ(GetLastError(), 193u);
}

TEST_F(ResourceLibrary, OnlyTheExecutablesFolderIsSearched)
{
    copyIn("afxtest.dll", "afxtest.dll");
    QTemporaryDir other;
    ASSERT_TRUE(QFile::copy(builtFile("afxtest.dll"), other.filePath("elsewhere.dll")));
    // Absolute paths, names with any folder part (either slash, even ./ for a file that loads
    // below) and an empty name are all refused with 126. Only a bare file name in the module
    // folder loads.
    for (QString name : {other.filePath("elsewhere.dll"), QString("../afxtest.dll"), QString("./afxtest.dll"),
                         QString("sub\\afxtest.dll"), QString()}) {
        SetLastError(0);
        EXPECT_EQ(LoadLibrary(name.toLatin1().constData()), nullptr) << name.toStdString();
        EXPECT_EQ(GetLastError(), 126u) << name.toStdString();
    }
    // A null name also returns null.
    EXPECT_EQ(LoadLibrary(nullptr), nullptr);
    HINSTANCE h = LoadLibrary("afxtest.dll");
    ASSERT_NE(h, nullptr);
    // A successful load sets the last error back to 0.
    EXPECT_EQ(GetLastError(), 0u);
    EXPECT_TRUE(FreeLibrary(h));
}

TEST_F(ResourceLibrary, StringsWithEscapesAndUnknownIds)
{
    copyIn("afxtest.dll", "afxtest.dll");
    HINSTANCE h = LoadLibrary("afxtest.dll");
    ASSERT_NE(h, nullptr);
    // LoadResString reads through the resource handle, not through the library loaded last.
    EXPECT_EQ(LoadResString(1), "") << "no resource handle set yet";
    AfxSetResourceHandle(h);
    EXPECT_EQ(LoadResString(1), "plain text");
    EXPECT_EQ(LoadResString(2), "line one\nline two\ttab \\ back\\q");
    EXPECT_EQ(LoadResString(4), "M\xfcller %1") << "Latin-1 bytes kept as they are";
    // String 3 is 260 bytes long, so plain strings keep more than the 255 bytes that message texts
    // keep.
    EXPECT_EQ(LoadResString(3).GetLength(), 260) << "strings are not cut";
    EXPECT_EQ(LoadResString(999), "");
    EXPECT_EQ(LoadResString(0), "");
    CString s("old");
    // A failed LoadString empties the target rather than leaving "old".
    EXPECT_FALSE(s.LoadString(999));
    EXPECT_EQ(s, "");
    EXPECT_TRUE(s.LoadString(33034));
    EXPECT_EQ(s, "Test Title");
    EXPECT_TRUE(FreeLibrary(h));
    // Freeing the library that is the resource handle also clears the handle, so later reads
    // return empty.
    EXPECT_EQ(AfxGetResourceHandle(), nullptr) << "a freed library is no longer the resource handle";
    EXPECT_EQ(LoadResString(1), "");
    // A second free of the same handle fails with error 6.
    EXPECT_FALSE(FreeLibrary(h));
    EXPECT_EQ(GetLastError(), 6u);
}

TEST_F(ResourceLibrary, MessageTextsAreCutTo255Bytes)
{
    copyIn("afxtest.dll", "msgs.dll");
    HINSTANCE h = LoadLibrary("msgs.dll");
    ASSERT_NE(h, nullptr);
    CString text;
    // Message texts are cut at 255 bytes. The "L01234" tail shows where the cut falls.
    ASSERT_TRUE(AfxLoadMessageText(h, 3, &text));
    EXPECT_EQ(text.GetLength(), 255);
    EXPECT_EQ(text.Right(6), "L01234") << "the tail beyond 255 bytes is gone";
    // A miss returns false and empties the output.
    EXPECT_FALSE(AfxLoadMessageText(h, 12345, &text));
    EXPECT_EQ(text, "");
    // A null module means the installed message library, so with none installed the load fails.
    EXPECT_FALSE(AfxLoadMessageText(nullptr, 1, &text)) << "no message library installed";
    AfxSetMessageLibrary(h);
    ASSERT_TRUE(AfxLoadMessageText(nullptr, 1, &text));
    EXPECT_EQ(text, "plain text");
    FreeLibrary(h);
    // Freeing the installed message library also uninstalls it.
    EXPECT_EQ(AfxGetMessageLibrary(), nullptr);
}

TEST_F(ResourceLibrary, RawResourcesAndIcons)
{
    copyIn("afxtest.dll", "afxtest.dll");
    HINSTANCE h = LoadLibrary("afxtest.dll");
    ASSERT_NE(h, nullptr);
    AfxSetResourceHandle(h);
    // Raw resources are found by kind name and number. A wrong number, a kind the file lacks, an
    // unknown kind or a null kind each give empty bytes.
    QByteArray dlg = AfxLoadResourceBytes("DIALOG", 100);
    EXPECT_TRUE(dlg.startsWith("100 DIALOGEX 0, 0, 100, 50\n")) << dlg.toStdString();
    EXPECT_TRUE(AfxLoadResourceBytes("DIALOG", 101).isEmpty());
    EXPECT_TRUE(AfxLoadResourceBytes("MENU", 100).isEmpty());
    EXPECT_TRUE(AfxLoadResourceBytes("BITMAP", 100).isEmpty()) << "unknown kind";
    EXPECT_TRUE(AfxLoadResourceBytes(nullptr, 100).isEmpty());
    // Files embedded in a library are read by name through the handle.
    EXPECT_TRUE(h->FindFile("topics.txt").startsWith("@@ 0 Contents"));

    // Icon 5 offers at least 16- and 32-pixel sizes, and its 32-pixel image is red at the centre.
    QIcon icon = AfxLoadIcon(5);
    ASSERT_FALSE(icon.isNull());
    QList<QSize> sizes = icon.availableSizes();
    EXPECT_TRUE(sizes.contains(QSize(16, 16)));
    EXPECT_TRUE(sizes.contains(QSize(32, 32)));
    QImage img = AfxLoadIconPixmap(5, 32).toImage();
    ASSERT_EQ(img.size(), QSize(32, 32));
    EXPECT_EQ(QColor(img.pixel(16, 16)), QColor(Qt::red));
    // An icon loaded again is the one drawn before (a refreshed list draws nothing again).
    EXPECT_EQ(AfxLoadIcon(5).cacheKey(), icon.cacheKey());
    // An id without an icon gives a null icon, and text that isn't SVG gives a null pixmap.
    EXPECT_TRUE(AfxLoadIcon(6).isNull());
    EXPECT_TRUE(AfxRenderSvg("<not svg", 16).isNull());
    FreeLibrary(h);
}

TEST_F(ResourceLibrary, TwoLibrariesStaySeparate)
{
    // Two copies of one file under different names load as two handles that are freed separately.
    copyIn("afxtest.dll", "a.dll");
    copyIn("afxtest.dll", "b.dll");
    HINSTANCE a = LoadLibrary("a.dll");
    HINSTANCE b = LoadLibrary("b.dll");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(FreeLibrary(a));
    CString s;
    EXPECT_TRUE(AfxLoadString(b, 1, &s)) << "freeing one library leaves the other readable";
    EXPECT_EQ(AfxLoadResourceBytes(b, "DIALOG", 100).left(3), "100");
    EXPECT_TRUE(FreeLibrary(b));
}

// The program's own three files are built beside the executable and load.
TEST(BuiltResourceFiles, LoadFromTheExecutablesFolder)
{
    // The help file loads through LoadLibrary too, and its topics.txt is read like any embedded
    // file.
    for (const char *name : {"vltlom.dll", "vltmsg.dll", "vltlom.hlp"}) {
        HINSTANCE h = LoadLibrary(name);
        ASSERT_NE(h, nullptr) << name << " error " << GetLastError();
        if (std::string(name) == "vltlom.dll") {
            CString title;
            EXPECT_TRUE(AfxLoadString(h, 33034, &title));
            EXPECT_FALSE(title.IsEmpty());
        }
        if (std::string(name) == "vltlom.hlp") {
            EXPECT_TRUE(h->FindFile("topics.txt").contains("@@ 0 "));
        }
        FreeLibrary(h);
    }
}

TEST(StringTable, ParsesNumbersTabsCommentsAndCountsBadLines)
{
    int bad = 0;
    // Each line is a number, a tab and the text. '#' lines and blank lines are skipped, leading
    // blanks and a trailing CR are dropped, and \n is unescaped. "x<tab>y" and "12 no tab" are the
    // two bad lines, and "13<tab>" gives an empty string.
    auto t = AfxParseStringTable("# c\n\n10\tten\r\n 11\televen\\n\nx\ty\n12 no tab\n13\t\n", &bad);
    EXPECT_EQ(bad, 2);
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[10], "ten");
    EXPECT_EQ(t[11], "eleven\n");
    EXPECT_EQ(t[13], "");
}

TEST(ResourceFixtureTest, MessagesAndStringsByNumberWithDrops)
{
    HINSTANCE prevRes = AfxGetResourceHandle();
    {
        // The fixture answers any number with placeholder text, such as "MSG 8517 [%1] [%2]" for a
        // message or "STR 33034" for a string.
        CResourceFixture fx;
        CString t;
        ASSERT_TRUE(AfxLoadMessageText(nullptr, 8517, &t));
        EXPECT_EQ(t, "MSG 8517 [%1] [%2]");
        EXPECT_EQ(LoadResString(33034), "STR 33034");
        // A dropped number then misses like an absent one.
        fx.DropMessage(8517);
        EXPECT_FALSE(AfxLoadMessageText(nullptr, 8517, &t));
        fx.DropString(33034);
        EXPECT_EQ(LoadResString(33034), "");
        // Messages set here obey the same 255-byte cut as loaded ones.
        fx.SetMessage(3, CString(std::string(300, 'm')));
        ASSERT_TRUE(AfxLoadMessageText(nullptr, 3, &t));
        EXPECT_EQ(t.GetLength(), 255);
        fx.SetString(5, "own");
        EXPECT_EQ(LoadResString(5), "own");
        // Raw resources exist only once SetBytes has stored them.
        EXPECT_TRUE(AfxLoadResourceBytes("DIALOG", 100).isEmpty());
        fx.SetBytes("DIALOG", 100, "bytes");
        EXPECT_EQ(AfxLoadResourceBytes("DIALOG", 100), "bytes");
    }
    // After the scope ends, the earlier resource handle is back and no message library is set.
    EXPECT_EQ(AfxGetResourceHandle(), prevRes);
    EXPECT_EQ(AfxGetMessageLibrary(), nullptr);
}

TEST(ResourceFixtureTest, FallbackLibraryGivesRawResources)
{
    HINSTANCE h = LoadLibrary("afxtest.dll");
    ASSERT_NE(h, nullptr);
    {
        CResourceFixture fx;
        // The fallback library supplies raw resources the fixture lacks, while strings keep coming
        // from the fixture.
        fx.SetFallback(h);
        EXPECT_TRUE(AfxLoadResourceBytes("DIALOG", 100).startsWith("100 DIALOGEX"));
        EXPECT_EQ(LoadResString(1), "STR 1") << "strings still come from the fixture";
    }
    FreeLibrary(h);
}

} // namespace
