/*
 * Ties a configuration item to its definition: a copy takes the item part and then the definition
 * fields, editing reads the item again and runs the CSAWcnfg sheet on it, and the record comes
 * from the definition.
 */
#include "storage/SAObjServerConfig.h"

#include "storage/SAWcnfg.h"

CSAObjServerConfig::CSAObjServerConfig()
{
    m_nTypeCode = SA_TYPE_OBJSERVERCONFIG;
}

CSAObjServerConfig::CSAObjServerConfig(int nImage, LPCTSTR pszName) : CSAObjServerConfig()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

void CSAObjServerConfig::CopyFrom(const CSAObject *pSource)
{
    CSAStorageEntityBase::CopyFrom(pSource);
    // A source of another type leaves the definition fields as they were.
    if (auto *pConfig = dynamic_cast<const CSAObjServerConfig *>(pSource))
        static_cast<CSAObjServerConfigDefinition &>(*this) = *pConfig;
}

int CSAObjServerConfig::Edit(CWnd *)
{
    // The sheet has no parent: its owner is the active modal window.
    return EditOnServer(&CSAObjServerConfig::RereadUpper, [](CSAObjServerConfig &config) {
        CSAWcnfg sheet("", NULL, 0);
        sheet.m_pConfig = &config;
        return int(sheet.DoModal());
    });
}

void CSAObjServerConfig::BuildRecord(CSAStorageRecord<QV3_OBJSERVERCONFIG> &record) const
{
    *record = BuildConfigRecord();
}
