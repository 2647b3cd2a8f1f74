/*
 * Implements the type-1 object and its list. Each object builds a fixed-size record from its name,
 * text and number, and hands it to a fresh API context to create or update it. Delete never
 * reaches the server. The container queries the whole list and gives each record's item its text
 * and number, and the re-read behind Edit goes through that list.
 */
#include "library/SAEntity1.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "library/SAEntity1Dlg.h"

#include <cstring>

// ---- CSAEntity1 -----------------------------------------------------------------------------

CSAEntity1::CSAEntity1()
{
    m_nTypeCode = SA_TYPE_ENTITY1;
}

CSAEntity1::CSAEntity1(int nNumber, LPCTSTR pszName) : CSAEntity1()
{
    m_nNumber = nNumber;
    m_strName = pszName;
}

void CSAEntity1::CopyFrom(const CSAObject *pSource)
{
    CSAObject::CopyFrom(pSource);
    // A source of another type gives only the base fields; the text and number keep their own
    // values.
    if (auto *pEntity = dynamic_cast<const CSAEntity1 *>(pSource)) {
        m_strText = pEntity->m_strText;
        m_nEntityNumber = pEntity->m_nEntityNumber;
    }
}

QV3_ENTITY1 CSAEntity1::BuildEntity1Record() const
{
    QV3_ENTITY1 record;
    // Zero-filling first leaves every byte not written below at zero, padding and the unused tail
    // of each text field included.
    std::memset(&record, 0, sizeof record);
    record.cb = sizeof record;
    record.number = m_nEntityNumber;
    AfxCopyField(record.name, sizeof record.name, m_strName);
    AfxCopyField(record.text, sizeof record.text, m_strText);
    return record;
}

int CSAEntity1::Create()
{
    const QV3_ENTITY1 record = BuildEntity1Record();
    CSAApiContext ctx;
    // Only Create passes its code through MarkCreated; Update returns the API's code unchanged and
    // leaves the item's state alone.
    return MarkCreated(ctx.CreateEntity1(&record));
}

int CSAEntity1::Update()
{
    const QV3_ENTITY1 record = BuildEntity1Record();
    CSAApiContext ctx;
    // The item's fields stay as edited whatever the code, so a refused update can be sent again.
    return ctx.UpdateEntity1(&record);
}

int CSAEntity1::Delete()
{
    // The library offers no delete for this kind. Answering success here would let a caller
    // drop from its list an object that is still on the server.
    CSAMessage msg;
    msg.SetStyle(MB_ICONINFORMATION);
    msg.ShowId(MSG_NOT_DELETED);
    return MSG_NOT_DELETED;
}

int CSAEntity1::RefreshFromServer()
{
    return ReReadListed<CSAEntity1Container>();
}

int CSAEntity1::Edit(CWnd *pParent)
{
    // RefreshFromServer is passed as the re-read step, so the dialog opens on the server's current
    // text and number.
    return EditWith<CSAEntity1Dlg>(pParent, &CSAEntity1::RefreshFromServer);
}

// ---- CSAEntity1Container --------------------------------------------------------------------

QV3_RESULT *CSAEntity1Container::Query(CSAApiContext &ctx, CSAObjServer *)
{
    return ctx.QueryEntity1List();
}

int CSAEntity1Container::Load()
{
    return LoadListed();
}

void CSAEntity1Container::FillFromRecords(QV3_RESULT *pResult)
{
    // FillItems makes one item per record under its name field; the lambda adds the text, read
    // within its field size, and the number.
    FillItems<CSAEntity1>(pResult, kNameField, [](CSAEntity1 &entity, const QV3_ENTITY1 &record) {
        entity.m_strText = AfxReadField(record.text, sizeof record.text);
        entity.m_nEntityNumber = record.number;
    });
}
