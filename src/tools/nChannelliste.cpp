// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/nChannelliste.h"

#include "chat/ChatColours.h"
#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/WindowMode.h"
#include "common/ToolWindowKeys.h"
#include "common/WebOpen.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "core/common/TextCore.h"
#include "core/options/SettingsStore.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "mainwin/WidgetSessionUi.h"
#include "tools/Channelliste.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr int kTwipsPerPixel = 15;
// The window's inner size as designed, in twips.
constexpr int kDesignWidth = 11400;
constexpr int kDesignHeight = 9720;
constexpr int kColumnWidth = 2205;
constexpr int kHeaderHeight = 300;
constexpr int kFriendsHeight = 2600;
constexpr int kNameWidth = 3015;
constexpr int kTopicHeight = 630;
constexpr int kButtonWidth = 1000;
constexpr int kButtonHeight = 290;
constexpr int kNameLayout = 2;
constexpr int kNameStyle = 19;

const QString kUsersCaption = QStringLiteral("Channelname");
const QString kFriendsCaption = QStringLiteral("Freunde im Channel");
const QString kAdminPage = QStringLiteral("/ext/channeladmin.php?sid=%sessionid%&channel=%channel%");
const QString kAdminFields = QStringLiteral("%sessionid%#%channel%#");

// A join from the window; an empty name asks the server for nothing.
void joinNamed(Session &session, const QString &name)
{
    if (!name.trimmed().isEmpty())
        JoinChannelWin(session, name);
}

int tw(int pixels)
{
    return pixels * kTwipsPerPixel;
}

int px(int twips)
{
    return twips / kTwipsPerPixel;
}

