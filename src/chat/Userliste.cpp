// SPDX-License-Identifier: GPL-2.0-or-later
#include "chat/Userliste.h"

#include "chat/ChatColours.h"
#include "core/Session.h"
#include "core/protocol/Srv.h"
#include "platform/AccessibleItems.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QScrollBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Measured sizes above this are taken for a broken font.
constexpr int kMaxMeasure = 3500;
constexpr int kWheelStep = 3;
// Milliseconds between two auto-scroll steps, so the smaller value scrolls faster.
constexpr int kFastScrollMs = 20;
constexpr int kSlowScrollMs = 60;
// The lowest strip of the list that scrolls slowly while dragging.
constexpr int kSlowScrollStrip = 5;

// The design the list is drawn with: the applied design of the program, if there is one.
UserlisteLook designLook(Session *p)
{
    return UserlisteLook::from(p ? p->tables().Design : StandardDesign());
}

// With a server object its own comparison decides. Without one, nicks are equal when they match
// after trimming and lower-casing.
bool sameNick(Session *p, const QString &a, const QString &b)
{
    if (p && p->hasSrv())
        return p->srv().isGleich(a, b);
    return a.trimmed().toLower() == b.trimmed().toLower();
}

QString sessionIgnoreList(Session *p)
{
    return p && p->hasSrv() ? p->srv().people().ignoreList() : QString();
}

// True for Ctrl without Shift or Alt. Other modifier bits, such as the keypad's, are masked out
// first and do not disturb the test.
bool ctrlOnly(Qt::KeyboardModifiers mods)
{
    return (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) == Qt::ControlModifier;
}

bool anyModifier(Qt::KeyboardModifiers mods)
{
    return (mods & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) != 0;
}

// The nicks as list items, selected while marked; what the dots, italics and strike-through
// show is said in words.
class UserlisteAccessible : public AccessibleItems
{
public:
    explicit UserlisteAccessible(Userliste *list)
        : AccessibleItems(list, QAccessible::List, QAccessible::ListItem)
    {
    }

    int itemCount() const override { return list()->Listcount(); }
    // Accessible items count from 0, list positions from 1, hence the + 1 here and in the methods
    // below, and the - 1 in currentItem().
    QString itemName(int item) const override { return list()->entry(item + 1).Nick; }

    QRect itemRect(int item) const override
    {
        // The scroll value is the position of the top row. With value 3, item 4 is position 5 and
        // starts two row heights down, plus the one pixel at which painting begins. Rows out of
        // sight get a rectangle above or below the widget.
        const QScrollBar *scroll = list()->scrollBar();
        const int top = 1 + (item + 1 - scroll->value()) * list()->RowHeight();
        const int right = scroll->isVisible() ? scroll->x() : list()->width();
        return QRect(0, top, right, list()->RowHeight());
    }

    QString itemDescription(int item) const override
    {
        static const QString ranks[] = {QString(), QStringLiteral("Operator"), QStringLiteral("Tempoperator"),
                                        QStringLiteral("inaktiv"), QStringLiteral("inaktiv, Tempoperator")};
        const UserlisteEntry &e = list()->entry(item + 1);
        QStringList words;
        // Rank 0 or an unknown rank adds no word; the test also keeps the index inside the array.
        if (e.Rank >= 1 && e.Rank <= 4)
            words << ranks[e.Rank];
        if (e.Away != 0)
            words << QStringLiteral("abwesend");
        if (e.Muted)
            words << QStringLiteral("stumm");
        return words.join(QStringLiteral(", "));
    }

    QAccessible::State itemState(int item) const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.selected = list()->entry(item + 1).Marked;
        return s;
    }

    int currentItem() const override { return list()->CurrentRow() - 1; }

    QAccessible::State state() const override
    {
        QAccessible::State s = AccessibleItems::state();
        s.multiSelectable = !list()->SingleSelect;
        return s;
    }

private:
    const Userliste *list() const { return static_cast<const Userliste *>(widget()); }
};

void installAccessible()
{
    AccessibleItems::install<Userliste, UserlisteAccessible>();
}

} // namespace

// Runs when the application object is constructed, so the accessible class is registered before a
// list can exist.
Q_COREAPP_STARTUP_FUNCTION(installAccessible)

