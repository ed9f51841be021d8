/*
 * Provides what card and fingerprint enrolment share. It receives the service and the inputs and
 * defers the first load until they are all set. It builds the count line and the tiles. It moves
 * the phase through Idle, Waiting and Saving. Public scan and remove refuse to run while the model
 * is busy or loading, then start the subclass coroutine without awaiting it. Subclasses report
 * back through _begin, _succeed, _fail and _loaded, each of which emits changed.
 */
#include "app/screens/enrolment/enrolment.h"

#include "app/isapi/isapi_service.h"
#include "app/error_text.h"

#include <QPointer>
#include <QTimer>

EnrolmentModel::EnrolmentModel(QObject* parent) : ViewModel(parent)
{
    connect(this, &ViewModel::controllerChanged, this, [this] {
        // Attaches whenever a controller change brings a service, which also schedules the first
        // load.
        if (DeviceSession* controller = this->controller(); controller && controller->service())
            attach(service());
    });
}

void EnrolmentModel::attach(std::shared_ptr<IsapiService> service)
{
    _service = std::move(service);
    _scheduleOpen();
}

void EnrolmentModel::setEmployeeNo(const QString& employeeNo)
{
    _employeeNo = employeeNo;
    _scheduleOpen();
    emit inputChanged();
    emit changed();
}

void EnrolmentModel::setName(const QString& name)
{
    _name = name;
    emit inputChanged();
    emit changed();
}

void EnrolmentModel::setFollowOn(bool on)
{
    _followOn = on;
    emit inputChanged();
    emit changed();
}

void EnrolmentModel::_scheduleOpen()
{
    // Setters called in the same event-loop turn collapse into one zero-delay load.
    if (_openScheduled)
        return;
    _openScheduled = true;
    // The view hands the inputs over one by one: load once they are all in.
    QTimer::singleShot(0, this, [this] {
        _openScheduled = false;
        // Once the first load finished, _loading stays false, so later service or person changes
        // do not reload.
        if (!_service || _employeeNo.isEmpty() || !_loading)
            return;
        // A person registered a moment ago has nothing on the terminal yet.
        if (_followOn)
            _loaded();
        else
            _load();
    });
}

QString EnrolmentModel::personLine() const
{
    return _name.isEmpty() ? QString(QStringLiteral("ID ") + _employeeNo) : _name;
}

QString EnrolmentModel::countText() const
{
    if (_loading)
        return QStringLiteral("Checking the terminal…");
    const Wording& wording = _wording();
    return QString::number(count()) + QStringLiteral(" of ") + QString::number(wording.capacity)
        + u' ' + wording.counted;
}

QVariantList EnrolmentModel::tiles() const
{
    // Numbered by place in the list: the operator does not see the terminal's slots.
    const QString item = _wording().item + u' ';
    QVariantList tiles;
    // Two cards give tiles "Card 1" and "Card 2", each with its subclass-supplied second line.
    for (int i = 0; i < count(); ++i)
        tiles.append(QVariantMap{{QStringLiteral("title"), QString(item + QString::number(i + 1))},
                                 {QStringLiteral("subtitle"), _tileLine(i)}});
    return tiles;
}

QString EnrolmentModel::doneText() const
{
    return _changed ? QStringLiteral("DONE") : QStringLiteral("SKIP FOR NOW");
}

void EnrolmentModel::scan()
{
    if (!canAdd())
        return;
    _scan();
}

void EnrolmentModel::remove(int index)
{
    // Mirrors canAdd without the room check, since deleting needs no free space.
    if (_phase != Idle || _loading || index < 0 || index >= count())
        return;
    _remove(index);
}

void EnrolmentModel::_begin(Phase phase)
{
    _phase = phase;
    _error.clear();
    _notice.clear();
    emit changed();
}

void EnrolmentModel::_succeed(const QString& notice)
{
    // Only success marks a change, which switches doneText to "DONE" and makes result report the
    // count instead of -1.
    _changed = true;
    _phase = Idle;
    _notice = notice;
    emit changed();
}

void EnrolmentModel::_fail(const QString& error)
{
    _phase = Idle;
    _error = error;
    emit changed();
}

void EnrolmentModel::_loaded()
{
    _loading = false;
    emit changed();
}

QString EnrolmentModel::_describe(std::exception_ptr error) const
{
    // The terminal's host is passed so error texts can name it; it is empty when no service is
    // attached.
    return describeError(error, _service ? _service->config().host : QString());
}

QCoro::Task<bool> EnrolmentModel::_settled(QCoro::Task<> request)
{
    QPointer<EnrolmentModel> self(this);
    try {
        co_await request;
    } catch (...) {
        if (self)
            _fail(_describe(std::current_exception()));
        co_return false;
    }
    // A request that succeeded still yields false if the model was destroyed meanwhile, so callers
    // never touch a dead object.
    co_return !self.isNull();
}
