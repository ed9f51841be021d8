/*
 * Declares the QML view model that creates or edits one shift. Each editable value sits in its own
 * member and is exposed as a property, and every change to any of them is announced through the
 * single changed signal. The ten editable values can be packed into one tuple by _fields. A copy
 * of that tuple, taken when the object is built, is kept in _filled, so comparing the two shows
 * whether any value has moved from where it started. The book comes in through attach, while save,
 * saving, error and finished carry a save from the view to its outcome.
 */
#pragma once

#include "app/ui/view_model.h"
#include "app/shifts/shift.h"

#include <QSet>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

#include <tuple>

class ShiftBook;

// Creates a shift or edits one: name, colour, times, graces, break, days and whether it is the
// default. Nothing reaches the book until the values pass the checks.
class ShiftEditorModel : public ViewModel {
    Q_OBJECT
    QML_ELEMENT
    // The id of the shift to edit; "" for a new one.
    Q_PROPERTY(QString shiftId READ shiftId WRITE setShiftId NOTIFY changed)
    Q_PROPERTY(bool editing READ editing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QStringList palette READ palette CONSTANT)
    Q_PROPERTY(QString color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(int start READ start WRITE setStart NOTIFY changed)
    Q_PROPERTY(int end READ end WRITE setEnd NOTIFY changed)
    Q_PROPERTY(QString startText READ startText NOTIFY changed)
    Q_PROPERTY(QString endText READ endText NOTIFY changed)
    Q_PROPERTY(bool overnight READ overnight NOTIFY changed)
    Q_PROPERTY(int late READ late WRITE setLate NOTIFY changed)
    Q_PROPERTY(QString lateLine READ lateLine NOTIFY changed)
    Q_PROPERTY(bool trackEarly READ trackEarly WRITE setTrackEarly NOTIFY changed)
    Q_PROPERTY(int early READ early WRITE setEarly NOTIFY changed)
    Q_PROPERTY(QString earlyLine READ earlyLine NOTIFY changed)
    Q_PROPERTY(int breakMinutes READ breakMinutes WRITE setBreakMinutes NOTIFY changed)
    Q_PROPERTY(QVariantList days READ days NOTIFY changed)
    Q_PROPERTY(bool makeDefault READ makeDefault WRITE setMakeDefault NOTIFY changed)
    Q_PROPERTY(bool isDefault READ isDefault NOTIFY changed)
    Q_PROPERTY(QString defaultLine READ defaultLine NOTIFY changed)
    Q_PROPERTY(bool saving READ saving NOTIFY changed)
    // Something differs from the shift as it was opened.
    Q_PROPERTY(bool hasUnsavedChanges READ hasUnsavedChanges NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)

public:
    // The list the palette property hands to the view; palette() returns this same list on every
    // read.
    static const QStringList& colors();

    explicit ShiftEditorModel(QObject* parent = nullptr);

    void attach(ShiftBook* book);

    QString shiftId() const { return _id; }
    void setShiftId(const QString& id);
    bool editing() const { return !_id.isEmpty(); }
    QString title() const;
    QString name() const { return _name; }
    void setName(const QString& name);
    QStringList palette() const { return colors(); }
    QString color() const;
    // Colours are held as a 32-bit number in _color, while this setter and color() work with
    // QString.
    void setColor(const QString& argb);
    int start() const { return _start; }
    void setStart(int minutes);
    int end() const { return _end; }
    void setEnd(int minutes);
    QString startText() const { return clockLabel(_start); }
    QString endText() const { return clockLabel(_end); }
    // True also when start equals end: start 1320 with end 360, and start and end both at 480,
    // each count as overnight.
    bool overnight() const { return _start >= _end; }
    int late() const { return _late; }
    void setLate(int minutes);
    QString lateLine() const;
    bool trackEarly() const { return _trackEarly; }
    void setTrackEarly(bool on);
    int early() const { return _early; }
    void setEarly(int minutes);
    QString earlyLine() const;
    int breakMinutes() const { return _break; }
    void setBreakMinutes(int minutes);
    // Seven flags, Monday first.
    QVariantList days() const;
    Q_INVOKABLE void toggleDay(int isoDay);
    bool makeDefault() const { return _makeDefault; }
    void setMakeDefault(bool on);
    bool isDefault() const;
    QString defaultLine() const;
    bool saving() const { return _saving; }
    bool hasUnsavedChanges() const;
    QString error() const { return _error; }

    // The first rule the values break, or "".
    QString validate() const;
    Q_INVOKABLE void save();

signals:
    void finished(bool saved);

private:
    using Fields = std::tuple<QString, quint32, int, int, int, bool, int, int, QSet<int>, bool>;
    // The order must match Fields (name, colour, start, end, late, trackEarly, early, break, days,
    // makeDefault), so that one tuple == compares all ten values at once.
    Fields _fields() const
    {
        return {_name, _color, _start, _end, _late, _trackEarly, _early, _break, _days, _makeDefault};
    }
    void _fill();
    QCoro::Task<> _save();

    ShiftBook* _book = nullptr;
    QString _id;
    QString _name;
    quint32 _color = Shift::defaultColor;
    // Start and end are minutes, as their setters take them, defaulting to 480 and 1020; startText
    // and endText pass them through clockLabel.
    int _start = 480;
    int _end = 1020;
    int _late = 15;
    bool _trackEarly = false;
    int _early = 10;
    int _break = 0;
    // A set, so a day cannot be listed twice.
    QSet<int> _days = mondayToFriday();
    bool _makeDefault = false;
    bool _saving = false;
    QString _error;
    // Must stay declared after every field above: members initialise in declaration order, so
    // _fields() here reads their defaults, while higher up it would read members not yet set.
    Fields _filled = _fields();
};
