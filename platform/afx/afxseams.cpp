/*
 * Test seams for the resource and recording layers. For its lifetime, CResourceFixture installs
 * two in-memory libraries as the message library and the resource handle. On destruction it puts
 * the previous ones back, but only where its own are still installed, so nested fixtures restore
 * correctly when they end in reverse order. CAfxRecorder likewise makes itself the current
 * recorder and later restores the previous one. While current, it captures message boxes, spawned
 * programs and status texts, and answers them from queued results.
 */
#include "afxseams.h"
#include "afxsvc.h"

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

// Setting a text undoes an earlier DropMessage for that id; SetString does the same for
// DropString.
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

// Bytes go only to the resource-handle library. A null kind is stored under an empty kind name,
// the same key FindBytes builds for a null kind.
void CResourceFixture::SetBytes(const char *kind, UINT id, const QByteArray &bytes)
{
    m_strings.m_bytes[{kind ? kind : "", id}] = bytes;
}

void CResourceFixture::SetFallback(HINSTANCE lib) { m_strings.m_fallback = lib; }

HINSTANCE CResourceFixture::MessageLibrary() { return &m_messages; }
HINSTANCE CResourceFixture::ResourceLibrary() { return &m_strings; }

// A dropped id fails even when a text is set. Any other id without a set text still succeeds with
// a made-up text: prefix MSG and id 42 give "MSG 42 [%1] [%2]", and other prefixes give only the
// prefix and the id.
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

// Bytes set on the fixture win; otherwise the fallback library answers, if one was given.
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

// ---------------------------------------------------------------------------------------
// Recorder
namespace {
CAfxRecorder *g_recorder = nullptr;
}

// Recorders stack: each new one becomes current and remembers the one before it.
CAfxRecorder::CAfxRecorder() : m_prev(g_recorder) { g_recorder = this; }

// Restores the previous recorder only if this one is still current.
CAfxRecorder::~CAfxRecorder()
{
    if (g_recorder == this)
        g_recorder = m_prev;
}

CAfxRecorder *CAfxRecorder::Current() { return g_recorder; }

int CAfxRecorder::UnscriptedMessageBoxes() const
{
    int n = 0;
    for (const MessageBox &m : messageBoxes)
        n += !m.scripted;
    return n;
}

// The most recent text recorded for the pane, or empty if there is none.
CString CAfxRecorder::LastStatusText(int pane) const
{
    for (auto it = statusTexts.rbegin(); it != statusTexts.rend(); ++it)
        if (it->pane == pane)
            return it->text;
    return CString();
}

void CAfxRecorder::Clear()
{
    messageBoxes.clear();
    helpCalls.clear();
    beeps.clear();
    spawns.clear();
    statusTexts.clear();
    m_answers.clear();
    m_spawnResults.clear();
}

// Queued answers are used in order. Once they run out, each box gets the default answer for its
// style and stays unscripted, so UnscriptedMessageBoxes counts it.
int CAfxRecorder::OnMessageBox(const CString &text, UINT style, UINT helpId)
{
    MessageBox m;
    m.text = text;
    m.style = style;
    m.helpId = helpId;
    if (!m_answers.empty()) {
        m.answer = m_answers.front();
        m_answers.pop_front();
        m.scripted = true;
    } else {
        m.answer = AfxDefaultMessageBoxAnswer(style);
    }
    messageBoxes.push_back(m);
    return m.answer;
}

// A spawn with no queued result reports 0.
int CAfxRecorder::OnSpawn(const QString &program, const QStringList &args)
{
    Spawn s{program, args, 0};
    if (!m_spawnResults.empty()) {
        s.result = m_spawnResults.front();
        m_spawnResults.pop_front();
    }
    spawns.push_back(s);
    return s.result;
}

// The text is dropped when no recorder is current.
void AfxRecordStatusText(int pane, const CString &text)
{
    if (g_recorder)
        g_recorder->statusTexts.push_back({pane, text});
}