// A channel's page is opened only when it is a web address or, without any scheme, a plain
// mail address; anything else the server names stays closed.
bool isOpenablePage(const QString &address)
{
    static const QRegularExpression web(QStringLiteral("^(https?://|ftp://|www\\.)\\S+$"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression mail(QStringLiteral("^[^@\\s:/]+@[^@\\s:/]+\\.[A-Za-z]{2,}$"));
    return web.match(address).hasMatch() || mail.match(address).hasMatch();
}

} // namespace

nChannelliste::nChannelliste(Session &session, QWidget *parent)
    : ChatWindow(session, parent), m_list(new ::Channelliste(this, &session)),
      m_label1(new QLabel(kUsersCaption, this)), m_label2(new QLabel(kFriendsCaption, this)),
      m_users(new ::Userliste(this, &session)), m_friends(new ::Userliste(this, &session)),
      m_name(new QComboBox(this)), m_topic(new QPlainTextEdit(this)),
      m_join(new QPushButton(QStringLiteral("&Join"), this)),
      m_operator(new QPushButton(QStringLiteral("Detail"), this)),
      m_visit(new QPushButton(QStringLiteral("Visit Page"), this))
{
    setObjectName(QStringLiteral("nChannelliste"));
    setWindowTitle(QStringLiteral("Channelliste"));
    addToolWindowKeys(this);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Channel names and topics come from the server: shown as they are.
    m_label1->setTextFormat(Qt::PlainText);
    m_label2->setTextFormat(Qt::PlainText);
    m_label2->setAutoFillBackground(true);
    QPalette band = m_label2->palette();
    band.setColor(QPalette::Window, ColourFromLong(0x00E0E0E0));
    // Its caption on the fixed ground takes the design's text colour, not the system's.
    band.setColor(QPalette::WindowText, DesignPalette().color(QPalette::WindowText));
    m_label2->setPalette(band);
    // A screen reader tells the two nick lists apart by the caption above the friends.
    m_friends->setAccessibleName(kFriendsCaption);
    m_name->setEditable(true);
    m_name->setInsertPolicy(QComboBox::NoInsert);
    // The box keeps the keyboard focus and hands its keys to its line edit without that edit's
    // filters, so Enter is looked for on both.
    m_name->installEventFilter(this);
    m_name->lineEdit()->installEventFilter(this);
    m_topic->setReadOnly(true);
    m_topic->setObjectName(QStringLiteral("Topic"));
    m_name->setObjectName(QStringLiteral("Channelname"));
    nameField(m_name, QStringLiteral("Channelname"));
    m_topic->setAccessibleName(QStringLiteral("Topic"));
    // Typing in front selects a channel by its first letters; Enter joins it.
    setFocusProxy(m_list);

    const int nameHeight = tw(m_name->sizeHint().height());
    const int buttonHeight = std::max(kButtonHeight, tw(m_join->sizeHint().height()));
    const int topicHeight = std::max(kTopicHeight, nameHeight + 20 + buttonHeight);
    m_boxes[PartList] = {0, 0, 9135, 7815};
    m_boxes[PartMsg1] = {kDesignWidth - kColumnWidth, 0, kColumnWidth, kHeaderHeight};
    m_boxes[PartUsers] = {kDesignWidth - kColumnWidth, kHeaderHeight, kColumnWidth, 4000};
    m_boxes[PartMsg2] = {kDesignWidth - kColumnWidth, 4250, kColumnWidth, kHeaderHeight};
    m_boxes[PartFriends] = {kDesignWidth - kColumnWidth, 4550, kColumnWidth, kFriendsHeight};
    m_boxes[PartName] = {0, 7830, kNameWidth, nameHeight};
    m_boxes[PartTopic] = {kNameWidth + 15, 7830, 6000, topicHeight};
    m_boxes[PartJoin] = {0, 8200, kButtonWidth, buttonHeight};
    m_boxes[PartOperator] = {kButtonWidth, 8200, kButtonWidth, buttonHeight};
    m_boxes[PartVisit] = {2 * kButtonWidth + 10, 8200, kButtonWidth, buttonHeight};

    connect(m_list, &::Channelliste::ChannelSelected, this,
            [this](const QString &name, const QString &topic, const QString &url, const QString &,
                   bool fetch) { ChannelSelected(name, topic, url, fetch); });
    connect(m_list, &::Channelliste::ChannelActivated, this,
            [this](const QString &name) { joinNamed(this->session(), name); });
    connect(m_list, &::Channelliste::SortChanged, this, [this] { SortChanged(); });
    connect(m_list, &::Channelliste::popupRequested, this, [this](const QPoint &pos) {
        if (QMenu *menu = ChannelListPopup(this->session()))
            menu->popup(pos);
    });
    connect(m_join, &QPushButton::clicked, this,
            [this] { joinNamed(this->session(), m_name->currentText()); });
    connect(m_operator, &QPushButton::clicked, this, &nChannelliste::Operator_Click);
    connect(m_visit, &QPushButton::clicked, this, &nChannelliste::Visit_Click);
    connect(m_users, &::Userliste::activated, this, [this] { nickDoubleClick(m_users); });
    connect(m_friends, &::Userliste::activated, this, [this] { nickDoubleClick(m_friends); });
    connect(m_users, &::Userliste::contextMenuRequested, this,
            [this](Qt::MouseButton button, const QPoint &pos) {
                if (button == Qt::RightButton)
                    nickPopup(m_users, 2, pos);
            });
    connect(m_friends, &::Userliste::contextMenuRequested, this,
            [this](Qt::MouseButton button, const QPoint &pos) {
                if (button == Qt::RightButton)
                    nickPopup(m_friends, 3, pos);
            });

    // Form load: the saved sort; with none stored both are 0 and no column sorts.
    const SettingsTables &t = session.tables();
    m_list->setCSortKey(t.SortKeyS);
    m_list->setCSortOrder(t.SortOrderS);
    connectToProgram();
    if (SessionEvents *events = sessionEvents()) {
        // A new connection starts with an empty user list.
        connect(events, &SessionEvents::connectedChanged, this, [this](bool connected) {
            if (connected)
                m_users->Clear();
        });
    }
    // A new click asks again, also for the selected channel (its users may have changed or been
    // cleared by a reconnect); press and release of the same click ask once.
    connect(m_list, &::Channelliste::rowPressed, this, [this] { m_usersAskedFor.clear(); });
    resize(px(kDesignWidth), px(kDesignHeight));
    applyBoxes();
}

nChannelliste::~nChannelliste() = default;

void nChannelliste::PrintFriends()
{
    const QString &friends = session().srv().people().friendList();
    if (friends.isEmpty())
        return;
    m_friends->AddList(friends.mid(1), false);
    m_friends->ClearMatrix();
    m_friends->ReList(m_friendsHere);
}

void nChannelliste::ProfFriend()
{
    // The server's friend list, so that friends added since the last activation count at once.
    const Srv &srv = session().srv();
    m_friendsHere.clear();
    for (int i = 1; i <= m_users->Listcount(); ++i) {
        const QString nick = m_users->Item(i);
        if (srv.people().isFiend(nick))
            m_friendsHere += nick + u'#';
    }
    PrintFriends();
}

void nChannelliste::ShowChannelUsers(const QString &channel, const QString &users)
{
    if (users.trimmed().isEmpty() && !m_list->isChanReg(channel))
        m_list->RemoveItemByName(channel);
    const int n = m_users->AddList(users, true);
    static const QString unchanged = QStringLiteral("-1");
    m_list->pSetItemX(channel, QString::number(n), unchanged, unchanged, -1, unchanged);
    m_label1->setText(channel);
    ProfFriend();
}

void nChannelliste::FormActivate()
{
    if (!hasMainMdi())
        return;
    // Bringing it to the front also sets the menu for the channel list (no file commands).
    MainMdi &main = mainMdi();
    main.setForeGround(session().tasks().FindTaskByIndex(TaskChannelList, 1), false, false, TaskChannelList,
                       1);
    PrintFriends();
}

void nChannelliste::Form_Activate()
{
    FormActivate();
}

void nChannelliste::NeueWerte()
{
    m_users->REFRESHit();
    m_friends->REFRESHit();
    m_list->REFRESHit();
    ApplyInputLook(m_name, session().tables().Design, kNameLayout, kNameStyle);
    ApplyInputLook(m_topic, session().tables().Design, kNameLayout, kNameStyle);
}

void nChannelliste::FormResize(int mode)
{
    if (mode == 1 && width() == 0)
        return;
    const QSize size = this->size();
    const int w = mode == 1 || mode == 2 ? tw(size.width()) : 0;
    const int h = tw(size.height());
    if (w == 0)
        return;
    Box &list = m_boxes[PartList];
    Box &msg1 = m_boxes[PartMsg1];
    Box &users = m_boxes[PartUsers];
    Box &msg2 = m_boxes[PartMsg2];
    Box &friends = m_boxes[PartFriends];
    Box &name = m_boxes[PartName];
    Box &topic = m_boxes[PartTopic];
    Box &join = m_boxes[PartJoin];
    Box &op = m_boxes[PartOperator];
    Box &visit = m_boxes[PartVisit];

    const int usersRoom = h - friends.height - msg1.height - msg2.height;
    if (usersRoom > 50)
        users.height = usersRoom + 20;
    msg2.top = users.top + users.height - 50;
    friends.top = msg2.top + msg2.height;
    name.top = h - 30 - topic.height;
    topic.top = name.top;
    join.top = name.top + name.height + 20;
    visit.top = op.top = join.top;
    if (topic.top > 10)
        list.height = topic.top - 10;
    if (w - topic.left - op.width - visit.width - friends.width >= name.width)
        topic.width = w - topic.left - friends.width - 10;
    // Also when narrower than that, the right-hand pane keeps to the right edge and the list and
    // the topic give way, so that no part of the pane is cut off.
    else
        topic.width = std::max(std::min(topic.width, w - topic.left - friends.width - 10), 0);
    for (Box *b : {&users, &friends, &msg1, &msg2})
        b->left = std::max(w - b->width, 0);
    list.width = std::max(msg1.left + 10, 0);
    applyBoxes();
}

void nChannelliste::applyBoxes()
{
    const auto place = [this](QWidget *widget, Part part) {
        const Box &b = m_boxes[part];
        widget->setGeometry(px(b.left), px(b.top), px(b.width), px(b.height));
    };
    place(m_list, PartList);
    place(m_label1, PartMsg1);
    place(m_users, PartUsers);
    place(m_label2, PartMsg2);
    place(m_friends, PartFriends);
    place(m_name, PartName);
    place(m_topic, PartTopic);
    place(m_join, PartJoin);
    place(m_operator, PartOperator);
    place(m_visit, PartVisit);
    // The user list's last pixels lie under the friends' caption.
    m_label2->raise();
}

void nChannelliste::FormUnload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_users->endt();
    m_friends->endt();
    m_list->endt();
    // Closed as the program ends, its session (and the task table) may be gone already.
    if (!sessionEvents())
        return;
    TaskTable &tasks = session().tasks();
    tasks.ChannelListTask = 0;
    SetActiveAntiFlicker();
    hide();
    tasks.RemoveTaskEntry(TaskChannelList, 1);
}

