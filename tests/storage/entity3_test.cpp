// Storage classes (type 12) against the real embedded object servers: both kinds created,
// changed, renamed and deleted; the links of a kind-1 class written as the difference between
// what was read and what is wanted (an unchanged class makes no call); a failed link after the
// class was stored keeps the editor open and the next OK sends only the missing links; links
// the area list cannot show are kept; the referring kind's collection choice survives another
// server reference; the number is read strictly.
#include "storage_support.h"
#include "support/object_probe.h"

#include "access/SAApiContext.h"
#include "afxres.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity11.h"
#include "storage/SAStorageEntity3.h"
#include "storage/SAStorageEntity3Dlg.h"
#include "storage/SAStorageEntity3ListDlg.h"

#include <memory>
#include <set>
#include <string>

using namespace vlt_test;

namespace {

using ListDlg = CSAStorageEntity3ListDlg;
using RefDlg = CSAStorageEntity3Dlg;

// The storage calls that write: a link by the area linked, the class's own writes by their
// function alone.
std::vector<std::string> Entity3Writes()
{
    return StorageWrites(LINKED_NAME);
}

class StorageEntity3Test : public StorageKindTest<CSAStorageEntity3> {
protected:
    StorageEntity3Test() : StorageKindTest("OSKEP01", SA_PLATFORM_KEP) {}
    std::unique_ptr<CSAStorageEntity3> New(BOOL bKind2)
    {
        auto pClass = StorageKindTest::New();
        pClass->SetKind(bKind2);
        return pClass;
    }
    std::set<std::string> Listed()
    {
        CSAStorageEntity3Container classes(&m_server);
        EXPECT_EQ(classes.Refresh(), 1);
        return NameSet(classes);
    }
};

} // namespace

TEST_F(StorageEntity3Test, TheListShowsBothKindsWithTheirImages)
{
    CSAStorageEntity3Container classes(&m_server);
    EXPECT_EQ(classes.Refresh(), 1);
    auto *pList = static_cast<CSAStorageEntity3 *>(classes.FindByName("GROUP01"));
    auto *pReferring = static_cast<CSAStorageEntity3 *>(classes.FindByName("HANDOFF"));
    ASSERT_NE(pList, nullptr);
    ASSERT_NE(pReferring, nullptr);
    EXPECT_EQ(pList->GetNumber(), 0);
    EXPECT_EQ(pReferring->GetNumber(), 1);
    EXPECT_TRUE(pReferring->IsKind2());
    EXPECT_EQ(pReferring->m_strEntity1Name, "DWX.CLLCT001");
    EXPECT_FALSE(classes.CanCopy());
    classes.RemoveKind2Items();
    EXPECT_EQ(classes.FindByName("HANDOFF"), nullptr);
    EXPECT_NE(classes.FindByName("GROUP02"), nullptr);
}

TEST_F(StorageEntity3Test, TheLinksAreWrittenAsTheDifferenceAndAnUnchangedClassMakesNoCall)
{
    struct Case {
        std::vector<CString> wanted;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {CStrings({"DISK01", "DISK02"}), {}},
        {CStrings({"DISK01"}), {"DisassociateEntity DISK02"}},
        {CStrings({"DISK01", "DISK02", "OPTIC01"}), {"AssociateEntity OPTIC01"}},
        {CStrings({"DISK02", "DISK01"}),
         {"DisassociateEntity DISK01", "DisassociateEntity DISK02", "AssociateEntity DISK02", "AssociateEntity DISK01"}},
        {CStrings({}), {"DisassociateEntity DISK01", "DisassociateEntity DISK02"}},
    };
    for (const Case &c : cases) {
        // Each case starts from DISK01, DISK02.
        auto pReset = Stored("GROUP01");
        pReset->m_names = CStrings({"DISK01", "DISK02"});
        ASSERT_EQ(pReset->Update(), 0);

        auto pClass = Stored("GROUP01");
        pClass->m_names = c.wanted;
        qv3test::ClearCallLog();
        EXPECT_EQ(pClass->Update(), 0);
        EXPECT_EQ(Entity3Writes(), c.writes);
        EXPECT_EQ(Stored("GROUP01")->m_names, c.wanted) << "the server holds the links in the wanted order";
    }
}

