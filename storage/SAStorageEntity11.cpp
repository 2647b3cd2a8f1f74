/*
 * Server references are a CSAStorageEntity kind with one text, the referenced server's name. That
 * text is both the record's field and the item's name once stored. Edit re-reads a stored
 * reference with its name upper-cased before the dialog runs.
 */
#include "storage/SAStorageEntity11.h"

#include "storage/SAStorageEntity11Dlg.h"

CSAStorageEntity11::CSAStorageEntity11()
{
    m_nTypeCode = SA_TYPE_STORAGEENTITY11;
}

CSAStorageEntity11::CSAStorageEntity11(int nImage, LPCTSTR pszName) : CSAStorageEntity11()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

int CSAStorageEntity11::Edit(CWnd *pParent)
{
    return EditOnServer<CSAStorageEntity11Dlg>(pParent, &CSAStorageEntity11::RereadUpper);
}

void CSAStorageEntity11::BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY11> &record) const
{
    AfxCopyField(record->serverName, sizeof record->serverName, m_strServerName.str());
}

void CSAStorageEntity11::ReadRecord(const QV3_STORAGEENTITY11 &record)
{
    m_strServerName = AfxReadTrimmedField(record.serverName, sizeof record.serverName);
}
