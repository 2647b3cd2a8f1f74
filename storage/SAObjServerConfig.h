// Object-server configurations (object type code 8, storage entity 7): named sets of
// operating values kept by each object server (time-outs, a number, a text, two values, three
// durations and a weekly schedule). The item is a CSAObjServerConfigDefinition with a place in
// its object server's list; the three-page sheet CSAWcnfg edits it. Configurations are
// created, changed (also renamed) and deleted; never copied.
#pragma once

#include "storage/SAObjServerConfigDefinition.h"
#include "storage/SAStorageEntity.h"

class CSAObjServerConfig : public CSAStorageEntity<CSAObjServerConfig, QV3_OBJSERVERCONFIG, 7>,
                           public CSAObjServerConfigDefinition {
public:
    static constexpr auto kNameField = &QV3_OBJSERVERCONFIG::name;
    enum : int {
        ICON_OBJSERVERCONFIG = 133,
    };

    CSAObjServerConfig();
    CSAObjServerConfig(int nImage, LPCTSTR pszName);

    // The item part, the server and the definition.
    void CopyFrom(const CSAObject *pSource) override;
    // Not new: the name is upper-cased and read again first; -1 when that fails or no object
    // server was found; else the sheet's result.
    int Edit(CWnd *pParent) override;

    // The record of the definition (CSAStorageEntity writes entity and size again).
    void BuildRecord(CSAStorageRecord<QV3_OBJSERVERCONFIG> &record) const;
    void ReadRecord(const QV3_OBJSERVERCONFIG &record) { ReadConfigRecord(record); }
    const CString &EditedName() const { return m_strNewName; }
};

class CSAObjServerConfigContainer
    : public CSAStorageEntityContainer<CSAObjServerConfigContainer, CSAObjServerConfig,
                                       CSAObjServerConfig::ICON_OBJSERVERCONFIG> {
public:
    using CSAStorageEntityContainer::CSAStorageEntityContainer;

    BOOL CanCopy() override { return 0; }
};
