// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "chat/ChatLog.h"
#include "core/chat/LineClassifier.h"
#include "platform/RichText.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <optional>

class QPagedPaintDevice;
class Session;

// Text from outside as a chat view keeps it: the style marker and NUL go, every other control
// character (C0 but tab, DEL, C1) becomes U+FFFD. The logs are written from the view's lines, so
// no terminal or reader that later shows a log acts on what a sender put in.
QString ShownText(QString text);

// The chat text view of a channel or dialog window. Callers hand it one line at a time with a
// style code (`text`); the view keeps what it was given and derives the shown line from it, so
// that a rebuild after a change of colours, user colours or highlight words applies to every
// line already shown. Reports go to the owning window through the numbered events as signals.
class VexRichText : public QWidget
{
    Q_OBJECT

public:
    // Style codes the view treats specially.
    static constexpr int ColourWordmatch = 12;
    static constexpr int ColourLink = 13;
    static constexpr int ColourNormal = 11;
    static constexpr int ColourAction = 14;
    static constexpr int ColourFriend = 15;
    static constexpr int ColourDiaLink = 25;
    // Code of user colour u is kFirstUserCode + u.
    static constexpr int kFirstUserCode = 31;
    static constexpr int kMaxLines = RichText::kDefaultMaxLines;
    // Below 250 ms, so that a line is in the file a quarter of a second after it came even when
    // the event loop is late by a few tens of milliseconds.
    static constexpr qint64 kLogWriteGapMs = 200;
    static constexpr qsizetype kLogBurstBytes = 256 * 1024;
    // While the automatic log cannot be written (a full disk), it is tried again at this pace, and
    // the user is reminded at most this often.
    static constexpr qint64 kLogRetryMs = 15 * 1000;
    static constexpr qint64 kLogReminderMs = 5 * 60 * 1000;

    // `session` gives the design, the options, the word lists and the own nick; without one the
    // view draws plain lines.
    explicit VexRichText(QWidget *parent = nullptr, Session *session = nullptr);
    ~VexRichText() override;

    // Layout index: 1 channel view (user colours, highlights, nick clicks), 3 dialog view.
    int ViewMode = 0;
    bool AutoSave = false;

    // Adds one line in the style of `colour`.
    // `mayHighlight` false: the caller knows that no highlight word stands in the line.
    void text(const QString &line, int colour, bool mayHighlight = true);
    // The same with the marks the session found in the line (ChatLine::highlights).
    void text(const QString &line, int colour, const QList<TextSpan> &highlights);
    // Re-derives every kept line from the current user colours and highlight words and shows
    // the whole text again, newest line in view.
    void REFRESHit(const QString &nick, qint64 colour, const QString &word, bool flag);
    // The code of a marker text; the argument loses its Chr(1) characters.
    static int GInt(QString &marker);
    void BackFarbe(qint32 colour);
    void Clear();
    // The word without the markers at its ends; the argument is changed too.
    static QString URLParsing(QString &word);

    void ScrollIt();
    void Scroll(bool halt);
    bool scrollHalted() const { return m_scrollHalt; }
    // Adds a nickname, or sets the whole list when the text ends with "#".
    void UserJoin(const QString &text);
    // True when the word is a nickname the view treats as clickable.
    bool UserProof(const QString &word) const;
    const QString &nickList() const { return m_nickList; }
    QString Markierung() const;
    // Prints after asking whether only the part from the first line in sight on is wanted;
    // without a printer, on the default one.
    void gDrucken(QPagedPaintDevice *printer = nullptr);
    // The text gDrucken prints: from the first line in sight on, or all of it.
    QString printText(bool fromFirstVisible);
    // Writes a chat log (1 RTF, 2 HTML, 3 plain text) and remembers path and kind; false when it
    // could not be written. With `append` the file's earlier content stays in front of the chat,
    // also for every later SaveT. While AutoSave is on, new lines are added to the file, so the
    // log keeps every line even after the view has let the oldest go: gathered and written at
    // most every kLogWriteGapMs (at once when the last write is longer ago), sooner once
    // kLogBurstBytes are gathered, and when the view is hidden or destroyed, the log is switched
    // off or moved to another file. A failed write is told once on the console; the lines wait
    // (see ChatLog::Appender) and are written when a retry every kLogRetryMs goes through.
    bool Save(const QString &path, int kind, bool append = false);
    bool SaveT();
    // The file the last Save chose; empty while the view was never saved.
    const QString &SavePath() const { return m_savePath; }

