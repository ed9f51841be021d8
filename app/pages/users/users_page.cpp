/*
 * The Users page view model owns the filtered person list and turns the terminal's data into page
 * properties. attach stores the service, connects to the shift book and starts a load. _load
 * fetches every person, showing the first page at once on a first load, and then fetches card
 * counts. Each load holds a ticket and drops its result if the ticket tests false after the await.
 * Every change a view could see emits changed.
 */
#include "app/pages/users/users_page.h"

#include "app/isapi/isapi_service.h"
#include "app/pages/users/user_detail.h"
#include "app/pages/users/user_rules.h"
#include "app/platform/app_services.h"
#include "app/shifts/shift_book.h"

UsersPageModel::UsersPageModel(QObject* parent) : ViewModel(parent)
{
    // Attaches as soon as both a shift book and a service are available through the base view
    // model.
    connect(this, &ViewModel::controllerChanged, this, [this] {
        if (ShiftBook* book = shiftBook(); book && service())
            attach(service(), book);
    });
    // The list's count changes also refresh the page properties built from them, such as the
    // subtitle.
    connect(&_list, &UserListModel::countsChanged, this, &UsersPageModel::changed);
}

void UsersPageModel::attach(std::shared_ptr<IsapiService> service, ShiftBook* book)
{
    holdService(std::move(service));
    // Drops the watch on the previous book, so only the current book's changes reach this page.
    disconnect(_bookWatch);
    _book = book;
    _list.setShiftBook(book);
    if (book) {
        // Any change of the shifts redraws chips, badges and the shift row.
        _bookWatch = connect(book, &ShiftBook::changed, this, [this] {
            // A shift filter whose shift no longer exists would hide everyone, so it is cleared.
            if (!_list.shiftFilter().isEmpty() && !_book->byId(_list.shiftFilter()))
                _list.setShiftFilter({});
            _list.shiftsChanged();
            emit changed();
        });
        if (!book->loaded())
            book->ensureLoaded();
    }
    load();
}

QDateTime UsersPageModel::_now() const
{
    // Reads the shared clock, so tests that pin it get fixed statuses and dates.
    return AppServices::instance().clock->now();
}

QString UsersPageModel::subtitle() const
{
    if (!_loaded)
        return QStringLiteral("Loading people from the terminal…");
    if (_partial)
        return QString::number(_list.total()) + QStringLiteral(" people so far, reading the rest…");
    return QString::number(_list.total()) + QStringLiteral(" people on this terminal");
}

void UsersPageModel::setFilter(int filter)
{
    // The filter arrives as an int from QML. Values outside All through Blocked are ignored.
    if (filter < UserListModel::All || filter > UserListModel::Blocked)
        return;
    _list.setFilter(UserListModel::Filter(filter));
    emit changed();
}

void UsersPageModel::setQuery(const QString& query)
{
    // Compares the raw text the user typed. The list keeps its own trimmed, lower-cased copy.
    if (query == _query)
        return;
    _query = query;
    _list.setQuery(query);
    emit changed();
}

QVariantList UsersPageModel::shiftChips() const
{
    QVariantList chips;
    if (!_book)
        return chips;
    for (const Shift& shift : _book->shifts())
        chips.append(QVariantMap{{QStringLiteral("id"), shift.id},
                                 {QStringLiteral("name"), shift.name}});
    return chips;
}

void UsersPageModel::tapShift(const QString& shiftId)
{
    // Tapping the chip that is already active clears the filter, and "" also clears it.
    _list.setShiftFilter(shiftId == _list.shiftFilter() ? QString() : shiftId);
    emit changed();
}

void UsersPageModel::select(const QString& employeeNo)
{
    if (employeeNo == _selected)
        return;
    _selected = employeeNo;
    emit changed();
}

bool UsersPageModel::hasSelection() const
{
    // A selection counts only while the person is in the list, so after a reload it stays if that
    // employee number is still present.
    return !_selected.isEmpty() && _list.find(_selected);
}

QVariantMap UsersPageModel::detail() const
{
    const PersonRecord* person = _selected.isEmpty() ? nullptr : _list.find(_selected);
    if (!person)
        return {};
    std::optional<int> cards;
    // Once counts are known, a person missing from them gets 0 and reads "None registered".
    if (_list.cardCounts())
        cards = _list.cardCounts()->value(person->employeeNo);
    return userDetail(*person, _now(), cards, _book);
}

void UsersPageModel::setDetailTab(int tab)
{
    // Only tabs 0 and 1 exist. Other values, and the current tab, are ignored.
    if (tab == _detailTab || tab < 0 || tab > 1)
        return;
    _detailTab = tab;
    emit changed();
}

QString UsersPageModel::nextId() const
{
    return user_rules::nextEmployeeNo(_list.people());
}

QVariant UsersPageModel::personRecord(const QString& employeeNo) const
{
    const PersonRecord* person = _list.find(employeeNo);
    return person ? QVariant::fromValue(*person) : QVariant();
}

QVariant UsersPageModel::allPeople() const
{
    return QVariant::fromValue(_list.people());
}

void UsersPageModel::load()
{
    if (!service())
        return;
    _load();
}

void UsersPageModel::reloadCards()
{
    if (!service())
        return;
    _loadCards();
}

// Clears the face cache, then reads every person. Card counts are fetched only after a full,
// current load.
QCoro::Task<> UsersPageModel::_load()
{
    const std::shared_ptr<IsapiService> client = service();
    const LoadTicket ticket = startLoad();
    client->clearFaceCache();
    // A first load shows the first page's people at once, so that ten thousand people do not
    // keep an empty page waiting; a reload keeps the whole list on show until the new one is.
    IsapiService::PeopleSoFar firstRows;
    // Only a first load gets the callback. It applies only once, because _partial is set on the
    // first call and the callback returns while it stays set.
    if (!_loaded)
        firstRows = [this, &ticket](const std::vector<PersonRecord>& soFar) {
            if (!ticket || _partial)
                return;
            _list.setPeople(soFar, _now());
            _loaded = _partial = true;
            emit changed();
        };
    try {
        auto reading = client->allUsers(std::move(firstRows));
        std::vector<PersonRecord> people = co_await reading;
        if (!ticket)
            co_return;
        // The full list replaces any partial rows, and complete becomes true.
        _list.setPeople(std::move(people), _now());
        _loaded = true;
        _partial = false;
        reloadCards();
        finishLoad(ticket);
    } catch (...) {
        // Part of the list must not pass for the terminal's people.
        if (ticket && _partial) {
            _list.setPeople({}, _now());
            _loaded = _partial = false;
        }
        failLoad(ticket, std::current_exception(), client->config().host);
    }
}

QCoro::Task<> UsersPageModel::_loadCards()
{
    // The page may be destroyed while the counts are read, so the guard is checked after the
    // await.
    QPointer<UsersPageModel> self(this);
    const std::shared_ptr<IsapiService> client = service();
    try {
        const std::map<QString, int> counts = co_await client->cardCounts();
        if (!self)
            co_return;
        QHash<QString, int> byPerson;
        for (const auto& [employeeNo, count] : counts)
            byPerson.insert(employeeNo, count);
        _list.setCardCounts(std::move(byPerson));
        emit changed();
    } catch (...) {
        // The "Cards" row stays "Checking…" and the "No card" chip matches nobody.
    }
}
