// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/Channelliste.h"

#include "chat/ChatColours.h"
#include "chat/PaintText.h"
#include "core/Session.h"
#include "core/chat/DesignTables.h"
#include "core/platform/TickCount.h"
#include "platform/AccessibleItems.h"
#include "platform/VexHooker.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Column positions, column widths and the header's box and caption sizes are in twips and go
// through px() when drawn. kArrowSize, kRowOffset, kTextOffset and kTextInset are pixels already.
constexpr int kTwipsPerPixel = 15;
constexpr int kMinNameWidth = 2000;
constexpr int kColumnGap = 15;
constexpr int kCaptionInset = 100;
constexpr int kCaptionTop = 30;
constexpr int kCaptionHeight = 255;
constexpr int kBoxHeight = 270;
constexpr int kScrollWidth = 225;
constexpr int kArrowSize = 9;
constexpr int kArrowGap = 55;
constexpr int kArrowTopUp = 90;
constexpr int kArrowTopDown = 60;
constexpr int kWheelRows = 3;
// keyPressEvent maps both Return and the keypad's Enter to this character, and TypeAhead reports
// it as an activation.
constexpr int kEnter = 13;
// Rows start this many pixels lower, their texts three more.
constexpr int kRowOffset = 5;
constexpr int kTextOffset = 3;
constexpr int kTextInset = 5;
constexpr qint32 kStartBand = 0x00E0E0E0;

const QString kCaptions[3] = {QStringLiteral("Channelname"), QStringLiteral("User"), QStringLiteral("Topic")};
const QString kLoading = QStringLiteral("Daten werden vom Server geladen...");

int px(int twips)
{
    // Integer division drops the remainder: 2000 twips become 133 pixels.
    return twips / kTwipsPerPixel;
}

