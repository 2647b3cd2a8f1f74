/*
 * Reads, builds and saves the definition of one index class and of the kind-2 class shown on page
 * 1. ReadClass gathers the class's kind-2 and kind-1 definitions, its names per language, its
 * values in the two extension items (system classes 4 and 5), and whether it may be changed. The
 * pages edit the member lists and the write arrays. BuildRecord turns these into a QV3_INDEXCLASS
 * head with its field array, which the create and update calls send. The Save methods first create
 * or update the class record, then create or write the extension items, and last send the name in
 * the other languages. Extension attributes are numbered by the system definitions that
 * ReadSystemDefinitions reads; before that, AttributeOf falls back to the first attribute plus the
 * position.
 */
#include "indexclasses/SAIndexClassDefinition.h"

#include "access/SAApiContext.h"
#include "access/SASession.h"
#include "afxres.h"
#include "library/SALanguage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <tuple>

namespace {

// The widths values are cut to, by position: class 4 in a create and in an update, class 5.
constexpr int kCut4Create[CSAIndexClassDefinition::EXT4_COUNT] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 80, 8,
                                                                  8, 8, 32, 8, 32, 8, 32, 8, 32, 8};
// In an update the texts from position 10 on may be 80 wide; a 50-character value at position 13
// is cut to 32 on create but kept whole on update.
constexpr int kCut4Update[CSAIndexClassDefinition::EXT4_COUNT] = {8, 8, 8, 8, 8, 8, 8, 8, 8, 80, 80,
                                                                  80, 8, 80, 80, 80, 80, 80, 80, 80, 80};
// Class 5 has seven positions: positions 0 to 2 are cut to 8 characters and positions 3 to 6 to
// 80.
constexpr int kCut5[CSAIndexClassDefinition::EXT5_COUNT] = {8, 8, 8, 80, 80, 80, 80};

// Releases a block whose data field holds a number or a handle, not a buffer.
void FreeNumberBlock(CSASession &session, QV3_RESULT *pBlock)
{
    if (pBlock == NULL)
        return;
    // Zeroing data first means FreeResult gets only the block, never the number or handle it
    // carries.
    pBlock->data = 0;
    session.FreeResult(pBlock);
}

// The text of a reply (empty without one), the reply released.
CString TakeText(CSASession &session, QV3_RESULT *pReply)
{
    CString str;
    // The reply's data is read as a NUL-terminated string.
    if (pReply != NULL && pReply->data != 0)
        str = reinterpret_cast<const char *>(pReply->data);
    if (pReply != NULL)
        session.FreeResult(pReply);
    return str;
}

} // namespace

// ---- rules ------------------------------------------------------------------------------------

CString CSAIndexClassDefinition::NumberText(short nNumber)
{
    CString str;
    // The number is printed as unsigned, so short -1 (0xFFFF) gives "65535" and never a minus
    // sign.
    str.Format("%u", unsigned(static_cast<unsigned short>(nNumber)));
    return str;
}

short CSAIndexClassDefinition::AttributeOf(int nSystemClass, int nPosition) const
{
    // Any class other than SYSTEM_CLASS_EXT4 uses the class-5 map.
    const std::vector<short> &map = nSystemClass == SYSTEM_CLASS_EXT4 ? m_ext4Map : m_ext5Map;
    if (nPosition >= 0 && size_t(nPosition) < map.size())
        return map[size_t(nPosition)];
    // This covers a map that was not read or is too short: position 3 of class 4 then gives
    // EXT4_FIRST_ATTR + 3.
    const int nFirst = nSystemClass == SYSTEM_CLASS_EXT4 ? EXT4_FIRST_ATTR : EXT5_FIRST_ATTR;
    return static_cast<short>(nFirst + nPosition);
}

