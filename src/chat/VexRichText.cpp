#include "chat/VexRichText.h"

#include "chat/ChatColours.h"
#include "chat/ChatLog.h"
#include "common/MsgBox.h"
#include "common/TrayAndSounds.h"
#include "common/WebOpen.h"
#include "common/nStatus.h"
#include "mainwin/Program.h"
#include "options/KovScript.h"
#include "options/aOptionen.h"
#include "platform/Files.h"
#include "protocol/Srv.h"

#include <QMouseEvent>
#include <QPalette>
#include <QPrinter>
#include <QTextDocument>
#include <QTime>

#include <algorithm>

using RichMarkup::Segment;

namespace {

// Links are looked for from this character on, and highlight words from the next but one.
constexpr qsizetype kFirstLinkSearch = 7;
constexpr qsizetype kFirstHighlightSearch = 5;
// The surface leaves this much of the control free on the right.
constexpr int kRightGap = 6;
// The first style of each view's style group carries the view's font.
constexpr int kGroupFirstStyle[5] = {0, 5, 19, 20, 29};

const QStringList kBlockedLinkWords = {QStringLiteral("titten"), QStringLiteral("sex"),
                                       QStringLiteral("ficken")};
const QString kLinkTrailers = QStringLiteral("!?&,:)]}>;.");

bool isDialogTextStyle(int colour)
{
    return colour == 20 || colour == 21 || colour == 22 || colour == 23 || colour == 26;
}

bool takesLinks(int colour)
{
    return colour == VexRichText::ColourFriend || colour == VexRichText::ColourNormal ||
           colour == VexRichText::ColourAction || isDialogTextStyle(colour);
}

// Lower case that keeps every position where it was.
QString lowerInPlace(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = c.toLower();
    return out;
}

Program *prog()
{
    return Program::current();
}

QString ownNick()
{
    Program *p = prog();
    return p && p->hasSrv() ? p->srv().Nickname : QString();
}

bool optionFlag(int index)
{
    Program *p = prog();
    return p && p->tables().OptionFlags[index];
}

QStringList highlightWords()
{
    Program *p = prog();
    return p ? p->options().WordMatch : QStringList();
}

QStringList linkSuffixes()
{
    Program *p = prog();
    return p ? p->tables().LinkSuffixes : QStringList();
}

int userColourIndex(const QString &nick)
{
    Program *p = prog();
    if (!p || !p->hasSrv())
        return -1;
    QString name = nick;
    name.remove(u':');
    return p->srv().UserColorStr(name.trimmed());
}

} // namespace

VexRichText::VexRichText(QWidget *parent) : QWidget(parent), m_surface(new RichText(this))
{
    m_surface->setMaxLines(kMaxLines);
    connect(m_surface, &RichText::mouseMoved, this, &VexRichText::onMoved);
    connect(m_surface, &RichText::clicked, this, &VexRichText::onClicked);
    connect(m_surface, &RichText::doubleClicked, this, &VexRichText::onDoubleClicked);
    connect(m_surface, &RichText::mousePressed, this, &VexRichText::onPressed);
    connect(m_surface, &RichText::mouseReleased, this, &VexRichText::onReleased);
    connect(this, &VexRichText::soundRaised, this, [](int event) { PlaySoundEvent(event); });
}

VexRichText::~VexRichText() = default;

void VexRichText::text(const QString &received, int colour)
{
    QString line = received;
    line.remove(QChar(1));
    line.remove(QChar(0));

    // The nick part is taken from the line as received, before any time stamp.
    QString nick;
    const qsizetype colon = line.indexOf(u':');
    const qsizetype blank = line.indexOf(u' ');
    if (colon >= 0)
        nick = line.left(colon + 1);
    else if (blank >= 0)
        nick = line.left(blank + 1);
    const QString rest = line.mid(nick.size());

    Program *p = prog();
    if (p && p->hasConsole() && p->console().TimeStamp)
        line = u'[' + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("] ") + line;

    if (takesLinks(colour) && !isDialogTextStyle(colour))
        WordmatchCheck(nick, rest);

    const bool first = m_entries.empty();
    m_entries.push_back({line, nick, colour});
    while (m_entries.size() > size_t(kMaxLines))
        m_entries.pop_front();
    const QString stored = derive(m_entries.back(), true);

    // A user colour added since the last rebuild needs its style first.
    const int users = p ? int(p->tables().UsercolorsA.size()) : 0;
    if (first || m_surface->styleCount() < kFirstUserCode + users)
        ApplyLayout();
    m_surface->appendLine(stored);

    if (AutoSave)
        SaveT();
}

