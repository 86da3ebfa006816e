// SPDX-License-Identifier: GPL-2.0-or-later
// A stand-in Secret Service (org.freedesktop.secrets) for the tests, on the bus at the given
// address: one unlocked collection, reached as "login" and through the alias "default", with the
// plain session only. It speaks as much of the protocol as libsecret uses to store, look up and
// clear a password: OpenSession, ReadAlias, CreateItem, SearchItems, Unlock, GetSecrets,
// GetSecret, Item.Delete and the objects' properties.
//   kovra-fake-secrets <bus address>
// The test interface org.kovra.FakeSecrets on /org/freedesktop/secrets answers Entries(): every
// item as "attribute=value,..." (sorted) mapped to its secret.
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDateTime>
#include <QMap>
#include <QStringList>

#include <cstdio>

namespace {

// Answers the D-Bus calls of a password client from a map of items held in memory, which is gone
// when the process ends. main() registers the wire types, puts one virtual object over the whole
// tree below kRoot and then claims the bus name. From there a call enters handleMessage(), and
// answer() picks a handler by path, interface and method. The handlers read or change the shared
// m_items and build the reply, and whatever fits none of them ends in unknown().
const QString kConnection = QStringLiteral("secrets");
const QString kRoot = QStringLiteral("/org/freedesktop/secrets");
const QString kCollection = QStringLiteral("/org/freedesktop/secrets/collection/login");
const QString kDefaultAlias = QStringLiteral("/org/freedesktop/secrets/aliases/default");
const QString kSessionPrefix = QStringLiteral("/org/freedesktop/secrets/session/");
// D-Bus allows no empty object path, so "/" stands for "none": no prompt to wait for, and in
// ReadAlias no such collection.
const QString kNoPrompt = QStringLiteral("/");

const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kCollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString kItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString kSessionInterface = QStringLiteral("org.freedesktop.Secret.Session");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kTestInterface = QStringLiteral("org.kovra.FakeSecrets");

using Attributes = QMap<QString, QString>;

} // namespace

// A secret as the protocol carries it: (oayays).
struct Secret
{
    // The client's session path is stored as received, but withSession() swaps in the asking
    // session before a secret goes out.
    QDBusObjectPath session;
    QByteArray parameters;
    QByteArray value;
    QString contentType;
};
// The macro specialises a template of Qt's, so it cannot stand inside the anonymous namespace;
// that keeps Secret and SecretMap outside it.
Q_DECLARE_METATYPE(Secret)
using SecretMap = QMap<QDBusObjectPath, Secret>;
// The alias gives the macro a name without a comma, which the preprocessor would take for a second
// argument.
Q_DECLARE_METATYPE(SecretMap)

QDBusArgument &operator<<(QDBusArgument &arg, const Secret &s)
{
    // The begin/end pair makes one D-Bus struct of the four fields; without it they would go out
    // as four separate values. Their order is the signature.
    arg.beginStructure();
    arg << s.session << s.parameters << s.value << s.contentType;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, Secret &s)
{
    // Reads the fields in the order operator<< writes them; a change to one needs the same change
    // to the other.
    arg.beginStructure();
    arg >> s.session >> s.parameters >> s.value >> s.contentType;
    arg.endStructure();
    return arg;
}

namespace {

// One stored password. Its object path is not in here: it is the key in m_items.
struct Item
{
    QString label;
    Attributes attributes;
    Secret secret;
    // Seconds since the epoch, taken when CreateItem runs and served as both "Created" and
    // "Modified".
    qulonglong created = 0;
};

template <class T> QVariant dbusValue(const T &value)
{
    return QVariant::fromValue(QDBusVariant(QVariant::fromValue(value)));
}

class SecretService : public QDBusVirtualObject
{
public:
    // Describes no interfaces; the override is there because the base class declares it pure
    // virtual.
    QString introspect(const QString &) const override { return {}; }

