#pragma once

#include "app/ui/view_model.h"

#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>

#include <vector>

class IsapiService;

// What card and fingerprint enrolment share: the person, the list of items on the terminal,
// one operation at a time (idle → waiting for the card or finger → saving → idle), the banner
// texts and the result handed back when the screen closes.
class EnrolmentModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Card or fingerprint enrolment")
    Q_PROPERTY(QString employeeNo READ employeeNo WRITE setEmployeeNo NOTIFY inputChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY inputChanged)
    Q_PROPERTY(bool followOn READ followOn WRITE setFollowOn NOTIFY inputChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    Q_PROPERTY(QString personLine READ personLine NOTIFY changed)
    Q_PROPERTY(QString countText READ countText NOTIFY changed)
    Q_PROPERTY(QVariantList tiles READ tiles NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString notice READ notice NOTIFY changed)
    Q_PROPERTY(bool canAdd READ canAdd NOTIFY changed)
    Q_PROPERTY(QString addText READ addText NOTIFY changed)
    Q_PROPERTY(QString limitText READ limitText NOTIFY changed)
    Q_PROPERTY(QString doneText READ doneText NOTIFY changed)
    Q_PROPERTY(bool changedSomething READ changedSomething NOTIFY changed)
    Q_PROPERTY(int result READ result NOTIFY changed)

public:
    enum Phase { Idle, Waiting, Saving };
    Q_ENUM(Phase)

    explicit EnrolmentModel(QObject* parent = nullptr);

    void attach(std::shared_ptr<IsapiService> service);

    QString employeeNo() const { return _employeeNo; }
    void setEmployeeNo(const QString& employeeNo);
    QString name() const { return _name; }
    void setName(const QString& name);
    bool followOn() const { return _followOn; }
    void setFollowOn(bool on);
    Phase phase() const { return _phase; }
    bool loading() const { return _loading; }
    QString personLine() const;
    QString error() const { return _error; }
    QString notice() const { return _notice; }
    bool changedSomething() const { return _changed; }
    QString doneText() const;
    // What the screen hands back: the number of items when something changed, else -1.
    int result() const { return _changed ? count() : -1; }
    bool canAdd() const { return _phase == Idle && !_loading && hasRoom(); }

    QString countText() const;
    QVariantList tiles() const;

    virtual int count() const = 0;
    virtual bool hasRoom() const = 0;
    virtual QString addText() const = 0;
    virtual QString limitText() const = 0;
    // The confirmation before deleting the item at `index`: title and text.
    Q_INVOKABLE virtual QVariantMap deletePrompt(int index) const = 0;

    // The scan at the terminal.
    Q_INVOKABLE void scan();
    // After the operator confirmed the deletion.
    Q_INVOKABLE void remove(int index);
    // The platform's back action: closes only while nothing runs.
    Q_INVOKABLE bool mayClose() const { return _phase == Idle; }

signals:
    void inputChanged();

protected:
    // How many items a person may have, and how the count line and the tiles name them.
    struct Wording {
        int capacity;
        QString counted; // follows "n of capacity"
        QString item;    // followed by the place in the list
    };
    virtual const Wording& _wording() const = 0;
    // The second line of the tile at `index`.
    virtual QString _tileLine(int index) const = 0;

    virtual QCoro::Task<> _load() = 0;
    virtual QCoro::Task<> _scan() = 0;
    virtual QCoro::Task<> _remove(int index) = 0;
    // Enters `phase` with the banner cleared.
    void _begin(Phase phase);
    void _succeed(const QString& notice);
    void _fail(const QString& error);
    void _loaded();
    QString _describe(std::exception_ptr error) const;
    // Waits for one request to the terminal. False when it failed (the error is then shown) or
    // the screen went away meanwhile: either way the caller stops.
    QCoro::Task<bool> _settled(QCoro::Task<> request);

    // Shared so that work in flight keeps the client it started with.
    std::shared_ptr<IsapiService> _service;

private:
    void _scheduleOpen();

    QString _employeeNo;
    QString _name;
    bool _followOn = false;
    bool _openScheduled = false;
    Phase _phase = Idle;
    bool _loading = true;
    QString _error;
    QString _notice;
    bool _changed = false;
};
