/*
 * Lists the shifts a person's shift field can offer, led by a "follow the default" entry, and
 * resolves a stored shift id to what the field shows. It binds to the controller's ShiftBook,
 * forwards its changed signal and asks it to load if needed, so options and display recompute once
 * the shifts arrive.
 */
#include "app/screens/shift_editor/shift_choices.h"

#include "app/shifts/shift_book.h"

#include <QColor>
#include <QVariantMap>

ShiftChoicesModel::ShiftChoicesModel(QObject* parent) : ViewModel(parent)
{
    connect(this, &ViewModel::controllerChanged, this, [this] {
        // If no book is available, the current one stays attached.
        if (ShiftBook* book = shiftBook())
            attach(book);
    });
}

void ShiftChoicesModel::attach(ShiftBook* book)
{
    disconnect(_watch);
    _book = book;
    if (book) {
        _watch = connect(book, &ShiftBook::changed, this, &ShiftChoicesModel::changed);
        // Loading is requested only when the book isn't loaded yet. The changed connection made
        // just above reports the result.
        if (!book->loaded())
            book->ensureLoaded();
    }
    emit changed();
}

namespace {

QString lineOf(const Shift& shift)
{
    return shift.timeRangeLabel() + QStringLiteral(" · ") + shift.daysLabel();
}

} // namespace

QVariantList ShiftChoicesModel::options() const
{
    QVariantList options;
    // A book without shifts has no default to name, so not even the follow entry is offered.
    if (!_book || _book->shifts().empty())
        return options;
    const Shift& fallback = _book->defaultShift();
    // Example: with a default shift named "Day" this entry reads "Follow default (Day)" and takes
    // its color. Its id "" is what follows the default.
    options.append(QVariantMap{
        {QStringLiteral("id"), QString()},
        {QStringLiteral("name"), QString(QStringLiteral("Follow default (") + fallback.name + u')')},
        {QStringLiteral("line"), QStringLiteral("Changes when you pick another default shift")},
        {QStringLiteral("color"), QColor::fromRgba(fallback.color)},
    });
    for (const Shift& shift : _book->shifts())
        options.append(QVariantMap{
            {QStringLiteral("id"), shift.id},
            {QStringLiteral("name"),
             shift.id == fallback.id ? QString(shift.name + QStringLiteral(" (default)")) : shift.name},
            {QStringLiteral("line"), lineOf(shift)},
            {QStringLiteral("color"), QColor::fromRgba(shift.color)},
        });
    return options;
}

QVariantMap ShiftChoicesModel::display(const QString& shiftId) const
{
    // A placeholder with Shift::defaultColor covers a missing or empty book.
    if (!_book || _book->shifts().empty())
        return {{QStringLiteral("name"), QStringLiteral("Default shift")},
                {QStringLiteral("line"), QString()},
                {QStringLiteral("color"), QColor::fromRgba(Shift::defaultColor)}};
    // An empty id or one no longer in the book falls back to the default shift, shown with "
    // (default)". A found shift shows its bare name.
    const Shift* own = shiftId.isEmpty() ? nullptr : _book->byId(shiftId);
    const Shift& shift = own ? *own : _book->defaultShift();
    return {{QStringLiteral("name"), own ? shift.name : QString(shift.name + QStringLiteral(" (default)"))},
            {QStringLiteral("line"), lineOf(shift)},
            {QStringLiteral("color"), QColor::fromRgba(shift.color)}};
}
