// Volumes (type 14) and their editors against the real embedded object servers of each
// platform: the list (name field and image per platform), create, update, rename and delete;
// the memberships in storage groups written as the difference before and after (removals
// first; none when unchanged; a changed storage class moves every pair); a failed link after
// the volume was stored is answered, keeps the editor open with message 8543, and the next
// save sends only what is missing; the letter chosen is the letter created, and a full volume
// set back to 'U' is stored as 'U'; a name too long for the server's name field is refused
// before any call; the editor each platform and kind gets, a volume made through each; the
// drive of a drive volume chosen by its exact name.
#include "storage_support.h"
#include "support/object_probe.h"
#include "support/shell_fixture.h"
#include "support/window_probe.h"

#include "access/SAApiContext.h"
#include "storage/SAObjServer.h"
#include "storage/SAManagedStorageDlg.h"
#include "storage/SAStorageEntity2.h"
#include "storage/SAStorageEntity4.h"
#include "storage/SAStorageEntity4Dlg.h"
#include "storage/SAStorageEntity4DovDlg.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

using namespace vlt_test;

namespace {

using Base = CSAStorageKindDlg;
using VolumeDlg = CSAStorageEntity4Dlg;
using ManagedDlg = CSAManagedStorageDlg;
using DriveDlg = CSAStorageEntity4DovDlg;

// The storage calls that write: "<function> <name 1> <name 2>" for the links.
std::vector<std::string> Entity4Writes()
{
    // Tests compare this list with exact expected vectors, so the order of the calls matters. Each
    // test clears the call log just before the action it measures; otherwise the reset writes done
    // earlier in the test would appear here too.
    return StorageWrites(BOTH_LINK_NAMES);
}

// The group lines chosen in list 2240.
std::vector<CString> ChosenGroups(CModalDriver &d)
{
    // Selection gives indices into the list, so the lines are read once and each chosen index
    // picks its text. The result keeps the order Selection returns, and callers compare it as an
    // exact vector.
    std::vector<CString> chosen;
    const std::vector<CString> lines = d.Items(Base::IDC_GROUPS);
    for (int i : d.Selection(Base::IDC_GROUPS))
        chosen.push_back(lines[i]);
    return chosen;
}

// Clicks the first line equal to pszGroup by exact, case-sensitive comparison, so "docset01" and
// "DOCSET01" are different lines. A click toggles the line: in the "one group for another" case
// the chosen DOCSET01 is clicked off and DOCSET02 on. An absent group fails the test without
// ending it.
void ChooseGroup(CModalDriver &d, const char *pszGroup)
{
    const std::vector<CString> lines = d.Items(Base::IDC_GROUPS);
    for (int i = 0; i < int(lines.size()); ++i)
        if (lines[i] == pszGroup) {
            d.ClickListItem(Base::IDC_GROUPS, i);
            return;
        }
    ADD_FAILURE() << "no group " << pszGroup;
}

// One server object for each of the three platforms, so a test can run the same steps on each and
// compare how the name field, image, editor and name length differ between them.
class StorageEntity4Test : public ShellTest {
protected:
    void TearDown() override
    {
        // Each of the three servers ends its storage logon before the shell fixture is torn down,
        // so no session opened by a test carries over into the next one.
        for (CSAObjServer *p : {&m_lur, &m_kep, &m_dov})
            p->EndStorageLogon();
        ShellTest::TearDown();
    }
    void SetUp() override
    {
        ShellTest::SetUp();
        // The servers are built from a number and a name alone; the platform is set here, after
        // the shell fixture is up, and it decides the name field, image, editor and name length
        // the tests expect.
        m_lur.m_nPlatform = SA_PLATFORM_LUR;
        m_kep.m_nPlatform = SA_PLATFORM_KEP;
        m_dov.m_nPlatform = SA_PLATFORM_DOV;
    }
    // Reads a stored volume by name. A failed Reread is only a non-fatal expectation, tagged with
    // the name, and the object is returned all the same, so callers that read its fields after a
    // failure see what Reread left.
    std::unique_ptr<CSAStorageEntity4> Stored(CSAObjServer &server, const char *pszName)
    {
        auto p = std::make_unique<CSAStorageEntity4>(0, pszName);
        p->m_pServer = &server;
        EXPECT_EQ(p->Reread(), 0) << pszName;
        return p;
    }
    // A new, unsaved volume with class GROUP01 and capacity 2048 preset; the create test reads the
    // capacity back as 2048. The letter and groups are the caller's, and Create sends one link
    // pair for each group.
    std::unique_ptr<CSAStorageEntity4> New(CSAObjServer &server, const char *pszName, char cLetter,
                                           std::vector<CString> groups = {})
    {
        auto p = std::make_unique<CSAStorageEntity4>();
        p->SetNew(1);
        p->m_pServer = &server;
        p->m_strNewName = pszName;
        p->m_cLetter = cLetter;
        p->m_strEntity3Name = "GROUP01";
        p->m_dCapacity = 2048;
        p->m_names = std::move(groups);
        return p;
    }
    // A volume as the list holds it, not read yet.
    std::unique_ptr<CSAStorageEntity4> Listed(CSAObjServer &server, const char *pszName)
    {
        auto p = std::make_unique<CSAStorageEntity4>(0, pszName);
        p->m_pServer = &server;
        return p;
    }
    // A volume as a New command makes it, on that server.
    std::unique_ptr<CSAStorageEntity4> NewOfKind(CSAObjServer &server, short nKind, int bForDov = 0)
    {
        auto p = std::make_unique<CSAStorageEntity4>();
        p->SetNew(1);
        p->m_pServer = &server;
        p->m_nKind = nKind;
        p->m_bForDov = bForDov;
        return p;
    }
    // These three names are the object servers of the demonstration that the other storage tests
    // also use.
    CSAObjServer m_lur{0, "OSLUR01"};
    CSAObjServer m_kep{0, "OSKEP01"};
    CSAObjServer m_dov{0, "OSDOV01"};
};

} // namespace

