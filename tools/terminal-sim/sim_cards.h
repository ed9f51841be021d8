#pragma once

#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QString>

#include <vector>

struct SimCard {
    QString cardNo;
    QString employeeNo;
    QString cardType = QStringLiteral("normalCard"); // "hijackCard" opens and raises a duress alarm
};

// The cards of a terminal in the order they were enrolled, found by number and by holder: the
// card count of every person on a page of people, or the cards of one person, must not cost a
// look at every card.
class SimCards {
public:
    using const_iterator = std::vector<SimCard>::const_iterator;

    void push_back(SimCard card);
    void clear();
    // Removes every card with one of these numbers, or held by one of these people.
    void eraseNumbers(const QSet<QString>& cardNos);
    void eraseHolders(const QSet<QString>& employeeNos);

    bool containsNumber(const QString& cardNo) const { return _numbers.contains(cardNo); }
    int countOf(const QString& employeeNo) const { return int(_holders.count(employeeNo)); }
    // Where the cards of these people are, in the order of enrolment.
    std::vector<qsizetype> positionsOf(const QSet<QString>& employeeNos) const;

    qsizetype size() const { return qsizetype(_cards.size()); }
    bool empty() const { return _cards.empty(); }
    const SimCard& operator[](qsizetype position) const { return _cards[size_t(position)]; }
    const_iterator begin() const { return _cards.begin(); }
    const_iterator end() const { return _cards.end(); }

private:
    template <typename Drop> void _eraseIf(Drop drop);

    std::vector<SimCard> _cards;
    QMultiHash<QString, qsizetype> _holders; // employee number to places in _cards
    QSet<QString> _numbers;
};
