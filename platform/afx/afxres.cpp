/*
 * Loadable libraries on top of Qt resources: LoadLibrary registers an rcc-built file from the
 * module directory as an RccLibrary under a resource root of its own, and the HINSTANCE it returns
 * is that object. Two process-wide handles, the resource handle and the message library, choose
 * which library the string, message, byte and icon loaders read when no library is given.
 * FreeLibrary clears either handle that points at the object it frees. Failures are reported
 * through a last-error value kept per thread.
 */
#include "afxres.h"
#include "afxseams.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QResource>
#include <QSvgRenderer>

#include <QHash>

#include <set>

namespace {

constexpr qsizetype kDrawnIconsKept = 512;   // images drawn and kept (AfxLoadIcon)

// Kept per thread, so a failure on one thread does not overwrite what another thread reads back.
thread_local DWORD g_lastError = 0;
HINSTANCE g_resourceHandle = nullptr;
HINSTANCE g_messageLibrary = nullptr;
// Every handle LoadLibrary has returned and FreeLibrary has not yet released; FreeLibrary refuses
// any other handle.
std::set<HINSTANCE> &liveLibraries()
{
    static std::set<HINSTANCE> libs;
    return libs;
}
// When not empty, it replaces the executable's folder as the folder LoadLibrary searches;
// AfxSetModuleDirectoryForTest sets it.
QString &moduleDirOverride()
{
    static QString dir;
    return dir;
}

// Maps a resource kind to its folder and file extension inside a library. A null or unknown kind
// gives null and leaves *ext untouched. Kinds compare case-sensitively, so "dialog" is unknown.
const char *folderOf(const char *kind, const char **ext)
{
    struct Kind {
        const char *kind, *folder, *ext;
    };
    static const Kind kinds[] = {
        {"DIALOG", "dialogs", ".rc"},  {"MENU", "menus", ".rc"},
        {"TOOLBAR", "toolbars", ".rc"}, {"ACCELERATORS", "accelerators", ".rc"},
        {"ICON", "icons", ".svg"},
    };
    if (!kind)
        return nullptr;
    for (const Kind &k : kinds)
        if (std::strcmp(k.kind, kind) == 0) {
            *ext = k.ext;
            return k.folder;
        }
    return nullptr;
}

// A resource file built by rcc, registered under a root of its own.
class RccLibrary : public CResourceLibrary {
public:
    RccLibrary(QString path, QString root) : m_path(std::move(path)), m_root(std::move(root)) {}
    ~RccLibrary() override { QResource::unregisterResource(m_path, m_root); }

    // Registers the file under m_root and loads its string table, reading messages.txt only when
    // strings.txt yields no entries; a missing file reads as empty. bad counts the skipped lines
    // of both tables. A file that registers but has neither table still opens, with no strings.
    bool Open()
    {
        if (!QResource::registerResource(m_path, m_root))
            return false;
        int bad = 0;
        m_strings = AfxParseStringTable(FindFile(QStringLiteral("strings.txt")), &bad);
        if (m_strings.empty())
            m_strings = AfxParseStringTable(FindFile(QStringLiteral("messages.txt")), &bad);
        if (bad)
            qWarning("%s: %d line(s) of the string table are not \"<number><TAB><text>\" and were skipped",
                     qPrintable(m_path), bad);
        return true;
    }

    bool FindString(UINT id, CString &text) const override
    {
        auto it = m_strings.find(id);
        if (it == m_strings.end())
            return false;
        text = it->second;
        return true;
    }

    QByteArray FindBytes(const char *kind, UINT id) const override
    {
        const char *ext = nullptr;
        const char *folder = folderOf(kind, &ext);
        if (!folder)
            return QByteArray();
        // Example: kind "DIALOG" and id 101 under the root /vltlib1 read the file
        // :/vltlib1/dialogs/101.rc.
        return FindFile(QStringLiteral("%1/%2%3").arg(QLatin1String(folder)).arg(id).arg(QLatin1String(ext)));
    }