bool isWholeNumber(const QString &text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

// Each of red, green and blue moved by `step`, kept within 0..255.
qint32 shifted(qint32 colour, int step)
{
    // Red sits in the lowest byte, blue in the third; whatever is above them is dropped. A part of
    // 250 moved by 30 stops at 255 instead of carrying into the next part.
    const auto part = [&](int shift) { return std::clamp(((colour >> shift) & 0xFF) + step, 0, 255); };
    return part(0) | (part(8) << 8) | (part(16) << 16);
}

// Counts compare as numbers ("300" before "2000"): a whole number becomes its digit count and
// digits, so that code-unit order is number order; any other text sorts after all numbers.
QString countKey(const QString &users)
{
    // The leading '1' puts text behind the numbers, whose keys start with '0'.
    if (!isWholeNumber(users))
        return u'1' + users.toLower();
    QString digits = users;
    // Leading zeros go first, because the digit count decides the order: "007" and "7" must give
    // the same key. At least one digit stays, so "000" becomes "0".
    while (digits.size() > 1 && digits.front() == u'0')
        digits.remove(0, 1);
    // "300" gives "0" + "000003" + "300" and "2000" gives "0" + "000004" + "2000", so the digit
    // count settles the comparison before the digits are reached.
    return u'0' + QString::number(digits.size()).rightJustified(6, u'0') + digits;
}

// The middle of a range, halves to the even index (as the old sort computed it).
int middle(int l, int r)
{
    // A range of 0 to 5 gives 2.5 and so 2; 0 to 3 gives 1.5 and also 2. quickSort is not stable,
    // so changing the pivot can change how rows with equal keys are arranged.
    return int(std::nearbyint((l + r) / 2.0));
}

// Sorts keys[l..r], both ends included, and makes each swap in `order` as well, so that order[n]
// ends up as the old position of the n-th smallest key.
void quickSort(std::vector<QString> &keys, std::vector<int> &order, int l, int r)
{
    while (l < r) {
        int i = l;
        int j = r;
        const QString pivot = keys[size_t(middle(l, r))];
        do {
            while (keys[size_t(i)] < pivot)
                ++i;
            while (keys[size_t(j)] > pivot)
                --j;
            // Equal indices must pass too: the swap then does nothing, but both indices move on.
            // Without that step the outer loop would not end.
            if (i <= j) {
                std::swap(keys[size_t(i)], keys[size_t(j)]);
                std::swap(order[size_t(i)], order[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        // The smaller side recursively, the larger one in the loop: the depth stays small.
        if (j - l < r - i) {
            if (l < j)
                quickSort(keys, order, l, j);
            l = i;
        } else {
            if (i < r)
                quickSort(keys, order, i, r);
            r = j;
        }
    }
}

} // namespace

// ---- the rows ----

QString ChannelListModel::PadUsers(const QString &users)
{
    // Fills small counts up with zeros for display: "7" becomes "007" and "42" becomes "042". Text
    // that is not a whole number, and counts from 100 up, come back unchanged.
    if (!isWholeNumber(users))
        return users;
    bool ok = false;
    const qint64 n = users.toLongLong(&ok);
    // A digit string too long for qint64 fails the conversion and is also returned as it is.
    if (!ok || n > 99)
        return users;
    QString padded = n >= 10 ? QStringLiteral("0") + users : users;
    // The zero added above does not change the value, so "042" is still 42 and gets nothing more.
    if (padded.toLongLong() <= 9)
        padded.prepend(QStringLiteral("00"));
    return padded;
}

// Any index is allowed: outside the list the caller gets a shared empty item. That lets callers
// pass SelIndex - 1 even when nothing is selected. A reference to a real row lasts only until
// m_rows changes.
const ChannelListItem &ChannelListModel::row(int index) const
{
    static const ChannelListItem empty;
    return index >= 0 && index < Count() ? m_rows[size_t(index)] : empty;
}

// Searches m_all rather than the shown rows, so a channel hidden by ReSet is still found. Case is
// ignored. An unknown name gives 0, and so does a KatID that is not a number.
int ChannelListModel::GetKatID(const QString &name) const
{
    const QString wanted = name.toLower();
    for (const ChannelListItem &item : m_all) {
        if (item.Name.toLower() == wanted)
            return item.KatID.toInt();
    }
    return 0;
}

QString ChannelListModel::pSelected() const
{
    // SelIndex counts from 1, and 0 means no selection; row indices count from 0. The two differ
    // by one throughout this class.
    return SelIndex > 0 ? row(SelIndex - 1).Name : QString();
}

QString ChannelListModel::pGetItemX(int index, int field) const
{
    // row() answers a bad index with the empty item, so no range check is needed here.
    const ChannelListItem &item = row(index);
    switch (field) {
    case 0:
        return item.Name;
    case 1:
        return QString::number(item.Colour);
    case 2:
        return item.KatID;
    case 3:
        return item.Topic;
    case 4:
        return item.Url;
    case 5:
        return item.Users;
    default:
        return QString();
    }
}

// Compares with case and returns a zero-based index, or -1. With duplicate names the first row
// wins.
int ChannelListModel::GetIndex(const QString &name) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_rows[size_t(i)].Name == name)
            return i;
    }
    return -1;
}

// `prefix` must already be in lower case, since only the row's name is converted. The result
// counts from 1 so that it can be compared with SelIndex directly; no match is -1.
int ChannelListModel::GetIndexW(const QString &prefix, int length) const
{
    for (int i = 0; i < Count(); ++i) {
        if (m_rows[size_t(i)].Name.toLower().left(length) == prefix)
            return i + 1;
    }
    return -1;
}

// Changes only the fields that are not "-1" (for the colour, the number -1). It works on the shown
// row, not on its copy in m_all, and leaves the row in place until the next Sort.
bool ChannelListModel::pSetItemX(const QString &name, const QString &users, const QString &topic,
                                 const QString &url, qint64 colour, const QString &katId)
{
    const int i = GetIndex(name);
    if (i < 0)
        return false;
    static const QString unchanged = QStringLiteral("-1");
    ChannelListItem &item = m_rows[size_t(i)];
    item.Name = name;
    if (topic != unchanged)
        item.Topic = topic;
    if (url != unchanged)
        item.Url = url;
    if (katId != unchanged)
        item.KatID = katId;
    if (colour != -1)
        item.Colour = colour;
    if (users != unchanged)
        item.Users = PadUsers(users);
    return true;
}

// Replaces the whole row at a zero-based index. Unlike pSetItemX it has no "leave unchanged"
// value: "-1" would be stored as text.
bool ChannelListModel::pSetItem(int index, const QString &name, const QString &users, const QString &topic,
                                const QString &url, qint64 colour, const QString &katId)
{
    if (index < 0 || index >= Count())
        return false;
    m_rows[size_t(index)] = {name, PadUsers(users), topic, url, colour, 0, katId};
    return true;
}

// m_all, the filter and the selected name stay, so ReSet can rebuild the rows from m_all and Sort
// can find the selected channel again.
void ChannelListModel::Clear()
{
    WidestName = 0;
    m_rows.clear();
}

void ChannelListModel::append(const ChannelListItem &item)
{
    // The widest name is tracked while rows are added, in the units MeasureName returns. It only
    // grows here; Clear sets it back to 0.
    if (MeasureName)
        WidestName = std::max(WidestName, MeasureName(item.Name));
    m_rows.push_back(item);
}

// Rows are added at the end, unsorted. After a batch, Sort or GoAfterChange2 has to run to put
// them in order.
void ChannelListModel::Add(const QString &name, const QString &users, const QString &topic,
                           const QString &url, qint64 colour, const QString &katId)
{
    append({name, PadUsers(users), topic, url, colour, 0, katId});
}

// `list` names the categories to hide, separated by '#': "2#5" hides rows whose KatID is "2" or
// "5". An empty list means the last filter again, and if there never was one the rows are only
// sorted.
void ChannelListModel::ReSet(const QString &list)
{
    const QString hidden = list.isEmpty() ? m_hidden : list;
    m_hidden = hidden;
    if (!hidden.isEmpty()) {
        Clear();
        const QStringList categories = hidden.split(u'#');
        // Reading from m_all, not from the current rows, brings back channels that an earlier
        // filter had hidden.
        for (const ChannelListItem &item : m_all) {
            if (!categories.contains(item.KatID))
                append(item);
        }
    }
    Sort();
}

void ChannelListModel::GoAfterChange2()
{
    // The copy must be taken before ReSet, which may clear m_rows and refill it from m_all.
    m_all = m_rows;
    ReSet(QString());
}

bool ChannelListModel::RemoveItemByName(const QString &name)
{
    // An unknown name gives index -1, which RemoveItem refuses.
    return RemoveItem(GetIndex(name));
}

bool ChannelListModel::RemoveItem(int index)
{
    if (index < 0 || index >= Count())
        return false;
    m_rows.erase(m_rows.begin() + index);
    // The selection stays on its channel; it goes with its row.
    if (SelIndex - 1 == index) {
        SelIndex = 0;
        SelectedName.clear();
    } else if (SelIndex - 1 > index) {
        // With SelIndex 5, removing index 2 moves the selected channel up one place, so SelIndex
        // becomes 4.
        --SelIndex;
    }
    return true;
}

bool ChannelListModel::isChanReg(const QString &name) const
{
    const int i = GetIndex(name);
    // Colour 0 doubles as the mark of a registered channel; ChannelListRows sets it. A name that
    // is not in the shown rows counts as not registered.
    return i >= 0 && m_rows[size_t(i)].Colour == 0;
}

// Keys 1, 2 and 3 sort by name, users and topic; any other value leaves the order alone. The rows
// are sorted at once.
void ChannelListModel::setSortKey(int key)
{
    m_sortKey = key;
    Sort();
}

// 0 sorts ascending, anything else descending.
void ChannelListModel::setSortOrder(int order)
{
    m_sortOrder = order;
    Sort();
}

void ChannelListModel::ReSort()
{
    std::reverse(m_rows.begin(), m_rows.end());
}

QString ChannelListModel::sortKeyOf(const ChannelListItem &item) const
{
    switch (m_sortKey) {
    case 1:
        return item.Name.toLower();
    case 2:
        return countKey(item.Users);
    case 3:
        return item.Topic.toLower();
    default:
        return QString();
    }
}

// Sorts a list of prepared keys and not the rows themselves, so each key is built once and each
// row is moved once, at the end.
void ChannelListModel::Sort()
{
    if (m_rows.empty())
        return;
    // Without a sort column the rows keep the server's order.
    if (m_sortKey >= 1 && m_sortKey <= 3) {
        std::vector<QString> keys;
        std::vector<int> order;
        keys.reserve(m_rows.size());
        order.reserve(m_rows.size());
        for (int i = 0; i < Count(); ++i) {
            keys.push_back(sortKeyOf(m_rows[size_t(i)]));
            order.push_back(i);
        }
        quickSort(keys, order, 0, LastIndex());
        std::vector<ChannelListItem> sorted;
        sorted.reserve(m_rows.size());
        // `order` holds every row index exactly once, so no row is read again after it has been
        // moved from.
        for (int i : order)
            sorted.push_back(std::move(m_rows[size_t(i)]));
        m_rows = std::move(sorted);
        // Descending is the ascending result turned round, which also reverses rows with equal
        // keys.
        if (m_sortOrder != 0)
            ReSort();
    }
    // Positions have changed, so the selection is found again by name. If the name is gone,
    // GetIndex gives -1 and SelIndex becomes 0, no selection.
    SelIndex = GetIndex(SelectedName) + 1;
}

void ChannelListModel::HeaderClick(int key)
{
    // With no header key remembered, the current sort column stands in for it, so a click on the
    // column already sorted reverses it straight away.
    if (m_lastHeaderKey == 0)
        m_lastHeaderKey = m_sortKey;
    m_sortKey = key;
    // Only a second click on the same column turns the direction; a new column takes over the
    // present one. The test must come before m_lastHeaderKey is overwritten.
    if (m_lastHeaderKey == key)
        m_sortOrder = m_sortOrder == 0 ? 1 : 0;
    m_lastHeaderKey = m_sortKey;
    Sort();
}

// Brings SelIndex into 1..Count. The lower bound comes first, so that in an empty list the 1 is
// then cut down to 0, no selection.
void ChannelListModel::limitSelection()
{
    SelIndex = std::max(SelIndex, 1);
    if (SelIndex > LastIndex() + 1)
        SelIndex = LastIndex() + 1;
}

// A delta of 0 still applies the limits, so it turns "no selection" into the first row.
// SelectedName is kept in step because Sort relies on it.
void ChannelListModel::MoveSelection(int delta)
{
    SelIndex += delta;
    limitSelection();
    SelectedName = row(SelIndex - 1).Name;
}

// Collects typed characters into a prefix and selects the first row that starts with it. `now` is
// in seconds; a pause of one second or more since the stored key time starts a new prefix.
ChannelListModel::TypeAheadResult ChannelListModel::TypeAhead(QChar key, double now)
{
    TypeAheadResult result;
    if (now - m_lastKeyTime >= 1.0)
        m_prefix = key;
    else
        m_prefix += key;
    m_prefix = m_prefix.toLower();
    const int p = GetIndexW(m_prefix, int(m_prefix.size()));
    // A hit on the row already selected does not count as a new selection, so the caller announces
    // nothing.
    if (p != SelIndex && p >= 0 && p <= LastIndex() + 1) {
        SelIndex = p;
        SelectedName = row(SelIndex - 1).Name;
        result.selected = true;
    }
    // The stored time is rounded to whole seconds, so the real pause allowed varies: a key at 10.4
    // is stored as 10 and one at 11.0 starts afresh, while a key at 10.6 is stored as 11 and the
    // prefix lives until 12.0.
    m_lastKeyTime = std::nearbyint(now);
    result.activated = key == QChar(kEnter);
    return result;
}

void ChannelListModel::SelectByMouse(int selIndex)
{
    SelIndex = selIndex;
    limitSelection();
    SelectedName = row(SelIndex - 1).Name;
}

// Reads the answer in groups of five fields: name, registered, users, topic, URL. An incomplete
// group at the end is dropped, so eleven fields give two rows. Users is taken as sent, without the
// padding that Add applies.
std::vector<ChannelListItem> ChannelListRows(const QString &answer)
{
    std::vector<ChannelListItem> rows;
    if (answer.isEmpty())
        return rows;
    const QStringList f = answer.split(u'#');
    for (qsizetype i = 0; i + 4 < f.size(); i += 5) {
        // Only a non-zero number marks a registered channel: anything else may be removed when empty.
        bool number = false;
        const double registered = f[i + 1].trimmed().toDouble(&number);
        const qint64 colour = number && std::isfinite(registered) && registered != 0 ? 0 : 3;
        rows.push_back({f[i], f[i + 2], f[i + 3], f[i + 4], colour, 0, QStringLiteral("1")});
    }
    return rows;
}

// ---- the control ----

ChannellisteLook ChannellisteLook::from(const DesignTables &design)
{
    // The preset font name and size survive when the design has an empty name or a size not above
    // 0; the colours are taken over in any case.
    ChannellisteLook look;
    const ViewLayoutRecord &view = design.ViewLayout[0];
    if (!view.FontName.isEmpty())
        look.FontName = view.FontName;
    if (view.FontSize > 0)
        look.FontSize = view.FontSize;
    look.Background = view.BackColor;
    look.Marked = design.ViewLayout[kMarkedRowView].BackColor;
    for (size_t i = 0; i < look.Styles.size(); ++i)
        look.Styles[i] = design.TextStyle[i].Colour;
    return look;
}

namespace {

// The shown rows as list items named by their channel; the other two columns are said under
// their captions.
class ChannellisteAccessible : public AccessibleItems
{
public:
    explicit ChannellisteAccessible(Channelliste *list)
        : AccessibleItems(list, QAccessible::List, QAccessible::ListItem)
    {
    }

    // Nothing is cached here: every answer comes from the model at that moment. The control must
    // therefore call itemsChanged or selectionChanged when rows or selection change.
    int itemCount() const override { return list()->model().Count(); }
    QString itemName(int item) const override { return list()->model().row(item).Name; }

    QRect itemRect(int item) const override { return list()->rowRect(item); }

    QString itemDescription(int item) const override
    {
        const ChannelListItem &row = list()->model().row(item);
        // All four values go into one arg() call, so a "%1" inside a topic is not taken for a
        // placeholder.
        return QStringLiteral("%1: %2, %3: %4").arg(kCaptions[1], row.Users, kCaptions[2], row.Topic);
    }

    QAccessible::State itemState(int item) const override
    {
        QAccessible::State s;
        s.selectable = true;
        s.selected = item == currentItem();
        return s;
    }

    // Items count from 0, so a SelIndex of 0 becomes -1, no current item.
    int currentItem() const override { return list()->model().SelIndex - 1; }

private:
    // The cast holds because the constructor accepts nothing but a Channelliste.
    const Channelliste *list() const { return static_cast<const Channelliste *>(widget()); }
};

void installAccessible()
{
    AccessibleItems::install<Channelliste, ChannellisteAccessible>();
}

} // namespace

// Qt runs this while the application object is being constructed, which is before any widget can
// exist.
Q_COREAPP_STARTUP_FUNCTION(installAccessible)

Channelliste::Channelliste(QWidget *parent, Session *session) : QWidget(parent), m_session(session)
{
    setObjectName(QStringLiteral("Channelliste"));
    setAccessibleName(QStringLiteral("Channelliste"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background with this attribute, so paintEvent has to fill the whole
    // widget itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(QFont(QStringLiteral("Arial"), 9));
    // Returns pixels in the control's current font, with 15 pixels of room added. Callers turn
    // them into twips before SetCWidth.
    m_model.MeasureName = [this](const QString &name) { return fontMetrics().horizontalAdvance(name) + 15; };

    m_scroll = new QScrollBar(Qt::Vertical, this);
    m_scroll->setObjectName(QStringLiteral("Scroll"));
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setRange(0, 0);
    // Wheel events over the bar go to eventFilter first.
    m_scroll->installEventFilter(this);
    // The bar's value is the index of the first row shown, so a new value needs nothing but a
    // repaint.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] { PaintRows(); });

    m_band = kStartBand;
    m_hook = new VexHooker;
    m_hook->Start();
    m_model.setSortKey(1);
    m_model.setSortOrder(1);
    Clear();
    layoutControl();
}

Channelliste::~Channelliste()
{
    // The hook was created without a parent, so nothing else here would delete it.
    delete m_hook;
}

void Channelliste::pSetItemX(const QString &name, const QString &users, const QString &topic,
                             const QString &url, qint64 colour, const QString &katId)
{
    m_model.pSetItemX(name, users, topic, url, colour, katId);
    PaintRows();
    AccessibleItems::itemsChanged(this);
}

void Channelliste::Clear()
{
    m_model.Clear();
    m_loadingNotice = false;
    update();
    AccessibleItems::itemsChanged(this);
}

void Channelliste::PrintChannel()
{
    // The notice is drawn only while the list is empty, and Clear takes it back.
    m_loadingNotice = true;
    update();
}

void Channelliste::Add(const QString &name, const QString &users, const QString &topic, const QString &url,
                       qint64 colour, const QString &katId)
{
    // No sorting, repaint or accessibility notice per row; GoAfterChange or GoAfterChange2 does
    // all that once after the batch.
    m_model.Add(name, users, topic, url, colour, katId);
}

void Channelliste::ReSet(const QString &list)
{
    // The model has sorted already.
    m_model.ReSet(list);
    // WidestName is in pixels and SetCWidth wants twips. SetCWidth also lays out the control
    // again, which renews the scroll range and repaints.
    SetCWidth(m_model.WidestName * kTwipsPerPixel);
    AccessibleItems::itemsChanged(this);
}

// Sorts the shown rows without storing them in m_all; GoAfterChange2 is the one that makes them
// the new base for filtering.
void Channelliste::GoAfterChange()
{
    m_model.Sort();
    SetCWidth(m_model.WidestName * kTwipsPerPixel);
    AccessibleItems::itemsChanged(this);
}

void Channelliste::GoAfterChange2()
{
    m_model.GoAfterChange2();
    SetCWidth(m_model.WidestName * kTwipsPerPixel);
    AccessibleItems::itemsChanged(this);
}

void Channelliste::RemoveItemByName(const QString &name)
{
    if (!m_model.RemoveItemByName(name))
        return;
    RelayoutRows();
    AccessibleItems::itemsChanged(this);
}

void Channelliste::REFRESHit()
{
    m_look = ChannellisteLook::from(m_session ? m_session->tables().Design : StandardDesign());
    setFont(QFont(m_look.FontName, m_look.FontSize));
    m_background = m_look.Background;
    // Must follow the two assignments above, since the band comes from m_background and the
    // selection colours from m_look.
    DeriveColours();
    // WidestName was measured in the earlier font, so the names are measured again in the new one.
    if (m_model.LastIndex() >= 1) {
        int widest = 0;
        for (const ChannelListItem &item : m_model.VisibleItems())
            widest = std::max(widest, m_model.MeasureName(item.Name));
        SetCWidth(widest * kTwipsPerPixel);
    }
    // SetCWidth, which would do this too, is not reached for a shorter list. The row height comes
    // first because countVisibleRows divides by it.
    MeasureRowHeight();
    countVisibleRows();
    RelayoutRows();
    sMode();
}

void Channelliste::endt()
{
    m_hook->Stop();
}

void Channelliste::sMode()
{
    const int key = m_model.cSortKey();
    // The right edge of the sorted column in twips. An edge at 2000 puts the arrow at (2000 - 135
    // - 55) / 15 = 120 pixels. Without a sort column the edge is 0 and the arrow lands at -12,
    // outside the widget.
    const int x = key >= 1 && key <= 3 ? m_shapeLeft[key - 1] + m_shapeWidth[key - 1] : 0;
    m_arrowUp = m_model.cSortOrder() == 1;
    m_arrowLeft = px(x - kArrowSize * kTwipsPerPixel - kArrowGap);
    update();
}

void Channelliste::SetCWidth(int twips)
{
    m_shapeWidth[0] = std::max(twips, kMinNameWidth);
    layoutControl();
}

void Channelliste::setCBackColor(qint32 colour)
{
    // The band is lighter than the background here, while DeriveColours makes it darker; REFRESHit
    // replaces both colours from the design.
    m_band = shifted(colour, 10);
    m_background = colour;
    update();
}

void Channelliste::setCFont(const QString &name)
{
    QFont f = font();
    f.setFamily(name);
    setFont(f);
}

void Channelliste::setCSortKey(int key)
{
    m_model.setSortKey(key);
    sMode();
}

void Channelliste::setCSortOrder(int order)
{
    m_model.setSortOrder(order);
    sMode();
}

// `key` must be 1, 2 or 3, as it is not checked. The result is in twips.
int Channelliste::columnLeft(int key) const
{
    return m_shapeLeft[key - 1];
}

int Channelliste::columnWidth(int key) const
{
    return m_shapeWidth[key - 1];
}

void Channelliste::layoutControl()
{
    const int w = px(kScrollWidth);
    if (width() - w > 0)
        m_scroll->setGeometry(width() - w, kHeaderHeight, w, std::max(height() - kHeaderHeight, 0));
    // Each column starts where the one before it ends plus the gap: a name column of 2000 puts the
    // user column at 2015.
    m_shapeLeft[1] = m_shapeWidth[0] + kColumnGap;
    m_shapeLeft[2] = m_shapeLeft[1] + m_shapeWidth[1] + kColumnGap;
    for (int i = 0; i < 3; ++i)
        m_labelWidth[i] = m_shapeWidth[i];
    // The topic column takes what is left. At 600 pixels (9000 twips) and a left edge of 3000 it
    // gets 5985. When nothing is left it keeps its last width.
    const int topicWidth = width() * kTwipsPerPixel - m_shapeLeft[2] - kColumnGap;
    if (topicWidth > 0)
        m_shapeWidth[2] = topicWidth;
    // The order matters: the row height gives the number of visible rows, which gives the scroll
    // range.
    MeasureRowHeight();
    countVisibleRows();
    RelayoutRows();
    sMode();
}

void Channelliste::countVisibleRows()
{
    // Rounds to the nearest count, so a row that is more than half visible is included: 215 pixels
    // at 20 per row give 11. wholeRows counts only complete rows.
    m_visibleRows = int(std::nearbyint(double(height() - kHeaderHeight) / m_rowHeight));
}

void Channelliste::MeasureRowHeight()
{
    m_rowHeight =
        std::max(fontMetrics().boundingRect(QStringLiteral("I")).height(), fontMetrics().height()) + 3;
}

void Channelliste::UpdateScrollRange()
{
    const int last = m_model.LastIndex();
    // Lowering the maximum can move the value and emit valueChanged; RelayoutRows repaints
    // afterwards anyway.
    const QSignalBlocker quiet(m_scroll);
    // With last index 29 and 10 visible rows the maximum is 21, so at the end rows 21 to 29 show,
    // nine of them. If everything fits the maximum is 0.
    m_scroll->setMaximum(last >= m_visibleRows ? last - m_visibleRows + 2 : 0);
    m_scroll->setPageStep(std::max(m_visibleRows, 1));
}

void Channelliste::RelayoutRows()
{
    UpdateScrollRange();
    PaintRows();
}

void Channelliste::PaintRows()
{
    update();
}

void Channelliste::DeriveColours()
{
    m_band = shifted(m_background, -8);
    const qint32 fill = shifted(m_look.Marked, 30);
    m_selFill = fill;
    const int r = fill & 0xFF;
    const int g = (fill >> 8) & 0xFF;
    const int b = (fill >> 16) & 0xFF;
    // Only a fill of medium brightness gets darkened text. A marked colour of 160 in each part is
    // filled with 190 and qualifies; white text then becomes 65, 155, 155.
    const bool midLight = r < 240 && g < 240 && b < 240 && r > 100 && g > 100 && b > 120;
    const qint32 text = m_look.Styles[4];
    // A negative text colour is passed on whole, since taking it apart into red, green and blue
    // would change its meaning.
    if (!midLight || text < 0) {
        m_selText = text;
        return;
    }
    const auto part = [&](int shift, int step) { return std::max(((text >> shift) & 0xFF) - step, 0); };
    m_selText = part(0, 190) | (part(8, 100) << 8) | (part(16, 100) << 16);
}

// At height 305 and row height 20 this is 300 / 20 - 1 = 14, and screen row 13 does end at 305.
// The minimum of 1 keeps paging and scrolling going in a very low control.
int Channelliste::wholeRows() const
{
    // Screen row r ends at (r + 2) x RowHeight + 5.
    return std::max((height() - kRowOffset) / m_rowHeight - 1, 1);
}

void Channelliste::ScrollToSelection()
{
    // The selected row comes wholly into sight, moving the view as little as it takes.
    const int index = m_model.SelIndex - 1;
    if (index < 0)
        return;
    const int first = m_scroll->value();
    // With 14 whole rows and the view at 0, selecting index 14 scrolls to 1, which makes it the
    // last complete row.
    if (index < first)
        m_scroll->setValue(index);
    else if (index > first + wholeRows() - 1)
        m_scroll->setValue(std::min(index - wholeRows() + 1, m_scroll->maximum()));
}

void Channelliste::raiseSelected()
{
    const ChannelListItem &item = m_model.row(m_model.SelIndex - 1);
    emit ChannelSelected(item.Name, item.Topic, item.Url, item.KatID, true);
}

void Channelliste::SelectAtY(int y, bool fetch)
{
    // Screen row r begins at (r + 1) x row height + 5, so the division yields r + 1 and the sum
    // already counts from 1 like SelIndex. At row height 20, y 47 and scroll value 3 it is 2 + 3 =
    // 5, the row with index 4.
    const int index = int(std::floor(double(y - kRowOffset) / m_rowHeight)) + m_scroll->value();
    m_model.SelectByMouse(index);
    // Dragging within one row sends many events; repaint and accessibility notice happen only when
    // the row changes. ChannelSelected below is still emitted each time, with the caller's
    // `fetch`.
    if (m_model.SelIndex != m_lastMouse) {
        m_lastMouse = m_model.SelIndex;
        PaintRows();
        AccessibleItems::selectionChanged(this, m_model.SelIndex - 1);
    }
    const ChannelListItem &item = m_model.row(m_model.SelIndex - 1);
    emit ChannelSelected(item.Name, item.Topic, item.Url, item.KatID, fetch);
}

QColor Channelliste::rowColour(qint64 colour) const
{
    // Values 0 to 5 pick a text style from the design; anything else is handed on as a colour
    // itself.
    if (colour >= 0 && colour < 6)
        return DesignColour(m_look.Styles[size_t(colour)]);
    return DesignColour(colour);
}

void Channelliste::paintHeader(QPainter &p)
{
    p.fillRect(QRect(0, 0, width(), kHeaderHeight), palette().button());
    QFont captionFont(QStringLiteral("Arial"), 9);
    captionFont.setBold(true);
    p.setFont(captionFont);
    for (int i = 0; i < 3; ++i) {
        // A drawn outline is one pixel wider and higher than its rectangle, hence the -1.
        const QRect box(px(m_shapeLeft[i]), 0, px(m_shapeWidth[i]) - 1, px(kBoxHeight) - 1);
        p.setPen(palette().color(QPalette::Mid));
        p.setBrush(Qt::NoBrush);
        p.drawRect(box);
        const QRect caption(px(m_shapeLeft[i] + kCaptionInset), px(kCaptionTop), px(m_labelWidth[i]),
                            px(kCaptionHeight));
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, kCaptions[i]);
    }
    // The sort arrow: up while the order is descending.
    const int top = px(m_arrowUp ? kArrowTopUp : kArrowTopDown);
    const int l = m_arrowLeft;
    QPolygon arrow;
    if (m_arrowUp)
        arrow << QPoint(l, top + kArrowSize - 1) << QPoint(l + kArrowSize - 1, top + kArrowSize - 1)
              << QPoint(l + kArrowSize / 2, top + 1);
    else
        arrow << QPoint(l, top + 1) << QPoint(l + kArrowSize - 1, top + 1)
              << QPoint(l + kArrowSize / 2, top + kArrowSize - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(palette().color(QPalette::ButtonText));
    p.drawPolygon(arrow);
}

void Channelliste::paintBody(QPainter &p)
{
    // Takes in one row more than m_visibleRows, so that the bottom is filled by a partly visible
    // row; the clip set in paintEvent cuts it off.
    const int last = std::min(m_scroll->value() + m_visibleRows, m_model.LastIndex());
    const int first = m_scroll->value();
    p.fillRect(QRect(QPoint(px(m_shapeLeft[1]), kHeaderHeight),
                     QPoint(px(m_shapeLeft[1] + m_shapeWidth[1]), height())),
               DesignColour(m_band));
    const int sel = m_model.SelIndex;
    // The selection's screen row counted from 1. Below 1 it has scrolled out above, and nothing is
    // marked.
    const int k = sel - first;
    if (sel <= m_model.LastIndex() + 1 && k >= 1) {
        const int top = k * m_rowHeight + kRowOffset;
        // Painted after the user column's band and before the texts, so the mark covers the band
        // and stays behind the writing.
        p.fillRect(QRect(0, top, width(), m_rowHeight), DesignColour(m_selFill));
        p.setPen(DesignColour(m_look.Marked));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRect(0, top, width() - m_scroll->width() - 1, m_rowHeight - 1));
    }
    const QFontMetrics fm(font());
    p.setFont(font());
    for (int i = first; i <= last; ++i) {
        const int r = i - first;
        const ChannelListItem &item = m_model.row(i);
        p.setPen(r + 1 == k ? DesignColour(m_selText) : rowColour(item.Colour));
        // drawText takes the baseline, not the top, so the font's ascent is added.
        const int y = (r + 1) * m_rowHeight + kRowOffset + kTextOffset + fm.ascent();
        p.drawText(px(m_shapeLeft[0]) + kTextInset, y, item.Name);
        p.drawText(px(m_shapeLeft[1]) + kTextInset, y, item.Users);
        p.drawText(px(m_shapeLeft[2]) + kTextInset, y, item.Topic);
    }
}

void Channelliste::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), DesignColour(m_background));
    // An empty list draws nothing below the header, not even the band.
    if (m_model.Count() > 0) {
        p.save();
        // Keeps the rows out of the header; restore() lifts the clip again before paintHeader
        // draws.
        p.setClipRect(QRect(0, kHeaderHeight, width(), height() - kHeaderHeight));
        paintBody(p);
        p.restore();
    } else if (m_loadingNotice) {
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.setPen(rowColour(0));
        QRect r(kTextInset, kHeaderHeight + kTextInset, width() - kTextInset, m_rowHeight);
        PaintText(p, kLoading, r, 0);
    }
    paintHeader(p);
}

