/*
 * Keeps a page's ordered key-field choice in step across the available list, the chosen list, the
 * identifier combo box and the entry vector. Attach hands it the page's controls and entries and
 * builds the list mover. Each change then goes through Choose, RemoveCurrent or Move, which edit
 * the entry vector and the lines together, so that line n of the chosen list is entry n. Key
 * fields are matched by the number in the lines' item data, and names come from the sheet's
 * key-field container.
 */
#include "indexclasses/SAKeyFieldChoice.h"

#include "afxctl.h"
#include "indexclasses/SAIndexSheet.h"
#include "indexclasses/SAKeyField.h"
#include "ui/SAListMover.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

CSAKeyFieldChoice::CSAKeyFieldChoice() = default;

CSAKeyFieldChoice::~CSAKeyFieldChoice() = default;

void CSAKeyFieldChoice::Attach(CSAIndexSheet *pSheet, std::vector<Entry> *pEntries, CListBox *pAvailable,
                               CListBox *pChosen, CComboBox *pIdField, CWnd *pAdd, CWnd *pRemove, CWnd *pUp,
                               CWnd *pDown)
{
    m_pSheet = pSheet;
    m_pEntries = pEntries;
    m_pAvailable = pAvailable;
    m_pChosen = pChosen;
    m_pIdField = pIdField;
    m_pMover = std::make_unique<CSAListMover>(pAvailable, pChosen, pAdd, pRemove, pUp, pDown, FALSE);
}

void CSAKeyFieldChoice::Detach()
{
    // The mover goes first, so IsAttached turns false; apart from UpdateMover, the other members
    // need an attached choice.
    m_pMover.reset();
    m_pSheet = NULL;
    m_pEntries = NULL;
    m_pAvailable = m_pChosen = NULL;
    m_pIdField = NULL;
}

CString CSAKeyFieldChoice::KeyFieldName(const CSAIndexSheet *pSheet, short nNumber)
{
    CString strName;
    if (pSheet != NULL && pSheet->m_pKeyFields != NULL)
        pSheet->m_pKeyFields->ForEachItem([&](const CString &strKey, CSAObject *pItem) {
            // The first item whose number matches wins, and the container's key (the name it is
            // listed under) is returned rather than the item's own name.
            if (strName.IsEmpty() && short(static_cast<CSAKeyField *>(pItem)->m_nKeyFieldNumber) == nNumber)
                strName = strKey;
        });
    return strName;
}

CString CSAKeyFieldChoice::KeyFieldName(short nNumber) const
{
    return KeyFieldName(m_pSheet, nNumber);
}

CString CSAKeyFieldChoice::ListedName(const CSAIndexSheet *pSheet, short nNumber)
{
    CString strName = KeyFieldName(pSheet, nNumber);
    if (strName.IsEmpty())
        return strName;
    // Only the first entry in the class's own definition with that number decides the mark; a
    // nonzero flag turns, say, NAME into NAME*.
    for (const Entry &entry : pSheet->m_def.m_own.entries)
        if (entry.nKeyField == nNumber) {
            if (entry.nFlag != 0)
                strName += FLAG_MARK;
            break;
        }
    return strName;
}

int CSAKeyFieldChoice::LineOf(CListBox *pList, short nNumber)
{
    for (int i = 0; i < pList->GetCount(); ++i)
        if (short(pList->GetItemData(i)) == nNumber)
            return i;
    return -1;
}

int CSAKeyFieldChoice::LineOf(CComboBox *pCombo, short nNumber)
{
    for (int i = 0; i < pCombo->GetCount(); ++i)
        if (short(pCombo->GetItemData(i)) == nNumber)
            return i;
    return -1;
}

void CSAKeyFieldChoice::UpdateMover()
{
    if (m_pMover != NULL) {
        m_pMover->UpdateChosenButtons();
        m_pMover->UpdateAddButton();
    }
}

void CSAKeyFieldChoice::Offer(short nKeyField)
{
    const CString strName = ListedName(m_pSheet, nKeyField);
    // Skipping a number that is already there keeps each key field on at most one available line.
    if (strName.IsEmpty() || LineOf(m_pAvailable, nKeyField) >= 0)
        return;
    const int nLine = m_pAvailable->AddString(strName);
    m_pAvailable->SetItemData(nLine, DWORD_PTR(nKeyField));
}

void CSAKeyFieldChoice::Clear()
{
    m_pEntries->clear();
    m_pChosen->ResetContent();
    m_pIdField->ResetContent();
    m_pAvailable->ResetContent();
}

