/*
 * Step-list item. BuildRecord flattens the non-blank steps, followed by the optional final entry,
 * into an array that the record keeps and points at. ReadRecord turns every array entry back into
 * a step numbered 100, 200, and so on. The step helpers drop blank steps, or sort the steps by
 * sequence number and renumber them.
 */
#include "storage/SAStorageEntity6.h"

#include "storage/SAStorageEntity6Dlg.h"

#include <algorithm>
#include <cstring>

CSAStorageEntity6::CSAStorageEntity6()
{
    m_nTypeCode = SA_TYPE_STORAGEENTITY6;
}

CSAStorageEntity6::CSAStorageEntity6(int nImage, LPCTSTR pszName) : CSAStorageEntity6()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

int CSAStorageEntity6::Edit(CWnd *pParent)
{
    // The editor's own result is discarded.
    EditOnServer<CSAStorageEntity6Dlg>(pParent, &CSAStorageEntity6::RereadUpper);
    return -1;
}

void CSAStorageEntity6::BuildRecord(CSAStorageRecord<QV3_STORAGEENTITY6> &record) const
{
    // The names are held as pointers into m_steps and m_strFinalStep; neither is changed while the
    // record is built.
    std::vector<const CString *> names;
    std::vector<int> values;
    for (const CSAStorageEntity6Step &step : m_steps)
        if (!step.IsBlank()) {
            names.push_back(&step.m_strName);
            values.push_back(step.m_nValue);
        }
    if (!m_strFinalStep.IsEmpty()) {
        names.push_back(&m_strFinalStep);
        // The final entry always travels with value 0.
        values.push_back(0);
    }
    // Example: steps A (value 5), a blank step and B (0), plus final entry C, give three entries
    // A/5, B/0 and C/0, and stepCount 3.
    QV3_STORAGEENTITY6STEP *pSteps = record.Keep<QV3_STORAGEENTITY6STEP>(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        pSteps[i].value = values[i];
        AfxCopyField(pSteps[i].entityName, sizeof pSteps[i].entityName, names[i]->str());
    }
    record->setting1 = m_nSetting1;
    record->setting2 = m_nSetting2;
    record->setting3 = m_nSetting3;
    // The array's address travels in an integer field of the record.
    record->steps = reinterpret_cast<intptr_t>(pSteps);
    record->stepCount = uint16_t(names.size());
    AfxCopyField(record->name, sizeof record->name, m_strNewName.str());
    AfxCopyField(record->code, sizeof record->code, m_strCode.str());
}

void CSAStorageEntity6::ReadRecord(const QV3_STORAGEENTITY6 &record)
{
    m_nSetting1 = record.setting1;
    m_nSetting2 = record.setting2;
    m_nSetting3 = record.setting3;
    m_strNewName = AfxReadField(record.name, sizeof record.name);
    m_strCode = AfxReadField(record.code, sizeof record.code);
    // The old steps are cleared first; a null array pointer then leaves the list empty, whatever
    // stepCount says.
    m_steps.clear();
    const intptr_t nSteps = record.steps;
    if (nSteps == 0)
        return;
    const auto *pSteps = reinterpret_cast<const unsigned char *>(nSteps);
    for (int i = 0; i < record.stepCount; ++i) {
        QV3_STORAGEENTITY6STEP entry;
        // Each entry is copied out byte by byte, so the array needs no particular alignment.
        std::memcpy(&entry, pSteps + size_t(i) * sizeof entry, sizeof entry);
        CSAStorageEntity6Step step;
        step.m_nIndex = i;
        // The third entry (i = 2) gets sequence 300, which the editor shows as 3.
        step.m_nSequence = short((i + 1) * 100);
        step.m_nValue = entry.value;
        step.m_strName = AfxReadField(entry.entityName, sizeof entry.entityName);
        m_steps.push_back(step);
    }
}

void CSAStorageEntity6::RemoveEmptySteps()
{
    // Erase-remove keeps the remaining steps in their order.
    m_steps.erase(std::remove_if(m_steps.begin(), m_steps.end(),
                                 [](const CSAStorageEntity6Step &step) { return step.IsBlank(); }),
                  m_steps.end());
}

void CSAStorageEntity6::SortAndRenumberSteps()
{
    RemoveEmptySteps();
    // With a stable sort, two steps both numbered 200 keep their list order.
    std::stable_sort(m_steps.begin(), m_steps.end(),
                     [](const CSAStorageEntity6Step &a, const CSAStorageEntity6Step &b) {
                         return a.m_nSequence < b.m_nSequence;
                     });
    // Sequences 250, 100 and 250 sort to 100, 250, 250, then become 100, 200 and 300, with indexes
    // 0, 1 and 2.
    for (size_t i = 0; i < m_steps.size(); ++i) {
        m_steps[i].m_nIndex = int(i);
        m_steps[i].m_nSequence = short((i + 1) * 100);
    }
}
