/*
 * Storage-area item. The constructors set its type code. Edit re-reads an existing area,
 * upper-casing the name on drive-letter servers, before the editor opens. BuildRecord and
 * ReadRecord move the area's fields into and out of the server record.
 */
#include "storage/SAStorageEntity5.h"

#include "storage/SAObjServer.h"
#include "storage/SAStorageEntity5Dlg.h"

#include <algorithm>
#include <cstring>

CSAStorageEntity5::CSAStorageEntity5()
{
    m_nTypeCode = SA_TYPE_STORAGEENTITY5;
}

CSAStorageEntity5::CSAStorageEntity5(int nImage, LPCTSTR pszName) : CSAStorageEntity5()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

int CSAStorageEntity5::Create()
{
    return CSAStorageEntityBase::Create();
}

BOOL CSAStorageEntity5::ServerHasDriveLetters() const
{
    // Both platform checks need the server, so an item without one answers FALSE before either
    // check is made.
    return m_pServer != NULL && (m_pServer->IsLurPlatform() || m_pServer->IsKepPlatform());
}

int CSAStorageEntity5::Edit(CWnd *pParent)
{
    // RereadByServerName is the step run before the dialog opens for an area that is not new.
    return EditOnServer<CSAStorageEntity5Dlg>(pParent, &CSAStorageEntity5::RereadByServerName);
}

int CSAStorageEntity5::RereadByServerName()
{
    // m_strName itself is upper-cased, so the item keeps the upper-cased name even when the
    // following Reread fails.
    if (ServerHasDriveLetters())
        UpperText(m_strName);
    return Reread();
}

void CSAStorageEntity5::BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY5> &record) const
{
    record->driveMask = m_nDriveMask;
    // Any nonzero m_bOption is sent as 1.
    record->option = m_bOption ? 1 : 0;
    // The code fills its nine bytes without a terminator when it is nine long.
    const int nCode = std::min(m_strCode.GetLength(), int(sizeof record->code));
    std::memcpy(record->code, m_strCode.GetString(), size_t(nCode));
    record->kind = m_nKind;
    AfxCopyField(record->name, sizeof record->name, m_strNewName.str());
    AfxCopyField(record->text, sizeof record->text, m_strText.str());
    AfxCopyField(record->longText, sizeof record->longText, m_strLongText.str());
}

void CSAStorageEntity5::ReadRecord(const QV3_STORAGEENTITY5 &record)
{
    m_nDriveMask = record.driveMask;
    m_bOption = record.option;
    m_strCode = AfxReadField(record.code, sizeof record.code);
    m_strCode.TrimRight();
    m_nKind = record.kind;
    // The record's name lands in m_strNewName; m_strName, the item's own name, is left as it was.
    m_strNewName = AfxReadField(record.name, sizeof record.name);
    m_strText = AfxReadField(record.text, sizeof record.text);
    m_strLongText = AfxReadField(record.longText, sizeof record.longText);
}
