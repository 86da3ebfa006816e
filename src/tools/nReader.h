// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "chat/ChatWindow.h"
#include "tools/Favourites.h"

#include <QString>

class Session;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QProgressBar;
class QToolBar;
class WebView;
class nReader;

// The open reader; nullptr when there is none.
nReader *ReaderWindow();
// Opens the reader (or brings it forward) and shows the address in it.
void OpenInReader(Session &session, const QString &address);

// The built-in web reader ("Reader"): the community's pages, with the favourites beside them.
class nReader : public ChatWindow
{
    Q_OBJECT

public:
    explicit nReader(Session &session, QWidget *parent = nullptr);
    ~nReader() override;

    // Shows an address as it is (the caller has filled its placeholders).
    void Navigate(const QString &address);
    // Deletes the user's link of the selected row.
    void FavoriteDel();
    Q_INVOKABLE void NeueWerte();
    Q_INVOKABLE void FormResize(int mode) override;
    void FormUnload() override;

    // A bookmark's address with the placeholders filled from `session`'s login.
    static QString FillPlaceholders(Session &session, const QString &url);
    // What the reader does with a typed address or a favourite's.
    enum class Typed { Web, Mail, Refused };
    static Typed classify(const QString &text, QString *address);

    QToolBar *Toolbar1 = nullptr;
    QLineEdit *Link = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *URLstr = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    // nullptr when the web engine could not be loaded.
    WebView *WebBrowser1 = nullptr;
    QListWidget *List1 = nullptr;
    QMenu *PopRead = nullptr;

protected:
    void Form_Activate() override;
    void onDisconnected(bool) override {}
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Favourites favourites() const;
    void FillLinkList();
    void List1_Click(int row);
    void askForLink();
    // What Enter in the address box and a favourite's click do: a web address opens here, a mail
    // address goes to the mail program, anything else is refused on the console.
    void openTyped(const QString &text);
    void toolbarAction(int tag);

    bool m_unloaded = false;
};
