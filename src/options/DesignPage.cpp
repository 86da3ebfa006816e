// SPDX-License-Identifier: GPL-2.0-or-later
#include "options/aOptionen.h"

#include "chat/ChatColours.h"
#include "common/WebOpen.h"
#include "core/chat/DesignTables.h"
#include "mainwin/FrameState.h"
#include "options/OptionsPage.h"
#include "platform/ColorDialogs.h"
#include "platform/FontDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>
#include <functional>

namespace {

// Caption of each style's preview line and its name in the "Text:" box.
struct StyleText
{
    // Both texts are UTF-8 and must be read with fromUtf8, since some contain umlauts.
    const char *caption;
    const char *name;
};
// The row number is the style code used throughout the page, so the order must not change: 0-4
// user list, 5-18 channel text, 19 channel input, 20-28 dialog text, 29 dialog input.
const StyleText kStyleTexts[kSchemeStyleCount] = {
    {" Chatter", "Chatter"},
    {" Permop", "Permoperator"},
    {" Tempop", "Tempoperator"},
    {" Disabled", "Disabled"},
    {" Markiert", "Markiert"},
    {"Chatter betritt den Channel", "Betreten"},
    {"Topic: Beispieltopic", "Topic"},
    {"ChatterA wurde von ChatterB geoppt", "Op"},
    {"ChatterA wurde von ChatterB deoppt", "Deop"},
    {"ChatterA wurde von ChatterB gekickt/-bannt", "Kick/Ban"},
    {"ChatterA wurde von ChatterB gemutet", "Mute"},
    {"Chatter: Text", "Text"},
    {"Wordmatch in einem Text", "Wordmatch"},
    {"https://talkoria.example/", "Hyperlink"},
    {"Chatter führt eine Aktion aus", "Emote"},
    {"Freunde: Text", "Freunde"},
    {"Systemnachricht vom Server", "System"},
    {"Systemnachricht von Kovra", "Kovra"},
    {"Chatter verlässt den Channel", "Verlassen"},
    {"Text", "Eingabe"},
    {"Ich selbst: Text", "Ich/Text"},
    {"Ich selbst führe eine Aktion aus.", "Ich/Emote"},
    {"Chatter: Text", "Chatter/Text"},
    {"Chatter führt eine Aktion aus.", "Chatter/Emote"},
    {"Ich/Chatter: Textbuffer", "Verschlüsselt"},
    {"https://talkoria.example/", "Hyperlink"},
    {"Automatische Nachricht (zB: Away, Note)", "Automessage"},
    {"Systemnachricht vom Server", "Server"},
    {"Systemnachricht von Kovra", "Kovra"},
    {"Text", "Text"},
};

// The page of downloadable colour schemes.
const QString kSchemesPath = QStringLiteral("/schemen");

// Where a preview line starts below the top of its view, and how the line height is padded.
constexpr double kLineTop = 1.9;
// Added to the whole-number font height before rounding, so it comes out as two extra pixels: 16 +
// 1.7 = 17.7, rounded to 18.
constexpr double kLinePad = 1.7;

// Preview geometry in twips: the channel window (text view and user list side by side, input line
// below) and the dialog window (text view, input line below).
constexpr int kPreviewWidth = 4830;
constexpr int kTextViewWidth = 3960;
constexpr int kListViewWidth = 880;
constexpr int kViewHeight = 4200;
constexpr int kInputHeight = 375;
// Left edges of user list and text view with the list on the right (default) or on the left.
constexpr int kListLeftRight = 3950;
// With the list on the right the text view covers -10 to 3950 and the list 3950 to 4830, so they
// meet and end at the preview's right edge. Widths and left edges must be changed together.
constexpr int kTextLeftRight = -10;
constexpr int kListLeftLeft = -10;
// With the list on the left the seam is at 870: the list covers -10 to 870, the text view 870 to
// 4830.
constexpr int kTextLeftLeft = 870;

int px(double twips)
{
    // Fifteen twips make one pixel at 96 dpi. Rounding is to the nearest pixel, also below zero:
    // 4830 gives 322, -10 gives -1.
    return int(std::lround(twips / 15.0));
}

// The style group of a code: its first style (which carries the font) and its last (0: one style).
int groupFirst(int code)
{
    // Code 12 belongs to the group starting at 5 and code 25 to the one starting at 20; anything
    // above 28 counts as 29.
    if (code <= 4)
        return 0;
    if (code <= 18)
        return 5;
    if (code == 19)
        return 19;
    if (code <= 28)
        return 20;
    return 29;
}

int groupLast(int first)
{
    // The groups 19 and 29 hold a single style and get 0, which is less than their first. Loops
    // over a group therefore run to std::max(first, last).
    switch (first) {
    case 0:
        return 4;
    case 5:
        return 18;
    case 20:
        return 28;
    default:
        return 0;
    }
}

// The preview view that shows a style group.
int viewOfGroup(int first)
{
    // Expects the first code of a group, not just any code: 7 would fall through to view 4,
    // although style 7 is shown in view 1. Callers pass their code through groupFirst beforehand.
    switch (first) {
    case 0:
        return 0;
    case 5:
        return 1;
    case 19:
        return 2;
    case 20:
        return 3;
    default:
        return 4;
    }
}

QColor shown(qint32 colour)
{
    return ColourFromLong(colour, QPalette::WindowText);
}

QFont styleFont(const aOptionen::StyleLine &s)
{
    QFont font(s.FontName);
    // Qt accepts only point sizes above zero; a style without a size keeps the default one.
    if (s.FontSize > 0)
        font.setPointSizeF(s.FontSize);
    font.setBold(s.Bold);
    font.setItalic(s.Italic);
    font.setUnderline(s.Underline);
    return font;
}

void paintSwatch(QPushButton *button, qint32 colour)
{
    QPalette pal = button->palette();
    pal.setColor(QPalette::Button, shown(colour));
    button->setPalette(pal);
    button->setAutoFillBackground(true);
    button->setStyleSheet(
        QStringLiteral("background-color: %1; border: 1px solid gray;").arg(shown(colour).name()));
}

void paintBackground(QWidget *w, qint32 colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, shown(colour));
    w->setPalette(pal);
    // Without this a plain child widget does not paint its palette's background, and the parent
    // would show through.
    w->setAutoFillBackground(true);
}