void CSAKeyFieldChoice::Choose(const Entry &entry)
{
    const CString strName = KeyFieldName(entry.nKeyField);
    if (strName.IsEmpty())
        return;   // a key field that is not listed is neither shown nor kept
    // The line moves from the available list as it reads there (with its mark).
    CString strLine = strName;
    const int nAvailable = LineOf(m_pAvailable, entry.nKeyField);
    if (nAvailable >= 0) {
        m_pAvailable->GetText(nAvailable, strLine);
        m_pAvailable->DeleteString(UINT(nAvailable));
    }
    const int nLine = m_pChosen->AddString(strLine);
    m_pChosen->SetItemData(nLine, DWORD_PTR(entry.nKeyField));
    // The new chosen line becomes the current one, so a following Current returns this entry.
    m_pChosen->SetCurSel(nLine);
    // The identifier box shows the plain name, without the mark the chosen line may carry.
    const int nId = m_pIdField->AddString(strName);
    m_pIdField->SetItemData(nId, DWORD_PTR(entry.nKeyField));
    m_pEntries->push_back(entry);
}

int CSAKeyFieldChoice::AvailableChosen() const
{
    const int nLine = m_pAvailable->GetCurSel();
    // The item data is read back as short, the width the numbers were stored from.
    return nLine < 0 ? -1 : int(short(m_pAvailable->GetItemData(nLine)));
}

CSAKeyFieldChoice::Entry *CSAKeyFieldChoice::Current()
{
    const int nLine = m_pChosen->GetCurSel();
    // A selection beyond the entries gives NULL rather than another entry.
    if (nLine < 0 || size_t(nLine) >= m_pEntries->size())
        return NULL;
    return &(*m_pEntries)[size_t(nLine)];
}

BOOL CSAKeyFieldChoice::RemoveCurrent()
{
    const int nLine = m_pChosen->GetCurSel();
    if (nLine < 0 || size_t(nLine) >= m_pEntries->size())
        return FALSE;
    // The entry of the line removed goes, not the last one; the others keep their order.
    const short nKeyField = (*m_pEntries)[size_t(nLine)].nKeyField;
    m_pEntries->erase(m_pEntries->begin() + nLine);
    const int nId = LineOf(m_pIdField, nKeyField);
    if (nId >= 0) {
        // The identifier choice is cleared only when the removed key field was the chosen
        // identifier; otherwise it stays on its key field.
        const bool bWasChosen = m_pIdField->GetCurSel() == nId;
        m_pIdField->DeleteString(UINT(nId));
        if (bWasChosen)
            m_pIdField->SetCurSel(-1);
    }
    m_pMover->RemoveSelected();
    if (m_pChosen->GetCount() > 0)
        m_pChosen->SetCurSel(std::min(nLine, m_pChosen->GetCount() - 1));
    UpdateMover();
    return TRUE;
}

BOOL CSAKeyFieldChoice::Move(int nBy)
{
    const int nLine = m_pChosen->GetCurSel();
    const int nOther = nLine + nBy;
    // Example: moving the first line up gives nOther -1 and FALSE; moving the last line down fails
    // on the size check.
    if (nLine < 0 || nOther < 0 || size_t(nOther) >= m_pEntries->size() || size_t(nLine) >= m_pEntries->size())
        return FALSE;
    // The entries are swapped before the mover moves the line, so both orders change in the same
    // step.
    std::swap((*m_pEntries)[size_t(nLine)], (*m_pEntries)[size_t(nOther)]);
    if (nBy < 0)
        m_pMover->MoveUp();
    else
        m_pMover->MoveDown();
    UpdateMover();
    return TRUE;
}

std::optional<CString> CSAKeyFieldChoice::IdentifierValue() const
{
    const int nId = m_pIdField->GetCurSel();
    if (nId < 0)
        return std::nullopt;
    // The combo line's item data gives the number, not its text, so the value does not depend on
    // the name shown.
    return CSAIndexClassDefinition::NumberText(short(m_pIdField->GetItemData(nId)));
}

void CSAKeyFieldChoice::ShowIdentifier(const CString &strValue)
{
    // atoi turns the text back into the number, narrowed to short as the item data is read; text
    // that is not a number gives 0, which selects a line only if key field 0 is there.
    m_pIdField->SetCurSel(strValue.IsEmpty() ? -1 : LineOf(m_pIdField, short(std::atoi(strValue.GetString()))));
}