// A volume whose name begins with 'Z' is a managed volume in GROUP02, and the others are in
// GROUP01; the check on the storage class relies on that first character. On DOV the drive volume
// is listed by its path.
TEST_F(StorageEntity4Test, TheListReadsTheNameFieldAndImageOfEachPlatform)
{
    struct Case {
        CSAObjServer *pServer;
        const char *pszName;
        int nImage;
    };
    const Case cases[] = {
        {&m_lur, "VOL001", CSAStorageEntity4::IMAGE_VOLUME},
        {&m_kep, "VOL001", CSAStorageEntity4::IMAGE_VOLUME},
        {&m_kep, "ZOLT: MANAGED ARCHIVE", CSAStorageEntity4::IMAGE_MANAGED},
        {&m_dov, "/dev/dsk/c0t1d0", CSAStorageEntity4::IMAGE_DRIVE},
        {&m_dov, "ZOLT: Managed archive", CSAStorageEntity4::IMAGE_MANAGED},
    };
    // Each case refreshes its own container, so one server's list never answers for another's.
    for (const Case &c : cases) {
        CSAStorageEntity4Container volumes(c.pServer);
        EXPECT_EQ(volumes.Refresh(), 1);
        EXPECT_FALSE(volumes.CanCopy());
        auto *p = static_cast<CSAStorageEntity4 *>(volumes.FindByName(c.pszName));
        ASSERT_NE(p, nullptr) << c.pServer->GetName().GetString() << " " << c.pszName;
        EXPECT_EQ(p->GetNumber(), c.nImage) << c.pszName;
        EXPECT_EQ(p->m_strEntity3Name, c.pszName[0] == 'Z' ? "GROUP02" : "GROUP01");
    }
}

// The DOV managed case has a name longer than the 32 characters a KEP server's field takes. It is
// created because a DOV server stores the name in its long field, as the check on the name fields
// shows.
TEST_F(StorageEntity4Test, AVolumeIsCreatedOnEachPlatformWithTheLetterChosenAndItsGroups)
{
    struct Case {
        CSAObjServer *pServer;
        const char *pszName;
        short nKind;
        char cLetter;
        std::vector<CString> groups;
    };
    // For each case the groups decide the link pairs expected, and the letter is what the re-read
    // must return unchanged.
    const Case cases[] = {
        {&m_lur, "VOL009", 0, 'A', CStrings({"DOCSET01"})},
        {&m_kep, "VOL009", 0, 'F', CStrings({"DOCSET01", "DOCSET02"})},
        {&m_kep, "ZOLT: New archive", 99, 'O', {}},
        {&m_dov, "/dev/dsk/c0t9d0", 0, 'A', {}},   // 'A' without groups stays 'A'
        {&m_dov, "ZOLT: A long managed archive name of more than thirty-two characters", 99, 'U', {}},
    };
    for (const Case &c : cases) {
        auto p = New(*c.pServer, c.pszName, c.cLetter, c.groups);
        p->m_nKind = c.nKind;
        // The drive flag is set only for an ordinary volume on the DOV server; the managed kind 99
        // there is not a drive volume.
        p->m_bForDov = c.pServer == &m_dov && c.nKind == 0;
        qv3test::ClearCallLog();
        ASSERT_EQ(p->Create(), 0) << c.pszName;
        // Create is expected first, then for each group, in the given order, the group's link to
        // the class (GROUP01) before its link to the volume. Two groups give five writes, as in
        // the KEP 'F' case.
        std::vector<std::string> writes{"CreateEntity"};
        for (const CString &g : c.groups) {
            writes.push_back("AssociateEntity " + std::string(g.GetString()) + " GROUP01");
            writes.push_back("AssociateEntity " + std::string(g.GetString()) + " " + c.pszName);
        }
        EXPECT_EQ(Entity4Writes(), writes) << c.pszName;
        EXPECT_FALSE(p->IsNew());
        EXPECT_EQ(p->GetName(), c.pszName);
        // The image is right straight after Create, without a re-read, and matches what ImageFor
        // gives for that server and kind.
        EXPECT_EQ(p->GetNumber(), CSAStorageEntity4::ImageFor(c.pServer, c.nKind));

        const auto pRead = Stored(*c.pServer, c.pszName);
        EXPECT_EQ(pRead->m_cLetter, c.cLetter) << c.pszName;
        EXPECT_EQ(pRead->m_nKind, c.nKind);
        EXPECT_EQ(pRead->m_dCapacity, 2048);
        EXPECT_EQ(pRead->m_names, c.groups);
        // The name in the field of its platform; the other as it was.
        EXPECT_EQ(c.pServer == &m_dov ? pRead->m_strLongName : pRead->m_strShortName, c.pszName);
        EXPECT_EQ(c.pServer == &m_dov ? pRead->m_strShortName : pRead->m_strLongName, "");
        // Each case deletes its volume again, so VOL009, used on both LUR and KEP, and the later
        // tests all start from the demonstration's volumes.
        EXPECT_EQ(pRead->Delete(), 0);
        CSAStorageEntity4Container volumes(c.pServer);
        volumes.Refresh();
        EXPECT_EQ(volumes.FindByName(c.pszName), nullptr);
    }
}

