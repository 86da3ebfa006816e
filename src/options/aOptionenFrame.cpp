// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/aOptionen.h"

#include "common/SystemServices.h"
#include "mainwin/MainMdi.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString kSeparator = QStringLiteral("--------------------");

// The page list in its fixed order; separators show no page.
const char *const kRowTexts[aOptionen::kPageRows] = {
    "Einwahl", "Proxyserver", nullptr,  "Designeditor", "Messages",  "Buttontexte", nullptr,
    "Sounds",  "Channel",     "Dialog", "Globales",     "Sonstiges", nullptr,       "KovScript",
};

// Title label of each frame; "" for a page without one.
const char *const kPageHeaders[aOptionen::kFrameCount] = {
    "Einwahl",
    "Proxy Einstellungen für Socks4",
    "",
    "",
    "",
    "Soundeinstellungen",
    "Channel Einstellungen",
    "Dialog Einstellungen",
    "Globale Einstellungen",
    "Sonstige Einstellungen",
    "",
};

constexpr int kDesignFrame = 2;

const char *const kButtonCaptions[4] = {"Kovra &beenden", "&OK", "&Übernehmen", "&Abbrechen"};

// The page area asks for the width of the widest page, built or not. (Its height is a minimum:
// the login page's wrapped notice makes the layouts ask for a height for the width.)
class PageStack : public QStackedWidget
{
public:
    using QStackedWidget::QStackedWidget;
    int fullWidth = 0;
    QSize sizeHint() const override
    {
        const QSize hint = QStackedWidget::sizeHint();
        return {std::max(hint.width(), fullWidth), hint.height()};
    }
};

// The page area scrolls when the dialog is made narrower or lower than a page needs (tiled to
// half of a small screen, say), instead of growing past the screen's edge when a wide page is
// shown. With room enough it asks for the pages' own size and shows no scroll bar or frame.
class PageScroller : public QScrollArea
{
public:
    explicit PageScroller(QWidget *parent) : QScrollArea(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        // Tab goes through the page; the area itself takes no focus.
        setFocusPolicy(Qt::NoFocus);
    }
    QSize sizeHint() const override
    {
        if (!widget())
            return QScrollArea::sizeHint();
        return widget()
            ->sizeHint()
            .expandedTo(widget()->minimumSizeHint())
            .expandedTo(widget()->minimumSize());
    }
};

} // namespace

