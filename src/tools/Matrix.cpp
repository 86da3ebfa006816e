// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/Matrix.h"

#include "chat/ChatSlots.h"
#include "chat/Userliste.h"
#include "chat/mChannel.h"
#include "common/MsgBox.h"
#include "common/RemoteServices.h"
#include "common/SystemServices.h"
#include "common/ToolWindowKeys.h"
#include "common/WebOpen.h"
#include "common/WindowPlaces.h"
#include "core/Session.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/Srv.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Each tree item stores its Matrix::View number under this role; imageOf reads it back to decide
// what to list.
constexpr int kImageRole = Qt::UserRole;
constexpr qsizetype kPageTextLength = 42;

struct ViewNode
{
    const char *text;
    int image;
};
// These become the child nodes of each channel, in this order. The text is decoded as UTF-8.
const ViewNode kViewNodes[] = {
    {"Banliste", Matrix::ViewBans},
    {"Statistiken", Matrix::ViewStatistics},
    {"Https & eMails", Matrix::ViewAddresses},
    {"Sonstiges", Matrix::ViewPageText},
};

// Three places depend on this text: ReFRESHitNOW writes it into Label1, inBanView looks for its
// "Ban:" and labelChannel cuts off its length. Change them together.
const QString kBanPrefix = QStringLiteral("Ban: ");
const QString kNsQuestion = QStringLiteral("Soll das Ergebnis: %1 in die Zwischenablage kopiert werden?");

// What a collected address line may open: web pages and mail addresses only.
bool isOpenableAddress(const QString &address)
{
    // The tests run on a trimmed, lower-case copy, so the case of a scheme does not matter. A
    // blank inside the address rejects it before any other test.
    const QString lower = address.trimmed().toLower();
    if (lower.isEmpty() || lower.contains(u' '))
        return false;
    if (lower.startsWith(QLatin1String("http://")) || lower.startsWith(QLatin1String("https://")) ||
        lower.startsWith(QLatin1String("www.")))
        return true;
    // A mail address: something on both sides of one "@" and no scheme.
    const qsizetype at = lower.indexOf(u'@');
    // For "a@b" the sign is at 1 and the last index is 2, so it passes. "@b" fails with 0, "a@"
    // fails because nothing follows, and a text without the sign gives -1.
    return at > 0 && at < lower.size() - 1 && !lower.contains(u':') && lower.count(u'@') == 1;
}

// A line's columns are separated by tabs. The list's font is fixed-width, so each column is shown
// padded to its widest cell and the columns line up whatever the length of a nick or address.
class ColumnDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Measures the widest cell, in characters, of each column but the last. "a⇥bbb⇥c" and
    // "aaa⇥b⇥c" (⇥ is a tab) give the widths 3 and 3. It has to be called with the lines that are
    // going to be listed, as fill does; old widths are dropped first.
    void fitTo(const QStringList &lines)
    {
        m_widths.clear();
        for (const QString &line : lines) {
            const QStringList cells = line.split(u'\t');
            // The last column needs no width.
            for (qsizetype i = 0; i + 1 < cells.size(); ++i) {
                // Lines may have different numbers of columns, so the widths grow as needed. As i
                // rises from 0 in single steps, it is at most one past the end and one append is
                // enough.
                if (i == m_widths.size())
                    m_widths.append(0);
                m_widths[i] = std::max(m_widths[i], cells.at(i).size());
            }
        }
    }

    // Changes only what is painted. The item's own text keeps its tabs, and selectedField and
    // List1_DblClick rely on them to cut out a column. With a measured width of 3 and the gap of
    // 2, the cell "a" is filled up to 5 characters; a column that was not measured counts as width
    // 0.
    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        const QString text = QStyledItemDelegate::displayText(value, locale);
        if (!text.contains(u'\t'))
            return text;
        const QStringList cells = text.split(u'\t');
        QString shown;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            if (i + 1 == cells.size())
                shown += cells.at(i);
            else
                shown += cells.at(i).leftJustified(m_widths.value(i) + kColumnGap, u' ');
        }
        return shown;
    }

private:
    static constexpr qsizetype kColumnGap = 2;
    QList<qsizetype> m_widths;
};

int imageOf(const QTreeWidgetItem *item)
{
    // 0 stands for no item and is not a View value, so callers need no null check of their own.
    return item ? item->data(0, kImageRole).toInt() : 0;
}

} // namespace