UserlisteLook UserlisteLook::from(const DesignTables &design)
{
    UserlisteLook look;
    for (int i = 0; i < int(look.Styles.size()); ++i) {
        // Styles 0 to 3 are picked by rank when a row is painted, and style 4 is used for marked
        // rows.
        const TextStyleRecord &t = design.TextStyle[i];
        look.Styles[i] = {t.Colour, t.Bold, t.Underline};
    }
    const ViewLayoutRecord &view = design.ViewLayout[0];
    look.FontName = view.FontName;
    look.FontSize = view.FontSize;
    look.Background = view.BackColor;
    look.MarkedBar = design.ViewLayout[kMarkedRowView].BackColor;
    look.RankDotShades = design.RankDotShades;
    look.Points = design.oPoints;
    look.SingleSelect = design.oSingleSelect;
    return look;
}

UserlisteLook UserlisteLook::standard()
{
    return from(StandardDesign());
}

Userliste::Userliste(QWidget *parent, Session *session) : QWidget(parent), m_session(session)
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Userliste"));
    // The holder shows the nick menu from contextMenuRequested; no second menu from a parent.
    setContextMenuPolicy(Qt::PreventContextMenu);

    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("VScroll2"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // Lets eventFilter() take over the wheel while the pointer is on the scroll bar.
    m_scroll->installEventFilter(this);
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { update(); });

    m_autoScroll = new QTimer(this);
    m_autoScroll->setObjectName(QStringLiteral("Timer1"));
    connect(m_autoScroll, &QTimer::timeout, this, &Userliste::autoScrollTick);

    m_look = designLook(m_session);
    m_backFarbe = m_look.Background;
    // The order matters from here: the row height comes from the font, and the scroll range from
    // the number of rows that fit.
    setFont(QFont(m_look.FontName, m_look.FontSize > 0 ? m_look.FontSize : 9));
    computeRows();
    UpdateScroll();
}

Userliste::~Userliste() = default;

// The comparison handed to the model. It captures the session pointer rather than this list, so
// the session must outlive any use of it.
NickList::SameNick Userliste::sameNickHere() const
{
    return [session = m_session](const QString &a, const QString &b) { return sameNick(session, a, b); };
}

void Userliste::setAway(const QString &nick, int state)
{
    if (m_model->setAway(nick, state, sameNickHere())) {
        update();
        AccessibleItems::itemsChanged(this);
    }
}

// Returns the first nick in list order that starts with the prefix, ignoring case. An empty prefix
// fits the first entry; no match gives an empty string.
QString Userliste::NickComplete(const QString &prefix) const
{
    const QString p = prefix.toLower();
    for (const NickEntry &e : m_model->entries()) {
        if (e.Nick.toLower().startsWith(p))
            return e.Nick;
    }
    return QString();
}

// Each nick is followed by the separator, the last one too: "Anna#Ben#".
QString Userliste::GetList() const
{
    QString out;
    for (const NickEntry &e : m_model->entries())
        out += e.Nick + u'#';
    return out;
}

void Userliste::ClearMatrix()
{
    m_model->resetRanks();
}

// paintEvent() fills the background for style 1 and leaves it unpainted for style 0. Other values
// are ignored.
void Userliste::setBackStyle(int style)
{
    if (style != 0 && style != 1)
        return;
    m_backStyle = style;
    update();
}

// Holds until the next setLook(), which replaces it with the background of the look.
void Userliste::setBackFarbe(qint32 colour)
{
    m_backFarbe = colour;
    update();
}

void Userliste::REFRESHit()
{
    setLook(designLook(m_session));
}

void Userliste::setLook(const UserlisteLook &look)
{
    m_look = look;
    ShowPoints = look.Points;
    SingleSelect = look.SingleSelect;
    m_backFarbe = look.Background;
    // Set before computeRows(), which measures the new font. A size of zero or less falls back to
    // 9 points.
    setFont(QFont(look.FontName, look.FontSize > 0 ? look.FontSize : 9));
    computeRows();
    UpdateScroll();
    update();
}

void Userliste::Clear()
{
    m_model->clear();
    m_marked.clear();
    UpdateScroll();
    update();
    AccessibleItems::itemsChanged(this);
}

