// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/aOptionen.h"

#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "core/Session.h"
#include "core/common/Settings.h"
#include "core/options/SettingsStore.h"
#include "core/platform/Registry.h"
#include "core/protocol/ConnectionKeeper.h"
#include "core/protocol/ServerConnection.h"
#include "core/protocol/Srv.h"
#include "mainwin/MainMdi.h"
#include "mainwin/WidgetSessionUi.h"
#include "options/OptionsPage.h"
#include "options/aOptionenConstants.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Used when the program folder has no inis/server.txt.
const QString kBuiltInServers = QStringLiteral("127.0.0.1;7000;Talkoria");

// Matched as parts of a nick, and in lower case, because Erlaubt lowers only the nick. The list
// must not gain an empty entry, for instance through a trailing comma: an empty word is contained
// in every nick and would forbid them all.
const QStringList kForbiddenWords =
    QStringLiteral("fuck,fick,horny,geil,arsch,fotze,bums,idiot,sex,pussy,rammel,se><,willig,versaut,hitler,"
                   "fikk,tabulos,masturbation,mastubier,slut,$ex")
        .split(u',');

const QString kConnectCaption = QStringLiteral("Zum Server &verbinden");
const QString kDisconnectCaption = QStringLiteral("Vom Server &trennen");
const QString kProtectCaption = QStringLiteral("Usernamen &schützen");
// Shown when the desktop has no secret store: the saved password stays in Users.ini.
const QString kPasswordNotProtected =
    QStringLiteral("Kein Schlüsselbund gefunden: ein gespeichertes Kennwort wird in Users.ini nur "
                   "verschleiert, nicht geschützt.");
const QString kRegisterPage = QStringLiteral("/ext/registrieren.php");
// The connect button's tag: "1" while it connects, "0" while it disconnects.
const char *const kTagProperty = "Tag";

// A loader pass gives up after this many passes in all.
constexpr int kMaxPassIndex = 10;

// The server of the server box's row; "" and 0 for a row without one (or none picked).
ServerAddress pickedServer(Session &session, int row)
{
    // The row is used directly as an index, so the server box must list its names in the order of
    // the table. A row of -1, nothing picked, falls out at the check.
    const auto &table = session.tables().ServerTable;
    if (row < 0 || row >= int(table.size()))
        return {};
    return {table[size_t(row)].Host, table[size_t(row)].Port};
}

