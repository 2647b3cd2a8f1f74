/*
 * Gives key fields their list behaviour. A CSAKeyField carries a list entry's name, number and
 * second text, and CSAKeyFieldContainer fills such items from the server's key-field query. Delete
 * calls the server by the key-field number, while Create sends nothing. Edit runs the key-field
 * sheet, which reads and writes the key field itself.
 */
#include "indexclasses/SAKeyField.h"

#include "access/SAApiContext.h"
#include "indexclasses/SAKeyFieldSheet.h"

// ---- CSAKeyField ----------------------------------------------------------------------------

CSAKeyField::CSAKeyField()
{
    m_nTypeCode = SA_TYPE_KEYFIELD;
}

CSAKeyField::CSAKeyField(int nImage, LPCTSTR pszName) : CSAKeyField()
{
    // The two parameters fill the base's number and name; the key-field number keeps
    // NUMBER_NOT_READ until it is copied or filled from a list entry.
    m_nNumber = nImage;
    m_strName = pszName;
}

CSAObject *CSAKeyField::NewLike()
{
    return EditAsCopy(new CSAKeyField);
}

void CSAKeyField::CopyFrom(const CSAObject *pSource)
{
    CSAObject::CopyFrom(pSource);
    // Only a key-field source brings its number; any other object leaves m_nKeyFieldNumber as it
    // was.
    if (auto *pKeyField = dynamic_cast<const CSAKeyField *>(pSource))
        m_nKeyFieldNumber = pKeyField->m_nKeyFieldNumber;
}

int CSAKeyField::Create()
{
    return 0;
}

int CSAKeyField::Delete()
{
    CSAApiContext ctx;
    return ctx.DeleteKeyField(static_cast<short>(m_nKeyFieldNumber));
}

int CSAKeyField::Edit(CWnd *)
{
    CSAKeyFieldSheet sheet("%1 Properties", NULL, 0);
    sheet.m_pKeyField = this;
    int nResult = int(sheet.DoModal());
    // A sheet that ends with RESULT_NOT_CREATED is shown again with the same key field, until it
    // ends in some other way.
    while (nResult == CSAKeyFieldSheet::RESULT_NOT_CREATED)
        nResult = int(sheet.DoModal());
    return nResult;
}

// ---- CSAKeyFieldContainer -------------------------------------------------------------------

QV3_RESULT *CSAKeyFieldContainer::Query(CSAApiContext &ctx, CSAObjServer *)
{
    return ctx.QueryKeyFields();
}

int CSAKeyFieldContainer::Load()
{
    return LoadListed();
}

int CSAKeyFieldContainer::Refresh()
{
    ReloadIcons();
    // Load's return code is not passed on: a failed query still gives 1 here, after the reserved
    // names are dropped.
    Load();
    RemoveReserved();
    return 1;
}

void CSAKeyFieldContainer::FillFromRecords(QV3_RESULT *pResult)
{
    FillItems<CSAKeyField>(pResult, kNameField,
                           [](CSAKeyField &keyField, const QV3_KEYFIELDENTRY &record) {
                               keyField.m_strText = AfxReadField(record.text, sizeof record.text);
                               // The record's number is read as unsigned 16 bits, so it lies
                               // between 0 and 65535.
                               keyField.m_nKeyFieldNumber = static_cast<unsigned short>(record.number);
                               keyField.m_strListName = keyField.GetName();
                           });
}

CSAObject *CSAKeyFieldContainer::CloneItem(const CSAObject *pItem)
{
    if (pItem == NULL)
        return new CSAKeyField;
    return new CSAKeyField(pItem->GetNumber(), pItem->GetName());
}
