// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// The login handshake: the server sends a challenge, the client answers with the MD5 of the
// challenge combined with the key built into the client. Depends on Qt Core only, so the local
// test server checks answers with the same routine.

// The key that identifies this client to the server.
extern const QString ClientKey;

// 32 lowercase hexadecimal digits: the MD5 of challenge XOR key, position by position, over at
// most 32 characters (a shorter challenge gives a shorter text; the rest of a longer one is ignored).
QString HandshakeDigest(const QString &challenge, const QString &key);
// MD5 of the text taken as one byte per character, as lowercase hexadecimal.
QString DigestTextHex(const QString &text);
