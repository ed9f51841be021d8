/*
 * Checks the two certificate trust policies against a simulated HTTPS terminal.
 * PinnedCertificateTrust stores the fingerprint from the first connection under a per-device
 * preference key and refuses any other. ExpectedCertificateTrust accepts only a fingerprint given
 * up front. The tests read the outcome through the preference store, the thrown exception and the
 * terminal's request log.
 */
#include "app/isapi/certificate_trust.h"

#include "app/isapi/certificate_changed.h"
#include "app/platform/preferences_store.h"
#include "tests/isapi/terminal_fixture.h"

using testing_support::runTask;

namespace {

class CertificateTrustTest : public TerminalTest {
protected:
    SimSettings https() const
    {
        SimSettings settings;
        settings.https = true;
        return settings;
    }
    // In-memory preferences shared with each PinnedCertificateTrust, so the tests can read the
    // pinned value back under its key.
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
};

TEST_F(CertificateTrustTest, FirstConnectionPinsAndAnotherCertificateIsRefused)
{
    auto& original = startTerminal(https());
    const QString deviceId = configFor(original).id;
    auto trust = std::make_shared<PinnedCertificateTrust>(prefs, deviceId);
    EXPECT_NO_THROW(runTask(serviceFor(original, password, trust)->deviceInfo()));
    EXPECT_EQ(prefs->text(PinnedCertificateTrust::key(deviceId)), original.certificateSha256());

    // A later connection to the same terminal with the same certificate is trusted.
    EXPECT_NO_THROW(runTask(serviceFor(original, password, trust)->deviceInfo()));

    // The pin is still keyed by the first terminal's id, so this terminal's certificate is checked
    // against the original fingerprint and must be refused.
    auto& replaced = startTerminal(https()); // a new certificate, made at its start
    const size_t before = replaced.requests().size();
    try {
        runTask(serviceFor(replaced, password, trust)->deviceInfo());
        ADD_FAILURE() << "a changed certificate was trusted";
    } catch (const CertificateChangedException& changed) {
        // The operator is shown the new fingerprint to check before trusting it.
        EXPECT_EQ(changed.presented(), replaced.certificateSha256());
        EXPECT_TRUE(changed.message().contains(QStringLiteral("Edit device")));
    }
    // The request count taken before the attempt must be unchanged: the refusal comes before any
    // HTTP request is sent.
    EXPECT_EQ(replaced.requests().size(), before) << "nothing is sent to an untrusted terminal";
    // The refused connection leaves the stored pin on the original fingerprint rather than
    // replacing it.
    EXPECT_EQ(prefs->text(PinnedCertificateTrust::key(deviceId)), original.certificateSha256());
}

TEST_F(CertificateTrustTest, UnsavedTerminalNeedsTheNamedFingerprint)
{
    auto& terminal = startTerminal(https());
    // An empty expected fingerprint matches nothing, and the refusal message names the presented
    // fingerprint so the operator can compare it.
    const QString message = messageOf(
        serviceFor(terminal, password, std::make_shared<ExpectedCertificateTrust>(QString()))
            ->deviceInfo());
    EXPECT_TRUE(message.contains(terminal.certificateSha256())) << message.toStdString();

    EXPECT_NO_THROW(runTask(
        serviceFor(terminal, password,
                   std::make_shared<ExpectedCertificateTrust>(terminal.certificateSha256()))
            ->deviceInfo()));
}

} // namespace
