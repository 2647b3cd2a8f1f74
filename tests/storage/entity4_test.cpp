// Volumes (type 14) against the real embedded object servers of each platform: the list
// (name field and image per platform), create, update, rename and delete; the memberships in
// storage groups written as the difference before and after (removals first; none when
// unchanged; a changed storage class moves every pair); a failed link after the volume was
// stored is answered and the next save sends only what is missing; the letter chosen is the
// letter created; a name too long for the server's name field is refused before any call.
#include "support/object_probe.h"
#include "support/shell_fixture.h"

#include "access/SAApiContext.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity4.h"

#include <memory>
#include <set>
#include <string>

using namespace vlt_test;

namespace {

std::vector<CString> L(std::initializer_list<const char *> names)
{
    std::vector<CString> out;
    for (const char *p : names)
        out.emplace_back(p);
    return out;
}

// The storage calls that write: "<function> <name 1> <name 2>" for the links.
std::vector<std::string> Writes()
{
    std::vector<std::string> out;
    for (const qv3test::Call &c : qv3test::CallLog()) {
        if (c.function == "Qv3VOXAssociateEntity" || c.function == "Qv3VOXDisassociateEntity")
            out.push_back(c.function.substr(6) + " " + c.arg("name1") + " " + c.arg("name2"));
        else if (c.function == "Qv3VOXCreateEntity" || c.function == "Qv3VOXUpdateEntity" ||
                 c.function == "Qv3VOXDeleteEntity")
            out.push_back(c.function.substr(6));
    }
    return out;
}

class StorageEntity4Test : public ShellTest {
protected:
    void TearDown() override
    {
        for (CSAObjServer *p : {&m_lur, &m_kep, &m_dov})
            p->EndStorageLogon();
        ShellTest::TearDown();
    }
    void SetUp() override
    {
        ShellTest::SetUp();
        m_lur.m_nPlatform = SA_PLATFORM_LUR;
        m_kep.m_nPlatform = SA_PLATFORM_KEP;
        m_dov.m_nPlatform = SA_PLATFORM_DOV;
    }
    std::unique_ptr<CSAStorageEntity4> Stored(CSAObjServer &server, const char *pszName)
    {
        auto p = std::make_unique<CSAStorageEntity4>(0, pszName);
        p->m_pServer = &server;
        EXPECT_EQ(p->Reread(), 0) << pszName;
        return p;
    }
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
    CSAObjServer m_lur{0, "OSLUR01"};
    CSAObjServer m_kep{0, "OSKEP01"};
    CSAObjServer m_dov{0, "OSDOV01"};
};

} // namespace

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
        {&m_kep, "ZOLT: Managed archive", CSAStorageEntity4::IMAGE_MANAGED},
        {&m_dov, "/dev/dsk/c0t1d0", CSAStorageEntity4::IMAGE_DRIVE},
        {&m_dov, "ZOLT: Managed archive", CSAStorageEntity4::IMAGE_MANAGED},
    };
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

TEST_F(StorageEntity4Test, AVolumeIsCreatedOnEachPlatformWithTheLetterChosenAndItsGroups)
{
    struct Case {
        CSAObjServer *pServer;
        const char *pszName;
        short nKind;
        char cLetter;
        std::vector<CString> groups;
    };
    const Case cases[] = {
        {&m_lur, "VOL009", 0, 'A', L({"DOCSET01"})},
        {&m_kep, "VOL009", 0, 'F', L({"DOCSET01", "DOCSET02"})},
        {&m_kep, "ZOLT: New archive", 99, 'O', {}},
        {&m_dov, "/dev/dsk/c0t9d0", 0, 'A', {}},   // 'A' without groups stays 'A'
        {&m_dov, "ZOLT: A long managed archive name of more than thirty-two characters", 99, 'U', {}},
    };
    for (const Case &c : cases) {
        auto p = New(*c.pServer, c.pszName, c.cLetter, c.groups);
        p->m_nKind = c.nKind;
        p->m_bForDov = c.pServer == &m_dov && c.nKind == 0;
        qv3test::ClearCallLog();
        ASSERT_EQ(p->Create(), 0) << c.pszName;
        std::vector<std::string> writes{"CreateEntity"};
        for (const CString &g : c.groups) {
            writes.push_back("AssociateEntity " + std::string(g.GetString()) + " GROUP01");
            writes.push_back("AssociateEntity " + std::string(g.GetString()) + " " + c.pszName);
        }
        EXPECT_EQ(Writes(), writes) << c.pszName;
        EXPECT_FALSE(p->IsNew());
        EXPECT_EQ(p->GetName(), c.pszName);
        EXPECT_EQ(p->GetNumber(), CSAStorageEntity4::ImageFor(c.pServer, c.nKind));

        const auto pRead = Stored(*c.pServer, c.pszName);
        EXPECT_EQ(pRead->m_cLetter, c.cLetter) << c.pszName;
        EXPECT_EQ(pRead->m_nKind, c.nKind);
        EXPECT_EQ(pRead->m_dCapacity, 2048);
        EXPECT_EQ(pRead->m_names, c.groups);
        // The name in the field of its platform; the other as it was.
        EXPECT_EQ(c.pServer == &m_dov ? pRead->m_strLongName : pRead->m_strShortName, c.pszName);
        EXPECT_EQ(c.pServer == &m_dov ? pRead->m_strShortName : pRead->m_strLongName, "");
        EXPECT_EQ(pRead->Delete(), 0);
        CSAStorageEntity4Container volumes(c.pServer);
        volumes.Refresh();
        EXPECT_EQ(volumes.FindByName(c.pszName), nullptr);
    }
}

