#pragma once

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <exception>

class QJSEngine;
class QQmlEngine;

// The arithmetic and wording shared by the common controls. The controls only draw; every
// number and text they show that follows a rule comes from here, so the rules are testable
// without rendering anything.
class ControlRules : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum MeterLevel { MeterNormal, MeterWarning, MeterCritical };
    Q_ENUM(MeterLevel)

    // Which ErrorView variant an error gets.
    enum ErrorKind { ErrorAuth, ErrorUnreachable, ErrorOther };
    Q_ENUM(ErrorKind)

    // How an access event identified someone, for the badge's colours and mark.
    enum BadgeTone { BadgeFailure, BadgeIdentified, BadgeNeutral };
    Q_ENUM(BadgeTone)

    explicit ControlRules(QObject* parent = nullptr) : QObject(parent) {}
    static ControlRules* create(QQmlEngine*, QJSEngine*) { return new ControlRules; }

    // Responsive grid: as many columns of at least `minTile` as fit, sharing the width exactly.
    Q_INVOKABLE int gridColumns(double width, double minTile, double gap) const;
    Q_INVOKABLE double gridTileWidth(double width, double minTile, double gap) const;
    // For a small set of `count` tiles that reads as one block (four figures): the most columns
    // that fit and leave no row short, so four go four, two by two or one under another.
    Q_INVOKABLE int evenGridColumns(double width, double minTile, double gap, int count) const;
    Q_INVOKABLE double tileWidthFor(double width, int columns, double gap) const;

    // Pages keep their content at most 1480 wide and centred, never closer than 28 to the edge.
    Q_INVOKABLE double pageSideMargin(double width) const;

    // Below the breakpoint the two parts of a split stack; above it they share the width by flex.
    Q_INVOKABLE bool splitSideBySide(double width, double breakpoint) const;
    Q_INVOKABLE double splitFirstWidth(double width, double firstFlex, double secondFlex,
                                       double gap) const;

    // A picture delivered beside the program (assets/<name>), or an empty URL when it is not
    // there, so that controls fall back to an icon without a failed load.
    Q_INVOKABLE QUrl assetUrl(const QString& name) const;

    // A dialog keeps a margin of 24 to every window edge, however small the window.
    Q_INVOKABLE double dialogExtent(double requested, double available) const;

    Q_INVOKABLE MeterLevel meterLevel(double fraction) const;

    Q_INVOKABLE QString initialOf(const QString& name) const;

    Q_INVOKABLE QString errorTitle(ErrorKind kind) const;
    Q_INVOKABLE QString errorButton(ErrorKind kind) const;
    Q_INVOKABLE QString errorNote(ErrorKind kind) const;
    static ErrorKind errorKindOf(const std::exception_ptr& error);

    // Colour and icon of an access method (AccessMethod order: face, card, fingerprint, other).
    Q_INVOKABLE QColor methodColor(int method, const QColor& accent, const QColor& muted) const;
    Q_INVOKABLE QString methodIcon(int method) const;

    Q_INVOKABLE BadgeTone badgeTone(bool failure, const QString& employeeNo) const;
    Q_INVOKABLE QString scanTitle(const QString& name, const QString& employeeNo) const;
    Q_INVOKABLE QString scanSubtitle(const QString& label, const QString& name,
                                     const QString& employeeNo) const;
    Q_INVOKABLE QString scanClock(const QDateTime& time) const;
    Q_INVOKABLE QString scanDay(const QDateTime& time) const;
};
