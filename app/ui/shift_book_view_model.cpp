/*
 * Connects shift dialogs to the terminal's shift book. Whenever the controller changes and reaches
 * a book, that book is attached, and its changed signal is relayed as the model's own.
 */
#include "app/ui/shift_book_view_model.h"

#include "app/shifts/shift_book.h"

QString peopleLabel(int count)
{
    return QString::number(count) + QString(count == 1 ? QStringLiteral(" person") : QStringLiteral(" people"));
}

ShiftBookViewModel::ShiftBookViewModel(QObject* parent) : ViewModel(parent)
{
    connect(this, &ViewModel::controllerChanged, this, [this] {
        if (ShiftBook* book = shiftBook())
            attach(book);
    });
}

void ShiftBookViewModel::attach(ShiftBook* book)
{
    // Only one book is relayed at a time, so a book that has been replaced no longer triggers this
    // model.
    disconnect(_watch);
    _book = book;
    if (book)
        _watch = connect(book, &ShiftBook::changed, this, &ShiftBookViewModel::changed);
    emit changed();
}
