/*
 * Implements the card and fingerprint enrolment models on top of EnrolmentModel. Each supplies its
 * wording, button and prompt texts, and three coroutines that load, scan and remove items through
 * the shared service. Cards are held as a list of numbers in the order they were added.
 * Fingerprints are held as a sorted vector of slot numbers from 1 to 10. Each coroutine either
 * checks a QPointer to itself after awaiting or awaits through _settled, because the screen may be
 * destroyed while a terminal request is pending. Results are reported through _begin, _succeed and
 * _fail, which return the phase to Idle.
 */
#include "app/screens/enrolment/credential_enrolment.h"

#include "app/isapi/isapi_service.h"

#include <QPointer>
#include <QVariantMap>

#include <algorithm>

// ---- cards

const EnrolmentModel::Wording& CardEnrolmentModel::_wording() const
{
    // Built on the first call and shared by every instance; this works because the capacity and
    // texts never vary.
    static const Wording wording{limit, QStringLiteral("cards registered"), QStringLiteral("Card")};
    return wording;
}

QString CardEnrolmentModel::addText() const
{
    return _cards.isEmpty() ? QStringLiteral("Scan card on terminal") : QStringLiteral("Add another card");
}

QString CardEnrolmentModel::limitText() const
{
    return hasRoom() ? QString() : QStringLiteral("The limit of 5 cards is reached. Delete one to add another.");
}

QVariantMap CardEnrolmentModel::deletePrompt(int index) const
{
    // An out-of-range index gives an empty number instead of reading past the list.
    const QString number = index >= 0 && index < _cards.size() ? _cards[index] : QString();
    const QString who = name().isEmpty() ? QStringLiteral("this person") : name();
    return {{QStringLiteral("title"), QStringLiteral("Delete card?")},
            {QStringLiteral("text"), QString(QStringLiteral("Card ") + number
                                             + QStringLiteral(" will be removed from ") + who + u'.')}};
}

