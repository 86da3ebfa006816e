// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <deque>
#include <memory>

// The kept lines of a chat view, oldest first. Each line is one block: its height, its style runs,
// then its characters, in 8 bits when every one of them fits (Latin-1, most chat text), else in
// 16. The blocks are laid one after the other into large chunks that are given back once their
// last line is gone: lines only come at the end and go from the front, so a line costs little more
// than its characters and the heap does not fray however many lines pass through.
class LineStore
{
public:
    // A style run; each starts where the one before it ends, the first at column 0.
    struct Run
    {
        quint32 length = 0;
        qint32 code = 0;
    };

    LineStore() = default;
    ~LineStore();
    LineStore(const LineStore &) = delete;
    LineStore &operator=(const LineStore &) = delete;

    // Adds a line of `hidden` characters (kept, not shown) and `shown` characters in `runs` runs;
    // `wide` when a character does not fit into 8 bits. The writer fills what the block holds.
    class Writer;
    Writer append(qsizetype hidden, qsizetype shown, qsizetype runs, bool wide);
    void popFront();
    void clear();
    void swap(LineStore &other) noexcept;

    qsizetype size() const { return qsizetype(m_lines.size()); }
    // What the kept lines take in their chunks.
    qsizetype bytes() const { return qsizetype(m_bytes); }
    bool empty() const { return m_lines.empty(); }

    // Whole pixels at the current width and font; below zero until measured.
    int height(qsizetype line) const { return head(line)->height; }
    void setHeight(qsizetype line, int height) { head(line)->height = height; }
    void resetHeights();

    qsizetype shownSize(qsizetype line) const { return head(line)->shown; }
    qsizetype hiddenSize(qsizetype line) const { return head(line)->hidden; }
    qsizetype runCount(qsizetype line) const { return head(line)->runs; }
    const Run *runs(qsizetype line) const { return reinterpret_cast<const Run *>(head(line) + 1); }
    QString shown(qsizetype line) const { return text(line, head(line)->hidden, head(line)->shown); }
    // The hidden characters and the shown ones behind them.
    QString whole(qsizetype line) const { return text(line, 0, head(line)->hidden + head(line)->shown); }
    QString text(qsizetype line, qsizetype from, qsizetype length) const;

private:
    struct Head
    {
        qint32 height;
        quint32 hidden;
        quint32 shown;
        quint32 runs : 31;
        quint32 wide : 1;
    };
    struct Chunk
    {
        std::unique_ptr<std::byte[]> data;
        std::size_t capacity = 0;
        std::size_t used = 0;
        std::size_t lines = 0;
    };

    Head *head(qsizetype line) const { return m_lines[std::size_t(line)]; }
    static std::size_t blockBytes(std::size_t chars, std::size_t runs, bool wide);

    std::deque<Head *> m_lines;
    std::deque<Chunk> m_chunks;
    std::size_t m_bytes = 0;
};

class LineStore::Writer
{
public:
    Run *runs() const { return reinterpret_cast<Run *>(m_head + 1); }
    // The hidden characters, then the shown ones; one of the two, by the line's width.
    uchar *narrow() const { return reinterpret_cast<uchar *>(runs() + m_head->runs); }
    char16_t *wide() const { return reinterpret_cast<char16_t *>(runs() + m_head->runs); }
    bool isWide() const { return m_head->wide; }

private:
    friend class LineStore;
    explicit Writer(Head *head) : m_head(head) {}
    Head *m_head;
};
