#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QLineEdit;
class Userliste;
class VexRichText;

// The window of one joined channel: its chat text, its nick list and an input line. It owns the
// channel slot it was opened for until it closes; closing leaves the channel.
class mChannel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int AntiFlicker MEMBER AntiFlicker)

public:
    static constexpr int kHistorySize = 30;

    explicit mChannel(QWidget *parent = nullptr);
    ~mChannel() override;

    // The channel slot of this window; set by the opener before the window is shown.
    int ChannelIndex = 0;
    // Set from outside when another child window closes: the next resize only clears it.
    int AntiFlicker = 0;

    void CLSs();
    // Colours the auto-correction indicator by option 4.
    void IsKorrektur();
    // The quick-text categories and buttons come with the quick-text bar.
    void SetNewAreas() {}
    void SetNewFixes() {}
    // Prints a user's line; a "/me" or "/echo" prefix is taken off the caller's text.
    void PrintText(QString &text, const QString &nick);
    void PrintText(const QString &text, const QString &nick);
    // Adds one line in the style `colour`; the topic style adds "[Topic] " with option 7.
    void GetCanvas(const QString &text, int colour);
    // Applies the current design.
    void NeueWerte();
    // Lays out the controls: mode 1 in the window's own size, 2 in the frame's inner size.
    Q_INVOKABLE void FormResize(int mode);
    // Releases the channel: leaves it, gives up the task entry and frees the slot (once).
    void FormUnload();
    // The channel command interpreter.
    void Kommand1(const QString &text, bool flag);
    void OffFocus();
    // Runs one typed line: a command ("/" or ".") or a text for the channel.
    void AllroundCommand(const QString &text, bool flag);

    VexRichText *VexRTF() const { return m_view; }
    ::Userliste *Userliste() const { return m_users; }
    QLineEdit *Text1() const { return m_input; }
    QWidget *Scroll() const { return m_scroll; }
    QWidget *GuText() const { return m_korrektur; }
    const std::array<QString, kHistorySize + 1> &InputHistory() const { return m_history; }
    // The slot's channel name.
    QString channelName() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SendChannelText(const QString &text);
    void HistoryOlder();
    void HistoryNewer();
    void HistoryAdd(const QString &text);
    void CompleteNick();
    bool Text1_KeyDown(int key, Qt::KeyboardModifiers shift);
    void showHistoryEntry(int position);
    void Form_Activate();
    void wireView();
    void wireUsers();
    bool isOwnNick(const QString &nick) const;
    int ownWindowState() const;

    VexRichText *m_view = nullptr;
    ::Userliste *m_users = nullptr;
    QLineEdit *m_input = nullptr;
    QWidget *m_scroll = nullptr;
    QWidget *m_korrektur = nullptr;
    // Entries 1..30, entry 1 the newest.
    std::array<QString, kHistorySize + 1> m_history;
    int m_historyPosition = 0;
    bool m_unloaded = false;
};
