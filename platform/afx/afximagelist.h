// Image lists, and icons as handles: the images a list or tree control shows beside its
// items. Apart from the controls, so that what only holds an image list (the containers of
// the model) does not depend on the controls.
#pragma once

#include "afxtypes.h"

#include <QIcon>
#include <functional>
#include <utility>
#include <vector>

// ---------------------------------------------------------------------------------------
// Icons as handles (CWinApp::LoadIcon): an icon handed out lives as long as the program.
struct HICON__;
typedef HICON__ *HICON;
QIcon AfxIconFromHandle(HICON h);
HICON AfxHandleFromIcon(const QIcon &icon);

// ---------------------------------------------------------------------------------------
// Image lists
enum : UINT {
    ILC_MASK = 0x0001,
    ILC_COLOR = 0x0000,
    ILC_COLOR4 = 0x0004,
    ILC_COLOR8 = 0x0008,
    ILC_COLOR16 = 0x0010,
    ILC_COLOR24 = 0x0018,
    ILC_COLOR32 = 0x0020,
};

class CImageList {
public:
    CImageList() = default;
    virtual ~CImageList();
    CImageList(const CImageList &) = delete;
    CImageList &operator=(const CImageList &) = delete;

    // cx x cy images (16 or 32 in this system); flags, initial size and growth are accepted
    // and need nothing.
    BOOL Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow);
    BOOL DeleteImageList();
    BOOL IsCreated() const { return m_created; }
    // The index of the new image; -1 for a null icon.
    int Add(const QIcon &icon);
    int Add(HICON hIcon) { return Add(AfxIconFromHandle(hIcon)); }
    // Icon nIconID of the current resource library; -1 when it has none.
    int AddResourceIcon(UINT nIconID);
    BOOL Remove(int nImage);          // -1 removes all
    BOOL Replace(int nImage, const QIcon &icon);
    int GetImageCount() const { return int(m_icons.size()); }
    QIcon GetIcon(int nImage) const;  // a null icon for an index out of range
    int Width() const { return m_cx; }
    int Height() const { return m_cy; }

    // Controls showing the images hear of changes (and of the list's end).
    void AddWatcher(void *key, std::function<void(bool gone)> fn);
    void RemoveWatcher(void *key);

private:
    void Changed(bool gone = false);
    std::vector<QIcon> m_icons;
    std::vector<std::pair<void *, std::function<void(bool)>>> m_watchers;
    int m_cx = 16, m_cy = 16;
    bool m_created = false;
};