// Runs an action when the watched widget is pressed with the mouse.
class ClickRelay : public QObject
{
public:
    // The watched widget becomes the parent and deletes the relay with itself, which is why the
    // callers create relays with new and keep no pointer.
    ClickRelay(QWidget *watched, std::function<void()> action) : QObject(watched), m_action(std::move(action))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonPress)
            return false;
        m_action();
        // The press is used up here. If it went on, a press on a preview line would also reach the
        // view behind it, whose own relay would select the view's first style instead.
        return true;
    }

private:
    std::function<void()> m_action;
};

} // namespace

// Creates the controls and connects them, but loads no design values. The other methods take a
// non-null Combo6 as the sign that the page exists; StartDesignEditor then stacks the preview and
// loads the first style.
QWidget *aOptionen::buildDesignPage()
{
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);

    auto *pick = new QHBoxLayout;
    Combo6 = new QComboBox(page);
    Combo6->addItems({QStringLiteral("Channel"), QStringLiteral("Dialog")});
    Combo7 = new QComboBox(page);
    Combo7->setMinimumContentsLength(14);
    pick->addWidget(buddyLabel(QStringLiteral("Fenster:"), Combo6));
    pick->addWidget(Combo6);
    pick->addWidget(buddyLabel(QStringLiteral("Text:"), Combo7));
    pick->addWidget(Combo7, 1);
    layout->addLayout(pick);

    auto *edit = new QHBoxLayout;
    // The numbers are easily mixed up: TextColor2 is the text colour, TextColor1 the background.
    TextColor2Button = new QPushButton(page);
    TextColor1Button = new QPushButton(page);
    // The colour buttons show only their colour.
    TextColor2Button->setAccessibleName(QStringLiteral("Textfarbe"));
    TextColor1Button->setAccessibleName(QStringLiteral("Hintergrundfarbe"));
    for (QPushButton *b : {TextColor2Button, TextColor1Button}) {
        b->setFixedSize(32, 20);
        // In a dialog, push buttons are auto-default, so the Enter key could press one of them.
        b->setAutoDefault(false);
    }
    edit->addWidget(new QLabel(QStringLiteral("Text:"), page));
    edit->addWidget(TextColor2Button);
    edit->addWidget(new QLabel(QStringLiteral("Hintergrund:"), page));
    edit->addWidget(TextColor1Button);
    // The positions are fixed for every user of CFarbe: 0 italic, 1 bold, 2 underline.
    const char *const attributes[3] = {"K", "F", "U"};
    const char *const attributeNames[3] = {"Kursiv", "Fett", "Unterstrichen"};
    for (int i = 0; i < 3; ++i) {
        CFarbe[i] = new QCheckBox(QString::fromLatin1(attributes[i]), page);
        CFarbe[i]->setAccessibleName(QString::fromUtf8(attributeNames[i]));
        edit->addWidget(CFarbe[i]);
        // toggled also fires when code changes a box. Combo7_Click blocks that with EditorBusy,
        // while ChooseFont relies on it to store the attributes.
        connect(CFarbe[i], &QCheckBox::toggled, this, [this] { CFarbe_Click(); });
    }
    tFontLabel = new QLabel(page);
    tSizeLabel = new QLabel(page);
    for (QLabel *l : {tFontLabel, tSizeLabel}) {
        l->setTextFormat(Qt::PlainText);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setCursor(Qt::PointingHandCursor);
        l->setToolTip(QStringLiteral("Schriftart wählen"));
        new ClickRelay(l, [this] { ChooseFont(); });
    }
    edit->addWidget(tFontLabel, 1);
    edit->addWidget(tSizeLabel);
    layout->addLayout(edit);

    // The preview: one frame per window, the views at their places inside.
    auto *preview = new QWidget(page);
    preview->setFixedSize(px(kPreviewWidth), px(kViewHeight + kInputHeight));
    // Both windows fill the same rectangle; Combo6_Click shows one and hides the other.
    for (int w = 0; w < 2; ++w) {
        LayMainFrm[w] = new QWidget(preview);
        LayMainFrm[w]->setGeometry(0, 0, preview->width(), preview->height());
    }
    const int dialogView = 3;
    // Views 0 to 2 are the channel's user list, text and input line; views 3 and 4 are the
    // dialog's text and input line.
    for (int f = 0; f < 5; ++f) {
        Layfrm[f] = new QWidget(LayMainFrm[f < dialogView ? 0 : 1]);
        new ClickRelay(Layfrm[f], [this, f] { Layfrm_Click(f); });
    }
    // Views 0 and 1 get no place here, because theirs depends on the "Userliste links" box;
    // RefreshDesignPage sets it.
    Layfrm[2]->setGeometry(0, px(kViewHeight), px(kPreviewWidth), px(kInputHeight));
    Layfrm[3]->setGeometry(0, 0, px(kPreviewWidth), px(kViewHeight));
    Layfrm[4]->setGeometry(0, px(kViewHeight), px(kPreviewWidth), px(kInputHeight));
    // The numbers run crosswise: VScroll2 scrolls the channel text in view 1, VScroll1 the dialog
    // text in view 3.
    VScroll2 = new QScrollBar(Qt::Vertical, Layfrm[1]);
    VScroll1 = new QScrollBar(Qt::Vertical, Layfrm[3]);
    for (QScrollBar *bar : {VScroll2, VScroll1})
        bar->setEnabled(false);
    connect(VScroll2, &QScrollBar::valueChanged, this, [this] { VScroll_Change(1); });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this] { VScroll_Change(3); });
    for (int code = 0; code < kSchemeStyleCount; ++code) {
        auto *label =
            new QLabel(QString::fromUtf8(kStyleTexts[code].caption), Layfrm[viewOfGroup(groupFirst(code))]);
        label->setTextFormat(Qt::PlainText);
        label->setToolTip(QString::fromUtf8(kStyleTexts[code].name));
        new ClickRelay(label, [this, code] { Style_Click(code); });
        StyleLabel[code] = label;
    }
    auto *previewRow = new QHBoxLayout;
    previewRow->addWidget(preview);
    auto *options = new QVBoxLayout;
    const char *const checks[3] = {"Userliste links", "Einzelmarkierung", "Operatorpunkte"};
    for (int i = 0; i < 3; ++i) {
        Check1Box[i] = new QCheckBox(QString::fromUtf8(checks[i]), page);
        options->addWidget(Check1Box[i]);
        // clicked comes only from the user, so the setChecked calls in RefreshDesignPage do not
        // lead back here and mark the options as changed.
        connect(Check1Box[i], &QCheckBox::clicked, this, [this, i](bool on) {
            Check1[i] = on ? 1 : 0;
            Check1_Click(i);
        });
    }
    options->addStretch(1);
    previewRow->addLayout(options);
    previewRow->addStretch(1);
    layout->addLayout(previewRow);

    auto *schemes = new QGridLayout;
    LayoutsBox = new QComboBox(page);
    LayoutsBox->setEditable(true);
    // The rows mirror Layouts, so pressing Enter in the edit field must not add one.
    LayoutsBox->setInsertPolicy(QComboBox::NoInsert);
    schemes->addWidget(buddyLabel(QStringLiteral("Farbschema:"), LayoutsBox), 0, 0);
    schemes->addWidget(LayoutsBox, 0, 1, 1, 3);
    const char *const buttons[3] = {"&Hinzufügen", "&Entfernen", "&Laden..."};
    // The places in com1 differ from the order on screen: 5 adds, 6 removes, 4 opens the page of
    // schemes.
    const int indexes[3] = {5, 6, 4};
    for (int i = 0; i < 3; ++i) {
        auto *b = new QPushButton(QString::fromUtf8(buttons[i]), page);
        b->setAutoDefault(false);
        com1[indexes[i]] = b;
        schemes->addWidget(b, 1, i + 1);
    }
    schemes->setColumnStretch(1, 1);
    layout->addLayout(schemes);
    layout->addStretch(1);

    // activated fires for the user's choice only. Code that sets an index itself has to call
    // Combo6_Click or Combo7_Click afterwards.
    connect(Combo6, &QComboBox::activated, this, [this] { Combo6_Click(); });
    connect(Combo7, &QComboBox::activated, this, [this] { Combo7_Click(); });
    connect(TextColor1Button, &QPushButton::clicked, this, [this] { TextColor1_Click(); });
    connect(TextColor2Button, &QPushButton::clicked, this, [this] { TextColor2_Click(); });
    connect(LayoutsBox, &QComboBox::editTextChanged, this, [this](const QString &text) {
        // Refilling the box also changes its edit text. Without this check, clear() in
        // RefreshDesignPage would overwrite LayoutsText before it is put back into the field.
        if (!FillingPage)
            LayoutsText = text;
    });
    connect(LayoutsBox, &QComboBox::activated, this, [this](int row) {
        // Set before the click handler runs, so the chosen name is in place whichever of the two
        // signals Qt sends first.
        LayoutsText = LayoutsBox->itemText(row);
        Layouts_Click();
    });
    connect(com1[5], &QPushButton::clicked, this, [this] {
        LayoutSave();
        RefreshDesignPage();
    });
    connect(com1[6], &QPushButton::clicked, this, [this] {
        DeleteLayout();
        RefreshDesignPage();
    });
    connect(com1[4], &QPushButton::clicked, this,
            [this] { OpenURL(m_session, QString(kCommunityHost) + kSchemesPath); });
    return page;
}

