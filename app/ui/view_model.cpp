/*
 * Implements the load protocol shared by view-models. startLoad bumps a serial and hands out a
 * ticket tied to that serial and to the session's generation. finishLoad and failLoad act only
 * while that ticket is still current. A ticket dropped while its load still reads Loading sets the
 * model back to Idle.
 */
#include "app/ui/view_model.h"

#include "app/error_text.h"
#include "app/isapi/isapi_service.h"
#include "app/session/device_session.h"

void ViewModel::setController(DeviceSession* controller)
{
    if (_controller == controller)
        return;
    // Cuts every link from the old session to this model, so that session's changes stop reaching
    // it.
    if (_controller)
        QObject::disconnect(_controller, nullptr, this, nullptr);
    _controller = controller;
    if (_controller)
        connect(_controller, &DeviceSession::changed, this,
                &ViewModel::controllerUpdated);
    // Both signals fire even though the session itself did not emit changed, so listeners see the
    // switch at once.
    emit controllerChanged();
    emit controllerUpdated();
}

ShiftBook* ViewModel::shiftBook() const
{
    return _controller ? _controller->shiftBook() : nullptr;
}

void ViewModel::retry()
{
    if (_errorKind == ControlRules::ErrorAuth)
        if (const std::shared_ptr<IsapiService> client = service())
            client->allowRetry();
    load();
}

ViewModel::LoadTicket::operator bool() const
{
    // The generation is compared only while a session is set; with none, the serial alone decides.
    return _model && _model->_loadSerial == _serial &&
           (!_model->_controller || _model->_controller->generation() == _generation);
}

ViewModel::LoadTicket::~LoadTicket()
{
    if (_model && _model->_loadSerial == _serial && _model->_phase == Phase::Loading) {
        _model->_phase = Phase::Idle;
        emit _model->changed();
    }
}

ViewModel::LoadTicket ViewModel::startLoad(bool keepError)
{
    _phase = Phase::Loading;
    if (!keepError) {
        _errorText.clear();
        _errorKind = ControlRules::ErrorOther;
    }
    emit changed();
    // The serial is incremented first, so the first load gets serial 1, and any later startLoad or
    // resetLoad turns earlier tickets false.
    return LoadTicket(this, ++_loadSerial, _controller ? _controller->generation() : -1);
}

void ViewModel::finishLoad(const LoadTicket& ticket)
{
    if (!ticket)
        return;
    _phase = Phase::Ready;
    _errorText.clear();
    _errorKind = ControlRules::ErrorOther;
    emit changed();
}

void ViewModel::failLoad(const LoadTicket& ticket, const std::exception_ptr& failure,
                         const QString& host)
{
    if (!ticket)
        return;
    _phase = Phase::Failed;
    _errorText = describeError(failure, host);
    _errorKind = ControlRules::errorKindOf(failure);
    emit changed();
}

void ViewModel::showFailure(const std::exception_ptr& failure, const QString& host)
{
    _phase = failure ? Phase::Failed : Phase::Ready;
    _errorText = failure ? describeError(failure, host) : QString();
    _errorKind = ControlRules::errorKindOf(failure);
}

void ViewModel::resetLoad()
{
    ++_loadSerial;
    _phase = Phase::Idle;
    _errorText.clear();
    _errorKind = ControlRules::ErrorOther;
    emit changed();
}
