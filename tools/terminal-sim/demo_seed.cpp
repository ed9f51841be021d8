/*
 * Builds a repeatable demo seed: at least forty people with user records, drawn portraits, cards,
 * fingerprints and four weeks of door events, returned as one JSON object with "people", "faces",
 * "credentials" and "events" sections. Every random value comes from one generator with a fixed
 * seed, drawn in a fixed order, so the same time and count give the same output, and adding,
 * removing or reordering a draw shifts everything after it. Employee numbers 37 to 40 are special
 * cases that makePeople, userInfo and events handle together.
 */
#include "tools/terminal-sim/demo_seed.h"

#include "app/local_time.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>
#include <iterator>

using Json = nlohmann::ordered_json;

namespace {

// Forty names: this count drives both the name cycle and the window of special cases in
// makePeople.
const char* const firstNames[] = {
    "Anna",   "Ben",    "Clara", "David", "Elena",  "Felix", "Greta", "Hannes", "Ida",   "Jonas",
    "Katrin", "Lukas",  "Mia",   "Noah",  "Olga",   "Paul",  "Rosa",  "Samuel", "Tanja", "Uwe",
    "Vera",   "Wanda",  "Xaver", "Yara",  "Zoe",    "Emil",  "Leonie", "Milan", "Nora",  "Oskar",
    "Pia",    "Rafael", "Selin", "Timo",  "Ulrike", "Viktor", "Alina", "Bruno", "Carla", "Dario"};
// Fifteen names, matching the bounded(15) draw in makePeople.
const char* const lastNames[] = {"Becker", "Novak",   "Schmidt", "Kovac",   "Weber",
                                 "Horvat", "Fischer", "Marin",   "Wagner",  "Petrov",
                                 "Keller", "Szabo",   "Braun",   "Lindner", "Costa"};

struct Person {
    QString employeeNo;
    QString name;
    bool female;
    // The shift decides which scans events writes; people with `none` get no scans at all.
    enum Shift { day, early, night, none } shift;
    // Used as an index into EventWriter::scan's accepted and rejected arrays, so it must stay
    // between 0 and 2.
    int method; // preferred: 0 face, 1 card, 2 fingerprint
};

// A friendly, clearly drawn portrait: no real person's likeness.
QByteArray portrait(QRandomGenerator& random, bool female)
{
    static const QColor skins[] = {QColor(0xf1c27d), QColor(0xe0ac69), QColor(0xc68642),
                                   QColor(0x8d5524), QColor(0xffdbac)};
    static const QColor hairs[] = {QColor(0x2c1b10), QColor(0x6a4e2a), QColor(0xb89b5e),
                                   QColor(0x111111), QColor(0x8e3b1f)};
    QImage image(240, 320, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(int(random.bounded(360)), 40, 235));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QColor skin = skins[random.bounded(5)];
    const QColor hair = hairs[random.bounded(5)];
    p.setBrush(QColor::fromHsv(int(random.bounded(360)), 120, 150)); // shirt
    p.drawEllipse(QRectF(20, 240, 200, 160));
    p.setBrush(skin);
    p.drawRect(QRectF(100, 200, 40, 50)); // neck
    p.setBrush(hair);
    p.drawEllipse(QRectF(60, 60, 120, female ? 190 : 110));
    p.setBrush(skin);
    p.drawEllipse(QRectF(70, 85, 100, 135));
    p.setBrush(QColor(0x333333));
    p.drawEllipse(QRectF(95, 135, 12, 9));
    p.drawEllipse(QRectF(133, 135, 12, 9));
    p.setPen(QPen(QColor(0x99443b), 3));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(100, 165, 40, 25), 200 * 16, 140 * 16);
    p.end();
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 85);
    return jpeg;
}

std::vector<Person> makePeople(QRandomGenerator& random, int count)
{
    constexpr int named = int(std::size(firstNames));
    std::vector<Person> people;
    for (int i = 0; i < count; ++i) {
        Person person;
        person.employeeNo = QString::number(i + 1);
        // Odd employee numbers are female.
        person.female = i % 2 == 0;
        person.name = QString::fromLatin1(firstNames[i % named]) + QLatin1Char(' ') +
                      QString::fromLatin1(lastNames[random.bounded(15)]);
        // The visitor, the blocked, the expired and the future one are the first forty's only.
        const int kind = i % named;
        // For example, i = 30 and i = 70 both have kind 30 and work nights; i = 36 to 39
        // (employees 37 to 40) get none, so the special users leave no scans, while i = 76 (kind
        // 36) works days.
        person.shift = kind >= 30 && kind < 35 ? Person::night
                       : kind >= 24 && kind < 30 ? Person::early
                       : i >= 36 && i < named    ? Person::none
                                                 : Person::day;
        const int roll = int(random.bounded(100));
        // This splits the roll 60/25/15 between face, card and fingerprint.
        person.method = roll < 60 ? 0 : roll < 85 ? 1 : 2;
        people.push_back(person);
    }
    return people;
}