// Removals undo a pair in the reverse order of adding it: volume link first, then class link. Adds
// come after all removals. A changed class removes and re-adds every pair and writes the record
// last.
TEST_F(StorageEntity4Test, TheMembershipsAreWrittenAsTheDifferenceRemovalsFirst)
{
    struct Case {
        const char *pszClass;
        std::vector<CString> wanted;
        std::vector<std::string> writes;
    };
    // Each case's writes are the difference between DOCSET01 in GROUP01 and the wanted state. The
    // empty wanted list removes one pair (2 writes); swapping groups removes one pair and adds one
    // (4 writes).
    const Case cases[] = {
        {"GROUP01", CStrings({"DOCSET01"}), {}},
        {"GROUP01", CStrings({"DOCSET01", "DOCSET02"}),
         {"AssociateEntity DOCSET02 GROUP01", "AssociateEntity DOCSET02 VOL001"}},
        {"GROUP01", CStrings({}), {"DisassociateEntity DOCSET01 VOL001", "DisassociateEntity DOCSET01 GROUP01"}},
        {"GROUP01", CStrings({"DOCSET02"}),
         {"DisassociateEntity DOCSET01 VOL001", "DisassociateEntity DOCSET01 GROUP01",
          "AssociateEntity DOCSET02 GROUP01", "AssociateEntity DOCSET02 VOL001"}},
        // Another storage class: every old pair goes with the old class, every pair comes
        // again with the new one (and the record changes after the links).
        {"GROUP02", CStrings({"DOCSET01"}),
         {"DisassociateEntity DOCSET01 VOL001", "DisassociateEntity DOCSET01 GROUP01",
          "AssociateEntity DOCSET01 GROUP02", "AssociateEntity DOCSET01 VOL001", "UpdateEntity"}},
    };
    for (const Case &c : cases) {
        // Each case starts from VOL001 in class GROUP01, member of DOCSET01.
        auto pReset = Stored(m_kep, "VOL001");
        pReset->m_strEntity3Name = "GROUP01";
        pReset->m_names = CStrings({"DOCSET01"});
        ASSERT_EQ(pReset->Update(), 0);

        auto p = Stored(m_kep, "VOL001");
        p->m_strEntity3Name = c.pszClass;
        p->m_names = c.wanted;
        qv3test::ClearCallLog();
        EXPECT_EQ(p->Update(), 0);
        // The class and the count of groups are added to the failure message so that cases sharing
        // a class can be told apart.
        EXPECT_EQ(Entity4Writes(), c.writes) << c.pszClass << " " << c.wanted.size();
        const auto pRead = Stored(m_kep, "VOL001");
        // Compared as sets: this test checks which groups the volume belongs to, not the order the
        // server returns them in.
        EXPECT_EQ(std::set<CString>(pRead->m_names.begin(), pRead->m_names.end()),
                  std::set<CString>(c.wanted.begin(), c.wanted.end()));
        EXPECT_EQ(pRead->m_strEntity3Name, c.pszClass);
    }
}

// Create makes CreateEntity, then DOCSET01→GROUP01 (1st link), DOCSET01→VOL010 (2nd),
// DOCSET02→GROUP01 (3rd, failed). Create answers with the link's result, yet the volume is stored,
// so it is no longer new and links stay pending.
TEST_F(StorageEntity4Test, AFailedLinkAfterTheCreateIsAnsweredAndTheNextSaveSendsOnlyTheMissingLink)
{
    auto p = New(m_kep, "VOL010", 'A', CStrings({"DOCSET01", "DOCSET02"}));
    qv3test::FailNth("Qv3VOXAssociateEntity", 3, {.result = 9964, .rc = 9964});
    qv3test::ClearCallLog();
    EXPECT_EQ(p->Create(), 9964);
    EXPECT_TRUE(p->LinksPending());
    EXPECT_FALSE(p->IsNew()) << "the volume is stored";
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
    qv3test::ClearCallLog();
    // The retry sends the whole DOCSET02 pair, including the link that failed, and no
    // CreateEntity, since the record already exists.
    EXPECT_EQ(p->Update(), 0);
    EXPECT_EQ(Entity4Writes(), (std::vector<std::string>{"AssociateEntity DOCSET02 GROUP01", "AssociateEntity DOCSET02 VOL010"}));
    EXPECT_FALSE(p->LinksPending());
    EXPECT_EQ(Stored(m_kep, "VOL010")->m_names, CStrings({"DOCSET01", "DOCSET02"}));
}

// An update sends the links first, under the volume's old name; a link refused leaves the
// volume's record (name and storage class) as it was, and the next save renames it with its
// links.
TEST_F(StorageEntity4Test, ARefusedLinkOfAnUpdateLeavesTheVolumeAsItWas)
{
    // Here the links go before the record's update, unlike Create. A refused link therefore stops
    // before UpdateEntity, and nothing is pending because the volume itself was never changed.
    auto p = Stored(m_kep, "VOL001");
    ASSERT_EQ(p->m_strEntity3Name, "GROUP01");
    p->m_strNewName = "VOL001R";
    p->m_strEntity3Name = "GROUP02";
    p->m_names = CStrings({"DOCSET01", "DOCSET02"});
    qv3test::FailNext("Qv3VOXAssociateEntity", {.result = 9964, .rc = 9964});
    qv3test::ClearCallLog();
    EXPECT_EQ(p->Update(), 9964);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
    EXPECT_FALSE(p->LinksPending()) << "the volume was not stored";
    const std::vector<std::string> writes = Entity4Writes();
    EXPECT_FALSE(writes.empty());
    EXPECT_EQ(std::count(writes.begin(), writes.end(), "UpdateEntity"), 0);
    // The object keeps its old name after the refusal, so the retry sends everything again under
    // VOL001 and renames last.
    EXPECT_EQ(p->GetName(), "VOL001");
    EXPECT_EQ(Stored(m_kep, "VOL001")->m_strEntity3Name, "GROUP01") << "the record is as it was";

    qv3test::ClearCallLog();
    EXPECT_EQ(p->Update(), 0);
    EXPECT_EQ(Entity4Writes().back(), "UpdateEntity");
    EXPECT_EQ(p->GetName(), "VOL001R");
    auto pRead = Stored(m_kep, "VOL001R");
    EXPECT_EQ(pRead->m_strEntity3Name, "GROUP02");
    EXPECT_EQ(std::set<CString>(pRead->m_names.begin(), pRead->m_names.end()),
              (std::set<CString>{"DOCSET01", "DOCSET02"}));
}

