// Storage areas (type 9) against the real embedded object servers: listed, changed and
// renamed (addressed by the old name), deleted; the editor's drive letters on LUR and KEP
// servers (the server's drives, the area's drives it no longer reports, none on DOV servers
// and for driveless areas), its name rules and its text limits.
#include "storage_support.h"
#include "support/object_probe.h"

#include "access/SAApiContext.h"
#include "afxres.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity5.h"
#include "storage/SAStorageEntity5Dlg.h"

#include <memory>
#include <set>
#include <string>

using namespace vlt_test;

namespace {

using Dlg5 = CSAStorageEntity5Dlg;

// Each test names the server (and its platform) it works on.
class StorageEntity5Test : public StorageKindTest<CSAStorageEntity5> {
protected:
    StorageEntity5Test() : StorageKindTest("OSKEP01", SA_PLATFORM_KEP) {}
    CSAObjServer &Server(const char *pszName, short nPlatform)
    {
        m_server.SetName(pszName);
        m_server.m_nPlatform = nPlatform;
        return m_server;
    }
    std::set<std::string> Listed()
    {
        CSAStorageEntity5Container areas(&m_server);
        EXPECT_EQ(areas.Load(), 0);
        return NameSet(areas);
    }
};

} // namespace

TEST_F(StorageEntity5Test, TheListHoldsTheServersAreasEachWithItsServer)
{
    Server("OSKEP01", SA_PLATFORM_KEP);
    CSAStorageEntity5Container areas(&m_server);
    EXPECT_EQ(areas.Refresh(), 1);
    EXPECT_EQ(NameSet(areas), (std::set<std::string>{"DISK01", "DISK02", "OPTIC01"}));
    auto *pArea = static_cast<CSAStorageEntity5 *>(areas.FindByName("DISK01"));
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(pArea->m_pServer, &m_server);
    EXPECT_EQ(pArea->GetNumber(), 0);
    EXPECT_FALSE(areas.CanCopy());
    EXPECT_TRUE(areas.CanDelete());
    EXPECT_EQ(pArea->NewLike(), nullptr) << "areas are never copied";
}

TEST_F(StorageEntity5Test, UpdateRenameAndDeleteAreSentUnderTheNameTheServerKnows)
{
    Server("OSKEP01", SA_PLATFORM_KEP);
    struct Case {
        const char *newName;
        const char *text;
        int fault;          // the update's answer, 0: none injected
        const char *after;  // the item's name afterwards
    };
    const Case cases[] = {
        {"DISK01", "Changed text", 0, "DISK01"},
        {"DISK09", "Renamed", 0, "DISK09"},
        {"DISK07", "Refused", 9964, "DISK09"},
    };
    auto pArea = Stored("DISK01");
    CSAStorageEntity5 &area = *pArea;
    for (const Case &c : cases) {
        const CString strOld = area.GetName();
        area.m_strNewName = c.newName;
        area.m_strText = c.text;
        if (c.fault)
            qv3test::FailNext("Qv3VOXUpdateEntity", {.result = c.fault, .rc = c.fault});
        qv3test::ClearCallLog();
        EXPECT_EQ(area.Update(), c.fault) << c.newName;
        ASSERT_EQ(qv3test::CallsTo("Qv3VOXUpdateEntity").size(), 1u);
        EXPECT_EQ(qv3test::CallsTo("Qv3VOXUpdateEntity")[0].arg("name"), strOld.str()) << "addressed by the old name";
        EXPECT_EQ(area.GetName(), c.after);
        if (!c.fault) {
            EXPECT_EQ(Stored(c.after)->m_strText, c.text);
            EXPECT_EQ(Stored(c.after)->m_strCode, "STD") << "kept from the server";
        }
    }
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
    EXPECT_EQ(Listed(), (std::set<std::string>{"DISK09", "DISK02", "OPTIC01"}));
    EXPECT_EQ(area.Delete(), 0);
    EXPECT_EQ(Listed(), (std::set<std::string>{"DISK02", "OPTIC01"}));
    EXPECT_EQ(area.Create(), 0);
    EXPECT_TRUE(qv3test::CallsTo("Qv3VOXCreateEntity").empty()) << "areas are never created from here";
}

TEST_F(StorageEntity5Test, AnAreaDeletedMeanwhileIsNotOpened)
{
    // A DOV server answers a name it does not know with its code, a KEP server with an
    // empty reply: either way the absence is shown and nothing opens.
    struct Case {
        const char *server;
        short platform;
        int message;
    };
    const Case cases[] = {
        {"OSDOV01", SA_PLATFORM_DOV, 9978},
        {"OSKEP01", SA_PLATFORM_KEP, SA_MSG_NOT_FOUND},
    };
    for (const Case &c : cases) {
        m_server.EndStorageLogon();
        Server(c.server, c.platform);
        // A storage area that no volume names (a DOV volume names its area).
        CSAStorageEntity5 area(0, "OPTIC01");
        area.m_pServer = &m_server;
        ASSERT_EQ(Stored("OPTIC01")->Delete(), 0);
        EXPECT_EQ(area.Edit(nullptr), -1);
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{c.message}) << c.server;
    }
}

