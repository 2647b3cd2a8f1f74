// CSAWndxc3: the index-class sheet's object-server page. Up to four object servers are
// assigned to the class, each with one collection (storage entity 1) registered for it on the
// library server: four pairs of a server combo box (every object server) and a collection
// combo box (the collections registered for the server chosen beside it).
//
// The first pair goes into the class's definition record by name (the server at offset 157,
// eight characters; the collection at offset 112, 44 characters); pairs 2 to 4 go into the
// class's extension item in system class 4 by number (values 1 to 6: the server's catalogue
// number and the collection's registration number).
//
// Stored names and numbers are matched exactly: a server "OS1" is never taken for "OS10".
// A server or collection whose name does not fit the record is refused for the first pair
// (with a message) rather than cut to a name that stands for another one or for none.
#pragma once

#include "indexclasses/SAIndexPage.h"

#include <array>
#include <memory>

class CComboBox;
class CSAObjServerContainer;
class CSAStorageEntity1Container;

class CSAWndxc3 : public CSAIndexPage {
    DECLARE_DYNCREATE(CSAWndxc3)
public:
    enum : UINT { IDD = 7300, IDS_TAB = 33394 };
    enum : int {
        PAIR_COUNT = 4,
        MSG_NAME_TOO_LONG_FOR_RECORD = 8548,   // %1 the name, %2 the characters the record keeps
    };

    // One pair: its two combo boxes and the extension position of its server number (its
    // collection number follows it); 0 for the first pair, which the record keeps by name.
    struct Pair {
        int nServer;
        int nItem;
        int nPosition;
    };
    static const std::array<Pair, PAIR_COUNT> s_pairs;

    CSAWndxc3();
    ~CSAWndxc3() override;

    void FillControls() override;
    void StoreControls(CSAIndexClassDefinition &def) override;
    // A new class is created only after this page was seen ...
    BOOL IsRequiredForNew() const override { return TRUE; }
    // ... and with a server and a collection in the first pair.
    BOOL IsComplete() const override;
    void AddMissing(std::vector<CString> &missing) const override;

    // The collections registered for the server, as the item list of the pair (0 to 3).
    void LoadItems(int nPair, const CString &strServer);

    // The chosen names per pair, and for pairs 2 to 4 (indexes 1 to 3) the chosen server's
    // and collection's numbers as decimal text (set by StoreControls).
    std::array<CString, PAIR_COUNT> m_strServer, m_strItem;
    std::array<CString, PAIR_COUNT> m_strServerNumber, m_strItemNumber;

protected:
    void OnSelChanged(UINT nID);
    void PostNcDestroy() override;
    DECLARE_MESSAGE_MAP()

private:
    // A server chosen: the pair's collections are those of the new server.
    void OnServerChanged(int nPair);
    // Whether a name chosen for the first pair fits its field of the record; when it does
    // not, the user is told so.
    BOOL FitsRecord(const CString &strName, int nLimit) const;
    CComboBox *Combo(int nID) const;
    // The pair whose server (or collection) combo box is nID, or -1.
    static int PairOfServer(UINT nID);
    static int PairOfItem(UINT nID);
    // Fills the pair's collection combo box with the collections of the server and enables it.
    void ShowItems(int nPair, const CString &strServer);
    // The stored server and collection numbers of a pair of the extension item, selected.
    void ShowStoredPair(int nPair, const CString &strServerNumber, const CString &strItemNumber);

    std::unique_ptr<CSAObjServerContainer> m_pServers;
    std::array<std::unique_ptr<CSAStorageEntity1Container>, PAIR_COUNT> m_pItems;
};