void Channelliste::resizeEvent(QResizeEvent *)
{
    layoutControl();
}

int Channelliste::headerKeyAt(const QPoint &pos) const
{
    if (pos.y() >= kHeaderHeight)
        return 0;
    for (int i = 0; i < 3; ++i) {
        const int left = px(m_shapeLeft[i] + kCaptionInset);
        // The clickable area is the caption's own rectangle, so it starts inset from the column's
        // left edge. Header space outside the captions gives 0.
        if (pos.x() >= left && pos.x() < left + px(m_labelWidth[i]))
            return i + 1;
    }
    return 0;
}

void Channelliste::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    if (pos.y() < kHeaderHeight) {
        if (const int key = headerKeyAt(pos); key > 0 && event->button() == Qt::LeftButton) {
            m_model.HeaderClick(key);
            // Sent after the model has sorted, so a receiver already finds the new key and order
            // there.
            emit SortChanged(key);
            sMode();
            PaintRows();
            AccessibleItems::itemsChanged(this);
        }
        return;
    }
    // Goes out before the selection changes; ChannelSelected follows from SelectAtY.
    emit rowPressed();
    SelectAtY(pos.y(), true);
}

void Channelliste::mouseMoveEvent(QMouseEvent *event)
{
    // Applies only while the left button alone is held. `fetch` is false during the drag, and the
    // release sends the final row with true.
    if (event->buttons() == Qt::LeftButton && event->position().y() >= kHeaderHeight)
        SelectAtY(int(event->position().y()), false);
}