TEST_F(StorageEntity3Test, BothKindsAreCreatedRenamedAndDeleted)
{
    auto pList = New(FALSE);
    pList->m_strNewName = "GROUP09";
    pList->m_names = CStrings({"OPTIC01", "DISK02"});
    qv3test::ClearCallLog();
    ASSERT_EQ(pList->Create(), 0);
    EXPECT_EQ(Entity3Writes(), (std::vector<std::string>{"CreateEntity", "AssociateEntity OPTIC01", "AssociateEntity DISK02"}));
    EXPECT_FALSE(pList->IsNew());

    auto pReferring = New(TRUE);
    pReferring->m_strNewName = "HAND02";
    pReferring->m_strEntity11Name = "OSDOV01";
    pReferring->m_strEntity1Name = "DWX.CLLCT001";
    pReferring->m_strText8 = "SHORT";
    pReferring->m_strText10 = "TENCHARSXX";
    pReferring->m_nValue = -42;
    qv3test::ClearCallLog();
    ASSERT_EQ(pReferring->Create(), 0);
    EXPECT_EQ(Entity3Writes(), std::vector<std::string>{"CreateEntity"});
    EXPECT_EQ(pReferring->GetNumber(), 1);
    const auto pRead = Stored("HAND02");
    EXPECT_TRUE(pRead->IsKind2());
    EXPECT_EQ(pRead->m_strText10, "TENCHARSXX");
    EXPECT_EQ(pRead->m_nValue, -42);

    // A rename goes under the old name; the links stay with the class.
    auto pRename = Stored("GROUP09");
    pRename->m_strNewName = "GROUP08";
    qv3test::ClearCallLog();
    ASSERT_EQ(pRename->Update(), 0);
    EXPECT_EQ(Entity3Writes(), std::vector<std::string>{"UpdateEntity"});
    EXPECT_EQ(qv3test::CallsTo("Qv3VOXUpdateEntity")[0].arg("name"), "GROUP09");
    EXPECT_EQ(Stored("GROUP08")->m_names, CStrings({"OPTIC01", "DISK02"}));

    EXPECT_EQ(pRename->Delete(), 0);
    EXPECT_EQ(pReferring->Delete(), 0);
    const std::set<std::string> listed = Listed();
    EXPECT_FALSE(listed.count("GROUP08"));
    EXPECT_FALSE(listed.count("HAND02"));
    EXPECT_TRUE(listed.count("GROUP01"));
}

TEST_F(StorageEntity3Test, AFailedLinkAfterTheCreateKeepsTheEditorOpenAndTheNextOkSendsOnlyTheMissingLink)
{
    auto pClass = New(FALSE);
    AfxTestExpectModal(ListDlg::IDD, [&](CModalDriver &d) {
        d.Type(ListDlg::IDC_NAME, "group07");
        const std::vector<CString> areas = d.Items(ListDlg::IDC_AVAILABLE);
        ASSERT_EQ(areas, CStrings({"DISK01", "DISK02", "OPTIC01"}));
        d.ClickListItem(ListDlg::IDC_AVAILABLE, 0);
        d.Click(ListDlg::IDC_ADD);   // DISK01
        d.ClickListItem(ListDlg::IDC_AVAILABLE, 0);
        d.Click(ListDlg::IDC_ADD);   // DISK02
        EXPECT_EQ(d.Items(ListDlg::IDC_CHOSEN), CStrings({"DISK01", "DISK02"}));
        qv3test::FailNth("Qv3VOXAssociateEntity", 2, {.result = 9964, .rc = 9964});
        qv3test::ClearCallLog();
        d.PressOK();
        EXPECT_EQ(Entity3Writes(), (std::vector<std::string>{"CreateEntity", "AssociateEntity DISK01", "AssociateEntity DISK02"}));
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{9964, ListDlg::MSG_LINKS_INCOMPLETE}));
        EXPECT_EQ(d.Items(ListDlg::IDC_CHOSEN), CStrings({"DISK01", "DISK02"})) << "the dialog stays as it was left";
        qv3test::ClearCallLog();
        d.PressOK();
        EXPECT_EQ(Entity3Writes(), std::vector<std::string>{"AssociateEntity DISK02"});
    });
    EXPECT_EQ(pClass->Edit(nullptr), -1) << "the editor's result is never the item's";
    EXPECT_FALSE(pClass->IsNew());
    EXPECT_EQ(Stored("GROUP07")->m_names, CStrings({"DISK01", "DISK02"}));
}