QLabel *aOptionen::headerLabel(const QString &text, QWidget *page)
{
    auto *label = new QLabel(text, page);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

void aOptionen::buildFrame()
{
    List1 = new QListWidget(this);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setAccessibleName(QStringLiteral("Einstellungen"));
    for (const char *row : kRowTexts)
        List1->addItem(row ? QString::fromUtf8(row) : kSeparator);
    List1->setFixedWidth(List1->sizeHintForColumn(0) + 24);
    connect(List1, &QListWidget::itemClicked, this, [this] { List1_Click(); });

    auto *pages = new PageStack(this);
    m_pages = pages;
    // Only the login page is built now; the others take their place the first time they are shown.
    Optionen[0] = buildLoginPage();
    m_pages->addWidget(Optionen[0]);
    for (int frame = 1; frame < kFrameCount; ++frame)
        m_pages->addWidget(new QWidget(m_pages));
    // The design page is the tallest, the "Dialog" page the widest.
    pages->fullWidth = dialogPageWidth();
    pages->setMinimumHeight(designPageHeight());

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (int i = 0; i < int(OButton.size()); ++i) {
        OButton[i] = new QPushButton(QString::fromUtf8(kButtonCaptions[i]), this);
        // Enter belongs to the login boxes; no button may take it as the default.
        OButton[i]->setAutoDefault(false);
        connect(OButton[i], &QPushButton::clicked, this, [this, i] { OButton_Click(i); });
        buttons->addWidget(OButton[i]);
    }
    setApplyEnabled(false);

    auto *body = new QHBoxLayout;
    body->addWidget(List1);
    auto *scroller = new PageScroller(this);
    scroller->setWidget(m_pages);
    body->addWidget(scroller, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    // The login page shows first.
    int row = 0;
    SetFrame(row);
    // The arrow keys walk the list as clicks do, so every page can be reached without a mouse.
    connect(List1, &QListWidget::currentRowChanged, this, [this] { List1_Click(); });
}

QWidget *aOptionen::buildPlaceholderPage(int frame)
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    if (*kPageHeaders[frame])
        layout->addWidget(headerLabel(QString::fromUtf8(kPageHeaders[frame]), page));
    layout->addStretch(1);
    return page;
}

int aOptionen::DerXTrick(int row)
{
    if (row == 0 || row == 1)
        return row;
    if (row >= 3 && row <= 5)
        return row - 1;
    if (row >= 7 && row <= 11)
        return row - 2;
    if (row == 13)
        return 10;
    return -1;
}

void aOptionen::SetFrame(int &row)
{
    if (row == -1)
        return;
    const int clicked = row;
    const int frame = DerXTrick(clicked);
    row = frame;
    QListWidgetItem *item = List1->item(clicked);
    if (frame == -1) {
        if (item)
            item->setSelected(false);
        return;
    }
    List1->setCurrentRow(clicked);
    m_pages->setCurrentWidget(ensurePage(frame));
}

QWidget *aOptionen::ensurePage(int frame)
{
    if (Optionen[frame])
        return Optionen[frame];
    QWidget *page = frame == kDesignFrame   ? buildDesignPage()
                    : frame == kScriptFrame ? buildScriptPage()
                                            : buildPage(frame);
    Optionen[frame] = page;
    QWidget *placeholder = m_pages->widget(frame);
    m_pages->insertWidget(frame, page);
    m_pages->removeWidget(placeholder);
    delete placeholder;
    // New widgets join the end of the window's tab chain: the four buttons go back behind them.
    // (Tab order is set only between widgets that take focus.)
    QWidget *previous = previousInFocusChain();
    while (previous != this && previous->focusPolicy() == Qt::NoFocus)
        previous = previous->previousInFocusChain();
    for (QPushButton *button : OButton) {
        setTabOrder(previous, button);
        previous = button;
    }
    if (frame == kDesignFrame)
        StartDesignEditor();
    else if (frame == kScriptFrame)
        StartScriptEditor();
    FillPages();
    return page;
}

void aOptionen::buildAllPages()
{
    for (int frame = 1; frame < kFrameCount; ++frame)
        ensurePage(frame);
}

bool aOptionen::pageBuilt(int frame) const
{
    return frame >= 0 && frame < kFrameCount && Optionen[frame];
}

int aOptionen::currentFrame() const
{
    return m_pages->currentIndex();
}

void aOptionen::List1_Click()
{
    int row = List1->currentRow();
    SetFrame(row);
}

void aOptionen::setApplyEnabled(bool on)
{
    OButton2Enabled = on;
    if (OButton[2])
        OButton[2]->setEnabled(on);
}

void aOptionen::CaseZwei()
{
    if (ScriptChanged)
        Compile();
    if (OButton2Enabled) {
        setApplyEnabled(false);
        if (PageChanged[1]) {
            ApplyDesign();
            LayoutSave();
        }
        if (PageChanged[3])
            RefreshPersonals();
        if (PageChanged[0]) {
            RefreshShortTexts();
            SaveShortTexts();
        }
        if (PageChanged[4])
            SaveOptions();
        if (PageChanged[5]) {
            ProxyFromDialog();
            SaveProxy();
        }
    }
    PageChanged.fill(0);
}

void aOptionen::ReloadSettings()
{
    if (OButton2Enabled) {
        setApplyEnabled(false);
        MainMdi &main = mainMdi();
        if (PageChanged[1]) {
            main.LoadLayoutList();
            // What the scheme file leaves out (a first scheme has no fonts) stays as applied,
            // not as the scheme picked for preview had it.
            if (DesignApplied)
                EditAppliedDesign();
            LayoutLoad(true);
        }
        if (PageChanged[3])
            main.LoadPersonals();
        if (PageChanged[0])
            main.LoadFixTexts();
        // The edited copy is dropped: the page shows the session's flags again.
        if (PageChanged[4])
            TakeOptionFlags();
        if (PageChanged[5])
            main.LoadProxy();
    }
    PageChanged.fill(0);
    FillPages();
}

void aOptionen::OButton_Click(int index)
{
    switch (index) {
    case 0:
        EndProgram(m_session);
        break;
    case 1:
        CaseZwei();
        hide();
        break;
    case 2:
        CaseZwei();
        break;
    case 3:
        ReloadSettings();
        hide();
        break;
    default:
        break;
    }
}

void aOptionen::reject()
{
    // The dialog lives for the whole run: closing it applies like OK and only hides it.
    CaseZwei();
    hide();
}

void aOptionen::closeEvent(QCloseEvent *event)
{
    event->ignore();
    reject();
}

void aOptionen::hideEvent(QHideEvent *event)
{
    QDialog::hideEvent(event);
    // Not while minimised, and only once the hiding is over; the next showing paints it whole.
    if (!event->spontaneous())
        QTimer::singleShot(0, this, [this] {
            if (!isVisible() && backingStore()) {
                backingStore()->resize(QSize(1, 1));
                m_pixelsReleased = true;
            }
        });
}

bool aOptionen::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate && currentFrame() == 0 && Com2[0]->isEnabled())
        Com2[0]->setFocus();
    return QDialog::event(event);
}

void aOptionen::ComboItems::append(const QString &text)
{
    m_owner->Com2[1]->addItem(text);
}

void aOptionen::ComboItems::clear()
{
    m_owner->Com2[1]->clear();
}

qsizetype aOptionen::ComboItems::size() const
{
    return m_owner->Com2[1]->count();
}

QString aOptionen::ComboItems::at(qsizetype i) const
{
    return m_owner->Com2[1]->itemText(int(i));
}

aOptionen::ComboItems::operator QStringList() const
{
    QStringList rows;
    for (int i = 0; i < m_owner->Com2[1]->count(); ++i)
        rows << m_owner->Com2[1]->itemText(i);
    return rows;
}

aOptionen::ComboText &aOptionen::ComboText::operator=(const QString &text)
{
    m_owner->Com2[1]->setCurrentIndex(
        m_owner->Com2[1]->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive));
    return *this;
}

aOptionen::ComboText::operator QString() const
{
    return m_owner->Com2[1]->currentText();
}