// Who may open which of the two doors, on which schedule, in which group and how they prove
// who they are: the variety a restore must give back unchanged.
Json accessOf(int index)
{
    Json access = Json::object();
    switch (index % 3) {
    case 0: // both doors, the side door on a narrower schedule
        access["doorRight"] = "1,2";
        access["RightPlan"] = Json::array({{{"doorNo", 1}, {"planTemplateNo", "2"}},
                                           {{"doorNo", 2}, {"planTemplateNo", "3"}}});
        break;
    case 1:
        access["doorRight"] = "1";
        access["RightPlan"] = Json::array({{{"doorNo", 1}, {"planTemplateNo", "1"}}});
        break;
    default: // the side door only
        access["doorRight"] = "2";
        access["RightPlan"] = Json::array({{{"doorNo", 2}, {"planTemplateNo", "2"}}});
        break;
    }
    access["belongGroup"] = index % 4 == 1 ? "2" : index % 4 == 2 ? "1" : "";
    if (index % 5 == 2)
        access["userVerifyMode"] = "cardAndPw";
    else if (index % 5 == 4)
        access["userVerifyMode"] = "faceOrFpOrCardOrPw";
    return access;
}

Json userInfo(const Person& person, const QDate& today)
{
    const auto at = [](const QDateTime& time) {
        return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
    };
    QDate begin = today.addYears(-1);
    QDate end = today.addYears(3);
    std::string type = "normal";
    const int index = person.employeeNo.toInt();
    if (index == 37) { // starts next week
        begin = today.addDays(7);
    } else if (index == 38) { // a visitor this week
        type = "visitor";
        begin = today.addDays(-2);
        end = today.addDays(5);
    } else if (index == 39) {
        type = "blackList";
    } else if (index == 40) { // left last month
        end = today.addMonths(-1);
    }
    // By default users are valid from a year ago to three years ahead, with the end at 23:59:59
    // local time; validity is off for 3, 10, 17 and so on, and only employee 1 gets local UI
    // rights.
    Json user = {{"employeeNo", person.employeeNo.toStdString()},
                 {"name", person.name.toStdString()},
                 {"userType", type},
                 {"Valid",
                  // Validity switched off: the dates are kept but do not apply.
                  {{"enable", index % 7 != 3},
                   // Where the clock skips midnight, a day starts at the first reading after it.
                   {"beginTime", at(begin.startOfDay())},
                   {"endTime", at(localDateTime(end, QTime(23, 59, 59)))},
                   {"timeType", "local"}}},
                 {"localUIRight", index == 1},
                 {"gender", person.female ? "female" : "male"}};
    // Keys from accessOf overwrite any keys of the same name already in the user.
    user.update(accessOf(index));
    return user;
}

// Collects events in the order they are added and silently drops any that fall after `now`.
class EventWriter {
public:
    EventWriter(QRandomGenerator& random, const QDateTime& now) : _random(random), _now(now) {}

    void scan(const Person& person, const QDateTime& time)
    {
        static const int accepted[] = {75, 1, 38};
        static const int rejected[] = {76, 9, 39};
        // A failed try is written 20 seconds before the accepted scan, with the rejected code that
        // matches the person's method.
        if (_random.bounded(100) < 4) // a failed try first: glasses, a cold finger, a bent card
            add(person.employeeNo, person.name, time.addSecs(-20), rejected[person.method]);
        add(person.employeeNo, person.name, time, accepted[person.method]);
    }
    void add(const QString& employeeNo, const QString& name, const QDateTime& time, int minor,
             int major = 5)
    {
        if (time > _now)
            return;
        _list.push_back({{"employeeNo", employeeNo.toStdString()},
                         {"name", name.toStdString()},
                         {"time", time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString()},
                         {"major", major},
                         {"minor", minor}});
    }
    // A time around `hour:minute`, spread by up to `spread` minutes either way.
    QDateTime around(QDate day, int hour, int minute, int spread)
    {
        // around(day, 8, 0, 10) falls somewhere from 07:50:00 to 08:10:59: minutes from -10 to
        // +10, plus 0 to 59 seconds.
        const int offset = int(_random.bounded(2 * spread + 1)) - spread;
        return localDateTime(day, QTime(hour, minute)).addSecs(offset * 60 + int(_random.bounded(60)));
    }
    // Moves the list out, so call it only once.
    Json take() { return std::move(_list); }

private:
    QRandomGenerator& _random;
    QDateTime _now;
    Json _list = Json::array();
};

