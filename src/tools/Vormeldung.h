// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "core/chat/PreDialogQueue.h"

#include <QString>
#include <QWidget>

#include <functional>

class QListWidget;
class QPushButton;
class Session;

// The pre-dialog queue ("Vormeldungs Assistent"): private messages of users without an open
// dialog window wait here until the user opens a dialog, refuses or ignores the sender. The
// senders are the session's (PreDialogQueue); the window shows and edits them. It exists once and
// is only ever hidden.
class Vormeldung : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxSenders = PreDialogQueue::kMaxSenders;

    // Shows and edits the pre-dialog queue of `session`.
    explicit Vormeldung(Session &session, QWidget *parent = nullptr);
    ~Vormeldung() override;

    // Queues one message; a new sender gets a line of its own and shows the window.
    void Adding(const QString &nick, const QString &text, qint16 kind = 0);
    // True when a line of the queue belongs to the nick (nick comparison of the server).
    bool isEntry(const QString &nick) const;
    // Writes the held lines of the nick into dialog window `dialog` and drops the entry.
    void PrintText(const QString &nick, int dialog);
    // Applies the dialog view's colours and font to the list.
    void NeueWerte();

    int ListCount() const { return queue().count(); }
    const PreDialogEntry &entry(int index) const { return queue().at(index); }
    // The selected line, -1 when none.
    int SelectedLine() const;

    QListWidget *List1 = nullptr;
    QPushButton *Command1 = nullptr; // "&Annehmen"
    QPushButton *Command2 = nullptr; // "&Löschen"
    QPushButton *Command3 = nullptr; // "I&nfo"
    QPushButton *Command4 = nullptr; // "&Ignore"
    QPushButton *Command5 = nullptr; // "&Schließen"
    QPushButton *Command6 = nullptr; // "&Ablehnen"

    // Opens or activates the dialog with a nick (OpenDialog); opening one asks for PrintText.
    std::function<void(const QString &nick, bool activate)> openDialog;
    // Prints one line of `speaker` into dialog window `dialog` (the dialog window's PrintText);
    // unset, nothing can be printed and the entry stays queued.
    std::function<void(int dialog, const QString &speaker, const QString &text)> printToDialog;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static QString MakeLine(const QString &nick, const QString &text, qint16 kind);
    int findEntry(const QString &nick, const qint16 *kind) const;
    QString awayPiece() const;
    void RemoveEntry(int index);
    void OpenEntry(int index);
    void IgnoreEntry(int index);
    void selectLine(int line);
    PreDialogQueue &queue() const;

    Session &m_session;
};

// The running program's pre-dialog queue, made hidden on first use; it lives until the program ends.
Vormeldung &vormeldung();
bool hasVormeldung();
