/*
 * Implements the person form's view model. The view hands over a record or a proposed id, the
 * model copies it into editable fields, and on the next event-loop turn it loads the person's
 * shift, face photo and card count from the terminal. hasUnsavedChanges compares a PersonDraft
 * built from the fields with the draft taken when the form opened or last saved. save checks the
 * inputs; the _save coroutine then adds or modifies the person, assigns the shift and uploads a
 * new photo, and for a new person it asks the view for fingerprint and card enrolment before
 * finishing. Each coroutine copies what it needs up front and checks a QPointer after every await,
 * because the form may be destroyed in between.
 */
#include "app/screens/user_form/user_form.h"

#include "app/isapi/face_jpeg.h"
#include "app/isapi/isapi_service.h"
#include "app/platform/app_services.h"
#include "app/screens/user_form/user_form_rules.h"
#include "app/shifts/shift_book.h"
#include "app/error_text.h"

#include <QFile>
#include <QLocale>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <tuple>

using namespace user_form_rules;

namespace {

// Order matters: gender() and setGender() use the position in this list as the view's value, so 0
// is unknown.
const QStringList genders{QStringLiteral("unknown"), QStringLiteral("male"),
                          QStringLiteral("female")};

// A fixed English locale keeps the date text the same whatever the system locale is: short month
// name, day without a leading zero, four-digit year.
QString dayText(QDate day)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(day, QStringLiteral("MMM d, yyyy"));
}

// The outcome of preparing a photo in the worker: the JPEG, or the reason it cannot be used.
struct PreparedPhoto {
    QByteArray jpeg;
    QString failure;
};