// Walks the days from the oldest to today and writes each person's scans, then the events that
// identify nobody; on about a fifth of days it adds a rejected try by people[38], which is
// employee 39, the blacklisted user.
Json events(const std::vector<Person>& people, QRandomGenerator& random, const QDateTime& now)
{
    EventWriter writer(random, now);
    const QDate today = now.date();
    // Both ends are included, so 29 days.
    for (QDate day = today.addDays(-28); day <= today; day = day.addDays(1)) {
        const bool workday = day.dayOfWeek() <= 5;
        for (const Person& person : people) {
            // For shift `none` the random absence draw is skipped, since the condition
            // short-circuits.
            if (person.shift == Person::none || random.bounded(100) < 5) // absent
                continue;
            const bool late = random.bounded(100) < 10;
            if (person.shift == Person::night) {
                // Nights start Sunday to Thursday and end the next morning.
                if (day.dayOfWeek() == 5 || day.dayOfWeek() == 6)
                    continue;
                writer.scan(person, writer.around(day, 22, late ? 25 : 0, late ? 10 : 8));
                // For tonight's shift this morning scan falls after `now`, and add drops it.
                writer.scan(person, writer.around(day.addDays(1), 6, 5, 10));
                continue;
            }
            if (!workday)
                continue;
            const int startHour = person.shift == Person::early ? 6 : 8;
            writer.scan(person, writer.around(day, startHour, late ? 30 : 0, late ? 15 : 10));
            if (random.bounded(100) < 30) { // lunch out and back
                writer.scan(person, writer.around(day, 12, 0, 20));
                writer.scan(person, writer.around(day, 12, 45, 10));
            }
            // For the day shift this is 16:05 to 16:55, plus seconds.
            writer.scan(person, writer.around(day, startHour + 8, 30, 25));
        }
        // Things that identify nobody: a stranger's face, a remote door opening, a door left open.
        writer.add({}, {}, writer.around(day, 10, 0, 120), 76);
        if (workday) {
            writer.add({}, {}, writer.around(day, 9, 0, 60), 1024, 2);
            writer.add({}, {}, writer.around(day, 14, 0, 90), 21);
        }
        // The blocked person still tries now and then.
        if (random.bounded(100) < 20)
            writer.add(people[38].employeeNo, people[38].name, writer.around(day, 9, 0, 60), 9);
    }
    return writer.take();
}

} // namespace

Json demoSeed(const QDateTime& now, int peopleCount)
{
    // The fixed seed is what makes the demo repeatable.
    QRandomGenerator random(20240501);
    // At least forty people, so that people[38] and the special employees 37 to 40 exist.
    const std::vector<Person> people = makePeople(random, std::max(peopleCount, 40));
    Json users = Json::array();
    Json photos = Json::object();
    Json cards = Json::array();
    Json fingerprints = Json::array();
    for (const Person& person : people) {
        users.push_back(userInfo(person, now.date()));
        const int index = person.employeeNo.toInt();
        // Every ninth person has no photo. Card numbers run from 3000000000 to 3899999999, ten
        // digits that pass the card-number check, and every eighth employee's card is a
        // hijackCard.
        if (index % 9 != 0)
            photos[person.employeeNo.toStdString()] =
                portrait(random, person.female).toBase64().toStdString();
        // Some carry a duress card or finger: it opens the door and raises a silent alarm.
        if (person.method == 1 || index % 4 == 0)
            cards.push_back({{"employeeNo", person.employeeNo.toStdString()},
                             {"cardNo", std::to_string(3000000000u + random.bounded(900000000u))},
                             {"cardType", index % 8 == 0 ? "hijackCard" : "normalCard"}});
        // Odd employee numbers get two fingers, the second one hijackFP; for example, employee 5
        // gets slot 1 as normalFP and slot 2 as hijackFP.
        if (person.method == 2 || index % 5 == 0) {
            for (int finger = 1; finger <= 1 + index % 2; ++finger) {
                QByteArray data(512, Qt::Uninitialized);
                // 512 bytes are filled as 128 32-bit words.
                random.fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
                fingerprints.push_back({{"employeeNo", person.employeeNo.toStdString()},
                                        {"fingerPrintID", finger},
                                        {"fingerType", finger == 2 ? "hijackFP" : "normalFP"},
                                        {"fingerData", data.toBase64().toStdString()}});
            }
        }
    }
    // The capture template is drawn after every person, so it depends on everything drawn before
    // it.
    QByteArray template_(512, Qt::Uninitialized);
    random.fillRange(reinterpret_cast<quint32*>(template_.data()), template_.size() / 4);
    // Elements of a braced initializer are evaluated left to right, so events draws last, after
    // the template.
    return {{"people", {{"users", users}, {"doors", 2}}},
            {"faces", {{"photos", photos}}},
            {"credentials",
             {{"cards", cards},
              {"fingerprints", fingerprints},
              {"capture",
               {{"waitMs", 45000},
                {"presentAfterMs", 2500},
                {"card", "4001002003"},
                {"fingerData", template_.toBase64().toStdString()}}}}},
            {"events", {{"list", events(people, random, now)}}}};
}