    // Returning true tells Qt that the message is dealt with, so even an unknown call gets its
    // error from unknown(). answer() runs also when the caller wants no reply, because the change
    // to m_items happens in there.
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        QDBusMessage reply = answer(message);
        if (message.isReplyRequired())
            connection.send(reply);
        return true;
    }

private:
    // Interfaces are compared exactly, so a call that names no interface matches no branch and is
    // answered as unknown.
    QDBusMessage answer(const QDBusMessage &m)
    {
        const QString path = m.path();
        const QString interface = m.interface();
        const QString method = m.member();
        const QVariantList args = m.arguments();
        // Tested before the paths, since the service, the collection and the items all have
        // properties; propertiesOf() tells them apart.
        if (interface == kPropertiesInterface)
            return properties(m);
        if (path == kRoot && interface == kTestInterface && method == QLatin1String("Entries"))
            return m.createReply(QVariant::fromValue(entries()));
        if (path == kRoot && interface == kServiceInterface)
            return service(m);
        // The alias and the real path share one handler, and items made through the alias still
        // get paths below kCollection.
        if ((path == kCollection || path == kDefaultAlias) && interface == kCollectionInterface)
            return collection(m);
        // The map decides which item paths exist, so a call on an item after its Delete falls
        // through to unknown().
        if (m_items.contains(path) && interface == kItemInterface)
            return item(m);
        // Open sessions are not recorded: Close succeeds for any path below the prefix, also a
        // second time.
        if (path.startsWith(kSessionPrefix) && interface == kSessionInterface &&
            method == QLatin1String("Close"))
            return m.createReply();
        return unknown(m);
    }