CString CSAIndexClassDefinition::ExtensionQuery(int nSystemClass, short nClass) const
{
    CString str;
    // The search matches the attribute of position 0, which is where CreateValue and UpdateValue
    // store the class number. If that attribute were 200 and the class -1, the query would read
    // "A200 EQ 65535".
    str.Format("A%d EQ %u", int(AttributeOf(nSystemClass, 0)), unsigned(static_cast<unsigned short>(nClass)));
    return str;
}

CString CSAIndexClassDefinition::SavedName() const
{
    return AfxTrimmed(m_strName);
}

bool CSAIndexClassDefinition::KeyFieldsChanged() const
{
    // The same key fields with the same flags in another order are not a change: a move
    // only changes the positions, which the record carries in any case.
    auto sorted = [](std::vector<Entry> entries) {
        // Sorting by the full tuple makes the comparison ignore order but keep duplicates, so
        // adding a second copy of a key field still counts as a change.
        std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) {
            return std::tie(a.nKeyField, a.nFlag, a.nAttribute) < std::tie(b.nKeyField, b.nFlag, b.nAttribute);
        });
        return entries;
    };
    // m_own.entries is what was read or last sent; SaveChanges sets it after each successful
    // update.
    return sorted(m_entries) != sorted(m_own.entries);
}

// ---- reading ----------------------------------------------------------------------------------

int CSAIndexClassDefinition::FindNumber(const CString &strName)
{
    CSASession session;
    // The first entry whose trimmed name equals strName wins. The number is returned as 0 to
    // 65535, or -1 when no entry matches or no list was read.
    QV3_RESULT *pReply = session.ListIndexClasses(1);
    int nFound = -1;
    if (pReply != NULL && pReply->data != 0) {
        const auto *pEntries = reinterpret_cast<const QV3_INDEXCLASSENTRY *>(pReply->data);
        for (intptr_t i = 0; i < pReply->count && nFound < 0; ++i)
            if (AfxReadTrimmedField(pEntries[i].name, sizeof pEntries[i].name) == strName)
                nFound = static_cast<unsigned short>(pEntries[i].number);
    }
    if (pReply != NULL)
        session.FreeResult(pReply);
    return nFound;
}

int CSAIndexClassDefinition::ReadLanguages()
{
    CSALanguageContainer languages;
    // The return code is passed on, but the languages are taken in any case, even from a container
    // that failed to load.
    const int rc = languages.Load(0);
    languages.RemoveReserved();
    TakeLanguages(languages);
    return rc;
}

void CSAIndexClassDefinition::TakeLanguages(CSALanguageContainer &languages)
{
    m_languages.clear();
    languages.ForEachItem([this](const CString &, CSAObject *pItem) {
        const auto *pLanguage = static_cast<const CSALanguage *>(pItem);
        // The code is trimmed so that NameInOtherLanguages can compare it with the trimmed code
        // read for the class; the name is kept as stored.
        CString strCode = pLanguage->m_strLangCode;
        strCode.Trim();
        m_languages.push_back({strCode, pLanguage->m_strLangName});
    });
}

CSAIndexClassDefinition::Summary CSAIndexClassDefinition::ReadDefinition(int nKind, short nClass) const
{
    Summary summary;
    CSASession session;
    QV3_RESULT *pReply = session.QueryIndexClassDefinition(nKind, static_cast<unsigned short>(nClass));
    // Only a reply of record kind 1 is read; any other reply leaves bRead false and the entries
    // empty.
    if (pReply != NULL && pReply->data != 0 && pReply->kind == 1) {
        QV3_INDEXCLASS record;
        // The head is copied out of the reply, and the field array it points to is read before the
        // reply is freed at the end.
        std::memcpy(&record, reinterpret_cast<const void *>(pReply->data), sizeof record);
        summary.bRead = true;
        // A count of zero or below, or a NULL field pointer, gives no entries at all.
        summary.nEntries = record.fieldCount > 0 && record.fields != NULL ? record.fieldCount : 0;
        summary.nOffset12 = record.classNo;
        summary.nOffset14 = record.kind2ClassNo;
        summary.strAccessList = AfxReadTrimmedField(record.accessList, sizeof record.accessList);
        summary.strLanguage = AfxReadTrimmedField(record.language, sizeof record.language);
        summary.strName = AfxReadTrimmedField(record.name, sizeof record.name);
        summary.strText112 = AfxReadTrimmedField(record.text112, sizeof record.text112);
        summary.strText157 = AfxReadTrimmedField(record.text157, sizeof record.text157);
        for (int i = 0; i < summary.nEntries; ++i) {
            QV3_INDEXCLASSFIELD field;
            // Field i is copied from byte offset i times the field size of the array the head
            // points to.
            std::memcpy(&field, reinterpret_cast<const char *>(record.fields) + size_t(i) * sizeof field, sizeof field);
            summary.entries.push_back({field.flag, field.attr, field.keyFieldNo});
        }
    }
    if (pReply != NULL)
        session.FreeResult(pReply);
    return summary;
}