namespace MatrixLines {

QStringList bans(const QString &banList)
{
    // "a#1#x#b#2#y#" splits into 7 fields, the last one empty. The loop takes the triples at 0 and
    // 3 and stops at 6, because 6 + 2 is not below 7. An incomplete triple at the end is dropped
    // in the same way.
    const QStringList fields = banList.split(u'#');
    QStringList lines;
    for (qsizetype i = 0; i + 2 < fields.size(); i += 3) {
        // A triple without an address gives no line, but the step stays 3 so the following triples
        // keep their alignment.
        if (fields.at(i).isEmpty())
            continue;
        lines << fields.at(i) + u'\t' + Srv::Unix2Normal(fields.at(i + 1)) + u'\t' + fields.at(i + 2);
    }
    return lines;
}

QStringList statistics(const ChatSlot &slot, int users)
{
    // The labels are padded to 7 characters so that the numbers line up in the fixed-width font.
    // The user count is passed in because it comes from the channel window's list, not from the
    // slot's counters.
    return {slot.Name,
            QStringLiteral("User:  ") + QString::number(users),
            QStringLiteral("Join:  ") + QString::number(slot.StatJoin),
            QStringLiteral("Leave: ") + QString::number(slot.StatLeave),
            QStringLiteral("SetOP: ") + QString::number(slot.StatSetOP),
            QStringLiteral("DelOP: ") + QString::number(slot.StatDelOP),
            QStringLiteral("Msg:   ") + QString::number(slot.StatMsg),
            QStringLiteral("Kicks: ") + QString::number(slot.StatKicks)};
}

QStringList addresses(const QString &urlList)
{
    // "Anna#x#Bob#y#" splits into 5 fields; the pairs at 0 and 2 are used and the empty field at 4
    // is left out.
    const QStringList fields = urlList.split(u'#');
    QStringList lines;
    // Every pair is followed by "#": the text after the last one is no field.
    for (qsizetype i = 0; i + 1 < fields.size(); i += 2) {
        if (!fields.at(i).isEmpty())
            lines << fields.at(i) + u'\t' + fields.at(i + 1);
    }
    return lines;
}

QString pageText(const QString &topic)
{
    // A topic of exactly 42 characters stays whole; one of 43 is shown as 42 characters plus the
    // dots, 45 in all.
    if (topic.size() <= kPageTextLength)
        return topic;
    return topic.left(kPageTextLength) + QStringLiteral("...");
}

} // namespace MatrixLines

// The window starts without nodes. AddChannel adds them, choosing one runs ReFRESHitNOW, and that
// sets Label1 and has fill build the lines. Label1 is more than decoration: its prefix tells the
// ban actions and the double click which view is listed, and the rest of it names the channel.
Matrix::Matrix(Session &session, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::Tool), Explore(new QTreeWidget(this)), List1(new QListWidget(this)),
      Label1(new QLabel(QStringLiteral("Channel"), this)),
      Command1(new QPushButton(QStringLiteral("&Refresh"), this)),
      Command2(new QPushButton(QStringLiteral("&Schließen"), this)),
      PopupBan(new QMenu(QStringLiteral("PopupBan"), this)), m_session(session)
{
    setWindowTitle(QStringLiteral("Channelexplorer"));
    addToolWindowKeys(this);
    Explore->setHeaderHidden(true);
    Explore->setAccessibleName(QStringLiteral("Channels"));
    List1->setAccessibleName(QStringLiteral("Liste"));
    // Channel names come from outside the program; plain text keeps Qt from reading one as rich
    // text.
    Label1->setTextFormat(Qt::PlainText);
    QFont mono(QStringLiteral("Courier New"));
    // The columns are padded by counting characters, so a substitute for a missing font must be
    // fixed-width too.
    mono.setStyleHint(QFont::Monospace);
    List1->setFont(mono);
    // fill casts the list's delegate to ColumnDelegate without a check, so no other kind may be
    // installed.
    List1->setItemDelegate(new ColumnDelegate(List1));
    // One filter serves three objects: keys arrive at the list, mouse presses at its viewport and
    // activation at the window itself.
    List1->installEventFilter(this);
    List1->viewport()->installEventFilter(this);
    installEventFilter(this);

    auto *right = new QVBoxLayout;
    right->addWidget(Label1);
    right->addWidget(List1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(Explore, 1);
    layout->addLayout(right, 2);
    resize(560, 340);

    PopupBan->addAction(QStringLiteral("Deban Markierung"), this, &Matrix::DebanMark);
    PopupBan->addAction(QStringLiteral("Deban Alle"), this, &Matrix::DebanAll);
    PopupBan->addSeparator();
    PopupBan->addAction(QStringLiteral("NS-Lookup"), this, &Matrix::nslook);

    // The user picking a node is what fetches a ban list; activation only lists again.
    connect(Explore, &QTreeWidget::currentItemChanged, this, [this] { ReFRESHitNOW(true); });
    connect(Command1, &QPushButton::clicked, this, [this] { ReFRESHitNOW(true); });
    connect(Command2, &QPushButton::clicked, this, &QWidget::hide);
    // Row -1 means that no line is current, as when the list is emptied for a refresh. It is not
    // remembered, so SetListIndex can return to the old line afterwards.
    connect(List1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_rememberedLine = row;
    });
    connect(List1, &QListWidget::itemDoubleClicked, this, &Matrix::List1_DblClick);
}