// Turns the model's index from 0 into a position from 1; -1 means the nick is not in the list.
int Userliste::GetItemID(const QString &nick) const
{
    const int at = m_model->indexOf(nick);
    return at < 0 ? -1 : at + 1;
}

QString Userliste::Item(int position) const
{
    return isUsedRow(position) ? m_model->at(position - 1).Nick : QString();
}

QString Userliste::GetOperator() const
{
    QString out;
    for (const NickEntry &e : m_model->entries()) {
        // Rank 3 is an inactive ordinary user, not an operator.
        if (e.isOperator())
            out += e.Nick + u'#';
    }
    return out;
}

// Positions count from 1. Nothing happens unless both are used rows.
void Userliste::SwapVV(int a, int b)
{
    if (isUsedRow(a) && isUsedRow(b))
        m_model->swap(a - 1, b - 1);
}

void Userliste::KillItem(const QString &nick)
{
    if (m_model->remove(nick))
        afterChange();
}

// Makes the first row with exactly this nick, case included, the sole selection. An unknown nick
// leaves the marks as they are and emits nothing.
void Userliste::SelectItem(const QString &nick)
{
    for (int i = 0; i < Listcount(); ++i) {
        if (m_model->at(i).Nick != nick)
            continue;
        unmarkAll();
        setMarked(i + 1, true);
        scrollIntoView(i + 1);
        marksChanged(i + 1);
        // Same form as GetMark(), so receivers can treat both sources alike.
        emit popupTargetChanged(nick + u'#');
        return;
    }
}

// Repaints when the model reports a change, but does not sort here, unlike the paths that go
// through afterChange().
void Userliste::ReItem(const QString &nick, int code)
{
    if (m_model->setLevel(nick, code, sameNickHere())) {
        update();
        AccessibleItems::itemsChanged(this);
    }
}

// Works on the caller's string: after the model has read the full text, it is cut at the first
// '#', whether or not the model took the entry. "Anna#1" comes back as "Anna". A full list returns
// earlier and leaves the string untouched.
void Userliste::AddItem(QString &item)
{
    if (Listcount() >= kCapacity)
        return;
    const bool taken = m_model->add(item, RankSort);
    const qsizetype hash = item.indexOf(u'#');
    if (hash >= 0)
        item.truncate(hash);
    if (taken)
        afterChange();
}

void Userliste::AddItem(const QString &item)
{
    // The other overload shortens its argument, so it gets a copy.
    QString copy = item;
    AddItem(copy);
}

void Userliste::ReList(const QString &list)
{
    // The ignored users of the session are marked as well ("#³" nick "³#").
    const QStringList elements = (list + sessionIgnoreList(m_session)).split(u'#', Qt::SkipEmptyParts);
    // Updates ranks and mutes of nicks already in the list; unknown ones are skipped, and entries
    // not named keep their state. "[Anna" gives rank 2, a bare "Anna" rank 1, and "³Ben³" mutes
    // Ben.
    for (QString element : elements) {
        int rank = 1;
        bool muted = false;
        if (element.startsWith(u'[')) {
            element.remove(0, 1);
            rank = 2;
        }
        if (element.startsWith(u'³')) {
            element.remove(0, 1);
            // The ignore form closes with the same mark.
            if (element.endsWith(u'³'))
                element.chop(1);
            muted = true;
        }
        const int at = GetItemID(element);
        if (at < 0)
            continue;
        NickEntry &e = m_model->entryAt(at - 1);
        // A muted element leaves the rank alone. As the session's ignored users come last, someone
        // named "[Ben" in the list and "³Ben³" among the ignored ends up with rank 2 and muted.
        e.Muted = muted;
        if (!muted)
            e.Rank = rank;
    }
    UpdateScroll();
    update();
    AccessibleItems::itemsChanged(this);
}

void Userliste::Sort()
{
    m_model->sort(RankSort);
}

int Userliste::AddList(const QString &list, bool withFlags)
{
    m_model->fill(list, withFlags, RankSort);
    // Marks are kept by nick, so without this an old mark would reappear on a user of the same
    // name in the new list.
    m_marked.clear();
    afterChange();
    return Listcount();
}

void Userliste::Printlist()
{
    update();
}

// Walks the entries rather than the set of marks, because the set has no order and the result
// should follow the list.
QString Userliste::GetMark() const
{
    QString out;
    for (const NickEntry &e : m_model->entries()) {
        if (m_marked.contains(e.Nick))
            out += e.Nick + u'#';
    }
    return out;
}