TEST_F(StorageEntity4Test, ANameTooLongForTheServersFieldIsRefusedBeforeAnyCall)
{
    // 33 characters, one more than the 32 a KEP server's short name field holds. The refusal comes
    // before any write, and the volume stays new so the same object can be created again.
    const std::string name33(33, 'V');
    auto p = New(m_kep, name33.c_str(), 'U');
    qv3test::ClearCallLog();
    EXPECT_EQ(p->Create(), CSAStorageEntity4::MSG_NAME_TOO_LONG);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{CSAStorageEntity4::MSG_NAME_TOO_LONG});
    EXPECT_TRUE(Entity4Writes().empty());
    EXPECT_TRUE(p->IsNew());
    // substr(1) drops one character, leaving exactly 32.
    p->m_strNewName = name33.substr(1).c_str();   // 32 characters fit
    EXPECT_EQ(p->Create(), 0);
    EXPECT_EQ(Stored(m_kep, name33.substr(1).c_str())->m_strShortName, name33.substr(1).c_str());
}

TEST_F(StorageEntity4Test, OnAKepServerALowerCaseNameFindsTheVolumeStoredInUpperCase)
{
    // On KEP the lowercase name "vol002" finds the stored VOL002, and GetName then returns the
    // stored spelling.
    auto p = std::make_unique<CSAStorageEntity4>(0, "vol002");
    p->m_pServer = &m_kep;
    ASSERT_EQ(p->Reread(), 0);
    EXPECT_EQ(p->GetName(), "VOL002");
    EXPECT_EQ(p->m_cLetter, 'U');
    EXPECT_TRUE(TakeMessageNumbers().empty());
    // A name not stored at all is reported once.
    auto pGone = std::make_unique<CSAStorageEntity4>(0, "nothing");
    pGone->m_pServer = &m_kep;
    // A missing name makes Reread return SA_MSG_NOT_FOUND, and the message is shown exactly once.
    EXPECT_EQ(pGone->Reread(), SA_MSG_NOT_FOUND);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{SA_MSG_NOT_FOUND});
}

TEST_F(StorageEntity4Test, TheDriveListOfADovServerIsReadAsVolumes)
{
    // The test store's machine mounts the root and three disks.
    CSAStorageEntity4Container drives(&m_dov);
    // LoadDrives fills the container from the machine's mounts: the root first, then disk1 to
    // disk3 under the store's data directory, in that order.
    ASSERT_EQ(drives.LoadDrives(), 0);
    const std::string strDrives = m_store->dataDir() + "/drives/";
    EXPECT_EQ(Names(drives),
              (std::vector<std::string>{"/", strDrives + "disk1", strDrives + "disk2", strDrives + "disk3"}));
}

// ---- The editors -----------------------------------------------------------------------

TEST_F(StorageEntity4Test, EachPlatformAndKindGetsItsEditor)
{
    struct Case {
        CSAObjServer *pServer;
        int nKind;
        UINT nEditor;
    };
    // In this table, LUR gives the volume editor for kinds 0 and 99. KEP gives the managed editor
    // for 99 and the volume editor otherwise. DOV gives the managed editor for 99, the drive
    // editor for 0 and none for 7. No server gives none.
    const Case cases[] = {
        {&m_lur, 0, CSAStorageEntity4::EDITOR_VOLUME},  {&m_lur, 99, CSAStorageEntity4::EDITOR_VOLUME},
        {&m_kep, 0, CSAStorageEntity4::EDITOR_VOLUME},  {&m_kep, 7, CSAStorageEntity4::EDITOR_VOLUME},
        {&m_kep, 99, CSAStorageEntity4::EDITOR_MANAGED}, {&m_dov, 99, CSAStorageEntity4::EDITOR_MANAGED},
        {&m_dov, 0, CSAStorageEntity4::EDITOR_DRIVE},   {&m_dov, 7, CSAStorageEntity4::EDITOR_NONE},
        {nullptr, 0, CSAStorageEntity4::EDITOR_NONE},
    };
    for (const Case &c : cases)
        EXPECT_EQ(CSAStorageEntity4::EditorFor(c.pServer, c.nKind), c.nEditor)
            << (c.pServer ? c.pServer->GetName().GetString() : "no server") << " kind " << c.nKind;

    // Each stored sample opens in its editor (an editor not scripted fails the test).
    struct Sample {
        CSAObjServer *pServer;
        const char *pszName;
        UINT nIDD;
    };
    const Sample samples[] = {
        {&m_lur, "VOL001", VolumeDlg::IDD},
        {&m_kep, "VOL001", VolumeDlg::IDD},
        {&m_kep, "ZOLT: MANAGED ARCHIVE", ManagedDlg::IDD},
        {&m_dov, "ZOLT: Managed archive", ManagedDlg::IDD},
        {&m_dov, "/dev/dsk/c0t1d0", DriveDlg::IDD},
    };
    for (const Sample &s : samples) {
        // The script is registered for that dialog's IDD before Edit runs. After Cancel, Edit
        // returns -1, which the tests expect for every editor regardless of what the dialog did.
        AfxTestExpectModal(s.nIDD, [](CModalDriver &d) { d.PressCancel(); });
        EXPECT_EQ(Listed(*s.pServer, s.pszName)->Edit(nullptr), -1);
    }
    // Opening any of the five samples shows no message.
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(StorageEntity4Test, ANewVolumeOpensUnassignedAndAssignedNeedsAGroup)
{
    // A new volume opens unassigned, with the group list disabled and empty, Full hidden and
    // capacity "0". OK waits first for a storage class and then, once the volume is assigned, for
    // at least one group.
    auto p = NewOfKind(m_kep, 0);
    AfxTestExpectModal(VolumeDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Checked(Base::IDC_KIND_U), 1);
        EXPECT_FALSE(d.Enabled(Base::IDC_GROUPS));
        EXPECT_TRUE(d.Selection(Base::IDC_GROUPS).empty());
        EXPECT_FALSE(d.Visible(Base::IDC_FULL));
        EXPECT_EQ(d.Text(VolumeDlg::IDC_CAPACITY), "0");
        EXPECT_EQ(d.Items(Base::IDC_ENTITY3), CStrings({"GROUP01", "GROUP02"})) << "storage classes of areas only";
        d.Type(VolumeDlg::IDC_NAME, "vol009");
        EXPECT_FALSE(d.Enabled(IDOK)) << "no storage class yet";
        ASSERT_TRUE(d.ChooseComboText(Base::IDC_ENTITY3, "GROUP01"));
        EXPECT_TRUE(d.Enabled(IDOK));
        d.Click(Base::IDC_KIND_A);
        EXPECT_TRUE(d.Enabled(Base::IDC_GROUPS));
        EXPECT_FALSE(d.Enabled(IDOK)) << "an assigned volume belongs to a group";
        ChooseGroup(d, "DOCSET02");
        EXPECT_TRUE(d.Enabled(IDOK));
        d.PressCancel();
    });
    EXPECT_EQ(p->Edit(nullptr), -1);
    EXPECT_TRUE(p->IsNew());
}