void CSAIndexClassDefinition::ReadSystemDefinitions()
{
    m_ext4Map.clear();
    m_ext5Map.clear();
    // Each map gives, by position, the key-field number of the system class's definition. A read
    // that fails leaves the map empty, so AttributeOf falls back.
    for (const Entry &entry : ReadDefinition(1, SYSTEM_CLASS_EXT4).entries)
        m_ext4Map.push_back(entry.nKeyField);
    const Summary ext5 = ReadDefinition(2, SYSTEM_CLASS_EXT5);
    for (const Entry &entry : ext5.entries)
        m_ext5Map.push_back(entry.nKeyField);
    // SaveKind2New uses this value as the kind-2 class number of each kind-2 class it creates.
    m_nExt5Offset12 = ext5.nOffset12;
}

void CSAIndexClassDefinition::ReadClass(short nClass)
{
    m_nClassNumber = nClass;
    // The kind-2 definition gives the key fields, name, language and access list; the kind-1
    // definition gives only the two texts.
    m_own = ReadDefinition(2, nClass);
    m_ownKind1 = ReadDefinition(1, nClass);
    m_entries = m_own.entries;
    m_strName = m_own.strName;
    m_strLanguageCode = m_own.strLanguage;
    m_strAccessList = m_own.strAccessList;
    m_strText112 = m_ownKind1.strText112;
    m_strText157 = m_ownKind1.strText157;
    {
        CSAApiContext ctx;
        QV3_RESULT *pNames = ctx.QueryIndexClassNames(nClass);
        // The names are converted with trimmed language codes, and the reply is freed straight
        // after.
        m_names = SALanguageList(pNames, SALanguageCode::Trimmed);
        CSAApiContext::FreeResult(pNames);
    }
    // The extension items are found by the number the class's own definition gives.
    const short nExtClass = m_own.bRead && m_own.nOffset12 != 0 ? m_own.nOffset12 : nClass;
    // For example, if class 7's definition carries 12 at offset 12, both items are looked up with
    // 12; if it was not read or carries 0, they are looked up with 7.
    m_ext4 = ReadExtension(SYSTEM_CLASS_EXT4, nExtClass);
    m_ext5 = ReadExtension(SYSTEM_CLASS_EXT5, nExtClass);

    // A NULL check reply leaves the class changeable; only a nonzero code from the check forbids
    // changes.
    m_bMayChange = true;
    CSAApiContext ctx;
    QV3_RESULT *pCheck = ctx.CheckIndexClassChange(nClass);
    if (pCheck != NULL) {
        // The reply's data holds the check code rather than a buffer, so it is cleared before the
        // block is freed.
        const auto nCode = static_cast<int>(pCheck->data);
        pCheck->data = 0;
        if (nCode != 0) {
            // The class may not be changed: the library server's reason is shown now.
            m_bMayChange = false;
            ctx.SetLastApiError(pCheck, nCode);
        }
        CSAApiContext::FreeResult(pCheck);
    }
}

