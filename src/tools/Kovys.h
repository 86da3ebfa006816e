// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QTabBar;
class Session;
class Userliste;

// The ignore list's "#³" nick "³#" entries as nicks each followed by "#".
QString UnwrapIgnoreList(QString list);

// The friends and ignore window ("Userliste"): one nick list showing the friends, the users
// ignored on the server or the users whose dialogs are refused. The lists themselves belong to
// the server-command object; this window only shows them.
class Kovys : public QWidget
{
    Q_OBJECT

public:
    // Tabs of TabStrip1, numbered as the callers know them.
    enum Tab { TabFriends = 1, TabIgnore = 2, TabDiaIgnore = 3 };

    // The lists shown are those of `session`'s server object.
    explicit Kovys(Session &session, QWidget *parent = nullptr);
    ~Kovys() override;

    // Each fills the list from its source; an empty source leaves the list empty.
    void PrintFriends();
    void PrintIgnore();
    void PrintDiaIgnore();
    // Picks up the current design.
    void NeueWerte();

    // The selected tab, 1..3.
    int SelectedTab() const;
    // Selects the tab, draws its list and shows the window.
    void ShowTab(int tab);
    // Redraws the list of the selected tab; with visibleOnly nothing happens while hidden.
    void RefreshShown(bool visibleOnly);

    QTabBar *TabStrip1 = nullptr;
    Userliste *Userliste1 = nullptr;

    // Opens or activates the dialog with a nick (OpenDialog).
    std::function<void(const QString &nick, bool activate)> openDialog;

signals:
    // The main window's nick popup is to open for the marked nicks (each followed by "#").
    void nickPopupRequested(int mode, int status, const QString &nicks, const QPoint &globalPos);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void TabStrip1_Click(int index);
    void Userliste1_DblClick();
    void Userliste1_MouseDown(Qt::MouseButton button, const QPoint &pos);
    void showList(const QString &list, bool friendsView);

    Session &m_session;
};

// The running program's friends and ignore window, made hidden on first use (closing it really
// closes it).
Kovys &kovys();
bool hasKovys();