int aOptionen::designPageHeight()
{
    // The page's rows with the controls that set their heights, the preview an empty box of its size.
    QWidget probe(this);
    // These rows have to follow buildDesignPage: a row added or made taller there needs its
    // counterpart here. Texts matter little, as only the height is read. The probe is never shown
    // and takes its children with it on return.
    auto *layout = new QVBoxLayout(&probe);
    auto *pick = new QHBoxLayout;
    pick->addWidget(new QComboBox(&probe));
    layout->addLayout(pick);
    auto *edit = new QHBoxLayout;
    auto *swatch = new QPushButton(&probe);
    swatch->setFixedSize(32, 20);
    edit->addWidget(swatch);
    edit->addWidget(new QCheckBox(QStringLiteral("K"), &probe));
    auto *font = new QLabel(tFont, &probe);
    font->setFrameShape(QFrame::Panel);
    font->setFrameShadow(QFrame::Sunken);
    edit->addWidget(font);
    layout->addLayout(edit);
    auto *preview = new QWidget(&probe);
    preview->setFixedSize(px(kPreviewWidth), px(kViewHeight + kInputHeight));
    auto *previewRow = new QHBoxLayout;
    previewRow->addWidget(preview);
    layout->addLayout(previewRow);
    auto *schemes = new QGridLayout;
    auto *box = new QComboBox(&probe);
    box->setEditable(true);
    schemes->addWidget(new QLabel(QStringLiteral("Farbschema:"), &probe), 0, 0);
    schemes->addWidget(box, 0, 1);
    schemes->addWidget(new QPushButton(QStringLiteral("&Laden..."), &probe), 1, 1);
    layout->addLayout(schemes);
    layout->addStretch(1);
    return probe.sizeHint().height();
}