// The cast is unchecked: call this only for key events, as eventFilter does by testing the type
// first.
bool isEnterKey(const QEvent *event)
{
    const int key = static_cast<const QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

QWidget *aOptionen::buildLoginPage()
{
    auto *page = new QWidget(this);
    Com2[0] = new QComboBox(page);
    // Must come before the event filters are installed, since lineEdit() is null until the box is
    // editable.
    Com2[0]->setEditable(true);
    // Enter in the box would otherwise add the typed nick to the list, which is meant to hold the
    // stored profiles.
    Com2[0]->setInsertPolicy(QComboBox::NoInsert);
    Com2[1] = new QComboBox(page);
    Com3 = new QLineEdit(page);
    Com3->setEchoMode(QLineEdit::Password);
    Check3 = new QCheckBox(QStringLiteral("Kennwort speichern"), page);
    Check2 = new QCheckBox(QStringLiteral("Usernamen speichern"), page);
    Check2->setChecked(true);
    PasswordNote = new QLabel(kPasswordNotProtected, page);
    PasswordNote->setWordWrap(true);
    PasswordNote->hide();
    Command8 = new QPushButton(QStringLiteral("-"), page);
    // Push buttons in a dialog are auto-default, so Enter could press one of them. It is switched
    // off for all three buttons, and eventFilter decides what Enter does.
    Command8->setAutoDefault(false);
    Command8->setEnabled(false);
    com1[0] = new QPushButton(kConnectCaption, page);
    com1[0]->setAutoDefault(false);
    // The tag has to exist from the start: a missing one reads as 0, and the first click would
    // disconnect instead of connect.
    com1[0]->setProperty(kTagProperty, QStringLiteral("1"));
    com1[12] = new QPushButton(kProtectCaption, page);
    com1[12]->setAutoDefault(false);

    Command8->setAccessibleName(QStringLiteral("Profil löschen"));
    Command8->setAccessibleDescription(
        QStringLiteral("Löscht den gespeicherten Usernamen und sein Kennwort"));

    auto *grid = new QGridLayout;
    grid->addWidget(buddyLabel(QStringLiteral("&Username:"), Com2[0]), 0, 0);
    grid->addWidget(Com2[0], 0, 1);
    grid->addWidget(Command8, 0, 2);
    grid->addWidget(buddyLabel(QStringLiteral("&Kennwort:"), Com3), 1, 0);
    grid->addWidget(Com3, 1, 1, 1, 2);
    grid->addWidget(Check3, 2, 1, 1, 2);
    grid->addWidget(Check2, 3, 1, 1, 2);
    grid->addWidget(PasswordNote, 4, 1, 1, 2);
    grid->addWidget(buddyLabel(QStringLiteral("&Server:"), Com2[1]), 5, 0);
    grid->addWidget(Com2[1], 5, 1, 1, 2);
    grid->addWidget(com1[0], 6, 1, 1, 2);
    grid->addWidget(com1[12], 7, 1, 1, 2);

    QLabel *notice = noticeLabel(
        m_session,
        QStringLiteral("! Sie erkennen unsere Nutzungsbedingungen an, wenn Sie dieses Programm verwenden !"),
        page);
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(headerLabel(QStringLiteral("Einwahl"), page));
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addWidget(notice);

    // Tab walks the page as it is shown, top to bottom.
    QWidget *const order[] = {Com2[0], Command8, Com3, Check3, Check2, Com2[1], com1[0], com1[12]};
    // Links each widget to the one before it, so a new field needs just a place in the array.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // The nick box is watched together with its line edit, because the typing focus is in the
    // inner widget and key events arrive there.
    for (QObject *box : {static_cast<QObject *>(Com2[0]), static_cast<QObject *>(Com2[0]->lineEdit()),
                         static_cast<QObject *>(Com2[1]), static_cast<QObject *>(Com3)})
        box->installEventFilter(this);
    // activated comes from the user's choice alone, so filling the boxes in code does not write
    // the registry. currentIndexChanged also comes from code, which keeps the keeper's chosen
    // server current after a reload.
    connect(Com2[0], &QComboBox::activated, this, [this] { Com2_Click(0); });
    connect(Com2[1], &QComboBox::activated, this, [this] { Com2_Click(1); });
    connect(Com2[1], &QComboBox::currentIndexChanged, this, &aOptionen::tellChosenServer);
    // Fires at each keystroke and also when code sets the text. Aktiver updates the delete button,
    // nickChanged the password.
    connect(Com2[0], &QComboBox::editTextChanged, this, [this] {
        Aktiver();
        nickChanged();
    });
    // clicked, not toggled: when FillFromProfile sets the box in code, the value must not be
    // written back into the profiles.
    connect(Check3, &QCheckBox::clicked, this, [this] { Check3_Click(); });
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });
    connect(com1[0], &QPushButton::clicked, this, [this] { com1_0_Click(); });
    connect(com1[12], &QPushButton::clicked, this,
            [this] { OpenURL(m_session, kCommunityHost + kRegisterPage); });
    return page;
}

void aOptionen::ShowPasswordNotProtected(bool shown)
{
    PasswordNote->setVisible(shown);
}

void aOptionen::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The store was shrunk while the dialog was hidden: every widget is painted anew.
    if (m_pixelsReleased) {
        m_pixelsReleased = false;
        update();
    }
    raise();
    activateWindow();
    // Never on the connect button: while connected it disconnects at a Space.
    if (currentFrame() == 0 && Com2[0]->isEnabled())
        Com2[0]->setFocus(Qt::ActiveWindowFocusReason);
    else
        List1->setFocus(Qt::ActiveWindowFocusReason);
}