QString VexRichText::derive(const Entry &entry, bool live)
{
    const int colour = entry.colour;
    const bool processed = takesLinks(colour);
    int userCode = -1;
    if (processed && ViewMode == 1) {
        const int u = userColourIndex(entry.nick);
        if (u > -1)
            userCode = kFirstUserCode + u;
    }

    QList<Segment> segs;
    // A friend's (or the own) line is marked as such in front of its style.
    if (colour == ColourFriend)
        segs.append({ColourWordmatch, QString()});
    if (userCode >= 0) {
        segs.append({colour, QString()});
        segs.append({userCode, entry.line});
    } else {
        segs.append({colour, entry.line});
    }

    if (processed) {
        const int linkStyle = isDialogTextStyle(colour) ? ColourDiaLink : ColourLink;
        markLinks(segs, colour, userCode, linkStyle, entry.nick, live);
        if (ViewMode == 1)
            markHighlights(segs, colour, entry.nick, live);
    }
    return RichMarkup::compose(segs);
}

// Each pass rebuilds the segment list once, so a line costs time in proportion to its length
// whatever it holds.
void VexRichText::markLinks(QList<Segment> &segs, int colour, int userCode, int linkStyle,
                            const QString &nick, bool live)
{
    // Every link marker holds a dot or a colon.
    const bool any = std::any_of(segs.cbegin(), segs.cend(), [](const Segment &s) {
        return s.text.contains(u'.') || s.text.contains(u':');
    });
    if (!any)
        return;
    for (const QString &suffix : linkSuffixes()) {
        const bool present = std::any_of(segs.cbegin(), segs.cend(), [&](const Segment &s) {
            return s.code != linkStyle && s.text.contains(suffix);
        });
        if (suffix.isEmpty() || !present)
            continue;
        QList<Segment> out;
        out.reserve(segs.size());
        qsizetype offset = 0;
        for (int k = 0; k < segs.size(); ++k) {
            const Segment &seg = segs[k];
            const QString &t = seg.text;
            if (seg.code == linkStyle || t.isEmpty()) {
                out.append(seg);
                offset += t.size();
                continue;
            }
            int code = seg.code;
            qsizetype done = 0; // start of the part not yet handed on
            qsizetype from = std::max<qsizetype>(0, kFirstLinkSearch - offset);
            for (;;) {
                const qsizetype f = t.indexOf(suffix, from);
                if (f < 0)
                    break;
                from = f + 1;
                // A link is a word with blanks around it.
                const qsizetype s = t.lastIndexOf(u' ', f);
                if (s < done)
                    continue;
                qsizetype e = t.indexOf(u' ', f);
                if (e < 0)
                    e = t.size();
                const QString word = t.mid(s + 1, e - s - 1);
                if (word.contains(QLatin1String("xx")) || word.contains(QLatin1String("..")))
                    continue;
                if (live)
                    emit MatrixFound(word, nick);
                out.append({code, t.mid(done, s + 1 - done)});
                out.append({linkStyle, word});
                if (userCode >= 0)
                    out.append({colour, QString()});
                code = userCode >= 0 ? userCode : colour;
                done = e;
                from = e;
            }
            QString rest = t.mid(done);
            // A link at the very end of the line is followed by a blank.
            if (rest.isEmpty() && done > 0 && k == segs.size() - 1)
                rest = QStringLiteral(" ");
            out.append({code, rest});
            offset += t.size();
        }
        segs = std::move(out);
    }
}

