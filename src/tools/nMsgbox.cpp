// SPDX-License-Identifier: GPL-2.0-or-later
#include "tools/nMsgbox.h"

#include "common/ToolWindowKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWindow>

#include <vector>

namespace {

struct BarButton
{
    int index;
    const char *caption;
};

// Buttons of each bar, left to right; the first is the accepting one, which Enter presses.
const std::array<std::vector<BarButton>, 4> kBars = {{
    {{BtnOk, "&OK"}, {BtnCancel, "&Abbrechen"}},
    {{BtnOkOnly, "&OK"}},
    {{BtnYes3, "&Ja"}, {BtnNo3, "&Nein"}, {BtnCancel3, "&Abbrechen"}},
    {{BtnYes, "&Ja"}, {BtnNo, "&Nein"}},
}};

// Question, notice, error, second error, input prompt.
const std::array<QStyle::StandardPixmap, 5> kIcons = {
    QStyle::SP_MessageBoxQuestion, QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxCritical,
    QStyle::SP_MessageBoxWarning, QStyle::SP_FileDialogDetailedView};

QString labelText(const QString &text)
{
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    return t;
}

// The line breaker may break after any "/": a word joiner behind it keeps a path on one line.
QString pathsUnbroken(QString text)
{
    constexpr QChar kWordJoiner(0x2060);
    for (qsizetype i = text.size() - 2; i >= 0; --i) {
        if (text[i] == u'/' && !text[i + 1].isSpace())
            text.insert(i + 1, kWordJoiner);
    }
    return text;
}

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    // Titles and texts often carry nicknames and server text: never read as markup.
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setText(labelText(text));
    return label;
}

// The window a new box belongs to: the active one, but never another box.
QWidget *ownerWindow()
{
    QWidget *w = QApplication::activeWindow();
    while (qobject_cast<nMsgbox *>(w))
        w = w->parentWidget() ? w->parentWidget()->window() : nullptr;
    return w;
}

// A box opened while another is open would take the same place and hide it: it steps down and
// right until the corner of every other open box shows.
void stepAwayFromOpenBoxes(nMsgbox *box)
{
    constexpr QPoint kCorner(4, 4);
    constexpr QPoint kStep(32, 32);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        auto *other = qobject_cast<nMsgbox *>(w);
        if (!other || other == box || !other->isVisible())
            continue;
        const QPoint corner = other->geometry().topLeft() + kCorner;
        if (box->geometry().contains(corner))
            box->move(box->pos() + (corner - box->geometry().topLeft()) + kStep - kCorner);
    }
}

} // namespace

nMsgbox::nMsgbox(const MsgRequest &request, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_kind(request.kind),
      m_bar(shownBar(request.bar))
{
    setModal(false);
    setWindowTitle(request.title);
    m_frame = new QFrame(this);
    m_frame->setFrameShape(QFrame::Box);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_frame);
    auto *layout = new QVBoxLayout(m_frame);

    m_title = plainLabel(request.title, m_frame);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);

    auto *body = new QHBoxLayout();
    m_icon = new QLabel(m_frame);
    if (request.icon >= 0 && request.icon < int(kIcons.size())) {
        const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
        m_icon->setPixmap(style()->standardIcon(kIcons[request.icon]).pixmap(size, size));
    }
    body->addWidget(m_icon, 0, Qt::AlignTop);
    auto *pane = new QVBoxLayout();
    m_text = plainLabel(pathsUnbroken(request.text), m_frame);
    m_text->setMinimumWidth(280);
    pane->addWidget(m_text);
    if (m_kind == KindList) {
        m_combo = new QComboBox(m_frame);
        m_combo->setEditable(true);
        m_combo->setInsertPolicy(QComboBox::NoInsert);
        InputFromString(request.list);
        if (request.defaultText.isEmpty() && m_combo->count() > 0)
            m_combo->setCurrentIndex(0);
        else
            m_combo->setEditText(request.defaultText);
        pane->addWidget(m_combo);
    } else if (m_kind == KindInput) {
        m_input = new QLineEdit(request.defaultText, m_frame);
        pane->addWidget(m_input);
    }
    // The question names the box the answer goes into.
    if (QWidget *answer = m_combo ? static_cast<QWidget *>(m_combo) : m_input) {
        m_text->setBuddy(answer);
        nameField(answer, request.text);
    }
    body->addLayout(pane, 1);
    layout->addLayout(body);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch();
    for (const BarButton &b : kBars.at(m_bar)) {
        auto *btn = new QPushButton(QString::fromUtf8(b.caption), m_frame);
        m_buttons[b.index] = btn;
        connect(btn, &QPushButton::clicked, this, [this, index = b.index] { press(index); });
        buttons->addWidget(btn);
    }
    buttons->addStretch();
    layout->addLayout(buttons);
    m_buttons[kBars.at(m_bar).front().index]->setDefault(true);

    // The box has no title bar: it is dragged by its frame and its title line.
    m_frame->installEventFilter(this);
    m_title->installEventFilter(this);
}

