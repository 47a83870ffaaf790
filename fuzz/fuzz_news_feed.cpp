// The news feed: any bytes read as a feed, then merged into a store that
// remembers some keys as read. Reading and merging must never crash; the merge
// keeps its promises: a remembered key that the document delivers comes back
// read, everything new arrives unread, and a document that is not a feed
// changes nothing. Every description also goes through the view's bounds
// scan and its plain-text conversion, which read it as untrusted HTML.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QByteArray>
#include <QMap>
#include <QStringList>

#include "gui/News.h"
#include "gui/NewsWidget.h"
#include "utils/Settings.h"

namespace {

// A settings store in memory: groups are key prefixes.
class MemorySettings final : public Ombri::ISettings {
public:
    void clear() override { m_values.clear(); }
    void sync() override {}
    QSettings::Status status() const override { return QSettings::NoError; }
    void beginGroup(const QString& prefix) override { m_groups.push_back(prefix); }
    void endGroup() override
    {
        if (!m_groups.isEmpty())
            m_groups.pop_back();
    }
    QString group() const override { return m_groups.join(QLatin1Char('/')); }
    int beginReadArray(const QString&) override { return 0; }
    void beginWriteArray(const QString&, int) override {}
    void endArray() override {}
    void setArrayIndex(int) override {}
    QStringList allKeys() const override { return m_values.keys(); }
    QStringList childKeys() const override
    {
        QStringList keys;
        const QString prefix = group() + QLatin1Char('/');
        for (auto it = m_values.begin(); it != m_values.end(); ++it)
            if (it.key().startsWith(prefix) && !it.key().mid(prefix.size()).contains(QLatin1Char('/')))
                keys.push_back(it.key().mid(prefix.size()));
        return keys;
    }
    QStringList childGroups() const override { return QStringList(); }
    bool isWritable() const override { return true; }
    void setValue(const QString& key, const QVariant& value) override { m_values[full(key)] = value; }
    QVariant value(const QString& key, const QVariant& def) const override { return m_values.value(full(key), def); }
    void remove(const QString& key) override { m_values.remove(full(key)); }
    bool contains(const QString& key) const override { return m_values.contains(full(key)); }

private:
    QString full(const QString& key) const { return group().isEmpty() ? key : group() + QLatin1Char('/') + key; }
    QStringList m_groups;
    QMap<QString, QVariant> m_values;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1u << 20))
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    Ombri::GUI::FeedKind kind = Ombri::GUI::FeedKind::Feed;
    const Ombri::GUI::NewsMap fresh = Ombri::GUI::parseXml(bytes, &kind);

    for (const auto& entry : fresh) {
        if (!entry.second)
            continue;
        const QString& description = entry.second->description;
        if (Ombri::GUI::isSimpleHtml(description) && description.toUtf8().size() > Ombri::GUI::HtmlBounds::kMaxBytes)
            std::abort();
        if (Ombri::GUI::htmlToPlainText(description).size() > description.size())
            std::abort();
    }

    MemorySettings settings;
    // Remember the first two delivered keys and one the document never names.
    const unsigned long long foreign = 1055217600000ull;
    QList<unsigned long long> remembered{foreign};
    for (auto it = fresh.begin(); it != fresh.end() && remembered.size() < 3; ++it)
        remembered.push_back(it->first);
    for (int i = 0; i < remembered.size(); ++i)
        settings.setValue(QStringLiteral("Components/Notifications/en/%1").arg(i + 1),
                          QVariant::fromValue<qulonglong>(remembered[i]));

    Ombri::GUI::NewsContainer store(&settings);
    store.data() = bytes;
    store.parceData();
    const Ombri::GUI::NewsMap& news = store.news();
    for (const auto& entry : news) {
        const bool wasRemembered = remembered.contains(entry.first);
        if (entry.second && entry.second->read != wasRemembered)
            std::abort();
        if (!entry.second && !wasRemembered)
            std::abort();
        if (entry.second && kind == Ombri::GUI::FeedKind::NotFeed)
            std::abort();
    }
    // The store forgets a remembered key only for a feed that lacks it.
    for (unsigned long long key : remembered)
        if (news.count(key) == 0 && (kind != Ombri::GUI::FeedKind::Feed || fresh.count(key) != 0))
            std::abort();
    return 0;
}
