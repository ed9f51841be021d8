/*
 * Backs the Shifts page by tying an ISAPI service to a ShiftBook, reading the terminal's people,
 * and turning the book's shifts into QML maps for the cards and the delete dialog. Attaching holds
 * the service, hands the book to the base view model, starts the book's own load if it is not
 * loaded yet, and then reads the people. The base phase and load ticket decide whether head counts
 * can be shown. Actions on shifts go straight to the book, and removal answers through the removed
 * signal once the book's asynchronous remove ends.
 */
#include "app/pages/shifts/shifts_page.h"

#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/shifts/shift_book.h"

#include <QColor>
#include <QPointer>
#include <QVariantMap>

ShiftsPageModel::ShiftsPageModel(QObject* parent) : ShiftBookViewModel(parent)
{
    // Re-attaches whenever the controller changes, but only when both a shift book and a service
    // are available; if either is missing the page stays as it was.
    connect(this, &ViewModel::controllerChanged, this, [this] {
        if (ShiftBook* book = shiftBook(); book && service())
            attach(service(), book);
    });
}

void ShiftsPageModel::attach(std::shared_ptr<IsapiService> service, ShiftBook* book)
{
    holdService(std::move(service));
    ShiftBookViewModel::attach(book);
    // The book's load is started here when it is not loaded yet; cards stay empty until bookLoaded
    // holds.
    if (book && !book->loaded())
        book->ensureLoaded();
    load();
}

bool ShiftsPageModel::bookLoaded() const
{
    return _book && _book->loaded();
}

QVariantList ShiftsPageModel::cards() const
{
    QVariantList cards;
    if (!bookLoaded())
        return cards;
    // Only people whose userType is "normal" are counted toward the head counts.
    QStringList normal;
    for (const PersonRecord& person : _people)
        if (person.userType == QLatin1String("normal"))
            normal << person.employeeNo;
    const QDate today = AppServices::instance().clock->now().date();
    // usage maps a shift id to the number of those people on today's date; a shift missing from
    // the map counts as 0.
    const std::map<QString, int> counts = _book->usage(normal, today);
    // Counts are shown only once the people load has reached Ready; before that, or after a
    // failure, the summary ends in "-".
    const bool countsKnown = phase() == Phase::Ready;
    for (const Shift& shift : _book->shifts()) {
        // Every card lists the late rule. The early-leave rule appears only when set, and the
        // break only when above zero, so late 5, early 10 and break 30 give three lines: "Late
        // after 5 min", "Early leave 10 min before end", "Break 30 min".
        QStringList rules{QStringLiteral("Late after ") + QString::number(shift.late) + QStringLiteral(" min")};
        if (shift.early)
            rules << QStringLiteral("Early leave ") + QString::number(*shift.early)
                         + QStringLiteral(" min before end");
        if (shift.breakMinutes > 0)
            rules << QStringLiteral("Break ") + QString::number(shift.breakMinutes) + QStringLiteral(" min");
        const auto count = counts.find(shift.id);
        cards.append(QVariantMap{
            {QStringLiteral("id"), shift.id},
            {QStringLiteral("name"), shift.name},
            {QStringLiteral("color"), QColor::fromRgba(shift.color)},
            {QStringLiteral("isDefault"), shift.id == _book->defaultId()},
            {QStringLiteral("range"), shift.timeRangeLabel()},
            {QStringLiteral("summary"),
             QString(shift.daysLabel() + QStringLiteral(" · ")
                     + (countsKnown ? peopleLabel(count == counts.end() ? 0 : count->second)
                                    : QStringLiteral("-")))},
            {QStringLiteral("rules"), rules},
        });
    }
    return cards;
}

QVariant ShiftsPageModel::people() const
{
    return QVariant::fromValue(_people);
}

void ShiftsPageModel::load()
{
    // Without a service nothing is read; the load task is started and not awaited.
    if (service())
        _loadPeople();
}

QCoro::Task<> ShiftsPageModel::_loadPeople()
{
    // The client is copied before the await, so a failure report names the host of the service
    // this load used.
    const std::shared_ptr<IsapiService> client = service();
    const LoadTicket ticket = startLoad();
    try {
        std::vector<PersonRecord> people = co_await client->allUsers();
        // If the ticket no longer holds, this result is dropped and _people keeps whatever it had.
        if (!ticket)
            co_return;
        _people = std::move(people);
        finishLoad(ticket);
    } catch (...) {
        failLoad(ticket, std::current_exception(), client->config().host);
    }
}

void ShiftsPageModel::duplicate(const QString& shiftId)
{
    if (_book)
        _book->duplicate(shiftId);
}

void ShiftsPageModel::makeDefault(const QString& shiftId)
{
    if (_book)
        _book->setDefault(shiftId);
}

QVariantMap ShiftsPageModel::deletePlan(const QString& shiftId) const
{
    const Shift* shift = _book ? _book->byId(shiftId) : nullptr;
    if (!shift)
        return {{QStringLiteral("refused"), QStringLiteral("That shift no longer exists.")}};
    // Deleting the default shift is refused; another shift must be made default first.
    if (shift->id == _book->defaultId())
        return {{QStringLiteral("refused"),
                 QStringLiteral("This is the default shift. Make another shift the default first.")}};
    const int count = _book->assignedCount(shiftId);
    QVariantList targets;
    const Shift& fallback = _book->defaultShift();
    targets.append(QVariantMap{{QStringLiteral("id"), fallback.id},
                               {QStringLiteral("label"), QString(fallback.name + QStringLiteral(" · ") + fallback.timeRangeLabel())}});
    // Targets are the default first, then every other shift except the one being deleted. A count
    // of 3 gives "3 people are assigned to this shift. Move them to:", and a count of 1 gives "1
    // person is …".
    for (const Shift& other : _book->shifts())
        if (other.id != shiftId && other.id != fallback.id)
            targets.append(QVariantMap{{QStringLiteral("id"), other.id},
                                       {QStringLiteral("label"), QString(other.name + QStringLiteral(" · ") + other.timeRangeLabel())}});
    return {
        {QStringLiteral("title"), QString(QStringLiteral("Delete \"") + shift->name + QStringLiteral("\"?"))},
        {QStringLiteral("count"), count},
        {QStringLiteral("text"),
         count == 0 ? QStringLiteral("No one is assigned to this shift.")
                    : QString(QString::number(count)
                              + (count == 1 ? QStringLiteral(" person is") : QStringLiteral(" people are"))
                              + QStringLiteral(" assigned to this shift. Move them to:"))},
        {QStringLiteral("targets"), targets},
    };
}

void ShiftsPageModel::remove(const QString& shiftId, const QString& moveTo)
{
    if (!_book)
        return;
    // An empty moveTo becomes no target at all for the book.
    _remove(shiftId, moveTo.isEmpty() ? std::nullopt : std::optional<QString>(moveTo));
}

QCoro::Task<> ShiftsPageModel::_remove(QString shiftId, std::optional<QString> moveTo)
{
    // The guard lets the signal be skipped if the page is destroyed while the book's removal is
    // awaited.
    QPointer<ShiftsPageModel> self(this);
    QString refusal;
    try {
        co_await _book->remove(shiftId, moveTo);
    } catch (const ShiftException& error) {
        refusal = error.message();
    }
    if (self)
        emit removed(refusal.isEmpty(), refusal);
}
