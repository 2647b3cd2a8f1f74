/*
 * Handles user groups. The record sent carries only the group name, a rename goes through the
 * update call with the new name, and the group owns its members as a CSAUserContainer.
 * RefreshFromServer first checks that the group still exists, then replaces the members with those
 * the server lists. CopyFrom and CloneMembers give each copy its own member users.
 * CSAUserGroupContainer lists every group or the groups of one user.
 */
#include "library/SAUserGroup.h"

#include "access/SAApiContext.h"
#include "library/SAUser.h"
#include "library/SAUserGroupDlg.h"

#include <cstdlib>

// ---- CSAUserGroup ---------------------------------------------------------------------------

CSAUserGroup::CSAUserGroup()
{
    m_nTypeCode = SA_TYPE_USERGROUP;
}

CSAUserGroup::CSAUserGroup(int nNumber, LPCTSTR pszName) : CSAUserGroup()
{
    m_nNumber = nNumber;
    m_strName = pszName;
}

CSAUserGroup::~CSAUserGroup()
{
    // The group owns its member container; every copy has a separate one.
    delete m_pMembers;
}

CSAObject *CSAUserGroup::NewLike()
{
    return EditAsCopy(new CSAUserGroup);
}

void CSAUserGroup::CopyFrom(const CSAObject *pSource)
{
    CSAObject::CopyFrom(pSource);
    if (auto *pGroup = dynamic_cast<const CSAUserGroup *>(pSource)) {
        m_strNewName = pGroup->m_strNewName;
        // The old members are freed before the source's are cloned; a source without members
        // leaves NULL.
        delete m_pMembers;
        m_pMembers = pGroup->CloneMembers();
    }
}

SARecordPtr<QV3_USERGROUP> CSAUserGroup::BuildUserGroupRecord() const
{
    SARecordPtr<QV3_USERGROUP> pRecord = SAAllocRecord<QV3_USERGROUP>();
    if (!pRecord)
        return pRecord;
    pRecord->cb = sizeof(QV3_USERGROUP);
    AfxCopyField(pRecord->name, sizeof pRecord->name, m_strName);
    return pRecord;
}

int CSAUserGroup::Create()
{
    const SARecordPtr<QV3_USERGROUP> pRecord = BuildUserGroupRecord();
    if (!pRecord)
        return -1;
    CSAApiContext ctx;
    return MarkCreated(ctx.CreateUserGroup(pRecord.get()));
}

int CSAUserGroup::Update()
{
    const SARecordPtr<QV3_USERGROUP> pRecord = BuildUserGroupRecord();
    if (!pRecord)
        return -1;
    CSAApiContext ctx;
    const int rc = ctx.UpdateUserGroup(pRecord.get(), m_strNewName);
    // The local name follows a rename only after success, and only when a new name was given.
    if (rc == 0 && !m_strNewName.IsEmpty())
        m_strName = m_strNewName;
    return rc;
}

int CSAUserGroup::Delete()
{
    CSAApiContext ctx;
    return ctx.DeleteUserGroup(m_strName);
}

int CSAUserGroup::RefreshFromServer()
{
    TrimText(m_strName);
    CSAApiContext ctx;
    QV3_RESULT *pResult = ctx.QueryUserGroups(m_strName);
    if (pResult == NULL)
        return ctx.GetLastErrorCode();
    // Existence is read before FreeResult releases the result; any returned record counts as
    // found.
    const bool bFound = pResult->data != 0 && pResult->count > 0;
    CSAApiContext::FreeResult(pResult);
    if (!bFound)
        return ShowNotFound();
    delete m_pMembers;
    m_pMembers = new CSAUserContainer;
    // The previous members are replaced by a fresh load, so members from an earlier refresh are
    // never mixed in.
    return m_pMembers->LoadMembersOf(m_strName);
}

CSAUserContainer *CSAUserGroup::CloneMembers() const
{
    if (m_pMembers == NULL)
        return NULL;
    auto *pCopy = new CSAUserContainer;
    m_pMembers->ForEachItem([pCopy](const CString &, CSAObject *pItem) {
        auto *pUser = new CSAUser;
        // Each member is a new CSAUser filled by CopyFrom, so the copy shares no member objects
        // with the source.
        pUser->CopyFrom(pItem);
        pCopy->Add(pUser);
    });
    return pCopy;
}

int CSAUserGroup::Edit(CWnd *pParent)
{
    CSAUserGroupDlg dlg(pParent);
    if (!m_bNew) {
        // Upper-cased before the refresh, as for users, so the name matches the stored group.
        UpperText(m_strName);
        dlg.m_strName = m_strName;
        if (RefreshFromServer() != 0)
            return -1;
    }
    dlg.m_pGroup = this;
    return int(dlg.DoModal());
}

// ---- CSAUserGroupContainer ------------------------------------------------------------------

QV3_RESULT *CSAUserGroupContainer::Query(CSAApiContext &ctx, CSAObjServer *)
{
    // An empty name asks for every group.
    return ctx.QueryUserGroups("");
}

int CSAUserGroupContainer::Load()
{
    return LoadListed();
}

int CSAUserGroupContainer::LoadGroupsOfUser(const CString &strUser)
{
    return LoadFromQuery([&strUser](CSAApiContext &ctx) { return ctx.QueryGroupsOfUser(strUser); });
}

void CSAUserGroupContainer::FillFromRecords(QV3_RESULT *pResult)
{
    FillItems<CSAUserGroup>(pResult, kNameField);
}
