// SPDX-License-Identifier: GPL-2.0-or-later
#include "mainwin/MainMdi.h"

#include "chat/ChatColours.h"
#include "chat/ChatSlots.h"
#include "chat/WindowMode.h"
#include "common/MsgBox.h"
#include "core/chat/TaskTable.h"
#include "core/protocol/AwayMode.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"
#include "mainwin/Program.h"
#include "options/aOptionen.h"
#include "platform/WebView.h"
#include "tools/Kovys.h"

#include <QAction>
#include <QComboBox>
#include <QPainter>
#include <QStyle>
#include <QToolBar>

namespace {

const QString kReconnectQuestion =
    QStringLiteral("Die Verbindung zum Server steht schon. Soll sie getrennt und neu aufgebaut werden?");
const QString kReconnectClosingQuestion =
    QStringLiteral("Die Verbindung zum Server steht schon. Soll sie getrennt und neu aufgebaut werden? "
                   "Dabei werden alle Chatfenster geschlossen.");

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

// The strip beside the buttons marks the kind of the active window, by task kind.
constexpr int kStripWidth = 10;
const QRgb kKindColours[] = {
    qRgb(0, 0, 0),     // console
    qRgb(0, 0, 210),   // channel
    qRgb(255, 0, 0),   // dialog
    qRgb(0, 220, 0),   // channel list
    qRgb(255, 225, 18) // reader
};

// Not connected while the login page's nickname box is enabled.
bool loginBoxesEnabled()
{
    const QComboBox *nickBox = program().options().Com2[0];
    return nickBox ? nickBox->isEnabled() : !program().srv().account().isConnected();
}

// The friends and ignore lists on their first tab, with the friends printed.
void showFriendsLists()
{
    Kovys &lists = kovys();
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
    // While the away button is down its box asks for the away text: the automatic away waits.
    if (QAction *away = ToolButton(QStringLiteral("4"))) {
        const auto follow = [](bool down) {
            if (Program *p = Program::current())
                p->session().away().setButtonDown(down);
        };
        follow(false);
        connect(away, &QAction::toggled, this, follow);
    }
    Tool1->addSeparator();
    Tool2 = new QWidget(Tool1);
    Tool2->setObjectName(QStringLiteral("Tool2"));
    Tool2->setFixedWidth(kStripWidth);
    Tool2->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    Tool2->setAutoFillBackground(true);
    Tool2->setBackgroundRole(QPalette::Window);
    Tool1->addWidget(Tool2);
    ShowWindowKind(TaskConsole);
    connect(Tool1, &QToolBar::actionTriggered, this, &MainMdi::Tool1_ButtonClick);
}

void MainMdi::setButtonImage(QAction *button, int image)
{
    button->setProperty("image", image);
    // Only the size the toolbar shows is kept: the style's icon holds an image of every size it
    // has (up to 128 pixels), half a MiB for the toolbar.
    const QSize size = Tool1 ? Tool1->iconSize() : QSize();
    const QIcon full = style()->standardIcon(pixmapOf(image));
    if (!size.isValid()) {
        button->setIcon(full);
        return;
    }
    // Some images are black; on a light plate of their own they show on a dark tool bar too.
    const QPixmap glyph = full.pixmap(size);
    QPixmap plated(glyph.size());
    plated.setDevicePixelRatio(glyph.devicePixelRatio());
    plated.fill(Qt::transparent);
    QPainter painter(&plated);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(DesignPalette().button());
    painter.drawRoundedRect(QRectF(QPointF(), glyph.deviceIndependentSize()), 4, 4);
    painter.drawPixmap(0, 0, glyph);
    painter.end();
    button->setIcon(QIcon(plated));
}

void MainMdi::ShowWindowKind(int wTyp)
{
    if (!Tool2 || wTyp < TaskConsole || wTyp > TaskReader)
        return;
    // A colour set on the widget itself stays when the system palette changes.
    QPalette pal = Tool2->palette();
    pal.setColor(QPalette::Window, QColor(kKindColours[wTyp]));
    Tool2->setPalette(pal);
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
            Verbinden();
        else
            srv.connection().Ende();
    } else if (tag == u"2") {
        if (srv.account().isConnected())
            srv.GetChannelList();
        else
            AskConnect();
    } else if (tag == u"3") {
        if (srv.account().isConnected())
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

void MainMdi::Verbinden()
{
    aOptionen &options = program().options();
    // A new connection ends the one there is and may close every chat window: only when asked.
    if (!loginBoxesEnabled()) {
        const bool closes = program().tables().OptionFlags[OptionCloseOnConnect];
        const MsgResult r = MsgBoxY(KindMessage, Icon0, BarYesNo, QStringLiteral("Question"),
                                    closes ? kReconnectClosingQuestion : kReconnectQuestion);
        if (r.button != BtnYes)
            return;
        options.TryConnection();
        return;
    }
    if (!options.isVisible()) {
        options.TryConnection();
        return;
    }
    // The dialog is open, maybe behind another window: the user finishes the login there.
    options.raise();
    options.activateWindow();
}

void MainMdi::AwayToggle(bool pressed)
{
    if (!pressed) {
        program().session().away().set(false);
        return;
    }
    Program &p = program();
    aOptionen &options = p.options();
    const MsgResult r = MsgBoxY(KindInput, Icon4, BarOkCancel, QStringLiteral("Awaymodus"),
                                QStringLiteral("Awaynachricht eingeben:"),
                                options.Pending.PersonalsTable[kPersonalAway].Text);
    if (r.accepted) {
        PersonalEntry &entry = p.tables().PersonalsTable[kPersonalAway];
        entry.Enabled = !r.text.isEmpty();
        entry.Text = r.text;
        // The stored entry is rebuilt from the page, so the page takes the same values.
        options.Pending.PersonalsTable[kPersonalAway].Text = r.text;
        options.PerCheck[kPersonalAway] = entry.Enabled ? 1 : 0;
        options.RefreshPersonals();
        p.session().away().set(true);
    } else if (r.button == BtnCancel) {
        SetAwayButton(false);
    }
}