void VexRichText::markHighlights(QList<Segment> &segs, int colour, const QString &nick, bool live)
{
    struct Word
    {
        QString text;
        bool own;
    };
    QList<Word> words;
    if (optionFlag(10))
        words.append({lowerInPlace(ownNick()), true});
    for (const QString &w : highlightWords())
        words.append({lowerInPlace(w), false});

    bool anyFound = false;
    bool ownFound = false;
    for (const Word &word : words) {
        // An empty word would match everywhere and nowhere.
        if (word.text.isEmpty())
            continue;
        const qsizetype length = word.text.size();
        QList<Segment> out;
        out.reserve(segs.size());
        qsizetype offset = 0;
        for (const Segment &seg : segs) {
            const QString &t = seg.text;
            const int code = seg.code;
            const QString lower = lowerInPlace(t);
            qsizetype from = std::max<qsizetype>(0, kFirstHighlightSearch - offset);
            offset += t.size();
            // An occurrence already highlighted or inside a link stays as it is.
            if (t.isEmpty() || code == ColourWordmatch || code == ColourLink || code == ColourDiaLink) {
                for (qsizetype f = lower.indexOf(word.text, from); word.own && live && f >= 0;
                     f = lower.indexOf(word.text, f + 1))
                    emit soundRaised(SoundWordMatch);
                out.append(seg);
                continue;
            }
            qsizetype done = 0;
            for (qsizetype f = lower.indexOf(word.text, from); f >= 0; f = lower.indexOf(word.text, done)) {
                if (word.own && live)
                    emit soundRaised(SoundWordMatch);
                const QString w = t.mid(f, length);
                if (live)
                    emit WordMatched(CleanWord(nick), w);
                out.append({code, t.mid(done, f - done)});
                out.append({ColourWordmatch, w});
                if (code >= kFirstUserCode)
                    out.append({colour, QString()});
                done = f + length;
                anyFound = true;
                ownFound = ownFound || word.own;
            }
            out.append({code, t.mid(done)});
        }
        segs = std::move(out);
    }
    if (live && ownFound)
        emit soundRaised(SoundOwnNick);
    else if (live && anyFound)
        emit soundRaised(SoundWordMatch);
}

void VexRichText::WordmatchCheck(const QString &nick, const QString &text)
{
    Program *p = prog();
    if (!p || p->kovScript().WordMatchPatterns.isEmpty())
        return;
    const QStringList highlights = highlightWords();
    for (const QString &raw : std::as_const(p->kovScript().WordMatchPatterns)) {
        const QString pattern = raw.trimmed();
        for (const QString &h : highlights) {
            if (pattern.compare(h, Qt::CaseInsensitive) == 0)
                return;
        }
        if (!pattern.isEmpty() && text.contains(pattern)) {
            // The text after the "nick:" part, as its writer wrote it.
            emit ScriptWordMatched(CleanWord(nick), text.startsWith(u' ') ? text.mid(1) : text);
            return;
        }
    }
}

void VexRichText::ApplyLayout()
{
    Program *p = prog();
    if (!p)
        return;
    const aOptionen &o = p->options();
    QList<RichStyle> styles;
    for (const aOptionen::StyleLine &s : o.Style)
        styles.append({ColourFromLong(s.ForeColor), s.Bold, s.Italic, s.Underline});
    const RichStyle normal = styles.value(ColourNormal);
    // Code 30 has no style of its own.
    while (styles.size() < kFirstUserCode)
        styles.append(normal);
    for (const QString &c : p->tables().UsercolorsB) {
        RichStyle user = normal;
        user.colour = ColourFromLong(c.trimmed().toLongLong());
        styles.append(user);
    }
    m_surface->setStyles(styles, normal);

    const int mode = ViewMode >= 0 && ViewMode < int(o.ViewLayout.size()) ? ViewMode : 0;
    const aOptionen::ViewFont &vf = o.ViewLayout[mode];
    const aOptionen::StyleLine &group = o.Style[kGroupFirstStyle[mode]];
    QFont font(vf.FontName.isEmpty() ? group.FontName : vf.FontName);
    const double size = vf.FontSize > 0 ? vf.FontSize : group.FontSize;
    if (size > 0)
        font.setPointSizeF(size);
    m_surface->setViewFont(font);
    BackFarbe(o.LayfrmBackColor[mode]);
}