    QByteArray FindFile(const QString &path) const override
    {
        QFile f(QStringLiteral(":") + m_root + QStringLiteral("/") + path);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }

private:
    QString m_path;
    QString m_root;
    std::unordered_map<UINT, CString> m_strings;
};

} // namespace

// Lines are split on '\n', with a trailing '\r' dropped. Blank lines and lines whose first
// character is '#' are skipped. The id is the decimal number before the first tab, and that tab
// must not be the first character; a line without such a tab counts as bad. Example:
// 12<TAB>Open\tfile gives id 12 with the text "Open", a tab, "file". Text after the tab is not
// trimmed, a repeated id keeps the text of its last line, and other backslash pairs stay as
// written.
std::unordered_map<UINT, CString> AfxParseStringTable(const QByteArray &data, int *badLines)
{
    std::unordered_map<UINT, CString> table;
    int bad = 0;
    for (QByteArray line : data.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        int tab = line.indexOf('\t');
        bool ok = false;
        uint id = tab > 0 ? line.left(tab).trimmed().toUInt(&ok, 10) : 0;
        if (!ok) {
            ++bad;
            continue;
        }
        std::string text;
        const QByteArray raw = line.mid(tab + 1);
        for (qsizetype i = 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (c == '\\' && i + 1 < raw.size()) {
                char e = raw[i + 1];
                if (e == 'n' || e == 't' || e == '\\') {
                    text += e == 'n' ? '\n' : (e == 't' ? '\t' : '\\');
                    ++i;
                    continue;
                }
            }
            text += c;
        }
        table[id] = CString(std::move(text));
    }
    // Added to rather than assigned, so one counter can total several tables.
    if (badLines)
        *badLines += bad;
    return table;
}

QString AfxGetModuleDirectory()
{
    if (!moduleDirOverride().isEmpty())
        return moduleDirOverride();
    return QCoreApplication::applicationDirPath();
}

void AfxSetModuleDirectoryForTest(const QString &dir) { moduleDirOverride() = dir; }

// Only a bare file name in the module directory is accepted. Each attempt that gets past the file
// check takes a new root (/vltlib1, /vltlib2, ...), so loading the same file twice gives two
// distinct handles, each with its own registration.
HINSTANCE LoadLibrary(const char *fileName)
{
    static unsigned serial = 0;
    QString name = QString::fromLatin1(fileName ? fileName : "");
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name == QLatin1String(".")
        || name == QLatin1String("..")) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    QString path = AfxGetModuleDirectory() + QLatin1Char('/') + name;
    QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    auto *lib = new RccLibrary(fi.absoluteFilePath(), QStringLiteral("/vltlib%1").arg(++serial));
    if (!lib->Open()) {
        delete lib;
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    liveLibraries().insert(lib);
    SetLastError(ERROR_SUCCESS);
    return lib;
}