void aOptionen::StartDesignEditor()
{
    // Restacking comes first, since the scroll range is computed from the line heights it stores
    // and from the view height that its refresh sets. The page must have been built.
    for (const int first : {0, 5, 19, 20, 29}) {
        restackPreview(first, groupLast(first));
        updatePreviewScroll(first, groupLast(first));
    }
    Combo6->setCurrentIndex(0);
    Combo6_Click();
}

void aOptionen::SetStart()
{
    // Each group takes the font of its first style, then the editor shows "Channel".
    for (const int first : {0, 5, 19, 20, 29}) {
        // ShowStyleGroup loads the group's font and background into the edit fields, and
        // ApplyGroupFont writes those fields to the whole group, so the two calls belong together
        // in this order.
        ShowStyleGroup(first);
        ApplyGroupFont(first, groupLast(first));
    }
    if (Combo6) {
        Combo6->setCurrentIndex(0);
        Combo6_Click();
    }
    ApplyDesign();
    // The other pages show what the loaders read.
    SelectSoundEvent(Combo3Index);
    FillPages();
}

int aOptionen::EditedStyle() const
{
    // The second window's codes start at 20: "Dialog" with row 3 is style 23. A box without a
    // selection reports -1 and counts as row 0.
    return std::max(0, Combo6->currentIndex()) * 20 + std::max(0, Combo7->currentIndex());
}

