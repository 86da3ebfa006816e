// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QMenu;
class QPushButton;
class QTabBar;
class QVBoxLayout;
class Session;
class WebView;

// The user information window ("User Profil"): the community's profile page of each asked-for
// user on a tab of its own, and a notes file per user. It lives as long as the program and
// closing only hides it.
class Info : public QWidget
{
    Q_OBJECT

public:
    // The pages and notes are those of `session`'s user.
    explicit Info(Session &session, QWidget *parent = nullptr);

    // Selects the nick's tab (adding it when missing), shows its page and the window.
    void GetUserinfo(const QString &nick);
    // The nick of a tab; -1: the selected one. "" when there is none.
    QString tabNick(int index = -1) const;
    // Removes the selected tab (any of them, also the last).
    void Entfernen();
    // Opens the selected user's notes in the desktop's text editor, creating them first.
    void Command1_Click();

    // The notes file of a nick: <log folder>/<nick made safe>/Information.txt. Without a log
    // folder given from the root the notes go to "Notizen/" in the program folder.
    static QString NotesFile(Session &session, const QString &nick);
    // The profile page of a nick.
    static QString ProfileAddress(Session &session, const QString &nick);

    QTabBar *TabStrip1 = nullptr;
    // nullptr until the first page is shown, and when the web engine could not be loaded.
    WebView *WebBrowser1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command3 = nullptr;
    QMenu *PopMenu = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void TabStrip1_Click(int index);
    void showPage(const QString &address);

    QVBoxLayout *m_layout = nullptr;
    QLabel *m_missing = nullptr;
    Session &m_session;
};

// The running program's user information window, made hidden on first use; it lives until the
// program ends.
Info &infoWindow();
