#pragma once

#include "app/screens/enrolment/enrolment.h"

#include <QStringList>

// The access cards of one person: read at the terminal's reader or typed, at most five.
class CardEnrolmentModel : public EnrolmentModel {
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr int limit = 5;

    using EnrolmentModel::EnrolmentModel;

    int count() const override { return int(_cards.size()); }
    bool hasRoom() const override { return _cards.size() < limit; }
    QString addText() const override;
    QString limitText() const override;
    QVariantMap deletePrompt(int index) const override;

    // A number typed by the operator (digits only); an empty one does nothing.
    Q_INVOKABLE void addTyped(const QString& number);
    // Whether a typed text may stand in the field: digits only, at most 20.
    Q_INVOKABLE bool acceptsTyped(const QString& text) const;

protected:
    const Wording& _wording() const override;
    QString _tileLine(int index) const override { return _cards[index]; }
    QCoro::Task<> _load() override;
    QCoro::Task<> _scan() override;
    QCoro::Task<> _remove(int index) override;

private:
    QCoro::Task<> _register(QString number);

    QStringList _cards;
};

// The fingerprints of one person: scanned on the terminal's sensor into a free slot of ten.
class FingerprintEnrolmentModel : public EnrolmentModel {
    Q_OBJECT
    QML_ELEMENT
    // The number of fingerprints the caller knows of, so the slot search can stop early.
    Q_PROPERTY(int knownCount READ knownCount WRITE setKnownCount NOTIFY inputChanged)

public:
    static constexpr int slotCount = 10;

    using EnrolmentModel::EnrolmentModel;

    int knownCount() const { return _known; }
    void setKnownCount(int count);
    const std::vector<int>& occupied() const { return _slots; }
    // The smallest free slot from 1 to 10, or 0 when all are used.
    int freeSlot() const;

    int count() const override { return int(_slots.size()); }
    bool hasRoom() const override { return freeSlot() != 0; }
    QString addText() const override;
    QString limitText() const override;
    QVariantMap deletePrompt(int index) const override;

protected:
    const Wording& _wording() const override;
    QString _tileLine(int) const override { return QStringLiteral("Enrolled on the terminal"); }
    QCoro::Task<> _load() override;
    QCoro::Task<> _scan() override;
    QCoro::Task<> _remove(int index) override;

private:
    int _known = 0;
    std::vector<int> _slots;
};
