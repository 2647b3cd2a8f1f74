// The help window: topics of the help file, links between them, and the way back.
#include "afxhelpwnd.h"
#include "afxres.h"
#include "afxsvc.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStringList>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

CHelpWindow::CHelpWindow()
{
    // The window deletes itself when closed, so a pointer to it is good only until then; the
    // browser's own link opening is off, so every click reaches FollowLink.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromLatin1(AfxGetAppName()) + QStringLiteral(" Help"));
    m_browser = new QTextBrowser(this);
    m_browser->setOpenLinks(false);
    auto *contents = new QPushButton(QStringLiteral("&Contents"), this);
    m_back = new QPushButton(QStringLiteral("&Back"), this);
    auto *close = new QPushButton(QStringLiteral("Close"), this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(contents);
    buttons->addWidget(m_back);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(520, 420);
    // The clicked URL goes to FollowLink as text; a link not of the form "topic:<number>" changes
    // nothing, since the browser does not navigate by itself.
    connect(m_browser, &QTextBrowser::anchorClicked, this, [this](const QUrl &url) { FollowLink(url.toString()); });
    // Contents is topic 0 and goes through ShowTopic like any link, so the page left behind is
    // pushed onto the history.
    connect(contents, &QPushButton::clicked, this, [this] { ShowTopic(0); });
    connect(m_back, &QPushButton::clicked, this, [this] { GoBack(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // Back starts disabled; render enables it whenever the history holds a page.
    m_back->setEnabled(false);
}

bool CHelpWindow::LoadFile(const QString &fileName)
{
    // Everything from an earlier file is dropped, history and m_showing included, so the first
    // ShowTopic after a load pushes nothing for Back.
    m_topics.clear();
    m_history.clear();
    m_showing = false;
    m_loadedFile = fileName;
    m_fileError.clear();
    QByteArray latin = fileName.toLatin1();
    HINSTANCE lib = LoadLibrary(latin.constData());
    // The message, with GetLastError's number, stays in m_fileError; render shows it in place of
    // any topic until a later load clears it.
    if (!lib) {
        m_fileError = QStringLiteral("The help file %1 cannot be opened (error %2). It belongs in the program's folder.")
                          .arg(fileName)
                          .arg(GetLastError());
        return false;
    }
    QByteArray data = lib->FindFile(QStringLiteral("topics.txt"));
    FreeLibrary(lib);
    // Only the entry topics.txt is read; a missing or empty entry counts as a file without topics.
    if (data.isEmpty()) {
        m_fileError = QStringLiteral("The help file %1 holds no topics.").arg(fileName);
        return false;
    }

    // Format: "@@12 Printing" starts topic 12 titled "Printing"; the lines after it join into
    // paragraphs split at blank lines; topic stays null until the first numbered heading, so text
    // before it is dropped.
    Topic *topic = nullptr;
    QStringList paragraph;
    // The gathered lines become one escaped paragraph joined by single spaces: "Open a" and
    // "file." give "<p>Open a file.</p>".
    auto flush = [&] {
        if (topic && !paragraph.isEmpty())
            topic->html += QStringLiteral("<p>") + paragraph.join(QLatin1Char(' ')).toHtmlEscaped() + QStringLiteral("</p>\n");
        paragraph.clear();
    };
    for (QByteArray raw : data.split('\n')) {
        // Lines of a file with CRLF endings lose the CR, so text and numbers parse the same as
        // with LF only.
        if (raw.endsWith('\r'))
            raw.chop(1);
        QString line = QString::fromLatin1(raw);
        if (line.startsWith(QLatin1String("@@"))) {
            flush();
            QString rest = line.mid(2).trimmed();
            QString num = rest.section(QLatin1Char(' '), 0, 0);
            bool ok = false;
            DWORD_PTR ctx = num.toULongLong(&ok);
            if (!ok) {
                topic = nullptr; // a heading without a number: its text has nowhere to go
                continue;
            }
            // A repeated number reuses the entry and its html is reassigned, not appended, so the
            // later heading's topic replaces the earlier one.
            topic = &m_topics[ctx];
            topic->title = rest.section(QLatin1Char(' '), 1).trimmed();
            topic->html = QStringLiteral("<h2>") + topic->title.toHtmlEscaped() + QStringLiteral("</h2>\n");
            continue;
        }
        if (!topic)
            continue;
        QString t = line.trimmed();
        if (t.isEmpty()) {
            flush();
        } else if (t.startsWith(QLatin1String("->"))) {
            flush();
            QString rest = t.mid(2).trimmed();
            QString num = rest.section(QLatin1Char(' '), 0, 0);
            QString title = rest.section(QLatin1Char(' '), 1).trimmed();
            bool ok = false;
            num.toULongLong(&ok);
            if (ok)
                topic->html += QStringLiteral("<p><a href=\"topic:%1\">%2</a></p>\n")
                                   .arg(num, (title.isEmpty() ? num : title).toHtmlEscaped());
            else
                paragraph << t;
        } else {
            paragraph << t;
        }
    }
    // The last paragraph has no blank line after it and is written here.
    flush();
    return true;
}

void CHelpWindow::ShowTopic(DWORD_PTR context)
{
    // Only a page already showing, and different from the new one, goes onto the history: showing
    // 0, then 5, then 5 leaves the history [0].
    if (m_showing && context != m_current)
        m_history.push_back(m_current);
    m_showing = true;
    m_current = context;
    render();
}

bool CHelpWindow::FollowLink(const QString &href)
{
    if (!href.startsWith(QLatin1String("topic:")))
        return false;
    bool ok = false;
    // "topic:12" gives 12; "topic:x" fails the number check and the page stays as it was.
    DWORD_PTR ctx = href.mid(6).toULongLong(&ok);
    if (!ok)
        return false;
    ShowTopic(ctx);
    return true;
}

void CHelpWindow::GoBack()
{
    if (m_history.empty())
        return;
    // The page left is not kept anywhere, so there is no way forward again after Back.
    m_current = m_history.back();
    m_history.pop_back();
    render();
}

void CHelpWindow::render()
{
    QString html;
    // Order of choice: the file's error, then the current topic, then a page saying the context is
    // missing, with a link to topic 0.
    if (!m_fileError.isEmpty()) {
        html = QStringLiteral("<h2>Help</h2><p>") + m_fileError.toHtmlEscaped() + QStringLiteral("</p>");
    } else if (auto it = m_topics.find(m_current); it != m_topics.end()) {
        html = it->second.html;
    } else {
        html = QStringLiteral("<h2>Help</h2><p>There is no help topic for context %1 in %2.</p>"
                              "<p><a href=\"topic:0\">Contents</a></p>")
                   .arg(m_current)
                   .arg(m_loadedFile.toHtmlEscaped());
    }
    m_browser->setHtml(html);
    m_back->setEnabled(!m_history.empty());
}

QString CHelpWindow::TopicTitle() const
{
    auto it = m_topics.find(m_current);
    // Empty when the current context has no topic, for instance after a failed load.
    return it != m_topics.end() ? it->second.title : QString();
}

QString CHelpWindow::PageText() const { return m_browser->toPlainText(); }
QString CHelpWindow::PageHtml() const { return m_browser->toHtml(); }