nMsgbox::~nMsgbox() = default;

QPushButton *nMsgbox::button(int index) const
{
    return index >= 0 && index < int(m_buttons.size()) ? m_buttons[index] : nullptr;
}

void nMsgbox::InputFromString(const QString &list)
{
    if (!m_combo)
        return;
    m_combo->clear();
    m_combo->addItems(list.split(u'#', Qt::SkipEmptyParts));
}

void nMsgbox::press(int index, bool closing)
{
    if (m_answered)
        return;
    m_answered = true;
    m_result.button = index;
    // Closing a box with only "&OK" gives 3 as well, but never takes the typed text.
    m_result.accepted = !closing && isAcceptingButton(index);
    if (m_result.accepted && m_combo)
        m_result.text = m_combo->currentText();
    else if (m_result.accepted && m_input)
        m_result.text = m_input->text();
    hide();
    emit answered();
}

void nMsgbox::reject()
{
    press(cancelIndexOfBar(m_bar), true);
}

void nMsgbox::takeFocus()
{
    if (!isVisible())
        return;
    if (m_combo) {
        m_combo->setFocus(Qt::ActiveWindowFocusReason);
        if (m_combo->lineEdit())
            m_combo->lineEdit()->end(false);
    } else if (m_input) {
        m_input->setFocus(Qt::ActiveWindowFocusReason);
        m_input->end(false);
    } else {
        setFocus(Qt::ActiveWindowFocusReason);
    }
}

bool nMsgbox::event(QEvent *event)
{
    const bool done = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        takeFocus();
    return done;
}

void nMsgbox::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // A box hidden by anything but its buttons must not leave its caller waiting.
    if (!event->spontaneous())
        press(cancelIndexOfBar(m_bar), true);
}

bool nMsgbox::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == m_frame || watched == m_title) && dragEvent(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

bool nMsgbox::dragEvent(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Presses that bubbled up from the panes and buttons do not move the box.
        if (watched == m_frame) {
            QWidget *hit = m_frame->childAt(mouse->position().toPoint());
            if (hit && hit != m_title)
                return false;
        }
        if (windowHandle() && windowHandle()->startSystemMove())
            return true;
        m_dragging = true;
        m_dragOffset = mouse->globalPosition().toPoint() - pos();
        return true;
    }
    case QEvent::MouseMove:
        if (!m_dragging)
            return false;
        move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - m_dragOffset);
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_dragging)
            return false;
        m_dragging = false;
        return true;
    default:
        return false;
    }
}

MsgResult nMsgbox::ask(const MsgRequest &request)
{
    QPointer<nMsgbox> box = new nMsgbox(request, ownerWindow());
    QEventLoop loop;
    QObject::connect(box, &nMsgbox::answered, &loop, &QEventLoop::quit);
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    box->show();
    stepAwayFromOpenBoxes(box);
    box->raise();
    box->activateWindow();
    box->takeFocus();
    // A loop of its own per box: other windows, timers and the socket go on, and a box opened
    // meanwhile waits in its own loop for its own answer.
    if (!box->isAnswered())
        loop.exec();
    const MsgResult result =
        box && box->isAnswered() ? box->result() : MsgResult{cancelIndexOfBar(request.bar), false, {}};
    delete box.data();
    return result;
}
