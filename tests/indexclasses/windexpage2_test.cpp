// The four-text page of a kind-2 class against the real library server: each edit shows and
// saves its own position of the class's item in system class 5, an emptied text is cleared
// on the server, the page shows what the Related Classes page set while it was away, and
// nothing can be typed before a kind-2 class is in hand.
#include "indexpages_support.h"

#include "indexclasses/SAWindexClassPage2.h"

#include <array>
#include <string>

namespace {

using Def = CSAIndexClassDefinition;
using vlt_test::PagesSheet;

using vlt_test::INVOICES;
// The tabs of the Related Classes page and of this page.
using vlt_test::TAB_PAGE1;
using vlt_test::TAB_TEXTS;

// What the Related Classes page does for this page: reads the kind-2 class it shows (none for
// 0) into the sheet's definition when it is opened, and saves that class on OK.
class ShownKind2Page : public CSAIndexPage {
public:
    explicit ShownKind2Page(short nShown) : CSAIndexPage(7525, 33431, GROUP_PAGE1, TRUE), m_nShown(nShown) {}
    void FillControls() override
    {
        if (m_nShown != 0)
            GetIndexSheet()->m_def.ReadKind2(m_nShown);
    }
    int SaveGroup() override { return GetIndexSheet()->m_def.SaveKind2Changes(); }
    short m_nShown;
};

// INVOICES in a sheet with the page under test and the stand-in showing kind-2 class nShown.
struct Kind2Sheet {
    explicit Kind2Sheet(short nShown) : page1(nShown), sheet({&page1, &page})
    {
        item.SetName("INVOICES");
        item.m_nClassNumber = INVOICES;
    }
    CSAIndexClass item;
    CSAWindexClassPage2 page;
    ShownKind2Page page1;
    PagesSheet sheet;
};

// The Related Classes page opened, then this page.
void OpenTexts(CModalDriver &d)
{
    d.ClickTab(TAB_PAGE1);
    d.ClickTab(TAB_TEXTS);
}

class WindexClassPage2Test : public vlt_test::IndexPagesTest {
protected:
    // A kind-2 class of INVOICES with these values at class-5 positions 3 to 6; its number.
    static short MakeKind2(const char *pszName, const std::array<const char *, 4> &texts,
                           std::vector<Def::Entry> entries = {{0, 4, 101}})
    {
        Def def = Read(INVOICES);
        def.ReadLanguages();
        def.m_nMode = Def::MODE_EXISTING;
        def.m_kind2.strName = pszName;
        def.m_kind2.strLanguageCode = "ENU";
        def.m_kind2.strAccessList = "PUBLIC";
        def.m_kind2.entries = entries;
        for (size_t i = 0; i < texts.size(); ++i)
            def.m_kind2.write5[3 + i] = texts[i];
        EXPECT_EQ(def.SaveKind2New(), Def::SAVED) << pszName;
        return def.m_kind2.nClass;
    }
    // The kind-2 class's class-5 values as the server has them.
    static std::vector<CString> Ext5Of(short nKind2)
    {
        Def def;
        def.ReadSystemDefinitions();
        return def.ReadExtension(Def::SYSTEM_CLASS_EXT5, nKind2);
    }
};

// Each edit with the position it shows and saves, the length it takes, and a value to type.
struct TextCase {
    int nControl;
    size_t nPosition;
    int nLimit;
    const char *pszRead;
    const char *pszTyped;
};
const TextCase kTexts[] = {
    {7551, 3, 32, "Third value", "Typed into the first text"},
    {7552, 4, 8, "FOURTH", "CODE1"},
    {7553, 5, 32, "Fifth value", "Typed into the second text"},
    {7554, 6, 8, "SIXTH", "CODE2"},
};

TEST_F(WindexClassPage2Test, EachEditShowsAndSavesItsOwnPosition)
{
    // With and without key fields in the kind-2 class's definition: the texts are saved
    // either way.
    struct Class { const char *pszName; std::vector<Def::Entry> entries; };
    for (const Class &c : {Class{"LINES", {{0, 4, 101}}}, Class{"BARE LINES", {}}}) {
        SCOPED_TRACE(c.pszName);
        const short nKind2 = MakeKind2(c.pszName, {"Third value", "FOURTH", "Fifth value", "SIXTH"}, c.entries);
        ASSERT_NE(nKind2, 0);
        Kind2Sheet k(nKind2);
        const int nResult = Run(k.sheet, k.item, [&](CModalDriver &d, PagesSheet &) {
            OpenTexts(d);
            for (const TextCase &t : kTexts) {
                SCOPED_TRACE(t.nControl);
                EXPECT_TRUE(d.Enabled(t.nControl));
                EXPECT_EQ(Str(d.Text(t.nControl)), t.pszRead);
                d.Type(t.nControl, std::string(40, 'x').c_str());
                EXPECT_EQ(d.Text(t.nControl).GetLength(), t.nLimit);
                d.Type(t.nControl, t.pszTyped);
            }
            EXPECT_EQ(Str(k.page.m_strExt5Value3), "Typed into the first text");
            EXPECT_EQ(Str(k.page.m_strExt5Value4), "CODE1");
            EXPECT_EQ(Str(k.page.m_strExt5Value5), "Typed into the second text");
            EXPECT_EQ(Str(k.page.m_strExt5Value6), "CODE2");
            EXPECT_TRUE(d.Enabled(IDOK));
            d.PressOK();
        });
        EXPECT_EQ(nResult, IDOK);
        const std::vector<CString> ext5 = Ext5Of(nKind2);
        ASSERT_EQ(ext5.size(), size_t(Def::EXT5_COUNT));
        for (const TextCase &t : kTexts)
            EXPECT_EQ(Str(ext5[t.nPosition]), t.pszTyped) << "position " << t.nPosition;
        EXPECT_EQ(Str(ext5[0]), std::to_string(nKind2)) << "the class number stays";
    }
}

TEST_F(WindexClassPage2Test, AnEmptiedTextIsClearedOnTheServerAndTheOthersStay)
{
    const short nKind2 = MakeKind2("LINES", {"Third value", "FOURTH", "Fifth value", "SIXTH"});
    Kind2Sheet k(nKind2);
    Run(k.sheet, k.item, [&](CModalDriver &d, PagesSheet &) {
        OpenTexts(d);
        for (int nID : {7553, 7552}) {
            d.Type(nID, "");
            d.Key(VK_DELETE);
            EXPECT_EQ(Str(d.Text(nID)), "");
        }
        d.PressOK();
    });
    const std::vector<CString> ext5 = Ext5Of(nKind2);
    ASSERT_EQ(ext5.size(), size_t(Def::EXT5_COUNT));
    EXPECT_EQ(Str(ext5[5]), "") << "the emptied text is cleared";
    EXPECT_EQ(Str(ext5[4]), "") << "the emptied short code is cleared";
    EXPECT_EQ(Str(ext5[3]), "Third value");
    EXPECT_EQ(Str(ext5[6]), "SIXTH");
}

TEST_F(WindexClassPage2Test, ReenteringThePageShowsWhatTheRelatedClassesPageSetMeanwhile)
{
    const short nFirst = MakeKind2("LINES", {"First class text", "F1", "", ""});
    const short nSecond = MakeKind2("ITEMS", {"Second class text", "S1", "Second other", "S2"});
    Kind2Sheet k(nFirst);
    Run(k.sheet, k.item, [&](CModalDriver &d, PagesSheet &s) {
        OpenTexts(d);
        EXPECT_EQ(Str(d.Text(7551)), "First class text");
        d.Type(7552, "TYPED");
        // Away and back: the texts as last stored.
        OpenTexts(d);
        EXPECT_EQ(Str(d.Text(7552)), "TYPED");
        EXPECT_EQ(Str(d.Text(7553)), "");
        // The Related Classes page shows another class meanwhile.
        d.ClickTab(TAB_PAGE1);
        s.m_def.ReadKind2(nSecond);
        d.ClickTab(TAB_TEXTS);
        EXPECT_EQ(Str(d.Text(7551)), "Second class text");
        EXPECT_EQ(Str(d.Text(7552)), "S1");
        EXPECT_EQ(Str(d.Text(7553)), "Second other");
        EXPECT_EQ(Str(d.Text(7554)), "S2");
        EXPECT_EQ(Str(k.page.m_strExt5Value5), "Second other");
        // ... or empties them for a create.
        d.ClickTab(TAB_PAGE1);
        s.m_def.m_kind2 = Def::Kind2();
        d.ClickTab(TAB_TEXTS);
        for (const TextCase &t : kTexts)
            EXPECT_EQ(Str(d.Text(t.nControl)), "") << t.nControl;
        d.PressCancel();
    });
    EXPECT_EQ(Str(Ext5Of(nFirst)[4]), "F1") << "Cancel saves nothing";
}

TEST_F(WindexClassPage2Test, BeforeTheRelatedClassesPageWasOpenedNothingCanBeTyped)
{
    const short nKind2 = MakeKind2("LINES", {"Third value", "FOURTH", "Fifth value", "SIXTH"});
    Kind2Sheet k(nKind2);
    Run(k.sheet, k.item, [&](CModalDriver &d, PagesSheet &) {
        d.ClickTab(TAB_TEXTS);
        for (const TextCase &t : kTexts) {
            EXPECT_FALSE(d.Enabled(t.nControl)) << t.nControl;
            EXPECT_EQ(Str(d.Text(t.nControl)), "") << t.nControl;
        }
        EXPECT_FALSE(d.Enabled(IDOK));
        // Once it was opened the class's texts are there to edit.
        OpenTexts(d);
        EXPECT_TRUE(d.Enabled(7551));
        EXPECT_EQ(Str(d.Text(7551)), "Third value");
        d.PressCancel();
    });
}

TEST_F(WindexClassPage2Test, WithoutAClassShownTheTextsWaitForANewClassReadyToCreate)
{
    // The Related Classes page opened with no kind-2 class to show (a class without any).
    Kind2Sheet k(0);
    Run(k.sheet, k.item, [&](CModalDriver &d, PagesSheet &) {
        OpenTexts(d);
        EXPECT_FALSE(d.Enabled(7551)) << "no class for the texts: nothing typed would be saved";
        // A name typed there for a new class: the texts go with it.
        d.ClickTab(TAB_PAGE1);
        k.page1.NoteChanged();
        d.ClickTab(TAB_TEXTS);
        for (const TextCase &t : kTexts)
            EXPECT_TRUE(d.Enabled(t.nControl)) << t.nControl;
        d.Type(7551, "For the new class");
        EXPECT_EQ(Str(*k.sheet.m_def.m_kind2.write5[3]), "For the new class");
        d.PressCancel();
    });
}

TEST_F(WindexClassPage2Test, ANewClassOrACopyHasNoSuchPage)
{
    const auto pCopy = CopyOf("INVOICES", INVOICES);
    CSAIndexClass fresh;
    fresh.SetNew(1);
    for (CSAIndexClass *pItem : {pCopy.get(), &fresh}) {
        CSAWindexClassPage2 page;
        PagesSheet sheet({&page});
        Run(sheet, *pItem, [&](CModalDriver &d, PagesSheet &s) {
            EXPECT_EQ(s.GetPageIndex(&page), -1);
            d.PressCancel();
        });
        EXPECT_EQ(page.GetSafeHwnd(), nullptr);
    }
}

} // namespace