// Stops the wheel handling and the drag scrolling, so no further auto-scroll tick changes the
// marks.
void Userliste::endt()
{
    m_wheel.Stop();
    m_autoScroll->stop();
}

bool Userliste::isOperator(const QString &nick) const
{
    const int at = m_model->indexOf(nick);
    return at >= 0 && m_model->at(at).isOperator();
}

// Joins the model's data with what belongs to this view: the mark and the measured width. The
// position counts from 1 and must be a used row, as it is not checked here.
UserlisteEntry Userliste::entry(int position) const
{
    UserlisteEntry row;
    static_cast<NickEntry &>(row) = m_model->at(position - 1);
    row.Marked = m_marked.contains(row.Nick);
    row.NickWidth = measure(row.Nick);
    return row;
}

void Userliste::setModel(NickList *model)
{
    // A null model switches back to the list's own one. Marks are dropped in either case, since
    // they referred to the previous entries.
    m_model = model ? model : &m_own;
    modelChanged(true);
}

// After a refill the marks start afresh; after a smaller change just those whose nick has gone are
// removed.
void Userliste::modelChanged(bool refilled)
{
    if (refilled)
        m_marked.clear();
    else
        pruneMarks();
    UpdateScroll();
    update();
    AccessibleItems::itemsChanged(this);
}

bool Userliste::isMarked(int position) const
{
    return m_marked.contains(m_model->at(position - 1).Nick);
}

// The mark is stored under the nick, not the row, so it follows the user when sorting or swapping
// moves the entry. The position must be a used row.
void Userliste::setMarked(int position, bool marked)
{
    const QString &nick = m_model->at(position - 1).Nick;
    if (marked)
        m_marked.insert(nick);
    else
        m_marked.remove(nick);
}

void Userliste::pruneMarks()
{
    if (m_marked.isEmpty())
        return;
    QSet<QString> present;
    for (const NickEntry &e : m_model->entries())
        present.insert(e.Nick);
    m_marked.intersect(present);
}

int Userliste::measure(const QString &nick) const
{
    return std::min(fontMetrics().horizontalAdvance(nick), kMaxMeasure);
}

QFont Userliste::rowFont(bool bold, bool underline, bool italic) const
{
    QFont f = font();
    f.setBold(bold);
    f.setUnderline(underline);
    f.setItalic(italic);
    return f;
}

// Needs the current font and height. The added 3 pixels also keep the divisor above zero.
// m_visibleRows counts whole rows: a height of 200 with rows of 17 gives 11.
void Userliste::computeRows()
{
    m_rowHeight = std::min(fontMetrics().height(), kMaxMeasure) + 3;
    m_visibleRows = height() / m_rowHeight;
}

// The scroll value is the position of the first row shown. With 30 nicks and 11 visible rows the
// range is 1 to 20, and at 20 the rows 20 to 30 are in view. If everything fits, the range is
// fixed at 1.
void Userliste::UpdateScroll()
{
    const int max = Listcount() - m_visibleRows;
    // Keeps valueChanged from firing while range and value are adjusted; the update() at the end
    // does the one repaint needed.
    const QSignalBlocker quiet(m_scroll);
    if (max < 1) {
        m_scroll->setRange(1, 1);
        m_scroll->setValue(1);
        m_scroll->setEnabled(false);
    } else {
        m_scroll->setEnabled(true);
        m_scroll->setRange(1, max + 1);
        m_scroll->setPageStep(std::max(m_visibleRows, 1));
    }
    update();
}

// The common end of changes to the entries: order first, then marks of users who have gone, then
// the scroll range, and last the repaint and the news to assistive tools.
void Userliste::afterChange()
{
    Sort();
    pruneMarks();
    UpdateScroll();
    update();
    AccessibleItems::itemsChanged(this);
}

int Userliste::rowAt(qreal y) const
{
    // Rounds down instead of towards zero, so a point just above the list gives the row before the
    // first visible one. The result can lie outside the used rows; callers check or clamp it.
    return m_scroll->value() + int(std::floor(y / m_rowHeight));
}