void aOptionen::Combo6_Click()
{
    const int w = std::max(0, Combo6->currentIndex());
    LayMainFrm[w]->setVisible(true);
    LayMainFrm[1 - w]->setVisible(false);
    Combo7->clear();
    // The channel has the 20 codes 0 to 19, the dialog the 10 codes 20 to 29; hence w * 10 + 19 as
    // the last one.
    for (int code = w * 20; code <= w * 10 + 19; ++code)
        Combo7->addItem(QString::fromUtf8(kStyleTexts[code].name));
    Combo7->setCurrentIndex(0);
    Combo7_Click();
}

void aOptionen::Combo7_Click()
{
    if (!Combo6)
        return;
    const int code = EditedStyle();
    // Setting the boxes below sends toggled. Without the flag CFarbe_Click would store a mix of
    // old and new attributes into the style and mark the options as changed.
    EditorBusy = true;
    ShowStyleGroup(code);
    TextColor2 = Style[code].ForeColor;
    CFarbe[0]->setChecked(Style[code].Italic);
    CFarbe[1]->setChecked(Style[code].Bold);
    CFarbe[2]->setChecked(Style[code].Underline);
    EditorBusy = false;
    RefreshDesignPage();
}

void aOptionen::ShowStyleGroup(int code)
{
    const int first = groupFirst(code);
    const bool marked = code == kMarkedRowStyle;
    // The marked row has a background of its own; every other style shares that of its view.
    TextColor1 = marked ? MarkedBackColor : LayfrmBackColor[viewOfGroup(first)];
    // The font belongs to the group and is read from its first style, except for the marked row,
    // which shows its own entry.
    const StyleLine &source = Style[marked ? kMarkedRowStyle : first];
    tFont = source.FontName;
    tSize = QString::number(source.FontSize);
}

