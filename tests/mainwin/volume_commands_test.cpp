// The three New commands of volumes through the main window: on the context of each object
// server of the tree, the commands its platform takes are enabled and open the editor of
// their kind of volume (the volume editor on KEP, the managed volume editor on KEP and DOV,
// the drive volume editor on DOV); the others are disabled. A cancelled editor makes nothing.
#include "support/mainwin_fixture.h"
#include "support/object_probe.h"

#include "app/SAKinds.h"
#include "model/SAPrivSet.h"
#include "storage/SAManagedStorageDlg.h"
#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity4.h"
#include "storage/SAStorageEntity4Dlg.h"
#include "storage/SAStorageEntity4DovDlg.h"

using namespace vlt_test;

TEST_F(MainWindowTest, EachNewVolumeCommandOpensTheEditorOfItsKindOnTheServersThatTakeIt)
{
    struct Case {
        short nPlatform;
        UINT nID;
        UINT nIDD;   // 0: the command is disabled there
    };
    const Case cases[] = {
        {SA_PLATFORM_KEP, SA_ID_NEW_STORAGEENTITY4, CSAStorageEntity4Dlg::IDD},
        {SA_PLATFORM_KEP, SA_ID_NEW_STORAGEENTITY4_99, CSAManagedStorageDlg::IDD},
        {SA_PLATFORM_KEP, SA_ID_NEW_STORAGEENTITY4_DOV, 0},
        {SA_PLATFORM_DOV, SA_ID_NEW_STORAGEENTITY4, 0},
        {SA_PLATFORM_DOV, SA_ID_NEW_STORAGEENTITY4_99, CSAManagedStorageDlg::IDD},
        {SA_PLATFORM_DOV, SA_ID_NEW_STORAGEENTITY4_DOV, CSAStorageEntity4DovDlg::IDD},
    };
    SetPrivileges({SA_PRIV_STORAGE});
    MakeWindow(true);
    for (const Case &c : cases) {
        CSAObjServer *pServer = nullptr;
        ObjServers()->ForEachItem([&](const CString &, CSAObject *p) {
            if (static_cast<CSAObjServer *>(p)->m_nPlatform == c.nPlatform)
                pServer = static_cast<CSAObjServer *>(p);
        });
        ASSERT_NE(pServer, nullptr) << "the tree holds a server of platform " << c.nPlatform;
        SetContextServer(pServer);
        EXPECT_EQ(bool(AfxTestCommandState(m_pFrame, c.nID).bEnabled), c.nIDD != 0)
            << pServer->GetName().GetString() << " " << c.nID;
        if (c.nIDD == 0)
            continue;
        AfxTestExpectModal(c.nIDD, [&](CModalDriver &d) {
            EXPECT_FALSE(d.Enabled(IDOK)) << "a new volume needs its name and class";
            EXPECT_EQ(d.Checked(CSAStorageKindDlg::IDC_KIND_U), 1);
            d.PressCancel();
        });
        EXPECT_TRUE(AfxTestRunCommand(m_pFrame, c.nID));
        CSAStorageEntity4Container volumes(pServer);
        volumes.Refresh();
        EXPECT_EQ(volumes.GetCount(), c.nPlatform == SA_PLATFORM_DOV ? 3 : 4) << "nothing made";
    }
    EXPECT_TRUE(TakeMessageNumbers().empty());
}
