#include "tools/nMsgbox.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

struct BarButton
{
    int index;
    const char *caption;
};

// Buttons of each bar, left to right; the first is the accepting (default) one.
const std::array<std::vector<BarButton>, 4> kBars = {{
    {{0, "&OK"}, {1, "&Abbrechen"}},
    {{3, "&OK"}},
    {{4, "&Ja"}, {2, "&Nein"}, {5, "&Abbrechen"}},
    {{7, "&Ja"}, {6, "&Nein"}},
}};

QStyle::StandardPixmap iconFor(int icon)
{
    switch (icon) {
    case Icon0:
        return QStyle::SP_MessageBoxQuestion;
    case Icon1:
        return QStyle::SP_MessageBoxInformation;
    case Icon2:
        return QStyle::SP_MessageBoxCritical;
    case Icon3:
        return QStyle::SP_MessageBoxWarning;
    default:
        return QStyle::SP_FileDialogDetailedView;
    }
}

} // namespace

nMsgbox::nMsgbox(const MsgRequest &request, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_request(request)
{
    setModal(false);
    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    auto *layout = new QVBoxLayout(frame);

    m_title = new QLabel(request.title, frame);
    m_title->setTextFormat(Qt::PlainText);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    layout->addWidget(m_title);

    auto *body = new QHBoxLayout();
    m_icon = new QLabel(frame);
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
    m_icon->setPixmap(style()->standardIcon(iconFor(request.icon)).pixmap(size, size));
    body->addWidget(m_icon, 0, Qt::AlignTop);
    auto *pane = new QVBoxLayout();
    m_text = new QLabel(request.text, frame);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setMinimumWidth(280);
    pane->addWidget(m_text);
    if (request.kind == KindList) {
        m_combo = new QComboBox(frame);
        m_combo->setEditable(true);
        InputFromString(request.list);
        m_combo->setCurrentText(request.defaultText.isEmpty() && m_combo->count() > 0 ? m_combo->itemText(0)
                                                                                       : request.defaultText);
        pane->addWidget(m_combo);
    } else if (request.kind == KindInput) {
        m_input = new QLineEdit(request.defaultText, frame);
        pane->addWidget(m_input);
    }
    body->addLayout(pane, 1);
    layout->addLayout(body);

    auto *bar = new QHBoxLayout();
    bar->addStretch();
    const auto &buttons = kBars.at(std::clamp(request.bar, 0, 3));
    for (const BarButton &b : buttons) {
        auto *btn = new QPushButton(QString::fromUtf8(b.caption), frame);
        m_buttons[b.index] = btn;
        connect(btn, &QPushButton::clicked, this, [this, idx = b.index] { press(idx); });
        bar->addWidget(btn);
    }
    bar->addStretch();
    layout->addLayout(bar);
    m_buttons[buttons.front().index]->setDefault(true);
    m_buttons[buttons.front().index]->setAutoDefault(true);
    setWindowTitle(request.title);
}

nMsgbox::~nMsgbox() = default;

void nMsgbox::InputFromString(const QString &list)
{
    if (!m_combo)
        return;
    m_combo->clear();
    for (const QString &item : list.split(u'#', Qt::SkipEmptyParts))
        m_combo->addItem(item);
}

void nMsgbox::press(int index)
{
    if (m_answered)
        return;
    m_answered = true;
    m_result.button = index;
    m_result.accepted = isAcceptingButton(index);
    if (m_result.accepted) {
        if (m_combo)
            m_result.text = m_combo->currentText();
        else if (m_input)
            m_result.text = m_input->text();
    }
    hide();
}

void nMsgbox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        press(cancelIndexOfBar(m_request.bar));
        return;
    }
    QDialog::keyPressEvent(event);
}

void nMsgbox::closeEvent(QCloseEvent *event)
{
    press(cancelIndexOfBar(m_request.bar));
    QDialog::closeEvent(event);
}

void nMsgbox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_combo) {
        m_combo->setFocus();
        if (m_combo->lineEdit())
            m_combo->lineEdit()->end(false);
    } else if (m_input) {
        m_input->setFocus();
        m_input->end(false);
    } else {
        setFocus();
    }
}

void nMsgbox::mousePressEvent(QMouseEvent *event)
{
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void nMsgbox::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::LeftButton)
        move(event->globalPosition().toPoint() - m_dragOffset);
}

MsgResult nMsgbox::ask(const MsgRequest &request)
{
    QPointer<nMsgbox> box = new nMsgbox(request, QApplication::activeWindow());
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    QEventLoop loop;
    QObject::connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
    QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
    box->show();
    box->raise();
    box->activateWindow();
    if (shownHook)
        shownHook(box);
    // Hiding ends the wait; other windows, timers and the socket go on meanwhile.
    while (box && !box->m_answered)
        loop.processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::AllEvents);
    MsgResult result = box ? box->m_result : MsgResult{cancelIndexOfBar(request.bar), false, {}};
    delete box.data();
    return result;
}
