#pragma once

#include <QString>
#include <QStringList>

class TerminalSimulator;

// Firmware departures from the common protocol that real terminals show, one switch each, so
// that the client can be tried against every one of them (vantiro-terminal --quirk NAME).
namespace SimQuirks {

QStringList names();
// The --help text: one line per quirk.
QString help();
// Makes the terminal behave so; throws std::invalid_argument for an unknown name.
void apply(TerminalSimulator& terminal, const QString& name);

} // namespace SimQuirks
