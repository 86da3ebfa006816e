// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QScrollBar;
class Session;
struct DesignTables;
class VexHooker;

// One row of the channel list.
struct ChannelListItem
{
    QString Name;
    // Zero-padded to three digits when it reads as a number.
    QString Users;
    QString Topic;
    QString Url;
    // 0..5 the colour of that text style (0 also marks a registered channel), 6 and up &H00BBGGRR.
    qint64 Colour = 0;
    qint32 Spare = 0;
    QString KatID;
};

// The rows of the channel list without any drawing: the loaded list, the shown (filtered and
// sorted) rows, the sort and the selection. Positions named "SelIndex" count from 1.
class ChannelListModel
{
public:
    // Width of a name in pixels, for the name column; unset counts 0.
    std::function<int(const QString &)> MeasureName;

    // "7" becomes "007", "42" "042"; a count that is no number is kept as it stands.
    static QString PadUsers(const QString &users);

    int GetKatID(const QString &name) const;
    QString pSelected() const;
    // Field 0 Name, 1 Colour, 2 KatID, 3 Topic, 4 Url, 5 Users; outside the rows an empty row,
    // an unknown field "".
    QString pGetItemX(int index, int field) const;
    // 0-based position of the shown row with exactly this name; -1 when none.
    int GetIndex(const QString &name) const;
    // 1-based position of the first shown row whose lower-cased name starts with the prefix.
    int GetIndexW(const QString &prefix, int length) const;
    // Updates the shown row of that name; "-1" (and colour -1) leave a field as it is. False
    // when there is no such row.
    bool pSetItemX(const QString &name, const QString &users, const QString &topic, const QString &url,
                   qint64 colour, const QString &katId);
    bool pSetItem(int index, const QString &name, const QString &users, const QString &topic,
                  const QString &url, qint64 colour, const QString &katId);
    // Empties the shown rows; the loaded list, the selection and the filter stay.
    void Clear();
    void Add(const QString &name, const QString &users, const QString &topic, const QString &url,
             qint64 colour, const QString &katId);
    // Shows the loaded rows except the categories of the "#"-list; "" re-applies the last list.
    void ReSet(const QString &list);
    // End of a load: the shown rows become the loaded list, the filter is applied again.
    void GoAfterChange2();
    bool RemoveItemByName(const QString &name);
    bool RemoveItem(int index);
    int Count() const { return int(m_rows.size()); }
    bool isChanReg(const QString &name) const;
    int cSortKey() const { return m_sortKey; }
    int cSortOrder() const { return m_sortOrder; }
    void setSortKey(int key);
    void setSortOrder(int order);
    void ReSort();
    // Sorts by the key column (1 name, 2 users, 3 topic; any other key keeps the order), then
    // selects the selected channel again; user counts sort as numbers.
    void Sort();
    // A click on a column caption: another column keeps the order, the same one reverses it.
    void HeaderClick(int key);
    // The selection moved by `delta` rows and kept inside the rows; a sort keeps it on its channel.
    void MoveSelection(int delta);
    struct TypeAheadResult
    {
        bool selected = false;  // the selection moved to a new row
        bool activated = false; // Enter: the selected channel is to be joined
    };
    // `now` in seconds on a monotonic clock; a key less than a second after the previous one
    // (rounded to a whole second) continues the prefix.
    TypeAheadResult TypeAhead(QChar key, double now);
    // Selection by the mouse; like every selection it follows its channel through later sorts.
    void SelectByMouse(int selIndex);

    int LastIndex() const { return Count() - 1; }
    // The row at a 0-based index; an empty row outside the list.
    const ChannelListItem &row(int index) const;
    const std::vector<ChannelListItem> &VisibleItems() const { return m_rows; }
    const std::vector<ChannelListItem> &AllItems() const { return m_all; }
    const QString &HiddenCategories() const { return m_hidden; }
    const QString &TypedPrefix() const { return m_prefix; }

    int SelIndex = 0;
    QString SelectedName;
    int WidestName = 0;

private:
    void limitSelection();
    void append(const ChannelListItem &item);
    QString sortKeyOf(const ChannelListItem &item) const;

    std::vector<ChannelListItem> m_rows;
    std::vector<ChannelListItem> m_all;
    int m_sortKey = 1;
    int m_sortOrder = 1;
    QString m_hidden;
    int m_lastHeaderKey = 0;
    QString m_prefix;
    double m_lastKeyTime = -10;
};

// The complete rows of a channel-list answer (name, registration, users, topic, page per
// channel); an incomplete last group is left out. A registration field that is a non-zero number
// gives colour 0, a registered channel; 0 or anything that is no number gives colour 3.
std::vector<ChannelListItem> ChannelListRows(const QString &answer);