    static QString CleanWord(const QString &word);
    // The link text of a word, or "" when it is none.
    QString URLCheck(QString &word, bool warn);

    // The kept lines in marker form, oldest first.
    int lineCount() const { return m_surface->lineCount(); }
    QString storedLine(int index) const { return m_surface->line(index); }
    QString plainText() const { return m_surface->plainText(QStringLiteral("\r\n")); }
    RichText *surface() const { return m_surface; }

signals:
    void ButtonDown(int button);                                // 1
    void NickClick(const QString &nick);                        // 2
    void USERKlickD(const QString &nick);                       // 3
    void USERMouseR(const QString &nick);                       // 4
    void WordMatched(const QString &nick, const QString &word); // 5
    void ScrollState(bool scrolling);                           // 6
    void PlainClick();                                          // 7
    void MatrixFound(const QString &link, const QString &nick); // 8
    // A clicked link; the window opens it.
    void openUrlRequested(const QString &link);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // What a line was given as, beside its text, which the surface keeps: its style, the length
    // of the client's time stamp in front of it, of its nick part behind that, and of the whole.
    struct Entry
    {
        int colour = 0;
        int stamp = 0;
        int nick = 0;
        int length = 0;
    };

    // The shown form of an entry; `live` raises the events and sounds of a new line. Without
    // `highlights` the session is asked where the highlight words stand.
    QList<RichMarkup::Segment> derive(const Entry &entry, const QString &line, bool live,
                                      const QList<TextSpan> *highlights = nullptr);
    void addLine(const QString &received, int colour, const QList<TextSpan> *highlights);
    void markLinks(QList<RichMarkup::Segment> &segs, int colour, int userCode, int linkStyle,
                   QStringView nick, bool live);
    void markHighlights(QList<RichMarkup::Segment> &segs, int colour, QStringView nick, QStringView line,
                        qsizetype stamp, bool live, const QList<TextSpan> &highlights);
    void ApplyLayout();
    QString WordAt(const QPoint &point);
    void LinkHover(const QString &word, bool open);
    void onMoved(const QPoint &point);
    void onClicked(const QPoint &point);
    void onDoubleClicked(const QPoint &point);
    void onPressed(Qt::MouseButton button, const QPoint &point);
    void appendToLog(const QList<RichMarkup::Segment> &line);
    void flushLog();
    // Writes what the automatic log has gathered now.
    void writeLog();
    // The whole document to the remembered file; false with the reason when it failed.
    bool writeWhole(QString *error);
    // A write of the automatic log failed: told once, then tried again at a slow pace.
    void logFailed(const QString &error);
    void retryLog();
    void logWritten();
    // Closes the automatic log's file and tells what could not be written to it.
    void closeLog();
    bool logFailing() const { return m_logRetry.isActive(); }
    // Milliseconds until the automatic log may be written again.
    qint64 logWriteDue() const;
    void onReleased(Qt::MouseButton button, const QPoint &point);

    Session *m_session = nullptr;
    RichText *m_surface = nullptr;
    std::deque<Entry> m_entries;
    bool m_scrollHalt = false;
    QString m_savePath;
    int m_saveKind = 0;
    // What the file held before an appending Save.
    QByteArray m_saveBase;
    // The automatic log's file, open from its first line on.
    ChatLog::Appender m_log;
    QTimer m_logFlush;
    std::optional<qint64> m_lastLogWrite;
    // Runs only while the automatic log waits for a write to go through.
    QTimer m_logRetry;
    qint64 m_logFailedAt = 0;
    qint64 m_logToldAt = 0;
    QString m_nickList;
    int m_wordStart = 0;
    int m_wordLength = 0;
    int m_wordLine = -1;
};