void aOptionen::wireConnection()
{
    // Only the windows' side of the session has the connection's events and asks for the fields.
    auto *ui = dynamic_cast<WidgetSessionUi *>(&m_session.ui());
    if (!ui)
        return;
    // The login reads nick and password from this page when the connection stands.
    if (!ui->loginFieldsSource) {
        // The source can outlive the dialog, so it holds a guarded pointer that turns null when
        // the dialog is destroyed; the account's own nick and password are used then. The session
        // is held as a plain pointer and must outlive the source.
        ui->loginFieldsSource = [self = QPointer<aOptionen>(this), session = &m_session]() -> LoginFields {
            if (!self) {
                const Srv &srv = session->srv();
                return {srv.account().nickname(), srv.account().kennwort()};
            }
            return {self->Com2[0]->currentText(), self->Com3->text()};
        };
    }
    SessionEvents &events = ui->events();
    connect(&events, &SessionEvents::connectedChanged, this, &aOptionen::onConnectedChanged);
    connect(&events, &SessionEvents::disconnected, this, &aOptionen::Aktiver);
    // The receiver is the main window, not this dialog, so the profiles are still saved when the
    // dialog is gone.
    connect(&events, &SessionEvents::loginAccepted, &mainMdi(), &MainMdi::SaveUsers);
}