void aOptionen::CFarbe_Click()
{
    if (EditorBusy)
        return;
    // Unchecking the italic box for a user-list row sends toggled again; the flag stops that
    // second call.
    EditorBusy = true;
    const int code = EditedStyle();
    StyleLine &s = Style[code];
    // User-list rows never carry italic.
    if (code > kMarkedRowStyle)
        s.Italic = CFarbe[0]->isChecked();
    else
        CFarbe[0]->setChecked(false);
    s.Bold = CFarbe[1]->isChecked();
    s.Underline = CFarbe[2]->isChecked();
    EditorBusy = false;
    RefreshDesignPage();
    SetChanged(1);
}

void aOptionen::Check1_Click(int)
{
    RefreshDesignPage();
    SetChanged(1);
}

void aOptionen::Style_Click(int index)
{
    // Turns a style code into a row for the window being edited: with "Dialog" selected, style 23
    // is row 3. A style of the other window falls outside the rows and is ignored.
    const int row = index - std::max(0, Combo6->currentIndex()) * 20;
    if (row < 0 || row >= Combo7->count())
        return;
    Combo7->setCurrentIndex(row);
    Combo7_Click();
}

void aOptionen::Layfrm_Click(int index)
{
    // The first style of each view, as a row of the "Text:" box.
    const int firstRow[5] = {0, 5, 19, 0, 9};
    // The rows for views 3 and 4 count from the dialog's first code: 20 - 20 = 0 and 29 - 20 = 9.
    // The count check stops row 19 when only the ten dialog rows are listed.
    if (index < 0 || index >= 5 || firstRow[index] >= Combo7->count())
        return;
    Combo7->setCurrentIndex(firstRow[index]);
    Combo7_Click();
}

void aOptionen::TextColor1_Click()
{
    pickSwatch(TextColor1);
}

void aOptionen::TextColor2_Click()
{
    pickSwatch(TextColor2);
}

// Takes the swatch by reference so that the chosen colour lands in TextColor1 or TextColor2
// itself, where StoreSwatches picks it up. A cancelled dialog changes nothing.
void aOptionen::pickSwatch(qint32 &swatch)
{
    // The dialog cannot start on a system colour; it opens on white then.
    const qint64 preset = IsSystemColour(swatch) ? 0xFFFFFF : swatch;
    const ColorDialogs::Answer answer = ColorDialogs::pickColour(this, preset);
    if (!answer.accepted)
        return;
    swatch = qint32(answer.colour);
    StoreSwatches();
    SetChanged(1);
}

void aOptionen::ChooseFont()
{
    FontDialogs::Font preset;
    preset.italic = CFarbe[0]->isChecked();
    preset.bold = CFarbe[1]->isChecked();
    preset.underline = CFarbe[2]->isChecked();
    // Strike-out has no box on the page; this member only carries it from one font dialog to the
    // next.
    preset.strikeOut = CFarbeStrike;
    preset.name = tFont;
    preset.size = tSize.toDouble();
    const FontDialogs::Answer answer = FontDialogs::pickFont(this, preset);
    if (!answer.accepted)
        return;
    // Each box that changes stores the attributes into the edited style.
    CFarbe[0]->setChecked(answer.font.italic);
    CFarbe[1]->setChecked(answer.font.bold);
    CFarbe[2]->setChecked(answer.font.underline);
    CFarbeStrike = answer.font.strikeOut;
    // Name and size have no signal of their own; they reach the styles through StoreSwatches
    // below.
    tFont = answer.font.name;
    tSize = QString::number(answer.font.size);
    StoreSwatches();
    SetChanged(1);
}

