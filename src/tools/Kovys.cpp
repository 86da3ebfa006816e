// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/Kovys.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "common/ToolWindowKeys.h"
#include "common/WindowPlaces.h"
#include "core/Session.h"
#include "core/protocol/Srv.h"
#include "mainwin/WidgetSessionUi.h"
#include "platform/Twips.h"

#include <QTabBar>
#include <QVBoxLayout>

namespace {

constexpr int kWidthTwips = 2580;
constexpr int kMinHeightTwips = 3500;

} // namespace

// Strips the wrapping in two passes: "#³Anna³##³Bob³#" first loses each "#³" and becomes
// "Anna³#Bob³#", then each "³#" shrinks to "#", which gives "Anna#Bob#". An empty list stays
// empty.
QString UnwrapIgnoreList(QString list)
{
    list.remove(QStringLiteral("#³"));
    list.replace(QStringLiteral("³#"), QStringLiteral("#"));
    return list;
}

Kovys::Kovys(Session &session, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::Tool), TabStrip1(new QTabBar(this)),
      Userliste1(new Userliste(this, &session)), m_session(session)
{
    setWindowTitle(QStringLiteral("Userliste"));
    addToolWindowKeys(this);
    // Closing deletes the object, so a pointer kept elsewhere must notice that. ToolWindows holds
    // a QPointer for this reason, and the next kovys() call builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    openDialog = [this](const QString &nick, bool activate) { OpenDialog(m_session, nick, activate); };
    // The order of the tabs must match the Tab enum, because tab number and bar index are
    // converted by adding or subtracting 1. They are added before currentChanged is connected, so
    // no list is drawn yet.
    TabStrip1->addTab(QStringLiteral("Friendlist"));
    TabStrip1->addTab(QStringLiteral("Ignore User"));
    TabStrip1->addTab(QStringLiteral("Dia-Ignore User"));
    TabStrip1->setExpanding(false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(0);
    layout->addWidget(TabStrip1);
    layout->addWidget(Userliste1, 1);
    // At least the design width, and wide enough for the three tabs in this font.
    const int margins = layout->contentsMargins().left() + layout->contentsMargins().right();
    setFixedWidth(std::max(TwipsToPixels(kWidthTwips), TabStrip1->sizeHint().width() + margins));
    setMinimumHeight(TwipsToPixels(kMinHeightTwips));

    connect(TabStrip1, &QTabBar::currentChanged, this, &Kovys::TabStrip1_Click);
    connect(Userliste1, &Userliste::activated, this, &Kovys::Userliste1_DblClick);
    connect(Userliste1, &Userliste::contextMenuRequested, this,
            [this](Qt::MouseButton button, const QPoint &pos) { Userliste1_MouseDown(button, pos); });
    // The dialog-ignore list changes without a server line; redraw it when it is in sight.
    if (SessionEvents *events = sessionEvents()) {
        // With this as the context object the connection ends when the window is deleted. A hidden
        // window or another tab needs no redraw here, since ShowTab draws the list anew.
        connect(events, &SessionEvents::diaIgnoreListChanged, this, [this] {
            if (isVisible() && SelectedTab() == TabDiaIgnore)
                PrintDiaIgnore();
        });
    }
    NeueWerte();
}

Kovys::~Kovys()
{
    // The list is still alive at this point: QWidget deletes its children only after this body has
    // run.
    Userliste1->endt();
}

void Kovys::PrintFriends()
{
    // An emptied friend list is shown empty, not as the friends that were there before.
    const Srv &srv = m_session.srv();
    // The first character of the friend list is not part of the nicks and is cut off; mid(1) of an
    // empty string is again empty.
    showList(srv.people().friendList().mid(1), true);
}

void Kovys::PrintIgnore()
{
    showList(UnwrapIgnoreList(m_session.srv().people().ignoreList()), false);
}

void Kovys::PrintDiaIgnore()
{
    showList(m_session.srv().people().diaIgnoreList(), false);
}

void Kovys::showList(const QString &list, bool friendsView)
{
    // The three tabs share one list widget, so RankSort is set on each call; otherwise the value
    // of the tab shown before would remain.
    Userliste1->RankSort = friendsView;
    Userliste1->AddList(list, false);
    if (friendsView) {
        // Friends online are marked and sorted to the top.
        Userliste1->ReList(m_session.srv().people().onlineFriendList());
        Userliste1->Sort();
    }
    Userliste1->REFRESHit();
}

void Kovys::NeueWerte()
{
    Userliste1->REFRESHit();
}

void Kovys::showEvent(QShowEvent *event)
{
    WindowPlaces::placeOverFrame(this);
    QWidget::showEvent(event);
}

int Kovys::SelectedTab() const
{
    return TabStrip1->currentIndex() + 1;
}

void Kovys::ShowTab(int tab)
{
    if (tab < TabFriends || tab > TabDiaIgnore)
        tab = TabFriends;
    // setCurrentIndex signals only a change of tab. On a new window index 0 is already current, so
    // ShowTab(1) has to draw the friends by a direct call.
    if (SelectedTab() == tab)
        TabStrip1_Click(tab - 1);
    else
        TabStrip1->setCurrentIndex(tab - 1);
    show();
    raise();
}

void Kovys::RefreshShown(bool visibleOnly)
{
    if (visibleOnly && !isVisible())
        return;
    TabStrip1_Click(TabStrip1->currentIndex());
}

void Kovys::TabStrip1_Click(int index)
{
    // Reached by the tab bar's signal as well as by ShowTab and RefreshShown. An index of -1,
    // meaning no tab, becomes 0 and draws nothing.
    switch (index + 1) {
    case TabFriends:
        PrintFriends();
        break;
    case TabIgnore:
        PrintIgnore();
        break;
    case TabDiaIgnore:
        PrintDiaIgnore();
        break;
    default:
        break;
    }
}

void Kovys::Userliste1_DblClick()
{
    const QString marked = Userliste1->GetMark();
    // Of several marked nicks only the first gets a dialog: "Anna#Bob#" gives "Anna". Calling an
    // empty openDialog would throw, hence the test below.
    const QString first = marked.section(u'#', 0, 0);
    if (first.isEmpty() || !openDialog)
        return;
    openDialog(first, true);
}

void Kovys::Userliste1_MouseDown(Qt::MouseButton button, const QPoint &pos)
{
    if (button != Qt::RightButton)
        return;
    emit nickPopupRequested(1, 0, Userliste1->GetMark(), Userliste1->mapToGlobal(pos));
}
