// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "common/ConsoleLine.h"
#include "core/common/ConsoleState.h"

#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QPlainTextEdit;
class Session;

// The status console: the program-wide status output and a command line after a prompt.
// Its text model is the lines joined by CR LF with the prompt last; positions and the text limit
// count in that form.
class nStatus : public QWidget
{
    Q_OBJECT

public:
    // The switches live in the session's console state, which outlives the window.
    explicit nStatus(Session &session, QWidget *parent = nullptr);
    ~nStatus() override;

    // Appends one line in front of the prompt.
    void GetCanvas(const QString &text);
    // Runs one console command line.
    void Verarbeite(const QString &line);
    // True while status lines about this user may still be shown.
    bool AddUserAblehnen(const QString &nick);
    // Saves the console geometry (the layout itself follows the window).
    void FormResize(int mode);

    // The whole console text: lines joined by CR LF, prompt and typed text last.
    QString text() const;
    QPlainTextEdit *textBox() const;

    ConsoleState &state() const { return m_state; }
    Session &session() const { return m_session; }

    int AntiFlicker = 0;
    QString Prompt;
    int TaskNumber = -1;

    static constexpr int kTextLimit = 32000;

    // What the console commands call in units that are wired in later; an unset entry is
    // skipped.
    struct Hooks
    {
        // Opens an address, web or mail ("help").
        std::function<void(const QString &address)> OpenURL;
        // The channel name of channel slot 0..8 ("pow").
        std::function<QString(int slot)> ChannelSlotName;
    };
    Hooks hooks;

signals:
    // A right click on the console: the main window shows its console menu here.
    void popupRequested(const QPoint &globalPos);

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    friend struct ConsoleCommandTable;
    void runCommand(const QString &word, const QString &param);

    void ClearConsole();
    void CaretBeforePrompt();
    void enterPressed();
    int textLength() const;

    Session &m_session;
    ConsoleState &m_state;
    class ConsoleEdit;
    ConsoleEdit *m_text = nullptr;
    int m_inputStart = 0;
};

// The running program's console window, made on first use; hasConsole() is false before it is made
// and without a program.
nStatus &console();
bool hasConsole();