void Userliste::marksChanged(int row)
{
    update();
    AccessibleItems::selectionChanged(this, isUsedRow(row) ? row - 1 : -1);
}

void Userliste::unmarkAll()
{
    m_marked.clear();
}

// Without Ctrl the marks are cleared first, so the row always becomes marked. With Ctrl it is
// toggled, and m_markValue keeps the outcome for the drag that may follow: Ctrl on a marked row 4
// and a drag to row 7 unmarks 4 to 7.
void Userliste::SelectRow(int row, bool ctrl)
{
    if (!ctrl)
        unmarkAll();
    // A free row below the last nick takes no mark.
    if (isUsedRow(row)) {
        m_markValue = !isMarked(row);
        setMarked(row, m_markValue);
    } else {
        m_markValue = true;
    }
    m_currentRow = row;
    marksChanged(row);
}

void Userliste::markRange(int row)
{
    // The range works in both directions and is cut to the used rows: anchor 8 and row 5 give 5 to
    // 8, anchor 3 and row -2 give 1 to 3. If both ends lie below the last nick, the loop does not
    // run.
    const int from = std::max(std::min(m_anchorRow, row), 1);
    const int to = std::min(std::max(m_anchorRow, row), Listcount());
    for (int r = from; r <= to; ++r)
        setMarked(r, m_markValue);
}

void Userliste::markRow(int row, bool ctrl)
{
    // Without Ctrl the marks were just cleared, so the row is always marked.
    if (isUsedRow(row))
        setMarked(row, ctrl ? m_markValue : true);
}

// Scrolls no further than needed. With rows 5 to 15 in view, position 16 moves the top to 6,
// position 3 moves it to 3, and position 10 changes nothing.
void Userliste::scrollIntoView(int position)
{
    const int first = m_scroll->value();
    if (position >= first + m_visibleRows)
        m_scroll->setValue(std::min(position - m_visibleRows + 1, m_scroll->maximum()));
    else if (position < first)
        m_scroll->setValue(std::max(position, 1));
}

// Finds the next nick after the current row that begins with c, else wraps to the first one. With
// hits at 2, 5 and 9 and the current row 5, one key press goes to 9 and the next to 2. c must
// already be lower case.
void Userliste::typeAhead(QChar c, bool ctrl)
{
    int first = -1;
    int found = -1;
    for (int i = 1; i <= Listcount(); ++i) {
        const QString &nick = m_model->at(i - 1).Nick;
        if (nick.isEmpty() || nick.at(0).toLower() != c)
            continue;
        if (first < 0)
            first = i;
        if (i > m_currentRow) {
            found = i;
            break;
        }
    }
    if (found < 0)
        found = first;
    if (found < 0)
        return;
    if (!ctrl)
        unmarkAll();
    scrollIntoView(found);
    m_currentRow = found;
    markRow(found, ctrl);
    marksChanged(found);
}

void Userliste::autoScrollTick()
{
    const int step = m_scrollDown ? 1 : -1;
    m_scroll->setValue(std::clamp(m_scroll->value() + step, 1, m_scroll->maximum()));
    // The row that has just come to the edge: with the top at 20 and 11 visible rows, scrolling
    // down takes row 30. In a short list this can be a free row, which takes no mark.
    const int row = m_scrollDown ? m_scroll->value() + m_visibleRows - 1 : m_scroll->value();
    if (SingleSelect) {
        // A single selection moves along with the edge, while the multiple one below stretches
        // from the row where the drag began.
        unmarkAll();
        if (isUsedRow(row))
            setMarked(row, m_markValue);
    } else {
        markRange(row);
    }
    m_currentRow = row;
    marksChanged(row);
}

// Uses just the sign of delta and moves three rows, stopping at the ends: from value 3 upwards it
// goes to the minimum, from 5 to 2.
void Userliste::wheelBy(int delta)
{
    int value = m_scroll->value();
    if (delta > 0)
        value = value - kWheelStep <= 0 ? m_scroll->minimum() : value - kWheelStep;
    else
        value = value + kWheelStep >= m_scroll->maximum() ? m_scroll->maximum() : value + kWheelStep;
    m_scroll->setValue(value);
}