// Rethrows only to test the exception's type: true for AnswerLostError, false for anything else.
// It needs a non-null pointer, which the catch block in _save always supplies through
// current_exception.
bool answerLost(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const AnswerLostError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace

UserFormModel::UserFormModel(QObject* parent) : ViewModel(parent)
{
    // Each controller change attaches again, but only once the controller offers both a shift book
    // and a service.
    connect(this, &ViewModel::controllerChanged, this, [this] {
        if (ShiftBook* book = shiftBook(); book && service())
            attach(service(), book);
    });
    // Starts as a blank new person, so the dates and the saved draft exist before any input
    // arrives.
    setPerson(std::nullopt, QString());
}

void UserFormModel::attach(std::shared_ptr<IsapiService> service, ShiftBook* book)
{
    _service = std::move(service);
    _book = book;
    // When the book changes, an untouched shift field picks up the person's assigned shift;
    // chooseShift sets _shiftTouched, so a shift the operator chose is never overwritten.
    if (book)
        connect(book, &ShiftBook::changed, this, [this] {
            // The person's own shift shows once the book knows it, unless already chosen.
            if (_person && !_shiftTouched)
                _shiftChoice = _book->assignedShiftId(_person->employeeNo);
            emit changed();
        });
    _scheduleOpen();
}

// Rebuilds every field from the record and drops edits that were not saved. Blocking wins over
// level: a blackList person with localUIRight gets level Normal (shown as -1), while _draft still
// keeps their admin right.
void UserFormModel::setPerson(std::optional<PersonRecord> person, QString proposedId)
{
    const QDateTime now = _now();
    const QDate today = now.date();
    _person = std::move(person);
    _proposedId = std::move(proposedId);
    _name = _person ? _person->name : QString();
    _id = _person ? _person->employeeNo : _proposedId;
    // An unknown gender text falls back to unknown, so gender() always finds its index.
    _gender = _person && genders.contains(_person->gender) ? _person->gender
                                                            : QStringLiteral("unknown");
    _level = Normal;
    if (_person && _person->userType == QLatin1String("visitor"))
        _level = Visitor;
    else if (_person && _person->localUIRight)
        _level = Admin;
    _blocked = _person && _person->userType == QLatin1String("blackList");
    if (_blocked)
        _level = Normal;
    _limited = _person && startsLimited(_person->endTime, now);
    _from = clamp(_person && _person->beginTime ? _person->beginTime->date() : today);
    _to = clamp(_person && _person->endTime ? _person->endTime->date() : defaultEnd(today));
    _fpCount = _person ? _person->numOfFP : 0;
    // Taken after all fields are set, so a freshly opened form reports no unsaved changes.
    _savedDraft = _draft();
    _unsavedChoices = false;
    _scheduleOpen();
    emit inputChanged();
    emit changed();
}

QVariant UserFormModel::record() const
{
    return _person ? QVariant::fromValue(*_person) : QVariant();
}

// A QVariant that is empty or holds anything other than a PersonRecord opens the form for a new
// person; the proposed id is kept.
void UserFormModel::setRecord(const QVariant& record)
{
    std::optional<PersonRecord> person;
    if (record.metaType() == QMetaType::fromType<PersonRecord>())
        person = record.value<PersonRecord>();
    setPerson(std::move(person), _proposedId);
}

// A different id resets the whole form through setPerson, dropping any edits.
void UserFormModel::setProposedId(const QString& id)
{
    if (id == _proposedId)
        return;
    setPerson(_person, id);
}

// Coalesces the setters: several calls in one event-loop turn queue a single load. Without a
// service the load is skipped, and attach schedules it again later.
void UserFormModel::_scheduleOpen()
{
    if (_openScheduled)
        return;
    _openScheduled = true;
    // The view hands the inputs over one by one: load once they are all in.
    QTimer::singleShot(0, this, [this] {
        _openScheduled = false;
        if (_service)
            _open();
    });
}

// Everything is copied before the first await, so a form that is reset or destroyed meanwhile
// cannot mix old and new inputs.
QCoro::Task<> UserFormModel::_open()
{
    QPointer<UserFormModel> self(this);
    const std::shared_ptr<IsapiService> service = _service;
    ShiftBook* book = _book;
    const std::optional<PersonRecord> person = _person;
    if (book && !book->loaded())
        co_await book->ensureLoaded();
    if (!self)
        co_return;
    if (book && person && !_shiftTouched) {
        _shiftChoice = book->assignedShiftId(person->employeeNo);
        emit changed();
    }
    // A new person has nothing on the terminal yet, so only the shift step above applies.
    if (!person)
        co_return;
    if (person->numOfFace > 0) {
        try {
            const std::optional<QByteArray> photo = co_await service->faceBytes(*person);
            if (!self)
                co_return;
            // A missing photo becomes an empty array, which makes photoSource fall back to the
            // placeholder.
            _currentPhoto = photo.value_or(QByteArray());
            emit changed();
        } catch (...) {
            // The placeholder stays.
        }
    }
    if (!self)
        co_return;
    try {
        const QString employeeNo = _id.trimmed();
        const std::vector<QString> cards = co_await service->cardsFor(employeeNo);
        if (!self)
            co_return;
        // Setting the count turns cardText from its prompt into a count, and cardAction to Manage
        // when cards exist.
        _cardCount = int(cards.size());
        emit changed();
    } catch (...) {
        // The card count stays unknown.
    }
}

// Every "today" in the form comes from this clock.
QDateTime UserFormModel::_now() const
{
    return AppServices::instance().clock->now();
}

// Empty when no service is attached; passed to describeError with each failure.
QString UserFormModel::_host() const
{
    return _service ? _service->config().host : QString();
}

void UserFormModel::setName(const QString& name)
{
    if (name == _name)
        return;
    _name = name;
    emit changed();
}

// Ignored in edit mode, including after a first successful add (_savedOnce), because the saved
// person would no longer match.
void UserFormModel::setEmployeeNo(const QString& id)
{
    // The employee number is the person's key on the terminal.
    if (id == _id || editMode())
        return;
    _id = id;
    emit changed();
}

int UserFormModel::gender() const
{
    return int(genders.indexOf(_gender));
}

void UserFormModel::setGender(int index)
{
    if (index < 0 || index >= genders.size())
        return;
    _gender = genders[index];
    emit changed();
}

// Accepts only Normal to Admin. Any choice unblocks. For example: a Normal person with limited off
// who becomes a Visitor has {false, from, to} stored, then gets limited on with both dates set to
// today; choosing Admin afterwards restores the stored values. A person opened as a visitor has
// nothing stored, so their dates stay.
void UserFormModel::setLevel(int level)
{
    if (level < Normal || level > Admin)
        return;
    // A blocked person never counts as a visitor, whatever _level holds.
    const bool wasVisitor = !_blocked && _level == Visitor;
    if (level == Visitor && !wasVisitor) {
        // A visitor's access ends today; what was set before comes back if they stop being one.
        _beforeVisitor = VisitorDates{_limited, _from, _to};
        _limited = true;
        _from = _to = clamp(_now().date());
    } else if (level != Visitor && wasVisitor && _beforeVisitor) {
        _limited = _beforeVisitor->limited;
        _from = _beforeVisitor->from;
        _to = _beforeVisitor->to;
        _beforeVisitor.reset();
    }
    _level = level;
    _blocked = false;
    emit changed();
}

// Blocking is checked before level, because a blocked person's _level is Normal.
QString UserFormModel::levelNote() const
{
    if (_blocked)
        return QStringLiteral("This person is blocked on the device. Choose a level to unblock them.");
    if (_level == Visitor)
        return QStringLiteral("Visitor access ends at the end of today. You can still change the dates below.");
    if (_level == Admin)
        return QStringLiteral("Admins can open the terminal's on-screen admin menu.");
    return {};
}

void UserFormModel::setLimited(bool on)
{
    if (on == _limited)
        return;
    _limited = on;
    emit changed();
}

// Invalid dates are ignored. A valid one is clamped and emits a change even when the date is the
// same.
void UserFormModel::setValidFrom(QDate day)
{
    if (!day.isValid())
        return;
    _from = clamp(day);
    emit changed();
}

void UserFormModel::setValidUntil(QDate day)
{
    if (!day.isValid())
        return;
    _to = clamp(day);
    emit changed();
}

// An impossible day, such as month 13, gives an invalid QDate, which the setters ignore.
void UserFormModel::pickDay(bool until, int year, int month, int day)
{
    const QDate picked(year, month, day);
    if (until)
        setValidUntil(picked);
    else
        setValidFrom(picked);
}

QString UserFormModel::validFromText() const
{
    return dayText(_from);
}

QString UserFormModel::validUntilText() const
{
    return dayText(_to);
}

// Locked while saving, because _continueAfterSave reads this flag once the save ends.
void UserFormModel::setAddFingerprint(bool on)
{
    if (_saving || on == _addFingerprint)
        return;
    _addFingerprint = on;
    emit changed();
}

void UserFormModel::setAddCard(bool on)
{
    if (_saving || on == _addCard)
        return;
    _addCard = on;
    emit changed();
}

QString UserFormModel::fingerprintText() const
{
    if (!editMode())
        return QStringLiteral("Scan on the terminal right after saving. You can skip it.");
    return _fpCount < 1 ? QStringLiteral("None enrolled yet")
                        : QString(QString::number(_fpCount) + QStringLiteral(" enrolled on the terminal"));
}

QString UserFormModel::cardText() const
{
    if (!editMode())
        return QStringLiteral("Register an access card right after saving. You can skip it.");
    // No count yet means the cards were not loaded or the load failed.
    if (!_cardCount)
        return QStringLiteral("Tap to view or add cards");
    return *_cardCount < 1 ? QStringLiteral("None registered yet")
                           : QString(QString::number(*_cardCount) + QStringLiteral(" registered on the terminal"));
}

QString UserFormModel::fingerprintAction() const
{
    return _fpCount < 1 ? QStringLiteral("Add") : QStringLiteral("Manage");
}

QString UserFormModel::cardAction() const
{
    return !_cardCount || *_cardCount < 1 ? QStringLiteral("Add") : QStringLiteral("Manage");
}

// A newly chosen photo takes precedence over the one loaded from the terminal; a data URL lets the
// view show the bytes without a file.
QString UserFormModel::photoSource() const
{
    const QByteArray& photo = _newPhoto.isEmpty() ? _currentPhoto : _newPhoto;
    if (photo.isEmpty())
        return {};
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(photo.toBase64());
}

// Depends on _person alone, so after a first add the title stays new while saveText switches to
// edit wording.
QString UserFormModel::title() const
{
    return _person ? QStringLiteral("Edit Identity") : QStringLiteral("New Identity");
}

QString UserFormModel::saveText() const
{
    return editMode() ? QStringLiteral("Save changes") : QStringLiteral("Complete Registration");
}

QString UserFormModel::deleteText() const
{
    if (!_person)
        return {};
    const QString who = _person->name + QStringLiteral(" (ID ") + _person->employeeNo + u')';
    if (_person->localUIRight)
        return who + QStringLiteral(" can open the terminal's on-screen admin menu. Deleting this "
                                    "user may lock you out of that menu. Continue?");
    return who + QStringLiteral(" will be removed from the device, including their face photo "
                                "and fingerprints.");
}

// An empty id becomes nullopt, which follows the default shift. Marking the shift touched stops
// later loads from replacing the choice.
void UserFormModel::chooseShift(const QString& shiftId)
{
    _shiftChoice = shiftId.isEmpty() ? std::nullopt : std::optional<QString>(shiftId);
    _shiftTouched = true;
    _unsavedChoices = true;
    emit changed();
}

// Compares only these seven draft fields; shift and photo changes count through _unsavedChoices.
// Always false while saving.
bool UserFormModel::hasUnsavedChanges() const
{
    const PersonDraft now = _draft();
    const PersonDraft& was = _savedDraft;
    const bool same = std::tie(now.employeeNo, now.name, now.gender, now.userType, now.beginTime,
                               now.endTime, now.localUIRight)
        == std::tie(was.employeeNo, was.name, was.gender, was.userType, was.beginTime, was.endTime,
                    was.localUIRight);
    return !_saving && (_unsavedChoices || !same);
}

// A file that cannot be opened still emits photoSettled, so anyone waiting for the photo is
// released.
void UserFormModel::usePhoto(const QUrl& file)
{
    if (_saving || file.isEmpty())
        return;
    QFile image(file.toLocalFile());
    if (!image.open(QIODevice::ReadOnly)) {
        _photoError = QStringLiteral("Could not use that photo: ") + image.errorString();
        emit changed();
        emit photoSettled();
        return;
    }
    usePhotoBytes(image.readAll());
}

void UserFormModel::usePhotoBytes(QByteArray bytes)
{
    _preparePhoto(std::move(bytes));
}

// The bytes are copied into the worker lambda. Exceptions are turned into text there, so the
// worker itself never throws.
QCoro::Task<> UserFormModel::_preparePhoto(QByteArray bytes)
{
    QPointer<UserFormModel> self(this);
    // Decoding and scaling a camera picture takes long enough to stall the window.
    QFuture<PreparedPhoto> work = QtConcurrent::run([bytes] {
        try {
            return PreparedPhoto{prepareFaceJpeg(bytes), {}};
        } catch (const std::exception& error) {
            return PreparedPhoto{{}, describeError(error, QString())};
        }
    });
    const PreparedPhoto prepared = co_await work;
    if (!self)
        co_return;
    // On failure the previously chosen photo is kept and only the error text changes.
    if (prepared.failure.isEmpty()) {
        _newPhoto = prepared.jpeg;
        _unsavedChoices = true;
        _photoError.clear();
    } else {
        _photoError = QStringLiteral("Could not use that photo: ") + prepared.failure;
    }
    emit changed();
    emit photoSettled();
}

// Builds what is sent to the terminal. When not limited, a new person starts today and ends at
// defaultEnd(today), while an existing person keeps _from as the start. The times 00:00:00 and
// 23:59:59 make both end days count in full.
PersonDraft UserFormModel::_draft() const
{
    const QDate today = _now().date();
    PersonDraft draft;
    draft.employeeNo = _id.trimmed();
    draft.name = _name.trimmed();
    draft.gender = _gender;
    draft.userType = _blocked            ? QStringLiteral("blackList")
                     : _level == Visitor ? QStringLiteral("visitor")
                                         : QStringLiteral("normal");
    draft.localUIRight = _blocked ? (_person && _person->localUIRight) : _level == Admin;
    const QDate begin = _limited || _person ? _from : today;
    const QDate end = _limited ? _to : defaultEnd(today);
    draft.beginTime = QDateTime(begin, QTime(0, 0, 0));
    draft.endTime = QDateTime(end, QTime(23, 59, 59));
    return draft;
}

// Name and id errors are reported first; the date order is only checked when access is limited.
void UserFormModel::save()
{
    if (_saving || !_service)
        return;
    _nameError = user_form_rules::nameError(_name);
    _idError = user_form_rules::idError(_id);
    if (!_nameError.isEmpty() || !_idError.isEmpty()) {
        emit changed();
        return;
    }
    if (_limited && _to < _from) {
        _error = QStringLiteral("The end date must not be before the start date.");
        emit changed();
        return;
    }
    _save();
}

// All inputs are copied before the first await, so edits made during the save do not leak into it.
QCoro::Task<> UserFormModel::_save()
{
    QPointer<UserFormModel> self(this);
    const std::shared_ptr<IsapiService> service = _service;
    ShiftBook* book = _book;
    const QString host = _host();
    const PersonDraft draft = _draft();
    // After a first successful add, a retry modifies the person instead of adding them again.
    bool modify = _person || _savedOnce;
    const bool addUncertain = _addUncertain;
    const QByteArray photo = _newPhoto;
    const bool replaceFace = (_person && _person->numOfFace > 0) || _photoUncertain;
    const std::optional<QString> shiftChoice = _shiftChoice;
    _saving = true;
    _error.clear();
    emit changed();
    bool personSaved = false;
    try {
        // The last add's answer was lost, so the terminal is asked whether the person already
        // exists before choosing between add and modify.
        if (!modify && addUncertain) {
            modify = co_await service->personExists(draft.employeeNo);
            if (!self)
                co_return;
        }
        if (modify) {
            co_await service->modifyUser(draft);
        } else {
            co_await service->addUser(draft);
            if (self) {
                _savedOnce = true;
                _addUncertain = false;
            }
        }
        personSaved = true;
        if (!self)
            co_return;
        _changed = true;
        // Assigns only when the book is loaded and the choice differs. A failure here is
        // swallowed, so any error caught after personSaved comes from the photo upload.
        if (book && book->loaded() && shiftChoice != book->assignedShiftId(draft.employeeNo)) {
            try {
                const QStringList people{draft.employeeNo};
                co_await book->assign(people, shiftChoice);
            } catch (...) {
                // The person is saved; the shift stays as it was.
            }
            if (!self)
                co_return;
        }
        if (!photo.isEmpty())
            co_await service->uploadFace(draft.employeeNo, photo, replaceFace);
    } catch (...) {
        if (!self)
            co_return;
        _saving = false;
        const std::exception_ptr failure = std::current_exception();
        const QString text = describeError(failure, host);
        const bool lost = answerLost(failure);
        // A lost answer to an add may mean the terminal created the person, so the next save
        // checks first.
        if (lost && !personSaved && !modify)
            _addUncertain = true;
        // A lost answer to the photo upload makes the next save replace the face rather than add
        // one.
        if (lost && personSaved)
            _photoUncertain = true;
        if (!personSaved)
            _error = text;
        else if (lost)
            _error = QStringLiteral("The person was saved, but the device's answer to the face "
                                    "photo was lost, so it may have saved it.\nPress Save again "
                                    "to make sure the photo is on the device.");
        else
            _error = QStringLiteral("The person was saved, but the face photo failed: ") + text +
                     QStringLiteral("\nChoose a clear, front-facing photo and press Save again.");
        emit changed();
        co_return;
    }
    if (!self)
        co_return;
    // Success makes this the new baseline for hasUnsavedChanges.
    _photoUncertain = false;
    _saving = false;
    _savedDraft = draft;
    _unsavedChoices = false;
    emit changed();
    _continueAfterSave();
}

// Only for a new person, since _person stays empty after the add. Fingerprints come first, then
// cards, each shown once; each enrolmentClosed comes back here. With both chosen: Fingerprints,
// then Cards, then finished(true).
void UserFormModel::_continueAfterSave()
{
    if (!_person && _addFingerprint && !_fingerprintShown) {
        _fingerprintShown = true;
        emit enrolmentRequested(Fingerprints);
        return;
    }
    if (!_person && _addCard && !_cardShown) {
        _cardShown = true;
        emit enrolmentRequested(Cards);
        return;
    }
    emit finished(true);
}

void UserFormModel::enrolmentClosed()
{
    _continueAfterSave();
}

// A negative count means nothing changed. Otherwise changedSomething turns true, so the caller
// knows the terminal data moved.
void UserFormModel::fingerprintsClosed(int count)
{
    if (count < 0)
        return;
    _fpCount = count;
    _changed = true;
    emit changed();
}

void UserFormModel::cardsClosed(int count)
{
    if (count < 0)
        return;
    _cardCount = count;
    _changed = true;
    emit changed();
}

// Needs an existing person and a service, and does nothing while a save or delete is running.
void UserFormModel::remove()
{
    if (_saving || !_person || !_service)
        return;
    _remove();
}

QCoro::Task<> UserFormModel::_remove()
{
    QPointer<UserFormModel> self(this);
    const std::shared_ptr<IsapiService> service = _service;
    const QString host = _host();
    // The id is copied before the await, so the deletion targets the person the form held when it
    // started.
    const QString employeeNo = _person->employeeNo;
    _saving = true;
    _error.clear();
    emit changed();
    try {
        co_await service->deleteUser(employeeNo);
    } catch (...) {
        if (!self)
            co_return;
        _saving = false;
        _error = describeError(std::current_exception(), host);
        emit changed();
        co_return;
    }
    if (!self)
        co_return;
    _changed = true;
    emit finished(true);
}