TEST_F(StorageEntity5Test, TheDriveListOffersTheServersDrivesAndKeepsThoseItNoLongerReports)
{
    Server("OSKEP01", SA_PLATFORM_KEP);
    // DISK01 uses C (the first drive); Z is added to it, a drive the server does not report
    // (C to F).
    auto pSetup = Stored("DISK01");
    pSetup->m_nDriveMask |= 1 << 25;
    ASSERT_EQ(pSetup->Update(), 0);

    const CString strGone = CString("Z") + LoadResString(Dlg5::IDS_DRIVE_GONE).Left(Dlg5::DRIVE_NOTE_LENGTH);
    CSAStorageEntity5 area(0, "disk01");   // opened by a name typed in lower case
    area.m_pServer = &m_server;
    AfxTestExpectModal(Dlg5::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(Dlg5::IDC_NAME), "DISK01");
        EXPECT_EQ(d.Items(Dlg5::IDC_DRIVES), (std::vector<CString>{"C", "D", "E", "F", strGone}));
        EXPECT_EQ(d.Selection(Dlg5::IDC_DRIVES), (std::vector<int>{0, 4}));
        EXPECT_TRUE(d.Enabled(Dlg5::IDC_DRIVES));
        d.ClickListItem(Dlg5::IDC_DRIVES, 4);   // Z deselected
        d.ClickListItem(Dlg5::IDC_DRIVES, 3);   // F chosen
        d.Type(Dlg5::IDC_NAME, "disk05");
        d.PressOK();
    });
    EXPECT_EQ(area.Edit(nullptr), IDOK);
    EXPECT_EQ(area.GetName(), "DISK05") << "upper-cased on a KEP server";
    EXPECT_EQ(Stored("DISK05")->m_nDriveMask, (1 << 2) | (1 << 5));
}

TEST_F(StorageEntity5Test, DovServersAndDrivelessAreasTakeNoDriveLetters)
{
    struct Case {
        const char *server;
        short platform;
        const char *area;
        const char *typed;
        const char *saved;
    };
    const Case cases[] = {
        {"OSDOV01", SA_PLATFORM_DOV, "DISK01", "disk03", "disk03"},
        {"OSKEP01", SA_PLATFORM_KEP, "OPTIC01", "optic03", "OPTIC03"},
    };
    for (const Case &c : cases) {
        m_server.EndStorageLogon();
        Server(c.server, c.platform);
        CSAStorageEntity5 area(0, c.area);
        area.m_pServer = &m_server;
        qv3test::ClearCallLog();
        AfxTestExpectModal(Dlg5::IDD, [&](CModalDriver &d) {
            EXPECT_FALSE(d.Enabled(Dlg5::IDC_DRIVES)) << c.server;
            EXPECT_FALSE(d.Enabled(Dlg5::IDC_DRIVES_LABEL)) << c.server;
            EXPECT_TRUE(d.Items(Dlg5::IDC_DRIVES).empty()) << c.server;
            // The option does not wait for a drive the list cannot offer.
            if (!d.Checked(Dlg5::IDC_OPTION))
                d.Click(Dlg5::IDC_OPTION);
            EXPECT_TRUE(d.Enabled(IDOK)) << c.server;
            d.Type(Dlg5::IDC_NAME, c.typed);
            d.PressOK();
        });
        EXPECT_EQ(area.Edit(nullptr), IDOK) << c.server;
        EXPECT_TRUE(qv3test::CallsTo("Qv3VOXQueryDriveInfo").empty()) << c.server;
        EXPECT_EQ(area.GetName(), c.saved) << c.server;
        EXPECT_EQ(Stored(c.saved)->m_nDriveMask, 0) << c.server;
    }
}

TEST_F(StorageEntity5Test, TheOptionNeedsADriveAndTheEditsHoldWhatTheRecordHolds)
{
    Server("OSKEP01", SA_PLATFORM_KEP);
    CSAStorageEntity5 area(0, "DISK02");
    area.m_pServer = &m_server;
    AfxTestExpectModal(Dlg5::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Checked(Dlg5::IDC_OPTION), BST_CHECKED);
        EXPECT_EQ(d.Selection(Dlg5::IDC_DRIVES), (std::vector<int>{1}));   // D, the second drive
        d.ClickListItem(Dlg5::IDC_DRIVES, 1);
        EXPECT_FALSE(d.Enabled(IDOK)) << "the option with no drive chosen";
        d.Click(Dlg5::IDC_OPTION);
        EXPECT_TRUE(d.Enabled(IDOK));
        d.Type(Dlg5::IDC_NAME, "   ");
        EXPECT_FALSE(d.Enabled(IDOK)) << "a blank name";
        d.Type(Dlg5::IDC_NAME, "ABCDEFGHIJ");
        EXPECT_EQ(d.Text(Dlg5::IDC_NAME), "ABCDEFGH");
        d.Type(Dlg5::IDC_TEXT, std::string(90, 't').c_str());
        EXPECT_EQ(d.Text(Dlg5::IDC_TEXT).GetLength(), CSAStorageEntity5::TEXT_LENGTH);
        d.Type(Dlg5::IDC_LONGTEXT, std::string(140, 'l').c_str());
        EXPECT_EQ(d.Text(Dlg5::IDC_LONGTEXT).GetLength(), CSAStorageEntity5::LONGTEXT_LENGTH);
        // A refused update keeps the dialog open with what was typed.
        qv3test::FailNext("Qv3VOXUpdateEntity", {.result = 9964, .rc = 9964});
        d.PressOK();
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
        EXPECT_EQ(d.Text(Dlg5::IDC_NAME), "ABCDEFGH");
        d.PressOK();
    });
    EXPECT_EQ(area.Edit(nullptr), IDOK);
    const auto pStored = Stored("ABCDEFGH");
    EXPECT_EQ(pStored->m_strText, CString(std::string(80, 't').c_str()));
    EXPECT_EQ(pStored->m_strLongText.GetLength(), CSAStorageEntity5::LONGTEXT_LENGTH);
    EXPECT_EQ(pStored->m_bOption, 0);
    EXPECT_EQ(pStored->m_nDriveMask, 0);
}