TEST_F(StorageEntity3Test, LinksTheAreaListCannotShowAreKeptAndOnlyWhatIsRemovedIsUnlinked)
{
    // The area list fails to load: the linked areas stand chosen all the same.
    auto pClass = std::make_unique<CSAStorageEntity3>(0, "group01");
    pClass->m_pServer = &m_server;
    AfxTestExpectModal(ListDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
        EXPECT_TRUE(d.Items(ListDlg::IDC_AVAILABLE).empty());
        EXPECT_EQ(d.Items(ListDlg::IDC_CHOSEN), CStrings({"DISK01", "DISK02"}));
        qv3test::ClearCallLog();
        d.PressOK();
        EXPECT_TRUE(Entity3Writes().empty()) << "nothing changed, nothing sent";
    });
    // The re-read's query of the class is the first; the dialog's list of areas the second.
    qv3test::FailNth("Qv3VOXQueryEntityInfo", 2, {.result = 9964, .rc = 9964});
    EXPECT_EQ(pClass->Edit(nullptr), -1);

    // With the list: removing the second area unlinks it alone.
    AfxTestExpectModal(ListDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Items(ListDlg::IDC_CHOSEN), CStrings({"DISK01", "DISK02"}));
        EXPECT_EQ(d.Items(ListDlg::IDC_AVAILABLE), CStrings({"OPTIC01"}));
        d.ClickListItem(ListDlg::IDC_CHOSEN, 1);
        d.Click(ListDlg::IDC_REMOVE);
        qv3test::ClearCallLog();
        d.PressOK();
        EXPECT_EQ(Entity3Writes(), std::vector<std::string>{"DisassociateEntity DISK02"});
    });
    EXPECT_EQ(pClass->Edit(nullptr), -1);
    EXPECT_EQ(Stored("GROUP01")->m_names, CStrings({"DISK01"}));
}

TEST_F(StorageEntity3Test, TheCollectionChoiceSurvivesAnotherServerReferenceWhenItIsOfferedThere)
{
    // The demonstration registers DWX.CLLCT002 for every server it defines.
    auto pClass = std::make_unique<CSAStorageEntity3>(0, "HANDOFF");
    pClass->m_pServer = &m_server;
    const CString strReference = Stored("HANDOFF")->m_strEntity11Name;
    AfxTestExpectModal(RefDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(RefDlg::IDC_ENTITY11), strReference);
        EXPECT_EQ(d.Text(RefDlg::IDC_ENTITY1), "DWX.CLLCT001");
        EXPECT_TRUE(d.ChooseComboText(RefDlg::IDC_ENTITY1, "DWX.CLLCT002"));
        EXPECT_TRUE(d.ChooseComboText(RefDlg::IDC_ENTITY11, strReference == "OSLUR01" ? "OSDOV01" : "OSLUR01"));
        EXPECT_EQ(d.Text(RefDlg::IDC_ENTITY1), "DWX.CLLCT002") << "the previous choice, not the first entry";
        // The number is read strictly: a message and the focus on it, the dialog open.
        d.Type(RefDlg::IDC_VALUE, "12x");
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{RefDlg::MSG_BAD_VALUE});
        EXPECT_EQ(d.FocusID(), int(RefDlg::IDC_VALUE));
        d.Type(RefDlg::IDC_VALUE, " -17 ");
        d.Type(RefDlg::IDC_TEXT10, "ABCDEFGHIJKL");
        EXPECT_EQ(d.Text(RefDlg::IDC_TEXT10), "ABCDEFGHIJ");
        d.PressOK();
    });
    EXPECT_EQ(pClass->Edit(nullptr), -1);
    const auto pRead = Stored("HANDOFF");
    EXPECT_EQ(pRead->m_strEntity1Name, "DWX.CLLCT002");
    EXPECT_EQ(pRead->m_nValue, -17);
    EXPECT_EQ(pRead->m_strText10, "ABCDEFGHIJ");
}