    // Each branch tests the argument count together with the name. That keeps args.at() in range,
    // and a call with the wrong count is answered as unknown.
    QDBusMessage service(const QDBusMessage &m)
    {
        const QString method = m.member();
        const QVariantList args = m.arguments();
        if (method == QLatin1String("OpenSession") && args.size() == 2) {
            // Only the plain session: libsecret asks for an encrypted one first and falls back.
            if (args.at(0).toString() != QLatin1String("plain"))
                return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.NotSupported"),
                                          QStringLiteral("only plain sessions"));
            // Counted up before use, so the first session is ".../session/1"; closing one does not
            // free its number.
            const QDBusObjectPath session(kSessionPrefix + QString::number(++m_sessions));
            // The first value must be wrapped in QDBusVariant to go out as a variant; a bare
            // QString would change the reply's signature.
            return m.createReply(
                {QVariant::fromValue(QDBusVariant(QString())), QVariant::fromValue(session)});
        }
        if (method == QLatin1String("ReadAlias") && args.size() == 1) {
            const bool known = args.at(0).toString() == QLatin1String("default");
            return m.createReply(QVariant::fromValue(QDBusObjectPath(known ? kCollection : kNoPrompt)));
        }
        // There is one collection only, so the requested properties and alias are ignored and its
        // path is handed back.
        if (method == QLatin1String("CreateCollection") && args.size() == 2)
            return m.createReply({QVariant::fromValue(QDBusObjectPath(kCollection)),
                                  QVariant::fromValue(QDBusObjectPath(kNoPrompt))});
        // The reply has two lists, unlocked and locked items. Nothing is ever locked here, so all
        // matches go into the first.
        if (method == QLatin1String("SearchItems") && args.size() == 1)
            return m.createReply(
                {QVariant::fromValue(search(args.at(0))), QVariant::fromValue(QList<QDBusObjectPath>())});
        // Both calls echo the given paths as done, without a prompt and without keeping any state;
        // "Locked" stays false even after Lock.
        if ((method == QLatin1String("Unlock") || method == QLatin1String("Lock")) && args.size() == 1)
            return m.createReply({QVariant::fromValue(qdbus_cast<QList<QDBusObjectPath>>(args.at(0))),
                                  QVariant::fromValue(QDBusObjectPath(kNoPrompt))});
        if (method == QLatin1String("GetSecrets") && args.size() == 2) {
            SecretMap secrets;
            // Paths without an item are left out, so the reply can hold fewer entries than were
            // asked for, or none.
            for (const QDBusObjectPath &p : qdbus_cast<QList<QDBusObjectPath>>(args.at(0))) {
                if (m_items.contains(p.path()))
                    secrets.insert(p, withSession(m_items.value(p.path()).secret, args.at(1)));
            }
            return m.createReply(QVariant::fromValue(secrets));
        }
        return unknown(m);
    }

    QDBusMessage collection(const QDBusMessage &m)
    {
        const QString method = m.member();
        const QVariantList args = m.arguments();
        if (method == QLatin1String("CreateItem") && args.size() == 3) {
            const QVariantMap props = qdbus_cast<QVariantMap>(args.at(0));
            Item created;
            created.label = props.value(QStringLiteral("org.freedesktop.Secret.Item.Label")).toString();
            // The nested map arrives as a still packed QDBusArgument, which qdbus_cast unpacks. If
            // the property is missing, the result is an empty map and the item is stored all the
            // same.
            created.attributes =
                qdbus_cast<Attributes>(props.value(QStringLiteral("org.freedesktop.Secret.Item.Attributes")));
            created.secret = qdbus_cast<Secret>(args.at(1));
            created.created = qulonglong(QDateTime::currentSecsSinceEpoch());
            QString path;
            // The third argument asks to replace. Only an item with exactly the same attributes
            // counts, while search() also accepts items with more: next to a stored {host=h,
            // user=u}, a new {user=u} becomes a second item, yet a search for {user=u} finds both.
            if (args.at(2).toBool()) {
                for (auto it = m_items.cbegin(); it != m_items.cend() && path.isEmpty(); ++it) {
                    if (it->attributes == created.attributes)
                        path = it.key();
                }
            }
            // A replaced item keeps its path, so a path the client holds stays valid. New numbers
            // only go up: after creating 1 and 2 and deleting 2, the next item is ".../login/3".
            if (path.isEmpty())
                path = kCollection + QLatin1Char('/') + QString::number(++m_itemCount);
            m_items.insert(path, created);
            return m.createReply({QVariant::fromValue(QDBusObjectPath(path)),
                                  QVariant::fromValue(QDBusObjectPath(kNoPrompt))});
        }
        if (method == QLatin1String("SearchItems") && args.size() == 1)
            return m.createReply(QVariant::fromValue(search(args.at(0))));
        return unknown(m);
    }

    // answer() calls this only for a path that is in m_items. SetSecret relies on it, as
    // operator[] would otherwise add a blank item.
    QDBusMessage item(const QDBusMessage &m)
    {
        const QString method = m.member();
        const QVariantList args = m.arguments();
        if (method == QLatin1String("Delete")) {
            m_items.remove(m.path());
            return m.createReply(QVariant::fromValue(QDBusObjectPath(kNoPrompt)));
        }
        if (method == QLatin1String("GetSecret") && args.size() == 1)
            return m.createReply(
                QVariant::fromValue(withSession(m_items.value(m.path()).secret, args.at(0))));
        if (method == QLatin1String("SetSecret") && args.size() == 1) {
            m_items[m.path()].secret = qdbus_cast<Secret>(args.at(0));
            return m.createReply();
        }
        return unknown(m);
    }

    QDBusMessage properties(const QDBusMessage &m)
    {
        const QVariantList args = m.arguments();
        // Built anew for each call, so the values follow the current items. The interface named in
        // the arguments is not looked at. For an unknown path the map is empty: GetAll then
        // answers with an empty map, Get with an error.
        const QVariantMap all = propertiesOf(m.path());
        if (m.member() == QLatin1String("GetAll"))
            return m.createReply(QVariant::fromValue(all));
        // Get has to return a variant, hence the wrapper; in GetAll the map type wraps each value
        // by itself.
        if (m.member() == QLatin1String("Get") && args.size() == 2 && all.contains(args.at(1).toString()))
            return m.createReply(QVariant::fromValue(QDBusVariant(all.value(args.at(1).toString()))));
        // Acknowledged without storing anything: a later Get returns the same value as before.
        if (m.member() == QLatin1String("Set"))
            return m.createReply();
        return unknown(m);
    }

    // The names are the short ones here ("Label"), whereas CreateItem receives them with the
    // interface in front.
    QVariantMap propertiesOf(const QString &path) const
    {
        if (path == kRoot)
            return {{QStringLiteral("Collections"),
                     QVariant::fromValue(QList<QDBusObjectPath>{QDBusObjectPath(kCollection)})}};
        if (path == kCollection || path == kDefaultAlias) {
            QList<QDBusObjectPath> items;
            // Keys come in string order, not in order of creation: ".../login/10" stands before
            // ".../login/2".
            for (const QString &p : m_items.keys())
                items << QDBusObjectPath(p);
            // The casts matter: qulonglong goes out as an unsigned 64-bit number, a plain 0 as a
            // 32-bit int.
            return {{QStringLiteral("Items"), QVariant::fromValue(items)},
                    {QStringLiteral("Label"), QStringLiteral("Login")},
                    {QStringLiteral("Locked"), false},
                    {QStringLiteral("Created"), qulonglong(0)},
                    {QStringLiteral("Modified"), qulonglong(0)}};
        }
        if (m_items.contains(path)) {
            // In a const method operator[] only reads and cannot add an item; the reference keeps
            // the returned copy alive.
            const Item &i = m_items[path];
            return {{QStringLiteral("Label"), i.label},
                    {QStringLiteral("Attributes"), QVariant::fromValue(i.attributes)},
                    {QStringLiteral("Locked"), false},
                    {QStringLiteral("Created"), i.created},
                    {QStringLiteral("Modified"), i.created}};
        }
        return {};
    }

    // An item matches if it has every wanted attribute with the same value; further attributes do
    // not matter. An empty query therefore finds all items.
    QList<QDBusObjectPath> search(const QVariant &wanted) const
    {
        const Attributes attributes = qdbus_cast<Attributes>(wanted);
        QList<QDBusObjectPath> found;
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            bool matches = true;
            // contains() is needed beside value(), which cannot tell a missing attribute from one
            // stored with an empty value.
            for (auto a = attributes.cbegin(); a != attributes.cend() && matches; ++a)
                matches =
                    it->attributes.value(a.key(), QString()) == a.value() && it->attributes.contains(a.key());
            if (matches)
                found << QDBusObjectPath(it.key());
        }
        return found;
    }

    // The secret is taken by value, so the stored one keeps its own session path.
    static Secret withSession(Secret secret, const QVariant &session)
    {
        secret.session = qvariant_cast<QDBusObjectPath>(session);
        return secret;
    }

    // Items with the same attributes share one key, and the one whose path sorts last wins. QMap
    // iterates by key, which gives the sorted text: user=u and host=h become "host=h,user=u".
    Attributes entries() const
    {
        Attributes all;
        for (const Item &i : m_items) {
            QStringList keys;
            for (auto a = i.attributes.cbegin(); a != i.attributes.cend(); ++a)
                keys << a.key() + QLatin1Char('=') + a.value();
            all.insert(keys.join(QLatin1Char(',')), QString::fromUtf8(i.secret.value));
        }
        return all;
    }

    static QDBusMessage unknown(const QDBusMessage &m)
    {
        return m.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                  m.interface() + QLatin1Char('.') + m.member() + QStringLiteral(" on ") +
                                      m.path());
    }

    // Keyed by full object path, the same text that arrives as the message's path.
    QMap<QString, Item> m_items;
    // Counts items ever created, not those present; Delete must not lower it, or a path would be
    // given out twice.
    int m_itemCount = 0;
    int m_sessions = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Checked after QCoreApplication is built, as that may take options of its own out of argc.
    if (argc != 2) {
        std::fprintf(stderr, "usage: kovra-fake-secrets <bus address>\n");
        return 2;
    }
    // QtDBus can only pack and unpack registered types, so this has to come before the first
    // message is served.
    qDBusRegisterMetaType<Secret>();
    qDBusRegisterMetaType<SecretMap>();
    qDBusRegisterMetaType<Attributes>();
    QDBusConnection bus = QDBusConnection::connectToBus(QString::fromLocal8Bit(argv[1]), kConnection);
    SecretService service;
    // The order matters: the object is in place before the name is claimed, so a client that waits
    // for the name finds it answering. SubPath sends the calls for all paths below kRoot to this
    // one object. If any step fails, the process ends with 1 instead of idling on the bus.
    if (!bus.isConnected() || !bus.registerVirtualObject(kRoot, &service, QDBusConnection::SubPath) ||
        !bus.registerService(QStringLiteral("org.freedesktop.secrets"))) {
        std::fprintf(stderr, "kovra-fake-secrets: cannot serve on %s\n", argv[1]);
        return 1;
    }
    return app.exec();
}
