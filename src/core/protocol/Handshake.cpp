// SPDX-License-Identifier: GPL-2.0-or-later
#include "core/protocol/Handshake.h"

#include "core/platform/Ansi.h"

#include <QCryptographicHash>

// Turns a login challenge into its answer by XORing it with a key bytewise and hashing the result.
const QString ClientKey = QStringLiteral("qa7Z5c20d9e17b6a4c8f02e5d1b9a7c4");

QString DigestTextHex(const QString &text)
{
    return QString::fromLatin1(QCryptographicHash::hash(Ansi::encode(text), QCryptographicHash::Md5).toHex());
}

QString HandshakeDigest(const QString &challenge, const QString &key)
{
    QString text;
    // The shortest length bounds the loop, so at() stays in range; an empty challenge or key
    // hashes empty text.
    const qsizetype n = std::min<qsizetype>({challenge.size(), key.size(), 32});
    // For example, '1' (0x31) with 'a' (0x61) gives 0x50.
    for (qsizetype i = 0; i < n; ++i)
        text.append(Ansi::fromByte(Ansi::toByte(challenge.at(i)) ^ Ansi::toByte(key.at(i))));
    return DigestTextHex(text);
}