CString CSAIndexClassDefinition::FindExtension(int nSystemClass, short nClass)
{
    CSASession session;
    QV3_RESULT *pReply = session.SearchItems(1, 1, 128, 128, 0, 1, 1, 1, 0, ExtensionQuery(nSystemClass, nClass),
                                             static_cast<short>(nSystemClass));
    // The reply text is the found item's id cut to ITEM_ID_LENGTH; it is empty when nothing
    // matched or the search gave no text.
    return TakeText(session, pReply).Left(ITEM_ID_LENGTH);
}

bool CSAIndexClassDefinition::HasExtension(int nSystemClass, short nClass)
{
    return !FindExtension(nSystemClass, nClass).IsEmpty();
}

std::vector<CString> CSAIndexClassDefinition::ReadExtension(int nSystemClass, short nClass)
{
    std::vector<CString> values;
    const CString strId = FindExtension(nSystemClass, nClass);
    if (strId.IsEmpty())
        return values;
    CSASession session;
    // Opened with mode 0 for reading, whereas WriteExtension opens the item with mode 2.
    QV3_RESULT *pOpen = session.OpenItem(strId, nSystemClass, 0);
    if (pOpen == NULL || pOpen->data == 0) {
        FreeNumberBlock(session, pOpen);
        return values;
    }
    const QV3HANDLE hItem = pOpen->data;
    const int nCount = nSystemClass == SYSTEM_CLASS_EXT4 ? EXT4_COUNT : EXT5_COUNT;
    for (int p = 0; p < nCount; ++p)
        values.push_back(TakeText(session, session.GetItemAttribute(hItem, AttributeOf(nSystemClass, p))));
    // The item is closed with 1, the same mode a failed write uses, because nothing was set.
    QV3_RESULT *pClose = session.CloseItem(hItem, 1);
    if (pClose != NULL)
        session.FreeResult(pClose);
    // The open block is freed only after the close, because the handle was taken from it.
    FreeNumberBlock(session, pOpen);
    return values;
}

// ---- building ---------------------------------------------------------------------------------

CSAIndexClassDefinition::BuiltRecord CSAIndexClassDefinition::BuildRecord() const
{
    BuiltRecord built;
    QV3_INDEXCLASS &r = built.record;
    r.cb = sizeof r;
    for (const Entry &entry : m_entries) {
        QV3_INDEXCLASSFIELD field{};
        field.cb = sizeof field;
        field.flag = entry.nFlag;
        field.attr = entry.nAttribute;
        field.keyFieldNo = entry.nKeyField;
        built.fields.push_back(field);
    }
    r.fieldCount = static_cast<int16_t>(built.fields.size());
    // A new class that this definition has not created yet sends class number 0; an existing
    // class, or one created by an earlier save, sends its number.
    r.classNo = m_nMode == MODE_EXISTING || m_bCreated ? m_nClassNumber : 0;
    // Only the access list and the name are trimmed before cutting; the language and the texts are
    // cut as they stand.
    AfxCopyField(r.accessList, sizeof r.accessList, AfxTrimmed(m_strAccessList).Left(ACCESSLIST_LENGTH));
    AfxCopyField(r.language, sizeof r.language, m_strLanguageCode.Left(CODE_LENGTH));
    AfxCopyField(r.name, sizeof r.name, SavedName().Left(NAME_LENGTH));
    AfxCopyField(r.text112, sizeof r.text112, m_strText112.Left(TEXT112_LENGTH));
    AfxCopyField(r.text157, sizeof r.text157, m_strText157.Left(TEXT157_LENGTH));
    // Returning built may move its field vector, so CreateRecord and UpdateRecord call Get again
    // before sending.
    built.Get();
    return built;
}

