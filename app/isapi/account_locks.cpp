/*
 * Keeps account locks as one JSON array, stored as text in the preferences store, of objects
 * holding "address", "username" and "until" (milliseconds since the epoch, UTC). lockedUntil
 * parses the text and scans it, while add rewrites it inside the store's update callback, so both
 * go through storedList and isFor to read entries the same way.
 */
#include "app/isapi/account_locks.h"

#include "app/json.h"
#include "app/platform/preferences_store.h"

namespace {

// A missing value, text that is not JSON, or JSON that is not an array all read as an empty list;
// parsing is asked not to throw, so bad text gives a discarded value instead of an exception.
Json storedList(const std::optional<QVariant>& value)
{
    const Json list = value ? Json::parse(value->toString().toStdString(), nullptr, false) : Json();
    return list.is_array() ? list : Json::array();
}

bool isFor(const Json& entry, const QString& address, const QString& username)
{
    return entry.is_object() && entry.value("address", std::string()) == sstr(address) &&
           entry.value("username", std::string()) == sstr(username);
}

// A missing "until" reads as 0, the epoch, so such an entry is earlier than any present `now` and
// counts as ended.
QDateTime endOf(const Json& entry)
{
    return QDateTime::fromMSecsSinceEpoch(entry.value("until", qint64(0)), Qt::UTC);
}

} // namespace

const QString AccountLocks::key = QStringLiteral("account_locks_v1");

AccountLocks::AccountLocks(std::shared_ptr<PreferencesStore> prefs) : _prefs(std::move(prefs)) {}

// Returns the first matching entry still running; since add drops every earlier entry of the same
// account, a list written only by add holds at most one.
std::optional<QDateTime> AccountLocks::lockedUntil(const QString& address,
                                                   const QString& username,
                                                   const QDateTime& now) const
{
    if (!_prefs)
        return std::nullopt;
    // Any exception from the store or from reading the JSON falls through to "not locked".
    try {
        for (const Json& entry : storedList(_prefs->value(key)))
            if (isFor(entry, address, username) && endOf(entry) > now)
                return endOf(entry);
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

void AccountLocks::add(const QString& address, const QString& username, const QDateTime& until)
{
    if (!_prefs)
        return;
    try {
        _prefs->update(key, [&](const std::optional<QVariant>& current) -> std::optional<QVariant> {
            Json kept = Json::array();
            // A lock that ended long before this one says nothing any more.
            for (const Json& entry : storedList(current))
                if (!isFor(entry, address, username) && endOf(entry) > until.addDays(-1))
                    kept.push_back(entry);
            kept.push_back({{"address", sstr(address)},
                            {"username", sstr(username)},
                            {"until", until.toMSecsSinceEpoch()}});
            return QString::fromStdString(kept.dump());
        });
    } catch (const std::exception&) {
    }
}