bool aOptionen::eventFilter(QObject *watched, QEvent *event)
{
    const bool nickBox = watched == Com2[0] || watched == Com2[0]->lineEdit();
    if (event->type() == QEvent::KeyPress && isEnterKey(event)) {
        // Enter walks through the login: from the nick to the password, from there to connecting.
        // Returning true swallows the key, so the dialog does not handle it as well. In the server
        // box it goes on to the base class.
        if (nickBox) {
            Com3->setFocus();
            return true;
        }
        if (watched == Com3) {
            TryConnection();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void aOptionen::LoadServerList()
{
    SettingsStore store = m_session.settings();
    // Lists are parsed for passes 0 to 10, eleven at most. The twelfth round reads the text once
    // more and leaves at the check, so a list that stays faulty cannot loop forever.
    for (int passes = 0;;) {
        GetCanvas(QStringLiteral(":::Lade Parameter vom Quelmo-Server"));
        const QString text = SettingsStore::serverListText(
            m_session.folder() + QStringLiteral("inis/server.txt"), kBuiltInServers);
        GetCanvas(QStringLiteral(":::Parameter verarbeitet"));
        if (passes > kMaxPassIndex)
            break;
        ++passes;
        const SettingsStore::ServerRows rows = store.readServerList(text);
        // The box is not cleared yet, so a list that is too short leaves the earlier rows in
        // place.
        if (rows.tooShort)
            continue;
        Com2[1]->clear();
        Com2[1]->addItems(rows.names);
        if (!rows.names.isEmpty()) {
            Com2[1]->setCurrentIndex(0);
            // The row picked may have been given new values while the pick stayed.
            tellChosenServer();
        }
        // Rows of a faulty list are already in the box here; the next pass replaces them, and
        // after the last pass they stay.
        if (rows.error == 0)
            break;
        GetCanvas(QStringLiteral("---Parameter Error ") + QString::number(rows.error));
    }

    const QString remembered = mainMdi().ServernameX;
    if (remembered.isEmpty())
        return;
    // Picks the remembered server regardless of case. Without a match the first row stays picked;
    // with several matches the last one wins, as the loop does not stop.
    for (int row = 0; row < Com2[1]->count(); ++row) {
        if (Com2[1]->itemText(row).compare(remembered, Qt::CaseInsensitive) == 0)
            Com2[1]->setCurrentIndex(row);
    }
}

// Run at each change of the row. With no row picked it stores an empty host and port 0.
void aOptionen::tellChosenServer()
{
    m_session.keeper().chosenServer = pickedServer(m_session, Com2[1]->currentIndex());
}

QString GetServerHost(Session &session)
{
    // Without an options dialog there is no picked row, and the answer is empty instead of asking
    // for the dialog.
    return hasOptionsDialog() ? pickedServer(session, optionsDialog().Com2[1]->currentIndex()).host
                              : QString();
}

quint16 GetServerPort(Session &session)
{
    return hasOptionsDialog() ? pickedServer(session, optionsDialog().Com2[1]->currentIndex()).port : 0;
}

// Looks for the words anywhere in the nick, so "Essex" is refused because it contains "sex". An
// empty nick passes, which is why TryConnection tests for it separately.
bool aOptionen::Erlaubt(const QString &nick)
{
    const QString lower = nick.toLower();
    return std::none_of(kForbiddenWords.cbegin(), kForbiddenWords.cend(),
                        [&](const QString &word) { return lower.contains(word); });
}

void aOptionen::TryConnection()
{
    const QString nick = Com2[0]->currentText();
    if (!Erlaubt(nick)) {
        MsgBoxY(MbKindMessage, MbIcon2, MbBarOk, QStringLiteral("ERROR"),
                QStringLiteral("Dieser Nickname ist verboten!"));
        show();
        return;
    }
    if (nick.isEmpty()) {
        MsgBoxY(MbKindMessage, MbIcon2, MbBarOk, QStringLiteral("ERROR"),
                QStringLiteral("Gib einen Nicknamen ein!"));
        show();
        return;
    }
    // An empty host covers both an empty list and a row that has no entry in the table.
    const QString host = pickedServer(m_session, Com2[1]->currentIndex()).host;
    GetCanvas(QStringLiteral(":::Verbindung zum Server ") +
              (host.isEmpty() ? QString() : Com2[1]->currentText()));
    // Hidden before the connection starts; shown again below when there is no server to connect
    // to.
    hide();
    if (!host.isEmpty()) {
        if (m_session.tables().OptionFlags[OptionCloseOnConnect])
            mainMdi().CloseWindows(true);
        connectToServer();
        return;
    }
    GetCanvas(QStringLiteral("---Serverliste wurde noch nicht geladen !"));
    show();
}

void aOptionen::connectToServer()
{
    mainMdi().GoConnect();
}

void aOptionen::com1_0_Click()
{
    // The tag decides, not the caption: "1" connects, and any other value ends the connection.
    if (com1[0]->property(kTagProperty).toString().toDouble() == 1)
        TryConnection();
    else
        m_session.srv().connection().Ende();
}

void aOptionen::onConnectedChanged(bool connected)
{
    // Caption and tag change together, as com1_0_Click acts on the tag while the user reads the
    // caption.
    com1[0]->setText(connected ? kDisconnectCaption : kConnectCaption);
    com1[0]->setProperty(kTagProperty, connected ? QStringLiteral("0") : QStringLiteral("1"));
    for (QWidget *box :
         {static_cast<QWidget *>(Com2[0]), static_cast<QWidget *>(Com2[1]), static_cast<QWidget *>(Com3)})
        box->setEnabled(!connected);
    // The focus of a disabled box moves on to the connect button, which now disconnects.
    if (connected && com1[0]->hasFocus())
        List1->setFocus(Qt::OtherFocusReason);
    // A lost connection brings the login page back, except while the program is quitting. The
    // boxes are enabled by now, which showEvent needs to put the focus on the nick.
    if (connected || m_session.Quitting)
        return;
    show();
    int row = 0;
    SetFrame(row);
}

// Looks up the shown nick regardless of case and takes password and save mark from the first
// match. Nick and password are remembered, so that nickChanged can skip a repeat and a later miss
// can tell a filled password from a typed one.
bool aOptionen::FillFromProfile()
{
    const QString nick = Com2[0]->currentText();
    m_filledNick = nick;
    for (const ProfileEntry &entry : m_session.tables().ProfileTable) {
        if (!nick.isEmpty() && entry.Nick.compare(nick, Qt::CaseInsensitive) == 0) {
            Com3->setText(entry.Kenn);
            Check3->setChecked(entry.KSav);
            m_filledPassword = entry.Kenn;
            return true;
        }
    }
    // A stored password must not go out under another nick; one the user typed stays.
    if (!m_filledPassword.isEmpty() && Com3->text() == m_filledPassword) {
        Com3->clear();
        Check3->setChecked(true);
    }
    m_filledPassword.clear();
    return false;
}

void aOptionen::nickChanged()
{
    // A change of case alone names the same profile, so nothing is filled again and a password
    // typed in the meantime is kept.
    if (Com2[0]->currentText().compare(m_filledNick, Qt::CaseInsensitive) != 0)
        FillFromProfile();
}

void aOptionen::Com2_Click(int index)
{
    // Index 1 is the server box, 0 the nick box. The keeper is told of the new server through
    // currentIndexChanged, so just the name to remember is written here.
    if (index == 1) {
        const QString server = Com2[1]->currentText();
        // Rows ending in "." are not servers to come back to.
        if (!server.endsWith(u'.')) {
            m_session.registry().setValue(QStringLiteral("ServernameX"), server);
        }
        return;
    }
    Command8->setEnabled(false);
    if (Com2[0]->currentText().isEmpty())
        return;
    if (FillFromProfile())
        Command8->setEnabled(true);
}

// The delete button is usable only for a stored nick. Unlike the password lookup this comparison
// minds case: with "Anna" stored, "anna" gets the password but not the button.
void aOptionen::Aktiver()
{
    Command8->setEnabled(false);
    const QString nick = Com2[0]->currentText();
    if (nick.isEmpty())
        return;
    const auto &table = m_session.tables().ProfileTable;
    Command8->setEnabled(std::any_of(table.cbegin(), table.cend(), [&](const ProfileEntry &entry) {
        return entry.Nick.trimmed() == nick;
    }));
}

void aOptionen::Check3_Click()
{
    const QString nick = Com2[0]->currentText();
    // No stop at the first match: the nick can be in slot 0 as the last-used profile and again
    // further down, and both must agree. This changes the table in memory and saves nothing
    // itself.
    for (ProfileEntry &entry : m_session.tables().ProfileTable) {
        if (entry.Nick.compare(nick, Qt::CaseInsensitive) == 0)
            entry.KSav = Check3->isChecked();
    }
}

void aOptionen::Command8_Click()
{
    DelNickFromList();
    // Moves on to the first remaining nick. A changed text fills in its password through
    // editTextChanged; an unchanged one sends no signal, so Aktiver is called directly.
    Com2[0]->setEditText(Com2[0]->count() > 0 ? Com2[0]->itemText(0) : QString());
    Aktiver();
}

void aOptionen::DelNickFromList()
{
    MainMdi &main = mainMdi();
    auto &table = m_session.tables().ProfileTable;
    const int last = int(table.size()) - 1;
    // Starts at 1 because slot 0 holds the last-used profile, which is not part of the nick list.
    for (int i = 1; i <= last; ++i) {
        if (Com2[0]->currentText() != table[i].Nick || table[i].Nick.trimmed().isEmpty())
            continue;
        // The last-used profile goes with it only when it is the deleted one.
        if (table[0].Nick == table[i].Nick)
            table[0] = {};
        // Closes the gap and empties the last slot, so the table keeps its size. With last = 3 and
        // i = 1, slots 2 and 3 move to 1 and 2, and slot 3 is emptied. Slot 0 had to be compared
        // before this, as slot i is overwritten.
        for (int j = i; j < last; ++j)
            table[j] = table[j + 1];
        table[last] = {};
        // Also ends the deleting: the text is empty from here on, and the check above skips blank
        // nicks, so one call removes at most one entry.
        Com2[0]->setEditText(QString());
        Com3->clear();
        // Comes after the table is closed up, so what is saved no longer has the profile.
        main.SaveUsers();
    }
    // Rebuilt from the table even when nothing was deleted. Emptied slots are left out.
    QStringList nicks;
    for (int i = 1; i <= last; ++i) {
        if (!table[i].Nick.trimmed().isEmpty())
            nicks << table[i].Nick;
    }
    SetNickList(nicks);
}

void aOptionen::SetNickList(const QStringList &nicks)
{
    // Filling the list must not change what the box shows.
    const QString text = Com2[0]->currentText();
    Com2[0]->clear();
    Com2[0]->addItems(nicks);
    Com2[0]->setEditText(text);
}