std::optional<CString> CSAIndexClassDefinition::CreateValue(int nSystemClass, int nPosition, short nClass,
                                                             bool bKind2) const
{
    if (nPosition == 0)
        return NumberText(nClass).Left(8);
    if (bKind2) {
        // Page 1's values: the key field when one is given, the texts always (empty or not).
        const CString strValue = m_kind2.write5[size_t(nPosition)].value_or(CString());
        // On page 1, an empty key field at position 1 is left out, while the later positions are
        // sent even when empty.
        if (nPosition == 1 && strValue.IsEmpty())
            return std::nullopt;
        return strValue.Left(kCut5[nPosition]);
    }
    if (nSystemClass == SYSTEM_CLASS_EXT4) {
        const CString strValue = m_write4[size_t(nPosition)].value_or(CString());
        // An empty value at position 7 of class 4 is sent as "1", an empty value at position 11 is
        // left out, and every other position is sent, if need be empty.
        if (nPosition == 7 && strValue.IsEmpty())
            return CString("1");
        if (nPosition == 11 && strValue.IsEmpty())
            return std::nullopt;
        return strValue.Left(kCut4Create[nPosition]);
    }
    const CString strValue = m_write5[size_t(nPosition)].value_or(CString());
    // For the class's own class-5 item, every empty value is left out of the create.
    if (strValue.IsEmpty())
        return std::nullopt;
    return strValue.Left(kCut5[nPosition]);
}

std::optional<CString> CSAIndexClassDefinition::UpdateValue(int nSystemClass, int nPosition, short nClass,
                                                             bool bKind2) const
{
    if (bKind2) {
        // Page 1 never rewrites the class number; its key field and short code when not
        // empty. The four texts whenever given: an emptied text is given empty and cleared.
        const auto &value = m_kind2.write5[size_t(nPosition)];
        // A value that was never given is skipped. An empty given value below KIND2_FIRST_TEXT is
        // skipped too, while one at or above it is written empty and clears the text.
        if (nPosition == 0 || !value || (value->IsEmpty() && nPosition < KIND2_FIRST_TEXT))
            return std::nullopt;
        return value->Left(kCut5[nPosition]);
    }
    if (nPosition == 0)
        return NumberText(nClass).Left(8);
    if (nSystemClass == SYSTEM_CLASS_EXT4) {
        const auto &value = m_write4[size_t(nPosition)];
        if (!value)
            return std::nullopt;
        // Only values that were given are written, and they are cut to the wider update widths.
        return value->Left(kCut4Update[nPosition]);
    }
    // A value given empty is written empty: the pages give nothing for what is to stay.
    const auto &value = m_write5[size_t(nPosition)];
    if (!value)
        return std::nullopt;
    return value->Left(kCut5[nPosition]);
}

// ---- saving -----------------------------------------------------------------------------------

std::optional<short> CSAIndexClassDefinition::CreateRecord(BuiltRecord &built, short nOfClass)
{
    CSAApiContext ctx;
    // nOfClass is 0 for an index class of its own and the owning class's number for a kind-2
    // class.
    QV3_RESULT *pReply = ctx.CreateIndexClass(built.Get(), nOfClass, 0);
    if (pReply == NULL)
        return std::nullopt;
    // The new number is in the low 16 bits of data; data 65535 gives short -1.
    const auto nNumber = static_cast<short>(pReply->data & 0xFFFF);
    pReply->data = 0;   // a number, not a buffer
    CSAApiContext::FreeResult(pReply);
    return nNumber;
}

bool CSAIndexClassDefinition::UpdateRecord(BuiltRecord &record, int nKind, short nClass, short nFlag)
{
    CSAApiContext ctx;
    QV3_RESULT *pReply = ctx.UpdateIndexClass(record.Get(), nKind, nClass, nFlag, 0);
    // Any reply that is not NULL counts as success.
    if (pReply == NULL)
        return false;
    CSAApiContext::FreeResult(pReply);
    return true;
}

