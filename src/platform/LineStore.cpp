// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/LineStore.h"

#include <algorithm>
#include <new>

namespace {

// A chunk holds a few hundred ordinary lines; a line larger than a quarter of that gets a chunk
// of its own size, so that a giant line leaves no large gap behind when it goes.
constexpr std::size_t kChunkBytes = 64 * 1024;
constexpr std::size_t kAlign = 4;

} // namespace

LineStore::~LineStore() = default;

std::size_t LineStore::blockBytes(std::size_t chars, std::size_t runs, bool wide)
{
    static_assert(sizeof(Head) % kAlign == 0 && sizeof(Run) % kAlign == 0);
    const std::size_t bytes = sizeof(Head) + runs * sizeof(Run) + chars * (wide ? 2 : 1);
    return (bytes + kAlign - 1) / kAlign * kAlign;
}

LineStore::Writer LineStore::append(qsizetype hidden, qsizetype shown, qsizetype runs, bool wide)
{
    const std::size_t bytes = blockBytes(std::size_t(hidden + shown), std::size_t(runs), wide);
    if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < bytes) {
        Chunk chunk;
        chunk.capacity = bytes > kChunkBytes / 4 ? bytes : kChunkBytes;
        chunk.data.reset(new std::byte[chunk.capacity]);
        m_chunks.push_back(std::move(chunk));
    }
    Chunk &chunk = m_chunks.back();
    auto *head =
        new (chunk.data.get() + chunk.used) Head{-1, quint32(hidden), quint32(shown), quint32(runs), wide};
    chunk.used += bytes;
    ++chunk.lines;
    m_bytes += bytes;
    m_lines.push_back(head);
    return Writer(head);
}

void LineStore::popFront()
{
    if (m_lines.empty())
        return;
    const Head *h = m_lines.front();
    m_bytes -= blockBytes(std::size_t(h->hidden) + h->shown, h->runs, h->wide);
    m_lines.pop_front();
    // Lines go in the order they came, so the oldest line is always in the first chunk.
    Chunk &first = m_chunks.front();
    if (--first.lines > 0)
        return;
    if (m_chunks.size() > 1)
        m_chunks.pop_front();
    else
        first.used = 0;
}

void LineStore::clear()
{
    m_lines.clear();
    m_chunks.clear();
    m_bytes = 0;
}

void LineStore::swap(LineStore &other) noexcept
{
    m_lines.swap(other.m_lines);
    m_chunks.swap(other.m_chunks);
    std::swap(m_bytes, other.m_bytes);
}

void LineStore::resetHeights()
{
    for (Head *h : m_lines)
        h->height = -1;
}

QString LineStore::text(qsizetype line, qsizetype from, qsizetype length) const
{
    const Head *h = head(line);
    const qsizetype size = qsizetype(h->hidden) + qsizetype(h->shown);
    from = std::clamp<qsizetype>(from, 0, size);
    length = std::clamp<qsizetype>(length, 0, size - from);
    const auto *chars = reinterpret_cast<const Run *>(h + 1) + h->runs;
    if (h->wide)
        return QString(reinterpret_cast<const QChar *>(chars) + from, length);
    return QString::fromLatin1(reinterpret_cast<const char *>(chars) + from, length);
}
