// The help window of AfxWinHelp: a topic per context number from the help file, links
// between topics, a contents page (topic 0). One window serves every help call; tests reach
// it through AfxGetHelpWindow (afxseams.h).
#pragma once

#include "afxtypes.h"

#include <QDialog>
#include <QString>

#include <map>
#include <vector>

class QTextBrowser;
class QPushButton;

class CHelpWindow : public QDialog {
public:
    CHelpWindow();

    // Reads the topics of a help file beside the executable; false (and the reason kept
    // for the window) when it cannot be read.
    bool LoadFile(const QString &fileName);
    void ShowTopic(DWORD_PTR context);
    // Follows a link of the shown page ("topic:<number>"); false for any other link.
    bool FollowLink(const QString &href);
    void GoBack();

    DWORD_PTR CurrentTopic() const { return m_current; }
    bool HasTopic(DWORD_PTR context) const { return m_topics.count(context) != 0; }
    QString TopicTitle() const;
    // The page as shown, as plain text.
    QString PageText() const;
    QString PageHtml() const;
    const QString &LoadedFile() const { return m_loadedFile; }

private:
    void render();
    struct Topic {
        QString title;
        QString html;
    };
    QTextBrowser *m_browser;
    QPushButton *m_back;
    std::map<DWORD_PTR, Topic> m_topics;
    QString m_loadedFile;
    QString m_fileError;
    std::vector<DWORD_PTR> m_history;
    DWORD_PTR m_current = 0;
    bool m_showing = false;
};