bool CSAIndexClassDefinition::NameInOtherLanguages(BuiltRecord &built, const CString &strCode,
                                                   const CString &strOther, int nKind, short nClass)
{
    // Every other language gets the same name; only the language field changes from one update to
    // the next. With languages EN, DE and FR and a save in EN, two updates go out: DE, then FR.
    AfxCopyField(built.record.name, sizeof built.record.name, strOther.Left(NAME_LENGTH));
    for (const Language &language : m_languages) {
        if (language.strCode == strCode)
            continue;
        AfxCopyField(built.record.language, sizeof built.record.language, language.strCode.Left(CODE_LENGTH));
        // The first failed update stops the loop; the languages already updated keep the new name.
        if (!UpdateRecord(built, nKind, nClass, 0))
            return false;
    }
    return true;
}

bool CSAIndexClassDefinition::CreateExtension(int nSystemClass, short nClass, int nMode, bool bKind2)
{
    const int nCount = nSystemClass == SYSTEM_CLASS_EXT4 ? EXT4_COUNT : EXT5_COUNT;
    // The strings are sized up front and never resized, so the pointers stored in the values stay
    // valid until CreateItem has run.
    std::vector<std::string> texts(static_cast<size_t>(nCount));
    const SARecordPtr<QV3_ATTRVALUE> pValues = SAAllocRecord<QV3_ATTRVALUE>(size_t(nCount));
    // If the allocation fails, false is returned before any server call.
    if (!pValues)
        return false;
    for (int p = 0; p < nCount; ++p) {
        QV3_ATTRVALUE &value = pValues.get()[p];
        value.cb = sizeof value;
        value.attrNo = AttributeOf(nSystemClass, p);
        if (auto text = CreateValue(nSystemClass, p, nClass, bKind2)) {
            texts[size_t(p)] = text->GetString();
            // A position without a value gets no value pointer here, but its attribute number is
            // still sent.
            value.value = texts[size_t(p)].data();
        }
    }
    CSASession session;
    QV3_RESULT *pReply = session.CreateItem(nSystemClass, nCount, pValues.get(), nMode);
    // The create counts as done only when the reply carries data.
    const bool bCreated = pReply != NULL && pReply->data != 0;
    if (pReply != NULL)
        session.FreeResult(pReply);
    return bCreated;
}

bool CSAIndexClassDefinition::WriteExtension(int nSystemClass, short nClass, bool bKind2)
{
    const CString strId = FindExtension(nSystemClass, nClass);
    // Without an item there is nothing to write, and the result is false.
    if (strId.IsEmpty())
        return false;
    CSASession session;
    QV3_RESULT *pOpen = session.OpenItem(strId, nSystemClass, 2);
    if (pOpen == NULL || pOpen->data == 0) {
        FreeNumberBlock(session, pOpen);
        return false;
    }
    const QV3HANDLE hItem = pOpen->data;
    bool bFailed = false;
    const int nCount = nSystemClass == SYSTEM_CLASS_EXT4 ? EXT4_COUNT : EXT5_COUNT;
    // The first failed set stops the loop; the remaining positions are not sent.
    for (int p = 0; p < nCount && !bFailed; ++p) {
        const auto value = UpdateValue(nSystemClass, p, nClass, bKind2);
        if (!value)
            continue;
        QV3_RESULT *pSet = session.SetItemAttribute(hItem, AttributeOf(nSystemClass, p), *value);
        if (pSet == NULL)
            bFailed = true;
        else
            session.FreeResult(pSet);
    }
    // A failed write closes the item without keeping what was set.
    QV3_RESULT *pClose = session.CloseItem(hItem, bFailed ? 1 : 0);
    // A failed close fails the write even when every set worked.
    if (pClose == NULL)
        bFailed = true;
    else
        session.FreeResult(pClose);
    FreeNumberBlock(session, pOpen);
    return !bFailed;
}

