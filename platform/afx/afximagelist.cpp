// Image lists and icon handles.
#include "afximagelist.h"
#include "afxres.h"

#include <deque>

// ======================================================================================
// Icon handles
namespace {
// Never destroyed: icons must not outlive the application object's end at exit.
std::deque<QIcon> &iconStore()
{
    // Allocated and never freed, so the icons outlive everything at exit; a deque keeps its
    // elements' addresses fixed on push_back, and the handles are those addresses.
    static auto *s = new std::deque<QIcon>;
    return *s;
}
} // namespace

QIcon AfxIconFromHandle(HICON h)
{
    if (!h) return QIcon();
    // A handle is found by comparing it with each stored icon's address, so a handle not handed
    // out here gives a null icon rather than being read.
    for (const QIcon &i : iconStore())
        if (reinterpret_cast<const HICON__ *>(&i) == h) return i;
    return QIcon();
}

HICON AfxHandleFromIcon(const QIcon &icon)
{
    if (icon.isNull()) return nullptr;
    // Each call appends, so the same icon handed in twice gets two handles and the store only
    // grows.
    iconStore().push_back(icon);
    return reinterpret_cast<HICON>(&iconStore().back());
}

// ======================================================================================
// CImageList
CImageList::~CImageList()
{
    // gone=true tells each watcher the list ends; Changed clears them first, so none is called
    // afterwards.
    Changed(true);
}

BOOL CImageList::Create(int cx, int cy, UINT, int, int)
{
    if (cx <= 0 || cy <= 0) return FALSE;
    m_icons.clear();
    m_cx = cx;
    m_cy = cy;
    m_created = true;
    Changed();
    return TRUE;
}

BOOL CImageList::DeleteImageList()
{
    if (!m_created) return FALSE;
    m_icons.clear();
    m_created = false;
    Changed();
    return TRUE;
}

int CImageList::Add(const QIcon &icon)
{
    if (icon.isNull()) return -1;
    // Adding to a list never created creates it at 16 x 16.
    if (!m_created) Create(16, 16, 0, 0, 0);
    m_icons.push_back(icon);
    Changed();
    return int(m_icons.size()) - 1;
}

int CImageList::AddResourceIcon(UINT nIconID)
{
    return Add(AfxLoadIcon(nIconID));
}

BOOL CImageList::Remove(int nImage)
{
    if (nImage == -1) {
        m_icons.clear();
    } else {
        if (nImage < 0 || size_t(nImage) >= m_icons.size()) return FALSE;
        m_icons.erase(m_icons.begin() + nImage);
    }
    Changed();
    return TRUE;
}

BOOL CImageList::Replace(int nImage, const QIcon &icon)
{
    if (nImage < 0 || size_t(nImage) >= m_icons.size() || icon.isNull()) return FALSE;
    m_icons[size_t(nImage)] = icon;
    Changed();
    return TRUE;
}

QIcon CImageList::GetIcon(int nImage) const
{
    if (nImage < 0 || size_t(nImage) >= m_icons.size()) return QIcon();
    return m_icons[size_t(nImage)];
}

void CImageList::AddWatcher(void *key, std::function<void(bool)> fn)
{
    // A key registers once: a second AddWatcher with the same key replaces the first.
    RemoveWatcher(key);
    m_watchers.emplace_back(key, std::move(fn));
}

void CImageList::RemoveWatcher(void *key)
{
    m_watchers.erase(std::remove_if(m_watchers.begin(), m_watchers.end(), [key](auto &w) { return w.first == key; }),
                     m_watchers.end());
}

void CImageList::Changed(bool gone)
{
    // The loop runs over a copy, so a watcher may add or remove watchers while it is called.
    auto copy = m_watchers;
    if (gone) m_watchers.clear();
    for (auto &w : copy) w.second(gone);
}

