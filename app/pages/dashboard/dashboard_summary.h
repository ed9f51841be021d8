#pragma once

#include <QVariantList>
#include <QVariantMap>

class Analytics;
struct PersonRecord;

// The dashboard's headline tiles and its lists of people and things to look at, as the view
// shows them. Each entry is a map of texts and tones (see figure_texts.h).
namespace dashboard {

// The person fields an avatar needs.
QVariantMap avatarOf(const PersonRecord& person);
QVariantList tiles(const Analytics& a);
// {shown, rows: [{name, color, figure, hours}], empty}
QVariantMap shiftsToday(const Analytics& a);
// {tabs: [two labels], rows: [{person, name, idText, pill, tone}], empty}
QVariantMap followUp(const Analytics& a, int tab);
// [{icon, title, detail, tone}]; empty when all is clear.
QVariantList needsAttention(const Analytics& a);
// The note under the page when the event read stopped at its cap; "" when it did not.
QString truncationNote(const Analytics& a);

} // namespace dashboard