void VexRichText::REFRESHit(const QString &, qint64, const QString &, bool)
{
    // The lists were changed before the call; every line is derived again from them.
    ApplyLayout();
    QStringList lines;
    for (const Entry &e : m_entries)
        lines.append(derive(e, false));
    m_surface->setLines(lines);
}

int VexRichText::GInt(QString &marker)
{
    marker.remove(QChar(1));
    bool ok = false;
    const int code = marker.toInt(&ok);
    return ok ? code : 0;
}

void VexRichText::BackFarbe(qint32 colour)
{
    const QColor c = ColourFromLong(colour);
    m_surface->setBackground(c);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, c);
    setPalette(pal);
    setAutoFillBackground(true);
}

void VexRichText::Clear()
{
    m_entries.clear();
    m_surface->clear();
}

QString VexRichText::URLParsing(QString &word)
{
    while (word.startsWith(QChar(1)))
        word.remove(0, 4);
    while (word.endsWith(QChar(1)))
        word.chop(4);
    return word;
}

void VexRichText::ScrollIt()
{
    Scroll(!m_scrollHalt);
}

void VexRichText::Scroll(bool halt)
{
    m_scrollHalt = halt;
    emit ScrollState(!halt);
    m_surface->setFollowing(!halt);
    if (!halt)
        m_surface->scrollToEnd();
}

void VexRichText::UserJoin(const QString &given)
{
    QString text = given;
    // Text between two colons is no part of a nickname; a lone colon stays.
    qsizetype p = 0;
    for (;;) {
        const qsizetype a = text.indexOf(u':', p);
        if (a < 0)
            break;
        const qsizetype b = text.indexOf(u':', a + 1);
        if (b < 0)
            break;
        text.remove(a, b - a + 1);
        p = a;
    }
    if (text.endsWith(u'#')) {
        m_nickList = u'#' + text.toLower().replace(QStringLiteral("##"), QStringLiteral("#"));
        return;
    }
    // A nickname joins the list once.
    if (!(u'#' + m_nickList.toLower()).contains(u'#' + text.toLower() + u'#'))
        m_nickList += text + u'#';
}

bool VexRichText::UserProof(const QString &word) const
{
    if (word == QLatin1String(" ") || ViewMode != 1 || !optionFlag(8))
        return false;
    Program *p = prog();
    if (p && p->hasSrv() && p->srv().isGleich(word, p->srv().Nickname))
        return false;
    return m_nickList.toLower().contains(u'#' + word.toLower() + u'#');
}

QString VexRichText::Markierung() const
{
    return m_surface->selectedText();
}

QString VexRichText::printText(bool fromFirstVisible)
{
    const int first = fromFirstVisible ? m_surface->firstVisibleLine() : 0;
    QStringList lines;
    for (int i = first; i < m_surface->lineCount(); ++i)
        lines.append(m_surface->plainLine(i));
    return lines.join(u'\n');
}

void VexRichText::gDrucken(QPrinter *printer)
{
    const MsgResult answer =
        MsgBoxY(KindMessage, Icon0, BarYesNoCancel, QStringLiteral("Drucken"),
                QStringLiteral("Möchten Sie sich auf die aktuelle Seite beschränken (empfohlen)?"));
    if (answer.button != BtnYes3 && answer.button != BtnNo3)
        return;
    QTextDocument document;
    document.setDefaultFont(m_surface->viewFont());
    document.setPlainText(printText(answer.button == BtnYes3));
    QPrinter fallback;
    document.print(printer ? printer : &fallback);
}

bool VexRichText::Save(const QString &path, int kind, bool append)
{
    m_savePath = path;
    m_saveKind = kind;
    m_saveBase.clear();
    if (append && Files::fileLength(path) && !Files::readAll(path, &m_saveBase)) {
        m_savePath.clear();
        GetCanvas(QStringLiteral("---Chatlog konnte nicht gespeichert werden: ") + path);
        return false;
    }
    return SaveT();
}

bool VexRichText::SaveT()
{
    if (m_savePath.isEmpty())
        return false;
    QString error;
    if (ChatLog::write(m_savePath, m_saveBase + ChatLog::fileBytes(*m_surface, m_saveKind), &error))
        return true;
    GetCanvas(QStringLiteral("---Chatlog konnte nicht gespeichert werden: ") + m_savePath +
              QStringLiteral(" (") + error + u')');
    return false;
}

