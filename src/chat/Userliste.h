// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/chat/DesignTables.h"
#include "core/chat/NickList.h"
#include "platform/VexHooker.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QWidget>

#include <array>

class QScrollBar;
class Session;
class QTimer;

// One row of a nick list as the view shows it: the list's entry, with the view's mark and the
// measured width of the nick.
struct UserlisteEntry : NickEntry
{
    bool Marked = false;
    int NickWidth = 0;
};

// What the list takes from the current design: the five nick-list text styles, the list's font
// and background, the marking bar, the operator-dot shades and the two list switches.
struct UserlisteLook
{
    struct Style
    {
        qint32 Colour = 0; // &H00BBGGRR, or a system colour (&H80000000 + index)
        bool Bold = false;
        bool Underline = false;
    };
    // 0 "Chatter", 1 "Permoperator", 2 "Tempoperator", 3 "Disabled", 4 "Markiert".
    std::array<Style, 5> Styles;
    QString FontName;
    int FontSize = 9;
    qint32 Background = 0;
    qint32 MarkedBar = 0;
    // Entries 0..2 darker and 3..5 lighter shades of styles 1..3.
    std::array<qint32, 6> RankDotShades{};
    bool Points = true;
    bool SingleSelect = false;

    // The look of a design.
    static UserlisteLook from(const DesignTables &design);
    // The design of a first "Standard" layout.
    static UserlisteLook standard();
};

// The owner-drawn nick list of the chat windows, the channel-list window and the friends/ignore
// window: at most kCapacity nicks, kept sorted, drawn row by row with rank styles and dots. It
// paints a NickList: a channel window's is the channel's users in the session, the other windows'
// is the view's own. The marks (the selection) are the view's.
class Userliste : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kCapacity = NickList::kCapacity;

    // `session` gives the design, the server's nick comparison and its ignore list; without one
    // the list draws in the standard design.
    explicit Userliste(QWidget *parent = nullptr, Session *session = nullptr);
    ~Userliste() override;

    // Display switches; REFRESHit copies the first two from the design.
    bool ShowPoints = true;
    bool SingleSelect = false;
    // True while a modifier key was held at the last mouse event.
    bool ShiftDown = false;
    // Permanent operators first (the friends view).
    bool RankSort = false;

    void setAway(const QString &nick, int state);
    // The first nick in list order that begins with the prefix, ignoring case; "" when none.
    QString NickComplete(const QString &prefix) const;
    // Every nick, each followed by "#".
    QString GetList() const;
    // Every rank back to 0 (no redraw).
    void ClearMatrix();
    int BackStyle() const { return m_backStyle; }
    // Only 0 (transparent) and 1 (opaque) are taken.
    void setBackStyle(int style);
    qint32 BackFarbe() const { return m_backFarbe; }
    void setBackFarbe(qint32 colour);
    int Listcount() const { return m_model->count(); }
    // Re-reads the design, measures again and redraws.
    void REFRESHit();
    void Clear();
    // 1-based position of the nick (ignoring case), -1 when absent.
    int GetItemID(const QString &nick) const;
    // The nick at a 1-based position; "" outside the used entries.
    QString Item(int position) const;
    // The operators (ranks 1, 2 and 4), each followed by "#".
    QString GetOperator() const;
    void SwapVV(int a, int b);
    // Removes the first entry spelt exactly so.
    void KillItem(const QString &nick);
    // Makes the nick (spelt exactly so) the only marked entry and scrolls it into view.
    void SelectItem(const QString &nick);
    // Code 0..2: operator level (an inactive user shows 0 as 3, 2 as 4); -1 mutes, -2 unmutes.
    void ReItem(const QString &nick, int code);
    // A nick, optionally followed by "#" and its flags; the item is cut to the nick.
    void AddItem(QString &item);
    void AddItem(const QString &item);
    // Marks the listed nicks of a filled list ("[" prefix: rank 2, "³" prefix: muted, else rank 1);
    // the ignored users of the session are marked muted as well.
    void ReList(const QString &list);
    void Sort();
    // Clears and fills the list from "#"-separated nicks, or nick and flags pairs; returns the
    // number of entries taken.
    int AddList(const QString &list, bool withFlags);
    void Printlist();
    // The marked nicks, each followed by "#".
    QString GetMark() const;
    // Stops the wheel handling; called before the holding window unloads.
    void endt();
    bool isOperator(const QString &nick) const;

    // The entry at a 1-based position (1..Listcount), with its mark and width.
    UserlisteEntry entry(int position) const;
    QScrollBar *scrollBar() const { return m_scroll; }
    int RowHeight() const { return m_rowHeight; }
    // The row the keyboard or mouse last moved to (1-based; 0 none).
    int CurrentRow() const { return m_currentRow; }
    int VisibleRows() const { return m_visibleRows; }
    // The design the list is drawn with; REFRESHit renews it.
    const UserlisteLook &look() const { return m_look; }
    void setLook(const UserlisteLook &look);
    // Paints `model` (not owned; it must outlive the view or be unset first); nullptr: the view's
    // own list.
    void setModel(NickList *model);
    const NickList &model() const { return *m_model; }
    // The painted list changed from outside (`refilled`: filled anew): marks of nicks that left
    // go, the rows are laid out and drawn again.
    void modelChanged(bool refilled);

signals:
    // A double click, Space or Enter.
    void activated();
    // A button other than the left one went down, or the Menu key or Shift+F10 was pressed, and
    // the selection is not empty; `pos` is in the list's coordinates (the click, or below the
    // row the keyboard is on).
    void contextMenuRequested(Qt::MouseButton button, const QPoint &pos);
    // The nicks a popup action now applies to, each followed by "#".
    void popupTargetChanged(const QString &nicks);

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
    void menuFromKeyboard();
    bool isMarked(int position) const;
    void setMarked(int position, bool marked);
    // Drops the marks of nicks no longer in the list.
    void pruneMarks();
    int measure(const QString &nick) const;
    QFont rowFont(bool bold, bool underline, bool italic) const;
    void computeRows();
    void UpdateScroll();
    void afterChange();
    int rowAt(qreal y) const;
    bool isUsedRow(int row) const { return row >= 1 && row <= Listcount(); }
    void unmarkAll();
    // Redraws after the marks changed; `row` is the row the keyboard or mouse is on now.
    void marksChanged(int row);
    void SelectRow(int row, bool ctrlOnly);
    void markRange(int row);
    void markRow(int row, bool ctrlOnly);
    void scrollIntoView(int position);
    void typeAhead(QChar c, bool ctrlOnly);
    void autoScrollTick();
    void wheelBy(int delta);

    NickList::SameNick sameNickHere() const;

    Session *m_session = nullptr;
    NickList m_own;
    NickList *m_model = &m_own;
    // The marked nicks, as spelt in the list.
    QSet<QString> m_marked;
    UserlisteLook m_look;
    QScrollBar *m_scroll = nullptr;
    QTimer *m_autoScroll = nullptr;
    int m_rowHeight = 1;
    int m_visibleRows = 0;
    int m_backStyle = 1;
    qint32 m_backFarbe = 0;
    VexHooker m_wheel;
    // Mouse and key selection state.
    int m_anchorRow = 0;
    int m_currentRow = 0;
    bool m_markValue = true;
    bool m_dragging = false;
    bool m_scrollDown = true;
};