int CSAIndexClassDefinition::SaveNew()
{
    // A blank name is refused before any server call.
    if (!HasName())
        return RESULT_BLANK_NAME;
    // The names in the other languages are sent with this save's own record.
    BuiltRecord built = BuildRecord();
    if (!m_bCreated) {
        const std::optional<short> nNumber = CreateRecord(built, 0);
        if (!nNumber)
            return RESULT_NOT_CREATED;
        // Only a number this create answered names the new class.
        if (*nNumber == 0)
            return RESULT_NO_NUMBER;
        // The class is on the server from here on, whatever the rest of the save gives.
        m_nClassNumber = *nNumber;
        m_bCreated = true;
    } else {
        // A save after a failure carries what was edited since into the class created.
        if (!UpdateRecord(built, 1, m_nClassNumber, 1))
            return FAILED;
    }
    // Each item is created only while the class has none; a failed class-4 create does not
    // keep the class-5 item from being created.
    bool bOk = true;
    for (int nSystemClass : {int(SYSTEM_CLASS_EXT4), int(SYSTEM_CLASS_EXT5)})
        if (!HasExtension(nSystemClass, m_nClassNumber) && !CreateExtension(nSystemClass, m_nClassNumber))
            bOk = false;
    if (!bOk)
        return FAILED;
    // The other languages get "*" followed by the saved name cut to COPY_NAME_LENGTH, so "ORDERS"
    // becomes "*ORDERS"; these updates use kind 1.
    return NameInOtherLanguages(built, m_strLanguageCode, "*" + SavedName().Left(COPY_NAME_LENGTH), 1, m_nClassNumber)
               ? SAVED
               : FAILED;
}

int CSAIndexClassDefinition::SaveChanges()
{
    if (!HasName())
        return RESULT_BLANK_NAME;
    BuiltRecord built = BuildRecord();
    // Flag 1 is sent when the sorted key fields differ from those read and 2 otherwise, so a
    // change made only by moving fields sends 2.
    if (!UpdateRecord(built, 1, m_nClassNumber, KeyFieldsChanged() ? 1 : 2))
        return FAILED;
    // What the update sent is what the class now has.
    m_own.entries = m_entries;
    // The class-5 item is created only while the class has none; then the items are written
    // (a class-4 item that is missing is created as well, so that no value given is lost).
    const bool bHad5 = HasExtension(SYSTEM_CLASS_EXT5, m_nClassNumber);
    if (!bHad5 && !CreateExtension(SYSTEM_CLASS_EXT5, m_nClassNumber))
        return FAILED;
    // A class-4 item that exists is written with the update rules; a missing one is created with
    // the create rules.
    const bool bOk4 = HasExtension(SYSTEM_CLASS_EXT4, m_nClassNumber) ? WriteExtension(SYSTEM_CLASS_EXT4, m_nClassNumber)
                                                                       : CreateExtension(SYSTEM_CLASS_EXT4, m_nClassNumber);
    if (!bOk4)
        return FAILED;
    // When the class-5 item was just created, its values went with the create and the save is
    // complete.
    return !bHad5 || WriteExtension(SYSTEM_CLASS_EXT5, m_nClassNumber) ? SAVED : FAILED;
}

int CSAIndexClassDefinition::SaveName()
{
    if (!HasName())
        return RESULT_BLANK_NAME;
    BuiltRecord built = BuildRecord();
    // Flag 0 is also what NameInOtherLanguages sends for a change that touches only the name.
    return UpdateRecord(built, 1, m_nClassNumber, 0) ? SAVED : FAILED;
}

// ---- the kind-2 class of page 1 ---------------------------------------------------------------

void CSAIndexClassDefinition::ReadKind2(short nKind2Class)
{
    // Resetting the whole kind-2 state clears bCreated and every write5 value from an earlier
    // class.
    m_kind2 = Kind2();
    m_kind2.nClass = nKind2Class;
    m_kind2.read = ReadDefinition(2, nKind2Class);
    m_kind2.strName = m_kind2.read.strName;
    m_kind2.strLanguageCode = m_kind2.read.strLanguage;
    m_kind2.strAccessList = m_kind2.read.strAccessList;
    m_kind2.entries = m_kind2.read.entries;
    const std::vector<CString> values = ReadExtension(SYSTEM_CLASS_EXT5, nKind2Class);
    // The values read become given values, so an update writes them back unless they are changed.
    // When no item is found, nothing is copied and every write5 value stays unset.
    for (size_t p = 0; p < values.size() && p < m_kind2.write5.size(); ++p)
        m_kind2.write5[p] = values[p];
}