TEST_F(StorageEntity4Test, AVolumeIsCreatedThroughEachEditorWithTheLetterChosen)
{
    // On a LUR server, assigned to two groups: created as 'A' with both pairs of links.
    auto pLur = NewOfKind(m_lur, 0);
    AfxTestExpectModal(VolumeDlg::IDD, [&](CModalDriver &d) {
        // The padded lowercase name is trimmed and upper-cased: the links and the later read use
        // VOL009.
        d.Type(VolumeDlg::IDC_NAME, " vol009 ");
        ASSERT_TRUE(d.ChooseComboText(Base::IDC_ENTITY3, "GROUP02"));
        d.Click(Base::IDC_KIND_A);
        ChooseGroup(d, "DOCSET01");
        ChooseGroup(d, "DOCSET02");
        qv3test::ClearCallLog();
        d.PressOK();
        // Ended reports that OK closed the dialog, which it does only when the save succeeded.
        EXPECT_TRUE(window_probe::Ended(d));
    });
    EXPECT_EQ(pLur->Edit(nullptr), -1);
    EXPECT_EQ(Entity4Writes(), (std::vector<std::string>{"CreateEntity", "AssociateEntity DOCSET01 GROUP02",
                                                  "AssociateEntity DOCSET01 VOL009", "AssociateEntity DOCSET02 GROUP02",
                                                  "AssociateEntity DOCSET02 VOL009"}));
    auto pRead = Stored(m_lur, "VOL009");
    EXPECT_EQ(pRead->m_cLetter, 'A');
    EXPECT_EQ(pRead->m_strEntity3Name, "GROUP02");
    EXPECT_EQ(pRead->m_names, CStrings({"DOCSET01", "DOCSET02"}));

    // A managed volume on a KEP server: the prefix and the name in upper case.
    auto pKep = NewOfKind(m_kep, CSAStorageEntity4::KIND_MANAGED);
    AfxTestExpectModal(ManagedDlg::IDD, [&](CModalDriver &d) {
        // The padded name becomes "NEW ARCHIVE" as the long text and, with the prefix, "ZOLT: NEW
        // ARCHIVE" as the short name a KEP server stores.
        d.Type(ManagedDlg::IDC_NAME, " new archive ");
        ASSERT_TRUE(d.ChooseComboText(Base::IDC_ENTITY3, "GROUP02"));
        d.Click(Base::IDC_KIND_O);
        d.PressOK();
        EXPECT_TRUE(window_probe::Ended(d));
    });
    EXPECT_EQ(pKep->Edit(nullptr), -1);
    pRead = Stored(m_kep, "ZOLT: NEW ARCHIVE");
    EXPECT_EQ(pRead->m_nKind, CSAStorageEntity4::KIND_MANAGED);
    EXPECT_EQ(pRead->m_cLetter, 'O');
    EXPECT_EQ(pRead->m_strShortName, "ZOLT: NEW ARCHIVE");
    EXPECT_EQ(pRead->m_strLongText, "NEW ARCHIVE");

    // A drive volume on a DOV server: named after the drive; label and description start
    // from it; the areas offered are the class's areas that take drives.
    auto pDov = NewOfKind(m_dov, CSAStorageEntity4::KIND_ORDINARY, 1);
    CString strDrive, strDescription;
    AfxTestExpectModal(DriveDlg::IDD, [&](CModalDriver &d) {
        // The area combo stays disabled until a class is chosen. Index 0 of the drive list is the
        // root, so index 1 is disk1. Choosing a drive fills the label with its name and the
        // description with the drive's own text.
        EXPECT_EQ(d.Text(DriveDlg::IDC_CAPACITY), "0");
        EXPECT_FALSE(d.Enabled(DriveDlg::IDC_ENTITY5));
        const std::vector<CString> drives = d.Items(DriveDlg::IDC_DRIVE);
        ASSERT_GE(drives.size(), 2u);
        strDrive = drives[1];
        EXPECT_EQ(strDrive, (m_store->dataDir() + "/drives/disk1").c_str());
        ASSERT_TRUE(d.ChooseComboText(DriveDlg::IDC_DRIVE, strDrive.GetString()));
        EXPECT_EQ(d.Text(DriveDlg::IDC_LABEL), strDrive);
        strDescription = d.Text(DriveDlg::IDC_DESCRIPTION);
        EXPECT_EQ(strDescription, "/dev/disk1 (ext4)") << "the drive's own description";
        // GROUP02 offers no area and GROUP01 offers DISK01 and DISK02, so switching classes
        // rebuilds the area list each time.
        ASSERT_TRUE(d.ChooseComboText(Base::IDC_ENTITY3, "GROUP02"));
        EXPECT_EQ(d.Items(DriveDlg::IDC_ENTITY5), std::vector<CString>{}) << "the optical library takes no drive";
        ASSERT_TRUE(d.ChooseComboText(Base::IDC_ENTITY3, "GROUP01"));
        EXPECT_EQ(d.Items(DriveDlg::IDC_ENTITY5), CStrings({"DISK01", "DISK02"}));
        EXPECT_FALSE(d.Enabled(IDOK)) << "no area yet";
        ASSERT_TRUE(d.ChooseComboText(DriveDlg::IDC_ENTITY5, "DISK02"));
        d.Type(DriveDlg::IDC_LABEL, "Scratch disk");
        d.PressOK();
        EXPECT_TRUE(window_probe::Ended(d));
    });
    EXPECT_EQ(pDov->Edit(nullptr), -1);
    pRead = Stored(m_dov, strDrive.GetString());
    EXPECT_EQ(pRead->m_nKind, CSAStorageEntity4::KIND_ORDINARY);
    // No letter is chosen in the drive editor, and the volume is stored as 'U'.
    EXPECT_EQ(pRead->m_cLetter, 'U');
    EXPECT_EQ(pRead->m_strLongName, strDrive);
    EXPECT_EQ(pRead->m_strLongText, "Scratch disk");
    EXPECT_EQ(pRead->m_strText255, strDescription);
    EXPECT_EQ(pRead->m_strEntity5Name, "DISK02");
    EXPECT_EQ(pRead->m_strEntity3Name, "GROUP01");
    // An object filled by Reread carries no list image, so GetNumber is 0.
    EXPECT_EQ(pRead->GetNumber(), 0) << "read, not listed";
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(StorageEntity4Test, TheGroupsAreSavedAsTheDifferenceAndTheLetterAsChosen)
{
    struct Case {
        const char *pszWhat;
        void (*edit)(CModalDriver &d);
        char cLetter;
        std::vector<CString> groups;
        std::vector<std::string> writes;
    };
    // Clicking Full sets 'F' and changes only the record. Unassigned and offline both drop every
    // group, so the one pair goes before UpdateEntity. Unchanged choices write nothing.
    const Case cases[] = {
        {"unchanged", [](CModalDriver &) {}, 'A', CStrings({"DOCSET01"}), {}},
        {"a group added",
         [](CModalDriver &d) { ChooseGroup(d, "DOCSET02"); },
         'A',
         CStrings({"DOCSET01", "DOCSET02"}),
         {"AssociateEntity DOCSET02 GROUP01", "AssociateEntity DOCSET02 VOL001"}},
        {"one group for another",
         [](CModalDriver &d) {
             ChooseGroup(d, "DOCSET01");
             ChooseGroup(d, "DOCSET02");
         },
         'A',
         CStrings({"DOCSET02"}),
         {"DisassociateEntity DOCSET01 VOL001", "DisassociateEntity DOCSET01 GROUP01",
          "AssociateEntity DOCSET02 GROUP01", "AssociateEntity DOCSET02 VOL001"}},
        {"full", [](CModalDriver &d) { d.Click(Base::IDC_FULL); }, 'F', CStrings({"DOCSET01"}), {"UpdateEntity"}},
        {"unassigned: every group goes",
         [](CModalDriver &d) {
             d.Click(Base::IDC_KIND_U);
             EXPECT_TRUE(d.Selection(Base::IDC_GROUPS).empty());
             EXPECT_FALSE(d.Enabled(Base::IDC_GROUPS));
             EXPECT_FALSE(d.Enabled(Base::IDC_FULL));
         },
         'U',
         {},
         {"DisassociateEntity DOCSET01 VOL001", "DisassociateEntity DOCSET01 GROUP01", "UpdateEntity"}},
        {"offline", [](CModalDriver &d) { d.Click(Base::IDC_KIND_O); }, 'O', {},
         {"DisassociateEntity DOCSET01 VOL001", "DisassociateEntity DOCSET01 GROUP01", "UpdateEntity"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pszWhat);
        // Each case starts from VOL001 as the installation has it: 'A', GROUP01, DOCSET01.
        auto pReset = Stored(m_kep, "VOL001");
        pReset->m_cLetter = 'A';
        pReset->m_strEntity3Name = "GROUP01";
        pReset->m_names = CStrings({"DOCSET01"});
        ASSERT_EQ(pReset->Update(), 0);

        auto p = Listed(m_kep, "VOL001");
        AfxTestExpectModal(VolumeDlg::IDD, [&](CModalDriver &d) {
            EXPECT_EQ(d.Text(VolumeDlg::IDC_NAME), "VOL001");
            // 4096 is the capacity the demonstration stores for VOL001, which shows the editor
            // read the listed volume before showing it.
            EXPECT_EQ(d.Text(VolumeDlg::IDC_CAPACITY), "4096");
            EXPECT_EQ(d.Text(Base::IDC_ENTITY3), "GROUP01");
            EXPECT_EQ(d.Checked(Base::IDC_KIND_A), 1);
            EXPECT_TRUE(d.Visible(Base::IDC_FULL));
            EXPECT_EQ(ChosenGroups(d), CStrings({"DOCSET01"}));
            c.edit(d);
            qv3test::ClearCallLog();
            d.PressOK();
            EXPECT_TRUE(window_probe::Ended(d));
        });
        EXPECT_EQ(p->Edit(nullptr), -1);
        EXPECT_EQ(Entity4Writes(), c.writes);
        auto pRead = Stored(m_kep, "VOL001");
        EXPECT_EQ(pRead->m_cLetter, c.cLetter);
        EXPECT_EQ(std::set<CString>(pRead->m_names.begin(), pRead->m_names.end()),
                  std::set<CString>(c.groups.begin(), c.groups.end()));
    }
    // A full volume set back to unassigned is stored as unassigned, not as full.
    auto p = Listed(m_kep, "VOL001");
    ASSERT_EQ(Stored(m_kep, "VOL001")->m_cLetter, 'O');
    auto pFull = Stored(m_kep, "VOL001");
    pFull->m_cLetter = 'F';
    pFull->m_names = CStrings({"DOCSET01"});
    ASSERT_EQ(pFull->Update(), 0);
    AfxTestExpectModal(VolumeDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Checked(Base::IDC_FULL), 1);
        // Unassigned overrides the Full check, so the letter stored is 'U' and not 'F'.
        d.Click(Base::IDC_KIND_U);
        d.PressOK();
    });
    EXPECT_EQ(p->Edit(nullptr), -1);
    EXPECT_EQ(Stored(m_kep, "VOL001")->m_cLetter, 'U');
    EXPECT_TRUE(TakeMessageNumbers().empty());
}