void nChannelliste::onDisconnected(bool) {}

void nChannelliste::ChannelSelected(const QString &name, const QString &topic, const QString &url, bool fetch)
{
    m_name->setEditText(name);
    m_topic->setPlainText(topic);
    m_page = url;
    // One request per click or change of selection, and none without a channel.
    const QString channel = m_name->currentText();
    if (!fetch || channel.isEmpty() || channel == m_usersAskedFor)
        return;
    m_usersAskedFor = channel;
    session().srv().GetChannelUser(channel);
}

void nChannelliste::SortChanged()
{
    SettingsTables &t = session().tables();
    t.SortKeyS = m_list->cSortKey();
    t.SortOrderS = m_list->cSortOrder();
    if (hasMainMdi())
        session().settings().saveChannelSort();
}

void nChannelliste::Operator_Click()
{
    const Srv &srv = session().srv();
    const QString room = Srv::SplitRoom(m_name->currentText()).room;
    const QString values = URLEncode(srv.account().sessionId()) + u'#' + URLEncode(room) + u'#';
    session().ui().browserRequested(kCommunityHost + ReplaceList(kAdminPage, kAdminFields, values));
}

void nChannelliste::Visit_Click()
{
    if (!m_page.isEmpty() && isOpenablePage(m_page))
        OpenURL(session(), m_page);
}