void Userliste::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (m_backStyle == 1)
        p.fillRect(rect(), DesignColour(m_backFarbe));
    // One more than the whole rows, so that the partly visible row at the bottom is drawn too.
    const int rows = height() / m_rowHeight + 1;
    // Leaves room on the left for the rank dot, which is drawn around x = 4.
    const int x = ShowPoints ? 10 : 5;
    int y = 1;
    for (int r = 1; r <= rows && r <= m_scroll->maximum() + m_visibleRows; ++r, y += m_rowHeight) {
        const int i = std::max(m_scroll->value() + r - 1, 1);
        // Free rows only follow the used ones.
        if (i > Listcount())
            break;
        const UserlisteEntry e = entry(i);
        // Maps the rank to a style index: rank 4 shares style 3, and a rank outside 0 to 4 is
        // drawn like rank 0.
        const int s = e.Rank == 4 ? 3 : (e.Rank >= 0 && e.Rank <= 3 ? e.Rank : 0);
        const bool op = e.Rank == 1 || e.Rank == 2 || e.Rank == 4;
        const UserlisteLook::Style &style = e.Marked ? m_look.Styles[4] : m_look.Styles[s];
        // Drawn before the text and the mute line, which would otherwise be covered.
        if (e.Marked)
            p.fillRect(QRect(0, y + 2, width(), m_rowHeight), DesignColour(m_look.MarkedBar));
        if (e.Muted) {
            const qreal lineY = y + m_rowHeight / 1.77;
            p.setPen(Qt::black);
            p.drawLine(QPointF(x, lineY), QPointF(x + e.NickWidth + 1, lineY));
        }
        p.setFont(rowFont(style.Bold, style.Underline, e.Away != 0));
        p.setPen(DesignColour(style.Colour));
        p.drawText(QRect(QPoint(x, y + 3), QPoint(x + e.NickWidth + 6, y + m_rowHeight)),
                   Qt::AlignLeft | Qt::AlignTop, e.Nick);
        // For these ranks s is 1, 2 or 3, so s + 2 and s - 1 pick shades 3 to 5 and 0 to 2. Rank 0
        // must stay out, as its second index would be -1.
        if (op && ShowPoints) {
            const int py = int(y + m_rowHeight / 1.8);
            p.fillRect(QRect(QPoint(3, py - 1), QPoint(5, py + 1)),
                       DesignColour(m_look.RankDotShades[s + 2]));
            p.fillRect(QRect(QPoint(4, py), QPoint(5, py + 1)), DesignColour(m_look.RankDotShades[s - 1]));
            p.setPen(QColor(250, 250, 250));
            p.drawPoint(4, py);
            // The ring keeps the colour of the rank even on a marked row, where the text uses the
            // style for marks.
            p.setPen(DesignColour(m_look.Styles[s].Colour));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QPoint(4, py), 2, 2);
        }
    }
}

void Userliste::resizeEvent(QResizeEvent *)
{
    const int w = m_scroll->sizeHint().width();
    m_scroll->setGeometry(width() - w, 0, w, height());
    computeRows();
    UpdateScroll();
    update();
}

void Userliste::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    ShiftDown = anyModifier(event->modifiers());
    const bool ctrl = ctrlOnly(event->modifiers());
    // The fixed end of the range that a following drag marks.
    m_anchorRow = rowAt(event->position().y());
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        SelectRow(m_anchorRow, ctrl);
        return;
    }
    // Another button on a marked row keeps the whole selection, so the menu can apply to several
    // users; on an unmarked row it selects first.
    if (!isUsedRow(m_anchorRow) || !isMarked(m_anchorRow))
        SelectRow(m_anchorRow, ctrl);
    const QString marks = GetMark();
    // Sent before the menu request, so the receiver knows the target when the menu opens. With
    // nothing marked, the empty target is still reported but no menu is asked for.
    emit popupTargetChanged(marks);
    if (!marks.isEmpty())
        emit contextMenuRequested(event->button(), event->position().toPoint());
}

