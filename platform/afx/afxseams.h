// Test seams of the framework layer. Nothing here is active in a normal run: each seam is
// switched on by constructing its object in a test and switched off by its destruction.
#pragma once

#include "afxres.h"
#include "afxstr.h"
#include "afxtypes.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <set>
#include <string>

// Makes LoadLibrary (and the help file) look in dir instead of the executable's folder;
// an empty dir restores the normal behaviour.
void AfxSetModuleDirectoryForTest(const QString &dir);

// ---------------------------------------------------------------------------------------
// Resource and message fixture: while it lives, it is the current message library and the
// current resource handle (the previous ones come back when it is destroyed).
// Message N reads "MSG N [%1] [%2]", string N reads "STR N"; single numbers can be
// dropped (then they are unknown) or given a text of their own. Raw resources (dialogs,
// menus, icons...) come from SetBytes, else from the fallback library when one is set.
class CResourceFixture {
public:
    CResourceFixture();
    ~CResourceFixture();
    CResourceFixture(const CResourceFixture &) = delete;
    CResourceFixture &operator=(const CResourceFixture &) = delete;

    void DropMessage(UINT id);
    void DropString(UINT id);
    void SetMessage(UINT id, const CString &text);
    void SetString(UINT id, const CString &text);
    void SetBytes(const char *kind, UINT id, const QByteArray &bytes);
    void SetFallback(HINSTANCE lib);

    HINSTANCE MessageLibrary();
    HINSTANCE ResourceLibrary();

private:
    class Library : public CResourceLibrary {
    public:
        explicit Library(const char *prefix) : m_prefix(prefix) {}
        bool FindString(UINT id, CString &text) const override;
        QByteArray FindBytes(const char *kind, UINT id) const override;
        QByteArray FindFile(const QString &path) const override;

        std::string m_prefix;
        std::set<UINT> m_dropped;
        std::map<UINT, CString> m_texts;
        std::map<std::pair<std::string, UINT>, QByteArray> m_bytes;
        HINSTANCE m_fallback = nullptr;
    };
    Library m_messages{"MSG"};
    Library m_strings{"STR"};
    HINSTANCE m_prevMessages;
    HINSTANCE m_prevResources;
};
