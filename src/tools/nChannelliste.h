// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "chat/ChatWindow.h"

#include <QRect>
#include <QString>

#include <optional>

class Session;
class Channelliste;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class Userliste;

// The channel list window: the server's channels in the list control, and for the selected one
// its name, topic, users and the friends among them; from here the user joins a channel or opens
// its pages. Registered in the window table as kind 3, index 1.
class nChannelliste : public ChatWindow
{
    Q_OBJECT

public:
    explicit nChannelliste(Session &session, QWidget *parent = nullptr);
    ~nChannelliste() override;

    // Shows the friend list, the friends in the selected channel marked.
    void PrintFriends();
    void FormActivate();
    Q_INVOKABLE void NeueWerte();
    void FormResize(int mode) override;
    void FormUnload() override;
    // Which users of the channel are friends, then PrintFriends.
    void ProfFriend();

    // The "cu" answer: the users of a channel.
    void ShowChannelUsers(const QString &channel, const QString &users);

    ::Channelliste *Channelliste() const { return m_list; }
    ::Userliste *Userliste() const { return m_users; }
    ::Userliste *Friendlist() const { return m_friends; }
    QComboBox *Channelname() const { return m_name; }
    QPlainTextEdit *Topic() const { return m_topic; }
    QLabel *Label1() const { return m_label1; }
    QLabel *Label2() const { return m_label2; }
    QPushButton *Join() const { return m_join; }
    QPushButton *Operator() const { return m_operator; }
    QPushButton *Visit() const { return m_visit; }
    const QString &FriendsHere() const { return m_friendsHere; }
    const QString &PageAddress() const { return m_page; }

    // Layout boxes in twips, as FormResize keeps them.
    struct Box
    {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
    };
    enum Part {
        PartList,
        PartMsg1,
        PartUsers,
        PartMsg2,
        PartFriends,
        PartName,
        PartTopic,
        PartJoin,
        PartOperator,
        PartVisit,
        PartCount
    };
    const Box &box(Part part) const { return m_boxes[part]; }

protected:
    void Form_Activate() override;
    void onDisconnected(bool byUser) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ChannelSelected(const QString &name, const QString &topic, const QString &url, bool fetchUsers);
    void SortChanged();
    void Operator_Click();
    void Visit_Click();
    void nickDoubleClick(::Userliste *list);
    void nickPopup(::Userliste *list, int mode, const QPoint &pos);
    void applyBoxes();

    ::Channelliste *m_list = nullptr;
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    ::Userliste *m_users = nullptr;
    ::Userliste *m_friends = nullptr;
    QComboBox *m_name = nullptr;
    QPlainTextEdit *m_topic = nullptr;
    QPushButton *m_join = nullptr;
    QPushButton *m_operator = nullptr;
    QPushButton *m_visit = nullptr;
    Box m_boxes[PartCount];
    QString m_friendsHere;
    QString m_page;
    // The channel whose users were asked for last: one "cu" per click or change of selection.
    QString m_usersAskedFor;
    bool m_unloaded = false;
};

// The open and registered channel list window; nullptr when there is none.
nChannelliste *ChannelListWindow();
// The channel-list answer ("sd", without its count): opens the window and fills the list.
void FillChannelList(Session &session, const QString &answer);
// Hides the categories of the "#"-list in the open list (console "reset", category menu).
void ChannelListReSet(const QString &hiddenCategories);
// The channel field of the open window; nullopt while there is none.
std::optional<QString> ChannelListChannelText();
// The channel-list popup of the main window at a screen position; its refresh asks `session`'s
// server.
QMenu *ChannelListPopup(Session &session);