QString VexRichText::CleanWord(const QString &word)
{
    if (word == QLatin1String(" "))
        return word;
    QString w = word;
    while (!w.isEmpty() && (w.endsWith(u',') || w.endsWith(u':') || w.endsWith(u'#')))
        w.chop(1);
    return w;
}

QString VexRichText::URLCheck(QString &word, bool warn)
{
    Program *p = prog();
    const QString server = p && p->hasSrv() ? p->srv().ServerName : QString();
    if (word.size() == 11 && word.contains(server))
        return QString();
    for (const QString &blocked : kBlockedLinkWords) {
        if (word.contains(blocked)) {
            if (warn)
                MsgBoxY(KindMessage, Icon1, BarOk, QStringLiteral("Sicherung"),
                        QStringLiteral("Diese URL ist gesperrt. Sie ist als unseriös eingestuft."));
            word.clear();
            return QString();
        }
    }
    const QString lower = word.toLower();
    qsizetype at = lower.indexOf(QLatin1String("http:"));
    if (at < 0)
        at = lower.indexOf(QLatin1String("www."));
    if (at > 0)
        word = word.mid(at);
    if (!word.isEmpty() && kLinkTrailers.contains(word.back()))
        word.chop(1);
    return word;
}

QString VexRichText::WordAt(const QPoint &point)
{
    const RichText::Pos pos = m_surface->posAt(point);
    int start = 0;
    int length = 0;
    const QString word = m_surface->wordAt(pos, &start, &length);
    if (word == QLatin1String(" "))
        return word;
    m_wordLine = pos.line;
    m_wordStart = start;
    m_wordLength = length;
    return word;
}

void VexRichText::LinkHover(const QString &word, bool open)
{
    if (word.isEmpty())
        return;
    QString link = word;
    URLCheck(link, open);
    for (const QString &suffix : linkSuffixes()) {
        if (suffix.isEmpty() || !link.contains(suffix))
            continue;
        if (open) {
            emit openUrlRequested(link);
            OpenURL(link);
        } else
            m_surface->viewport()->setCursor(Qt::PointingHandCursor);
        return;
    }
    m_surface->viewport()->setCursor(Qt::ArrowCursor);
}

void VexRichText::onMoved(const QPoint &point)
{
    const QString word = WordAt(point);
    LinkHover(word, false);
    if (UserProof(CleanWord(word)))
        m_surface->viewport()->setCursor(Qt::PointingHandCursor);
}

void VexRichText::onClicked(const QPoint &point)
{
    const QString word = WordAt(point);
    const int selected = m_surface->selectionLength();
    if (selected < 6)
        LinkHover(word, true);
    const QString nick = CleanWord(word);
    if (UserProof(nick))
        emit NickClick(nick);
    if (selected < 2)
        emit PlainClick();
}

void VexRichText::onDoubleClicked(const QPoint &point)
{
    const QString nick = CleanWord(WordAt(point));
    if (UserProof(nick))
        emit USERKlickD(nick);
}

namespace {
int buttonNumber(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}
} // namespace

void VexRichText::onPressed(Qt::MouseButton button, const QPoint &point)
{
    const int b = buttonNumber(button);
    if (b == 2 || m_surface->selectionLength() >= 5) {
        const QString nick = CleanWord(WordAt(point));
        if (UserProof(nick)) {
            if (b != 2)
                return;
            m_surface->setFocus();
            m_surface->selectInLine(m_wordLine, m_wordStart, m_wordLength);
            emit USERMouseR(nick);
            return;
        }
    }
    emit ButtonDown(b);
    emit PlainClick();
}

void VexRichText::onReleased(Qt::MouseButton, const QPoint &)
{
    if (m_surface->selectionLength() < 2)
        emit PlainClick();
}

void VexRichText::mousePressEvent(QMouseEvent *event)
{
    emit ButtonDown(buttonNumber(event->button()));
}

void VexRichText::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width() > kRightGap ? width() - kRightGap : width();
    m_surface->setGeometry(0, 0, w, height());
}