void Channelliste::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (pos.y() < kHeaderHeight)
        return;
    // Selecting first makes the row under the pointer the current one before the menu is
    // requested.
    SelectAtY(pos.y(), true);
    if (event->button() == Qt::RightButton)
        emit popupRequested(event->globalPosition().toPoint());
}

void Channelliste::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->position().y() < kHeaderHeight) {
        // Qt delivers the second of two quick clicks as a double click, so it is treated as a
        // press; otherwise every other fast click on a caption would be lost.
        mousePressEvent(event);
        return;
    }
    emit ChannelActivated(m_model.pSelected());
}

int Channelliste::keyStep(int key) const
{
    // One row less than fits, so that a row of the previous page stays in sight.
    const int page = std::max(wholeRows() - 1, 1);
    // Deliberately too far: limitSelection cuts it back. With 30 rows, Home from row 12 gives 12 -
    // 31 = -19 and ends at 1.
    const int all = m_model.Count() + 1;
    switch (key) {
    case Qt::Key_Up:
        return -1;
    case Qt::Key_Down:
        return 1;
    case Qt::Key_PageUp:
        return -page;
    case Qt::Key_PageDown:
        return page;
    case Qt::Key_Home:
        return -all;
    case Qt::Key_End:
        return all;
    default:
        return 0;
    }
}