// On every object server of the demonstration a new referring class opens, and each server
// reference it offers lists its collections without a message (the references name only
// servers that the catalogue defines).
TEST_F(StorageEntity3Test, ANewReferringClassOpensOnEveryServerOfTheDemonstration)
{
    for (const char *pszServer : {"OSDOV01", "OSKEP01", "OSLUR01"}) {
        SCOPED_TRACE(pszServer);
        CSAObjServer server(0, pszServer);
        auto pClass = std::make_unique<CSAStorageEntity3>();
        pClass->SetNew(1);
        pClass->SetKind(TRUE);
        pClass->m_pServer = &server;
        bool bOpened = false;
        AfxTestExpectModal(RefDlg::IDD, [&](CModalDriver &d) {
            bOpened = true;
            const std::vector<CString> references = d.Items(RefDlg::IDC_ENTITY11);
            EXPECT_FALSE(references.empty());
            for (const CString &strReference : references) {
                EXPECT_TRUE(d.ChooseComboText(RefDlg::IDC_ENTITY11, strReference.GetString()));
                EXPECT_TRUE(TakeMessageNumbers().empty()) << strReference.GetString();
            }
            d.PressCancel();
        });
        EXPECT_EQ(pClass->Edit(nullptr), -1);
        EXPECT_TRUE(bOpened);
        EXPECT_TRUE(TakeMessageNumbers().empty());
        server.EndStorageLogon();
    }
}

TEST_F(StorageEntity3Test, AReferringClassCannotBeOpenedWithoutServerReferences)
{
    // The server references go once no referring class names them.
    DropReferringClasses(m_server.GetName());
    CSAStorageEntity11Container references(&m_server);
    ASSERT_EQ(references.Load(), 0);
    references.ForEachItem([](const CString &, CSAObject *pItem) { ASSERT_EQ(pItem->Delete(), 0); });
    auto pClass = std::make_unique<CSAStorageEntity3>();
    pClass->SetNew(1);
    pClass->SetKind(TRUE);
    pClass->m_pServer = &m_server;
    EXPECT_EQ(pClass->Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{RefDlg::MSG_NO_REFERENCES});
}

TEST_F(StorageEntity3Test, AFailedLinkAfterAnUpdateIsReportedAndTheNextSaveSendsOnlyWhatIsMissing)
{
    auto pClass = Stored("GROUP01");
    pClass->m_strText8 = "CHANGED";
    pClass->m_names = CStrings({"DISK02", "OPTIC01"});
    qv3test::FailNext("Qv3VOXAssociateEntity", {.result = 9964, .rc = 9964});
    qv3test::ClearCallLog();
    EXPECT_EQ(pClass->Update(), 9964) << "the failed link is the answer: the editor stays open";
    EXPECT_EQ(Entity3Writes(), (std::vector<std::string>{"UpdateEntity", "DisassociateEntity DISK01", "AssociateEntity OPTIC01"}));
    EXPECT_TRUE(pClass->LinksPending());
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
    qv3test::ClearCallLog();
    EXPECT_EQ(pClass->Update(), 0);
    EXPECT_EQ(Entity3Writes(), std::vector<std::string>{"AssociateEntity OPTIC01"}) << "the class itself is stored already";
    EXPECT_FALSE(pClass->LinksPending());
    EXPECT_EQ(Stored("GROUP01")->m_names, CStrings({"DISK02", "OPTIC01"}));
    EXPECT_EQ(Stored("GROUP01")->m_strText8, "CHANGED");
}
