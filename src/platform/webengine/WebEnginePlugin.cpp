// SPDX-License-Identifier: GPL-2.0-or-later
// The web engine module: the only code that links the engine, loaded on first use.
#include "platform/WebView.h"

#include <QObject>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>

namespace {

// Builds browser views on the engine's default profile and passes their progress, address and load
// results on through callbacks. Two checks limit what is loaded: a page accepts navigation by
// scheme alone, and one interceptor, shared through the profile, asks the caller's predicate about
// requests. That predicate may be set before or after the first view is made.
bool isAllowedPageScheme(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("about");
}

class Filter : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;
    std::function<bool(const QUrl &)> allow;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // Without a predicate every request passes; a false answer blocks the request.
        if (allow && !allow(info.requestUrl()))
            info.block(true);
    }
};

class Page : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    // A page's new window opens in the same view.
    QWebEnginePage *createWindow(WebWindowType) override { return this; }
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override
    {
        return isAllowedPageScheme(url);
    }
};

class View : public QWebEngineView, public WebView
{
public:
    View(QWidget *parent, QWebEngineProfile *profile) : QWebEngineView(parent)
    {
        auto *page = new Page(profile, this);
        QWebEngineSettings *s = page->settings();
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, true);
        setPage(page);
        // This callback and the two below are tested when their signal fires, so they may be
        // assigned after construction or stay unset.
        connect(this, &QWebEngineView::loadProgress, this, [this](int p) {
            if (onProgress)
                onProgress(p);
        });
        connect(this, &QWebEngineView::urlChanged, this, [this](const QUrl &u) {
            if (onUrlChanged)
                onUrlChanged(u);
        });
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            if (onLoadFinished)
                onLoadFinished(ok);
        });
    }

    QWidget *widget() override { return this; }
    void navigate(const QUrl &url) override { setUrl(url); }
    // The qualified name reaches the base class; a plain back() would call this override again
    // without end.
    void back() override { QWebEngineView::back(); }
    void forward() override { QWebEngineView::forward(); }
    void stop() override { QWebEngineView::stop(); }
    void reload() override { QWebEngineView::reload(); }
    QUrl url() const override { return QWebEngineView::url(); }
};

} // namespace

class WebEnginePlugin : public QObject, public WebEngine
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KovraWebEngine_iid)
    Q_INTERFACES(WebEngine)

public:
    WebEnginePlugin()
    {
        // The engine's own pages (errors, prompts) speak the program's German. It reads its
        // language once, when it starts with the first view; the program's locale stays as it is.
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        // A language already given in the environment wins. Otherwise the switch is appended after
        // a space, so "--foo" becomes "--foo --lang=de".
        if (!flags.contains("--lang=")) {
            flags += flags.isEmpty() ? "--lang=de" : " --lang=de";
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
        }
    }

    WebView *createView(QWidget *parent) override
    {
        QWebEngineProfile *profile = QWebEngineProfile::defaultProfile();
        // The profile is shared by all views, so the filter and the language header are set only
        // with the first one.
        if (!m_filter) {
            m_filter = new Filter(this);
            profile->setUrlRequestInterceptor(m_filter);
            profile->setHttpAcceptLanguage(QStringLiteral("de-DE,de;q=0.9"));
        }
        m_filter->allow = m_allow;
        return new View(parent, profile);
    }

    void setRequestFilter(std::function<bool(const QUrl &)> allow) override
    {
        // Kept here because the filter may not exist yet; createView hands it over. An existing
        // filter takes it at once, which also affects views already open.
        m_allow = std::move(allow);
        if (m_filter)
            m_filter->allow = m_allow;
    }

private:
    Filter *m_filter = nullptr;
    std::function<bool(const QUrl &)> m_allow;
};

#include "WebEnginePlugin.moc"