QRect Channelliste::rowRect(int item) const
{
    // The same top as paintBody uses. An item scrolled out of sight gets a rectangle outside the
    // list area.
    const int top = (item - m_scroll->value() + 1) * m_rowHeight + kRowOffset;
    const int right = m_scroll->isVisible() ? m_scroll->x() : width();
    return QRect(0, top, right, m_rowHeight);
}

void Channelliste::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Menu ||
        (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        // The menu opens below the selected row, kept inside the list when the row is out of sight.
        if (m_model.SelIndex < 1 || m_model.SelIndex > m_model.Count())
            return;
        const QRect row = rowRect(m_model.SelIndex - 1);
        const QPoint at(row.left() + m_rowHeight,
                        std::clamp(row.bottom(), kHeaderHeight, std::max(height() - 1, kHeaderHeight)));
        emit popupRequested(mapToGlobal(at));
        return;
    }
    const int delta = keyStep(event->key());
    // Runs for every key that gets here. For a letter delta is 0, which only applies the limits,
    // so typing with nothing selected first picks row one.
    m_model.MoveSelection(delta);
    if (delta != 0) {
        ScrollToSelection();
        AccessibleItems::selectionChanged(this, m_model.SelIndex - 1);
    }
    PaintRows();
    if (m_model.SelIndex <= m_model.LastIndex() + 1)
        raiseSelected();
    QChar key;
    // Enter's own text is not printable and would be dropped by the next test, so it is mapped by
    // hand.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        key = QChar(kEnter);
    else if (!event->text().isEmpty() && event->text().at(0).isPrint())
        key = event->text().at(0);
    if (key.isNull())
        return;
    // TypeAhead reckons in seconds, hence the division.
    const ChannelListModel::TypeAheadResult r = m_model.TypeAhead(key, TickCount::now() / 1000.0);
    if (r.selected) {
        raiseSelected();
        PaintRows();
        AccessibleItems::selectionChanged(this, m_model.SelIndex - 1);
    }
    // Brings a row found by typing into view; the earlier call covers only the movement keys.
    ScrollToSelection();
    if (r.activated)
        emit ChannelActivated(m_model.pSelected());
}

void Channelliste::wheelEvent(QWheelEvent *event)
{
    // An event left unaccepted would go on to the parent widget.
    event->accept();
    const int notches = m_hook->notches(event->angleDelta().y());
    for (int i = 0; i < std::abs(notches); ++i) {
        const int value = m_scroll->value();
        // Each notch moves three rows, upwards when positive, and stops at the ends: from value 2
        // one notch up goes to the minimum.
        if (notches > 0)
            m_scroll->setValue(value - kWheelRows <= 0 ? m_scroll->minimum() : value - kWheelRows);
        else
            m_scroll->setValue(value + kWheelRows >= m_scroll->maximum() ? m_scroll->maximum()
                                                                         : value + kWheelRows);
    }
}

bool Channelliste::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel over the scroll bar moves the list the same way.
    if (watched == m_scroll && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent *>(event));
        // Returning true keeps the bar from handling the wheel as well, which would scroll twice.
        // wheelEvent uses only the angle, so positions relative to the bar do no harm.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