CSAIndexClassDefinition::BuiltRecord CSAIndexClassDefinition::BuildKind2Record() const
{
    // A temporary definition reuses BuildRecord. With MODE_EXISTING its classNo is the owning
    // class's number, and kind2ClassNo is set to the kind-2 class afterwards.
    CSAIndexClassDefinition kind2;
    kind2.m_nMode = MODE_EXISTING;
    kind2.m_nClassNumber = m_nClassNumber;
    kind2.m_strName = m_kind2.strName;
    kind2.m_strLanguageCode = m_kind2.strLanguageCode;
    kind2.m_strAccessList = m_kind2.strAccessList;
    kind2.m_entries = m_kind2.entries;
    BuiltRecord built = kind2.BuildRecord();
    built.record.kind2ClassNo = m_kind2.nClass;
    // Get is called again because built has been copied out of kind2.BuildRecord.
    built.Get();
    return built;
}

bool CSAIndexClassDefinition::CreateKind2Extension(short nClass)
{
    // The copy sends page 1's values under the create rules of an own class-5 item: the number at
    // position 0, and every empty value left out.
    CSAIndexClassDefinition values = *this;
    values.m_write5 = m_kind2.write5;
    return values.CreateExtension(SYSTEM_CLASS_EXT5, nClass);
}

int CSAIndexClassDefinition::SaveKind2Changes()
{
    if (AfxTrimmed(m_kind2.strName).IsEmpty())
        return RESULT_BLANK_NAME;
    BuiltRecord built = BuildKind2Record();
    // The class shown had its key-field list filled from its definition (with or without
    // key fields): flag 1.
    if (!UpdateRecord(built, 2, m_kind2.nClass, 1))
        return FAILED;
    // The class-5 values of a class that was read are written even when its definition
    // had no key fields: the texts given for it are not dropped.
    if (!m_kind2.read.bRead)
        return SAVED;
    // An existing item is written with the kind-2 update rules, which never rewrite the class
    // number.
    const bool bOk = HasExtension(SYSTEM_CLASS_EXT5, m_kind2.nClass) ? WriteExtension(SYSTEM_CLASS_EXT5, m_kind2.nClass, true)
                                                                       : CreateKind2Extension(m_kind2.nClass);
    return bOk ? SAVED : FAILED;
}

int CSAIndexClassDefinition::SaveKind2New()
{
    const CString strName = AfxTrimmed(m_kind2.strName);
    if (strName.IsEmpty())
        return RESULT_BLANK_NAME;
    BuiltRecord built = BuildKind2Record();
    if (!m_kind2.bCreated) {
        // A new kind-2 class takes the system class-5 definition's value and is created under the
        // owning class's number.
        built.record.kind2ClassNo = m_nExt5Offset12;
        const std::optional<short> nNumber = CreateRecord(built, m_nClassNumber);
        if (!nNumber)
            return RESULT_NOT_CREATED;
        if (*nNumber == 0)
            return RESULT_NO_NUMBER;
        // The kind-2 class is on the server from here on, whatever the rest of the save gives.
        m_kind2.nClass = *nNumber;
        m_kind2.bCreated = true;
    } else if (!UpdateRecord(built, 2, m_kind2.nClass, 1)) {
        return FAILED;
    }
    if (!HasExtension(SYSTEM_CLASS_EXT5, m_kind2.nClass) &&
        !CreateExtension(SYSTEM_CLASS_EXT5, m_kind2.nClass, 0, true))
        return FAILED;
    // Here the other-language name is "*" plus the trimmed name, not cut to COPY_NAME_LENGTH;
    // NameInOtherLanguages cuts it to NAME_LENGTH.
    return NameInOtherLanguages(built, m_kind2.strLanguageCode, "*" + strName, 2, m_kind2.nClass) ? SAVED : FAILED;
}
