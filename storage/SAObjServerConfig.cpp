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
    if (auto *pConfig = dynamic_cast<const CSAObjServerConfig *>(pSource))
        static_cast<CSAObjServerConfigDefinition &>(*this) = *pConfig;
}

int CSAObjServerConfig::Edit(CWnd *)
{
    if (GetObjServer(FILTER_ALL) == NULL)
        return -1;
    if (!IsNew()) {
        UpperText(m_strName);
        if (Reread() != 0)
            return -1;
    }
    CSAWcnfg sheet("", NULL, 0);
    sheet.m_pConfig = this;
    return int(sheet.DoModal());
}

void CSAObjServerConfig::BuildRecord(CSAStorageRecord<QV3_OBJSERVERCONFIG> &record) const
{
    *record = BuildConfigRecord();
}
