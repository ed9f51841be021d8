#pragma once

#include "app/shifts/local_shift_repository.h"
#include "app/shifts/shift.h"

#include <QDate>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <functional>
#include <map>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

// A fast hash for the indexes that every scan of an evaluation goes through.
struct QStringHash {
    size_t operator()(const QString& s) const noexcept
    {
        return std::hash<std::u16string_view>()(
            std::u16string_view(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())));
    }
};

// The work rule that seeds a terminal's first shift. The settings layer installs a source that
// reads its own values; this library does not depend on it.
struct ShiftSeed {
    int startMinutes = 480;
    int graceMinutes = 15;
    QSet<int> workDays = mondayToFriday();
};

// What `ShiftBook::assign` did: assignments with the same range that it replaced or removed,
// and the ones it added.
struct AssignOutcome {
    int removed = 0;
    int added = 0;
};

// The one in-memory holder of a terminal's shifts. Every screen of a terminal shares the cached
// book and hears `changed` after each change; every change is written through to the store.
// Other processes (the CLI beside the app) change the same stored document: each change here
// applies to the document stored at that moment, and the book re-reads it when it changes.
class ShiftBook : public QObject {
    Q_OBJECT

    struct Resolved {
        QDate from; // the epoch when open towards the past
        std::optional<QDate> to;
        int shift; // index into the shift list; -1 when that shift is gone
        bool standing;
    };

public:
    // One person's assignments, looked up once and then asked for many days: attendance
    // evaluation goes through this for every scan. Valid until the book changes.
    class PersonShifts {
    public:
        const Shift& on(QDate day) const;

    private:
        friend class ShiftBook;
        PersonShifts(const ShiftBook& book, const std::vector<Resolved>* list)
            : _book(&book), _list(list)
        {
        }
        const ShiftBook* _book;
        const std::vector<Resolved>* _list;
    };

    explicit ShiftBook(QString deviceId, LocalShiftRepository repository = LocalShiftRepository());

    // The book of `deviceId` that every program of this user shares: kept in the user's folder
    // and reloaded when another program changes it.
    static std::unique_ptr<ShiftBook> shared(const QString& deviceId);
    static void setSeedSource(std::function<ShiftSeed()> source);

    const QString& deviceId() const { return _deviceId; }
    bool loaded() const { return _loaded; }
    QCoro::Task<> ensureLoaded();

    const ShiftData& data() const { return _data; }
    const std::vector<Shift>& shifts() const { return _data.shifts; }
    const QString& defaultId() const { return _data.defaultId; }
    const Shift& defaultShift() const;
    const Shift* byId(const QString& id) const;
    const Shift& shiftFor(const QString& emp, QDate day) const { return personShifts(emp).on(day); }
    PersonShifts personShifts(const QString& emp) const;
    std::optional<QString> assignedShiftId(const QString& emp) const;
    int assignedCount(const QString& shiftId) const;
    std::map<QString, int> usage(const QStringList& people, QDate today) const;

    // A missing shift id removes the people's assignments with exactly that range.
    QCoro::Task<AssignOutcome> assign(QStringList people, std::optional<QString> shiftId,
                                      std::optional<QDate> from = std::nullopt,
                                      std::optional<QDate> to = std::nullopt);
    QCoro::Task<> setDefault(QString shiftId);
    QCoro::Task<> upsert(Shift shift);
    QCoro::Task<Shift> duplicate(QString shiftId);
    QCoro::Task<> remove(QString shiftId, std::optional<QString> moveTo = std::nullopt);
    QCoro::Task<> replaceWith(ShiftData data);

    static QString newId();

signals:
    void changed();
    void loadFinished();

private:
    // Validates and edits a document; a ShiftException leaves everything unchanged.
    using Edit = std::function<void(ShiftData&)>;

    QCoro::Task<> _load();
    void _change(const Edit& edit);
    void _reloadFromStore();
    void _watchSharedFolder();
    void _reindex();
    static ShiftData _fromSettings();

    QString _deviceId;
    LocalShiftRepository _repository;
    ShiftData _data;
    bool _loadStarted = false;
    bool _loaded = false;
    std::unordered_map<QString, int, QStringHash> _shiftIndex;
    std::unordered_map<QString, std::vector<Resolved>, QStringHash> _byEmp; // in list order
    int _defaultIndex = 0;
    QTimer _reloadTimer;
};