TEST_F(StorageEntity4Test, AFailedGroupLinkKeepsTheEditorOpenAndTheNextOkSendsOnlyWhatIsMissing)
{
    // The same failure as the direct Create, seen through the editor. The third link fails, the
    // dialog stays open with both messages and the choice kept, and the second OK sends only the
    // DOCSET02 pair, with no CreateEntity.
    auto p = NewOfKind(m_kep, 0);
    AfxTestExpectModal(VolumeDlg::IDD, [&](CModalDriver &d) {
        d.Type(VolumeDlg::IDC_NAME, "VOL010");
        ASSERT_TRUE(d.ChooseComboText(Base::IDC_ENTITY3, "GROUP01"));
        d.Click(Base::IDC_KIND_A);
        ChooseGroup(d, "DOCSET01");
        ChooseGroup(d, "DOCSET02");
        qv3test::FailNth("Qv3VOXAssociateEntity", 3, {.result = 9964, .rc = 9964});
        qv3test::ClearCallLog();
        d.PressOK();
        EXPECT_FALSE(window_probe::Ended(d));
        EXPECT_EQ(Entity4Writes(), (std::vector<std::string>{"CreateEntity", "AssociateEntity DOCSET01 GROUP01",
                                                      "AssociateEntity DOCSET01 VOL010",
                                                      "AssociateEntity DOCSET02 GROUP01"}));
        EXPECT_EQ(TakeMessageNumbers(), (std::vector<int>{9964, Base::MSG_LINKS_INCOMPLETE}));
        EXPECT_EQ(ChosenGroups(d), CStrings({"DOCSET01", "DOCSET02"})) << "the choice stays as it was left";
        EXPECT_EQ(d.Text(VolumeDlg::IDC_NAME), "VOL010");
        qv3test::ClearCallLog();
        d.PressOK();
        EXPECT_TRUE(window_probe::Ended(d));
        EXPECT_EQ(Entity4Writes(), (std::vector<std::string>{"AssociateEntity DOCSET02 GROUP01", "AssociateEntity DOCSET02 VOL010"}));
    });
    EXPECT_EQ(p->Edit(nullptr), -1);
    EXPECT_FALSE(p->IsNew());
    auto pRead = Stored(m_kep, "VOL010");
    EXPECT_EQ(pRead->m_cLetter, 'A');
    EXPECT_EQ(pRead->m_names, CStrings({"DOCSET01", "DOCSET02"}));
}

