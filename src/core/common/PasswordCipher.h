// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

// The cipher of saved passwords in Users.ini: PC1 with a 128-bit key, each byte written as two
// letters "a".."p" (high nibble first).

// The key text both the profile loader and the profile writer use.
inline constexpr char kPasswordKey[] = "trevol";

// Each character is taken as its Windows-1252 byte.
QString PC1Encrypt(const QString &text, const QString &key);
// Letters outside "a".."p" and an odd last letter are decoded without complaint.
QString PC1Decrypt(const QString &cipher, const QString &key);
