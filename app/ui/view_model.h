#pragma once

#include "app/session/device_session.h"
#include "app/ui/controls/control_rules.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <memory>

class ShiftBook;

// The base of every page's and screen's view-model: QML hands them the device session, and
// `controllerUpdated` fires whenever its state may have changed (a notification, or another
// session). A model that reads from the terminal keeps its load here: one phase, the failure's
// text and kind, and the Try again of its error view.
class ViewModel : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(DeviceSession* controller READ controller WRITE setController NOTIFY
                   controllerChanged REQUIRED)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    Q_PROPERTY(int errorKind READ errorKind NOTIFY changed)

public:
    // The pages of the window. A view-model asks the shell for another page with `openPage`.
    enum Page { Dashboard = 0, Users, Attendance, Device, Shifts, AllDevices, Settings };
    Q_ENUM(Page)

    // Failed keeps whatever the last good load showed; the page decides whether to show it.
    enum class Phase { Idle, Loading, Ready, Failed };

    // A load in progress. It is false once the model is gone, a newer load started or the
    // session moved to another terminal: a result that arrives then belongs to nobody. A load
    // that ends without finishing or failing (it returned once its ticket turned false, the
    // session having moved on) leaves the model Idle rather than Loading for ever.
    class LoadTicket {
    public:
        LoadTicket(const LoadTicket&) = delete;
        LoadTicket& operator=(const LoadTicket&) = delete;
        ~LoadTicket();
        explicit operator bool() const;

    private:
        friend class ViewModel;
        LoadTicket(ViewModel* model, int serial, int generation)
            : _model(model), _serial(serial), _generation(generation)
        {
        }

        QPointer<ViewModel> _model;
        int _serial = 0;
        int _generation = -1;
    };

    using QObject::QObject;

    DeviceSession* controller() const { return _controller; }
    void setController(DeviceSession* controller);
    // The client the model was handed, else the current terminal's, shared: work in flight
    // keeps the client it started with even when the session moves on to another terminal.
    std::shared_ptr<IsapiService> service() const
    {
        if (_service)
            return _service;
        return _controller ? _controller->sharedService() : nullptr;
    }
    // The current terminal's shift book; none before a terminal is connected.
    ShiftBook* shiftBook() const;

    Phase phase() const { return _phase; }
    bool loading() const { return _phase == Phase::Loading; }
    bool failed() const { return _phase == Phase::Failed; }
    QString errorText() const { return _errorText; }
    int errorKind() const { return _errorKind; }

    // Loads what the model shows; models that read nothing leave it empty.
    Q_INVOKABLE virtual void load() {}
    // The error view's Try again: after a rejected password the client holds back until told
    // it may try once more, so that a repeated password cannot lock the account.
    Q_INVOKABLE void retry();

    // The load protocol, used by the model and by the helpers that load on its behalf. A load
    // starts (the previous one turns moot), and ends as done or failed; `keepError` leaves the
    // last failure on show while a silent reload runs.
    LoadTicket startLoad(bool keepError = false);
    void finishLoad(const LoadTicket& ticket);
    void failLoad(const LoadTicket& ticket, const std::exception_ptr& failure,
                  const QString& host);
    // Forgets the phase and makes a running load moot.
    void resetLoad();

signals:
    void controllerChanged();
    void controllerUpdated();
    void changed();
    void openPage(int page);

protected:
    // A model made for one connection keeps that terminal's client, whatever the session
    // connects to next.
    void holdService(std::shared_ptr<IsapiService> service) { _service = std::move(service); }
    // For a model whose failure is not a load of its own (the shell shows the session's): a
    // failure shows as Failed, none as Ready. The caller announces the change.
    void showFailure(const std::exception_ptr& failure, const QString& host);

private:
    QPointer<DeviceSession> _controller;
    std::shared_ptr<IsapiService> _service;
    Phase _phase = Phase::Idle;
    int _loadSerial = 0;
    QString _errorText;
    int _errorKind = ControlRules::ErrorOther;
};
