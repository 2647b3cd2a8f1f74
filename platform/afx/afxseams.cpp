#include "afxseams.h"

CResourceFixture::CResourceFixture() : m_prevMessages(AfxGetMessageLibrary()), m_prevResources(AfxGetResourceHandle())
{
    AfxSetMessageLibrary(&m_messages);
    AfxSetResourceHandle(&m_strings);
}

CResourceFixture::~CResourceFixture()
{
    if (AfxGetMessageLibrary() == &m_messages)
        AfxSetMessageLibrary(m_prevMessages);
    if (AfxGetResourceHandle() == &m_strings)
        AfxSetResourceHandle(m_prevResources);
}

void CResourceFixture::DropMessage(UINT id) { m_messages.m_dropped.insert(id); }
void CResourceFixture::DropString(UINT id) { m_strings.m_dropped.insert(id); }

void CResourceFixture::SetMessage(UINT id, const CString &text)
{
    m_messages.m_dropped.erase(id);
    m_messages.m_texts[id] = text;
}

void CResourceFixture::SetString(UINT id, const CString &text)
{
    m_strings.m_dropped.erase(id);
    m_strings.m_texts[id] = text;
}

void CResourceFixture::SetBytes(const char *kind, UINT id, const QByteArray &bytes)
{
    m_strings.m_bytes[{kind ? kind : "", id}] = bytes;
}

void CResourceFixture::SetFallback(HINSTANCE lib) { m_strings.m_fallback = lib; }

HINSTANCE CResourceFixture::MessageLibrary() { return &m_messages; }
HINSTANCE CResourceFixture::ResourceLibrary() { return &m_strings; }

bool CResourceFixture::Library::FindString(UINT id, CString &text) const
{
    if (m_dropped.count(id))
        return false;
    auto it = m_texts.find(id);
    if (it != m_texts.end()) {
        text = it->second;
        return true;
    }
    text = CString(m_prefix + " " + std::to_string(id) + (m_prefix == "MSG" ? " [%1] [%2]" : ""));
    return true;
}

QByteArray CResourceFixture::Library::FindBytes(const char *kind, UINT id) const
{
    auto it = m_bytes.find({kind ? kind : "", id});
    if (it != m_bytes.end())
        return it->second;
    return m_fallback ? m_fallback->FindBytes(kind, id) : QByteArray();
}

QByteArray CResourceFixture::Library::FindFile(const QString &path) const
{
    return m_fallback ? m_fallback->FindFile(path) : QByteArray();
}