// Above or below the list, and in its lowest strip, the timer takes over the scrolling and
// marking. With a height of 200, y = 197 scrolls slowly down and y = 201 fast. Elsewhere the row
// under the pointer ends the range.
void Userliste::mouseMoveEvent(QMouseEvent *event)
{
    ShiftDown = anyModifier(event->modifiers());
    if (!m_dragging || !(event->buttons() & Qt::LeftButton))
        return;
    const qreal y = event->position().y();
    const auto autoScroll = [this](bool down, int interval) {
        m_scrollDown = down;
        // Restarting on every move would hold the next tick back for as long as the pointer moves.
        if (!m_autoScroll->isActive() || m_autoScroll->interval() != interval)
            m_autoScroll->start(interval);
    };
    if (y < 0) {
        autoScroll(false, kFastScrollMs);
        return;
    }
    if (y > height()) {
        autoScroll(true, kFastScrollMs);
        return;
    }
    if (y > height() - kSlowScrollStrip) {
        autoScroll(true, kSlowScrollMs);
        return;
    }
    m_autoScroll->stop();
    const bool ctrl = ctrlOnly(event->modifiers());
    // Clearing before marking again lets the range shrink when the pointer moves back. With Ctrl
    // earlier marks stay.
    if (!ctrl)
        unmarkAll();
    const int row = rowAt(y);
    if (SingleSelect) {
        if (isUsedRow(row))
            setMarked(row, m_markValue);
    } else {
        markRange(row);
    }
    m_currentRow = row;
    marksChanged(row);
}

void Userliste::mouseReleaseEvent(QMouseEvent *event)
{
    ShiftDown = anyModifier(event->modifiers());
    m_autoScroll->stop();
    m_dragging = false;
    emit popupTargetChanged(GetMark());
}

// Qt delivers the second press as this event, so the left button activates without going through
// SelectRow() again.
void Userliste::mouseDoubleClickEvent(QMouseEvent *event)
{
    // A quick second right click still asks for the menu.
    if (event->button() != Qt::LeftButton) {
        mousePressEvent(event);
        return;
    }
    emit activated();
}

void Userliste::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = ctrlOnly(event->modifiers());
    const auto step = [this, ctrl](int delta) {
        // Without Ctrl the mark moves along with the current row; with Ctrl earlier marks stay and
        // the new row takes the value of the last click.
        if (!ctrl)
            unmarkAll();
        // The current row stays on the nicks, so the way back is as long as the way there.
        m_currentRow = Listcount() == 0 ? 0 : std::clamp(m_currentRow + delta, 1, Listcount());
        markRow(m_currentRow, ctrl);
        marksChanged(m_currentRow);
    };
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        menuFromKeyboard();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        emit activated();
        return;
    case Qt::Key_Down:
        step(1);
        return;
    case Qt::Key_Up:
        step(-1);
        return;
    default:
        break;
    }
    QChar c;
    const QString text = event->text();
    // Space never gets here, as the switch above uses it to activate.
    if (!text.isEmpty() && text.at(0).isPrint())
        c = text.at(0);
    else if ((event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) ||
             (event->key() >= Qt::Key_0 && event->key() <= Qt::Key_9))
        c = QChar(event->key()); // Ctrl+letter carries no text
    if (c.isNull()) {
        // Leaves keys without a character to the base class, so a parent can still handle them.
        QWidget::keyPressEvent(event);
        return;
    }
    typeAhead(c.toLower(), ctrl);
}

void Userliste::menuFromKeyboard()
{
    // As a right click on the row the keyboard is on: an unmarked row becomes the selection.
    if (isUsedRow(m_currentRow) && !isMarked(m_currentRow)) {
        SelectRow(m_currentRow, false);
    }
    const QString marks = GetMark();
    emit popupTargetChanged(marks);
    if (marks.isEmpty())
        return;
    // The menu opens below the row, kept inside the list when the row is out of sight.
    const int rowBottom = (m_currentRow - m_scroll->value() + 1) * m_rowHeight;
    const QPoint at(m_rowHeight, std::clamp(rowBottom, 0, std::max(height() - 1, 0)));
    emit contextMenuRequested(Qt::RightButton, at);
}

void Userliste::wheelEvent(QWheelEvent *event)
{
    event->accept();
    // One step per notch, in the direction of the notch.
    const int notches = m_wheel.notches(event->angleDelta().y());
    // wheelBy() looks at the sign alone, so two notches need two calls and move six rows.
    for (int i = 0; i < std::abs(notches); ++i)
        wheelBy(notches);
}

bool Userliste::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel over the scroll bar moves the list the same way.
    if (watched == m_scroll && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        // Swallows the event; otherwise the scroll bar would move by its own step as well.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