void aOptionen::StoreSwatches()
{
    const int code = EditedStyle();
    Style[code].ForeColor = TextColor2;
    // The marked row's background is kept apart. Going on to ApplyGroupFont would give that colour
    // to the whole user list.
    if (code == kMarkedRowStyle) {
        MarkedBackColor = TextColor1;
        RefreshDesignPage();
        return;
    }
    // The text colour stays with the one style, but background and font go to its whole group.
    // ApplyGroupFont also refreshes the page.
    const int first = groupFirst(code);
    ApplyGroupFont(first, groupLast(first));
}

int aOptionen::MeasureStyleLine(int code) const
{
    // Bold and italic are left out, so the height depends only on the font and size that a group
    // shares.
    QFont font(Style[code].FontName);
    if (Style[code].FontSize > 0)
        font.setPointSizeF(Style[code].FontSize);
    return int(std::nearbyint(QFontMetrics(font).height() + kLinePad));
}

void aOptionen::ApplyGroupFont(int first, int last)
{
    LayfrmBackColor[viewOfGroup(first)] = TextColor1;
    const double size = tSize.toDouble();
    // A single-style group passes last as 0; the maximum makes the loop run once, for first.
    for (int j = first; j <= std::max(first, last); ++j) {
        Style[j].FontName = tFont;
        // A size text that is empty or not a number converts to 0 and leaves the stored sizes
        // alone.
        if (size > 0)
            Style[j].FontSize = size;
    }
    restackPreview(first, last);
    updatePreviewScroll(first, last);
    RefreshDesignPage();
}

void aOptionen::updatePreviewScroll(int first, int last)
{
    // Only the two text views, whose groups end at 18 and 28, have a scroll bar.
    if (!Combo6 || (last != 18 && last != 28))
        return;
    const int view = viewOfGroup(first);
    const int lines = last - first + 1;
    // For the 14 channel lines in the 280 pixel view, 18 pixels each give 1.9 + 252 - 280 = -26.1,
    // so no scrolling; 21 pixels each give 15.9 and a range up to 16.
    const double overflow = kLineTop + lines * Style[first].Height - Layfrm[view]->height();
    QScrollBar *bar = view == 1 ? VScroll2 : VScroll1;
    bar->setValue(0);
    // An overflow below kLineTop means that the lines alone, without the gap above them, are
    // shorter than the view.
    if (overflow < kLineTop) {
        bar->setEnabled(false);
        bar->setMaximum(0);
    } else {
        bar->setMaximum(int(std::lround(overflow)));
        bar->setEnabled(true);
    }
}

void aOptionen::restackPreview(int first, int last)
{
    // The preview's lines are placed when the page is built.
    if (!Combo6)
        return;
    const double h = MeasureStyleLine(first);
    for (int j = first; j <= std::max(first, last); ++j) {
        // All lines take the height of the group's first style. At 18 pixels the third line starts
        // at 1.9 + 2 * 18 = 37.9.
        Style[j].Top = kLineTop + h * (j - first);
        Style[j].Height = h;
    }
    RefreshDesignPage();
}

void aOptionen::VScroll_Change(int view)
{
    QScrollBar *bar = view == 1 ? VScroll2 : VScroll1;
    const int first = view == 1 ? 5 : 20;
    const int last = view == 1 ? 18 : 28;
    // The first line moves up by the bar's value and the others follow below it: at value 16 with
    // 21 pixel lines the first starts at -16, the second at 5. The heights must come from an
    // earlier restackPreview.
    Style[first].Top = -bar->value();
    for (int j = first + 1; j <= last; ++j)
        Style[j].Top = Style[j - 1].Top + Style[j - 1].Height;
    RefreshDesignPage();
}

