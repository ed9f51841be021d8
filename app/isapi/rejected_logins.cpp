/*
 * Keeps the refused logins as a JSON array in the preferences store, one object per refusal. Each
 * object holds a terminal, an address, a user name and a salted PBKDF2 hash. An entry matches a
 * login when the account or the address matches and the password derives to the stored hash. `add`
 * and `_drop` each rewrite the list inside a single store update. `contains` reads the list fresh
 * on every call. Hash checks are remembered in memory for the run.
 */
#include "app/isapi/rejected_logins.h"

#include "app/isapi/login_address.h"
#include "app/json.h"
#include "app/platform/preferences_store.h"

#include <QPasswordDigestor>
#include <QRandomGenerator>

#include <map>
#include <utility>

namespace {

// Slow on purpose: the entry must not give the password away to whoever reads the store.
constexpr int kIterations = 100000;
// 32 bytes is the full SHA-256 output length.
constexpr int kHashBytes = 32;
constexpr int kSaltBytes = 16;
// Enough for every terminal and user of one computer; the oldest go first.
constexpr size_t kMaxEntries = 200;

// PBKDF2 with HMAC-SHA256 over the password's UTF-8 bytes. The iteration count is a parameter, so
// an entry is checked with the count it was stored with.
QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt,
                                              iterations, kHashBytes);
}

QByteArray newSalt()
{
    QByteArray salt(kSaltBytes, Qt::Uninitialized);
    // The 16 salt bytes are filled as four 32-bit words from the system generator.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()),
                                          kSaltBytes / sizeof(quint32));
    return salt;
}

bool sameAccount(const Json& entry, const QString& terminal, const QString& username)
{
    // Entries that are not objects never match. An empty `username` matches every user of the
    // terminal, which is what `forget` relies on.
    return entry.is_object() && entry.value("terminal", std::string()) == sstr(terminal) &&
           (username.isEmpty() || entry.value("username", std::string()) == sstr(username));
}

// Deriving costs a noticeable fraction of a second, and the guard asks before every operation:
// each answer is remembered for this run, keyed by the entry and the password it was asked for.
bool hashMatches(const Json& entry, const QString& password)
{
    const auto field = [&](const char* name) {
        const auto found = entry.find(name);
        // A missing field, or one that is not a string, gives an empty array, which the check
        // below turns into "no match".
        return found != entry.end() && found->is_string()
                   ? QByteArray::fromBase64(QByteArray::fromStdString(found->get<std::string>()))
                   : QByteArray();
    };
    const QByteArray salt = field("salt");
    const QByteArray hash = field("hash");
    const int iterations = entry.value("iterations", 0);
    if (salt.isEmpty() || hash.isEmpty() || iterations <= 0)
        return false;
    // This map is static and never cleared, and it keeps "no" answers as well as "yes". It is
    // keyed by the entry's salt and hash and by the SHA-256 of the password, not by the password
    // itself.
    static std::map<std::pair<QByteArray, QByteArray>, bool> known;
    const auto asked = std::make_pair(salt + hash, QCryptographicHash::hash(
                                                       password.toUtf8(), QCryptographicHash::Sha256));
    const auto found = known.find(asked);
    if (found != known.end())
        return found->second;
    const bool matches = derive(password, salt, iterations) == hash;
    known.emplace(asked, matches);
    return matches;
}

bool sameAddress(const Json& entry, const RejectedLogins::Login& login)
{
    // Entries stored before addresses had one spelling are read in it too.
    return entry.is_object() && !login.address.isEmpty() &&
           entry.value("username", std::string()) == sstr(login.username) &&
           loginAddress(qstr(entry.value("address", std::string()))) == loginAddress(login.address);
}

bool isEntryFor(const Json& entry, const RejectedLogins::Login& login)
{
    // Matching the account alone is not enough: the same account with a different password is not
    // refused.
    return (sameAccount(entry, login.terminal, login.username) || sameAddress(entry, login)) &&
           hashMatches(entry, login.password);
}

Json storedList(const std::optional<QVariant>& value)
{
    // Parsing with exceptions off turns broken text into a discarded value. That value, a missing
    // setting, or any non-array all give an empty list.
    const Json list = value ? Json::parse(value->toString().toStdString(), nullptr, false) : Json();
    return list.is_array() ? list : Json::array();
}

} // namespace

const QString RejectedLogins::key = QStringLiteral("rejected_logins_v1");

std::set<QString>& rejectedCredentials()
{
    // A function-local static, created on first use and shared by every caller.
    static std::set<QString> keys;
    return keys;
}

RejectedLogins::RejectedLogins(std::shared_ptr<PreferencesStore> prefs) : _prefs(std::move(prefs))
{
}

bool RejectedLogins::contains(const Login& login) const
{
    if (!_prefs)
        return false;
    try {
        const Json list = storedList(_prefs->value(key));
        return std::any_of(list.begin(), list.end(),
                           [&](const Json& entry) { return isEntryFor(entry, login); });
    } catch (const std::exception&) {
        return false;
    }
}

void RejectedLogins::add(const Login& login)
{
    if (!_prefs)
        return;
    try {
        _prefs->update(key, [&](const std::optional<QVariant>& current) {
            Json list = storedList(current);
            // The same refusal is never stored twice. The current value is handed back unchanged.
            if (std::any_of(list.begin(), list.end(),
                            [&](const Json& entry) { return isEntryFor(entry, login); }))
                return std::optional<QVariant>(current);
            // Each entry gets a salt of its own, so equal passwords give different hashes.
            const QByteArray salt = newSalt();
            list.push_back({{"terminal", sstr(login.terminal)},
                            {"address", sstr(login.address)},
                            {"username", sstr(login.username)},
                            {"salt", salt.toBase64().toStdString()},
                            {"iterations", kIterations},
                            {"hash", derive(login.password, salt, kIterations).toBase64().toStdString()}});
            // New entries go at the back, so trimming from the front drops the oldest. For
            // example, 201 entries lose the first one.
            if (list.size() > kMaxEntries)
                list.erase(list.begin(), list.begin() + std::ptrdiff_t(list.size() - kMaxEntries));
            return std::optional<QVariant>(QString::fromStdString(list.dump()));
        });
    } catch (const std::exception&) {
    }
}

void RejectedLogins::remove(const Login& login)
{
    _drop([&](const Json& entry) { return isEntryFor(entry, login); });
}

void RejectedLogins::forget(const QString& terminal, const QString& username)
{
    _drop([&](const Json& entry) { return sameAccount(entry, terminal, username); });
}

void RejectedLogins::_drop(const std::function<bool(const Json&)>& dropped)
{
    if (!_prefs)
        return;
    try {
        _prefs->update(key, [&](const std::optional<QVariant>& current) -> std::optional<QVariant> {
            Json list = storedList(current);
            list.erase(std::remove_if(list.begin(), list.end(), dropped), list.end());
            // An emptied list is stored as none rather than as an empty array.
            if (list.empty())
                return std::nullopt;
            return QString::fromStdString(list.dump());
        });
    } catch (const std::exception&) {
        // An entry that stays refuses its password once more; the service's own retry still
        // lets the next attempt through.
    }
}