TEST_F(StorageEntity4Test, AManagedNameTooLongForAKepServerIsRefusedWithItsMessage)
{
    auto p = NewOfKind(m_kep, CSAStorageEntity4::KIND_MANAGED);
    AfxTestExpectModal(ManagedDlg::IDD, [&](CModalDriver &d) {
        // The prefix and 27 characters: one more than the 32 of a KEP server's field.
        d.Type(ManagedDlg::IDC_NAME, std::string(27, 'M').c_str());
        ASSERT_TRUE(d.ChooseComboText(Base::IDC_ENTITY3, "GROUP01"));
        qv3test::ClearCallLog();
        d.PressOK();
        EXPECT_FALSE(window_probe::Ended(d));
        EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{CSAStorageEntity4::MSG_NAME_TOO_LONG});
        EXPECT_TRUE(Entity4Writes().empty());
        // After the refusal, focus returns to the name field so the user can shorten it; nothing
        // was sent to the server.
        EXPECT_EQ(d.FocusID(), int(ManagedDlg::IDC_NAME));
        // 26 characters plus the prefix make 32, which fits, and the volume is stored as managed.
        d.Type(ManagedDlg::IDC_NAME, std::string(26, 'M').c_str());
        d.PressOK();
        EXPECT_TRUE(window_probe::Ended(d));
    });
    EXPECT_EQ(p->Edit(nullptr), -1);
    EXPECT_EQ(Stored(m_kep, ("ZOLT: " + std::string(26, 'M')).c_str())->m_nKind, CSAStorageEntity4::KIND_MANAGED);
    // An existing managed volume shows the name without its prefix.
    AfxTestExpectModal(ManagedDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(d.Text(ManagedDlg::IDC_NAME), "Managed archive");
        // The DOV sample's group is DOCSET02, and it is chosen by exact name.
        EXPECT_EQ(ChosenGroups(d), CStrings({"DOCSET02"}));
        d.PressCancel();
    });
    EXPECT_EQ(Listed(m_dov, "ZOLT: Managed archive")->Edit(nullptr), -1);
}