void aOptionen::Layouts_Click()
{
    // Until the frame has finished loading, choosing a scheme only changes LayoutsText.
    if (!frameState().LoadComplete)
        return;
    LayoutLoad(false);
}

void aOptionen::RefreshDesignPage()
{
    if (!Combo6)
        return;
    // The old state is put back at the end, not simply false, so a refresh inside a longer fill
    // does not end that fill's protection.
    const bool wasFilling = FillingPage;
    FillingPage = true;

    if (LayoutsBox) {
        QStringList rows;
        for (int i = 0; i < LayoutsBox->count(); ++i)
            rows << LayoutsBox->itemText(i);
        // The rows are rebuilt only when they differ, since clear() also throws away the selection
        // and the edit text.
        if (rows != Layouts) {
            LayoutsBox->clear();
            LayoutsBox->addItems(Layouts);
        }
        if (LayoutsBox->currentText() != LayoutsText)
            LayoutsBox->setEditText(LayoutsText);
    }
    for (int i = 0; i < 3; ++i)
        Check1Box[i]->setChecked(Check1[i] != 0);

    // The user list sits left of the text view or right of it.
    const bool listLeft = Check1[0] != 0;
    Layfrm[0]->setGeometry(px(listLeft ? kListLeftLeft : kListLeftRight), 0, px(kListViewWidth),
                           px(kViewHeight));
    Layfrm[1]->setGeometry(px(listLeft ? kTextLeftLeft : kTextLeftRight), 0, px(kTextViewWidth),
                           px(kViewHeight));
    for (int f = 0; f < 5; ++f)
        paintBackground(Layfrm[f], LayfrmBackColor[f]);
    // The bars are placed after the views have their geometry, because they are fitted to the
    // right edge and full height of their parent.
    for (QScrollBar *bar : {VScroll2, VScroll1}) {
        auto *view = bar->parentWidget();
        const int w = bar->sizeHint().width();
        bar->setGeometry(view->width() - w, 0, w, view->height());
    }

    for (int code = 0; code < kSchemeStyleCount; ++code) {
        const StyleLine &s = Style[code];
        QLabel *label = StyleLabel[code];
        QWidget *view = label->parentWidget();
        label->setFont(styleFont(s));
        QPalette pal = label->palette();
        pal.setColor(QPalette::WindowText, shown(s.ForeColor));
        label->setPalette(pal);
        const bool marked = code == kMarkedRowStyle;
        if (marked)
            paintBackground(label, MarkedBackColor);
        // Lines in a scrolling view stop short of the bar. Both bars are of the same kind, so one
        // width serves for both.
        const int scrollWidth = (view == Layfrm[1] || view == Layfrm[3]) ? VScroll2->sizeHint().width() : 0;
        // A style that has not been stacked yet has no height and uses the label's own.
        const int height = s.Height > 0 ? int(std::lround(s.Height)) : label->sizeHint().height();
        // Input lines are centred in their view and ignore Top: an 18 pixel line in the 25 pixel
        // view starts at 3.
        const int top =
            view == Layfrm[2] || view == Layfrm[4] ? (view->height() - height) / 2 : int(std::lround(s.Top));
        label->setGeometry(0, top, view->width() - scrollWidth, height);
    }

    paintSwatch(TextColor1Button, TextColor1);
    paintSwatch(TextColor2Button, TextColor2);
    // A font missing on this machine is drawn with a substitute: say which.
    const QString used = QFontInfo(QFont(tFont)).family();
    // Names that differ only in case count as the same font, and an empty name gets no addition.
    // Otherwise the substitute follows in brackets.
    tFontLabel->setText(used.compare(tFont, Qt::CaseInsensitive) == 0 || tFont.isEmpty()
                            ? tFont
                            : tFont + QStringLiteral(" (") + used + u')');
    tSizeLabel->setText(tSize);
    FillingPage = wasFilling;
}
