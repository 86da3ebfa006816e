// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/SecretStore.h"

#include <QtPlugin>

#include <memory>

// What the keyring module offers. The keyring library brings GLib's GIO and libsecret along, and
// a client without a saved password never asks the store, so it lives in a module of its own that
// is loaded with the first question to the store.
class SecretDevice
{
public:
    virtual ~SecretDevice() = default;

    // The desktop's store, reached through the keyring library.
    virtual std::unique_ptr<SecretStore> open() = 0;
};

#define KovraSecretDevice_iid "org.quelmo.kovra.SecretDevice/1"
Q_DECLARE_INTERFACE(SecretDevice, KovraSecretDevice_iid)
