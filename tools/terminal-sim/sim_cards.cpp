/*
 * Keeps the card vector and its two indexes in step. push_back indexes each card at the place it
 * is about to take. Every removal rebuilds both indexes from the kept cards, because the places
 * after a removed card all shift.
 */
#include "tools/terminal-sim/sim_cards.h"

#include <algorithm>

void SimCards::push_back(SimCard card)
{
    _holders.insert(card.employeeNo, size());
    _numbers.insert(card.cardNo);
    _cards.push_back(std::move(card));
}

void SimCards::clear()
{
    _cards.clear();
    _holders.clear();
    _numbers.clear();
}

template <typename Drop> void SimCards::_eraseIf(Drop drop)
{
    std::vector<SimCard> kept;
    kept.reserve(_cards.size());
    for (SimCard& card : _cards)
        if (!drop(card))
            kept.push_back(std::move(card));
    clear();
    for (SimCard& card : kept)
        push_back(std::move(card));
}

void SimCards::eraseNumbers(const QSet<QString>& cardNos)
{
    _eraseIf([&](const SimCard& card) { return cardNos.contains(card.cardNo); });
}

void SimCards::eraseHolders(const QSet<QString>& employeeNos)
{
    _eraseIf([&](const SimCard& card) { return employeeNos.contains(card.employeeNo); });
}

std::vector<qsizetype> SimCards::positionsOf(const QSet<QString>& employeeNos) const
{
    std::vector<qsizetype> positions;
    // QMultiHash keeps equal keys together, so walking from constFind while the key matches yields
    // every card of that person. The sort then restores enrolment order across people.
    for (const QString& employeeNo : employeeNos)
        for (auto at = _holders.constFind(employeeNo);
             at != _holders.cend() && at.key() == employeeNo; ++at)
            positions.push_back(at.value());
    std::sort(positions.begin(), positions.end());
    return positions;
}
