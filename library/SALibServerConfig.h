// Library-server configurations (object type code 4): named sets of settings that the library
// server keeps, each a 129-byte QV3_LIBSRVCONFIG (CSALibServerConfigDefinition holds its fields and
// rules). The administrator lists them, creates one from the defaults or as a copy of
// another, changes and deletes them through the four-page sheet CSAWlscfg.
//
// One configuration is built in, "TALCONFIG": it is listed like the others, its sheet is
// read-only, and this system never sends it: Update and Delete refuse it with message 8131
// without a call (and the library server refuses it too).
#pragma once

#include "library/SALibServerConfigDefinition.h"
#include "model/SAObject.h"

class CSALibServerConfig : public CSAObject, public CSALibServerConfigDefinition {
public:
    enum : int {
        ICON_CONFIG = 137,
        MSG_NOT_FOUND = 8128,     // the configuration is no longer on the server
        MSG_BUILT_IN = 8131,      // the built-in configuration is neither changed nor deleted
    };

    CSALibServerConfig();
    CSALibServerConfig(int nImage, LPCTSTR pszName);

    // A default configuration run through the sheet as a copy of this one: the created copy,
    // or NULL.
    CSAObject *NewLike() override;
    // The item part, then every field of the configuration (the access-list name only when
    // the copied first choice names one).
    void CopyFrom(const CSAObject *pSource) override;
    // Creates the configuration from its fields; on 0 it is neither new nor a copy any more.
    int Create() override;
    // "TALCONFIG": message 8131 and 8131, nothing sent. Otherwise the delete's return code.
    int Delete() override;
    // A stored configuration (neither new nor a copy) is named in upper case and read again
    // first (a failed read: -1, no sheet); then the sheet; its result.
    int Edit(CWnd *pParent) override;

    // Sends the fields under the same name; the return code. "TALCONFIG": 8131 (shown),
    // nothing sent.
    int Update();
    // Reads the configuration again by its name, exactly: 0; the failed load's code; or 8128
    // (shown) when it is no longer listed.
    int ReRead();
    // The record's fields; the name (trimmed) also becomes the item's name.
    void ReadLibServerConfigRecord(const QV3_LIBSRVCONFIG *pRecord);

    // Message 8131 (stop icon); returns 8131.
    static int ShowBuiltIn();
    // Message 8128 (stop icon); returns 8128.
    static int ShowConfigNotFound();
};

class CSALibServerConfigContainer : public CSAObjectContainer {
public:
    // The list: every configuration by its name.
    using Record = QV3_LIBSRVCONFIG;
    static constexpr auto kNameField = &QV3_LIBSRVCONFIG::name;
    static QV3_RESULT *Query(CSAApiContext &ctx, CSAObjServer *pServer);
    const SAListing *GetListing() const override { return SAListingOf<CSALibServerConfigContainer>(); }

    // The icons again, then Load: 1 when the load gave 0, else 0.
    int Refresh() override;
    // One configuration per record with a non-blank name, listed under the trimmed name.
    void FillFromRecords(QV3_RESULT *pResult) override;
    // Icons 137, 160, 162 and 163 on both lists; the configurations show the first.
    BOOL LoadIcons() override;

    // Reads every configuration: 0, also when there is none, or the return code of the
    // failed (shown) query.
    int Load();
};