TEST_F(StorageEntity4Test, TheMembershipsAreWrittenAsTheDifferenceRemovalsFirst)
{
    struct Case {
        const char *pszClass;
        std::vector<CString> wanted;
        std::vector<std::string> writes;
    };
    const Case cases[] = {
        {"GROUP01", L({"DOCSET01"}), {}},
        {"GROUP01", L({"DOCSET01", "DOCSET02"}),
         {"AssociateEntity DOCSET02 GROUP01", "AssociateEntity DOCSET02 VOL001"}},
        {"GROUP01", L({}), {"DisassociateEntity DOCSET01 VOL001", "DisassociateEntity DOCSET01 GROUP01"}},
        {"GROUP01", L({"DOCSET02"}),
         {"DisassociateEntity DOCSET01 VOL001", "DisassociateEntity DOCSET01 GROUP01",
          "AssociateEntity DOCSET02 GROUP01", "AssociateEntity DOCSET02 VOL001"}},
        // Another storage class: every old pair goes with the old class, every pair comes
        // again with the new one (and the record changes first).
        {"GROUP02", L({"DOCSET01"}),
         {"UpdateEntity", "DisassociateEntity DOCSET01 VOL001", "DisassociateEntity DOCSET01 GROUP01",
          "AssociateEntity DOCSET01 GROUP02", "AssociateEntity DOCSET01 VOL001"}},
    };
    for (const Case &c : cases) {
        // Each case starts from VOL001 in class GROUP01, member of DOCSET01.
        auto pReset = Stored(m_kep, "VOL001");
        pReset->m_strEntity3Name = "GROUP01";
        pReset->m_names = L({"DOCSET01"});
        ASSERT_EQ(pReset->Update(), 0);

        auto p = Stored(m_kep, "VOL001");
        p->m_strEntity3Name = c.pszClass;
        p->m_names = c.wanted;
        qv3test::ClearCallLog();
        EXPECT_EQ(p->Update(), 0);
        EXPECT_EQ(Writes(), c.writes) << c.pszClass << " " << c.wanted.size();
        const auto pRead = Stored(m_kep, "VOL001");
        EXPECT_EQ(std::set<CString>(pRead->m_names.begin(), pRead->m_names.end()),
                  std::set<CString>(c.wanted.begin(), c.wanted.end()));
        EXPECT_EQ(pRead->m_strEntity3Name, c.pszClass);
    }
}

TEST_F(StorageEntity4Test, AFailedLinkAfterTheCreateIsAnsweredAndTheNextSaveSendsOnlyTheMissingLink)
{
    auto p = New(m_kep, "VOL010", 'A', L({"DOCSET01", "DOCSET02"}));
    qv3test::FailNth("Qv3VOXAssociateEntity", 3, {.result = 9964, .rc = 9964});
    qv3test::ClearCallLog();
    EXPECT_EQ(p->Create(), 9964);
    EXPECT_TRUE(p->LinksPending());
    EXPECT_FALSE(p->IsNew()) << "the volume is stored";
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{9964});
    qv3test::ClearCallLog();
    EXPECT_EQ(p->Update(), 0);
    EXPECT_EQ(Writes(), (std::vector<std::string>{"AssociateEntity DOCSET02 GROUP01", "AssociateEntity DOCSET02 VOL010"}));
    EXPECT_FALSE(p->LinksPending());
    EXPECT_EQ(Stored(m_kep, "VOL010")->m_names, L({"DOCSET01", "DOCSET02"}));
}

TEST_F(StorageEntity4Test, ANameTooLongForTheServersFieldIsRefusedBeforeAnyCall)
{
    const std::string name33(33, 'V');
    auto p = New(m_kep, name33.c_str(), 'U');
    qv3test::ClearCallLog();
    EXPECT_EQ(p->Create(), CSAStorageEntity4::MSG_NAME_TOO_LONG);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{CSAStorageEntity4::MSG_NAME_TOO_LONG});
    EXPECT_TRUE(Writes().empty());
    EXPECT_TRUE(p->IsNew());
    p->m_strNewName = name33.substr(1).c_str();   // 32 characters fit
    EXPECT_EQ(p->Create(), 0);
    EXPECT_EQ(Stored(m_kep, name33.substr(1).c_str())->m_strShortName, name33.substr(1).c_str());
}

TEST_F(StorageEntity4Test, OnAKepServerALowerCaseNameFindsTheVolumeStoredInUpperCase)
{
    auto p = std::make_unique<CSAStorageEntity4>(0, "vol002");
    p->m_pServer = &m_kep;
    ASSERT_EQ(p->Reread(), 0);
    EXPECT_EQ(p->GetName(), "VOL002");
    EXPECT_EQ(p->m_cLetter, 'U');
    EXPECT_TRUE(TakeMessageNumbers().empty());
    // A name not stored at all is reported once.
    auto pGone = std::make_unique<CSAStorageEntity4>(0, "nothing");
    pGone->m_pServer = &m_kep;
    EXPECT_EQ(pGone->Reread(), SA_MSG_NOT_FOUND);
    EXPECT_EQ(TakeMessageNumbers(), std::vector<int>{SA_MSG_NOT_FOUND});
}

TEST_F(StorageEntity4Test, TheDriveListOfADovServerIsReadAsVolumes)
{
    CSAStorageEntity4Container drives(&m_dov);
    ASSERT_EQ(drives.LoadDrives(), 0);
    EXPECT_GT(drives.GetCount(), 0);
}
