// SPDX-License-Identifier: GPL-2.0-or-later
// Cuts a receive target's input into the chunks a socket might deliver.
#pragma once

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <cstdint>

// data[0] seeds a small generator for the chunk lengths, so one input always splits alike; the
// bytes after it are handed on in order.
template <typename Feed> void forEachChunk(const std::uint8_t *data, std::size_t size, Feed feed)
{
    std::uint32_t state = data[0];
    std::size_t at = 1;
    while (at < size) {
        state = state * 1103515245u + 12345u;
        const std::size_t n = std::min<std::size_t>(size - at, 1 + (state >> 16) % 97);
        feed(QByteArray(reinterpret_cast<const char *>(data + at), qsizetype(n)));
        at += n;
    }
}