void nChannelliste::nickDoubleClick(::Userliste *list)
{
    const QString marks = list->GetMark();
    if (!marks.isEmpty())
        OpenDialog(session(), marks.section(u'#', 0, 0), true);
}

void nChannelliste::nickPopup(::Userliste *list, int mode, const QPoint &pos)
{
    if (hasMainMdi())
        mainMdi().ShowNickPopup(mode, 0, list->GetMark(), list->mapToGlobal(pos));
}

bool nChannelliste::eventFilter(QObject *watched, QEvent *event)
{
    // Enter in the name box joins what it holds, also a name the list does not have.
    if ((watched == m_name || watched == m_name->lineEdit()) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            joinNamed(session(), m_name->currentText());
            return true;
        }
    }
    return ChatWindow::eventFilter(watched, event);
}

// ---- the services around the window ----

nChannelliste *ChannelListWindow()
{
    // The window stays made once it was unloaded: its session's task table says whether it is open.
    auto *window = qobject_cast<nChannelliste *>(TaskWindow(TaskChannelList, 1));
    return window && window->session().tasks().ChannelListTask > 0 ? window : nullptr;
}

void FillChannelList(Session &session, const QString &answer)
{
    if (answer.isEmpty())
        return;
    if (!ChannelListWindow())
        OpenChannelList(session);
    nChannelliste *window = ChannelListWindow();
    if (!window)
        return;
    ::Channelliste *list = window->Channelliste();
    list->Clear();
    for (const ChannelListItem &row : ChannelListRows(answer))
        list->Add(row.Name, row.Users, row.Topic, row.Url, row.Colour, row.KatID);
    list->GoAfterChange2();
}

void ChannelListReSet(const QString &hiddenCategories)
{
    if (nChannelliste *window = ChannelListWindow())
        window->Channelliste()->ReSet(hiddenCategories);
}

std::optional<QString> ChannelListChannelText()
{
    if (nChannelliste *window = ChannelListWindow())
        return window->Channelname()->currentText();
    return std::nullopt;
}

namespace {

const char *const kCategories[] = {"TempChannel", "General",  "Flirt", "Games",     "Computers",
                                   "Medicine",    "Regional", "Music", "Movies/TV", "Age based",
                                   "Other",       "Sport",    "Gay/Bi"};

// The main window's channel-list popup: join, the invert mode, the categories and a refresh.
class ChannelListMenu : public QMenu
{
public:
    ChannelListMenu(Session &session, QWidget *parent)
        : QMenu(QStringLiteral("PopupChannellist"), parent), m_session(session)
    {
        setObjectName(QStringLiteral("Popchan"));
        QAction *join = addAction(QStringLiteral("Join Channel"));
        addSeparator();
        m_invert = addAction(QStringLiteral("Invert-Modus"));
        m_invert->setCheckable(true);
        addSeparator();
        for (int i = 0; i < int(std::size(kCategories)); ++i) {
            QAction *a = addAction(QString::fromLatin1(kCategories[i]));
            a->setCheckable(true);
            a->setChecked(true);
            m_kats.append(a);
            connect(a, &QAction::triggered, this, [this, i] { ChanKats(i); });
        }
        addSeparator();
        QAction *refresh = addAction(QStringLiteral("Refresh"));
        connect(join, &QAction::triggered, this, [] {
            if (nChannelliste *window = ChannelListWindow())
                joinNamed(window->session(), window->Channelname()->currentText());
        });
        connect(m_invert, &QAction::triggered, this, [this](bool on) { chanIVModus(on); });
        connect(refresh, &QAction::triggered, this, [this] { m_session.srv().GetChannelList(); });
    }

private:
    void chanIVModus(bool on)
    {
        if (on)
            return;
        for (QAction *a : m_kats)
            a->setChecked(true);
        ChannelListReSet(QStringLiteral(" "));
    }

    // The action has toggled itself already; in invert mode it becomes the only one shown.
    void ChanKats(int index)
    {
        if (m_invert->isChecked()) {
            for (int i = 0; i < m_kats.size(); ++i)
                m_kats[i]->setChecked(i == index);
        }
        QString hidden;
        for (int i = 0; i < m_kats.size(); ++i) {
            if (!m_kats[i]->isChecked())
                hidden += QString::number(i) + u'#';
        }
        ChannelListReSet(hidden.isEmpty() ? QStringLiteral(" ") : hidden);
    }

    QAction *m_invert = nullptr;
    QList<QAction *> m_kats;
    Session &m_session;
};

} // namespace

QMenu *ChannelListPopup(Session &session)
{
    if (!hasMainMdi())
        return nullptr;
    MainMdi &main = mainMdi();
    if (auto *menu = main.findChild<QMenu *>(QStringLiteral("Popchan"), Qt::FindDirectChildrenOnly))
        return menu;
    return new ChannelListMenu(session, &main);
}