TEST_F(StorageEntity4Test, ADriveVolumeKeepsItsOwnDriveWhenOnlyALongerNameIsOffered)
{
    // A drive volume named like the start of a drive the server offers.
    CSAStorageEntity4Container drives(&m_dov);
    ASSERT_EQ(drives.LoadDrives(), 0);
    CString strLonger;
    drives.ForEachItem([&](const CString &strName, CSAObject *) {
        if (strName.GetLength() > 2)
            strLonger = strName;
    });
    ASSERT_FALSE(strLonger.IsEmpty());
    const CString strShort = strLonger.Left(strLonger.GetLength() - 1);
    auto pNew = NewOfKind(m_dov, 0, 1);
    pNew->m_strNewName = strShort;
    pNew->m_strLongText = "Short";
    pNew->m_strEntity3Name = "GROUP01";
    pNew->m_strEntity5Name = "DISK01";
    ASSERT_EQ(pNew->Create(), 0);

    auto p = Listed(m_dov, strShort.GetString());
    AfxTestExpectModal(DriveDlg::IDD, [&](CModalDriver &d) {
        // The drive combo must match the volume's name exactly; a match on its start would choose
        // the longer drive and turn an unchanged save into a write.
        EXPECT_EQ(d.Text(DriveDlg::IDC_DRIVE), strShort) << "its own name, not the drive that begins like it";
        EXPECT_EQ(d.Text(DriveDlg::IDC_ENTITY5), "DISK01");
        EXPECT_EQ(d.Text(DriveDlg::IDC_LABEL), "Short");
        qv3test::ClearCallLog();
        d.PressOK();
        EXPECT_TRUE(window_probe::Ended(d));
        EXPECT_TRUE(Entity4Writes().empty()) << "nothing changed, nothing sent";
    });
    EXPECT_EQ(p->Edit(nullptr), -1);
    EXPECT_EQ(Stored(m_dov, strShort.GetString())->m_strLongName, strShort);
}

TEST_F(StorageEntity4Test, AFailedGroupLoadEndsTheEditorBeforeItIsShown)
{
    // The first QueryEntityInfo, the group load, fails, and Edit returns -1 without showing the
    // editor. The failure's message is shown once.
    auto p = NewOfKind(m_lur, 0);
    qv3test::FailNth("Qv3VOXQueryEntityInfo", 1, {.result = 9964, .rc = 9964});
    // No script: an editor that showed itself would be reported as unexpected.
    EXPECT_EQ(p->Edit(nullptr), -1);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
}

TEST_F(StorageEntity4Test, TheEditorChoosesTheVolumesGroupsByTheirExactNames)
{
    // A group whose name differs from another's only in case, holding VOL002.
    CSAStorageEntity2 group;
    group.SetNew(1);
    group.m_pServer = &m_kep;
    group.m_strNewName = "docset01";
    group.m_names = CStrings({"VOL002"});
    ASSERT_EQ(group.Create(), 0);
    ASSERT_EQ(Stored(m_kep, "VOL002")->m_names, CStrings({"docset01"}));
    auto pVolume = Stored(m_kep, "VOL002");
    pVolume->m_cLetter = 'A';
    ASSERT_EQ(pVolume->Update(), 0);

    auto p = Listed(m_kep, "VOL002");
    AfxTestExpectModal(VolumeDlg::IDD, [&](CModalDriver &d) {
        EXPECT_EQ(ChosenGroups(d), CStrings({"docset01"})) << "not DOCSET01, which begins the same but for case";
        qv3test::ClearCallLog();
        d.PressOK();
        EXPECT_TRUE(window_probe::Ended(d));
        EXPECT_TRUE(Entity4Writes().empty()) << "nothing changed, nothing sent";
    });
    EXPECT_EQ(p->Edit(nullptr), -1);
    EXPECT_EQ(Stored(m_kep, "VOL002")->m_names, CStrings({"docset01"}));
}

TEST_F(StorageEntity4Test, AGroupKeepsItsLinkToTheClassWhileAnotherMemberBelongsToIt)
{
    // DOCSET01 holds VOL001 and VOL002, both of GROUP01; PLAN02 steps through GROUP02 only.
    CSAStorageEntity2 group(0, "DOCSET01");
    group.m_pServer = &m_kep;
    ASSERT_EQ(group.Reread(), 0);
    group.m_names = CStrings({"VOL001", "VOL002"});
    ASSERT_EQ(group.Update(), 0);
    auto pVol002 = Stored(m_kep, "VOL002");
    pVol002->m_cLetter = 'A';
    ASSERT_EQ(pVol002->Update(), 0);
    auto validForPlan01 = [&] {
        CSAStorageEntity2Container groups(&m_kep);
        EXPECT_EQ(groups.Load(), 0);
        std::vector<CString> valid;
        EXPECT_TRUE(groups.SelectValidFor("PLAN01", valid));
        return std::find(valid.begin(), valid.end(), CString("DOCSET01")) != valid.end();
    };
    ASSERT_TRUE(validForPlan01());

    struct Case {
        const char *pszVolume;
        std::vector<std::string> writes;
        bool bStillValid;
    };
    // The cases run in order and the second depends on the first: VOL002 becomes the last member
    // of GROUP01 only after VOL001 is unassigned. That is why only the second case drops the class
    // link and loses PLAN01.
    const Case cases[] = {
        // VOL002 still belongs to GROUP01: only the link to the volume goes.
        {"VOL001", {"DisassociateEntity DOCSET01 VOL001", "UpdateEntity"}, true},
        // The last member of GROUP01: the link to the class goes too.
        {"VOL002", {"DisassociateEntity DOCSET01 VOL002", "DisassociateEntity DOCSET01 GROUP01", "UpdateEntity"}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.pszVolume);
        auto p = Listed(m_kep, c.pszVolume);
        AfxTestExpectModal(VolumeDlg::IDD, [&](CModalDriver &d) {
            EXPECT_EQ(ChosenGroups(d), CStrings({"DOCSET01"}));
            // Unassigning drops the volume's only group, so each save makes one removal before
            // UpdateEntity.
            d.Click(Base::IDC_KIND_U);
            qv3test::ClearCallLog();
            d.PressOK();
            EXPECT_TRUE(window_probe::Ended(d));
        });
        EXPECT_EQ(p->Edit(nullptr), -1);
        EXPECT_EQ(Entity4Writes(), c.writes);
        EXPECT_EQ(validForPlan01(), c.bStillValid);
    }
}