// What the list takes from the current design.
struct ChannellisteLook
{
    QString FontName = QStringLiteral("Arial");
    int FontSize = 9;
    qint32 Background = 0x00FFFFFF;
    // The marked row of the nick lists; the selected row is a lighter shade of it.
    qint32 Marked = 0x00C08040;
    // Text styles 0..5 (row colours below 6; style 4 is the selected row's text).
    std::array<qint32, 6> Styles{0, 0, 0, 0x00808080, 0x00FFFFFF, 0};

    // From a design's tables.
    static ChannellisteLook from(const DesignTables &design);
};

// The channel list control: a header with the three column captions and the sort arrow, the
// owner-drawn rows with the users band and the selection, a scroll bar and the wheel.
class Channelliste : public QWidget
{
    Q_OBJECT

public:
    // `session` gives the design the list is drawn in; without one it is the standard design.
    explicit Channelliste(QWidget *parent = nullptr, Session *session = nullptr);
    ~Channelliste() override;

    ChannelListModel &model() { return m_model; }
    const ChannelListModel &model() const { return m_model; }

    QString pSelected() const { return m_model.pSelected(); }
    bool isChanReg(const QString &name) const { return m_model.isChanReg(name); }
    void pSetItemX(const QString &name, const QString &users, const QString &topic, const QString &url,
                   qint64 colour, const QString &katId);
    void Clear();
    // The notice shown while the list is on its way.
    void PrintChannel();
    void Add(const QString &name, const QString &users, const QString &topic, const QString &url,
             qint64 colour, const QString &katId);
    void ReSet(const QString &list);
    void GoAfterChange();
    void GoAfterChange2();
    void RemoveItemByName(const QString &name);
    void REFRESHit();
    // Stops the wheel; the window calls it when it closes.
    void endt();
    void sMode();
    // Width of the name column in twips (at least 2000).
    void SetCWidth(int twips);
    qint32 cBackColor() const { return m_background; }
    void setCBackColor(qint32 colour);
    QString cFont() const { return font().family(); }
    void setCFont(const QString &name);
    int cSortKey() const { return m_model.cSortKey(); }
    int cSortOrder() const { return m_model.cSortOrder(); }
    void setCSortKey(int key);
    void setCSortOrder(int order);

    int RowHeight() const { return m_rowHeight; }
    int VisibleRows() const { return m_visibleRows; }
    QScrollBar *scrollBar() const { return m_scroll; }
    qint32 BandColour() const { return m_band; }
    qint32 SelFillColour() const { return m_selFill; }
    qint32 SelTextColour() const { return m_selText; }
    // Header box of a column (1..3) in twips: left and width.
    int columnLeft(int key) const;
    int columnWidth(int key) const;
    // The sort arrow: true while "Oben" (descending) shows, and its left edge in pixels.
    bool arrowUp() const { return m_arrowUp; }
    int arrowLeft() const { return m_arrowLeft; }
    static constexpr int kHeaderHeight = 20;
    // Where row `item` (from 0, in list order) is drawn, in the list's coordinates.
    QRect rowRect(int item) const;

signals:
    void ChannelSelected(const QString &name, const QString &topic, const QString &url, const QString &katId,
                         bool fetchUsers);
    void ChannelActivated(const QString &name);
    // A mouse button went down over the rows: a new click, even on the selected row.
    void rowPressed();
    void SortChanged(int key);
    // The right button was released over the rows, or the Menu key or Shift+F10 was pressed on
    // the selected row.
    void popupRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void raiseSelected();
    void PaintRows();
    void RelayoutRows();
    void UpdateScrollRange();
    void MeasureRowHeight();
    void DeriveColours();
    void ScrollToSelection();
    // Rows wholly in sight below the header.
    int wholeRows() const;
    // How far a key moves the selection: arrows a row, page keys a screen, Home and End to the ends.
    int keyStep(int key) const;
    void SelectAtY(int y, bool fetch);
    void layoutControl();
    void countVisibleRows();
    int headerKeyAt(const QPoint &pos) const;
    void paintHeader(QPainter &p);
    void paintBody(QPainter &p);
    QColor rowColour(qint64 colour) const;

    ChannelListModel m_model;
    Session *m_session = nullptr;
    ChannellisteLook m_look;
    QScrollBar *m_scroll = nullptr;
    VexHooker *m_hook = nullptr;
    int m_rowHeight = 16;
    int m_visibleRows = 0;
    qint32 m_background = 0x00FFFFFF;
    qint32 m_band = 0x00E0E0E0;
    qint32 m_selFill = 0;
    qint32 m_selText = 0;
    // Header boxes in twips.
    int m_shapeLeft[3] = {0, 1830, 3660};
    int m_shapeWidth[3] = {1815, 865, 1815};
    int m_labelWidth[3] = {1815, 865, 1815};
    bool m_arrowUp = true;
    int m_arrowLeft = 0;
    int m_lastMouse = 0;
    bool m_loadingNotice = false;
};