void Matrix::AddChannel(const QString &name)
{
    // A second call for the same name changes nothing, so a channel has one node at most.
    if (channelNode(name))
        return;
    auto *node = new QTreeWidgetItem(Explore, {name});
    node->setData(0, kImageRole, ViewChannel);
    for (const ViewNode &v : kViewNodes) {
        auto *child = new QTreeWidgetItem(node, {QString::fromUtf8(v.text)});
        child->setData(0, kImageRole, v.image);
    }
    node->setExpanded(true);
}

void Matrix::RemoveChannel(const QString &name)
{
    // Deleting the item takes it and its four children out of the tree. For an unknown name this
    // deletes a null pointer, which does nothing.
    delete channelNode(name);
}

void Matrix::ShowChannel(const QString &name)
{
    show();
    raise();
    activateWindow();
    if (QTreeWidgetItem *node = channelNode(name)) {
        // The tree signals only a change of the current item, and that signal is what fetches. If
        // the node is already current, the fetch is started here instead. An unknown channel
        // leaves the selection as it was.
        if (Explore->currentItem() == node)
            ReFRESHitNOW(true);
        else
            Explore->setCurrentItem(node);
    }
}

QTreeWidgetItem *Matrix::channelNode(const QString &name) const
{
    // Only top-level nodes are searched, so a channel named like one of the view nodes is not
    // confused with it. The name must match exactly, including case.
    for (int i = 0; i < Explore->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = Explore->topLevelItem(i);
        if (node->text(0) == name)
            return node;
    }
    return nullptr;
}

QString Matrix::GetSelectText() const
{
    const QTreeWidgetItem *item = Explore->currentItem();
    if (!item)
        return QString();
    return item->parent() ? item->parent()->text(0) : item->text(0);
}

void Matrix::SetListIndex()
{
    if (m_rememberedLine < List1->count())
        List1->setCurrentRow(m_rememberedLine);
}

void Matrix::ReFRESHitNOW(bool fetch)
{
    List1->clear();
    const int image = imageOf(Explore->currentItem());
    // The channel node itself has no list of its own and shows the ban list.
    const int view = image == ViewChannel ? ViewBans : image;
    const QString name = GetSelectText();
    const int slot = name.isEmpty() ? -1 : m_session.tasks().FindTaskByName(name, TaskChannel);
    // The tree can name a channel that has no slot, or nothing may be selected. The list then
    // stays empty, and the check also protects the slot index used further down.
    if (slot < 0 || slot >= kChannelSlotCount) {
        SetListIndex();
        return;
    }
    static const QString prefixes[] = {kBanPrefix, QStringLiteral("Css: "), QStringLiteral("Url: "),
                                       QStringLiteral("Snt: ")};
    // View 4 takes prefixes[2], giving "Url: " and the name. The range test keeps an item without
    // a view number from indexing outside the four prefixes.
    if (view >= ViewBans && view <= ViewPageText)
        Label1->setText(prefixes[view - ViewBans] + name);
    // While the answer is awaited the list stays empty instead of showing the bans stored before.
    // Without fetch the stored BanList of the slot is listed at once.
    if (view == ViewBans && fetch) {
        // The answer lists the view again.
        if (m_session.hasSrv())
            m_session.srv().GetBanliste(name);
        return;
    }
    fill(view, m_session.chatSlots().ChannelSlot[size_t(slot)], slot);
    SetListIndex();
}

