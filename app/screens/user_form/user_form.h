#pragma once

#include "app/ui/view_model.h"
#include "app/isapi/person_record.h"

#include <QDate>
#include <QPointer>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <memory>

#include <optional>

class IsapiService;
class ShiftBook;

// The form that registers a new person on the terminal or edits one: fields, access level and
// validity, photo, shift, the enrolment that follows a new registration, and deletion. The
// view opens the follow-on enrolment when asked and reports back when it closed.
class UserFormModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The PersonRecord to edit as the Users page hands it over; empty for a new person.
    Q_PROPERTY(QVariant record READ record WRITE setRecord NOTIFY inputChanged)
    Q_PROPERTY(QString proposedId READ proposedId WRITE setProposedId NOTIFY inputChanged)

    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString employeeNo READ employeeNo WRITE setEmployeeNo NOTIFY changed)
    Q_PROPERTY(QString nameError READ nameError NOTIFY changed)
    Q_PROPERTY(QString idError READ idError NOTIFY changed)
    Q_PROPERTY(int gender READ gender WRITE setGender NOTIFY changed)
    // -1 while the person is blocked and no level has been chosen.
    Q_PROPERTY(int level READ shownLevel WRITE setLevel NOTIFY changed)
    Q_PROPERTY(QString levelNote READ levelNote NOTIFY changed)
    Q_PROPERTY(bool limited READ limited WRITE setLimited NOTIFY changed)
    Q_PROPERTY(QDate validFrom READ validFrom WRITE setValidFrom NOTIFY changed)
    Q_PROPERTY(QDate validUntil READ validUntil WRITE setValidUntil NOTIFY changed)
    Q_PROPERTY(QString validFromIso READ validFromIso NOTIFY changed)
    Q_PROPERTY(QString validUntilIso READ validUntilIso NOTIFY changed)
    Q_PROPERTY(QString validFromText READ validFromText NOTIFY changed)
    Q_PROPERTY(QString validUntilText READ validUntilText NOTIFY changed)
    Q_PROPERTY(bool addFingerprint READ addFingerprint WRITE setAddFingerprint NOTIFY changed)
    Q_PROPERTY(bool addCard READ addCard WRITE setAddCard NOTIFY changed)
    Q_PROPERTY(int fingerprintCount READ fingerprintCount NOTIFY changed)
    Q_PROPERTY(QString fingerprintText READ fingerprintText NOTIFY changed)
    Q_PROPERTY(QString cardText READ cardText NOTIFY changed)
    Q_PROPERTY(QString fingerprintAction READ fingerprintAction NOTIFY changed)
    Q_PROPERTY(QString cardAction READ cardAction NOTIFY changed)
    Q_PROPERTY(QString shiftChoice READ shiftChoice NOTIFY changed)
    Q_PROPERTY(QString photoSource READ photoSource NOTIFY changed)
    Q_PROPERTY(bool editMode READ editMode NOTIFY changed)
    Q_PROPERTY(bool existing READ existing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString saveText READ saveText NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    Q_PROPERTY(bool changedSomething READ changedSomething NOTIFY changed)
    // Input that closing the form now would drop.
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    // Why a chosen picture cannot be used; shown at the photo tile, apart from the save's error.
    Q_PROPERTY(QString photoError READ photoError NOTIFY changed)
    Q_PROPERTY(QString deleteText READ deleteText NOTIFY changed)

public:
    enum Level { Normal, Visitor, Admin };
    Q_ENUM(Level)
    enum Enrolment { Fingerprints, Cards };
    Q_ENUM(Enrolment)

    explicit UserFormModel(QObject* parent = nullptr);

    // The terminal and its shift book (QML gets them through the controller).
    void attach(std::shared_ptr<IsapiService> service, ShiftBook* book);
    void setPerson(std::optional<PersonRecord> person, QString proposedId);

    QVariant record() const;
    void setRecord(const QVariant& record);
    QString proposedId() const { return _proposedId; }
    void setProposedId(const QString& id);

    QString name() const { return _name; }
    void setName(const QString& name);
    QString employeeNo() const { return _id; }
    void setEmployeeNo(const QString& id);
    QString nameError() const { return _nameError; }
    QString idError() const { return _idError; }
    int gender() const;
    void setGender(int index);
    int shownLevel() const { return _blocked ? -1 : _level; }
    void setLevel(int level);
    QString levelNote() const;
    bool limited() const { return _limited; }
    void setLimited(bool on);
    QDate validFrom() const { return _from; }
    void setValidFrom(QDate day);
    QDate validUntil() const { return _to; }
    void setValidUntil(QDate day);
    // The dates as yyyy-MM-dd, for the date picker: a JavaScript Date would carry a time zone.
    QString validFromIso() const { return _from.toString(Qt::ISODate); }
    QString validUntilIso() const { return _to.toString(Qt::ISODate); }
    Q_INVOKABLE void pickDay(bool until, int year, int month, int day);
    QString validFromText() const;
    QString validUntilText() const;
    bool addFingerprint() const { return _addFingerprint; }
    void setAddFingerprint(bool on);
    bool addCard() const { return _addCard; }
    void setAddCard(bool on);
    int fingerprintCount() const { return _fpCount; }
    QString fingerprintText() const;
    QString cardText() const;
    QString fingerprintAction() const;
    QString cardAction() const;
    QString shiftChoice() const { return _shiftChoice.value_or(QString()); }
    QString photoSource() const;
    bool editMode() const { return _person.has_value() || _savedOnce; }
    bool existing() const { return _person.has_value(); }
    QString title() const;
    QString saveText() const;
    bool saving() const { return _saving; }
    bool changedSomething() const { return _changed; }
    bool hasUnsavedChanges() const;
    QString error() const { return _error; }
    QString photoError() const { return _photoError; }
    QString deleteText() const;

    // A shift chosen in the shift field; "" follows the default shift.
    Q_INVOKABLE void chooseShift(const QString& shiftId);
    // An image the operator picked; prepared for the terminal off the UI thread.
    Q_INVOKABLE void usePhoto(const QUrl& file);
    void usePhotoBytes(QByteArray bytes);
    Q_INVOKABLE void save();
    // After the operator confirmed the deletion.
    Q_INVOKABLE void remove();
    // The enrolment screens report how many items the person has once they closed; a negative
    // count when nothing changed.
    Q_INVOKABLE void fingerprintsClosed(int count);
    Q_INVOKABLE void cardsClosed(int count);
    // The view closed the follow-on enrolment it was asked to show.
    Q_INVOKABLE void enrolmentClosed();

signals:
    void inputChanged();
    // The view shows the enrolment screen over the form, then calls enrolmentClosed().
    void enrolmentRequested(Enrolment kind);
    // The form is done; `saved` is what the caller gets back.
    void finished(bool saved);
    // A photo has been prepared or refused (tests wait for it).
    void photoSettled();

private:
    QDateTime _now() const;
    QString _host() const;
    PersonDraft _draft() const;
    QCoro::Task<> _open();
    QCoro::Task<> _save();
    QCoro::Task<> _remove();
    QCoro::Task<> _preparePhoto(QByteArray bytes);
    void _continueAfterSave();
    void _scheduleOpen();

    // Shared so that work in flight keeps the client it started with.
    std::shared_ptr<IsapiService> _service;
    ShiftBook* _book = nullptr;
    std::optional<PersonRecord> _person;
    QString _proposedId;
    bool _openScheduled = false;

    QString _name;
    QString _id;
    QString _nameError;
    QString _idError;
    QString _gender = QStringLiteral("unknown");
    int _level = Normal;
    bool _blocked = false;
    bool _limited = false;
    QDate _from;
    QDate _to;
    struct VisitorDates {
        bool limited;
        QDate from;
        QDate to;
    };
    std::optional<VisitorDates> _beforeVisitor;
    bool _addFingerprint = true;
    bool _fingerprintShown = false;
    int _fpCount = 0;
    bool _addCard = false;
    bool _cardShown = false;
    std::optional<int> _cardCount;
    QByteArray _newPhoto;
    QByteArray _currentPhoto;
    bool _savedOnce = false;
    // The answer to the last add or photo upload was lost and the terminal may have made it:
    // the next save reads whether the person is there, and replaces rather than adds a photo.
    bool _addUncertain = false;
    bool _photoUncertain = false;
    bool _changed = false;
    std::optional<QString> _shiftChoice;
    bool _shiftTouched = false;
    PersonDraft _savedDraft;         // as opened or last saved
    bool _unsavedChoices = false;    // a shift or photo chosen since
    bool _saving = false;
    QString _error;
    QString _photoError;
};
