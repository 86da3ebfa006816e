#pragma once

#include <QString>
#include <QWidget>

#include <array>

class QLineEdit;
class QTabBar;
class ShortTexte;
class VexRichText;
struct ChatSlot;

// Style codes of the dialog lines.
constexpr int ColourDiaOwn = 20;
constexpr int ColourDiaOwnAction = 21;
constexpr int ColourDiaPartner = 22;
constexpr int ColourDiaPartnerAction = 23;
constexpr int ColourDiaReply = 26;  // away and note replies
constexpr int ColourDiaSystem = 27; // the partner came, went or left the chat
constexpr int ColourDiaResult = 28; // results and hints

// The window of one private dialog: its chat text, an input line and the quick texts. It owns
// its dialog slot until it closes; closing sends nothing to the server.
class mDialog : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int AntiFlicker MEMBER AntiFlicker)

public:
    static constexpr int kHistorySize = 30;

    explicit mDialog(QWidget *parent = nullptr);
    ~mDialog() override;

    // The dialog slot of this window; set by the opener.
    int DialogIndex = 0;
    // Set from outside when another child window closes: the next resize only clears it.
    int AntiFlicker = 0;

    // Colours the auto-correction indicator by option 4.
    void IsKorrektur();
    // The quick-text categories (second name pair) as tabs, then the bar of the selected one.
    void SetNewAreas();
    void SetNewFixes();
    void CLSs();
    // Prints one line of the conversation; a "/me" or "/echo" prefix is taken off the caller's text.
    void PrintText(const QString &nick, QString &text);
    void PrintText(const QString &nick, const QString &text);
    // Adds one line in the style `colour`.
    void GetCanvas(const QString &text, int colour);
    Q_INVOKABLE void NeueWerte();
    // Lays out the controls: mode 1 in the window's own size, 2 in the frame's inner size.
    Q_INVOKABLE void FormResize(int mode);
    // Gives up the task entry and frees the slot (once).
    void FormUnload();
    // Runs one typed line: a command ("/" or ".") or a text for the partner.
    void AllroundCommand(const QString &text);

    // The page that answers with the probable location of a network address (appended).
    static QString LocationPage;

    VexRichText *VexRTF() const { return m_view; }
    QLineEdit *Text1() const { return m_input; }
    QTabBar *ShortWahl() const { return m_tabs; }
    ::ShortTexte *ShortTexte() const { return m_quick; }
    QWidget *Scroll() const { return m_scroll; }
    QWidget *GuText() const { return m_korrektur; }
    const std::array<QString, kHistorySize + 1> &InputHistory() const { return m_history; }
    // The partner's nick (the slot's name).
    QString partner() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend struct DialogCommandTable;

    ChatSlot &slot() const;
    void SendToPartner(const QString &text);
    // The dialog command interpreter (mDialogCommands.cpp).
    void DialogCommand(const QString &text);
    void QuickTextByCode(const QString &code);
    void PrintDialogLine(const QString &line, int colour);
    void HistoryOlder();
    void HistoryNewer();
    void HistoryAdd(const QString &text);
    void showHistoryEntry(int position);
    bool Text1_KeyDown(int key);
    void ShortTexte_Click(int index);
    void ShortTexte_Hover(int index);
    void Form_Activate();
    void wireControls();
    QString quickText(int category, int entry) const;

    VexRichText *m_view = nullptr;
    QLineEdit *m_input = nullptr;
    QTabBar *m_tabs = nullptr;
    ::ShortTexte *m_quick = nullptr;
    QWidget *m_scroll = nullptr;
    QWidget *m_korrektur = nullptr;
    // Entries 1..30, entry 1 the newest.
    std::array<QString, kHistorySize + 1> m_history;
    int m_historyPosition = 0;
    bool m_unloaded = false;
};
