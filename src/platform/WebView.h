// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>

#include <functional>

class QWidget;

// An embedded web page view. The engine behind it is large, so it lives in a module of its own
// that is loaded the first time a view is wanted; start-up and an idle client never pay for it.
class WebView
{
public:
    virtual ~WebView() = default;

    // The view's widget; deleting it deletes the view.
    virtual QWidget *widget() = 0;
    virtual void navigate(const QUrl &url) = 0;
    virtual void back() = 0;
    virtual void forward() = 0;
    virtual void stop() = 0;
    virtual void reload() = 0;
    virtual QUrl url() const = 0;

    // Loading progress in percent, the shown address, the end of a load.
    std::function<void(int percent)> onProgress;
    std::function<void(const QUrl &url)> onUrlChanged;
    std::function<void(bool ok)> onLoadFinished;
};

// What the engine module offers.
class WebEngine
{
public:
    virtual ~WebEngine() = default;

    // A view as a child of `parent`. Pages get no objects of the program, may only go to http,
    // https and about pages, and a page asking for a new window is shown in this view.
    virtual WebView *createView(QWidget *parent) = 0;
    // Every request of every view passes `allow` first; false blocks it. Empty: all pass.
    virtual void setRequestFilter(std::function<bool(const QUrl &url)> allow) = 0;
};

#define KovraWebEngine_iid "org.quelmo.kovra.WebEngine/1"
Q_DECLARE_INTERFACE(WebEngine, KovraWebEngine_iid)

namespace Web {

// False in a build without the engine's module; the reader's entries are then switched off.
bool isBuilt();
// Why the reader cannot be used in such a build.
QString notBuiltReason();
// The engine, loaded on first use; nullptr when its module cannot be loaded (why: loadError()).
WebEngine *engine();
// True once the module is loaded.
bool isLoaded();
// From now on engine() loads nothing and answers nullptr (fuzzing: the engine starts processes
// of its own and takes seconds). Windows then show the reason instead of a page.
void refuseLoading(const QString &reason);
QString loadError();
// Only http and https addresses may be typed into a view.
bool isBrowsable(const QUrl &url);
// Every request of every view passes `allow` first, also of an engine loaded later (tests keep
// pages on the loopback host with it); empty: all pass.
void setRequestFilter(std::function<bool(const QUrl &url)> allow);

} // namespace Web
