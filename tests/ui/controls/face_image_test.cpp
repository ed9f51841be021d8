/*
 * Exercises FaceImage against a simulated terminal seeded with two people, of whom only employee 1
 * has a stored photo, reached through a DeviceSession connected in SetUp. Each test gives the
 * avatar the controller first and then a person map shaped like a list row. It then follows
 * loading, hasImage and failed while the download runs. Checks made right after setPerson see the
 * state before any reply has arrived.
 */
#include "app/ui/controls/face_image.h"

#include "app/session/device_session.h"
#include "app/isapi/isapi_service.h"
#include "tests/support/run_task.h"
#include "tools/terminal-sim/faces_module.h"
#include "tools/terminal-sim/terminal_simulator.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using testing_support::runTask;
using testing_support::runEventsFor;
using testing_support::waitUntil;

namespace {

const QString kPassword = QStringLiteral("Face-Pass1");

// A small solid-colour JPEG, base64-encoded in SetUp as employee 1's seeded photo.
QByteArray jpegPhoto()
{
    QImage image(64, 80, QImage::Format_RGB32);
    image.fill(QColor(0xC0, 0x90, 0x70));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// A terminal with Anna, who has a photo, and Ben, whose record claims one that is not there;
// a controller connected to it.
struct FaceImageTest : ::testing::Test {
    std::shared_ptr<MemoryPreferences> prefs = std::make_shared<MemoryPreferences>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    TerminalSimulator terminal{SimSettings{.password = kPassword}};
    DeviceSession controller{DeviceStore{prefs, secrets}};
    std::vector<PersonRecord> people;

    void SetUp() override
    {
        terminal.start();
        terminal.seed(
            {{"people",
              {{"users", Json::array({{{"employeeNo", "1"}, {"name", "Anna Berg"}},
                                      {{"employeeNo", "2"}, {"name", "Ben Ode"}}})}}},
             {"faces",
              {{"photos", {{"1", jpegPhoto().toBase64().toStdString()}}}}}});
        DeviceConfig config;
        config.id = QStringLiteral("1");
        config.name = QStringLiteral("Front door");
        config.host = QStringLiteral("127.0.0.1");
        config.port = terminal.port();
        config.password = kPassword;
        runTask(controller.select(config));
        ASSERT_TRUE(controller.connected());
        people = runTask(controller.service()->allUsers());
    }

    // Builds the map a people list would hand to setPerson. numOfFace can be overridden so a test
    // can mark a person faceless, a missing faceURL becomes an empty string, and an unknown
    // employee number yields an empty map.
    QVariantMap person(const QString& employeeNo, int numOfFace = 1) const
    {
        for (const PersonRecord& p : people) {
            if (p.employeeNo == employeeNo)
                return {{QStringLiteral("employeeNo"), p.employeeNo},
                        {QStringLiteral("name"), p.name},
                        {QStringLiteral("numOfFace"), numOfFace},
                        {QStringLiteral("faceURL"), p.faceURL.value_or(QString())}};
        }
        return {};
    }
};

} // namespace

TEST_F(FaceImageTest, LoadsThePhotoOfAPersonWithAFace)
{
    FaceImage avatar;
    avatar.setController(&controller);
    avatar.setPerson(person(QStringLiteral("1")));
    EXPECT_TRUE(avatar.loading());
    ASSERT_TRUE(waitUntil([&] { return !avatar.loading(); }));
    EXPECT_TRUE(avatar.hasImage());
    EXPECT_FALSE(avatar.failed());
}

TEST_F(FaceImageTest, APersonWithoutAFaceLoadsNothing)
{
    FaceImage avatar;
    avatar.setController(&controller);
    // Zero faces means no request at all: loading is already false when setPerson returns.
    avatar.setPerson(person(QStringLiteral("2"), 0));
    EXPECT_FALSE(avatar.loading());
    EXPECT_FALSE(avatar.failed());
    EXPECT_FALSE(avatar.hasImage());
}

TEST_F(FaceImageTest, AFailedLoadFallsBackQuietlyAndARefreshedRecordRetries)
{
    FaceImage avatar;
    avatar.setController(&controller);
    const QVariantMap ben = person(QStringLiteral("2"));
    avatar.setPerson(ben);
    ASSERT_TRUE(waitUntil([&] { return !avatar.loading(); }));
    EXPECT_TRUE(avatar.failed());
    EXPECT_FALSE(avatar.hasImage());

    // Setting the same map again counts as a refreshed record, so the earlier failure does not
    // block a new attempt.
    avatar.setPerson(ben); // the list was reloaded
    EXPECT_TRUE(avatar.loading());
    ASSERT_TRUE(waitUntil([&] { return !avatar.loading(); }));
    EXPECT_TRUE(avatar.failed());
}

TEST_F(FaceImageTest, APhotoArrivingAfterTheAvatarWentAwayIsDropped)
{
    auto& faces = terminal.module<FacesModule>();
    // The terminal's download counter shows that the request reached it, even though the avatar is
    // destroyed before the reply.
    const int before = faces.downloads;
    {
        FaceImage avatar;
        avatar.setController(&controller);
        avatar.setPerson(person(QStringLiteral("1")));
        ASSERT_TRUE(avatar.loading());
    }
    // The download still completes; nothing may touch the destroyed avatar.
    EXPECT_TRUE(waitUntil([&] { return faces.downloads > before; }));
    // Extra event processing lets any late completion run after the avatar is gone.
    runEventsFor(std::chrono::milliseconds(100));
}