bool CardEnrolmentModel::acceptsTyped(const QString& text) const
{
    // An empty text passes, so the field can be cleared, while addTyped rejects empty input
    // separately; "0123" is accepted, "12a" and a 21-digit text are not.
    return text.size() <= 20
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

void CardEnrolmentModel::addTyped(const QString& number)
{
    // Trimmed first, so " 42 " registers as "42"; canAdd also blocks input while an operation
    // runs, while loading, or once five cards are held.
    const QString trimmed = number.trimmed();
    if (trimmed.isEmpty() || !acceptsTyped(trimmed) || !canAdd())
        return;
    _register(trimmed);
}

QCoro::Task<> CardEnrolmentModel::_load()
{
    QPointer<CardEnrolmentModel> self(this);
    try {
        // The person is read before the await so the request uses whoever was set when loading
        // began.
        const QString person = employeeNo();
        const std::vector<QString> cards = co_await _service->cardsFor(person);
        if (!self)
            co_return;
        _cards = QStringList(cards.begin(), cards.end());
    } catch (...) {
        if (!self)
            co_return;
        _cards.clear();
        // On failure the list is emptied and the error shown, yet _loaded still runs below so the
        // count line stops saying it is checking.
        _fail(_describe(std::current_exception()));
    }
    _loaded();
}

QCoro::Task<> CardEnrolmentModel::_scan()
{
    QPointer<CardEnrolmentModel> self(this);
    // Waiting tells the operator to present a card; if capture fails, the text adds a hint to type
    // the number, and nothing is registered.
    _begin(Waiting);
    QString number;
    try {
        number = co_await _service->captureCard();
    } catch (...) {
        if (self)
            _fail(_describe(std::current_exception())
                  + QStringLiteral("\nIf scanning keeps failing, use \"Type the number\" instead."));
        co_return;
    }
    if (!self)
        co_return;
    co_await _register(number);
}

QCoro::Task<> CardEnrolmentModel::_register(QString number)
{
    _begin(Saving);
    // False means the request failed with its error already shown, or the model is gone; either
    // way the card is not appended.
    QCoro::Task<bool> adding = _settled(_service->addCard(employeeNo(), number));
    if (!co_await adding)
        co_return;
    _cards.append(number);
    _succeed(QStringLiteral("Card ") + number + QStringLiteral(" saved."));
}

QCoro::Task<> CardEnrolmentModel::_remove(int index)
{
    // Captured before the await and removed by value afterwards.
    const QString number = _cards[index];
    _begin(Saving);
    QCoro::Task<bool> deleting = _settled(_service->deleteCard(number));
    if (!co_await deleting)
        co_return;
    _cards.removeOne(number);
    _succeed(QStringLiteral("Card deleted."));
}

// ---- fingerprints

void FingerprintEnrolmentModel::setKnownCount(int count)
{
    _known = count;
    emit inputChanged();
}

int FingerprintEnrolmentModel::freeSlot() const
{
    // Scans upward for the smallest unused number: with slots {1, 2, 4} occupied it returns 3, and
    // with all ten it returns 0.
    for (int slot = 1; slot <= slotCount; ++slot)
        if (std::find(_slots.begin(), _slots.end(), slot) == _slots.end())
            return slot;
    return 0;
}

const EnrolmentModel::Wording& FingerprintEnrolmentModel::_wording() const
{
    static const Wording wording{slotCount, QStringLiteral("fingerprints enrolled"),
                                 QStringLiteral("Fingerprint")};
    return wording;
}

QString FingerprintEnrolmentModel::addText() const
{
    return _slots.empty() ? QStringLiteral("Scan fingerprint") : QStringLiteral("Add another finger");
}

QString FingerprintEnrolmentModel::limitText() const
{
    return hasRoom() ? QString() : QStringLiteral("All 10 slots are used. Delete one to add another.");
}

QVariantMap FingerprintEnrolmentModel::deletePrompt(int) const
{
    const QString who = name().isEmpty() ? QStringLiteral("this person") : name();
    return {{QStringLiteral("title"), QStringLiteral("Delete fingerprint?")},
            {QStringLiteral("text"), QString(QStringLiteral("This fingerprint of ") + who
                                             + QStringLiteral(" will be removed from the device."))}};
}

QCoro::Task<> FingerprintEnrolmentModel::_load()
{
    QPointer<FingerprintEnrolmentModel> self(this);
    try {
        const QString person = employeeNo();
        const int known = _known;
        // The known count lets the service stop searching early; the result is sorted because the
        // insertion after a scan relies on order.
        std::vector<int> occupied = co_await _service->fingerprintSlots(person, known);
        if (!self)
            co_return;
        std::sort(occupied.begin(), occupied.end());
        _slots = std::move(occupied);
    } catch (...) {
        if (!self)
            co_return;
        _slots.clear();
        _fail(_describe(std::current_exception()));
    }
    _loaded();
}

QCoro::Task<> FingerprintEnrolmentModel::_scan()
{
    QPointer<FingerprintEnrolmentModel> self(this);
    // Chosen before entering Waiting, so the same slot is used for both capture and save; 0 means
    // no room and the scan quietly ends.
    const int slot = freeSlot();
    if (slot == 0)
        co_return;
    _begin(Waiting);
    try {
        const CapturedFinger finger = co_await _service->captureFingerprint(slot);
        if (!self)
            co_return;
        // Saving is entered only after a successful capture.
        _begin(Saving);
        const QString person = employeeNo();
        co_await _service->saveFingerprint(person, finger.fingerData, slot);
    } catch (...) {
        if (self)
            _fail(_describe(std::current_exception()));
        co_return;
    }
    if (!self)
        co_return;
    // Inserting at the upper bound keeps the vector sorted: {1, 2, 4} plus 3 gives {1, 2, 3, 4}.
    _slots.insert(std::upper_bound(_slots.begin(), _slots.end(), slot), slot);
    _succeed(QStringLiteral("Fingerprint saved."));
}

QCoro::Task<> FingerprintEnrolmentModel::_remove(int index)
{
    // The index was range-checked by remove().
    const int slot = _slots[size_t(index)];
    _begin(Saving);
    QCoro::Task<bool> deleting = _settled(_service->deleteFingerprint(employeeNo(), slot));
    if (!co_await deleting)
        co_return;
    _slots.erase(std::find(_slots.begin(), _slots.end(), slot));
    _succeed(QStringLiteral("Fingerprint deleted."));
}