void Matrix::fill(int view, const ChatSlot &slot, int channelSlot)
{
    QStringList lines;
    switch (view) {
    case ViewPageText:
        lines << MatrixLines::pageText(slot.Topic);
        break;
    case ViewBans:
        lines = MatrixLines::bans(slot.BanList);
        break;
    case ViewStatistics: {
        // The count is read from the channel's open window; without a window it is shown as 0.
        const mChannel *window = ChannelWindow(channelSlot);
        lines = MatrixLines::statistics(slot, window ? window->Userliste()->Listcount() : 0);
        break;
    }
    case ViewAddresses:
        lines = MatrixLines::addresses(slot.UrlList);
        break;
    default:
        break;
    }
    // The widths belong to these lines. Without this call the columns would be padded for the view
    // listed before.
    static_cast<ColumnDelegate *>(List1->itemDelegate())->fitTo(lines);
    List1->addItems(lines);
}

bool Matrix::inBanView() const
{
    // The label decides, not the selected tree node, so the ban actions follow what was last
    // listed. The initial text "Channel" counts as no ban view.
    return Label1->text().startsWith(QStringLiteral("Ban:"));
}

QString Matrix::selectedField() const
{
    const QListWidgetItem *item = List1->currentItem();
    // The current line need not be selected, and an unselected one must not be acted upon.
    if (!item || !item->isSelected())
        return QString();
    return item->text().section(u'\t', 0, 0);
}

QString Matrix::labelChannel() const
{
    // "Ban: Lobby" gives "Lobby". The result is a channel name only while inBanView holds, so
    // callers test that first.
    return Label1->text().mid(kBanPrefix.size());
}

void Matrix::DebanMark()
{
    // The nick is copied before ReFRESHitNOW empties the list. The new list is requested after the
    // ban was lifted, so the two calls must stay in this order.
    const QString nick = selectedField();
    if (!inBanView() || nick.isEmpty())
        return;
    m_session.srv().DeBanUser(nick, labelChannel());
    ReFRESHitNOW(true);
}

void Matrix::DebanAll()
{
    if (!inBanView())
        return;
    m_session.srv().DeBanUser(QStringLiteral("*"), labelChannel());
    ReFRESHitNOW(true);
}

void Matrix::nslook()
{
    const QString address = selectedField();
    if (!inBanView() || address.isEmpty())
        return;
    // A failed lookup is reported on the console; only a found name is offered for the clipboard.
    GetHostFromIP(address, this, [](const QString &host) {
        // The question waits for the user, and the clipboard is replaced only after a Yes.
        const MsgResult r =
            MsgBoxY(KindMessage, Icon1, BarYesNo, QStringLiteral("Information"), kNsQuestion.arg(host));
        if (r.button == BtnYes)
            CopyToClipboard(host);
    });
}

void Matrix::List1_DblClick()
{
    const QListWidgetItem *item = List1->currentItem();
    if (!item || !Label1->text().startsWith(QStringLiteral("Url:")))
        return;
    // Everything after the first tab is the address; the first column holds who it came from. The
    // label test above matters because ban lines have tabs too.
    const QString address = item->text().section(u'\t', 1);
    if (isOpenableAddress(address))
        OpenURL(m_session, address);
}

void Matrix::showEvent(QShowEvent *event)
{
    WindowPlaces::placeOverFrame(this);
    QWidget::showEvent(event);
}

void Matrix::closeEvent(QCloseEvent *event)
{
    if (!WindowPlaces::hideInsteadOfClosing(this, event))
        QWidget::closeEvent(event);
}

bool Matrix::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && watched == this) {
        // Activation happens often, so it lists the stored data and asks the server for nothing.
        ReFRESHitNOW(false);
    } else if (event->type() == QEvent::MouseButtonPress && watched == List1->viewport()) {
        if (static_cast<QMouseEvent *>(event)->button() == Qt::RightButton && inBanView()) {
            // The line under the pointer is made current first, so that the menu acts on it. A
            // press below the last line leaves the earlier selection in place.
            if (QListWidgetItem *item = List1->itemAt(static_cast<QMouseEvent *>(event)->pos()))
                List1->setCurrentItem(item);
            PopupBan->popup(QCursor::pos());
            return true;
        }
    } else if (event->type() == QEvent::KeyPress && watched == List1) {
        // The Delete key lifts the marked ban without listing again.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && inBanView() &&
            !selectedField().isEmpty()) {
            // Outside a ban view, or with no line selected, the key is passed on to the list as
            // usual.
            m_session.srv().DeBanUser(selectedField(), labelChannel());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
