/*
 * Tests reading and uploading face photos through the service against the simulated terminal. The
 * fixture adds two people and gives only person "1" a photo, so person "2" serves as the case
 * without one. Records are looked up by employee number through allUsers, and photo downloads are
 * counted from the simulator's recorded requests. The cases cover where a photo is fetched from,
 * whether concurrent reads share one download, a lookup when no URL was listed, the absence of a
 * photo, and replacing a photo, including a replacement the terminal refuses.
 */
#include "tests/isapi/people_fixture.h"

#include "app/isapi/face_jpeg.h"

#include <QBuffer>
#include <QImage>

using testing_support::runTask;

namespace {

// Builds a 120×160 solid-colour PNG and passes it through prepareFaceJpeg, so tests compare
// against bytes in the form the service would send.
QByteArray photo(QColor colour)
{
    QImage image(120, 160, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return prepareFaceJpeg(png);
}

class FacesTest : public PeopleTest {
protected:
    void SetUp() override
    {
        PeopleTest::SetUp();
        addPeople(2);
        faces().setPhoto(QStringLiteral("1"), photo(Qt::darkCyan));
    }
    // Searches the whole list from allUsers on each call; an unknown employee number gives a
    // default-constructed record.
    PersonRecord person(const QString& employeeNo)
    {
        for (const PersonRecord& p : runTask(service->allUsers()))
            if (p.employeeNo == employeeNo)
                return p;
        return {};
    }
    // Counts recorded requests whose path starts with /LOCALS/pic/, which are the photo downloads
    // that actually reached the terminal.
    int photoRequests()
    {
        return int(std::count_if(terminal().requests().begin(), terminal().requests().end(),
                                 [](const RecordedRequest& r) {
                                     return r.path.startsWith(QLatin1String("/LOCALS/pic/"));
                                 }));
    }
};

TEST_F(FacesTest, PhotoNamedOnAnotherHostIsFetchedFromTheConfiguredTerminal)
{
    const PersonRecord ana = person(QStringLiteral("1"));
    ASSERT_TRUE(ana.faceURL);
    // The listed URL names another host, while the download counter below shows the bytes still
    // came from the simulated terminal the service was set up with.
    EXPECT_TRUE(ana.faceURL->startsWith(QStringLiteral("http://192.0.2.10:8080/LOCALS/pic/")));
    EXPECT_EQ(runTask(service->faceBytes(ana)), faces().photos[QStringLiteral("1")]);
    EXPECT_EQ(faces().downloads, 1);
}

TEST_F(FacesTest, TwoAvatarsOfOnePersonCauseOneDownload)
{
    const PersonRecord ana = person(QStringLiteral("1"));
    // Both tasks are made before either is awaited, so the second read can ask while the first is
    // still under way; one download in total shows they were shared.
    auto both = [&]() -> QCoro::Task<std::pair<QByteArray, QByteArray>> {
        auto first = service->faceBytes(ana);
        auto second = service->faceBytes(ana);
        const auto a = co_await std::move(first);
        const auto b = co_await std::move(second);
        co_return std::pair(a.value_or(QByteArray()), b.value_or(QByteArray()));
    };
    const QByteArray& stored = faces().photos[QStringLiteral("1")];
    EXPECT_EQ(runTask(both()), std::pair(stored, stored));
    EXPECT_EQ(faces().downloads, 1);
    // Answered from the cache, which handing out the photo must not have emptied.
    EXPECT_EQ(runTask(service->faceBytes(ana)), stored);
    EXPECT_EQ(photoRequests(), 1);
}

TEST_F(FacesTest, PhotoWithoutUrlIsLookedUpFirst)
{
    faces().urlInUserInfo = false;
    const PersonRecord ana = person(QStringLiteral("1"));
    ASSERT_FALSE(ana.faceURL);
    EXPECT_EQ(ana.numOfFace, 1);
    EXPECT_EQ(runTask(service->faceBytes(ana)), faces().photos[QStringLiteral("1")]);
}

TEST_F(FacesTest, MissingPhotoIsNoneNotAFailure)
{
    EXPECT_EQ(runTask(service->faceBytes(person(QStringLiteral("2")))), std::nullopt);
}

TEST_F(FacesTest, UploadReplacesTheOldPhotoAndTheCachedOne)
{
    const PersonRecord ana = person(QStringLiteral("1"));
    runTask(service->faceBytes(ana));
    const QByteArray fresh = photo(Qt::darkMagenta);
    // With the photo present and replacing off, the upload must be refused with a message rather
    // than overwrite the photo.
    EXPECT_FALSE(messageOf(service->uploadFace(QStringLiteral("1"), fresh, false)).isEmpty());
    runTask(service->uploadFace(QStringLiteral("1"), fresh, true));
    EXPECT_EQ(faces().photos[QStringLiteral("1")], fresh);
    // The record is looked up again and the bytes are read afresh, so a stale cached photo would
    // show here.
    EXPECT_EQ(runTask(service->faceBytes(person(QStringLiteral("1")))), fresh);
}

// Terminals take a person's new photo only once the old one is gone, so a refused replacement
// leaves the person without any; the caller must learn that, not just the refusal.
TEST_F(FacesTest, RefusedReplacementTellsThatThePersonHasNoPhotoNow)
{
    const QByteArray notAJpeg(400, 'x');
    try {
        runTask(service->uploadFace(QStringLiteral("1"), notAJpeg, true));
        FAIL() << "the terminal accepted a photo that is not one";
    } catch (const FaceReplaceError& error) {
        EXPECT_TRUE(error.message().contains(QStringLiteral("pictureFormatError")))
            << error.message().toStdString();
    }
    // The old photo is already gone from the terminal even though the upload failed.
    EXPECT_FALSE(faces().photos.contains(QStringLiteral("1")));

    // Without replacing, the refusal is all there is to tell.
    try {
        // Person "2" never had a photo, so no removal happens first.
        runTask(service->uploadFace(QStringLiteral("2"), notAJpeg, false));
        FAIL() << "the terminal accepted a photo that is not one";
    } catch (const FaceReplaceError&) {
        FAIL() << "nothing was removed";
    } catch (const DeviceException&) {
    }
}

} // namespace
