// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class Session;
struct ChatSlot;

// The lines of the statistics window's views, built from one channel slot.
namespace MatrixLines {
// One line per complete triple of the ban list: address, tab, date, tab, text.
QStringList bans(const QString &banList);
// Name, users and the six counters.
QStringList statistics(const ChatSlot &slot, int users);
// One line per pair with a first field: who, tab, address.
QStringList addresses(const QString &urlList);
// The page text, cut to 42 characters and "...".
QString pageText(const QString &topic);
} // namespace MatrixLines

// The channel explorer ("Channelexplorer"): for every open channel window its ban list,
// counters, collected addresses and page text. It only reads the channel slots; it asks the
// server for ban lists and lifts bans. It lives as long as the program and closing only hides it.
class Matrix : public QWidget
{
    Q_OBJECT

public:
    // The node images, which are also the view types.
    enum View { ViewChannel = 1, ViewBans = 2, ViewStatistics = 3, ViewAddresses = 4, ViewPageText = 5 };

    // Shows the channel slots of `session`.
    explicit Matrix(Session &session, QWidget *parent = nullptr);

    // A channel window opened or closed: its node with the four views below it.
    void AddChannel(const QString &name);
    void RemoveChannel(const QString &name);
    // Shows the window with the channel's node selected and its ban view listed (fetched anew).
    void ShowChannel(const QString &name);

    // Lists the selected view again; with fetch a ban view asks the server for the list first.
    void ReFRESHitNOW(bool fetch);
    // The channel of the selected node, "" when none.
    QString GetSelectText() const;
    void SetListIndex();

    // The ban actions; each does nothing outside a ban view.
    void DebanMark();
    void DebanAll();
    void nslook();

    QTreeWidget *Explore = nullptr;
    QListWidget *List1 = nullptr;
    QLabel *Label1 = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    QMenu *PopupBan = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTreeWidgetItem *channelNode(const QString &name) const;
    bool inBanView() const;
    // The selected line's text before its first tab; "" when none is selected.
    QString selectedField() const;
    QString labelChannel() const;
    void List1_DblClick();
    void fill(int view, const ChatSlot &slot, int channelSlot);

    int m_rememberedLine = 0;
    Session &m_session;
};

// The running program's channel explorer, made hidden at start-up; it lives until the program ends.
Matrix &matrix();
bool hasMatrix();
