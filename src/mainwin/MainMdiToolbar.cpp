// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/ChatSlots.h"
#include "chat/WindowMode.h"
#include "common/AwayMode.h"
#include "common/MsgBox.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "platform/WebView.h"
#include "protocol/Srv.h"
#include "tools/Kovys.h"

#include <QAction>
#include <QComboBox>
#include <QStyle>
#include <QToolBar>

namespace {

// The toolbar's image list; the index is kept on the button as "image".
enum ToolImage {
    ImageConnect = 1,
    ImageDisconnect = 2,
    ImageChannelList = 3,
    ImageReader = 4,
    ImagePresent = 5,
    ImageAway = 6,
    ImageOptions = 7,
    ImageFriends = 8
};

QStyle::StandardPixmap pixmapOf(int image)
{
    switch (image) {
    case ImageConnect:
        return QStyle::SP_MediaPlay;
    case ImageDisconnect:
        return QStyle::SP_MediaStop;
    case ImageChannelList:
        return QStyle::SP_FileDialogListView;
    case ImageReader:
        return QStyle::SP_DirHomeIcon;
    case ImagePresent:
        return QStyle::SP_DialogYesButton;
    case ImageAway:
        return QStyle::SP_DialogNoButton;
    case ImageOptions:
        return QStyle::SP_FileDialogDetailedView;
    default:
        return QStyle::SP_DirIcon;
    }
}

struct ToolButtonDef
{
    const char *tag; // "" for a separator
    const char *caption;
    int image;
    bool checkable;
};

// In bar order: the away button is the sixth.
const ToolButtonDef kToolButtons[] = {
    {"1", "Verbinden", ImageConnect, false}, {"2", "Channelliste", ImageChannelList, false},
    {"3", "Browser", ImageReader, false},    {"", "", 0, false},
    {"5", "Optionen", ImageOptions, false},  {"4", "Awaymodus", ImagePresent, true},
    {"6", "Freunde", ImageFriends, false},
};

constexpr int kPersonalAway = 4;

// Not connected while the login page's nickname box is enabled.
bool loginBoxesEnabled()
{
    const QComboBox *nickBox = program().options().Com2[0];
    return nickBox ? nickBox->isEnabled() : !program().srv().Connected;
}

// The friends and ignore lists on their first tab, with the friends printed.
void showFriendsLists()
{
    Kovys &lists = program().kovys();
    lists.ShowTab(1);
    lists.PrintFriends();
}

} // namespace

void MainMdi::SetupToolbar()
{
    Tool1 = addToolBar(QStringLiteral("Tool1"));
    Tool1->setObjectName(QStringLiteral("Tool1"));
    Tool1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const ToolButtonDef &def : kToolButtons) {
        if (!*def.tag) {
            Tool1->addSeparator();
            continue;
        }
        QAction *button = Tool1->addAction(QString::fromUtf8(def.caption));
        button->setData(QString::fromLatin1(def.tag));
        button->setCheckable(def.checkable);
        setButtonImage(button, def.image);
    }
    if (QAction *reader = ToolButton(QStringLiteral("3")); reader && !Web::isBuilt()) {
        reader->setEnabled(false);
        reader->setToolTip(Web::notBuiltReason());
    }
    connect(Tool1, &QToolBar::actionTriggered, this, &MainMdi::Tool1_ButtonClick);
}

void MainMdi::setButtonImage(QAction *button, int image)
{
    button->setProperty("image", image);
    // Only the size the toolbar shows is kept: the style's icon holds an image of every size it
    // has (up to 128 pixels), half a MiB for the toolbar.
    const QSize size = Tool1 ? Tool1->iconSize() : QSize();
    const QIcon full = style()->standardIcon(pixmapOf(image));
    button->setIcon(size.isValid() ? QIcon(full.pixmap(size)) : full);
}

QAction *MainMdi::ToolButton(const QString &tag) const
{
    if (!Tool1)
        return nullptr;
    const QList<QAction *> buttons = Tool1->actions();
    for (QAction *button : buttons) {
        if (button->data().toString() == tag)
            return button;
    }
    return nullptr;
}

void MainMdi::SetConnectButton(bool b)
{
    QAction *button = ToolButton(QStringLiteral("1"));
    button->setText(b ? QStringLiteral("Verbinden") : QStringLiteral("Trennen"));
    setButtonImage(button, b ? ImageConnect : ImageDisconnect);
}

void MainMdi::SetAwayButton(bool on)
{
    QAction *button = ToolButton(QStringLiteral("4"));
    if (!button)
        return;
    button->setChecked(on);
    setButtonImage(button, on ? ImageAway : ImagePresent);
}

bool MainMdi::AwayButtonPressed() const
{
    const QAction *button = ToolButton(QStringLiteral("4"));
    return button && button->isChecked();
}

void MainMdi::Tool1_ButtonClick(QAction *button)
{
    if (!button)
        return;
    Program &p = program();
    Srv &srv = p.srv();
    const QString tag = button->data().toString();
    if (tag == u"1") {
        if (loginBoxesEnabled())
            p.options().TryConnection();
        else
            srv.Ende();
    } else if (tag == u"2") {
        if (srv.Connected)
            srv.GetChannelList();
        else
            AskConnect();
    } else if (tag == u"3") {
        if (srv.Connected)
            OpenBrowser();
        else
            AskConnect();
    } else if (tag == u"4") {
        AwayToggle(button->isChecked());
    } else if (tag == u"5") {
        p.options().show();
        p.options().raise();
    } else if (tag == u"6") {
        showFriendsLists();
    }
}

void MainMdi::AwayToggle(bool pressed)
{
    if (!pressed) {
        SetAwayMode(false);
        return;
    }
    Program &p = program();
    aOptionen &options = p.options();
    const MsgResult r =
        MsgBoxY(KindInput, Icon4, BarOkCancel, QStringLiteral("Awaymodus"),
                QStringLiteral("Awaynachricht eingeben:"), options.PersonalsText[kPersonalAway]);
    if (r.accepted) {
        PersonalEntry &entry = p.tables().PersonalsTable[kPersonalAway];
        entry.Enabled = !r.text.isEmpty();
        entry.Text = r.text;
        // The stored entry is rebuilt from the page, so the page takes the same values.
        options.PersonalsText[kPersonalAway] = r.text;
        options.PerCheck[kPersonalAway] = entry.Enabled ? 1 : 0;
        options.RefreshPersonals();
        SetAwayMode(true);
    } else if (r.button == BtnCancel) {
        SetAwayButton(false);
    }
}