// Only handles in liveLibraries are freed. A null handle, an already freed handle, or one not made
// by LoadLibrary gives ERROR_INVALID_HANDLE. Success leaves the last error as it was.
BOOL FreeLibrary(HINSTANCE hLib)
{
    auto it = liveLibraries().find(hLib);
    if (!hLib || it == liveLibraries().end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    liveLibraries().erase(it);
    if (g_resourceHandle == hLib)
        g_resourceHandle = nullptr;
    if (g_messageLibrary == hLib)
        g_messageLibrary = nullptr;
    delete hLib;
    return TRUE;
}

DWORD GetLastError() { return g_lastError; }
void SetLastError(DWORD error) { g_lastError = error; }

HINSTANCE AfxGetResourceHandle() { return g_resourceHandle; }
void AfxSetResourceHandle(HINSTANCE hLib) { g_resourceHandle = hLib; }
HINSTANCE AfxGetMessageLibrary() { return g_messageLibrary; }
void AfxSetMessageLibrary(HINSTANCE hLib) { g_messageLibrary = hLib; }

// Uses the resource handle current at the time of the call; with none set, the result is empty.
QByteArray AfxLoadResourceBytes(const char *kind, UINT id) { return AfxLoadResourceBytes(g_resourceHandle, kind, id); }

QByteArray AfxLoadResourceBytes(HINSTANCE hLib, const char *kind, UINT id)
{
    return hLib ? hLib->FindBytes(kind, id) : QByteArray();
}

// A null text is allowed. When hLib is null or has no such id, *text is emptied and false is
// returned.
bool AfxLoadString(HINSTANCE hLib, UINT id, CString *text)
{
    CString t;
    bool found = hLib && hLib->FindString(id, t);
    if (text)
        *text = found ? t : CString();
    return found;
}

CString LoadResString(UINT id)
{
    CString s;
    AfxLoadString(g_resourceHandle, id, &s);
    return s;
}

// A null hLib falls back to the current message library. The text is cut to AFX_MESSAGE_TEXT_MAX
// by GetLength whether or not it was found, so a 300-long entry comes back 255 long.
bool AfxLoadMessageText(HINSTANCE hLib, UINT id, CString *text)
{
    CString t;
    bool found = AfxLoadString(hLib ? hLib : g_messageLibrary, id, &t);
    if (t.GetLength() > AFX_MESSAGE_TEXT_MAX)
        t = t.Left(AFX_MESSAGE_TEXT_MAX);
    if (text)
        *text = t;
    return found;
}

// Empty bytes, a size of zero or less, or bytes QSvgRenderer rejects give a null pixmap. The
// pixmap is filled transparent first, so the parts the image leaves uncovered stay clear.
QPixmap AfxRenderSvg(const QByteArray &svg, int size)
{
    if (svg.isEmpty() || size <= 0)
        return QPixmap();
    QSvgRenderer renderer(svg);
    if (!renderer.isValid())
        return QPixmap();
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    renderer.render(&p, QRectF(0, 0, size, size));
    p.end();
    return pm;
}

QPixmap AfxLoadIconPixmap(UINT id, int size) { return AfxRenderSvg(AfxLoadResourceBytes("ICON", id), size); }

QIcon AfxLoadIcon(UINT id)
{
    const QByteArray svg = AfxLoadResourceBytes("ICON", id);
    if (svg.isEmpty())
        return QIcon();
    // Drawn once per image: a list that is refreshed loads its kind's icon again each time,
    // and drawing the image is most of what a short list costs. Kept by the image's bytes,
    // so that another resource library with other images draws its own.
    // The images go with the application object (pixmaps outlive it nowhere).
    static auto *s_drawn = new QHash<QByteArray, QIcon>;
    // The clearing routine resets this flag, so the next insertion after it has run registers the
    // routine again.
    static bool s_bDropOnExit = false;
    if (auto it = s_drawn->constFind(svg); it != s_drawn->constEnd())
        return it.value();
    if (!s_bDropOnExit) {
        s_bDropOnExit = true;
        qAddPostRoutine([] {
            s_drawn->clear();
            s_bDropOnExit = false;
        });
    }
    QIcon icon;
    // If either size fails, the whole icon is null and nothing is cached, so such bytes are drawn
    // again on every call.
    for (int size : {16, 32}) {
        QPixmap pm = AfxRenderSvg(svg, size);
        if (pm.isNull())
            return QIcon();
        icon.addPixmap(pm);
    }
    // The cache is emptied whole when full, not trimmed: the 513th distinct image starts a fresh
    // cache holding one image.
    if (s_drawn->size() >= kDrawnIconsKept)
        s_drawn->clear();
    s_drawn->insert(svg, icon);
    return icon;
}

// Reads from the current resource handle; on a miss the string is emptied.
bool CString::LoadString(UINT id)
{
    return AfxLoadString(AfxGetResourceHandle(), id, this);
}
