/*
 * The list item for one library-server configuration, joining a CSAObject's place in a list with
 * the definition's fields. Create, Update and Delete each go through a fresh CSAApiContext, and
 * Update and Delete refuse the built-in name before any call. Edit reads a stored configuration
 * again before opening the CSAWlscfg sheet on this object. The container queries every
 * configuration and fills one item per record through ReadLibServerConfigRecord, which also sets
 * the item's list name.
 */
#include "library/SALibServerConfig.h"

#include "access/SAApiContext.h"
#include "access/SAMessage.h"
#include "library/SAWlscfg.h"

// ---- CSALibServerConfig --------------------------------------------------------------------

CSALibServerConfig::CSALibServerConfig()
{
    m_nTypeCode = SA_TYPE_LIBSERVERCONFIG;
    SetLibServerConfigDefaults();
}

CSALibServerConfig::CSALibServerConfig(int nImage, LPCTSTR pszName) : CSALibServerConfig()
{
    m_nNumber = nImage;
    m_strName = pszName;
}

CSAObject *CSALibServerConfig::NewLike()
{
    return EditAsCopy(new CSALibServerConfig);
}

void CSALibServerConfig::CopyFrom(const CSAObject *pSource)
{
    CSAObject::CopyFrom(pSource);
    // The item part is copied from any source; the configuration fields only when the source is a
    // configuration other than this object.
    if (auto *pConfig = dynamic_cast<const CSALibServerConfig *>(pSource); pConfig != NULL && pConfig != this)
        CopyConfigFrom(*pConfig);
}

void CSALibServerConfig::ReadLibServerConfigRecord(const QV3_LIBSRVCONFIG *pRecord)
{
    CSALibServerConfigDefinition::ReadLibServerConfigRecord(pRecord);
    // The item's list name follows the record's trimmed name.
    m_strName = m_strConfigName;
}

int CSALibServerConfig::ShowBuiltIn()
{
    CSAMessage msg;
    msg.SetStyle(MB_ICONSTOP);
    msg.ShowId(MSG_BUILT_IN);
    return MSG_BUILT_IN;
}

int CSALibServerConfig::ShowConfigNotFound()
{
    CSAMessage msg;
    msg.SetStyle(MB_ICONSTOP);
    msg.ShowId(MSG_NOT_FOUND);
    return MSG_NOT_FOUND;
}

int CSALibServerConfig::Create()
{
    CSAApiContext ctx;
    return MarkCreated(SendLibServerConfig(ctx, true));
}

int CSALibServerConfig::Update()
{
    if (IsBuiltInName(m_strName))
        return ShowBuiltIn();
    CSAApiContext ctx;
    int rc = SendLibServerConfig(ctx, false);
    // m_bNew is cleared only when the server accepted the update.
    if (rc == 0)
        m_bNew = 0;
    return rc;
}

int CSALibServerConfig::Delete()
{
    if (IsBuiltInName(m_strName))
        return ShowBuiltIn();
    CSAApiContext ctx;
    return ctx.DeleteLibServerConfig(m_strName);
}

int CSALibServerConfig::ReRead()
{
    return ReReadListed<CSALibServerConfigContainer>(&CSALibServerConfig::ShowConfigNotFound);
}

int CSALibServerConfig::Edit(CWnd *)
{
    if (!IsNewOrCopy()) {
        // The name is upper-cased before the re-read, because ReRead looks the name up exactly.
        UpperText(m_strName);
        if (ReRead() != 0)
            return -1;
    }
    CSAWlscfg sheet("", NULL, 0);
    sheet.m_pConfig = this;
    return int(sheet.DoModal());
}

// ---- CSALibServerConfigContainer -----------------------------------------------------------

QV3_RESULT *CSALibServerConfigContainer::Query(CSAApiContext &ctx, CSAObjServer *)
{
    return ctx.QueryLibServerConfigs();
}

int CSALibServerConfigContainer::Load()
{
    return LoadFromQuery([](CSAApiContext &ctx) { return Query(ctx, NULL); });
}

int CSALibServerConfigContainer::Refresh()
{
    ReloadIcons();
    // The result is inverted: Load's 0 becomes 1, and any failure code becomes 0.
    return Load() == 0 ? 1 : 0;
}

BOOL CSALibServerConfigContainer::LoadIcons()
{
    return LoadIconsOf({CSALibServerConfig::ICON_CONFIG, 160, 162, 163});
}

void CSALibServerConfigContainer::FillFromRecords(QV3_RESULT *pResult)
{
    FillItems<CSALibServerConfig>(pResult, kNameField,
                                  [](CSALibServerConfig &config, const QV3_LIBSRVCONFIG &record) {
                                      config.ReadLibServerConfigRecord(&record);
                                  });
}
